// The key binding menu over a menu in a real window, keys pushed as SDL events: it opens on
// the first lane, skips headers, waits for a key after accept and binds it to the selected
// column, keeps the two keys of an action apart, restores the defaults, and on leaving the
// player's controls and the play screen's lanes follow the new keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chg/SubScreenWindow.hpp"
#include "OptionsArtefacts.hpp"
#include "OptionsPlay.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedText.hpp"
#include "source/Controls.hpp"
#include "source/PlayerSettings.hpp"
#include "source/options/ControlsSubState.hpp"
#include "support/VirtualPad.hpp"

using lumen::LumKey;
using options::ControlsSubState;

namespace {

std::vector<int32_t> binds(const char* action) { return ClientPrefs::keysFor(action); }

class ControlsMenu : public chgtest::SubScreenWindow {
protected:
    void SetUp() override {
        ControlsSubState::curSelected = 1;
        ControlsSubState::curAlt = false;
        SubScreenWindow::SetUp();
        if (!game) return;
        ClientPrefs::loadDefaultKeys();
    }
    void TearDown() override {
        ControlsSubState::curSelected = 1;
        ControlsSubState::curAlt = false;
        SubScreenWindow::TearDown();
    }
    ControlsSubState* openMenu() {
        hush();
        screen = open(runtime::make<ControlsSubState>());
        settle(5);  // past the frames in which accept is ignored
        return screen;
    }
    std::string keyText(bool alt, int row) const {
        const int32_t saved = ControlsSubState::curSelected;
        ControlsSubState::curSelected = row;
        const int32_t num = screen->getInputTextNum();
        ControlsSubState::curSelected = saved;
        return (alt ? screen->grpInputsAlt : screen->grpInputs)[size_t(num)]->text;
    }
    // Accept, then the new key in a later frame.
    void bind(const char* key) {
        tap("Return");
        ASSERT_TRUE(screen->rebindingKey);
        tap(key);
        ASSERT_FALSE(screen->rebindingKey);
    }
    ControlsSubState* screen = nullptr;
};

TEST_F(ControlsMenu, OpensOnTheFirstLaneAndSkipsHeadersBothWays) {
    hush();
    screen = open(runtime::make<ControlsSubState>());
    EXPECT_EQ(playing("scrollMenu"), 1);
    ASSERT_EQ(screen->optionShit.size(), 27u);
    EXPECT_EQ(screen->grpInputs.size(), 17u);
    EXPECT_EQ(screen->grpInputsAlt.size(), 17u);
    EXPECT_EQ(ControlsSubState::curSelected, 1);
    EXPECT_EQ(keyText(false, 1), "A");
    EXPECT_EQ(keyText(true, 1), "Left");
    // Accept within the first frames does nothing.
    tap("Return");
    EXPECT_FALSE(screen->rebindingKey);
    settle(4);

    struct Step {
        const char* key;
        int32_t row;
    } steps[] = {{"Up", 26}, {"Down", 1}, {"Down", 2}, {"Down", 3}, {"Down", 4}, {"Down", 7}, {"Up", 4}};
    for (const Step& s : steps) {
        tap(s.key);
        EXPECT_EQ(ControlsSubState::curSelected, s.row) << s.key;
    }
    // The selected row is bright, the others dimmed, the headers untouched.
    EXPECT_DOUBLE_EQ(screen->grpOptions->members[4]->alpha, 1);
    EXPECT_DOUBLE_EQ(screen->grpOptions->members[3]->alpha, 0.6);
    EXPECT_DOUBLE_EQ(screen->grpOptions->members[0]->alpha, 1);
    settle(30);
    const auto& row4 = *screen->grpOptions->members[4];
    EXPECT_NEAR(row4.y, 300, 1);  // the selected row glides to the middle line
    EXPECT_NEAR(screen->grpOptions->members[6]->y, 300 + 2 * 78 - 55, 1);
}

TEST_F(ControlsMenu, BindsAKeyKeepsTheTwoApartAndRestoresTheDefaults) {
    openMenu();
    // Accept starts the wait; the accept press itself is not taken as the key.
    tap("Return");
    EXPECT_TRUE(screen->rebindingKey);
    EXPECT_EQ(binds("note_left"), (std::vector<int32_t>{LumKey::A, LumKey::LEFT}));
    hush();
    tap("Q");
    EXPECT_FALSE(screen->rebindingKey);
    EXPECT_EQ(playing("confirmMenu"), 1);
    EXPECT_EQ(binds("note_left"), (std::vector<int32_t>{LumKey::Q, LumKey::LEFT}));
    EXPECT_EQ(keyText(false, 1), "Q");
    EXPECT_TRUE(traced("Reloaded keys: "));

    // The other column's key bound here leaves the other column empty.
    bind("Left");
    EXPECT_EQ(binds("note_left"), (std::vector<int32_t>{LumKey::LEFT, LumKey::NONE}));
    EXPECT_EQ(keyText(true, 1), "---");

    // Enter while waiting is bound, not obeyed; the second column of "Accept" takes J.
    for (int i = 0; i < 9; ++i) tap("Down");
    ASSERT_EQ(ControlsSubState::curSelected, 13);
    tap("Right");
    EXPECT_TRUE(ControlsSubState::curAlt);
    bind("Return");
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(binds("accept"), (std::vector<int32_t>{LumKey::SPACE, LumKey::ENTER}));
    bind("J");
    EXPECT_EQ(binds("accept"), (std::vector<int32_t>{LumKey::SPACE, LumKey::J}));

    // The reset row brings every default back, and binding again later leaves the defaults be.
    tap("Up");
    ASSERT_EQ(ControlsSubState::curSelected, 12);
    for (int i = 0; i < 14 && ControlsSubState::curSelected != 26; ++i) tap("Up");
    ASSERT_EQ(ControlsSubState::curSelected, 26);
    hush();
    tap("Space");
    EXPECT_EQ(playing("confirmMenu"), 1);
    EXPECT_EQ(binds("note_left"), (std::vector<int32_t>{LumKey::A, LumKey::LEFT}));
    EXPECT_EQ(binds("accept"), (std::vector<int32_t>{LumKey::SPACE, LumKey::ENTER}));
    EXPECT_EQ(keyText(false, 1), "A");
    tap("Down");
    ASSERT_EQ(ControlsSubState::curSelected, 1);
    tap("Left");
    ASSERT_FALSE(ControlsSubState::curAlt);
    bind("Q");
    EXPECT_EQ(ClientPrefs::defaultKeys.smap().items["note_left"].arr().get(0).toInt(), LumKey::A);
}

TEST_F(ControlsMenu, AWaitWithoutAKeyEndsAfterFiveSecondsWithNothingChanged) {
    openMenu();
    tap("Return");
    ASSERT_TRUE(screen->rebindingKey);
    AttachedText& shown = *screen->grpInputs[0];
    EXPECT_DOUBLE_EQ(shown.alpha, 0);
    screen->bindingTime = 4.99;  // the wait's clock, not five seconds of frames
    settle(3);
    EXPECT_FALSE(screen->rebindingKey);
    EXPECT_DOUBLE_EQ(shown.alpha, 1);
    EXPECT_EQ(binds("note_left"), (std::vector<int32_t>{LumKey::A, LumKey::LEFT}));
}

TEST_F(ControlsMenu, LeavingPutsTheNewMenuKeysInForceAndTheScreenShowsTheWait) {
    openMenu();
    for (int i = 0; i < 5; ++i) tap("Down");  // ui_down, row 8
    ASSERT_EQ(ControlsSubState::curSelected, 8);
    const auto before = shot();
    tap("Return");
    const auto waiting = fullShot();
    tap("K");
    ASSERT_TRUE(waiting);
    optstest::keepPicture(home_, *waiting, "controls_menu_waiting");
    // The selected row is drawn in full white, the row above it dimmed over the tinted backdrop.
    auto whiteIn = [&](const Alphabet& row) {
        int n = 0;
        for (double y = row.y; y < row.y + row.get_height(); y += 2)
            for (double x = row.x; x < row.x + row.get_width(); x += 2) {
                const uint32_t c = waiting->getPixel32(int(x), int(y));
                if (chgtest::channel(c, 16) > 235 && chgtest::channel(c, 8) > 235 && chgtest::channel(c, 0) > 235) ++n;
            }
        return n;
    };
    EXPECT_GT(whiteIn(*screen->grpOptions->members[8]), 50);
    EXPECT_EQ(whiteIn(*screen->grpOptions->members[7]), 0);
    const uint32_t backdrop = waiting->getPixel32(1200, 360);
    EXPECT_GT(chgtest::channel(backdrop, 16), chgtest::channel(backdrop, 8) + 30);
    EXPECT_GT(chgtest::channel(backdrop, 0), chgtest::channel(backdrop, 8) + 30);
    // The hidden key text: the "S" beside "Down" is gone while the menu waits.
    const AttachedText& s = *screen->grpInputs[5];
    int changed = 0;
    for (double y = s.y; y < s.y + s.get_height(); y += 3)
        for (double x = s.x; x < s.x + s.get_width(); x += 3)
            if (at(*before, x, y) != waiting->getPixel32(int(x), int(y))) ++changed;
    EXPECT_GT(changed, 5);
    EXPECT_EQ(binds("ui_down"), (std::vector<int32_t>{LumKey::K, LumKey::DOWN}));

    // Within the menu the old keys still rule until it is left.
    tap("K");
    EXPECT_EQ(ControlsSubState::curSelected, 8);
    tap("Escape");
    EXPECT_FALSE(isOpen());
    Controls& controls = *PlayerSettings::player1->controls;
    bmtest::pushNamedKeyDown("K");
    frame();
    EXPECT_TRUE(controls.get_UI_DOWN());
    bmtest::pushNamedKeyUp("K");
    frame();
    bmtest::pushNamedKeyDown("S");
    frame();
    EXPECT_FALSE(controls.get_UI_DOWN());
    bmtest::pushNamedKeyUp("S");
    frame();

    // A new menu walks down with the new key.
    ControlsSubState::curSelected = 1;
    openMenu();
    tap("K");
    EXPECT_EQ(ControlsSubState::curSelected, 2);
}

// The play screen, its lanes taken from the bindings as its set-up takes them.
class RebindThenPlay : public optstest::OptionsPlay {
protected:
    // The menu over the play screen: lane left's first key to Q, or the defaults back.
    void throughMenu(bool reset) {
        ControlsSubState::curSelected = reset ? 26 : 1;
        ControlsSubState::curAlt = false;
        auto menu = runtime::make<ControlsSubState>();
        ps->openSubState(menu.get());
        settle(6);
        tapKey("Return");
        if (!reset) tapKey("Q");
        tapKey("Escape");
        ASSERT_EQ(ps->subState, nullptr);
        ControlsSubState::curSelected = 1;
    }
};

TEST_F(RebindThenPlay, TheNewKeyHitsTheLaneAndTheOldOneNoLongerDoes) {
    ClientPrefs::loadDefaultKeys();  // as the game's start takes them
    ASSERT_NO_FATAL_FAILURE(throughMenu(false));
    EXPECT_EQ(binds("note_left"), (std::vector<int32_t>{LumKey::Q, LumKey::LEFT}));
    rebuildPlay();
    ASSERT_EQ(ps->keysArray[0].size(), 2u);
    EXPECT_EQ(ps->keysArray[0][0], LumKey::Q);
    Note* a = note(1000, 0);
    tapAt("A", 1000);
    EXPECT_FALSE(a->wasGoodHit);
    Note* q = note(1400, 0);
    tapAt("Q", 1400);
    EXPECT_TRUE(q->wasGoodHit);
    EXPECT_EQ(q->rating, "sick");

    ASSERT_NO_FATAL_FAILURE(throughMenu(true));
    EXPECT_EQ(binds("note_left"), (std::vector<int32_t>{LumKey::A, LumKey::LEFT}));
    rebuildPlay();
    Note* q2 = note(1000, 0);
    tapAt("Q", 1000);
    EXPECT_FALSE(q2->wasGoodHit);
    Note* a2 = note(1400, 0);
    tapAt("A", 1400);
    EXPECT_TRUE(a2->wasGoodHit);
}

}  // namespace

namespace {

// Keys another action of the same group uses may be bound (both actions then answer to it);
// within one action the two keys never match, so an action keeps a key through any binding,
// and the menu can still be walked, left and reset.
TEST_F(ControlsMenu, ASharedKeyAnswersBothActionsAndNoActionIsLeftWithoutAKey) {
    openMenu();
    for (int i = 0; i < 5; ++i) tap("Down");
    ASSERT_EQ(ControlsSubState::curSelected, 8);  // ui_down
    bind("W");
    EXPECT_EQ(binds("ui_down"), (std::vector<int32_t>{LumKey::W, LumKey::DOWN}));
    EXPECT_EQ(binds("ui_up"), (std::vector<int32_t>{LumKey::W, LumKey::UP}));
    // Either column's key moved over to the other leaves the action that key.
    tap("Right");
    bind("W");
    EXPECT_EQ(binds("ui_down"), (std::vector<int32_t>{LumKey::NONE, LumKey::W}));
    tap("Left");
    bind("W");
    EXPECT_EQ(binds("ui_down"), (std::vector<int32_t>{LumKey::W, LumKey::NONE}));
    for (const char* action : {"note_left", "note_down", "note_up", "note_right", "ui_left", "ui_down", "ui_up",
                               "ui_right", "accept", "back", "pause", "reset"}) {
        int keys = 0;
        for (int32_t k : binds(action)) keys += k != LumKey::NONE;
        EXPECT_GE(keys, 1) << action;
    }
    // Leaving puts W on both: up then down in one frame, and the row stays.
    tap("Escape");
    ASSERT_FALSE(isOpen());
    ControlsSubState::curSelected = 2;
    openMenu();
    tap("W");
    EXPECT_EQ(ControlsSubState::curSelected, 2);
    // The arrows still walk the menu, and the reset row gives the defaults back.
    tap("Up");
    tap("Up");
    ASSERT_EQ(ControlsSubState::curSelected, 26);
    tap("Return");
    EXPECT_EQ(binds("ui_down"), (std::vector<int32_t>{LumKey::S, LumKey::DOWN}));
}

// A gamepad walks the menu and starts a wait, but the wait takes keyboard keys only; the
// pad's lane buttons go on hitting notes after the keys are rebound and after the reset.
TEST_F(RebindThenPlay, AGamepadDrivesTheMenuAndItsLaneButtonsKeepHitting) {
    ClientPrefs::loadDefaultKeys();
    bmtest::VirtualPad pad("Xbox 360 Controller");
    frame();
    Controls& controls = *PlayerSettings::player1->controls;
    controls.addDefaultGamepad(0);  // what the start does with a pad plugged in
    ClientPrefs::controllerMode = true;
    constexpr int kA = 0, kB = 1, kX = 2, kDpadDown = 12;
    auto press = [&](int button) {
        pad.setButton(button, true);
        frame();
        pad.setButton(button, false);
        frame();
    };

    ControlsSubState::curSelected = 1;
    ControlsSubState::curAlt = false;
    auto menu = runtime::make<ControlsSubState>();
    ps->openSubState(menu.get());
    settle(6);
    press(kDpadDown);
    ASSERT_EQ(ControlsSubState::curSelected, 2);  // note_down
    press(kA);
    ASSERT_TRUE(menu->rebindingKey);
    press(kX);
    EXPECT_TRUE(menu->rebindingKey);
    EXPECT_EQ(binds("note_down"), (std::vector<int32_t>{LumKey::S, LumKey::DOWN}));
    tapKey("Q");
    EXPECT_FALSE(menu->rebindingKey);
    EXPECT_EQ(binds("note_down"), (std::vector<int32_t>{LumKey::Q, LumKey::DOWN}));
    press(kB);
    ASSERT_EQ(ps->subState, nullptr);

    rebuildPlay();
    auto padAt = [&](int button, double ms) {
        at(ms - frameMs);
        pad.setButton(button, true);
        frame();
        pad.setButton(button, false);
        frame();
    };
    Note* byPad = note(1000, 1);
    padAt(kDpadDown, 1000);
    EXPECT_TRUE(byPad->wasGoodHit);
    EXPECT_EQ(byPad->rating, "sick");
    Note* byOldKey = note(1400, 1);
    tapAt("S", 1400);
    EXPECT_FALSE(byOldKey->wasGoodHit);
    Note* byNewKey = note(1800, 1);
    tapAt("Q", 1800);
    EXPECT_TRUE(byNewKey->wasGoodHit);

    // The defaults back: the pad still hits, S hits again.
    ASSERT_NO_FATAL_FAILURE(throughMenu(true));
    rebuildPlay();
    Note* padAgain = note(1000, 1);
    padAt(kDpadDown, 1000);
    EXPECT_TRUE(padAgain->wasGoodHit);
    Note* sAgain = note(1400, 1);
    tapAt("S", 1400);
    EXPECT_TRUE(sAgain->wasGoodHit);
    ClientPrefs::controllerMode = false;
}

}  // namespace
