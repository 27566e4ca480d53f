#pragma once
// Shared by the tests that need a window: one Application per test, input pushed as
// real SDL events, and a filter that keeps the X server's own focus, crossing and motion
// events (other test processes share the server) out of the queue.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/Application.hpp"
#include "platform/DisplayRequired.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"

namespace bmtest {

constexpr Uint8 kMarker = 0x5A;
constexpr Uint32 kMouseMarker = 0x5A5A;

inline int SDLCALL onlyInjected(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_WINDOWEVENT: return e->window.padding1 == kMarker;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return e->key.padding2 == kMarker;
        case SDL_MOUSEMOTION: return e->motion.which == kMouseMarker;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e->button.which == kMouseMarker;
        case SDL_MOUSEWHEEL: return e->wheel.which == kMouseMarker;
        default: return 1;
    }
}

inline void pushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.padding2 = kMarker;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void pushWindow(Uint8 event, Sint32 data1 = 0, Sint32 data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.padding1 = kMarker;
    e.window.data1 = data1;
    e.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void pushMotion(Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = kMouseMarker;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void pushButton(Uint32 type, Uint8 button, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = kMouseMarker;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void pushWheel(Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = kMouseMarker;
    e.wheel.y = y;
    e.wheel.direction = direction;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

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
        SDL_SetEventFilter(onlyInjected, nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        app->step();
    }

    void TearDown() override {
        if (app) SDL_SetEventFilter(nullptr, nullptr);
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
