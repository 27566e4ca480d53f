// Debugger windows in a running game, moved with the pointer as a player would: dragged by
// the header, resized by the handle, kept in their bounds, closed by their close button.

#include <gtest/gtest.h>

#include <cstdlib>

#include "DebuggerScreen.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/debug/Window.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"

using namespace lumen;
using namespace lumen::test;

namespace {

enum class Seen { BACKGROUND, HEADER, BODY, SHADOW };

// What a window pixel shows over the test's background: the header's black at alpha 0xBB,
// the body's grey at alpha 0xDD, the opaque shadow line, or nothing.
Seen seen(uint32_t c) {
    auto near = [c](int r, int g, int b) {
        return std::abs(red(c) - r) <= 4 && std::abs(green(c) - g) <= 4 && std::abs(blue(c) - b) <= 4;
    };
    if (near(8, 17, 26)) return Seen::HEADER;
    if (near(86, 91, 95)) return Seen::BODY;
    if (near(0, 0, 0)) return Seen::SHADOW;
    if (near(0x20, 0x40, 0x60)) return Seen::BACKGROUND;
    ADD_FAILURE() << std::hex << "unexpected colour " << c;
    return Seen::BACKGROUND;
}

class WindowScreen : public DebuggerScreen {
protected:
    // A 120 x 80 window at (20, 30), kept in the whole stage, shown on the next frame.
    Window& open(bool closable = false) {
        window = runtime::make<Window>("Tools", nullptr, 120, 80, true,
                                       runtime::make<LumRect>(0, 0, 320, 240).get(), closable, true);
        container->addChild(window.get());
        window->reposition(20, 30);
        frame();
        return *window;
    }
    void TearDown() override {
        if (window) window->destroy();
        window = nullptr;
        DebuggerScreen::TearDown();
    }
    // The window's pieces where they are drawn: its header, body, shadow and what is below.
    void expectDrawnAt(const platform::BitmapData& s, int x, int y, int w, int h) {
        EXPECT_EQ(seen(s.getPixel32(x + w / 2, y + 7)), Seen::HEADER);
        EXPECT_EQ(seen(s.getPixel32(x + 40, y + h / 2)), Seen::BODY);
        EXPECT_EQ(seen(s.getPixel32(x + w - 20, y + h - 12)), Seen::BODY);
        EXPECT_EQ(seen(s.getPixel32(x + 40, y + h)), Seen::SHADOW);
        EXPECT_EQ(seen(s.getPixel32(x + 40, y + h + 1)), Seen::SHADOW);
        EXPECT_EQ(seen(s.getPixel32(x + 40, y + h + 3)), Seen::BACKGROUND);
        EXPECT_EQ(seen(s.getPixel32(x + w + 1, y + h / 2)), Seen::BACKGROUND);
        EXPECT_EQ(seen(s.getPixel32(x - 1, y + h / 2)), Seen::BACKGROUND);
    }

    runtime::Ref<Window> window;
};

TEST_F(WindowScreen, DrawnAsHeaderBodyShadowAndHandle) {
    open();
    runtime::Ref<platform::BitmapData> s = keepShot("debugger_window");
    expectDrawnAt(*s, 20, 30, 120, 80);
    // The grip's white stripe in the lower-right corner, at alpha 166.
    const uint32_t grip = s->getPixel32(20 + 119, 30 + 79);
    EXPECT_GT(red(grip), 150);
    // The title's white letters in the header.
    int lit = 0;
    for (int x = 22; x < 60; ++x)
        for (int y = 30; y < 45; ++y) lit += red(s->getPixel32(x, y)) > 120 ? 1 : 0;
    EXPECT_GT(lit, 10);
}

TEST_F(WindowScreen, DraggedByItsHeaderAndKeptInBounds) {
    open();
    // Grab the header 60 in and 7 down: the grab point stays under the pointer.
    move(80, 37);
    press(80, 37);
    move(130, 87);
    EXPECT_EQ(window->x, 70);
    EXPECT_EQ(window->y, 80);
    release(130, 87);
    move(150, 100);  // released: the window stays
    EXPECT_EQ(window->x, 70);
    expectDrawnAt(*shot(), 70, 80, 120, 80);

    // Dragged past its bounds' corner it stops there (bounds inside the stage, so the pixels
    // around it are on the stage too).
    window->updateBounds(runtime::make<LumRect>(0, 0, 300, 220).get());
    move(130, 87);
    press(130, 87);
    move(319, 239);
    release(319, 239);
    EXPECT_EQ(window->x, 300 - 120);
    EXPECT_EQ(window->y, 220 - 80);
    move(5, 5);
    press(5, 5);  // not on the window: no drag
    move(30, 30);
    release(30, 30);
    EXPECT_EQ(window->x, 180);
    expectDrawnAt(*shot(), 180, 140, 120, 80);
}

TEST_F(WindowScreen, PressBelowTheHeaderDoesNotDrag) {
    open();
    move(80, 60);
    press(80, 60);
    move(120, 100);
    release(120, 100);
    EXPECT_EQ(window->x, 20);
    EXPECT_EQ(window->y, 30);
}

// The grab offset from the corner is kept: the first move does not shrink the window.
TEST_F(WindowScreen, ResizedByItsHandleKeepingTheGrabOffset) {
    open();
    const int gx = 20 + 120 - 4, gy = 30 + 80 - 4;
    move(gx, gy);
    press(gx, gy);
    move(gx, gy);
    EXPECT_EQ(window->_width, 120);
    EXPECT_EQ(window->_height, 80);
    move(gx + 30, gy + 20);
    EXPECT_EQ(window->_width, 150);
    EXPECT_EQ(window->_height, 100);
    release(gx + 30, gy + 20);
    move(gx + 60, gy + 60);
    EXPECT_EQ(window->_width, 150);
    runtime::Ref<platform::BitmapData> s = keepShot("debugger_window_resized");
    expectDrawnAt(*s, 20, 30, 150, 100);

    // Shrunk past its minimum it stays 50 x 30.
    move(gx + 30, gy + 20);
    press(gx + 30, gy + 20);
    move(10, 10);
    release(10, 10);
    EXPECT_EQ(window->_width, 50);
    EXPECT_EQ(window->_height, 30);
}

TEST_F(WindowScreen, ClosedByItsCloseButton) {
    Window& w = open(true);
    ASSERT_TRUE(w._closeButton);
    EXPECT_DOUBLE_EQ(w._closeButton->alpha, 0.8);
    // The close button: 8 x 8 at (width - 8 - 3, 3) of the window.
    const int cx = 20 + 120 - 11 + 4, cy = 30 + 3 + 4;
    move(cx, cy);
    EXPECT_NEAR(w._closeButton->alpha, 0.6, 1e-9);
    press(cx, cy);
    EXPECT_TRUE(w._dragging);  // a press on a child inside the header reaches the window too
    release(cx, cy);
    EXPECT_FALSE(w._closeButton);
    EXPECT_FALSE(w._title);
    EXPECT_FALSE(w.minSize);
    // Its body and header are gone; the owner takes the window out.
    runtime::Ref<platform::BitmapData> s = shot();
    EXPECT_EQ(seen(s->getPixel32(80, 70)), Seen::BACKGROUND);
    EXPECT_EQ(seen(s->getPixel32(80, 37)), Seen::BACKGROUND);
    container->removeChild(window.get());
    window = nullptr;
    move(100, 100);  // the stage no longer calls the window
}

}  // namespace
