// The tiled transition: its grid and delays, its tiles' animations and statuses, the
// built-in strips, and how long a tile transition takes in a running game.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TransitionHarness.hpp"
#include "lumen/addons/transition/GraphicTransTileCircle.hpp"
#include "lumen/addons/transition/GraphicTransTileDiamond.hpp"
#include "lumen/addons/transition/GraphicTransTileSquare.hpp"
#include "lumen/addons/transition/LumTransitionSprite.hpp"
#include "lumen/addons/transition/TransitionTiles.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"

using lumen::LumG;
using lumen::LumPoint;
using lumen::LumRect;
using lumen::LumTransitionSprite;
using lumen::TransitionData;
using lumen::TransitionStatus;
using lumen::TransitionTiles;
using runtime::Dynamic;
using runtime::Ref;

namespace {

using lumen::test::TransitionHarness;

// A null region gives the settings the whole 1280 x 720 game area, and null tile data lets the
// effect fill in its own. The colour is fixed so that the tint can be checked on the tiles.
Ref<TransitionData> tiles(double duration, double dx, double dy, Ref<LumRect> region = nullptr,
                          Dynamic tileData = {}) {
    return runtime::make<TransitionData>("tiles", int32_t(0xFF204080), duration, runtime::make<LumPoint>(dx, dy).get(),
                                         tileData, region.get());
}

// The sprites come back in the order the effect made them, which the index checks below rely on.
// They are plain pointers owned by the effect's group, so they must not be used after the effect
// is destroyed. A member of another type would show up as null.
std::vector<LumTransitionSprite*> tilesOf(TransitionTiles& effect) {
    std::vector<LumTransitionSprite*> out;
    for (auto& m : effect._grpSprites->get_members()) out.push_back(dynamic_cast<LumTransitionSprite*>(m.get()));
    return out;
}

class TiledTransition : public TransitionHarness {
protected:
    // Every test here needs a running game, so begin() is called once at this point, after the
    // base set-up, and the test bodies go straight to their own work.
    void SetUp() override {
        TransitionHarness::SetUp();
        begin();
    }
};

// At 32 pixels, 1280 x 720 takes 40 columns and 23 rows, since 22.5 is rounded up. A negative
// direction starts at the far edge and steps back: the first row is then at 720 - 32 = 688 and the
// last at -16. The delay step is 1 s / 40 = 0.025 s for rows as well as columns, scaled by the
// direction, so with (1, 1) the last tile waits (22 + 39) * 0.025 = 1.525 s.
TEST_F(TiledTransition, TheGridCoversTheRegionAndTheDelaysSweepInTheDirection) {
    struct Case {
        double dx, dy;
        double firstX, stepX, firstY, stepY;
        double lastDelay;  // of the last tile made
    } cases[] = {
        {1, 0, 0, 32, 0, 32, 39 * 0.025},
        {-1, 0, 1248, -32, 0, 32, 39 * 0.025},
        {0, -1, 0, 32, 688, -32, 22 * 0.025},
        {1, 1, 0, 32, 0, 32, (22 + 39) * 0.025},
        {0, 0, 0, 32, 0, 32, 0},
        {0.5, 0, 0, 32, 0, 32, 39 * 0.0125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.dx << ", " << c.dy);
        auto effect = runtime::make<TransitionTiles>(tiles(1, c.dx, c.dy).get());
        std::vector<LumTransitionSprite*> t = tilesOf(*effect);
        // The count has to hold before the fixed indexes below are read, so this stops the test
        // instead of only recording a failure.
        ASSERT_EQ(t.size(), 40u * 23u);
        EXPECT_EQ(t[0]->x, c.firstX);
        EXPECT_EQ(t[0]->y, c.firstY);
        EXPECT_EQ(t[1]->x, c.firstX + c.stepX) << "row by row, each row in column order";
        // Index 40 is the first tile of the second row, so it shows the row step on its own.
        EXPECT_EQ(t[40]->y, c.firstY + c.stepY);
        EXPECT_EQ(t[0]->_delay, 0);
        // The delay is built from fractions that have no exact binary form, so it is compared
        // within a tolerance.
        EXPECT_NEAR(t.back()->_delay, c.lastDelay, 1e-12);
        EXPECT_EQ(t.back()->color, int32_t(0xFF204080)) << "tinted with the settings' colour";
        EXPECT_EQ(t.back()->status, TransitionStatus::FULL);
        effect->destroy();
    }
}

TEST_F(TiledTransition, InATransitionEveryTileIsFixedOnTheScreen) {
    auto transition = runtime::make<lumen::Transition>(tiles(1, 1, 0).get());
    auto* effect = dynamic_cast<TransitionTiles*>(transition->_effect.get());
    ASSERT_NE(effect, nullptr);
    // A zero scroll factor keeps a tile in place on the screen while the camera scrolls, so the
    // cover cannot slide off the view.
    for (LumTransitionSprite* t : tilesOf(*effect)) {
        ASSERT_EQ(t->scrollFactor->x, 0);
        ASSERT_EQ(t->scrollFactor->y, 0);
    }
    transition->destroy();
}

// Building the effect changes the settings it was given: null tile data becomes a record with a
// null asset and a size of 32 x 32. No frame rate is added, so a missing one stays distinguishable
// from a chosen one.
TEST_F(TiledTransition, MissingTileDataIsWrittenIntoTheSettingsAndReused) {
    Ref<TransitionData> data = tiles(1, 1, 0);
    auto first = runtime::make<TransitionTiles>(data.get());
    ASSERT_TRUE(data->tileData.isRecord());
    EXPECT_TRUE(data->tileData.rec().get("asset").isNull());
    EXPECT_EQ(data->tileData.rec().get("width").toInt(), 32);
    EXPECT_EQ(data->tileData.rec().get("height").toInt(), 32);
    EXPECT_FALSE(data->tileData.rec().has("frameRate"));
    // Identity is compared rather than content, because an equal but newly made record would also
    // pass a comparison of the fields.
    const void* record = data->tileData.identity();
    auto second = runtime::make<TransitionTiles>(data.get());
    EXPECT_EQ(data->tileData.identity(), record);
    first->destroy();
    second->destroy();
}

// The given size only sets the spacing: 1280 / 64 = 20 columns and 720 / 48 = 15 rows. The tile
// picture stays the built-in diamond with its own 32-pixel frames, while the frame rate from the
// record does reach the animation.
TEST_F(TiledTransition, WithoutAnAssetTilesUseTheDiamondWhileTheGridUsesTheGivenSize) {
    Dynamic tileData = Dynamic::record({{"width", 64}, {"height", 48}, {"frameRate", 20}});
    auto effect = runtime::make<TransitionTiles>(tiles(1, 1, 0, runtime::make<LumRect>(0, 0, 1280, 720), tileData).get());
    std::vector<LumTransitionSprite*> t = tilesOf(*effect);
    ASSERT_EQ(t.size(), 20u * 15u);
    EXPECT_EQ(t[1]->x, 64);
    EXPECT_EQ(t[20]->y, 48);
    EXPECT_EQ(t[0]->frameWidth, 32);
    EXPECT_EQ(t[0]->frameHeight, 32);
    EXPECT_EQ(t[0]->numFrames, 17);
    EXPECT_EQ(t[0]->animation->getByName("in")->frameRate, 20);
    EXPECT_EQ(t[0]->graphic->assetsClass, &lumen::GraphicTransTileDiamond::staticClass());
    EXPECT_TRUE(t[0]->graphic->persist) << "kept across state switches";
    EXPECT_FALSE(t[0]->graphic->get_destroyOnNoUse());

    // Sizes that cannot lay out a grid fall back to 32-pixel steps.
    auto odd = runtime::make<TransitionTiles>(
        tiles(1, 1, 0, runtime::make<LumRect>(0, 0, 64, 64), Dynamic::record({{"width", 0}})).get());
    // The zero width and the absent height both become 32, so the 64 x 64 region holds 2 x 2
    // tiles.
    EXPECT_EQ(tilesOf(*odd).size(), 4u);
    effect->destroy();
    odd->destroy();
}

TEST_F(TiledTransition, TileDataThatIsNoRecordOrNamesAMissingSheetStillRuns) {
    const Dynamic odd[] = {Dynamic(5), Dynamic::record({{"asset", Dynamic("no/such/sheet.png")}})};
    for (const Dynamic& tileData : odd) {
        auto effect = runtime::make<TransitionTiles>(
            tiles(0.1, 1, 0, runtime::make<LumRect>(0, 0, 64, 32), tileData).get());
        ASSERT_EQ(tilesOf(*effect).size(), 2u);
        effect->setStatus(TransitionStatus::FULL);
        effect->start(TransitionStatus::OUT);
        // The count caps the run at 40 * 0.05 = 2 s, so an effect that never ends fails the check
        // below instead of hanging the test.
        for (int i = 0; i < 40 && effect->_started; ++i) effect->update(0.05);
        EXPECT_FALSE(effect->_started) << tileData.toString();
        effect->destroy();
    }
}

// The strip runs from frame 0, empty, to frame 16, full. The first update reaches 0.026 s and
// still shows 16; the second reaches 0.052 s, passes the 0.05 s delay and already shows 15. After
// that each update moves one frame.
TEST_F(TiledTransition, ATileStartedOutPlaysItsShapeDownToEmptyAfterItsDelay) {
    auto tile = runtime::make<LumTransitionSprite>(0, 0, 0.05);
    EXPECT_EQ(tile->status, TransitionStatus::FULL);
    EXPECT_EQ(tile->animation->frameIndex, 16);
    tile->start(TransitionStatus::OUT);
    std::vector<int32_t> shown;
    for (int i = 0; i < 20; ++i) {
        // The 0.001 s left over by each update adds up to less than one 0.025 s frame over this
        // run, so no frame is skipped and the exact list can be expected.
        tile->update(0.026);  // a little over one frame at 40 frames per second
        shown.push_back(tile->animation->frameIndex);
    }
    std::vector<int32_t> expected = {16};
    for (int f = 15; f >= 0; --f) expected.push_back(f);
    while (expected.size() < shown.size()) expected.push_back(0);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(tile->status, TransitionStatus::EMPTY);
    // The pending status is cleared once it has been taken up, which is how a resting tile differs
    // from one still waiting for its delay.
    EXPECT_EQ(tile->_newStatus, TransitionStatus::UNSET);

    // In from empty rests full.
    tile->setStatus(TransitionStatus::EMPTY);
    tile->start(TransitionStatus::IN);
    EXPECT_EQ(tile->animation->frameIndex, 0);
    // Twenty updates make 0.52 s, more than the 0.05 s delay and the 15 / 40 = 0.375 s of
    // animation together.
    for (int i = 0; i < 20; ++i) tile->update(0.026);
    EXPECT_EQ(tile->status, TransitionStatus::FULL);
    EXPECT_EQ(tile->animation->frameIndex, 16);
    // setStatus jumps at once and cancels nothing: the pending status still fires.
    tile->start(TransitionStatus::OUT);
    tile->setStatus(TransitionStatus::EMPTY);
    EXPECT_EQ(tile->animation->frameIndex, 0);
    // Two updates make 0.052 s, just past the delay, so the OUT requested before the jump now
    // replaces EMPTY.
    tile->update(0.026);
    tile->update(0.026);
    EXPECT_EQ(tile->status, TransitionStatus::OUT);
    tile->destroy();
}

TEST_F(TiledTransition, TheEffectEndsOnlyWhenItsLastTileRests) {
    // Two tiles a half second apart: the second rests 0.5 + 15 / 40 s after the start.
    auto effect = runtime::make<TransitionTiles>(tiles(1, 1, 0, runtime::make<LumRect>(0, 0, 64, 32)).get());
    bool done = false;
    effect->finishCallback = [&] { done = true; };
    effect->setStatus(TransitionStatus::FULL);
    effect->start(TransitionStatus::OUT);
    EXPECT_EQ(effect->_endStatus, TransitionStatus::EMPTY);
    double t = 0;
    std::vector<LumTransitionSprite*> two = tilesOf(*effect);
    // The effect is updated by hand in 0.01 s steps. The limit of 3 s ends the loop if the effect
    // never stops, and the upper bound below then fails.
    while (effect->_started && t < 3) {
        effect->update(0.01);
        t += 0.01;
    }
    EXPECT_EQ(two[0]->status, TransitionStatus::EMPTY);
    EXPECT_EQ(two[1]->status, TransitionStatus::EMPTY);
    // The small allowance absorbs the rounding of many added 0.01 steps; the bound below grants
    // two steps of lateness.
    EXPECT_GT(t, 0.875 - 1e-9);
    EXPECT_LT(t, 0.875 + 0.02);
    EXPECT_FALSE(done) << "reported by the timer, not by the update";
    // One game frame lets the timer run, and only then is the callback called.
    frame(kFrameMs);
    EXPECT_TRUE(done);
    effect->destroy();
}

TEST_F(TiledTransition, InAGameATileTransitionTakesItsNominalTime) {
    // 2 x 1 tiles of 32 pixels over 64 x 32, 1 s, left to right: the second tile starts at
    // 0.5 s and its animation takes 15 frames at 40 per second.
    auto next = runtime::make<lumen::test::Scene>(tiles(1, 1, 0, runtime::make<LumRect>(0, 0, 64, 32)).get());
    LumG::switchState(next.get());
    double t = 0;
    while (t < 3) {
        frame(kFrameMs);
        t += kFrameMs / 1000.0;
        // The first frame has to switch the state and open its in-transition at once; if none were
        // open, the loop would leave at 0.125 s and miss the lower bound. A transition that never
        // closes runs to 3 s and misses the upper one.
        if (!openTransition()) break;
    }
    // The rest is seen in the update at 0.875 s (the animation's last step ends a little
    // later than 0.875 s of 0.125-second steps), the timer fires one frame later.
    EXPECT_GE(t, 0.875 + 0.125);
    EXPECT_LE(t, 0.875 + 3 * 0.125);
}

// Each strip holds 17 frames of 32 pixels side by side, 544 in all. Frame k of the square is 2k
// pixels wide, while the circle and the diamond are 4k - 2 wide on row 16, for example 30 at k =
// 8.
TEST_F(TiledTransition, TheThreeStripsGrowTheirShapesFrameByFrame) {
    Ref<platform::BitmapData> square = runtime::make<lumen::GraphicTransTileSquare>();
    Ref<platform::BitmapData> circle = runtime::make<lumen::GraphicTransTileCircle>();
    Ref<platform::BitmapData> diamond = runtime::make<lumen::GraphicTransTileDiamond>(5, 5);
    auto rowSpan = [](const platform::BitmapData& b, int frame, int row) {
        int n = 0;
        // The top byte of the pixel is its alpha, so this counts the fully opaque pixels in one
        // row of one frame.
        for (int x = 0; x < 32; ++x) n += (b.getPixel32(frame * 32 + x, row) >> 24) == 0xFF;
        return n;
    };
    for (auto* b : {square.get(), circle.get(), diamond.get()}) {
        ASSERT_EQ(b->width(), 544);
        ASSERT_EQ(b->height(), 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 544; ++x) {
                // Pixels are either opaque white or clear, with no soft edges. White matters
                // because a tile is tinted, and white takes on the tint colour unchanged.
                const uint32_t c = b->getPixel32(x, y);
                ASSERT_TRUE(c == 0xFFFFFFFF || (c >> 24) == 0) << x << ", " << y;
                if (x < 32) { ASSERT_EQ(c >> 24, 0u) << "frame 0 is clear"; }
                if (x >= 512) { ASSERT_EQ(c, 0xFFFFFFFF) << "frame 16 is opaque"; }
            }
    }
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(rowSpan(*square, k, 15), 2 * k) << k;
        // From frame 9 on the formula would give 34 or more, wider than the 32-pixel frame, so it
        // is checked only up to 8.
        if (k <= 8) {
            EXPECT_EQ(rowSpan(*circle, k, 16), 4 * k - 2) << k;
            EXPECT_EQ(rowSpan(*diamond, k, 16), 4 * k - 2) << k;
        }
    }
    EXPECT_EQ(rowSpan(*diamond, 9, 0), 4) << "the diamond touches the edges from frame 9 on";
    EXPECT_EQ(rowSpan(*diamond, 8, 0), 0);
    // Pixel 15 * 32 = 480 is the top left corner of frame 15; it is still clear there and is
    // filled only in frame 16.
    EXPECT_EQ(diamond->getPixel32(15 * 32, 0) >> 24, 0u) << "corners last";
    EXPECT_EQ(circle->getPixel32(15 * 32, 0) >> 24, 0u);
}

}  // namespace
