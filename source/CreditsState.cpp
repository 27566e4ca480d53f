/*
 * Keeps one flat list of text rows, creditsStuff, and builds one letter line per row in the same
 * order, so an index into the rows is also an index into grpOptions. create() fills the list from
 * the mod files and the built-in table, then makes the lines, the icons and the description box. A
 * row with a single field is a heading or a gap, and the selection steps over it.
 * changeSelection() is where a move takes effect on tint, line positions, text and box, while
 * update() turns key presses and holds into such moves and eases the lines sideways. modsAdded
 * records the folders already dealt with, so none is read twice.
 */
#include "source/CreditsState.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/input/keyboard/LumKeyList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/Sound.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/ColorTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Trace.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedSprite.hpp"
#include "source/Controls.hpp"
#include "source/CoolUtil.hpp"
#include "source/DiscordClient.hpp"
#include "source/MainMenuState.hpp"
#include "source/Paths.hpp"
#include "source/MenuSound.hpp"
#include "source/ScreenGuard.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

void warn(const std::string& text) { RT_TRACE(Dynamic("[WARNING] " + text)); }

// The error_code overload reports a failed lookup as false instead of throwing; a directory of
// that name is false too.
bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && !ec;
}

// Empty pieces are kept and the result has at least one element: "a||b" split on "|" gives "a",
// "", "b", and an empty text gives one empty string. The separator must not be empty, or the
// search would match at the same place for ever.
std::vector<std::string> splitAll(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + sep.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// Turns a backslash followed by the letter n into a real line break. Files are cut into rows at
// real line breaks, so this is how a single field can span several lines.
std::string withLineBreaks(std::string line) {
    for (size_t at = 0; (at = line.find("\\n", at)) != std::string::npos; ++at) line.replace(at, 2, "\n");
    return line;
}


// Hexadecimal digits up to the first other character; saturates at 32 bits.
uint32_t readHex(const std::string& digits) {
    uint64_t value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        // Capping at each digit keeps the next multiplication by 16 far inside 64 bits, however
        // long the text: "1FFFFFFFF" ends as 0xFFFFFFFF.
        value = std::min<uint64_t>(value * 16 + uint64_t(d), 0xFFFFFFFFull);
    }
    return uint32_t(value);
}

}  // namespace

// Fields go by position: shown text, icon name, description, link, colour as hex digits. Index 5,
// where a mod's folder goes, is absent here.
const std::vector<CreditsState::Row>& CreditsState::builtInRows() {
    // Nine rows: every class of positions modulo 3 holds a person, so steps of 1 and 3 always
    // reach one whatever the mods put before them.
    static const std::vector<Row> rows = {
        {"Brightmorrow Team"},
        {"Wren Halloway", "wren", "Engine and game programming", "https://brightmorrow.example/team/wren", "5C9BE0"},
        {"Odile Marsh", "odile", "Charting and song timing", "https://brightmorrow.example/team/odile", "E07A5C"},
        {"Tobiah Reyes", "tobiah", "Music and sound", "https://brightmorrow.example/team/tobiah", "8FD16B"},
        {"Saoirse Quill", "saoirse", "Art and animation", "https://brightmorrow.example/team/saoirse", "C77BE0"},
        {"Micah Ferro", "micah", "Menus, editors and scripting", "https://brightmorrow.example/team/micah", "E0C35C"},
        {""},
        {"Our Players", "players", "Everyone who played, charted and modded", "https://brightmorrow.example/community",
         "6BD1C7"},
        {"Debian", "debian", "The libraries and tools everything here is built with", "https://www.debian.org",
         "D70A53"},
    };
    return rows;
}

CreditsState::CreditsState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

CreditsState::~CreditsState() = default;

void CreditsState::create() {
    DiscordClient::changePresence("Looking though the Credits...", std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::string("icon"));
    persistentUpdate = true;

    bg = runtime::make<lumen::LumSprite>();
    if (runtime::Ref<lumen::LumGraphic> picture = Paths::image("menuDesat")) bg->loadGraphic(Dynamic(picture));
    else bg->makeGraphic(LumG::width, LumG::height, int32_t(0xFFFFFFFF));  // plain, still tinted
    bg->screenCenter();
    add(bg.get());

    grpOptions = runtime::make<lumen::LumTypedGroup<Alphabet>>();
    add(grpOptions.get());

    // The order matters. The list file goes first, so its switched-off mods are already in
    // modsAdded when the directory scan reaches them and are skipped there. The scan then adds
    // folders the list does not name, and the empty name stands for the credits file that belongs
    // to no single mod.
    readModsList();
    for (const std::string& folder : Paths::getModDirectories()) pushModCreditsToList(folder);
    pushModCreditsToList("");
    for (const Row& row : builtInRows()) creditsStuff.push_back(row);

    for (int32_t i = 0; i < int32_t(creditsStuff.size()); ++i) {
        const Row& row = creditsStuff[size_t(i)];
        const bool selectable = !unselectableCheck(i);
        auto line = runtime::make<Alphabet>(LumG::width / 2.0, 300, row[0], !selectable);
        line->isMenuItem = true;
        // targetY is a distance in rows from the selection. It starts as the plain index, and
        // changeSelection() at the end of create() rewrites it relative to curSelected.
        line->targetY = i;
        line->changeX = false;
        line->snapToPosition();
        grpOptions->add(line.get());

        if (selectable) {
            // The mod directory is switched only around the making of this icon and cleared after
            // it, so one mod's folder does not carry over to the next row.
            if (row.size() > 5) Paths::currentModDirectory = row[5];
            auto icon = runtime::make<AttachedSprite>("credits/" + row[1]);
            if (!icon->graphic) icon->makeGraphic(1, 1, 0);  // missing picture: reported, shows nothing
            icon->xAdd = line->get_width() + 10;  // the letters' extent; the field is not kept up to date
            icon->sprTracker = line;
            iconArray.push_back(icon);
            add(icon.get());
            Paths::currentModDirectory.clear();
            // -1 means nothing is chosen yet, so the first selectable row wins. The built-in rows
            // hold people, so the loop finds one even with no mods.
            if (curSelected == -1) curSelected = i;
        } else {
            line->set_alignment(Alignment::CENTERED);
        }
    }

    descBox = runtime::make<AttachedSprite>();
    descBox->makeGraphic(1, 1, int32_t(0xFF000000));
    descBox->xAdd = -10;
    descBox->yAdd = -10;
    descBox->alphaMult = 0.6;
    descBox->set_alpha(0.6);
    add(descBox.get());

    descText = runtime::make<lumen::LumText>(50, LumG::height + offsetThing - 25, 1180, std::string(), 32);
    descText->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"));
    descText->scrollFactor.set(0, 0);
    descBox->sprTracker = descText;
    add(descText.get());

    // Tint and intendedColor are set before changeSelection(), which then sees no colour
    // difference and starts no tween on opening. That call, with a change of 0, still fills in the
    // line distances, the alphas, the description and the box size.
    bg->set_color(getCurrentBGColor());
    intendedColor = getCurrentBGColor();
    changeSelection();
    MusicBeatState::create();
}

void CreditsState::readModsList() {
    // Every line counts, a one-line list too; a blank line names no mod.
    const std::string listFile = "modsList.txt";
    if (!isFile(listFile)) return;
    for (const std::string& line : CoolUtil::coolTextFile(listFile)) {
        if (line.empty()) continue;
        // A line reads folder|flag. "tunes|1" is on; "tunes|0" and a bare "tunes" are off, since
        // the flag must be exactly "1". Without a bar, substr() takes the whole line as the
        // folder.
        const size_t bar = line.find('|');
        const std::string folder = line.substr(0, bar);
        const std::string flag = bar == std::string::npos ? std::string() : splitAll(line.substr(bar + 1), "|")[0];
        std::string lower = folder;
        // Only the comparison with the reserved names ignores case; the folder itself keeps its
        // spelling. The unsigned char parameter matters because tolower() is undefined for
        // negative values, which bytes outside ASCII can be.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const auto& reserved = Paths::ignoreModFolders;
        if (std::find(reserved.begin(), reserved.end(), lower) != reserved.end()) continue;
        // The first entry for a folder decides: "tunes|0" followed by "tunes|1" leaves it off.
        if (std::find(modsAdded.begin(), modsAdded.end(), folder) != modsAdded.end()) continue;
        // A switched-off mod is recorded without being read, which is what keeps later calls for
        // the same folder from adding its rows.
        if (flag == "1") pushModCreditsToList(folder);
        else modsAdded.push_back(folder);
    }
}

// Appends one folder's rows to creditsStuff, at most once per folder. The name is recorded before
// the checks, so a folder with no credits file, or an unreadable one, is not tried again. Lines
// and icons are made only in create()'s loop over the rows.
void CreditsState::pushModCreditsToList(const std::string& folder) {
    if (std::find(modsAdded.begin(), modsAdded.end(), folder) != modsAdded.end()) return;
    modsAdded.push_back(folder);
    if (!Paths::isSafeKey(folder)) return;  // a list entry that would leave mods/

    const bool named = folder.find_first_not_of(" \t\r\n") != std::string::npos;
    const std::string file = Paths::mods(named ? folder + "/data/credits.txt" : std::string("data/credits.txt"));
    if (!isFile(file)) return;
    std::string text, error;
    if (!runtime::readWholeFile(file, text, error)) {
        warn(file + ": " + error);
        return;
    }
    // The mod's rows are the mod's, wherever the screen is opened from.
    const runtime::MemoryAccount::Refusing modsFile;
    // About what one row's letters and icon hold beside its text.
    constexpr int64_t kRowBytes = 4096;
    for (const std::string& raw : splitAll(text, "\n")) {
        std::string refused;
        // The new total is requested before the row is stored: a line of 100 bytes asks for 4196
        // more. On refusal the rows already read stay, the rest of the file is dropped, and the
        // closing gap below is still added.
        if (!rowsHeld_.resize(rowsHeld_.bytes() + kRowBytes + int64_t(raw.size()), &refused)) {
            warn(file + ": its rows from " + std::to_string(creditsStuff.size() + 1) + " on are not shown: " + refused);
            break;
        }
        // Line breaks are restored after the file was cut into rows, so they stay inside their
        // field. "Ann::ann::Art::link::FF8800" gives five fields, and the folder then lands at
        // index 5. A blank line gives one empty field, which makes a gap.
        Row row = splitAll(withLineBreaks(raw), "::");
        // A person of two to four fields stays selectable, without what it leaves out.
        if (row.size() >= 5) row.push_back(folder);
        creditsStuff.push_back(std::move(row));
    }
    // A one-field row separates this file's rows from whatever follows.
    creditsStuff.push_back(Row{""});
}

// Indexes outside the list count as unselectable too, so callers may pass the initial -1 or an
// index with no row behind it.
bool CreditsState::unselectableCheck(int32_t num) const {
    return num < 0 || num >= int32_t(creditsStuff.size()) || creditsStuff[size_t(num)].size() <= 1;
}

int32_t CreditsState::getCurrentBGColor() const {
    if (unselectableCheck(curSelected)) return int32_t(0xFF000000);
    const Row& row = creditsStuff[size_t(curSelected)];
    std::string text = row.size() > 4 ? row[4] : std::string();
    // Bare digits get an opaque alpha: "5C9BE0" becomes "0xFF5C9BE0" and is read as FF5C9BE0. Text
    // already starting with "0x" is taken as it stands, so it has to carry its own alpha digits.
    if (text.rfind("0x", 0) != 0) text = "0xFF" + text;
    return int32_t(readHex(text.substr(2)));
}

void CreditsState::changeSelection(int32_t change) {
    playMenuSound("scrollMenu", 0.4);
    const int32_t count = int32_t(creditsStuff.size());
    if (count == 0) return;
    // Steps by the whole change until a selectable row turns up. Running past an end lands on the
    // opposite end and not on the remainder: with 12 rows, 11 plus 3 goes to 0, and if that is a
    // heading, on to 3. A change of 0 runs the body once, which only brings the index into range.
    do {
        curSelected += change;
        if (curSelected < 0) curSelected = count - 1;
        if (curSelected >= count) curSelected = 0;
    } while (unselectableCheck(curSelected) && change != 0);

    const int32_t newColor = getCurrentBGColor();
    if (newColor != intendedColor) {
        // The replaced tween is cancelled so that two do not write the tint at once. The new one
        // starts from the present colour, so a quick change of selection fades on from a
        // half-finished blend without a jump.
        if (colorTween) colorTween->cancel();
        intendedColor = newColor;
        lumen::TweenOptions options;
        options.onComplete = [this](lumen::LumTween*) { colorTween = nullptr; };
        colorTween = lumen::LumTween::color(bg.get(), 1.0, bg->color, intendedColor, options);
    }

    for (int32_t k = 0; k < int32_t(grpOptions->members.size()); ++k) {
        Alphabet* line = grpOptions->members[size_t(k)].get();
        if (!line) continue;
        // The selected line gets 0, lines above it negative values and lines below positive ones.
        // Headings move along but keep their alpha.
        line->targetY = k - curSelected;
        if (!unselectableCheck(k)) line->set_alpha(line->targetY == 0 ? 1.0 : 0.6);
    }

    const Row& row = creditsStuff[size_t(curSelected)];
    descText->set_text(row.size() > 2 ? row[2] : std::string());
    // Needs the new text in place first, as its height enters the sum. With offsetThing at -75, y
    // starts at screen height minus text height minus 135, and the tween below moves it 75 down.
    // The text's lower edge thus comes to rest 60 above the bottom of the screen, however many
    // lines it has.
    descText->y = LumG::height - descText->get_height() + offsetThing - 60;

    // A slide still running would go on writing y towards the previous text's resting place.
    if (moveTween) moveTween->cancel();
    lumen::TweenOptions slide;
    slide.ease = lumen::LumEase::sineOut;
    moveTween = lumen::LumTween::tween(Dynamic::instance(descText.get()),
                                       Dynamic::record({{"y", Dynamic(descText->y + 75)}}), 0.25, slide);

    // Together with the -10 offsets set in create(), this leaves a margin of 10 at the left, right
    // and top of the text and 15 below it.
    descBox->setGraphicSize(int32_t(descText->get_width() + 20), int32_t(descText->get_height() + 25));
    descBox->updateHitbox();
}

void CreditsState::update(double elapsed) {
    // Brings quiet music up by 0.5 a second until it reaches 0.7, which from silence takes about
    // 1.4 seconds.
    if (LumG::sound && LumG::sound->music && LumG::sound->music->get_volume() < 0.7)
        LumG::sound->music->set_volume(LumG::sound->music->get_volume() + 0.5 * LumG::elapsed);

    // Once back was pressed, input is ignored while the lines keep easing and the base class keeps
    // updating.
    if (!quitting) {
        Controls* c = get_controls();
        if (c && creditsStuff.size() > 1) {
            const int32_t shiftMult = LumG::keys && LumG::keys->pressedKeys().get_SHIFT() ? 3 : 1;
            const bool upP = c->get_UI_UP_P(), downP = c->get_UI_DOWN_P();
            if (upP) {
                changeSelection(-shiftMult);
                holdTime = 0;
            }
            if (downP) {
                changeSelection(shiftMult);
                holdTime = 0;
            }
            const bool up = c->get_UI_UP(), down = c->get_UI_DOWN();
            if (down || up) {
                // Counts tenths of a second held beyond the first half second, before and after
                // this frame, and moves by the difference. Going from 0.45 to 0.55 gives -1 and 0,
                // the first repeat. A slow frame from 0.58 to 0.83 gives 0 and 3, so it makes up
                // three steps in one call. holdTime restarts on a fresh press, and up wins when
                // both keys are held.
                const int32_t before = int32_t(std::floor((holdTime - 0.5) * 10));
                holdTime += elapsed;
                const int32_t after = int32_t(std::floor((holdTime - 0.5) * 10));
                if (holdTime > 0.5 && after - before > 0)
                    changeSelection((after - before) * (up ? -shiftMult : shiftMult));
            }
        }
        if (c && c->get_ACCEPT()) {
            const Row& row = creditsStuff[size_t(std::max(curSelected, 0))];
            // Rows of two or three fields have no link, and a link of four characters or fewer is
            // ignored.
            if (row.size() > 3 && row[3].size() > 4) CoolUtil::browserLoad(row[3]);
        }
        if (c && c->get_BACK()) {
            // The colour tween's completion handler writes to this screen, so the tween is stopped
            // before leaving.
            if (colorTween) colorTween->cancel();
            playMenuSound("cancelMenu", 1.0);
            MusicBeatState::switchState(runtime::make<MainMenuState>().get());
            quitting = true;
        }
    }

    // The share of the remaining distance covered this frame: 0.2 at 60 frames a second. Without
    // the upper limit, a half-second frame would give 6 and throw the lines far past their goal.
    const double lerp = std::clamp(elapsed * 12, 0.0, 1.0);
    for (const runtime::Ref<Alphabet>& line : grpOptions->members) {
        if (!line || line->bold) continue;
        // The selected line goes to the centre less 70. The others step left with distance: 160
        // for a direct neighbour, 120 for the one after. Bold lines were skipped above and keep
        // their x.
        const double to = line->targetY == 0 ? (LumG::width - line->get_width()) / 2 - 70 : 200 - 40 * std::abs(line->targetY);
        line->set_x(line->x + (to - line->x) * lerp);
    }
    MusicBeatState::update(elapsed);
}

void CreditsState::destroy() {
    // The icons and the box let go of the lines and text they follow before the base class tears
    // the screen down.
    for (const runtime::Ref<AttachedSprite>& icon : iconArray)
        if (icon) icon->sprTracker = nullptr;
    if (descBox) descBox->sprTracker = nullptr;
    MusicBeatState::destroy();
}

namespace {
Dynamic rowsValue(const std::vector<CreditsState::Row>& rows) {
    Dynamic list = Dynamic::array();
    for (const auto& row : rows) {
        Dynamic fields = Dynamic::array();
        for (const std::string& f : row) fields.arr().items.emplace_back(f);
        list.arr().items.push_back(fields);
    }
    return list;
}
std::vector<CreditsState::Row> rowsFrom(const Dynamic& v) {
    std::vector<CreditsState::Row> rows;
    // Anything but an array gives an empty list. An element that is not an array becomes a row
    // without fields, which keeps the later indexes in place and counts as unselectable.
    if (!v.isArray()) return rows;
    for (const Dynamic& r : v.arr().items) {
        CreditsState::Row row;
        if (r.isArray())
            for (const Dynamic& f : r.arr().items) row.push_back(f.toString());
        rows.push_back(row);
    }
    return rows;
}
}  // namespace

// iconArray, creditsStuff and modsAdded pass through converters that build a new array on each
// read. A script that adds to or removes from the array it got has to assign it back before the
// screen sees the change. Assigning something that is not an array empties the list.
RT_REFLECT(CreditsState, "CreditsState", MusicBeatState) {
    using C = CreditsState;
    using runtime::arg;
    b.constructor<lumen::TransitionData*, lumen::TransitionData*>(runtime::opt("TransIn"), runtime::opt("TransOut"))
        .field("curSelected", &C::curSelected)
        .field("grpOptions", &C::grpOptions)
        .field(
            "iconArray",
            [](C& c) {
                Dynamic list = Dynamic::array();
                for (const auto& icon : c.iconArray) list.arr().items.push_back(Dynamic::instance(icon.get()));
                return list;
            },
            [](C& c, const Dynamic& v) {
                c.iconArray.clear();
                if (!v.isArray()) return;
                for (const Dynamic& item : v.arr().items) c.iconArray.emplace_back(item.as<AttachedSprite>());
            })
        .field(
            "creditsStuff", [](C& c) { return rowsValue(c.creditsStuff); },
            [](C& c, const Dynamic& v) { c.creditsStuff = rowsFrom(v); })
        .field("bg", &C::bg)
        .field("descText", &C::descText)
        .field("intendedColor", &C::intendedColor)
        .field("colorTween", &C::colorTween)
        .field("descBox", &C::descBox)
        .field("offsetThing", &C::offsetThing)
        .field("quitting", &C::quitting)
        .field("holdTime", &C::holdTime)
        .field("moveTween", &C::moveTween)
        .field(
            "modsAdded",
            [](C& c) {
                Dynamic list = Dynamic::array();
                for (const std::string& m : c.modsAdded) list.arr().items.emplace_back(m);
                return list;
            },
            [](C& c, const Dynamic& v) {
                c.modsAdded.clear();
                if (v.isArray())
                    for (const Dynamic& m : v.arr().items) c.modsAdded.push_back(m.toString());
            })
        .method("create", &C::create)
        .method("update", &C::update, arg("elapsed"))
        .method("changeSelection", &C::changeSelection, arg("change", 0))
        .method("getCurrentBGColor", &C::getCurrentBGColor)
        .method("unselectableCheck", &C::unselectableCheck, arg("num"))
        .method("pushModCreditsToList", &C::pushModCreditsToList, arg("folder"));
    refuseUnlessRunning(CreditsState::staticClass());
}
