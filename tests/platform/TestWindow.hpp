#pragma once
// Shared by the tests that need a window: one Application per test, input pushed as
// real window-system events, and a filter that keeps the X server's own focus, crossing
// and motion events (other test processes share the server) out of the queue. The event
// helpers live in the test support library, so that engine tests see no SDL header;
// their type and code arguments are SDL's values.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/Application.hpp"
#include "platform/DisplayRequired.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"

namespace bmtest {

// Lets only the events the helpers below push through, and empties the queue.
void acceptOnlyInjectedEvents();
void acceptAllEvents();

void pushKey(uint32_t type, int32_t sym, int32_t scancode, uint16_t mod = 0);
// A key's press and release, the key named as SDL names it ("Left", "Backspace", "C").
void pushNamedKey(const char* name, uint16_t mod = 0);
// Only the press, or only the release, of a named key (for keys held across frames).
void pushNamedKeyDown(const char* name, uint16_t mod = 0);
void pushNamedKeyUp(const char* name, uint16_t mod = 0);
// Text the window system committed (typed, or from an input method), UTF-8, under 32 bytes.
void pushText(const std::string& utf8);
void pushWindow(uint8_t event, int32_t data1 = 0, int32_t data2 = 0);
void pushMotion(int32_t x, int32_t y);
void pushButton(uint32_t type, uint8_t button, int32_t x, int32_t y);
void pushWheel(int32_t y, uint32_t direction = 0);

// A finger event; x and y are fractions of the window, as SDL reports them.
void pushFinger(uint32_t type, int64_t finger, float x, float y, float pressure = 1);

// SDL's values for the events and codes the engine's tests push, so that those tests need
// no SDL header of their own.
namespace sdl {
extern const uint32_t KEYDOWN, KEYUP, MOUSEBUTTONDOWN, MOUSEBUTTONUP, FINGERDOWN, FINGERMOTION, FINGERUP;
extern const uint8_t BUTTON_LEFT, BUTTON_MIDDLE, BUTTON_RIGHT;
extern const uint8_t WINDOWEVENT_FOCUS_LOST, WINDOWEVENT_FOCUS_GAINED, WINDOWEVENT_LEAVE, WINDOWEVENT_SIZE_CHANGED,
    WINDOWEVENT_CLOSE;
extern const uint16_t MOD_CTRL, MOD_SHIFT;
extern const int32_t SYM_A, SYM_SPACE, SCANCODE_A, SCANCODE_SPACE;
bool cursorShown();
void showCursor();
}  // namespace sdl

// Has the X server keep the window's contents apart from the screen, where other windows may
// cover them; false when it cannot (not an X window, no Composite extension).
bool keepShownContents(uint32_t windowId);
// The pixel at (x, y) of what the window shows (0xRRGGBB), once keepShownContents() holds it;
// -1 when it cannot be read.
int64_t shownPixel(uint32_t windowId, int x, int y);

class WindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        BM_REQUIRE_DISPLAY();
        platform::ApplicationConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.title = "platform test";
        app = std::make_unique<platform::Application>(config);
        acceptOnlyInjectedEvents();
        app->step();
    }

    void TearDown() override {
        if (app) acceptAllEvents();
        app.reset();
    }

    // Runs one frame that draws with `draw` and returns the window's pixels in `area`
    // as they are before the swap.
    runtime::Ref<platform::BitmapData> drawAndRead(const std::function<void(platform::Renderer&)>& draw,
                                                   platform::Rect area) {
        runtime::Ref<platform::BitmapData> result;
        const platform::ListenerId id = app->stage().addRenderCallback([&](platform::Renderer& r) {
            draw(r);
            result = r.readPixels(area);
        });
        app->step();
        app->stage().removeRenderCallback(id);
        return result;
    }

    std::unique_ptr<platform::Application> app;
};

// Channels of two ARGB colours differ by at most `tolerance`.
inline ::testing::AssertionResult nearColor(uint32_t actual, uint32_t expected, int tolerance = 1) {
    for (int shift = 0; shift <= 24; shift += 8) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace bmtest
