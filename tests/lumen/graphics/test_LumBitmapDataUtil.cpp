/*
 * Checks the pixel helpers of LumBitmapDataUtil on images small enough to work out by hand. Inputs
 * are flat (solid) or position-coded (pattern), so comparing a result with marker(x, y) tells
 * which source pixel landed there. merge and replaceColor write into a bitmap they are given,
 * while addSpacesAndBorders and generateRotations return a new one and compare returns either a
 * code or an image inside a Dynamic. generateRotations also leaves its last transform in the
 * static matrix, so that state must be read before the next call. The closing test reaches several
 * of the same functions by class and method name, as untyped callers do.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lumen/graphics/BitmapTestUtil.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumBitmapDataUtil.hpp"
#include "platform/BitmapData.hpp"

using bitmap_test::marker;
using bitmap_test::pattern;
using bitmap_test::solid;
using lumen::LumBitmapDataUtil;
using lumen::LumPoint;
using lumen::LumRect;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

uint32_t red(uint32_t argb) { return (argb >> 16) & 0xFF; }

// ---- merge ----

TEST(BitmapDataUtilMerge, ChannelWeightsClampOutsideTheByteRange) {
    // The expected reds follow (source * m + dest * (256 - m)) / 256, then a clamp to 0..255. With
    // m = 128 that is (200 * 128 + 100 * 128) / 256 = 150. A multiplier above 256 gives the
    // destination a negative weight, which is how results leave the byte range at both ends.
    struct Case {
        uint32_t source, dest;
        int32_t multiplier;
        uint32_t expectedRed;
    } cases[] = {
        {0xFFC80000, 0xFF640000, 128, 150},  // 200 over 100, half and half
        {0xFFFF0000, 0xFF000000, 512, 255},  // 510 clamped
        {0xFF000000, 0xFFFF0000, 512, 0},    // -255 clamped
        {0xFFC80000, 0xFF640000, 256, 200},  // all source
        {0xFFC80000, 0xFF640000, 0, 100},    // all destination
    };
    for (const Case& c : cases) {
        // Fresh bitmaps for each case, because merge overwrites the destination and a leftover
        // result would feed the next row of the table.
        Ref<BitmapData> src = solid(1, 1, c.source), dst = solid(1, 1, c.dest);
        LumRect r(0, 0, 1, 1);
        LumPoint p(0, 0);
        // Only the first multiplier varies; the other three stay at 256, all source, so the opaque
        // alpha checked below comes straight from the source pixel.
        LumBitmapDataUtil::merge(*src, r, *dst, p, c.multiplier, 256, 256, 256);
        EXPECT_EQ(red(dst->getPixel32(0, 0)), c.expectedRed) << c.multiplier;
        EXPECT_EQ(dst->getPixel32(0, 0) >> 24, 0xFFu);
    }
}

// merge trims its arguments by reference, so a caller that reuses the rectangle or point
// afterwards sees the clipped values, not the ones it passed.
TEST(BitmapDataUtilMerge, ClipsTheCallersRectangleAndPointInPlace) {
    Ref<BitmapData> src = pattern(30, 1);
    Ref<BitmapData> dst = solid(40, 1, 0xFF0000FF);
    // Five columns hang off the left of the source. Cutting them moves r.x from -5 to 0, shrinks
    // the width from 20 to 15 and pushes p.x from 10 to 15, so the remaining pixels land where
    // they would have without the cut.
    LumRect r(-5, 0, 20, 1);
    LumPoint p(10, 0);
    LumBitmapDataUtil::merge(*src, r, *dst, p, 256, 256, 256, 256);
    EXPECT_DOUBLE_EQ(r.x, 0);
    EXPECT_DOUBLE_EQ(r.width, 15);
    EXPECT_DOUBLE_EQ(p.x, 15);
    for (int x = 0; x < 40; ++x) {
        // Columns 15 to 29 take source columns 0 to 14; everything on either side must keep the
        // blue background.
        const uint32_t expected = x >= 15 && x < 30 ? marker(x - 15, 0) : 0xFF0000FFu;
        EXPECT_EQ(dst->getPixel32(x, 0), expected) << x;
    }
}

// The early exit has to come before any clipping. The rectangle starts at -1, so a merge that
// clipped first would leave r.x at 0 and move the point one to the right even though nothing is
// drawn.
TEST(BitmapDataUtilMerge, DestinationPastTheRightEdgeTouchesNothing) {
    Ref<BitmapData> src = pattern(4, 4), dst = solid(4, 4, 0xFF123456);
    // 4.0 is the boundary, the first column outside a bitmap 4 wide; 9.0 is well beyond it.
    for (double px : {4.0, 9.0}) {
        LumRect r(-1, 0, 3, 3);
        LumPoint p(px, 0);
        LumBitmapDataUtil::merge(*src, r, *dst, p, 256, 256, 256, 256);
        EXPECT_DOUBLE_EQ(r.x, -1);
        EXPECT_DOUBLE_EQ(r.width, 3);
        EXPECT_DOUBLE_EQ(p.x, px);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst->getPixel32(x, y), 0xFF123456u);
}

TEST(BitmapDataUtilMerge, NotANumberRectangleLeavesPixelsAlone) {
    Ref<BitmapData> src = pattern(4, 4), dst = solid(4, 4, 0xFF123456);
    // NaN makes ordinary comparisons false, so range tests written as "is it outside?" let it
    // through. The case needs the call to return and leave the pixel at the origin as it was.
    LumRect r(NAN, 0, 3, 3);
    LumPoint p(0, NAN);
    LumBitmapDataUtil::merge(*src, r, *dst, p, 256, 256, 256, 256);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF123456u);
}

TEST(BitmapDataUtilMerge, ColorComponentIsTheUnclampedRule) {
    // Same inputs as the clamped cases above, but the helper returns the raw sum: 510 and -255
    // come back as they are, and limiting them to a byte is left to its caller.
    EXPECT_EQ(LumBitmapDataUtil::mergeColorComponent(200, 100, 128), 150);
    EXPECT_EQ(LumBitmapDataUtil::mergeColorComponent(255, 0, 512), 510);
    EXPECT_EQ(LumBitmapDataUtil::mergeColorComponent(0, 255, 512), -255);
}

// ---- compare ----

TEST(BitmapDataUtilCompare, CodesForSameAndMismatchedSizes) {
    Ref<BitmapData> a = pattern(10, 10);
    // A bitmap compared with itself and with a separate one of equal content both give 0, so the
    // result depends on pixels and not on identity.
    EXPECT_EQ(LumBitmapDataUtil::compare(a, a).toInt(), 0);
    EXPECT_EQ(LumBitmapDataUtil::compare(a, pattern(10, 10)).toInt(), 0);
    // Both dimensions differ here, and -3 rather than -4 shows which mismatch wins.
    EXPECT_EQ(LumBitmapDataUtil::compare(a, pattern(12, 11)).toInt(), -3);  // widths tested first
    EXPECT_EQ(LumBitmapDataUtil::compare(a, pattern(10, 11)).toInt(), -4);
}

TEST(BitmapDataUtilCompare, DifferenceImageMarksOnlyChangedPixels) {
    Ref<BitmapData> a = solid(3, 2, 0xFF102030), b = solid(3, 2, 0xFF102030);
    // One pixel differs in alpha alone and another in colour alone, since the two kinds are
    // encoded differently in the difference image.
    a->setPixel32(1, 0, 0x80102030);  // alpha only
    b->setPixel32(2, 1, 0xFF203010);  // colour
    Dynamic d = LumBitmapDataUtil::compare(a, b);
    // The Dynamic holds a number when the bitmaps are equal or differ in size, and a bitmap only
    // when same-sized images differ, so the cast is checked before use.
    BitmapData* diff = d.as<BitmapData>();
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->getPixel32(1, 0), 0x81FFFFFFu);  // 0x80 - 0xFF + 256
    // Each channel is first minus second, wrapped to a byte: 0x10 - 0x20 and 0x20 - 0x30 both give
    // 0xF0, and 0x30 - 0x10 gives 0x20. The alpha of 0xFF is set for the marked pixel, not
    // computed.
    EXPECT_EQ(diff->getPixel32(2, 1), 0xFFF0F020u);  // per channel, alpha ignored
    // The four unchanged pixels must be fully zero, alpha included, so counting nonzero values
    // finds exactly the two edits.
    int nonZero = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) nonZero += diff->getPixel32(x, y) != 0;
    EXPECT_EQ(nonZero, 2);
}

TEST(BitmapDataUtil, DiffAndMemorySize) {
    // A negative difference wraps by adding 256: 10 - 20 + 256 = 246. Equal values stay 0 and do
    // not become 256.
    EXPECT_EQ(LumBitmapDataUtil::getDiff(10, 20), 246);
    EXPECT_EQ(LumBitmapDataUtil::getDiff(20, 10), 10);
    EXPECT_EQ(LumBitmapDataUtil::getDiff(7, 7), 0);
    // Four bytes per pixel: 10 * 20 * 4 = 800.
    EXPECT_DOUBLE_EQ(LumBitmapDataUtil::getMemorySize(*solid(10, 20, 0)), 800.0);
}

// ---- replaceColor ----

TEST(BitmapDataUtilReplaceColor, ResultShapeWithAndWithoutFetching) {
    Ref<BitmapData> b = solid(3, 3, 0xFF000000);
    // The optional has three outcomes. No match without fetching gives no value, no match with
    // fetching gives an empty list, and a match without fetching also gives an empty list. What an
    // empty list means therefore depends on the fetch flag.
    EXPECT_FALSE(LumBitmapDataUtil::replaceColor(*b, int32_t(0xFFFFFFFF), 0, false).has_value());
    auto none = LumBitmapDataUtil::replaceColor(*b, int32_t(0xFFFFFFFF), 0, true);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());

    b->setPixel32(2, 0, 0xFFFF0000);
    b->setPixel32(0, 2, 0xFFFF0000);
    // The matches were placed at (2, 0) and (0, 2) so that a row-by-row scan and a
    // column-by-column scan would return them in opposite orders.
    auto found = LumBitmapDataUtil::replaceColor(*b, int32_t(0xFFFF0000), int32_t(0xFF00FF00), true);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 2u);
    EXPECT_DOUBLE_EQ((*found)[0]->x, 2);  // row by row
    EXPECT_DOUBLE_EQ((*found)[0]->y, 0);
    EXPECT_DOUBLE_EQ((*found)[1]->x, 0);
    EXPECT_DOUBLE_EQ((*found)[1]->y, 2);
    // The returned points belong to the caller; one already back in the pool could be handed out
    // again and overwritten while the list is in use.
    EXPECT_FALSE((*found)[0]->_inPool);
    EXPECT_EQ(b->getPixel32(2, 0), 0xFF00FF00u);

    auto again = LumBitmapDataUtil::replaceColor(*b, int32_t(0xFF00FF00), int32_t(0xFF0000FF), false);
    ASSERT_TRUE(again.has_value());  // matched, not fetched: an empty list
    EXPECT_TRUE(again->empty());
}

TEST(BitmapDataUtilReplaceColor, AreaLimitsTheScanAndSkipsOutsidePositions) {
    Ref<BitmapData> b = solid(4, 4, 0xFF000000);
    // Columns and rows 1 to 2, so four hits, with (0, 0) and (3, 3) just outside on opposite
    // corners.
    LumRect inner(1, 1, 2, 2);
    auto hits = LumBitmapDataUtil::replaceColor(*b, int32_t(0xFF000000), int32_t(0xFFFFFFFF), true, &inner);
    ASSERT_EQ(hits->size(), 4u);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(b->getPixel32(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(b->getPixel32(3, 3), 0xFF000000u);

    // Reaching past the edges on every side: only the positions inside are looked at.
    Ref<BitmapData> c = solid(4, 4, 0xFF000000);
    // The size is limited to the bitmap's 4 x 4 before the offset is applied, so the scan runs
    // from -2 to 1 on each axis and only 0 and 1 are real positions. All sixteen pixels match the
    // colour, so the count depends on the area alone.
    LumRect wide(-2, -2, 100, 100);
    auto all = LumBitmapDataUtil::replaceColor(*c, int32_t(0xFF000000), int32_t(0xFFFFFFFF), true, &wide);
    EXPECT_EQ(all->size(), 4u);  // 4 x 4 columns and rows from (-2, -2): the 2 x 2 corner is inside
    for (auto& p : *all) {
        EXPECT_GE(p->x, 0);
        EXPECT_GE(p->y, 0);
    }
}

// ---- spaces and borders ----

TEST(BitmapDataUtilSpaces, FramesAreSpacedAndEdgesExtruded) {
    Ref<BitmapData> sheet = pattern(64, 32);
    LumPoint frame(32, 32), spacing(2, 0), border(1, 1);
    Ref<BitmapData> out = LumBitmapDataUtil::addSpacesAndBorders(*sheet, &frame, &spacing, &border);
    // Two frames of 32 plus a border pixel on each side make 34 each, and one gap of 2 between
    // them gives 34 + 2 + 34 = 70. The height has one frame and no gap: 34.
    ASSERT_EQ(out->width(), 70);
    ASSERT_EQ(out->height(), 34);
    // Inner frame pixels land at (1, 1) and (37, 1).
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(out->getPixel32(1 + x, 1 + y), marker(x, y));
            ASSERT_EQ(out->getPixel32(37 + x, 1 + y), marker(32 + x, y));
        }
    }
    // Along a row, columns 0 and 33 are the first frame's borders, 34 and 35 the gap, 36 and 69
    // the second frame's borders. Each border pixel repeats the nearest pixel of its own frame,
    // never of its neighbour.
    for (int y = 1; y < 33; ++y) {
        EXPECT_EQ(out->getPixel32(0, y), marker(0, y - 1));
        EXPECT_EQ(out->getPixel32(33, y), marker(31, y - 1));
        EXPECT_EQ(out->getPixel32(36, y), marker(32, y - 1));
        EXPECT_EQ(out->getPixel32(69, y), marker(63, y - 1));
        EXPECT_EQ(out->getPixel32(34, y), 0u);  // the gap stays transparent
        EXPECT_EQ(out->getPixel32(35, y), 0u);
    }
    for (int x = 1; x < 33; ++x) {
        EXPECT_EQ(out->getPixel32(x, 0), marker(x - 1, 0));
        EXPECT_EQ(out->getPixel32(x, 33), marker(x - 1, 31));
    }
    // Corners take the frame's corner pixels.
    EXPECT_EQ(out->getPixel32(0, 0), marker(0, 0));
    EXPECT_EQ(out->getPixel32(33, 33), marker(31, 31));
    EXPECT_EQ(out->getPixel32(69, 0), marker(63, 0));
}

TEST(BitmapDataUtilSpaces, RegionAloneCopiesThatAreaWithItsBorder) {
    Ref<BitmapData> sheet = pattern(20, 20);
    LumRect region(5, 6, 4, 3);
    LumPoint border(2, 1);
    Ref<BitmapData> out = LumBitmapDataUtil::addSpacesAndBorders(*sheet, nullptr, nullptr, &border, &region);
    // The border counts on both sides: 4 + 2 * 2 = 8 wide and 3 + 2 * 1 = 5 high, with the
    // region's first pixel at (2, 1).
    ASSERT_EQ(out->width(), 8);
    ASSERT_EQ(out->height(), 5);
    EXPECT_EQ(out->getPixel32(2, 1), marker(5, 6));
    EXPECT_EQ(out->getPixel32(5, 3), marker(8, 8));
    EXPECT_EQ(out->getPixel32(0, 0), marker(5, 6));  // corner extrusion
    EXPECT_EQ(out->getPixel32(7, 4), marker(8, 8));
    EXPECT_DOUBLE_EQ(region.x, 5);  // the caller's region is only read
}

TEST(BitmapDataUtilSpaces, ZeroFrameSizeGivesNoCrash) {
    Ref<BitmapData> sheet = pattern(8, 8);
    // A frame size of zero would be a divisor when counting frames, so this case asks only for a
    // bitmap back and accepts any size.
    LumPoint frame(0, 0);
    Ref<BitmapData> out = LumBitmapDataUtil::addSpacesAndBorders(*sheet, &frame);
    ASSERT_TRUE(out);
    EXPECT_GE(out->width(), 0);
}

// ---- rotations ----

bool opaque(const BitmapData& b, int x, int y) { return (b.getPixel32(x, y) >> 24) != 0; }

TEST(BitmapDataUtilRotations, SheetLayoutAndCellContents) {
    // The brush is longer than it is high, so a quarter turn can be told from none by probing
    // single pixels.
    Ref<BitmapData> brush = solid(20, 10, 0xFFFF0000);
    Ref<BitmapData> sheet = LumBitmapDataUtil::generateRotations(*brush, 16);
    // Sixteen turns fit a 4 x 4 grid, and each cell is as wide as the brush's longer side: 4 * 20
    // = 80.
    ASSERT_EQ(sheet->width(), 80);
    ASSERT_EQ(sheet->height(), 80);
    // Cell 0 holds the brush unturned around (10, 10); cell 4 (second row) is turned 90 degrees.
    EXPECT_TRUE(opaque(*sheet, 1, 10));
    EXPECT_FALSE(opaque(*sheet, 10, 3));
    // Cell 4 is centred at (10, 30). Turned, the brush covers x 5 to 15 and y 20 to 40, so (10,
    // 21) is inside and (3, 30) is left of it.
    EXPECT_TRUE(opaque(*sheet, 10, 21));
    EXPECT_FALSE(opaque(*sheet, 3, 30));
    // The shared matrix keeps the last cell's transform: centre (70, 70), turned 15 x 22.5 degrees.
    const lumen::LumMatrix& m = *LumBitmapDataUtil::matrix;
    // (10, 5) is the middle of the brush and must map to the middle of the last cell whatever the
    // angle. These checks stand before the next generateRotations call, which writes to the same
    // matrix.
    EXPECT_NEAR(m.transformX(10, 5), 70, 1e-9);
    EXPECT_NEAR(m.transformY(10, 5), 70, 1e-9);
    EXPECT_NEAR(m.a, std::cos(15 * 22.5 * M_PI / 180), 1e-9);

    Ref<BitmapData> buffered = LumBitmapDataUtil::generateRotations(*brush, 16, false, true);
    // With the last flag set a cell grows from 20 to 30 pixels, 4 * 30 = 120, leaving room around
    // the turned brush.
    EXPECT_EQ(buffered->width(), 120);
    // Cell 0 is centred at (15, 15): the unturned brush spans x 5..25 and y 10..20.
    EXPECT_TRUE(opaque(*buffered, 6, 15));
    EXPECT_TRUE(opaque(*buffered, 24, 19));
    EXPECT_FALSE(opaque(*buffered, 4, 15));
    EXPECT_FALSE(opaque(*buffered, 15, 9));
}

TEST(BitmapDataUtilRotations, ExtraCellsRepeatTheFirstRotations) {
    Ref<BitmapData> brush = pattern(20, 10);
    // Ten turns need a grid of twelve cells, and the two left over are filled by carrying on at 36
    // degrees a step.
    Ref<BitmapData> sheet = LumBitmapDataUtil::generateRotations(*brush, 10);
    ASSERT_EQ(sheet->width(), 80);  // 3 rows, 4 columns
    ASSERT_EQ(sheet->height(), 60);
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) differing += sheet->getPixel32(x, y) != sheet->getPixel32(40 + x, 40 + y);
    EXPECT_EQ(differing, 0);  // cell 10 (360 degrees) repeats cell 0

    EXPECT_EQ(LumBitmapDataUtil::generateRotations(*brush, 0)->width(), 20);  // one frame at least
}

TEST(BitmapDataUtil, ReachableByName) {
    EXPECT_EQ(bitmap_test::callStatic("lumen.util.LumBitmapDataUtil", "getDiff", {10, 20}).toInt(), 246);
    Ref<BitmapData> a = pattern(2, 2), b = pattern(3, 2);
    EXPECT_EQ(bitmap_test::callStatic("lumen.util.LumBitmapDataUtil", "compare", {Dynamic(a), Dynamic(b)}).toInt(), -3);
    // Through the name lookup the optional list arrives as a plain array; one pixel of the pattern
    // has this colour, hence one entry.
    Dynamic list = bitmap_test::callStatic("lumen.util.LumBitmapDataUtil", "replaceColor",
                                           {Dynamic(a), int32_t(marker(1, 1)), 0, true});
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.arr().items.size(), 1u);
    Dynamic rotations = bitmap_test::callStatic("lumen.util.LumBitmapDataUtil", "generateRotations", {Dynamic(a), 4});
    EXPECT_EQ(rotations.as<BitmapData>()->width(), 4);
    // The static matrix must be readable as a field by name too, not only the functions.
    EXPECT_TRUE(runtime::Reflect::field(bitmap_test::classValue("lumen.util.LumBitmapDataUtil"), "matrix").as<lumen::LumMatrix>());
}

}  // namespace
