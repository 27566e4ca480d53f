// The preloader: its timeline on the frame loop, the look's layout and animation, and the
// "unload" answer that lets the game start.

#include <gtest/gtest.h>

#include "lumen/LumG.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/system/LumPreloader.hpp"
#include "lumen/system/LumVersion.hpp"
#include "lumen/system/_LumPreloader/GraphicLogoCorners.hpp"
#include "lumen/system/_LumPreloader/GraphicLogoLight.hpp"
#include "platform/Event.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "platform/Timer.hpp"

using namespace lumen;

namespace {

// Runs a preloader on a clock the test moves by hand. Time passes only when now is raised, and the
// preloader hears of it only through the frame event sent to the stage.
class Preloader : public ::testing::Test {
protected:
    void SetUp() override {
        LumG::staticInit();
        // Installed before make is called, because the preloader counts its time from
        // construction.
        platform::setTimerSource([this] { return now; });
        stage = std::make_unique<platform::Stage>(1280, 720, 60.0);
    }
    // The preloader is released before the stage it was shown on. The timer source goes last; its
    // lambda captures this fixture and must not outlive it.
    void TearDown() override {
        preloader = nullptr;
        stage.reset();
        platform::resetTimerSource();
    }
    void frame(int ms) {
        // The clock moves before the event, so the frame handler already sees the new time.
        now += ms;
        platform::Event e(platform::Event::ENTER_FRAME);
        stage->dispatchEvent(e);
    }
    void make(double minTime) {
        preloader = runtime::make<LumPreloader>(minTime);
        preloader->onUnload = [this] { ++unloads; };
        // A constant in place of chance, so the flickering alphas can be compared exactly: 0.625
        // in the animation test is this value.
        preloader->random = [] { return 0.625; };
    }
    // Not zero, so time counted from zero instead of from construction would give wrong progress.
    int now = 5000;
    int unloads = 0;
    std::unique_ptr<platform::Stage> stage;
    runtime::Ref<LumPreloader> preloader;
};

}  // namespace

TEST_F(Preloader, WithNoMinimumTimeItEndsOnItsFirstFrameFadedOut) {
    make(0);
    EXPECT_TRUE(preloader->_loaded);
    EXPECT_DOUBLE_EQ(preloader->_percent, 1);
    preloader->showOn(*stage);
    ASSERT_TRUE(preloader->_buffer);
    // Keeps the buffer alive past the end, when the preloader drops its own reference, so its
    // final alpha can still be read.
    runtime::Ref<DisplaySprite> buffer = preloader->_buffer;
    EXPECT_EQ(unloads, 0);
    frame(16);
    EXPECT_EQ(unloads, 1);
    EXPECT_NEAR(buffer->alpha, 0, 1e-9) << "the whole look faded by the last update";
    EXPECT_TRUE(preloader->_destroyed);
    EXPECT_FALSE(preloader->_buffer);
    EXPECT_EQ(preloader->numChildren(), 0);
    EXPECT_FALSE(preloader->onStage());
    frame(16);
    EXPECT_EQ(unloads, 1) << "nothing calls it afterwards";
}

// Everything is laid out at half of 1280 x 720, so 640 x 360. The bar sits 11 units above the
// bottom (349) and the text 11 above that (338). The logo is 180 units, half the height, and
// centred at 230, 90.
TEST_F(Preloader, LaysOutAtHalfResolution) {
    make(0);
    preloader->showOn(*stage);
    EXPECT_EQ(stage->scaleMode(), platform::StageScaleMode::NO_SCALE);
    EXPECT_EQ(stage->align(), platform::StageAlign::TOP_LEFT);
    EXPECT_EQ(preloader->_width, 640);
    EXPECT_EQ(preloader->_height, 360);
    EXPECT_DOUBLE_EQ(preloader->_bmpBar->y, 349);
    EXPECT_DOUBLE_EQ(preloader->_text->y, 338);
    EXPECT_DOUBLE_EQ(preloader->_logo->scaleY * 100, 180);
    EXPECT_DOUBLE_EQ(preloader->_logo->x, (640 - 180) / 2.0);
    EXPECT_DOUBLE_EQ(preloader->_logo->y, (360 - 180) / 2.0);
    EXPECT_EQ(preloader->_buffer->numChildren(), 8);
}

TEST_F(Preloader, AMinimumTimeDrivesTheShownProgress) {
    make(2);
    now += 100;  // time since construction counts before the stage too
    preloader->showOn(*stage);
    const int w = preloader->_width;
    // 100 ms before the stage and 900 now make 1000 of 2000 ms. The bar is then 0.5 * (640 - 8) =
    // 316 units long.
    frame(900);  // one second in
    EXPECT_DOUBLE_EQ(preloader->_bmpBar->scaleX, 0.5 * (w - 8));
    EXPECT_EQ(preloader->_text->get_text(), LumG::VERSION->toString() + " 50%");
    EXPECT_DOUBLE_EQ(preloader->_logo->alpha, 1);
    EXPECT_NEAR(preloader->_logoGlow->alpha, (0.5 - 0.45) / 0.45, 1e-12);
    // A platform "complete" before the time is up does not end it.
    EXPECT_TRUE(preloader->onComplete());
    frame(500);
    EXPECT_EQ(unloads, 0);
    frame(499);  // 1.999 s
    EXPECT_EQ(unloads, 0);
    // The end is inclusive: 100 + 900 + 500 + 499 gives 1999 ms, and the 2000th finishes it.
    frame(1);
    EXPECT_EQ(unloads, 1);
}

TEST_F(Preloader, TheLogoAnimationByProgress) {
    make(0);
    preloader->showOn(*stage);
    struct Row {
        double p;
        double glow, logo, buffer;  // -1: unchanged
    } rows[] = {{0.05, 0, 0, -1},     {0.12, 0.625, 0, -1}, {0.17, 0, 0, -1},   {0.22, 0, 0.625, -1},
                {0.3, 0, 1, -1},      {0.6, 1.0 / 3, 1, -1}, {0.75, -1, -1, -1}, {0.85, 0.5, 0, -1},
                {0.9, -1, -1, -1},    {0.95, -1, -1, 0.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.p);
        // All three alphas start from 0.42, a value no row expects, so -1 can check that update
        // left one untouched. The glow at 0.6 is (0.6 - 0.45) / 0.45 = 1/3.
        preloader->_logoGlow->set_alpha(0.42);
        preloader->_logo->set_alpha(0.42);
        preloader->_buffer->set_alpha(0.42);
        preloader->update(r.p);
        EXPECT_NEAR(preloader->_logoGlow->alpha, r.glow < 0 ? 0.42 : r.glow, 1e-12);
        EXPECT_NEAR(preloader->_logo->alpha, r.logo < 0 ? 0.42 : r.logo, 1e-12);
        EXPECT_NEAR(preloader->_buffer->alpha, r.buffer < 0 ? 0.42 : r.buffer, 1e-12);
    }
}

TEST_F(Preloader, TheEmbeddedImages) {
    GraphicLogoLight light;
    GraphicLogoCorners corners;
    ASSERT_EQ(light.width(), 64);
    ASSERT_EQ(corners.height(), 64);
    // Alpha is the top byte of the ARGB value, so the shift leaves it alone and the 0xFFFFFF mask
    // leaves the colour.
    EXPECT_EQ(light.getPixel32(32, 32) >> 24, 0xFFu) << "opaque at the centre";
    EXPECT_EQ(light.getPixel32(32, 32) & 0xFFFFFF, 0x006EA1u);
    EXPECT_EQ(light.getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(corners.getPixel32(32, 32) >> 24, 0u);
    // The darkening is strongest in the corner and weaker halfway down the side, with nothing at
    // the centre.
    EXPECT_GT(corners.getPixel32(0, 0) >> 24, corners.getPixel32(0, 32) >> 24);
    EXPECT_LE(corners.getPixel32(0, 0) >> 24, 224u);
    EXPECT_EQ(corners.getPixel32(0, 0) & 0xFFFFFF, 0u);
}
