/*
 * Builds one label per entry of the options list and keeps a highlight and two arrows on the
 * selected one. Each frame, update turns key presses into changeSelection, a switch back to the
 * main menu, or openSelectedSubstate, which picks the menu by the entry's text. Settings are
 * written out when the screen is created and again whenever a menu over it closes. The labels are
 * made once in create, so the list has to be filled before that.
 */
#include "source/options/OptionsState.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/Alphabet.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/DiscordClient.hpp"
#include "source/LoadingState.hpp"
#include "source/MainMenuState.hpp"
#include "source/MenuSound.hpp"
#include "source/Paths.hpp"
#include "source/options/ControlsSubState.hpp"
#include "source/options/GameplaySettingsSubState.hpp"
#include "source/options/GraphicsSettingsSubState.hpp"
#include "source/options/MenuBackground.hpp"
#include "source/options/NoteOffsetState.hpp"
#include "source/options/NotesSubState.hpp"
#include "source/options/VisualsUISubState.hpp"
#include "source/ScreenGuard.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace options {

// Static, so the screen opens again on the entry selected last.
int32_t OptionsState::curSelected = 0;

OptionsState::OptionsState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {
    // These texts are also the keys openSelectedSubstate compares, so a renamed entry must be
    // renamed there as well. Their order is the order on screen.
    options = {"Controls", "Graphics", "Visuals and UI", "Gameplay"};
}

OptionsState::~OptionsState() = default;

void OptionsState::create() {
    DiscordClient::changePresence("Looking through the Options...", std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::string("icon"));

    auto bg = menuBackground();
    add(bg.get());

    grpOptions = runtime::make<lumen::LumTypedGroup<Alphabet>>();
    add(grpOptions.get());

    // Held as a double so that an odd count centres too, since n / 2 must keep its half.
    const double n = double(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        auto label = runtime::make<Alphabet>(0, 0, options[i], true);
        label->screenCenter();
        // Shifts each label from the centred position, 100 apart and balanced around the middle:
        // four entries get -150, -50, 50 and 150, three get -100, 0 and 100.
        label->set_y(label->y + (100 * (double(i) - n / 2) + 50));
        grpOptions->add(label.get());
    }

    selectorLeft = runtime::make<Alphabet>(0, 0, ">", true);
    add(selectorLeft.get());
    selectorRight = runtime::make<Alphabet>(0, 0, "<", true);
    add(selectorRight.get());

    // Has to follow the labels and both arrows, which it uses without a null check. With no change
    // given it just places the arrows and sets the alphas, and it also plays the scroll sound on
    // opening.
    changeSelection();
    ClientPrefs::saveSettings();

    MusicBeatState::create();
}

void OptionsState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    Controls* c = get_controls();
    if (!c) return;
    if (c->get_UI_UP_P()) changeSelection(-1);
    if (c->get_UI_DOWN_P()) changeSelection(1);
    if (c->get_BACK()) {
        playMenuSound("cancelMenu");
        MusicBeatState::switchState(runtime::make<MainMenuState>().get());
    }
    // An empty list has nothing to index, so confirming does nothing then.
    if (c->get_ACCEPT() && !options.empty()) {
        openSelectedSubstate(options[size_t(curSelected)]);
    }
}

void OptionsState::changeSelection(int32_t change) {
    const int32_t n = int32_t(options.size());
    curSelected += change;
    // Wraps to the opposite end rather than by remainder: with four entries, 3 plus 1 gives 0 and
    // 0 minus 1 gives 3, but 0 minus 2 also gives 3.
    if (curSelected < 0) curSelected = n - 1;
    if (curSelected >= n) curSelected = 0;

    int32_t k = 0;
    // The range check above counts options while this loop walks the labels, so both must have the
    // same length. With entry 1 selected, the targetY values run -1, 0, 1, 2.
    for (const runtime::Ref<Alphabet>& label : grpOptions->members) {
        label->targetY = k - curSelected;
        label->set_alpha(0.6);
        ++k;
        if (label->targetY == 0) {
            label->set_alpha(1);
            selectorLeft->set_x(label->x - 63);
            selectorLeft->set_y(label->y);
            // The right arrow depends on the label's width: a label at x 400 and 300 wide puts the
            // arrows at 337 and 715.
            selectorRight->set_x(label->x + label->get_width() + 15);
            selectorRight->set_y(label->y);
        }
    }
    playMenuSound("scrollMenu");
}

// Text that matches no branch leaves menu null and nothing opens.
void OptionsState::openSelectedSubstate(const std::string& label) {
    runtime::Ref<lumen::LumSubState> menu;
    if (label == "Note Colors") {
        menu = runtime::make<NotesSubState>();
    } else if (label == "Controls") {
        menu = runtime::make<ControlsSubState>();
    } else if (label == "Graphics") {
        menu = runtime::make<GraphicsSettingsSubState>();
    } else if (label == "Visuals and UI") {
        menu = runtime::make<VisualsUISubState>();
    } else if (label == "Gameplay") {
        menu = runtime::make<GameplaySettingsSubState>();
    } else if (label == "Adjust Delay and Combo") {
        // This entry is a full state rather than a menu over the screen, so it returns before
        // openSubState.
        LoadingState::loadAndSwitchState(runtime::make<NoteOffsetState>().get(), false);
        return;
    }
    if (menu) openSubState(menu.get());
}

void OptionsState::closeSubState() {
    MusicBeatState::closeSubState();
    // Saving after the base call includes whatever that call still changes in the settings.
    ClientPrefs::saveSettings();
}

}  // namespace options

RT_REFLECT(options::OptionsState, "options.OptionsState", MusicBeatState) {
    using C = options::OptionsState;
    using runtime::arg;
    b.constructor<>()
        .staticField("curSelected", &C::curSelected)
        .field(
            "options",
            [](C& c) {
                // Builds a new list on each read, so editing the returned list does not reach the
                // screen; the whole list has to be assigned back.
                Dynamic list = Dynamic::array();
                for (const std::string& label : c.options) list.arr().items.emplace_back(label);
                return list;
            },
            [](C& c, const Dynamic& v) {
                // Clears first, so assigning null or another value that is not a list leaves no
                // entries. Items are stored as their text.
                c.options.clear();
                if (v.isArray() || v.isList())
                    for (const Dynamic& item : v.arr().items) c.options.push_back(item.toString());
            })
        .field("grpOptions", &C::grpOptions)
        .field("selectorLeft", &C::selectorLeft)
        .field("selectorRight", &C::selectorRight)
        .method("create", &C::create)
        .method("update", &C::update, arg("elapsed"))
        .method("changeSelection", &C::changeSelection, arg("change", 0))
        .method("openSelectedSubstate", &C::openSelectedSubstate, arg("label"))
        .method("closeSubState", &C::closeSubState);
    refuseUnlessRunning(options::OptionsState::staticClass());
}
