// The players' holders: player one with the key-binding scheme, gamepads bound at init.

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "runtime/Reflect.hpp"

namespace gametest {
namespace {

using lumen::LumKey;
using PlayerSettingsTest = GameTest;

TEST_F(PlayerSettingsTest, InitByActiveGamepads) {
    // One row per number of pads. A second player appears only with the second pad, and player one
    // takes pad 0 alone even then.
    struct Case {
        int pads;
        int numPlayers;
        bool player2;
        std::vector<int32_t> added1;
    } cases[] = {{0, 1, false, {}}, {1, 1, false, {0}}, {2, 2, true, {0}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pads);
        // Holders and pads outlive a row. Both are dropped, and the input is pumped so that the
        // manager notices the pads have gone; otherwise the count checked below would include
        // those of the row before.
        PlayerSettings::reset();
        pads.clear();
        bmtest::pumpGameInput();
        for (int i = 0; i < k.pads; ++i) plug();
        ASSERT_EQ(lumen::LumG::gamepads->get_numActiveGamepads(), k.pads);
        PlayerSettings::init();
        ASSERT_TRUE(PlayerSettings::player1);
        EXPECT_EQ(PlayerSettings::player1->id, 0);
        EXPECT_EQ(PlayerSettings::player1->controls->name, "player0");
        EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::ACCEPT, Device::keys()),
                  (std::vector<int32_t>{LumKey::SPACE, LumKey::ENTER}));
        EXPECT_EQ(PlayerSettings::player1->controls->gamepadsAdded, k.added1);
        EXPECT_EQ(PlayerSettings::numPlayers, k.numPlayers);
        EXPECT_EQ(bool(PlayerSettings::player2), k.player2);
        if (k.player2) {
            const Controls& two = *PlayerSettings::player2->controls;
            EXPECT_EQ(PlayerSettings::player2->id, 1);
            EXPECT_EQ(two.name, "player1");
            // Player two has no keys at all and plays from the second pad, whose id is 1.
            EXPECT_TRUE(two.getInputsFor(Control::ACCEPT, Device::keys()).empty());
            EXPECT_EQ(two.gamepadsAdded, (std::vector<int32_t>{1}));
            // The 1 given to Device::gamepad is the pad's id; the 1 expected back is the input
            // bound on that pad.
            EXPECT_EQ(two.getInputsFor(Control::BACK, Device::gamepad(1)), (std::vector<int32_t>{1}));
        }
    }
}

TEST_F(PlayerSettingsTest, RepeatedInitAddsThePadAgainAndResetMakesNewHolders) {
    plug();
    PlayerSettings::init();
    // Holder and controls are kept to compare with those of the later calls.
    auto first = PlayerSettings::player1;
    auto firstSet = first->controls;
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::player1, first);
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    // A second init keeps the holder and the player count but adds pad 0 once more, so its
    // bindings double: 2 + 2 * 2 = 6 inputs.
    EXPECT_EQ(first->controls->gamepadsAdded, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(first->controls->_accept->inputs.size(), 2u + 2 * 2);  // two keys, A and START twice

    PlayerSettings::reset();
    EXPECT_FALSE(PlayerSettings::player1);
    EXPECT_EQ(PlayerSettings::numPlayers, 0);
    PlayerSettings::init();
    ASSERT_TRUE(PlayerSettings::player1);
    EXPECT_NE(PlayerSettings::player1, first);
    EXPECT_NE(PlayerSettings::player1->controls, firstSet);
    // The new controls start from nothing, so the pad is listed once again.
    EXPECT_EQ(PlayerSettings::player1->controls->gamepadsAdded, (std::vector<int32_t>{0}));
}

TEST_F(PlayerSettingsTest, SchemeChangeKeepsThePadBindings) {
    plug();
    PlayerSettings::init();
    PlayerSettings::player1->setKeyboardScheme(KeyboardScheme::duo(true));
    const Controls& c = *PlayerSettings::player1->controls;
    // The scheme's keys replace SPACE and ENTER rather than joining them, while the pad's two
    // inputs for the same control stay.
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::keys()), (std::vector<int32_t>{LumKey::G, LumKey::Z}));
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::gamepad(0)), (std::vector<int32_t>{0, 7}));
    EXPECT_EQ(c.keyboardScheme, KeyboardScheme::duo(true));
}

TEST_F(PlayerSettingsTest, SignalsExistAndAreReachableByName) {
    const auto* cls = runtime::Type::resolveClass("PlayerSettings");
    ASSERT_NE(cls, nullptr);
    const runtime::Dynamic klass = runtime::Dynamic::classValue(cls);
    EXPECT_FALSE(runtime::Reflect::getProperty(klass, "onAvatarAdd").isNull());
    EXPECT_EQ(runtime::Reflect::getProperty(klass, "numAvatars").toInt(), 0);
    // No pad is plugged in, so init called by name gives one player, as in the first row of the
    // table above.
    runtime::Reflect::callMethod(klass, "init", {});
    EXPECT_EQ(runtime::Reflect::getProperty(klass, "numPlayers").toInt(), 1);
    EXPECT_FALSE(runtime::Reflect::getProperty(klass, "player1").isNull());
}

}  // namespace
}  // namespace gametest
