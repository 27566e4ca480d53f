// Analog actions on the mouse, fed by SDL events pushed into a real window: motion, motion
// while a button is held, and the position itself. The game is 160 x 90 in a 320 x 240
// window, scaled by 2 and 30 window pixels down, so a window point (x, y) is the game point
// (x / 2, (y - 30) / 2).

#include <gtest/gtest.h>

#include "lumen/input/InputWindow.hpp"
#include "lumen/input/actions/LumAction.hpp"
#include "lumen/input/actions/LumActionInputAnalog.hpp"
#include "lumen/input/actions/LumActionManager.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace lumen::test {
namespace {

using S = LumInputStatus;

class MouseActions : public InputWindow {
protected:
    // The pointer at a game point, then one frame.
    void moveTo(int gx, int gy) {
        pushMotion(gx * 2, gy * 2 + 30);
        frame();
    }
};

TEST_F(MouseActions, MotionIsMeasuredFromTheLastFrameInUnitsOfTenPixels) {
    auto started = runtime::make<LumActionAnalog>("started");
    started->addMouseMotion(S::JUST_PRESSED);
    auto movingX = runtime::make<LumActionAnalog>("movingX");
    movingX->addMouseMotion(S::PRESSED, LumActionInputAnalog::X);
    auto stopped = runtime::make<LumActionAnalog>("stopped");
    stopped->addMouseMotion(S::JUST_RELEASED);
    auto checkAll = [&] {
        return std::vector<bool>{started->check(), movingX->check(), stopped->check()};
    };

    // The first update measures from (0, 0).
    moveTo(100, 50);
    ASSERT_EQ(LumG::mouse->x, 100);
    ASSERT_EQ(LumG::mouse->y, 50);
    EXPECT_EQ(checkAll(), (std::vector<bool>{true, true, false}));
    EXPECT_DOUBLE_EQ(started->get_x(), 10);
    EXPECT_DOUBLE_EQ(started->get_y(), 5);

    // One pixel is 0.1, which is not below the dead zone: still moving, on x only.
    moveTo(101, 50);
    EXPECT_EQ(checkAll(), (std::vector<bool>{false, true, false}));
    EXPECT_DOUBLE_EQ(movingX->get_x(), 0.1);
    EXPECT_DOUBLE_EQ(movingX->get_y(), 0);

    // Standing still: both axes stop together.
    frame();
    EXPECT_EQ(checkAll(), (std::vector<bool>{false, false, true}));
    frame();
    EXPECT_EQ(checkAll(), (std::vector<bool>{false, false, false}));

    // Leftwards and upwards give negative values.
    moveTo(81, 40);
    EXPECT_TRUE(started->check());
    EXPECT_DOUBLE_EQ(started->get_x(), -2);
    EXPECT_DOUBLE_EQ(started->get_y(), -1);
}

TEST_F(MouseActions, DraggingReportsOnlyTheFramesWithTheButtonHeld) {
    auto drag = runtime::make<LumActionAnalog>("drag");
    drag->addMouseClickAndDragMotion(-1, S::PRESSED);
    auto rightDrag = runtime::make<LumActionAnalog>("rightDrag");
    rightDrag->addMouseClickAndDragMotion(-3, S::PRESSED);

    moveTo(20, 20);
    EXPECT_FALSE(drag->check());  // moved, but the button is up
    moveTo(40, 20);
    EXPECT_FALSE(drag->check());

    // Pressed in a frame in which the pointer also moved: that frame's motion counts, from
    // the previous frame's position.
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 80, 70);
    moveTo(60, 20);
    EXPECT_TRUE(drag->check());
    EXPECT_DOUBLE_EQ(drag->get_x(), 2);
    EXPECT_DOUBLE_EQ(drag->get_y(), 0);
    EXPECT_FALSE(rightDrag->check());  // another button

    moveTo(60, 35);
    EXPECT_TRUE(drag->check());
    EXPECT_DOUBLE_EQ(drag->get_x(), 0);
    EXPECT_DOUBLE_EQ(drag->get_y(), 1.5);

    pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 120, 100);
    frame();
    moveTo(90, 35);
    EXPECT_FALSE(drag->check());
    auto* input = static_cast<LumActionInputAnalogClickAndDragMouseMotion*>(drag->inputs[0].get());
    EXPECT_DOUBLE_EQ(input->lastX, 90);  // followed the pointer while the button was up
    EXPECT_DOUBLE_EQ(input->x, 0);
}

TEST_F(MouseActions, ThePositionMovesAnAxisWhenItsCoordinateChanges) {
    moveTo(30, 0);
    auto at = runtime::make<LumActionAnalog>("at");
    at->addMousePosition(S::JUST_PRESSED);
    auto still = runtime::make<LumActionAnalog>("still");
    still->addMousePosition(S::JUST_RELEASED, LumActionInputAnalog::X);
    auto* input = static_cast<LumActionInputAnalog*>(at->inputs[0].get());

    frame();
    EXPECT_TRUE(at->check());  // x is not 0: just pressed; y stays released
    EXPECT_DOUBLE_EQ(at->get_x(), 30);
    EXPECT_DOUBLE_EQ(at->get_y(), 0);
    EXPECT_EQ(input->xMoved->current, S::JUST_PRESSED);
    EXPECT_EQ(input->yMoved->current, S::RELEASED);
    EXPECT_FALSE(still->check());

    frame();
    EXPECT_FALSE(at->check());
    EXPECT_TRUE(still->check());
    EXPECT_EQ(input->xMoved->current, S::JUST_RELEASED);
    EXPECT_DOUBLE_EQ(input->x, 30);  // values are positions, not motion

    frame();
    EXPECT_FALSE(still->check());
    EXPECT_FALSE(at->check());
    EXPECT_EQ(input->xMoved->current, S::RELEASED);

    moveTo(30, 12);
    EXPECT_TRUE(at->check());
    EXPECT_DOUBLE_EQ(at->get_y(), 12);
    EXPECT_EQ(input->xMoved->current, S::RELEASED);
    EXPECT_EQ(input->yMoved->current, S::JUST_PRESSED);
}

// An action manager among the engine's inputs updates its sets in every engine step: the
// action's callback runs without the game asking.
TEST_F(MouseActions, AManagerAmongTheEngineInputsUpdatesItsActionsEveryStep) {
    auto manager = runtime::make<LumActionManager>();
    LumG::inputs->add(manager.get());
    std::vector<std::pair<double, double>> drags;
    auto drag = runtime::make<LumActionAnalog>("drag", [&](LumActionAnalog* a) { drags.emplace_back(a->get_x(), a->get_y()); });
    drag->addMouseClickAndDragMotion(-1, S::PRESSED);
    ASSERT_TRUE(manager->addAction(drag.get()));

    moveTo(10, 10);
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 20, 50);
    moveTo(30, 10);
    moveTo(30, 30);
    pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 60, 90);
    moveTo(50, 30);
    moveTo(70, 30);
    EXPECT_EQ(drags, (std::vector<std::pair<double, double>>{{2, 0}, {0, 2}}));

    // A set that no device uses stays still.
    manager->deactivateSet(0);
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 140, 90);
    moveTo(90, 30);
    EXPECT_EQ(drags.size(), 2u);
    manager->destroy();
}

TEST_F(MouseActions, InputsMadeByNameReadTheSameMouse) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.input.actions.LumActionInputAnalogMouseMotion");
    ASSERT_NE(cls, nullptr);
    const runtime::Dynamic args[] = {runtime::Dynamic(S::PRESSED), runtime::Dynamic(3), runtime::Dynamic(5)};
    runtime::Dynamic made = runtime::Type::createInstance(cls, args);
    auto* input = made.as<LumActionInputAnalogMouseMotion>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(runtime::Reflect::field(made, "pixelsPerUnit").toInt(), 5);
    EXPECT_DOUBLE_EQ(runtime::Reflect::field(made, "deadZone").toFloat(), 0.1);
    EXPECT_EQ(runtime::Reflect::field(made, "device").toString(), "MOUSE");
    runtime::Reflect::setField(made, "invertY", runtime::Dynamic(true));

    auto look = runtime::make<LumActionAnalog>("look");
    const runtime::Dynamic addArgs[] = {made};
    runtime::Reflect::callMethod(runtime::Dynamic::instance(look.get()), "add", addArgs);
    moveTo(10, 20);
    EXPECT_TRUE(look->check());
    EXPECT_DOUBLE_EQ(look->get_x(), 2);
    EXPECT_DOUBLE_EQ(look->get_y(), -4);
    const runtime::Dynamic byName = runtime::Dynamic::instance(look.get());
    EXPECT_DOUBLE_EQ(runtime::Reflect::getProperty(byName, "x").toFloat(), 2);
    EXPECT_TRUE(runtime::Reflect::callMethod(byName, "check", {}).toBool());  // the cached answer...
    EXPECT_DOUBLE_EQ(runtime::Reflect::getProperty(byName, "x").toFloat(), 0);  // ...without values
}

}  // namespace

// The motion arithmetic, without a window.
TEST(MouseMotionInput, PixelsPerUnitDeadZoneAndInversion) {
    struct Case {
        const char* what;
        int32_t pixelsPerUnit;
        double deadZone;
        bool invertY, invertX;
        double toX, toY;  // from (0, 0)
        double x, y;
        int32_t xCell;
    };
    const Case cases[] = {
        {"defaults", 10, 0.1, false, false, 100, 50, 10, 5, LumInputStatus::JUST_PRESSED},
        {"one pixel is movement", 10, 0.1, false, false, 1, 0, 0.1, 0, LumInputStatus::JUST_PRESSED},
        {"a wider dead zone swallows it", 10, 0.15, false, false, 1, 0, 0, 0, LumInputStatus::RELEASED},
        {"pixels per unit 0 is 1", 0, 0.1, false, false, 3, 0, 3, 0, LumInputStatus::JUST_PRESSED},
        {"pixels per unit -5 is 1", -5, 0.1, false, false, 3, 0, 3, 0, LumInputStatus::JUST_PRESSED},
        {"x inverted", 10, 0.1, false, true, 20, 10, -2, 1, LumInputStatus::JUST_PRESSED},
        {"y inverted", 10, 0.1, true, false, 20, 10, 2, -1, LumInputStatus::JUST_PRESSED},
    };
    for (const Case& c : cases) {
        auto in = runtime::make<LumActionInputAnalogMouseMotion>(LumInputStatus::PRESSED, 3, c.pixelsPerUnit, c.deadZone,
                                                                 c.invertY, c.invertX);
        EXPECT_GE(in->pixelsPerUnit, 1) << c.what;
        in->updateXYPosition(c.toX, c.toY);
        EXPECT_DOUBLE_EQ(in->x, c.x) << c.what;
        EXPECT_DOUBLE_EQ(in->y, c.y) << c.what;
        EXPECT_EQ(in->xMoved->current, c.xCell) << c.what;
        EXPECT_DOUBLE_EQ(in->lastX, c.toX) << c.what;
    }
}

}  // namespace lumen::test
