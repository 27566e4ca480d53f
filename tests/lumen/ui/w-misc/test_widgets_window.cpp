// A slider and a tooltip in a running game in a real window: the slider is hovered and
// dragged by mouse events pushed into the window, and what both draw is read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/addons/ui/LumSlider.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/system/LumSplash.hpp"
#include "platform/TestWindow.hpp"
#include "platform/Timer.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumG;
using namespace bmtest;

namespace {

// A 320 x 240 game filling the 320 x 240 window, on a white background.
class WidgetWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "bm_wmisc_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        saveDir = pattern;
        setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
        lumen::LumSplash::nextState = nullptr;
        LumG::staticInit();
        platform::setTimerSource([this] { return now; });
        game = runtime::make<lumen::LumGame>(320, 240, &lumen::LumState::staticClass(), 60, 60, true, false);
        game->addToStage(app->stage());
        frame();
        LumG::camera->bgColor = int32_t(0xFFFFFFFF);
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
    runtime::Ref<platform::BitmapData> shot() {
        runtime::Ref<platform::BitmapData> pixels;
        const platform::ListenerId id = app->stage().addRenderCallback(
            [&](platform::Renderer& r) { pixels = r.readPixels(platform::Rect{0, 0, kWidth, kHeight}); });
        frame();
        app->stage().removeRenderCallback(id);
        return pixels;
    }

    int now = 1000;
    runtime::Ref<lumen::LumGame> game;
    std::string saveDir;
};

// The handle's left column on screen along the row `y`, or -1.
int handleColumn(const platform::BitmapData& px, int y, int from, int to) {
    for (int x = from; x < to; ++x)
        if (nearColor(px.getPixel32(x, y), 0xFF828282, 8)) return x;
    return -1;
}

TEST_F(WidgetWindow, ASliderIsHoveredAndDragged) {
    runtime::Dynamic bound = runtime::Dynamic::record({{"level", runtime::Dynamic(5.0)}});
    auto slider = runtime::make<lumen::LumSlider>(bound, "level", 20, 20, 0, 10);  // track x 27..127, y 38..53
    game->_state->add(slider.get());

    auto px = shot();
    const int row = 40;  // above the line across the track's middle
    EXPECT_EQ(handleColumn(*px, row, 20, 140), 27 + 48) << "the handle shows the bound value";
    EXPECT_TRUE(nearColor(px->getPixel32(60, 45), 0xFF000000, 8)) << "the track's line";
    EXPECT_TRUE(nearColor(px->getPixel32(60, 40), 0xFFFFFFFF, 8)) << "the rest of the track is clear";

    // Over the track the slider fades to half.
    pushMotion(27 + 20, 45);
    frame();
    EXPECT_DOUBLE_EQ(slider->alpha, 0.5);
    px = shot();
    EXPECT_TRUE(nearColor(px->getPixel32(60, 45), 0xFF808080, 12)) << "half-faded line";

    // A press drags the handle to the pointer and writes the property.
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 27 + 20, 45);
    frame();
    EXPECT_NEAR(runtime::Reflect::field(bound, "level").toFloat(), 200.0 / 97, 1e-9);
    pushMotion(27 + 70, 46);
    frame();
    EXPECT_NEAR(runtime::Reflect::field(bound, "level").toFloat(), 700.0 / 97, 1e-9);
    pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 27 + 70, 46);
    pushMotion(300, 220);
    frame();
    EXPECT_DOUBLE_EQ(slider->alpha, 1);
    px = shot();
    EXPECT_EQ(handleColumn(*px, row, 20, 140), 27 + 70);
    EXPECT_EQ(slider->valueLabel->text, "7.2");
}

TEST_F(WidgetWindow, ATooltipIsDrawnBesideItsWidget) {
    auto widget = runtime::make<lumen::LumSprite>(200, 100);
    widget->makeGraphic(40, 30, int32_t(0xFF0000FF));
    game->_state->add(widget.get());
    auto tip = runtime::make<lumen::LumUITooltip>(100, 50);
    game->_state->add(tip.get());
    tip->show(widget.get(), std::string(), std::string(), false, false);
    // A 100 x 50 box whose arrow tip touches the widget's left edge.
    ASSERT_EQ(tip->_bkg->x, 200 - 114);
    ASSERT_EQ(tip->_bkg->y, 100);
    auto px = shot();
    const int bx = 200 - 114, by = 100;
    EXPECT_TRUE(nearColor(px->getPixel32(bx, by), 0xFF000000, 8)) << "border";
    EXPECT_TRUE(nearColor(px->getPixel32(bx + 99, by + 49), 0xFF000000, 8)) << "border";
    EXPECT_TRUE(nearColor(px->getPixel32(bx + 50, by + 25), 0xFFFFFFCA, 4)) << "pale yellow fill";
    EXPECT_TRUE(nearColor(px->getPixel32(bx - 1, by + 25), 0xFFFFFFFF, 4)) << "nothing left of the box";
    // The arrow: pale yellow inside, a black outline, pointing right at the widget.
    const int ay = by + 1 + 7;  // the arrow's middle row
    EXPECT_TRUE(nearColor(px->getPixel32(bx + 103, ay), 0xFFFFFFCA, 4)) << "arrow";
    EXPECT_TRUE(nearColor(px->getPixel32(bx + 99 + 8, ay), 0xFF000000, 8)) << "outline at the tip";
    EXPECT_TRUE(nearColor(px->getPixel32(bx + 99 + 12, ay), 0xFFFFFFFF, 4)) << "clear beyond the tip";
    EXPECT_TRUE(nearColor(px->getPixel32(200, 110), 0xFF0000FF, 4)) << "the widget itself";

    tip->hide();
    px = shot();
    EXPECT_TRUE(nearColor(px->getPixel32(bx + 50, by + 25), 0xFFFFFFFF, 4)) << "hidden";
}

}  // namespace
