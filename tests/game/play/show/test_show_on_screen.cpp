// The built-in songs' show as the player sees it: the white flash over everything, the black
// void that hides the stage of "dade-zaroze" and lifts at step 320, its lyric line.

#include "game/play/show/ShowFixture.hpp"

namespace {

using namespace showtest;

class ShowOnScreen : public ShowWindow {
protected:
    void SetUp() override {
        ShowWindow::SetUp();
        if (IsSkipped() || !screen) return;
        // Without the camera filters the stage's colours come through as they are.
        ClientPrefs::shaders = false;
        ClientPrefs::flashing = true;
    }
    // Frames of the running screen (which runs the show's tweens) for `seconds`.
    void play(double seconds) {
        for (int i = 0; i < int(std::lround(seconds * 1000 / 17)); ++i) frame();
    }
    bool isBackdrop(uint32_t c) const {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return r > 150 && g < 80 && b < 80;
    }
    // Bright pixels in a band of game rows.
    int litIn(const platform::BitmapData& shot, double top, double bottom, double left, double right) const {
        int lit = 0;
        for (double y = top; y < bottom; y += 2)
            for (double x = left; x < right; x += 2) lit += brightness(at(shot, x, y)) > 600;
        return lit;
    }
};

TEST_F(ShowOnScreen, AFlashWhitensTheScreenAndFadesInASecond) {
    start("rizavu");
    // The girlfriend hangs out of sight: the middle of the screen shows the stage.
    EXPECT_TRUE(isBackdrop(at(*shot(), 640, 360)));
    handler->lastStep = 767;
    handler->onStep(768);
    auto white = shot();
    for (double x : {20.0, 640.0, 1260.0}) EXPECT_GT(brightness(at(*white, x, 360)), 750) << x;
    play(0.5);
    const uint32_t half = at(*shot(), 640, 360);
    EXPECT_FALSE(isBackdrop(half));
    EXPECT_GT(brightness(half), 300);
    play(0.6);
    EXPECT_TRUE(isBackdrop(at(*shot(), 640, 360)));
}

TEST_F(ShowOnScreen, TheBlackVoidHidesTheStageUntilStep320) {
    // Between the girlfriend and the player's character, where the HUD's vignette is light.
    const double x = 780, y = 480;
    EXPECT_TRUE(isBackdrop(at(*shot(), x, y)));
    start("dade-zaroze");
    const uint32_t dark = at(*shot(), x, y);
    EXPECT_LT(brightness(dark), 60) << std::hex << dark;

    // The flash comes first; two seconds later the void is gone.
    handler->lastStep = 319;
    handler->onStep(320);
    EXPECT_GT(brightness(at(*shot(), x, y)), 500);  // white under the light vignette
    play(2.1);
    EXPECT_TRUE(isBackdrop(at(*shot(), x, y)));
}

TEST_F(ShowOnScreen, TheLyricLineShowsAtStep1984) {
    start("dade-zaroze");
    const double band[] = {590, 650, 200, 1080};
    EXPECT_EQ(litIn(*shot(), band[0], band[1], band[2], band[3]), 0);
    handler->lastStep = 1983;
    handler->onStep(1984);
    auto lyric = shot();
    EXPECT_GT(litIn(*lyric, band[0], band[1], band[2], band[3]), 20) << "the lyric line is not drawn";
    // One centred line: nothing lit far to the sides or above it.
    EXPECT_EQ(litIn(*lyric, 400, 560, 0, 1280), 0);
    EXPECT_EQ(litIn(*lyric, band[0], band[1], 0, 100), 0);
    EXPECT_EQ(litIn(*lyric, band[0], band[1], 1180, 1280), 0);

    handler->onStep(2272);
    play(2.1);
    EXPECT_EQ(litIn(*shot(), band[0], band[1], band[2], band[3]), 0);
}

}  // namespace
