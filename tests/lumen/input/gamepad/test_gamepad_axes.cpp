// Stick reads with the two dead-zone rules, flipped axes, and stick movements pressing the
// stick's direction ids, all from a virtual controller.

#include "lumen/input/gamepad/GamepadFixture.hpp"
#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"
#include "lumen/input/gamepad/lists/LumGamepadAnalogList.hpp"
#include "lumen/input/gamepad/lists/LumGamepadAnalogValueList.hpp"
#include "platform/GameInput.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace {

using gptest::GamepadTest;
using lumen::LumGamepad;
using lumen::LumGamepadDeadZoneMode;
using lumen::LumGamepadModel;
using ID = lumen::LumGamepadInputID;
constexpr double kTol = 1e-4;  // SDL keeps axes as 16-bit integers

TEST_F(GamepadTest, DeadZoneIndependentAndCircular) {
    auto& pad = plug("Xbox 360 Controller");
    LumGamepad* g = padNamed("Xbox 360 Controller");
    ASSERT_NE(g, nullptr);
    pad.setAxis(0, 0.1);
    pad.setAxis(1, 0.9);
    step();
    EXPECT_EQ(g->getXAxis(ID::LEFT_ANALOG_STICK), 0.0);
    EXPECT_NEAR(g->getYAxis(ID::LEFT_ANALOG_STICK), 0.9, kTol);

    g->deadZoneMode = LumGamepadDeadZoneMode::CIRCULAR;
    EXPECT_NEAR(g->getXAxis(ID::LEFT_ANALOG_STICK), 0.1, kTol);  // the vector is long: not cut
    EXPECT_NEAR(g->getYAxis(ID::LEFT_ANALOG_STICK), 0.9, kTol);
    pad.setAxis(1, 0.1);
    step();
    EXPECT_EQ(g->getXAxis(ID::LEFT_ANALOG_STICK), 0.0);  // length 0.141
    EXPECT_EQ(g->getYAxis(ID::LEFT_ANALOG_STICK), 0.0);

    // Values just outside are not rescaled.
    g->deadZoneMode = LumGamepadDeadZoneMode::INDEPENDENT_AXES;
    pad.setAxis(2, 0.2);
    step();
    EXPECT_NEAR(g->getXAxis(ID::RIGHT_ANALOG_STICK), 0.2, kTol);
    EXPECT_NEAR(g->analog->value->get_RIGHT_STICK_X(), 0.2, kTol);

    // A global dead zone wins over each pad's own.
    manager->globalDeadZone = 0.3;
    EXPECT_EQ(g->getXAxis(ID::RIGHT_ANALOG_STICK), 0.0);
    g->set_deadZone(0.05);
    EXPECT_EQ(g->get_deadZone(), 0.3);
    manager->globalDeadZone.reset();
    EXPECT_EQ(g->get_deadZone(), 0.05);

    // No raw id for a whole stick; no stick for a button.
    EXPECT_EQ(g->getAxis(ID::LEFT_ANALOG_STICK), 0.0);
    EXPECT_EQ(g->getXAxis(ID::A), 0.0);
    EXPECT_EQ(g->getAnalogXAxisValue(nullptr), 0.0);
    EXPECT_EQ(g->getAxisValue(g->_device ? 21 : 0), 0.0);  // beyond the controls
}

TEST_F(GamepadTest, StickMovesPressAndReleaseDirectionIdsAtTheThreshold) {
    auto& pad = plug("Xbox 360 Controller");
    LumGamepad* g = padNamed("Xbox 360 Controller");
    ASSERT_NE(g, nullptr);
    step();
    // Direction cells appear only on their first crossing.
    EXPECT_FALSE(g->checkStatus(ID::LEFT_STICK_DIGITAL_RIGHT, 0));

    pad.setAxis(0, 0.3);
    step();
    EXPECT_FALSE(g->checkStatus(ID::LEFT_STICK_DIGITAL_RIGHT, 1));
    EXPECT_TRUE(g->analog->justMoved->get_LEFT_STICK());  // out of the dead zone; y rests
    pad.setAxis(0, 0.6);
    step();
    EXPECT_TRUE(g->justPressed->check(ID::LEFT_STICK_DIGITAL_RIGHT));
    pad.setAxis(0, 0.7);
    step();
    EXPECT_TRUE(g->pressed->check(ID::LEFT_STICK_DIGITAL_RIGHT));
    EXPECT_FALSE(g->justPressed->check(ID::LEFT_STICK_DIGITAL_RIGHT));

    // Straight across in one step: right is let go and left pressed in the same update.
    pad.setAxis(0, -0.7);
    step();
    EXPECT_TRUE(g->justReleased->check(ID::LEFT_STICK_DIGITAL_RIGHT));
    EXPECT_TRUE(g->justPressed->check(ID::LEFT_STICK_DIGITAL_LEFT));
    pad.setAxis(0, 0.0);
    pad.setAxis(1, -0.8);
    step();
    EXPECT_TRUE(g->justReleased->check(ID::LEFT_STICK_DIGITAL_LEFT));
    EXPECT_TRUE(g->justPressed->check(ID::LEFT_STICK_DIGITAL_UP));
    pad.setAxis(1, 0.8);
    step();
    EXPECT_TRUE(g->justPressed->check(ID::LEFT_STICK_DIGITAL_DOWN));
    EXPECT_EQ(g->firstJustPressedID(), ID::LEFT_STICK_DIGITAL_DOWN);

    // A stick that only reads as analog presses nothing.
    g->mapping->rightStick->mode = lumen::LumAnalogToDigitalMode::ONLY_ANALOG;
    pad.setAxis(2, 1.0);
    step();
    g->mapping->rightStick->mode = lumen::LumAnalogToDigitalMode::BOTH;
    EXPECT_FALSE(g->checkStatus(ID::RIGHT_STICK_DIGITAL_RIGHT, 1));
    EXPECT_GE(g->buttons.size(), 25u);
    EXPECT_LT(g->buttons.size(), 29u);  // no cell for the right stick's directions
}

TEST_F(GamepadTest, FlippedAxesReadNegatedOnlyOnSticks) {
    auto& pad = plug("Xbox 360 Controller");
    LumGamepad* g = padNamed("Xbox 360 Controller");
    ASSERT_NE(g, nullptr);
    g->set_model(LumGamepadModel::PSVITA);
    EXPECT_EQ(g->detectedModel, LumGamepadModel::XINPUT);
    pad.setAxis(1, 0.8);
    pad.setAxis(0, 0.8);
    step();
    EXPECT_NEAR(g->getYAxis(ID::LEFT_ANALOG_STICK), -0.8, kTol);
    EXPECT_NEAR(g->getXAxis(ID::LEFT_ANALOG_STICK), 0.8, kTol);
    // Reported down, read as up.
    EXPECT_TRUE(g->justPressed->check(ID::LEFT_STICK_DIGITAL_UP));
}

TEST_F(GamepadTest, ButtonsStepThroughTheirStatesAndQueriesNeverFail) {
    auto& pad = plug("Xbox 360 Controller");
    LumGamepad* g = padNamed("Xbox 360 Controller");
    ASSERT_NE(g, nullptr);
    // Before the first update: no cells at all.
    EXPECT_FALSE(g->anyButton(0));
    EXPECT_FALSE(g->checkStatus(ID::A, 0));
    EXPECT_EQ(g->firstPressedRawID(), -1);
    EXPECT_EQ(g->firstPressedID(), ID::NONE);  // not the guide, whose raw id is -1 here
    step();
    EXPECT_EQ(g->buttons.size(), 21u);
    EXPECT_TRUE(g->anyButton(0));
    EXPECT_EQ(g->firstPressedRawID(), -1);  // released cells are not pressed

    const int32_t expected[] = {2, 1, 1, -1, 0};
    pad.setButton(0, true);
    for (int i = 0; i < 5; ++i) {
        if (i == 3) pad.setButton(0, false);
        step();
        EXPECT_EQ(g->buttons[6]->current, expected[i]) << "step " << i;
        if (i == 0) {
            EXPECT_EQ(g->firstJustPressedID(), ID::A);
            EXPECT_EQ(g->firstPressedID(), ID::A);
            const std::vector<int32_t> ids{ID::B, ID::A};
            EXPECT_TRUE(g->checkButtonArrayState(&ids, 2));
            EXPECT_TRUE(g->checkStatus(ID::ANY, 2));
            EXPECT_FALSE(g->checkStatus(ID::NONE, 1));
        }
        if (i == 3) { EXPECT_EQ(g->firstJustReleasedID(), ID::A); }
    }
    const std::vector<int32_t> none;
    EXPECT_FALSE(g->checkButtonArrayState(&none, 2));
    EXPECT_FALSE(g->checkButtonArrayState(nullptr, 2));
    EXPECT_FALSE(g->checkStatus(ID::GUIDE, 0));
    EXPECT_FALSE(g->checkStatusRaw(-1, 0));
    EXPECT_EQ(g->getButton(-1), nullptr);
    EXPECT_STREQ(g->getInputLabel(ID::LEFT_SHOULDER), "lb");
    EXPECT_EQ(g->getInputLabel(ID::GUIDE), nullptr);
    EXPECT_EQ(g->toString(), "(id: " + std::to_string(g->id) + " | model: XINPUT | deadZone: 0.15)");

    // With no device the pad is inert: a just-pressed state stays.
    pad.setButton(1, true);
    step();
    auto device = g->_device;
    g->_device = nullptr;
    step();
    EXPECT_TRUE(g->justPressed->check(ID::B));
    EXPECT_EQ(g->get_name(), std::nullopt);
    g->_device = device;
}

}  // namespace
