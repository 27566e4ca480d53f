#pragma once
// Checks that a traced error is on the screen that stayed: its line in red at the top left of
// the screen's topmost camera, readable in a full-size screenshot, and gone once its six
// seconds have passed on the game's clock.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "source/OnScreenTrace.hpp"
#include "source/TambleLua.hpp"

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

    // Red pixels of a full-size picture inside the line's box.
    static int redIn(const platform::BitmapData& shot, const DebugLuaText& line) {
        int n = 0;
        const int x0 = std::max(0, int(line.x)), y0 = std::max(0, int(line.y));
        const int x1 = std::min(shot.width(), int(std::ceil(line.x + line.get_width())));
        const int y1 = std::min(shot.height(), int(std::ceil(line.y + line.get_height())));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += isRed(shot.getPixel32(x, y));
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

        const runtime::Ref<platform::BitmapData> full = this->fullShot();
        ASSERT_TRUE(full);
        const std::filesystem::path folder = this->home_ / "artefacts" / "shown-errors";
        std::filesystem::create_directories(folder);
        full->savePng((folder / (std::string(png) + ".png")).string());
        // Letters of 20 pixels: a few hundred red pixels per word.
        EXPECT_GT(redIn(*full, *line), 40 * int(line->text.size()) / 4) << "the line is not drawn: " << line->text;

        // 0.017 s a frame (the screenshot took some): whole until its last second, then gone.
        const int whole = int((line->disableTime - 1) / 0.017) - 1;
        EXPECT_GT(whole, 200) << "most of its six seconds should be left after one screenshot";
        for (int i = 0; i < whole; ++i) this->frame();
        EXPECT_DOUBLE_EQ(line->alpha, 1) << "gone before its time";
        for (int i = 0; i < 70; ++i) this->frame();
        EXPECT_DOUBLE_EQ(line->alpha, 0);
        EXPECT_DOUBLE_EQ(line->disableTime, 0);
    }
};

}  // namespace shownerrors
