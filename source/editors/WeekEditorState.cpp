// The week editor's story page: a live story-menu preview of the edited week (title line,
// band with background and characters, title image with its lock, track list) and the panel
// whose every edit goes straight into the week record.

#include "source/editors/WeekEditorState.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/Assets.hpp"
#include "platform/FileReference.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Utf.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ContentFile.hpp"
#include "source/DiscordClient.hpp"
#include "source/MenuCharacter.hpp"
#include "source/MenuItem.hpp"
#include "source/Paths.hpp"
#include "source/StoryPreview.hpp"
#include "source/TitleState.hpp"
#include "source/WeekData.hpp"
#include "source/editors/MasterEditorMenu.hpp"
#include "source/editors/EditorKeys.hpp"
#include "source/editors/WeekEditorFreeplayState.hpp"
#include "source/editors/WeekEditorRecord.hpp"
#include "source/ScreenGuard.hpp"

namespace editors {

using lumen::LumG;
using runtime::Dynamic;
using runtime::make;
namespace wr = weekrecord;

namespace {

// An image under images/ that a mod folder or the asset libraries hold.
bool imageExists(const std::string& key) {
    // The mod folder is asked first; the asset libraries are searched only when it has no such
    // file.
    return contentfile::exists(Paths::modsImages(key)) ||
           platform::Assets::exists(Paths::getPath("images/" + key + ".png", "IMAGE"), "IMAGE");
}

// The field starts empty. reloadAllShit writes the record's value into it once all widgets exist.
runtime::Ref<lumen::LumUIInputText> typingInput(double x, double y, int32_t width) {
    return make<lumen::LumUIInputText>(x, y, width, std::string(), 8);
}

// A plain label 18 pixels above the widget it names.
runtime::Ref<lumen::LumText> labelAbove(const lumen::LumObject& widget, const std::string& line) {
    // The position is read at the moment of the call, so the widget must already stand in its
    // final place: a field at y 30 gets its label at y 12.
    return make<lumen::LumText>(widget.x, widget.y - 18, 0, line);
}

// Each name serves as both the tab's key and its caption, so it must equal the `name` of the LumUI
// group that addWeekUI or addOtherUI adds for it.
Dynamic tabList(std::initializer_list<const char*> names) {
    Dynamic tabs = Dynamic::array();
    for (const char* name : names)
        tabs.arr().items.push_back(Dynamic::record({{"name", Dynamic(name)}, {"label", Dynamic(name)}}));
    return tabs;
}

}  // namespace

WeekEditorState::WeekEditorState(const Dynamic& week) : MusicBeatState() {
    weekFile = WeekData::createWeekFile();
    // weekFileName is static and outlives the page. It is reset only when no week is handed over,
    // so coming back from the free-play page does not turn a chosen file name into "week1".
    if (!week.isNull()) weekFile = week;
    else weekFileName = "week1";
}

// The header only forward-declares the types its Ref members point to; the includes above supply
// them here.
WeekEditorState::~WeekEditorState() = default;

// Builds the preview first, then the panel, then fills both from the record. The panel code and
// the reload methods use the preview's sprites and texts without null checks, so these must exist
// before addEditorBox runs.
void WeekEditorState::create() {
    const double W = LumG::width;
    txtWeekTitle = make<lumen::LumText>(W * 0.7, 10, 0, std::string(), 32);
    txtWeekTitle->setFormat(std::string("VCR OSD Mono"), 32, int32_t(0xFFFFFFFF), std::string("right"));
    txtWeekTitle->set_alpha(0.7);

    runtime::Ref<lumen::LumAtlasFrames> ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");
    auto band = make<lumen::LumSprite>(0, 56);
    band->makeGraphic(int32_t(W), 386, int32_t(0xFFF9CF51));
    bgSprite = make<lumen::LumSprite>(0, 56);
    bgSprite->set_antialiasing(ClientPrefs::globalAntialiasing);

    // The background starts at y 56, so the title image is created with y 452, just below the
    // band, which ends at 442. The next line lowers it by its own height plus 20: an image 100
    // pixels high moves down 120.
    weekThing = make<MenuItem>(0, bgSprite->y + 396, weekFileName);
    weekThing->set_y(weekThing->y + weekThing->height + 20);
    weekThing->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(weekThing.get());

    auto blackBar = make<lumen::LumSprite>(0, 0);
    blackBar->makeGraphic(int32_t(W), 56, int32_t(0xFF000000));
    add(blackBar.get());

    grpWeekCharacters = make<lumen::LumTypedGroup<MenuCharacter>>();

    lock = make<lumen::LumSprite>();
    lock->set_frames(ui.get());
    lock->animation->addByPrefix("lock", "lock");
    lock->animation->play(std::string("lock"));
    lock->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(lock.get());

    // The text is as wide as the screen and centred, so x stays 0 whatever the message. Its y is
    // set in update, which keeps it level with the title image.
    missingFileText = make<lumen::LumText>(0, 0, W, std::string());
    missingFileText->setFormat(Paths::font("vcr.ttf"), 24, int32_t(0xFFFFFFFF), std::string("center"),
                               lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    missingFileText->set_borderSize(2);
    missingFileText->set_visible(false);
    add(missingFileText.get());

    const Dynamic characters = wr::field(weekFile, "weekCharacters");
    for (int32_t i = 0; i < 3; ++i) {
        const Dynamic name = wr::element(characters, size_t(i));
        // The three places are a quarter of the screen apart: at a width of 1280 they get x 170,
        // 490 and 810. A missing name is passed as "" so that the group still gets its three
        // members, which updateText later addresses by index.
        auto ch = make<MenuCharacter>(W * 0.25 * (1 + i) - 150, name.isNull() ? std::string() : name.toString());
        ch->set_y(ch->y + 70);
        grpWeekCharacters->add(ch.get());
    }
    // Added in this order so that the background image covers the plain band and the characters
    // stand in front of both.
    add(band.get());
    add(bgSprite.get());
    add(grpWeekCharacters.get());

    auto tracks = make<lumen::LumSprite>(W * 0.07, bgSprite->y + 435);
    tracks->loadGraphic(Dynamic(Paths::image("Menu_Tracks")));
    tracks->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(tracks.get());

    txtTracklist = make<lumen::LumText>(W * 0.05, tracks->y + 60, 0, std::string(), 32);
    txtTracklist->set_alignment("center");
    txtTracklist->set_font(Paths::font("vcr.ttf"));
    txtTracklist->set_color(int32_t(0xFFE55777));
    add(txtTracklist.get());
    add(txtWeekTitle.get());

    addEditorBox();
    // Needs the input fields and checkboxes that addEditorBox has just made. It also replaces the
    // empty-name state left by the early reloadWeekThing call in addWeekUI.
    reloadAllShit();
    if (LumG::mouse) LumG::mouse->set_visible(true);
    MusicBeatState::create();
}

void WeekEditorState::addEditorBox() {
    const double W = LumG::width, H = LumG::height;
    UI_box = make<lumen::LumUITabMenu>(nullptr, std::nullopt, tabList({"Week", "Other"}), nullptr, true);
    UI_box->resize(250, 375);
    UI_box->set_x(W - UI_box->get_width());
    // Both coordinates come from the box's size, so the resize has to happen first for the panel
    // to sit in the lower right corner.
    UI_box->set_y(H - UI_box->get_height());
    UI_box->scrollFactor.set(0, 0);
    addWeekUI();
    addOtherUI();
    UI_box->set_selected_tab_id("Week");
    add(UI_box.get());

    const auto button = [&](const char* label, double shift, std::function<void()> onClick) {
        auto b = make<lumen::LumButton>(0, 650, std::string(label), std::move(onClick));
        // The width is known only once the button exists, so it is centred afterwards and then
        // shifted. A button 80 wide on a 1280 screen with shift -120 lands at x 480.
        b->set_x((W - b->get_width()) / 2 + shift);
        add(b.get());
    };
    // Nothing is returned here: an accepted week arrives later in loadedWeek, and update takes it
    // over.
    button("Load Week", -120, [] { loadWeek(); });
    button("Freeplay", 0, [this] { MusicBeatState::switchState(make<WeekEditorFreeplayState>(weekFile).get()); });
    // Reads weekFile at the time of the click, so after a load the newly opened week is the one
    // saved.
    button("Save Week", 120, [this] { saveWeek(weekFile); });
}

void WeekEditorState::addWeekUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    tab->name = "Week";
    // Fields made through this helper are also put on blockPressWhileTypingOn. A field left off
    // that list would not be seen by update's typingGuard, and ESCAPE pressed while typing in it
    // could leave the page.
    const auto input = [this](double x, double y, int32_t width) {
        auto in = typingInput(x, y, width);
        blockPressWhileTypingOn.push_back(in);
        return in;
    };
    songsInputText = input(10, 30, 200);
    // The three character fields share one row at x 10, 85 and 160. Each is 70 wide, which leaves
    // gaps of 5.
    opponentInputText = input(10, songsInputText->y + 40, 70);
    boyfriendInputText = input(opponentInputText->x + 75, opponentInputText->y, 70);
    girlfriendInputText = input(boyfriendInputText->x + 75, opponentInputText->y, 70);
    backgroundInputText = input(10, opponentInputText->y + 40, 120);
    displayNameInputText = input(10, backgroundInputText->y + 60, 200);
    weekNameInputText = input(10, displayNameInputText->y + 60, 150);
    weekFileInputText = input(10, weekNameInputText->y + 40, 100);
    // Reads weekFileInputText, so it can run only after that field is made. The field is still
    // empty here, which hides the title image until reloadAllShit sets the real name.
    reloadWeekThing();

    hideCheckbox = make<lumen::LumUICheckBox>(10, weekFileInputText->y + 40, Dynamic(), Dynamic(),
                                              "Hide Week from Story Mode?", 100);
    hideCheckbox->callback = [this] { wr::set(weekFile, "hideStoryMode", Dynamic(hideCheckbox->checked)); };

    tab->add(labelAbove(*songsInputText, "Songs:").get());
    tab->add(labelAbove(*opponentInputText, "Characters:").get());
    tab->add(labelAbove(*backgroundInputText, "Background Asset:").get());
    tab->add(labelAbove(*displayNameInputText, "Display Name:").get());
    tab->add(labelAbove(*weekNameInputText, "Week Name (for Reset Score Menu):").get());
    tab->add(labelAbove(*weekFileInputText, "Week File:").get());
    for (auto* in : {songsInputText.get(), opponentInputText.get(), boyfriendInputText.get(), girlfriendInputText.get(),
                     backgroundInputText.get(), displayNameInputText.get(), weekNameInputText.get(),
                     weekFileInputText.get()})
        tab->add(in);
    tab->add(hideCheckbox.get());
    UI_box->addGroup(tab.get());
}

void WeekEditorState::addOtherUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    tab->name = "Other";
    lockedCheckbox = make<lumen::LumUICheckBox>(10, 30, Dynamic(), Dynamic(), "Week starts Locked", 100);
    // The box shows the opposite of the stored key: checked means startUnlocked is false. The
    // handler uses hiddenUntilUnlockCheckbox, which is created further down; that works because
    // the member is read at the click, not when the handler is made.
    lockedCheckbox->callback = [this] {
        const bool locked = lockedCheckbox->checked;
        wr::set(weekFile, "startUnlocked", Dynamic(!locked));
        lock->set_visible(locked);
        hiddenUntilUnlockCheckbox->set_alpha(locked ? 1 : 0.4);
    };
    hiddenUntilUnlockCheckbox =
        make<lumen::LumUICheckBox>(10, lockedCheckbox->y + 25, Dynamic(), Dynamic(), "Hidden until Unlocked", 110);
    // Writes the flag whether or not the week is locked; the lower alpha set by the other box is
    // not consulted.
    hiddenUntilUnlockCheckbox->callback = [this] {
        wr::set(weekFile, "hiddenUntilUnlocked", Dynamic(hiddenUntilUnlockCheckbox->checked));
    };
    hiddenUntilUnlockCheckbox->set_alpha(0.4);

    weekBeforeInputText = typingInput(10, hiddenUntilUnlockCheckbox->y + 55, 100);
    blockPressWhileTypingOn.push_back(weekBeforeInputText);
    difficultiesInputText = typingInput(10, weekBeforeInputText->y + 60, 200);
    blockPressWhileTypingOn.push_back(difficultiesInputText);

    tab->add(make<lumen::LumText>(weekBeforeInputText->x, weekBeforeInputText->y - 28, 0,
                                  std::string("Week File name of the Week you have\nto finish for Unlocking:"))
                 .get());
    tab->add(make<lumen::LumText>(difficultiesInputText->x, difficultiesInputText->y - 20, 0,
                                  std::string("Difficulties:"))
                 .get());
    tab->add(make<lumen::LumText>(difficultiesInputText->x, difficultiesInputText->y + 20, 0,
                                  std::string("Default difficulties are \"Easy, Normal, Hard\"\nwithout quotes."))
                 .get());
    tab->add(weekBeforeInputText.get());
    tab->add(difficultiesInputText.get());
    tab->add(hiddenUntilUnlockCheckbox.get());
    tab->add(lockedCheckbox.get());
    UI_box->addGroup(tab.get());
}

// Brings every widget and the preview in line with weekFile. It runs once from create and again
// whenever update takes over a loaded week, so a new panel field that mirrors a key has to be
// filled here too.
void WeekEditorState::reloadAllShit() {
    std::string names;
    // Joins the names as "A, B". getEvent splits at "," and trims each piece, so the text leads
    // back to the same list and a comma always separates two songs.
    for (size_t i = 0; i < wr::songCount(weekFile); ++i)
        names += (i ? ", " : "") + wr::elementText(wr::song(weekFile, i), 0);
    songsInputText->set_text(names);
    backgroundInputText->set_text(wr::text(weekFile, "weekBackground"));
    displayNameInputText->set_text(wr::text(weekFile, "storyName"));
    weekNameInputText->set_text(wr::text(weekFile, "weekName"));
    // Must come before reloadWeekThing below, which takes the image name from this field's text
    // and not from weekFileName.
    weekFileInputText->set_text(weekFileName);

    const Dynamic characters = wr::field(weekFile, "weekCharacters");
    // The order opponent, boyfriend, girlfriend matches indices 0 to 2 of weekCharacters, as
    // getEvent writes them.
    lumen::LumUIInputText* places[] = {opponentInputText.get(), boyfriendInputText.get(), girlfriendInputText.get()};
    for (size_t i = 0; i < 3; ++i) {
        const Dynamic name = wr::element(characters, i);
        places[i]->set_text(name.isNull() ? std::string() : name.toString());
    }
    hideCheckbox->set_checked(wr::flag(weekFile, "hideStoryMode"));
    weekBeforeInputText->set_text(wr::text(weekFile, "weekBefore"));
    difficultiesInputText->set_text(wr::text(weekFile, "difficulties"));

    // A record without startUnlocked reads as false and so shows as locked. The lock image and the
    // dimming are set from the same state, so a loaded week looks right without a click.
    lockedCheckbox->set_checked(!wr::flag(weekFile, "startUnlocked"));
    lock->set_visible(lockedCheckbox->checked);
    hiddenUntilUnlockCheckbox->set_checked(wr::flag(weekFile, "hiddenUntilUnlocked"));
    hiddenUntilUnlockCheckbox->set_alpha(lockedCheckbox->checked ? 1 : 0.4);

    reloadBG();
    reloadWeekThing();
    updateText();
}

// An empty name or an image found nowhere hides the sprite, leaving the plain band visible. Unlike
// the title image, it gives no message.
void WeekEditorState::reloadBG() {
    bgSprite->set_visible(true);
    const std::string name = wr::text(weekFile, "weekBackground");
    const std::string key = "menubackgrounds/menu_" + name;
    if (!name.empty() && imageExists(key)) bgSprite->loadGraphic(Dynamic(Paths::image(key)));
    else bgSprite->set_visible(false);
}

void WeekEditorState::reloadWeekThing() {
    weekThing->set_visible(true);
    missingFileText->set_visible(false);
    const std::string name = wr::trimmed(weekFileInputText->text);
    const std::string key = "storymenu/" + name;
    // The existence check comes before the load, so a half-typed name shows the message with the
    // path looked for instead of requesting an image that is not there.
    if (!name.empty() && imageExists(key)) {
        weekThing->loadGraphic(Dynamic(Paths::image(key)));
    } else {
        weekThing->set_visible(false);
        missingFileText->set_visible(true);
        missingFileText->set_text("MISSING FILE: images/" + key + ".png");
    }
    // Has to follow the load, because a new image can change the width used for centring. With no
    // image found, the hidden sprite's present width is used.
    recalculateStuffPosition();
    DiscordClient::changePresence("Week Editor", "Editting: " + weekFileName);
}

void WeekEditorState::recalculateStuffPosition() {
    // On a 1280 screen a title 400 wide gets x 440, and the lock then stands at 850. The lock is
    // placed from the new x, so the two lines cannot be swapped.
    weekThing->set_x((LumG::width - weekThing->width) / 2);
    lock->set_x(weekThing->x + weekThing->width + 10);
}

void WeekEditorState::updateText() {
    const Dynamic characters = wr::field(weekFile, "weekCharacters");
    // Bounded by the group as well as by three, so further names in the record are ignored by the
    // preview.
    for (size_t i = 0; i < grpWeekCharacters->members.size() && i < 3; ++i) {
        // A list shorter than three hides the places it does not fill.
        const Dynamic name = wr::element(characters, i);
        grpWeekCharacters->members[i]->changeCharacter(name.isNull() ? std::string() : name.toString());
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < wr::songCount(weekFile); ++i) names.push_back(wr::elementText(wr::song(weekFile, i), 0));
    storypreview::showTrackList(*txtTracklist, names);
    storypreview::showWeekTitle(*txtWeekTitle, wr::text(weekFile, "storyName"));
}

void WeekEditorState::getEvent(const std::string& id, runtime::Object* sender, const Dynamic&, const Dynamic&) {
    // Reacts only to text changes of input fields; the checkboxes write to the record through
    // their own callbacks. The sender is then compared by address to find the key to change and
    // the part of the preview to refresh.
    if (id != lumen::LumUIInputText::CHANGE_EVENT || !dynamic_cast<lumen::LumUIInputText*>(sender)) return;
    const auto typed = [](const runtime::Ref<lumen::LumUIInputText>& in) { return wr::trimmed(in->text); };
    if (sender == weekFileInputText.get()) {
        // The file name is not part of the week record. It is stored before the reload because the
        // Discord status shown there reads weekFileName.
        weekFileName = typed(weekFileInputText);
        reloadWeekThing();
    } else if (sender == opponentInputText.get() || sender == boyfriendInputText.get() ||
               sender == girlfriendInputText.get()) {
        Dynamic characters = wr::field(weekFile, "weekCharacters");
        if (!characters.isArray()) {
            characters = Dynamic::array();
            // A newly made list is put into the record before it is filled, and an existing one is
            // not stored again. The writes below therefore rely on `characters` referring to the
            // record's own array.
            wr::set(weekFile, "weekCharacters", characters);
        }
        auto& items = characters.arr().items;
        // Only ever lengthens the list, so entries past the third survive. All three places are
        // then rewritten from their fields: with "dad" in the first field and the others empty,
        // typing "bf" in the second gives "dad", "bf", "".
        if (items.size() < 3) items.resize(3);
        items[0] = Dynamic(typed(opponentInputText));
        items[1] = Dynamic(typed(boyfriendInputText));
        items[2] = Dynamic(typed(girlfriendInputText));
        updateText();
    } else if (sender == backgroundInputText.get()) {
        wr::set(weekFile, "weekBackground", Dynamic(typed(backgroundInputText)));
        reloadBG();
    } else if (sender == displayNameInputText.get()) {
        wr::set(weekFile, "storyName", Dynamic(typed(displayNameInputText)));
        updateText();
    } else if (sender == weekNameInputText.get()) {
        wr::set(weekFile, "weekName", Dynamic(typed(weekNameInputText)));
    } else if (sender == songsInputText.get()) {
        std::vector<std::string> names;
        for (const std::string& piece : runtime::utf::split(typed(songsInputText), ","))
            names.push_back(wr::trimmed(piece));
        Dynamic songs = wr::field(weekFile, "songs");
        if (!songs.isArray()) {
            songs = Dynamic::array();
            wr::set(weekFile, "songs", songs);
        }
        auto& entries = songs.arr().items;
        // Songs are matched by position, not by name. With songs A and B, typing "A, C" renames
        // the second and keeps its icon and colour; typing just "B" renames the first entry and
        // drops the second.
        if (entries.size() > names.size()) entries.resize(names.size());
        // Builds a separate array on every call, so that no two new songs share one colour list
        // that an edit to either would change.
        const auto newColor = [] {
            return Dynamic::array({Dynamic(wr::kNewSongColor[0]), Dynamic(wr::kNewSongColor[1]),
                                   Dynamic(wr::kNewSongColor[2])});
        };
        for (size_t i = 0; i < names.size(); ++i) {
            if (i >= entries.size() || !entries[i].isArray()) {
                const Dynamic fresh = Dynamic::array({Dynamic(names[i]), Dynamic("dad"), newColor()});
                // Earlier passes have filled every lower index, so here i equals the size and the
                // appended entry lands exactly at i.
                if (i >= entries.size()) entries.push_back(fresh);
                else entries[i] = fresh;
                continue;
            }
            auto& entry = entries[i].arr().items;
            // An empty entry gets one null element so that index 0 exists for the name.
            if (entry.empty()) entry.emplace_back();
            entry[0] = Dynamic(names[i]);
            // Only an entry without an icon gets the new song's icon and colour.
            if (entry.size() < 2 || entry[1].isNull()) {
                // Grows the entry to at least three elements so that indices 1 and 2 can be
                // written; anything beyond the third is kept.
                entry.resize(std::max<size_t>(entry.size(), 3));
                entry[1] = Dynamic("dad");
                entry[2] = newColor();
            }
        }
        updateText();
    } else if (sender == weekBeforeInputText.get()) {
        wr::set(weekFile, "weekBefore", Dynamic(typed(weekBeforeInputText)));
    } else if (sender == difficultiesInputText.get()) {
        wr::set(weekFile, "difficulties", Dynamic(typed(difficultiesInputText)));
    }
}

void WeekEditorState::update(double elapsed) {
    if (!loadedWeek.isNull()) {
        weekFile = loadedWeek;
        // Cleared at once so the week is taken over a single time. Otherwise every frame would
        // reload the panel and overwrite what is being typed.
        loadedWeek = Dynamic();
        reloadAllShit();
    }
    const bool typing = typingGuard(blockPressWhileTypingOn);
    // While a field is being typed in, the volume keys are not restored and ESCAPE does not leave
    // the page.
    if (!typing) {
        TitleState::restoreVolumeKeys();
        if (tapped(lumen::LumKey::ESCAPE)) {
            MusicBeatState::switchState(make<MasterEditorMenu>().get());
            if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
        }
    }
    MusicBeatState::update(elapsed);
    // Done after the base update, so a title image moved during it takes the lock and the message
    // along in the same frame.
    lock->set_y(weekThing->y);
    missingFileText->set_y(weekThing->y + 36);
}

}  // namespace editors

RT_REFLECT(editors::WeekEditorState, "editors.WeekEditorState", MusicBeatState) {
    using S = editors::WeekEditorState;
    // The argument defaults to null as in the C++ constructor, so creating the page by reflection
    // without a week also starts a new "week1".
    b.constructor<runtime::Dynamic>(runtime::arg("weekFile", runtime::Dynamic()))
        .field("weekFile", &S::weekFile)
        .method("reloadAllShit", &S::reloadAllShit)
        .method("reloadBG", &S::reloadBG)
        .method("reloadWeekThing", &S::reloadWeekThing)
        .method("recalculateStuffPosition", &S::recalculateStuffPosition)
        .method("updateText", &S::updateText)
        .staticField("weekFileName", &S::weekFileName)
        .staticField("loadError", &S::loadError)
        .staticMethod("loadWeek", &S::loadWeek)
        .staticMethod("saveWeek", &S::saveWeek);
    refuseUnlessRunning(editors::WeekEditorState::staticClass());
}
