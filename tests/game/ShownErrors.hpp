#pragma once
// Checks that a traced error is on the screen that stayed: its line in red at the top left of
// the screen's topmost camera, below the frame-rate counter when a test puts it up, on a dark
// backing and within the left third, readable in a full-size screenshot, and gone once its six
// seconds have passed on the game's clock.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Compositor.hpp"
#include "platform/Stage.hpp"
#include "source/Main.hpp"
#include "source/OnScreenTrace.hpp"
#include "source/TambleLua.hpp"
#include "source/openfl/display/FPS.hpp"

namespace shownerrors {

// The error red of the lines, drawn over whatever the screen has there.
inline bool isRed(uint32_t c) {
    const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    return r > 170 && g < 80 && b < 80;
}

// The newest line of a screen's list, or null.
inline DebugLuaText* newest(const OnScreenTrace& list) {
    const auto* lines = list.lines();
    if (!lines || lines->members.empty()) return nullptr;
    return lines->members.front().get();
}

template <class Window>
class ShownErrorsWindow : public Window {
protected:
    using Window::Window;

    void TearDown() override {
        if (counterDrawn_) {
            this->app->stage().removeRenderCallback(counterDrawn_);
            counterDrawn_ = 0;
            Main::fpsVar = nullptr;
            FPS::memoryReader = readMemory_;
        }
        Window::TearDown();
    }

    // The frame-rate and memory counter drawn over the game as the game puts it up, in white:
    // a full second of frames at 60 and a steady memory figure.
    void showCounter() {
        readMemory_ = FPS::memoryReader;
        FPS::memoryReader = [] { return int64_t(123400000); };
        Main::fpsVar = runtime::make<FPS>(10, 3, 0xFFFFFF);
        for (int i = 0; i < 61; ++i) Main::fpsVar->__enterFrame(16);
        counterDrawn_ = this->app->stage().addRenderCallback(
            [](platform::Renderer& r) { platform::Compositor::render(r, *Main::fpsVar); });
    }
    // The counter's foot in game pixels, or 0 when it is not up.
    static double counterBottom() {
        const FPS* counter = Main::fpsVar.get();
        if (!counter || !counter->visible) return 0;
        const auto& mode = *lumen::LumG::scaleMode;
        return (counter->y + counter->get_height() - mode.offset->y) / mode.scale->y;
    }

    // A line's box as it stood in a picture: its letters' part, and the whole width it wraps at.
    struct Box {
        double x = 0, y = 0, letters = 0, width = 0, height = 0;
    };
    static Box boxOf(const DebugLuaText& line) {
        return {line.x, line.y, OnScreenTrace::lettersWidth(line), line.get_width(), line.get_height()};
    }

    // Red pixels of a full-size picture inside the line's box.
    static int redIn(const platform::BitmapData& shot, const Box& line) {
        int n = 0;
        const int x0 = std::max(0, int(line.x)), y0 = std::max(0, int(line.y));
        const int x1 = std::min(shot.width(), int(std::ceil(line.x + line.width)));
        const int y1 = std::min(shot.height(), int(std::ceil(line.y + line.height)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += isRed(shot.getPixel32(x, y));
        return n;
    }
    // Pixels of the letters' part of the box with much green or blue: the screen showing through.
    static int brightIn(const platform::BitmapData& shot, const Box& line, int& all) {
        int n = 0;
        all = 0;
        const int x0 = std::max(0, int(std::ceil(line.x))), y0 = std::max(0, int(std::ceil(line.y)));
        const int x1 = std::min(shot.width(), int(line.x + line.letters));
        const int y1 = std::min(shot.height(), int(line.y + line.height));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) {
                const uint32_t c = shot.getPixel32(x, y);
                n += int((c >> 8) & 0xFF) > 90 || int(c & 0xFF) > 90;
            }
        return n;
    }

    // The newest line of `list` holds `part`, is drawn whole on the screen (kept as
    // artefacts/shown-errors/PNG.png under the build folder), stays for five seconds of the
    // game's clock and has faded out by the end of the sixth.
    void expectShownThenGone(const OnScreenTrace& list, const std::string& part, const char* png) {
        DebugLuaText* line = newest(list);
        ASSERT_NE(line, nullptr) << "nothing shown for \"" << part << "\"";
        const runtime::Ref<DebugLuaText> keep(line);
        EXPECT_NE(line->text.find(part), std::string::npos) << line->text;
        EXPECT_TRUE(line->visible);
        EXPECT_DOUBLE_EQ(line->alpha, 1);
        // Fixed on the screen's topmost camera, inside the picture.
        const lumen::LumCameraListRef& cams = list.lines()->get_cameras();
        ASSERT_TRUE(cams && cams->size() == 1);
        EXPECT_EQ(cams->front(), lumen::LumG::cameras->list->back());
        EXPECT_EQ(line->scrollFactor.x(), 0);
        EXPECT_GE(line->x, 0);
        EXPECT_GE(line->y, 0);
        EXPECT_LE(line->x + line->get_width(), lumen::LumG::width) << "the line runs off the screen: " << line->text;
        EXPECT_LE(line->y + line->get_height(), lumen::LumG::height);
        // Below the counter, and clear of what screens put at their top centre and right.
        const double counter = counterBottom();
        if (counter > 0) {
            EXPECT_GT(line->y, counter) << "the line starts under the counter: " << line->text;
        }
        EXPECT_LE(line->x + boxOf(*line).letters, lumen::LumG::width / 3.0) << line->text;

        Box inShot;
        double counterInShot = 0;
        const runtime::Ref<platform::BitmapData> full = this->fullShot([&] {
            inShot = boxOf(*line);
            counterInShot = counterBottom();
        });
        ASSERT_TRUE(full);
        const std::filesystem::path folder = this->home_ / "artefacts" / "shown-errors";
        std::filesystem::create_directories(folder);
        full->savePng((folder / (std::string(png) + ".png")).string());
        // Letters of 20 pixels: a few hundred red pixels per word.
        EXPECT_GT(redIn(*full, inShot), 40 * int(line->text.size()) / 4) << "the line is not drawn: " << line->text;
        // Readable over any screen: between the letters the backing leaves nothing bright.
        int all = 0;
        const int bright = brightIn(*full, inShot, all);
        EXPECT_LT(bright, all / 50 + 1) << "no dark backing under the line: " << line->text;
        if (counterInShot > 0) {
            // The counter's words stay whole: no red on its box, the line below it.
            EXPECT_GT(inShot.y, counterInShot);
            int red = 0;
            for (int y = 0; y < int(counterInShot); ++y)
                for (int x = 0; x < 200; ++x) red += isRed(full->getPixel32(x, y));
            EXPECT_EQ(red, 0) << "a line lies on the counter";
        }

        // 0.017 s a frame (the screenshot took some): whole until its last second, then gone.
        const int whole = int((line->disableTime - 1) / 0.017) - 1;
        EXPECT_GT(whole, 200) << "most of its six seconds should be left after one screenshot";
        for (int i = 0; i < whole; ++i) this->frame();
        EXPECT_DOUBLE_EQ(line->alpha, 1) << "gone before its time";
        for (int i = 0; i < 70; ++i) this->frame();
        EXPECT_DOUBLE_EQ(line->alpha, 0);
        EXPECT_DOUBLE_EQ(line->disableTime, 0);
    }

private:
    int64_t (*readMemory_)() = nullptr;
    platform::ListenerId counterDrawn_ = 0;
};

}  // namespace shownerrors
