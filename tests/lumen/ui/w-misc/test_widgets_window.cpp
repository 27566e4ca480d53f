// A slider, a tooltip and the UI mouse in a running game in a real window, driven by mouse
// events pushed into the window; what they draw is read back.

#include <gtest/gtest.h>

#include "lumen/LumCamera.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/LumSlider.hpp"
#include "lumen/addons/ui/LumUIMouse.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/input/InputWindow.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumTypedButton.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumG;
using namespace bmtest;

namespace {

// The input tests' window: a 160 x 90 game scaled by 2 and letterboxed 30 pixels down, here
// on a white background and without the engine's cursor.
class WidgetWindow : public lumen::test::InputWindow {
protected:
    void SetUp() override {
        InputWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LumG::camera->bgColor = int32_t(0xFFFFFFFF);
        if (LumG::mouse) LumG::mouse->set_visible(false);
    }

public:
    // The window pixel at the middle of a game pixel, and the window point over it.
    static uint32_t at(const platform::BitmapData& px, int x, int y) { return px.getPixel32(2 * x + 1, 2 * y + 31); }
    static void moveTo(int x, int y) { pushMotion(2 * x + 1, 2 * y + 31); }
    static void button(uint32_t type, int x, int y) { pushButton(type, sdl::BUTTON_LEFT, 2 * x + 1, 2 * y + 31); }
};

// The handle's left column along the game row `y`, or -1.
int handleColumn(const platform::BitmapData& px, int y, int from, int to) {
    for (int x = from; x < to; ++x)
        if (nearColor(WidgetWindow::at(px, x, y), 0xFF828282, 8)) return x;
    return -1;
}

TEST_F(WidgetWindow, ASliderIsHoveredAndDragged) {
    runtime::Dynamic bound = runtime::Dynamic::record({{"level", runtime::Dynamic(5.0)}});
    auto slider = runtime::make<lumen::LumSlider>(bound, "level", 20, 20, 0, 10);  // track x 27..127, y 38..53
    game->_state->add(slider.get());

    auto px = shot();
    const int row = 40;  // above the line across the track's middle
    EXPECT_EQ(handleColumn(*px, row, 20, 140), 27 + 48) << "the handle shows the bound value";
    EXPECT_TRUE(nearColor(at(*px, 60, 45), 0xFF000000, 8)) << "the track's line";
    EXPECT_TRUE(nearColor(at(*px, 60, 40), 0xFFFFFFFF, 8)) << "the rest of the track is clear";

    // Over the track the slider fades to half.
    moveTo(27 + 20, 45);
    frame();
    EXPECT_DOUBLE_EQ(slider->alpha, 0.5);
    px = shot();
    EXPECT_TRUE(nearColor(at(*px, 60, 45), 0xFF808080, 12)) << "half-faded line";

    // A press drags the handle to the pointer and writes the property.
    button(sdl::MOUSEBUTTONDOWN, 27 + 20, 45);
    frame();
    EXPECT_NEAR(runtime::Reflect::field(bound, "level").toFloat(), 200.0 / 97, 1e-9);
    moveTo(27 + 70, 46);
    frame();
    EXPECT_NEAR(runtime::Reflect::field(bound, "level").toFloat(), 700.0 / 97, 1e-9);
    button(sdl::MOUSEBUTTONUP, 27 + 70, 46);
    moveTo(150, 85);
    frame();
    EXPECT_DOUBLE_EQ(slider->alpha, 1);
    px = shot();
    EXPECT_EQ(handleColumn(*px, row, 20, 140), 27 + 70);
    EXPECT_EQ(slider->valueLabel->text, "7.2");
}

TEST_F(WidgetWindow, ATooltipIsDrawnBesideItsWidget) {
    auto widget = runtime::make<lumen::LumSprite>(130, 20);
    widget->makeGraphic(25, 20, int32_t(0xFF0000FF));
    game->_state->add(widget.get());
    auto tip = runtime::make<lumen::LumUITooltip>(100, 50);
    game->_state->add(tip.get());
    tip->show(widget.get(), std::string(), std::string(), false, false);
    // A 100 x 50 box whose arrow tip touches the widget's left edge.
    ASSERT_EQ(tip->_bkg->x, 130 - 114);
    ASSERT_EQ(tip->_bkg->y, 20);
    auto px = shot();
    const int bx = 130 - 114, by = 20;
    EXPECT_TRUE(nearColor(at(*px, bx, by), 0xFF000000, 8)) << "border";
    EXPECT_TRUE(nearColor(at(*px, bx + 99, by + 49), 0xFF000000, 8)) << "border";
    EXPECT_TRUE(nearColor(at(*px, bx + 50, by + 25), 0xFFFFFFCA, 4)) << "pale yellow fill";
    EXPECT_TRUE(nearColor(at(*px, bx - 1, by + 25), 0xFFFFFFFF, 4)) << "nothing left of the box";
    // The arrow: pale yellow inside, a black outline, pointing right at the widget.
    const int ay = by + 1 + 7;  // the arrow's middle row
    EXPECT_TRUE(nearColor(at(*px, bx + 103, ay), 0xFFFFFFCA, 4)) << "arrow";
    EXPECT_TRUE(nearColor(at(*px, bx + 99 + 8, ay), 0xFF000000, 8)) << "outline at the tip";
    EXPECT_TRUE(nearColor(at(*px, bx + 99 + 12, ay), 0xFFFFFFFF, 4)) << "clear beyond the tip";
    EXPECT_TRUE(nearColor(at(*px, 135, 25), 0xFF0000FF, 4)) << "the widget itself";

    tip->hide();
    px = shot();
    EXPECT_TRUE(nearColor(at(*px, bx + 50, by + 25), 0xFFFFFFFF, 4)) << "hidden";
}

}  // namespace

namespace {

// The grey of a default button's face at window (60, 100), as the button window test reads it.
int face(const platform::BitmapData& px) { return int(px.getPixel32(60, 100) & 0xFF); }

TEST_F(WidgetWindow, TheUIMouseHoldsThePointerOnAWidget) {
    auto ui = runtime::make<lumen::LumUIMouse>(LumG::mouse->cursorContainer.get());
    ASSERT_EQ(LumG::set_mouse(ui.get()), ui.get());
    ui->set_visible(false);
    auto b = runtime::make<lumen::LumTypedButton>(20, 20);  // window x 40..200, y 70..110
    game->_state->add(b.get());
    auto px = shot();
    EXPECT_EQ(face(*px), 192);

    pushMotion(120, 90);
    frame();
    px = shot();
    EXPECT_EQ(face(*px), 211) << "highlighted under the pointer";

    // Held: the real mouse goes away, the button still sees the pointer on it and takes a press.
    ui->updateGlobalScreenPosition = false;
    pushMotion(300, 220);
    frame();
    px = shot();
    EXPECT_EQ(face(*px), 211);
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 300, 220);
    frame();
    px = shot();
    EXPECT_EQ(face(*px), 161) << "pressed at the held place";
    pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 300, 220);
    px = shot();
    EXPECT_NE(face(*px), 161) << "released";

    // Let go: the pointer is where the real mouse is again.
    ui->updateGlobalScreenPosition = true;
    frame();
    px = shot();
    EXPECT_EQ(face(*px), 192);
}

}  // namespace
