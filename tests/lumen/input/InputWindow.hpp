#pragma once
// A running game in a real window, fed by SDL events pushed into that window: the whole
// input path from the window system to the engine's managers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/system/LumSplash.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "platform/Timer.hpp"
#include "platform/TestWindow.hpp"

namespace lumen::test {

using namespace bmtest;

// A 160 x 90 game in the 320 x 240 window: scaled by 2 and letterboxed 30 pixels down.
class InputWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "bm_input_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        saveDir = pattern;
        setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
        lumen::LumSplash::nextState = nullptr;
        LumG::staticInit();
        platform::setTimerSource([this] { return now; });
        game = runtime::make<lumen::LumGame>(160, 90, &lumen::LumState::staticClass(), 60, 60, true, false);
        game->addToStage(app->stage());
        LumG::signals->postUpdate->add(lumen::LumSignal::Listener([this] {
            for (const auto& s : LumG::swipes) swipes.push_back({s->ID, s->get_distance(), s->get_degrees()});
        }));
        frame();
    }
    void TearDown() override {
        if (game) {
            LumG::staticInit();
            game = nullptr;
            platform::resetTimerSource();
            unsetenv("BRIGHTMORROW_SAVE_DIR");
            std::error_code ec;
            std::filesystem::remove_all(saveDir, ec);
        }
        sdl::showCursor();
        WindowTest::TearDown();
    }
    void frame() {
        now += 17;
        app->step();
    }
    // One frame, and the window's pixels as drawn in it.
    runtime::Ref<platform::BitmapData> shot() {
        runtime::Ref<platform::BitmapData> pixels;
        const platform::ListenerId id = app->stage().addRenderCallback(
            [&](platform::Renderer& r) { pixels = r.readPixels(platform::Rect{0, 0, kWidth, kHeight}); });
        frame();
        app->stage().removeRenderCallback(id);
        return pixels;
    }
    void key(uint32_t type, int32_t sym, int32_t scancode) { pushKey(type, sym, scancode); }

    struct SwipeSeen {
        int32_t id;
        double distance, degrees;
    };
    int now = 1000;
    runtime::Ref<lumen::LumGame> game;
    std::string saveDir;
    std::vector<SwipeSeen> swipes;
};

}  // namespace lumen::test
