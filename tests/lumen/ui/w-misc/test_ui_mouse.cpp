// The UI mouse as the engine's mouse: with its switch on it is the engine's mouse; with it
// off the place on the game screen holds while the step's positions, buttons and wheel
// still follow the real mouse.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumUIMouse.hpp"
#include "lumen/input/InputHarness.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/ui/LumTypedButton.hpp"
#include "platform/DisplaySprite.hpp"
#include "platform/MouseEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::LumG;
using lumen::LumTypedButton;
using lumen::LumUIMouse;

class UIMouse : public lumen::test::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        startListening();
        auto made = runtime::make<LumUIMouse>(LumG::mouse->cursorContainer.get());
        ASSERT_EQ(LumG::set_mouse(made.get()), made.get());
        mouse = made.get();
    }
    void moveTo(double x, double y) { stage->setMousePosition(x, y); }
    void send(const char* type, int delta = 0) {
        platform::MouseEvent e(type, true, false, stage->mouseX(), stage->mouseY(), false, false, false, false, delta);
        stage->dispatchEvent(e);
    }
    // An 80 x 20 button at (100, 100) in the running state.
    runtime::Ref<LumTypedButton> target() {
        auto b = runtime::make<LumTypedButton>(100, 100);
        game->_state->add(b.get());
        return b;
    }
    LumUIMouse* mouse = nullptr;
};

TEST_F(UIMouse, WithTheSwitchOnItIsTheEngineMouse) {
    EXPECT_TRUE(mouse->updateGlobalScreenPosition);
    EXPECT_EQ(mouse->cursorContainer.get(), game->_inputContainer.get());
    moveTo(321, 123);
    step();
    EXPECT_EQ(mouse->_globalScreenX, 321);
    EXPECT_EQ(mouse->_globalScreenY, 123);
    EXPECT_EQ(mouse->x, 321);
    EXPECT_EQ(mouse->screenY, 123);
    send(platform::MouseEvent::MOUSE_DOWN);
    step();
    EXPECT_TRUE(mouse->get_justPressed());
}

TEST_F(UIMouse, WithTheSwitchOffTheScreenPlaceHolds) {
    auto box = target();
    moveTo(120, 110);
    step();
    ASSERT_EQ(box->status, LumTypedButton::HIGHLIGHT);

    mouse->updateGlobalScreenPosition = false;
    moveTo(600, 500);
    step();
    EXPECT_EQ(mouse->_globalScreenX, 120);
    EXPECT_EQ(mouse->_globalScreenY, 110);
    // The step's own positions followed the real mouse all the same.
    EXPECT_EQ(mouse->x, 600);
    EXPECT_EQ(mouse->screenY, 500);
    // Whatever computes from the held place stays on the widget.
    step();
    EXPECT_EQ(box->status, LumTypedButton::HIGHLIGHT);
    runtime::Ref<lumen::LumPoint> world = mouse->getWorldPosition();
    EXPECT_EQ(world->x, 120);
    EXPECT_EQ(world->y, 110);
    world->put();
    runtime::Ref<lumen::LumPoint> screen = mouse->getScreenPosition();
    EXPECT_EQ(screen->x, 120);
    screen->put();

    // Buttons and the wheel keep working: the press lands on the held place.
    send(platform::MouseEvent::MOUSE_DOWN);
    step();
    EXPECT_TRUE(mouse->get_justPressed());
    EXPECT_EQ(box->status, LumTypedButton::PRESSED);
    send(platform::MouseEvent::MOUSE_WHEEL, 3);
    step();
    EXPECT_EQ(mouse->wheel, 3);

    // Switched on again, the place follows the real mouse at the next step.
    runtime::Reflect::setField(runtime::Dynamic::instance(mouse), "updateGlobalScreenPosition", runtime::Dynamic(true));
    step();
    EXPECT_EQ(mouse->_globalScreenX, 600);
    EXPECT_EQ(box->status, LumTypedButton::NORMAL);
}

TEST_F(UIMouse, IsRegisteredByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUIMouse");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->superClass()->name(), "lumen.input.mouse.LumMouse");
    runtime::Dynamic made = runtime::Type::createInstance(cls, {});
    ASSERT_TRUE(made.as<LumUIMouse>());
    EXPECT_TRUE(runtime::Reflect::field(made, "updateGlobalScreenPosition").toBool());
    made.as<LumUIMouse>()->destroy();
}

}  // namespace
