// Controllers plugged and unplugged as SDL devices become and stop being gamepads, with the
// model read from the device name.

#include <utility>

#include "lumen/input/gamepad/GamepadFixture.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace {

using gptest::GamepadTest;
using lumen::LumGamepad;
using lumen::LumGamepadManager;
using lumen::LumGamepadModel;
using ID = lumen::LumGamepadInputID;

TEST_F(GamepadTest, PlugAndUnplugFollowTheListsAndSignals) {
    std::vector<std::string> log;
    // The log keeps both signals in one list, so their order and number can be compared as well as
    // their names.
    manager->deviceConnected->add([&](runtime::Ref<LumGamepad> g) { log.push_back("+" + *g->get_name()); });
    manager->deviceDisconnected->add([&](runtime::Ref<LumGamepad> g) {
        // Still intact when announced.
        EXPECT_TRUE(g->connected);
        log.push_back("-" + *g->get_name());
    });
    // With nothing plugged in, the queries answer with null and -1 instead of failing.
    EXPECT_EQ(manager->get_numActiveGamepads(), 0);
    EXPECT_EQ(manager->getFirstActiveGamepad(), nullptr);
    EXPECT_EQ(manager->getFirstActiveGamepadID(), -1);

    // The third name matches no known family. It must still be accepted as a gamepad, with the
    // model UNKNOWN.
    plug("Xbox 360 Controller");
    plug("Sony Interactive Entertainment Wireless Controller");
    plug("Generic USB Joypad");
    ASSERT_EQ(manager->get_numActiveGamepads(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"+Xbox 360 Controller", "+Sony Interactive Entertainment Wireless Controller",
                                             "+Generic USB Joypad"}));
    LumGamepad* xbox = padNamed("Xbox 360 Controller");
    LumGamepad* ps4 = padNamed("Sony Interactive Entertainment Wireless Controller");
    LumGamepad* other = padNamed("Generic USB Joypad");
    ASSERT_TRUE(xbox && ps4 && other);
    EXPECT_EQ(xbox->model, LumGamepadModel::XINPUT);
    EXPECT_EQ(ps4->model, LumGamepadModel::PS4);
    EXPECT_EQ(other->model, LumGamepadModel::UNKNOWN);
    // The first pad stays firstActive while lastActive moves on with each new one. Ids follow the
    // order of plugging, 0 to 2, and an id past the end gives null.
    EXPECT_EQ(manager->firstActive.get(), xbox);
    EXPECT_EQ(manager->lastActive.get(), other);
    EXPECT_EQ(manager->getByID(0), xbox);
    EXPECT_EQ(manager->getByID(2), other);
    EXPECT_EQ(manager->getByID(3), nullptr);

    // Connected but idle: not "active".
    step();
    EXPECT_EQ(manager->getFirstActiveGamepad(), nullptr);
    // The array passed in is added to, not cleared. With no pad active, the 99 must come back
    // alone.
    std::vector<int32_t> ids{99};
    EXPECT_EQ(manager->getActiveGamepadIDs(ids), (std::vector<int32_t>{99}));

    // Unplug the first: its slot becomes a hole, the others keep their ids and slots.
    runtime::Ref<LumGamepad> keep(xbox);
    pads[0]->detach();
    bmtest::pumpGameInput();
    EXPECT_EQ(log.back(), "-Xbox 360 Controller");
    EXPECT_FALSE(keep->connected);
    EXPECT_EQ(manager->get_numActiveGamepads(), 2);
    EXPECT_EQ(manager->getByID(0), nullptr);
    EXPECT_EQ(manager->getByID(1), ps4);
    // firstActive is cleared and does not move on to the PS4 pad, although that one is still
    // connected. Callers must expect null here while gamepads remain.
    EXPECT_EQ(manager->firstActive.get(), nullptr);
    EXPECT_EQ(manager->lastActive.get(), other);

    // A new pad takes the free slot and becomes first and last active.
    plug("Logitech Dual Action");
    LumGamepad* logi = padNamed("Logitech Dual Action");
    ASSERT_NE(logi, nullptr);
    EXPECT_EQ(logi->model, LumGamepadModel::LOGITECH);
    EXPECT_EQ(manager->getByID(0), logi);
    EXPECT_EQ(manager->firstActive.get(), logi);
    EXPECT_EQ(manager->lastActive.get(), logi);
    // The removal was announced once and not again when the slot was reused.
    EXPECT_EQ(std::count(log.begin(), log.end(), "-Xbox 360 Controller"), 1);
}

TEST_F(GamepadTest, FirstActiveGamepadIsTheLowestIdWithInput) {
    auto& a = plug("Pad One");
    auto& b = plug("Pad Two");
    LumGamepad* one = padNamed("Pad One");
    LumGamepad* two = padNamed("Pad Two");
    ASSERT_TRUE(one && two);
    // Button 0 is A and button 1 is B on these pads. Only the second pad has input, so the idle
    // first one is passed over.
    b.setButton(0, true);
    step();
    EXPECT_EQ(manager->getFirstActiveGamepad(), two);
    EXPECT_TRUE(manager->anyJustPressed(ID::A));
    EXPECT_FALSE(manager->anyJustPressed(ID::B));
    // Pad Two still holds its button, but Pad One has the lower id and now wins. The order of the
    // presses doesn't matter.
    a.setButton(1, true);
    step();
    EXPECT_EQ(manager->getFirstActiveGamepad(), one);
    EXPECT_EQ(manager->getFirstActiveGamepadID(), one->id);
    std::vector<int32_t> ids;
    EXPECT_EQ(manager->getActiveGamepadIDs(ids), (std::vector<int32_t>{one->id, two->id}));
    // Status 1 means pressed and includes just pressed. Asking for NONE asks the opposite
    // question: it is false while something is held and becomes true below, once nothing is.
    EXPECT_TRUE(manager->anyHasState(ID::ANY, 1));
    EXPECT_FALSE(manager->anyHasState(ID::NONE, 1));

    // Focus loss drops every state.
    manager->onFocusLost();
    EXPECT_FALSE(manager->anyButton(1));
    EXPECT_TRUE(manager->anyHasState(ID::NONE, 1));
}

// Down and up reach SDL before one engine step, as a quick tap does.
TEST_F(GamepadTest, AShortPressBetweenTwoStepsIsJustPressedInTheNext) {
    auto& pad = plug("Pad One");
    LumGamepad* one = padNamed("Pad One");
    ASSERT_NE(one, nullptr);
    // The second round shows that the first tap leaves nothing behind, such as a waiting release
    // that would cut the next tap short.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pad.setButton(0, true);
        // The press is pumped by itself, so its event is handled before the button goes up again.
        // Both still come before the engine's step.
        bmtest::pumpGameInput();
        pad.setButton(0, false);
        step();
        // The tap is spread over three steps: just pressed, then just released (-1), then released
        // (0). Without that delay a quick tap would be over before game code could see the press.
        EXPECT_TRUE(manager->anyJustPressed(ID::A));
        EXPECT_TRUE(one->checkStatus(ID::A, 1));
        EXPECT_FALSE(manager->anyJustPressed(ID::B));
        step();
        EXPECT_FALSE(manager->anyJustPressed(ID::A));
        EXPECT_TRUE(one->checkStatus(ID::A, -1));
        EXPECT_FALSE(one->checkStatus(ID::A, 1));
        step();
        EXPECT_FALSE(one->checkStatus(ID::A, -1));
        EXPECT_TRUE(one->checkStatus(ID::A, 0));
    }
    // A held button reads pressed on, whether or not its down was seen as an event.
    pad.setButton(0, true);
    step();
    step();
    EXPECT_TRUE(one->checkStatus(ID::A, 1));
    EXPECT_FALSE(manager->anyJustPressed(ID::A));
}

TEST_F(GamepadTest, AnyMovedAxisTakesTheLowestIdOffCentre) {
    auto& a = plug("Pad One");
    auto& b = plug("Pad Two");
    LumGamepad* one = padNamed("Pad One");
    ASSERT_NE(one, nullptr);
    // The stick comes from Pad One's mapping but is used to ask about both pads, since the manager
    // goes through the gamepads itself.
    const lumen::LumGamepadAnalogStick* stick = one->mapping->leftStick.get();
    EXPECT_EQ(manager->anyMovedXAxis(stick), 0.0);
    b.setAxis(0, 0.9);
    step();
    // SDL axis values are 16-bit integers, so 0.9 comes back rounded by up to about 3e-5, within
    // the tolerance.
    EXPECT_NEAR(manager->anyMovedXAxis(stick), 0.9, 1e-4);
    // 0.4 is the smaller push, yet it replaces 0.9: the lowest id off centre is taken, not the
    // largest value.
    a.setAxis(0, 0.4);
    step();
    EXPECT_NEAR(manager->anyMovedXAxis(stick), 0.4, 1e-4);
    EXPECT_EQ(manager->anyMovedYAxis(stick), 0.0);
}

TEST(GamepadModel, ChosenFromTheCleanedDeviceName) {
    using M = LumGamepadModel;
    // A name has to match more than the brand: "Xbox One Controller" is UNKNOWN while "Microsoft
    // X-Box 360 pad" is XINPUT, hyphen and all. "Joy-Con L+R" counts as a Switch Pro, and the
    // single halves have models of their own. Changing the order of the rules can change the
    // answer for names that fit two of them.
    const std::pair<const char*, M> cases[] = {
        {"OUYA Game Controller", M::OUYA},
        {"Xbox 360 Wireless Controller", M::PS4},  // rule order: "wireless controller" first
        {"Microsoft X-Box 360 pad", M::XINPUT},
        {"Xbox One Controller", M::UNKNOWN},
        {"XInput Controller #1", M::XINPUT},
        {"PS4 Controller", M::PS4},
        {"Logitech Dual Action", M::LOGITECH},
        {"Nintendo RVL-CNT-01-TR", M::WII_REMOTE},
        {"Nintendo RVL-CNT-01", M::WII_REMOTE},
        {"Mayflash Wiimote PC Adapter", M::MAYFLASH_WII_REMOTE},
        {"Nintendo Switch Pro Controller", M::SWITCH_PRO},
        {"Joy-Con L+R", M::SWITCH_PRO},
        {"Joy-Con (L)", M::SWITCH_JOYCON_LEFT},
        {"Joy-Con (R)", M::SWITCH_JOYCON_RIGHT},
        {"MFi Gamepad", M::MFI},
        {"Some_Other-Pad", M::UNKNOWN},
    };
    for (const auto& [name, model] : cases) EXPECT_EQ(LumGamepadManager::getModelFromDeviceName(name), model) << name;
    // A device without a name is allowed and gets the model UNKNOWN.
    EXPECT_EQ(LumGamepadManager::getModelFromDeviceName(std::nullopt), M::UNKNOWN);
}

}  // namespace
