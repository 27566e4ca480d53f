// The week editor's free-play page: the chosen song's free-play colour and icon and the
// week's free-play flag, written into the shared week record as they are edited.

#include "source/editors/WeekEditorFreeplayState.hpp"

#include <cmath>
#include <cstdlib>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "lumen/util/LumColor.hpp"
#include "platform/Sound.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/Alphabet.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/HealthIcon.hpp"
#include "source/MenuSound.hpp"
#include "source/Paths.hpp"
#include "source/TitleState.hpp"
#include "source/WeekData.hpp"
#include "source/editors/MasterEditorMenu.hpp"
#include "source/editors/EditorKeys.hpp"
#include "source/editors/WeekEditorRecord.hpp"
#include "source/editors/WeekEditorState.hpp"
#include "source/ScreenGuard.hpp"

namespace editors {

using lumen::LumG;
using runtime::Dynamic;
using runtime::make;
namespace wr = weekrecord;

namespace {

// Nearest whole number, halves up; a missing or non-number channel counts as 0.
double channelOf(const Dynamic& entry, size_t k) {
    // Element 2 of a song entry is its colour list, and `k` picks red, green or blue as 0, 1 or 2.
    // A stored 127.5 comes out as 128 and 127.4 as 127.
    const Dynamic v = wr::element(wr::element(entry, 2), k);
    return v.isNumber() ? std::floor(v.toFloat() + 0.5) : 0;
}

}  // namespace

WeekEditorFreeplayState::WeekEditorFreeplayState(const Dynamic& week) : MusicBeatState() {
    // The default week is built first, so a null argument still leaves a complete record to edit.
    // A given week then replaces it whole; the two are not merged.
    weekFile = WeekData::createWeekFile();
    if (!week.isNull()) weekFile = week;
}

WeekEditorFreeplayState::~WeekEditorFreeplayState() = default;

// The order matters: `changeSelection` fills the steppers and the icon input, so `addEditorBox`
// has to have made them, and it also walks the song lines and icons built in the loop.
void WeekEditorFreeplayState::create() {
    bg = make<lumen::LumSprite>(0, 0);
    bg->loadGraphic(Dynamic(Paths::image("menuDesat")));
    bg->set_antialiasing(ClientPrefs::globalAntialiasing);
    bg->set_color(int32_t(0xFFFFFFFF));
    add(bg.get());

    grpSongs = make<lumen::LumTypedGroup<Alphabet>>();
    add(grpSongs.get());
    const size_t count = wr::songCount(weekFile);
    for (size_t i = 0; i < count; ++i) {
        const Dynamic entry = wr::song(weekFile, i);
        auto line = make<Alphabet>(90, 320, wr::elementText(entry, 0), true);
        line->isMenuItem = true;
        line->targetY = int32_t(i);
        grpSongs->add(line.get());
        line->snapToPosition();

        auto icon = make<HealthIcon>(wr::elementText(entry, 1), false);
        icon->sprTracker = line;
        // Icons are pushed in song order, so index i here is song i of the week. `changeSelection`
        // and `getEvent` rely on that when they index with `curSelected`.
        iconArray.push_back(icon);
        add(icon.get());
    }
    addEditorBox();
    changeSelection(0);
    MusicBeatState::create();
}

void WeekEditorFreeplayState::addEditorBox() {
    const double W = LumG::width, H = LumG::height;
    UI_box = make<lumen::LumUITabMenu>(
        nullptr, std::nullopt,
        Dynamic::array({Dynamic::record({{"name", Dynamic("Freeplay")}, {"label", Dynamic("Freeplay")}})}), nullptr,
        true);
    // Sized before it is placed, because both coordinates are worked out from the box's own size.
    // On a 1280 by 720 screen a 250 by 200 box lands at 930, 460.
    UI_box->resize(250, 200);
    UI_box->set_x(W - UI_box->get_width() - 100);
    UI_box->set_y(H - UI_box->get_height() - 60);
    UI_box->scrollFactor.set(0, 0);
    // Needs `UI_box` to exist already, since the tab is built against it and then added to it.
    addFreeplayUI();
    add(UI_box.get());

    auto strip = make<lumen::LumSprite>(0, 670);
    strip->makeGraphic(int32_t(W), 50, int32_t(0xFF000000));
    strip->set_alpha(0.6);
    add(strip.get());

    // The width is known only once the label is set, so the button is made at x 0 and centred
    // afterwards. On a 1280 wide screen an 80 wide button with shift -120 sits at 480.
    const auto button = [&](const char* label, double shift, std::function<void()> onClick) {
        auto b = make<lumen::LumButton>(0, 685, std::string(label), std::move(onClick));
        b->set_x((W - b->get_width()) / 2 + shift);
        add(b.get());
    };
    // This only opens the dialog. A chosen week arrives later through
    // `WeekEditorState::loadedWeek`, which `update` polls.
    button("Load Week", -120, [] { WeekEditorState::loadWeek(); });
    // The story page receives the record being edited here, so unsaved changes go along with it.
    button("Story Mode", 0, [this] { MusicBeatState::switchState(make<WeekEditorState>(weekFile).get()); });
    button("Save Week", 120, [this] { WeekEditorState::saveWeek(weekFile); });
}

void WeekEditorFreeplayState::addFreeplayUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    // Has to match the tab name given to `UI_box` in `addEditorBox`.
    tab->name = "Freeplay";
    const auto stepper = [](double x) { return make<lumen::LumUINumericStepper>(x, 40, 20, 255, 0, 255, 0); };
    bgColorStepperR = stepper(10);
    bgColorStepperG = stepper(80);
    bgColorStepperB = stepper(150);

    // The rows below hang off the steppers' y: with those at 40, the buttons are at 65, the icon
    // input at 110 and the checkbox at 140. Moving the steppers moves the whole panel.
    auto copy = make<lumen::LumButton>(10, bgColorStepperR->y + 25, std::string("Copy Color"), [this] { copyColor(); });
    auto paste = make<lumen::LumButton>(140, copy->y, std::string("Paste Color"),
                                        [this] { pasteColor(platform::getClipboardText()); });
    iconInputText = make<lumen::LumUIInputText>(10, bgColorStepperR->y + 70, 100, std::string(), 8);

    auto hide =
        make<lumen::LumUICheckBox>(10, iconInputText->y + 30, Dynamic(), Dynamic(), "Hide Week from Freeplay?", 100);
    // The stored flag is shown before the callback is attached, so filling in the box cannot write
    // to the week.
    hide->set_checked(wr::flag(weekFile, "hideFreeplay"));
    // The callback captures a plain pointer, so the checkbox does not hold a reference to itself.
    // It stays valid because the callback belongs to that same checkbox.
    lumen::LumUICheckBox* box = hide.get();
    hide->callback = [this, box] { wr::set(weekFile, "hideFreeplay", Dynamic(box->checked)); };

    const std::string colourLabel = "Selected background Color R/G/B:";
    tab->add(make<lumen::LumText>(10, bgColorStepperR->y - 18, 0, colourLabel).get());
    tab->add(make<lumen::LumText>(10, iconInputText->y - 18, 0, std::string("Selected icon:")).get());
    tab->add(bgColorStepperR.get());
    tab->add(bgColorStepperG.get());
    tab->add(bgColorStepperB.get());
    tab->add(copy.get());
    tab->add(paste.get());
    tab->add(iconInputText.get());
    tab->add(hide.get());
    UI_box->addGroup(tab.get());
}

void WeekEditorFreeplayState::copyColor() {
    // Reads the colour last painted by `updateBG` and writes it as "146,113,253", the form
    // `colorChannels` takes apart again on paste.
    const lumen::LumColor c = lumen::LumColor::fromInt(bg->color);
    platform::setClipboardText(std::to_string(c.get_red()) + "," + std::to_string(c.get_green()) + "," +
                               std::to_string(c.get_blue()));
}

// Turns comma-separated text into numbers from 0 to 255. Pieces that cannot be read are dropped
// instead of counting as 0, so later numbers move up and the result may hold fewer or more than
// three.
std::vector<int32_t> WeekEditorFreeplayState::colorChannels(const std::string& text) {
    std::vector<int32_t> values;
    for (const std::string& piece : runtime::utf::split(wr::trimmed(text), ",")) {
        const std::optional<int32_t> read = lumen::utext::parseInt(piece);
        if (!read) continue;
        // Widened to 64 bits because the lowest 32-bit value has no positive counterpart to negate
        // into.
        int64_t v = *read;
        if (v > 255) v = 255;
        // A negative number loses its sign instead of becoming 0: -40 gives 40. As this can exceed
        // the range again, the limit is applied once more below, so -300 gives 255.
        if (v < 0) v = -v;
        values.push_back(int32_t(std::min<int64_t>(v, 255)));
    }
    return values;
}

void WeekEditorFreeplayState::pasteColor(const std::string& clipboardText) {
    if (clipboardText.empty()) return;
    const std::vector<int32_t> rgb = colorChannels(clipboardText);
    // Clipboard text is outside input: anything short of three numbers leaves the colour.
    if (rgb.size() < 3) return;
    // Only the first three numbers count; further ones are ignored. The steppers are set first
    // because `updateBG` takes the colour from them.
    bgColorStepperR->set_value(rgb[0]);
    bgColorStepperG->set_value(rgb[1]);
    bgColorStepperB->set_value(rgb[2]);
    updateBG();
}

void WeekEditorFreeplayState::changeSelection(int32_t change) {
    playMenuSound("scrollMenu", 0.4);
    const int32_t count = int32_t(wr::songCount(weekFile));
    curSelected += change;
    // Stepping past either end wraps to the other: with three songs, -1 from song 0 gives 2, and
    // +1 from song 2 gives 0. An overshoot of any size lands on the end entry, not on a remainder.
    // In an empty week the first test would leave -1, which the last one turns back into 0.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    if (count == 0) curSelected = 0;

    for (const auto& icon : iconArray) icon->set_alpha(0.6);
    if (curSelected < int32_t(iconArray.size())) iconArray[size_t(curSelected)]->set_alpha(1);
    // Counts only lines that exist, so an empty slot in the group does not shift the numbering.
    // With song 2 chosen out of four, the targets become -2, -1, 0 and 1, and the line at 0 is the
    // bright one.
    int32_t k = 0;
    for (const auto& line : grpSongs->members) {
        if (!line) continue;
        line->targetY = k - curSelected;
        line->set_alpha(line->targetY == 0 ? 1 : 0.6);
        ++k;
    }
    // An empty week has nothing to choose: the panel keeps what it shows.
    if (count == 0) return;
    const Dynamic entry = wr::song(weekFile, size_t(curSelected));
    RT_TRACE(entry);
    const Dynamic icon = wr::element(entry, 1);
    iconInputText->set_text(icon.isNull() ? std::string() : icon.toString());
    bgColorStepperR->set_value(channelOf(entry, 0));
    bgColorStepperG->set_value(channelOf(entry, 1));
    bgColorStepperB->set_value(channelOf(entry, 2));
    // Selecting a song therefore also writes to it: the rounded channels go back into its entry,
    // and a song without a colour gets one of three zeros.
    updateBG();
}

void WeekEditorFreeplayState::updateBG() {
    // The entry refers to the list inside `weekFile`, so changes made through it below are changes
    // to the week itself.
    Dynamic entry = wr::song(weekFile, size_t(curSelected));
    const int32_t rgb[3] = {int32_t(std::floor(bgColorStepperR->value + 0.5)),
                            int32_t(std::floor(bgColorStepperG->value + 0.5)),
                            int32_t(std::floor(bgColorStepperB->value + 0.5))};
    if (entry.isArray()) {
        auto& items = entry.arr().items;
        // Short entries are padded with nulls up to the colour slot: an entry holding only a name
        // becomes name, null, colour. Anything in that slot that is not a list is replaced, while
        // elements after the third channel are kept.
        if (items.size() < 3) items.resize(3);
        if (!items[2].isArray()) items[2] = Dynamic::array();
        auto& colour = items[2].arr().items;
        if (colour.size() < 3) colour.resize(3);
        for (size_t k = 0; k < 3; ++k) colour[k] = Dynamic(rgb[k]);
    }
    // Outside the test on purpose of the preview: the background follows the steppers even when
    // there is no song entry to store the colour in.
    bg->set_color(lumen::LumColor::fromRGB(rgb[0], rgb[1], rgb[2]).bits());
}

void WeekEditorFreeplayState::getEvent(const std::string& id, runtime::Object* sender, const Dynamic&,
                                       const Dynamic&) {
    if (id == lumen::LumUIInputText::CHANGE_EVENT && dynamic_cast<lumen::LumUIInputText*>(sender)) {
        Dynamic entry = wr::song(weekFile, size_t(curSelected));
        if (!entry.isArray()) return;
        auto& items = entry.arr().items;
        // The icon name lives in element 1, so an entry with only a name is given that slot before
        // it is written.
        if (items.size() < 2) items.resize(2);
        items[1] = Dynamic(iconInputText->text);
        if (curSelected < int32_t(iconArray.size())) iconArray[size_t(curSelected)]->changeIcon(iconInputText->text);
    } else if (id == lumen::LumUINumericStepper::CHANGE_EVENT && dynamic_cast<lumen::LumUINumericStepper*>(sender)) {
        // `updateBG` reads all three steppers, so it does not matter which of them changed.
        if (sender == bgColorStepperR.get() || sender == bgColorStepperG.get() || sender == bgColorStepperB.get())
            updateBG();
    }
}

void WeekEditorFreeplayState::update(double elapsed) {
    // A week opened through the dialog is taken over by replacing this page with a new one built
    // on it. Returning early keeps this frame's key presses from acting on the page being left.
    if (!WeekEditorState::loadedWeek.isNull()) {
        MusicBeatState::update(elapsed);
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        MusicBeatState::switchState(make<WeekEditorFreeplayState>(WeekEditorState::loadedWeek).get());
        // Cleared only after the new page has been given the week. Left set, it would make that
        // page switch again on its first update.
        WeekEditorState::loadedWeek = Dynamic();
        return;
    }
    // While the icon name is being typed, Escape and the up and down controls are not looked at,
    // so typing can neither leave the page nor change the song. Enter ends typing, and the volume
    // keys come back on the next update.
    if (iconInputText->hasFocus) {
        TitleState::silenceVolumeKeys();
        if (tapped(lumen::LumKey::ENTER)) iconInputText->set_hasFocus(false);
    } else {
        TitleState::restoreVolumeKeys();
        if (tapped(lumen::LumKey::ESCAPE)) {
            MusicBeatState::switchState(make<MasterEditorMenu>().get());
            if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
        }
        if (Controls* c = get_controls()) {
            if (c->get_UI_UP_P()) changeSelection(-1);
            if (c->get_UI_DOWN_P()) changeSelection(1);
        }
    }
    MusicBeatState::update(elapsed);
}

}  // namespace editors

RT_REFLECT(editors::WeekEditorFreeplayState, "editors.WeekEditorFreeplayState", MusicBeatState) {
    using S = editors::WeekEditorFreeplayState;
    // The defaults mirror the C++ side: no week means the default one, and a change of 0 refreshes
    // the current song without moving.
    b.constructor<runtime::Dynamic>(runtime::arg("weekFile", runtime::Dynamic()))
        .field("weekFile", &S::weekFile)
        .field("curSelected", &S::curSelected)
        .method("changeSelection", &S::changeSelection, runtime::arg("change", 0))
        .method("updateBG", &S::updateBG);
    refuseUnlessRunning(editors::WeekEditorFreeplayState::staticClass());
}
