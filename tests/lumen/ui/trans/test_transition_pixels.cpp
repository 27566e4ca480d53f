// Transitions as the window shows them: a state switch covers the screen with the out-
// transition, then the next state is uncovered by its in-transition. Needs a display
// (xvfb-run).

#include <gtest/gtest.h>

#include <string>

#include "TransitionHarness.hpp"
#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/TestWindow.hpp"

using lumen::LumG;
using lumen::LumPoint;
using lumen::LumTransitionableState;
using lumen::TransitionData;
using lumen::test::Scene;
using runtime::Ref;
using namespace bmtest;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// A scene painted all over in one colour.
Ref<Scene> painted(uint32_t color, Ref<TransitionData> in, Ref<TransitionData> out) {
    auto s = runtime::make<Scene>(in.get(), out.get());
    auto back = runtime::make<lumen::LumSprite>();
    back->makeGraphic(160, 90, int32_t(color));
    s->add(back.get());
    return s;
}

Ref<TransitionData> settings(const char* type, uint32_t color, double duration, double dx, double dy) {
    return runtime::make<TransitionData>(type, int32_t(color), duration, runtime::make<LumPoint>(dx, dy).get());
}

// A 160 x 90 game in the 320 x 240 window: scaled by 2, letterboxed 30 pixels down. Frames
// are variable steps of 0.125 s.
class TransitionPixels : public lumen::test::GameWindow {
protected:
    TransitionPixels() : GameWindow(160, 90, nullptr, 125) {}
    void SetUp() override {
        GameWindow::SetUp();
        if (!game) return;
        LumG::fixedTimestep = false;
        LumG::maxElapsed = 1;
    }
    void clearGlobals() override { lumen::test::clearTransitionDefaults(); }
    // The colour of game pixel (x, y).
    static uint32_t at(const Ref<platform::BitmapData>& s, int x, int y) { return s->getPixel32(2 * x + 1, 30 + 2 * y + 1); }
    // The game state switches to `next` with what its transitions do.
    void switchTo(const Ref<Scene>& from, const Ref<Scene>& next) {
        LumG::switchState(from.get());
        frame();
        ASSERT_EQ(game->_state.get(), from.get());
        LumG::switchState(next.get());
    }
};

TEST_F(TransitionPixels, AFadeOutThenAFadeInAcrossASwitch) {
    auto from = painted(kRed, nullptr, settings("fade", kBlack, 0.5, 0, 0));
    auto next = painted(kGreen, settings("fade", kBlack, 0.5, 0, 0), nullptr);
    switchTo(from, next);
    EXPECT_TRUE(nearColor(at(shot(), 80, 45), 0xFFBF0000, 3)) << "a quarter covered";
    EXPECT_TRUE(nearColor(at(shot(), 80, 45), 0xFF800000, 3)) << "half";
    shot();
    auto covered = shot();
    EXPECT_TRUE(nearColor(at(covered, 5, 5), kBlack, 2));
    EXPECT_TRUE(nearColor(at(covered, 155, 85), kBlack, 2));
    EXPECT_TRUE(nearColor(at(shot(), 80, 45), kBlack, 2)) << "the finish: the switch is requested";
    auto entered = shot();  // switched: the next state, covered, a quarter uncovered
    EXPECT_EQ(game->_state.get(), next.get());
    EXPECT_TRUE(nearColor(at(entered, 80, 45), 0xFF004000, 3));
    EXPECT_TRUE(nearColor(at(shot(), 80, 45), 0xFF008000, 3));
    shot();
    EXPECT_TRUE(nearColor(at(shot(), 80, 45), kGreen, 2));
    shot();
    EXPECT_EQ(next->subState, nullptr);
}

TEST_F(TransitionPixels, ABandSweepsInFromTheLeftWithItsSoftEdgeLeading) {
    auto from = painted(kRed, nullptr, settings("fade", kWhite, 1, 1, 0));
    auto next = painted(kGreen, nullptr, nullptr);
    switchTo(from, next);
    for (int i = 0; i < 3; ++i) shot();
    // After 0.5 s the band's soft half lies over the screen: brighter on the left.
    auto half = shot();
    const uint32_t left = at(half, 10, 45), mid = at(half, 80, 45), right = at(half, 150, 45);
    EXPECT_GT(left & 0xFF, mid & 0xFF);
    EXPECT_GT(mid & 0xFF, right & 0xFF);
    EXPECT_TRUE(nearColor(at(half, 159, 45), kRed, 6)) << "the edge's end";
    shot();
    // At 0.75 s the solid half covers the left half of the screen.
    auto more = shot();
    EXPECT_TRUE(nearColor(at(more, 10, 45), kWhite, 2));
    EXPECT_TRUE(nearColor(at(more, 70, 45), kWhite, 2));
    EXPECT_LT(at(more, 150, 45) & 0xFF, 0xF0u);
    shot();
    EXPECT_TRUE(nearColor(at(shot(), 150, 45), kWhite, 2)) << "covered at the end";
    shot();
    shot();
    EXPECT_EQ(game->_state.get(), next.get());
}

TEST_F(TransitionPixels, ADiagonalSweepCoversTheTopLeftFirst) {
    auto from = painted(kRed, nullptr, settings("fade", kWhite, 1, 1, 1));
    auto next = painted(kGreen, nullptr, nullptr);
    switchTo(from, next);
    for (int i = 0; i < 3; ++i) shot();
    auto half = shot();  // 0.5 s: the soft diagonal edge runs across the screen
    EXPECT_TRUE(nearColor(at(half, 2, 2), kWhite, 3));
    EXPECT_TRUE(nearColor(at(half, 157, 87), kRed, 3));
    EXPECT_TRUE(nearColor(at(half, 80, 45), 0xFFFF8080, 12)) << "half way through the edge";
    EXPECT_TRUE(nearColor(at(half, 157, 2), at(half, 2, 87), 12)) << "the edge runs along the anti-diagonal";
    for (int i = 0; i < 4; ++i) shot();
    auto covered = shot();
    EXPECT_TRUE(nearColor(at(covered, 157, 87), kWhite, 2));
}

TEST_F(TransitionPixels, TilesCoverColumnByColumnThenUncoverFromTheRight) {
    // 5 x 3 tiles of 32 pixels; columns a fifth of the duration apart.
    auto from = painted(kRed, nullptr, settings("tiles", kBlack, 1, 1, 0));
    auto next = painted(kGreen, settings("tiles", kBlack, 1, -1, 0), nullptr);
    switchTo(from, next);
    for (int i = 0; i < 3; ++i) shot();
    // 0.5 s: the first column (started at 0) is full, the last (starts at 0.8 s) is empty.
    auto mid = shot();
    EXPECT_TRUE(nearColor(at(mid, 2, 2), kBlack, 2)) << "a tile corner: only a full tile covers it";
    EXPECT_TRUE(nearColor(at(mid, 16, 80), kBlack, 2));
    EXPECT_TRUE(nearColor(at(mid, 144, 16), kRed, 2));
    EXPECT_TRUE(nearColor(at(mid, 150, 80), kRed, 2));
    int frames = 0;
    while (game->_state.get() != next.get() && frames < 20) shot(), ++frames;
    ASSERT_EQ(game->_state.get(), next.get());
    // The next state starts covered; right to left, its last column goes first.
    bool sawHalf = false;
    for (int i = 0; i < 12 && next->subState; ++i) {
        auto s = shot();
        const uint32_t left = at(s, 2, 2), right = at(s, 157, 2);
        if (nearColor(right, kGreen, 2) && nearColor(left, kBlack, 2)) sawHalf = true;
        EXPECT_FALSE(nearColor(left, kGreen, 2) && nearColor(right, kBlack, 2)) << "never the other way round";
    }
    EXPECT_TRUE(sawHalf);
    auto done = shot();
    EXPECT_TRUE(nearColor(at(done, 2, 2), kGreen, 2));
    EXPECT_TRUE(nearColor(at(done, 80, 45), kGreen, 2));
    EXPECT_EQ(next->subState, nullptr);
}

TEST_F(TransitionPixels, TheSkipFlagsDropTheCoverOnce) {
    auto from = painted(kRed, nullptr, settings("fade", kBlack, 0.5, 0, 0));
    auto next = painted(kGreen, settings("fade", kBlack, 0.5, 0, 0), nullptr);
    LumG::switchState(from.get());
    frame();
    LumTransitionableState::skipNextTransOut = true;
    LumTransitionableState::skipNextTransIn = true;
    LumG::switchState(next.get());
    auto s = shot();
    EXPECT_EQ(game->_state.get(), next.get());
    EXPECT_TRUE(nearColor(at(s, 80, 45), kGreen, 2)) << "no cover on either side";
    EXPECT_FALSE(LumTransitionableState::skipNextTransOut);
    EXPECT_FALSE(LumTransitionableState::skipNextTransIn);
}

}  // namespace
