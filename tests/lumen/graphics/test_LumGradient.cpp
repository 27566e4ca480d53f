/*
 * Checks LumGradient from its matrix and ratio calculation up to bitmaps, colour arrays, overlays
 * and sprites. createGradientBitmapData serves as the reference: the array and sprite tests
 * compare their output with a bitmap made from the same arguments. Expected colours are taken at
 * pixel centres, half a pixel in from each edge, so the end pixels are close to the end colours
 * but need not equal them, which explains the small tolerances. Unless a rotation is passed, the
 * gradient runs from top to bottom.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lumen/LumSprite.hpp"
#include "lumen/graphics/BitmapTestUtil.hpp"
#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/util/LumGradient.hpp"
#include "platform/BitmapData.hpp"

using lumen::GradientFillInfo;
using lumen::LumGradient;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Colours are signed 32-bit ARGB values, so an opaque one has its top bit set and needs the cast
// from an unsigned literal.
constexpr int32_t kBlack = int32_t(0xFF000000);
constexpr int32_t kClear = 0x00000000;
constexpr int32_t kRed = int32_t(0xFFFF0000);
constexpr int32_t kGreen = int32_t(0xFF00FF00);
constexpr int32_t kBlue = int32_t(0xFF0000FF);

int alphaOf(uint32_t c) { return int(c >> 24); }
// The shift picks the channel: 16 for red, 8 for green, 0 for blue.
int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

TEST(Gradient, VerticalOpacityFallsSteadilyFromTopToBottom) {
    Ref<BitmapData> b = LumGradient::createGradientBitmapData(1, 256, {kBlack, kClear});
    ASSERT_EQ(b->width(), 1);
    ASSERT_EQ(b->height(), 256);
    EXPECT_GE(alphaOf(b->getPixel32(0, 0)), 254);
    EXPECT_LE(alphaOf(b->getPixel32(0, 255)), 1);
    for (int y = 0; y < 256; ++y) {
        // Row y is sampled at y + 0.5, so row 0 expects 254.5 and row 255 about 0.5. That is why
        // the end checks allow 254 and 1 instead of asking for 255 and 0.
        const double expected = 255.0 * (1.0 - (y + 0.5) / 256.0);
        EXPECT_NEAR(alphaOf(b->getPixel32(0, y)), expected, 1.0) << y;
        if (y > 0) {
            // The tolerance above would let neighbouring rows swap by a level; this forbids any
            // step back up.
            EXPECT_LE(alphaOf(b->getPixel32(0, y)), alphaOf(b->getPixel32(0, y - 1)));
        }
        // Both stops are black, so only opacity may change, and the colour bits must stay zero
        // down to the most transparent row.
        EXPECT_EQ(b->getPixel32(0, y) & 0xFFFFFF, 0u);
    }
}

TEST(Gradient, RotationZeroRunsLeftToRight) {
    Ref<BitmapData> b = LumGradient::createGradientBitmapData(256, 4, {kBlack, kClear}, 1, 0);
    EXPECT_GE(alphaOf(b->getPixel32(0, 2)), 254);
    EXPECT_LE(alphaOf(b->getPixel32(255, 2)), 1);
    // Column 128 is sampled at 128.5 / 256, which leaves 255 * (1 - 0.502), about 127.
    EXPECT_NEAR(alphaOf(b->getPixel32(128, 0)), 127, 1.5);
    // With a horizontal gradient the rows must be identical; a slight tilt would make row 0 and
    // row 3 differ.
    for (int x = 0; x < 256; x += 17) EXPECT_EQ(b->getPixel32(x, 0), b->getPixel32(x, 3)) << x;
}

TEST(Gradient, ThreeStopsPassThroughTheMiddleColour) {
    // An odd height gives a true middle row: 127.5 / 255 is exactly one half. The middle stop has
    // ratio 127, not 127.5, so the row may already lean slightly towards blue.
    Ref<BitmapData> b = LumGradient::createGradientBitmapData(1, 255, {kRed, kGreen, kBlue});
    const uint32_t top = b->getPixel32(0, 0), middle = b->getPixel32(0, 127), bottom = b->getPixel32(0, 254);
    EXPECT_GE(channel(top, 16), 250);
    EXPECT_GE(channel(middle, 8), 250);
    EXPECT_LE(channel(middle, 16), 4);
    EXPECT_GE(channel(bottom, 0), 250);
    EXPECT_EQ(alphaOf(middle), 255);
}

TEST(Gradient, MatrixRatiosAlphasAndBox) {
    // The step between stops is 255 / (count - 1) cut to a whole number before it is multiplied.
    // Five colours give 63, so the stops are 63, 126 and 189, and the last is set to 255 instead
    // of 4 * 63 = 252. With one colour or none the list is still {0, 255}.
    struct Case {
        std::vector<int32_t> colors;
        std::vector<int32_t> ratio;
    } cases[] = {
        {{kRed}, {0, 255}},
        {{kRed, kBlue}, {0, 255}},
        {{kRed, kGreen, kBlue}, {0, 127, 255}},
        {{kRed, kGreen, kBlue, kBlack}, {0, 85, 170, 255}},
        {{kRed, kGreen, kBlue, kBlack, kRed}, {0, 63, 126, 189, 255}},
        {{}, {0, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(LumGradient::createGradientMatrix(10, 10, c.colors).ratio, c.ratio);

    const GradientFillInfo info =
        LumGradient::createGradientMatrix(100, 50, {int32_t(0x80FF0000), kBlue, kClear}, 2, 0);
    ASSERT_EQ(info.alpha.size(), 3u);
    // Opacity is split from the colour and scaled to 0..1, so 0x80 becomes 128 / 255.
    EXPECT_DOUBLE_EQ(info.alpha[0], 128.0 / 255);
    EXPECT_DOUBLE_EQ(info.alpha[1], 1.0);
    EXPECT_DOUBLE_EQ(info.alpha[2], 0.0);
    const lumen::LumMatrix& m = *info.matrix;
    EXPECT_DOUBLE_EQ(m.a, 100 / 1638.4);
    EXPECT_DOUBLE_EQ(m.b, 0);
    EXPECT_DOUBLE_EQ(m.c, 0);
    EXPECT_DOUBLE_EQ(m.d, 25 / 1638.4);  // the height divided by the chunk size
    // The offsets are the centre of the box: half of 100 across, and half of the chunk-reduced
    // height of 25 down.
    EXPECT_DOUBLE_EQ(m.tx, 50);
    EXPECT_DOUBLE_EQ(m.ty, 12.5);

    const GradientFillInfo down = LumGradient::createGradientMatrix(100, 50, {kRed, kBlue});
    const lumen::LumMatrix& turned = *down.matrix;
    // A quarter turn moves the scale from a and d to b and c, with the height in b and the negated
    // width in c. The cosine of 90 degrees is not exactly zero in floating point, so these checks
    // use a tolerance.
    EXPECT_NEAR(turned.b, 50 / 1638.4, 1e-15);
    EXPECT_NEAR(turned.c, -100 / 1638.4, 1e-15);
    EXPECT_NEAR(turned.a, 0, 1e-15);
}

TEST(Gradient, ZeroSizesBecomeOnePixel) {
    // Each dimension is raised to one on its own; the other keeps the requested size.
    Ref<BitmapData> b = LumGradient::createGradientBitmapData(0, 10, {kRed, kBlue});
    EXPECT_EQ(b->width(), 1);
    EXPECT_EQ(b->height(), 10);
    EXPECT_EQ(LumGradient::createGradientBitmapData(3, 0, {kRed, kBlue})->height(), 1);
}

TEST(Gradient, ChunksRepeatRowsAndFillTheRestWithTheLastColour) {
    const int32_t last = int32_t(0x800000FF);
    // Ten rows in chunks of 4 make a gradient 2.5 rows high. Two whole rows of it are stretched to
    // rows 0 to 7, and rows 8 and 9 have no full chunk, so they take the last colour with its
    // alpha of 0x80 unchanged.
    Ref<BitmapData> b = LumGradient::createGradientBitmapData(2, 10, {kRed, last}, 4);
    for (int y = 1; y < 4; ++y) EXPECT_EQ(b->getPixel32(0, y), b->getPixel32(0, 0)) << y;
    for (int y = 5; y < 8; ++y) EXPECT_EQ(b->getPixel32(1, y), b->getPixel32(1, 4)) << y;
    EXPECT_NE(b->getPixel32(0, 0), b->getPixel32(0, 4));
    EXPECT_EQ(b->getPixel32(0, 8), uint32_t(last));
    EXPECT_EQ(b->getPixel32(1, 9), uint32_t(last));
    // The first band shows the colour a quarter of the way down a 2.5-row box, the second the
    // colour at 1.5 / 2.5.
    EXPECT_NEAR(channel(b->getPixel32(0, 0), 16), 255 * (1 - 0.5 / 2.5), 2);
    EXPECT_NEAR(channel(b->getPixel32(0, 4), 16), 255 * (1 - 1.5 / 2.5), 2);
}

TEST(Gradient, ArrayIsColumnZeroRowByRow) {
    const std::vector<int32_t> vertical = LumGradient::createGradientArray(5, 7, {kRed, kBlue});
    Ref<BitmapData> b = LumGradient::createGradientBitmapData(5, 7, {kRed, kBlue});
    ASSERT_EQ(vertical.size(), 7u);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(uint32_t(vertical[size_t(y)]), b->getPixel32(0, y));
    // With rotation 0 the array does not follow the gradient. It still reads down column 0, so its
    // six entries are one colour, sampled at 0.5 / 50 of the width.
    const std::vector<int32_t> horizontal = LumGradient::createGradientArray(50, 6, {kRed, kBlue}, 1, 0);
    ASSERT_EQ(horizontal.size(), 6u);
    for (int32_t c : horizontal) EXPECT_EQ(c, horizontal.front());
    EXPECT_GE(channel(uint32_t(horizontal.front()), 16), 245);  // the left edge's colour
}

TEST(Gradient, OverlayIsCutToTheDestinationAndBlended) {
    Ref<BitmapData> dest = bitmap_test::solid(50, 50, 0xFFFFFFFF);
    // Both stops are the same half-opaque black, so cutting the gradient from 100 to 50 columns
    // cannot alter the expected colour at either edge.
    Ref<BitmapData> out = LumGradient::overlayGradientOnBitmapData(dest, 100, 20, {int32_t(0x80000000), int32_t(0x80000000)});
    // The overlay draws into the bitmap it was given and returns that same object, so no copy
    // protects the caller's pixels.
    EXPECT_EQ(out.get(), dest.get());
    for (int x : {0, 49}) {
        const uint32_t c = dest->getPixel32(x, 10);
        EXPECT_EQ(alphaOf(c), 255);
        // Black at alpha 128 leaves 255 * (1 - 128 / 255) = 127 of the white.
        EXPECT_NEAR(channel(c, 16), 127, 2);  // half black over white
        EXPECT_EQ(dest->getPixel32(x, 20), 0xFFFFFFFFu);
    }
    // Placed at (40, 45): what falls outside is clipped.
    Ref<BitmapData> small = bitmap_test::solid(50, 50, 0xFFFFFFFF);
    // Of the 20 x 20 gradient only columns 40 to 49 and rows 45 to 49 fall on the bitmap. The
    // probes sit just left of it, on its last pixel and just above it.
    LumGradient::overlayGradientOnBitmapData(small, 20, 20, {kBlack, kBlack}, 40, 45);
    EXPECT_EQ(small->getPixel32(39, 49), 0xFFFFFFFFu);
    EXPECT_EQ(small->getPixel32(49, 49), 0xFF000000u);
    EXPECT_EQ(small->getPixel32(45, 44), 0xFFFFFFFFu);
}

// An empty subclass, so the sprite tests run with the GraphicsTest fixture while the plain
// gradient tests do without it.
class GradientSprite : public graphics_test::GraphicsTest {};

TEST_F(GradientSprite, ShowsTheGradientAsItsPixels) {
    Ref<lumen::LumSprite> sprite = LumGradient::createGradientLumSprite(4, 16, {kRed, kBlue});
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->graphic);
    Ref<BitmapData> expected = LumGradient::createGradientBitmapData(4, 16, {kRed, kBlue});
    const BitmapData& shown = *sprite->graphic->bitmap;
    ASSERT_EQ(shown.width(), 4);
    ASSERT_EQ(shown.height(), 16);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(shown.getPixel32(1, y), expected->getPixel32(1, y)) << y;
    EXPECT_EQ(sprite->numFrames, 1);
    Dynamic byName = bitmap_test::callStatic("lumen.util.LumGradient", "createGradientLumSprite",
                                             {2, 2, Dynamic::array({kRed, kBlue})});
    // A 2 x 2 request with the remaining arguments left out shows that the defaults apply to calls
    // by name as well.
    EXPECT_NE(byName.as<lumen::LumSprite>(), nullptr);
}

TEST(Gradient, ReachableByName) {
    Dynamic info = bitmap_test::callStatic("lumen.util.LumGradient", "createGradientMatrix",
                                           {10, 10, Dynamic::array({kRed, kGreen, kBlue})});
    Dynamic ratio = runtime::Reflect::field(info, "ratio");
    ASSERT_TRUE(ratio.isArray());
    // The struct's fields must be readable through reflection; 127 is the middle stop for three
    // colours.
    EXPECT_EQ(ratio.arr().items[1].toInt(), 127);
    Dynamic bitmap = bitmap_test::callStatic("lumen.util.LumGradient", "createGradientBitmapData",
                                             {4, 8, Dynamic::array({kRed, kBlue}), 2});
    ASSERT_NE(bitmap.as<BitmapData>(), nullptr);
    // A chunk size of 2 makes the steps coarser but must not shrink the bitmap, so the height
    // stays 8.
    EXPECT_EQ(bitmap.as<BitmapData>()->height(), 8);
    Dynamic list = bitmap_test::callStatic("lumen.util.LumGradient", "createGradientArray",
                                           {4, 3, Dynamic::array({kRed, kBlue})});
    EXPECT_EQ(list.arr().items.size(), 3u);
}

}  // namespace
