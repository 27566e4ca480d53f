/*
 * Checks a single LumFrame: its texture coordinates and cached matrices, painting it onto bitmaps,
 * and making clipped, bordered or copied frames from it. The make helper builds a frame with given
 * numbers on one of two graphics shared by the tests, and its matrices then decide where painting
 * puts the region. Expected matrices are written as six numbers in the order a, b, c, d, tx, ty,
 * and painted results are compared with the known colours of the sheet image. The last tests reach
 * the same frame through Reflect, where writes must have the same effect as in code.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using graphics_test::fixture;
using lumen::LumFrame;
using lumen::LumFrameAngle;
using lumen::LumFrameType;
using lumen::LumGraphic;
using lumen::LumMatrix;
using lumen::LumPoint;
using lumen::LumRect;
using platform::BitmapData;
using runtime::Ref;

namespace {

constexpr LumFrameAngle A0 = LumFrameAngle::ANGLE_0;
constexpr LumFrameAngle A90 = LumFrameAngle::ANGLE_90;
constexpr LumFrameAngle AN90 = LumFrameAngle::ANGLE_NEG_90;

using M6 = std::array<double, 6>;

// Puts a matrix into the order of the cached arrays, so the two can be compared directly. The
// comparison is exact, with no tolerance.
M6 entries(const LumMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// sheetPixel gives every pixel of the 64x32 sheet a colour of its own, with 4 * x as red and 8 * y
// as green: (10, 4) is 0xFF282080. A painted pixel therefore tells which stored pixel it came
// from. The 64x64 graphic serves tests in which mainly the geometry counts.
class Frame : public graphics_test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        sheet = LumGraphic::fromAssetKey(fixture("sheet.png"));
        big = LumGraphic::fromRectangle(64, 64, -1);
    }

    // Takes region, offset and source size as plain numbers, in that order, so tests can state a
    // trimmed or turned frame in one line.
    Ref<LumFrame> make(Ref<LumGraphic> g, double x, double y, double w, double h, double ox, double oy, double sw,
                       double sh, LumFrameAngle angle = A0, bool flipX = false) {
        Ref<LumFrame> f = runtime::make<LumFrame>(g, angle, flipX);
        f->set_frame(LumRect::get(x, y, w, h));
        f->offset->set(ox, oy);
        f->sourceSize->set(sw, sh);
        // Comes last because the matrices are worked out from the region and the offset; the
        // offset is written straight into its point above, which leaves matrices cached earlier
        // out of date.
        f->cacheFrameMatrix();
        return f;
    }

    // Pixel (x, y) of the sheet fixture.
    static uint32_t sheetPixel(int x, int y) { return 0xFF000080u | uint32_t(4 * x) << 16 | uint32_t(8 * y) << 8; }

    Ref<LumGraphic> sheet, big;
};

TEST_F(Frame, NewFrameDefaults) {
    Ref<LumFrame> tile = runtime::make<LumFrame>(sheet);
    EXPECT_EQ(tile->type, LumFrameType::REGULAR);
    EXPECT_FALSE(tile->name);
    EXPECT_FALSE(tile->frame);
    EXPECT_FALSE(tile->uv);
    EXPECT_DOUBLE_EQ(tile->sourceSize->x, 0);
    // Before a region is set the matrices hold six zeros, not the identity, so a frame is not
    // ready for drawing when it is made.
    EXPECT_EQ(tile->blitMatrix(), M6{});
    EXPECT_EQ(tile->tileMatrix(), M6{});
    // The render flags are shared by the whole program and are read when a frame is made: with
    // tile rendering off, the next frame has no tile matrix at all.
    lumen::LumG::renderTile = false;
    lumen::LumG::renderBlit = true;
    Ref<LumFrame> blit = runtime::make<LumFrame>(sheet);
    EXPECT_FALSE(blit->tileMatrix());
}

TEST_F(Frame, RegionSetsTextureCoordinates) {
    Ref<LumFrame> f = runtime::make<LumFrame>(sheet);
    // The uv rectangle holds edges, not a size: its width is the right edge, (16 + 32) / 64 =
    // 0.75, and its height the bottom edge, (8 + 24) / 32 = 1.
    f->set_frame(LumRect::get(16, 8, 32, 24));
    EXPECT_DOUBLE_EQ(f->uv->x, 0.25);
    EXPECT_DOUBLE_EQ(f->uv->y, 0.25);
    EXPECT_DOUBLE_EQ(f->uv->width, 0.75);
    EXPECT_DOUBLE_EQ(f->uv->height, 1.0);
    // A later region is written into the same uv object, so a pointer taken before stays valid.
    LumRect* uv = f->uv.get();
    f->set_frame(LumRect::get(0, 0, 64, 32));
    EXPECT_EQ(f->uv.get(), uv);
    f->set_frame(nullptr);
    EXPECT_EQ(f->uv.get(), uv);  // kept
}

TEST_F(Frame, CachedMatricesForEachAngle) {
    struct Case {
        LumFrameAngle angle;
        M6 blit, tile;
    } cases[] = {
        {A0, {1, 0, 0, 1, -8, -17}, {1, 0, 0, 1, 2, 3}},
        {AN90, {0, -1, 1, 0, -18, 43}, {0, -1, 1, 0, 2, 33}},
        {A90, {0, 1, -1, 0, 62, -7}, {0, 1, -1, 0, 42, 3}},
    };
    // The blit matrix starts from places on the whole image, the tile matrix from places in the
    // region. Upright, blit moves by 2 - 10 = -8 and 3 - 20 = -17, tile by the offset (2, 3).
    // Turned by 90, the stored bottom-left corner (10, 60) lands on the offset: x = 62 - 60 = 2, y
    // = 10 - 7 = 3.
    for (const Case& c : cases) {
        Ref<LumFrame> f = make(big, 10, 20, 30, 40, 2, 3, 50, 50, c.angle);
        EXPECT_EQ(f->blitMatrix(), c.blit) << int(c.angle);
        EXPECT_EQ(f->tileMatrix(), c.tile) << int(c.angle);
    }
    // The turned region's top-right stored corner lands on the offset.
    Ref<LumFrame> turned = make(big, 10, 20, 30, 40, 2, 3, 50, 50, AN90);
    LumMatrix m;
    // With x = 40 and y = 20 the matrix gives 20 - 18 = 2 and -40 + 43 = 3.
    turned->fillBlitMatrix(&m);
    EXPECT_DOUBLE_EQ(m.transformX(40, 20), 2);
    EXPECT_DOUBLE_EQ(m.transformY(40, 20), 3);
}

TEST_F(Frame, PrepareMatrix) {
    Ref<LumFrame> f = make(big, 10, 20, 30, 40, 2, 3, 30, 40);
    LumMatrix m;
    // Without an angle or mirroring the prepared matrix is the cached tile matrix as it stands.
    EXPECT_EQ(entries(*f->prepareMatrix(&m)), *f->tileMatrix());

    Ref<LumFrame> mirrored = make(big, 10, 20, 30, 40, 0, 0, 30, 40, A0, true);
    mirrored->prepareMatrix(&m, A0, true);  // same flag as the frame's: unmirrored
    EXPECT_EQ(entries(m), (M6{1, 0, 0, 1, 0, 0}));
    // Mirroring happens inside the source width: x becomes 30 - x, so the frame stays in its box
    // instead of moving to negative places.
    mirrored->prepareMatrix(&m, A0, false);  // differs: mirrored inside the 30-wide box
    EXPECT_EQ(entries(m), (M6{-1, 0, 0, 1, 30, 0}));

    lumen::LumG::renderTile = false;
    lumen::LumG::renderBlit = true;
    // Filled with other numbers first, so that values left over from before would be seen. With
    // tile rendering off the result is the identity, whatever angle and mirroring are asked for.
    m.setTo(2, 2, 2, 2, 2, 2);
    EXPECT_EQ(entries(*f->prepareMatrix(&m, A90, true, true)), (M6{1, 0, 0, 1, 0, 0}));
}

TEST_F(Frame, RotateAndFlip) {
    Ref<LumFrame> f = make(big, 0, 0, 10, 10, 0, 0, 50, 36);
    LumMatrix m;
    // The turn alone gives x = 36 - y, with 36 being the source height; mirroring inside the
    // turned width of 36 makes it 36 - (36 - y) = y. The two shifts cancel, which leaves a matrix
    // that swaps x and y.
    EXPECT_EQ(entries(*f->rotateAndFlip(&m, A90, true)), (M6{0, 1, 1, 0, 0, 0}));

    // Turning uses the exact source size, mirroring the truncated and exchanged one.
    f->sourceSize->set(50.7, 36.2);
    // Starts again from the identity, so the first result does not flow into the second.
    m.identity();
    f->rotateAndFlip(&m, AN90, true);
    // The mirroring uses 36, cut down from 36.2, as the box is 36 wide after the turn; the turn
    // itself keeps the exact 50.7.
    EXPECT_DOUBLE_EQ(m.tx, 36);
    EXPECT_DOUBLE_EQ(m.ty, 50.7);
}

TEST_F(Frame, SortsByTheNumberInTheName) {
    // prefix and postfix tell how much to cut from the front and the back of a name before the
    // rest is read as a number: "a10.png" with 1 and 4 leaves "10". As numbers, 2 comes before 10,
    // where plain text order would have "a10" first.
    struct Case {
        std::vector<std::string> names;
        int prefix, postfix;
        std::vector<std::string> sorted;
    } cases[] = {
        {{"a2", "a10", "a1"}, 1, 0, {"a1", "a2", "a10"}},
        {{"a2.png", "a10.png", "a1.png"}, 1, 4, {"a1.png", "a2.png", "a10.png"}},
        {{"a1", "aX", "a0"}, 1, 0, {"aX", "a0", "a1"}},  // no number counts as 0; ties keep their order
        {{"run9", "run10", "run"}, 3, 0, {"run", "run9", "run10"}},
        {{"x0x10", "x0x2"}, 1, 0, {"x0x2", "x0x10"}},  // hexadecimal after the prefix
        {{"b-3", "b2", "b-10"}, 1, 0, {"b-10", "b-3", "b2"}},
        {{"\xC3\xA9" "12", "\xC3\xA9" "3"}, 1, 0, {"\xC3\xA9" "3", "\xC3\xA9" "12"}},  // lengths in UTF-16 units
        {{}, 0, 0, {}},
    };
    // In the accented names the first letter takes two bytes but is one UTF-16 unit, so a prefix
    // of 1 skips all of it; counting bytes would leave half a letter before the number. The empty
    // list must come back empty.
    for (const Case& c : cases) {
        std::vector<Ref<LumFrame>> frames;
        for (const std::string& n : c.names) {
            frames.push_back(runtime::make<LumFrame>(big));
            frames.back()->name = n;
        }
        LumFrame::sort(frames, c.prefix, c.postfix);
        std::vector<std::string> got;
        for (const auto& f : frames) got.push_back(*f->name);
        EXPECT_EQ(got, c.sorted);
    }
    Ref<LumFrame> a = runtime::make<LumFrame>(big), b = runtime::make<LumFrame>(big);
    a->name = "f9";
    b->name = "f10";
    // Only the sign of the result is fixed. A prefix longer than the name leaves nothing to read,
    // so both count as 0 and compare as equal.
    EXPECT_LT(LumFrame::sortByName(a.get(), b.get(), 1, 0), 0);
    EXPECT_EQ(LumFrame::sortByName(a.get(), b.get(), 5, 0), 0);  // past the end: both 0
}

TEST_F(Frame, TextForm) {
    Ref<LumFrame> f = runtime::make<LumFrame>(big);
    // A missing name is printed as the word null, so the text form works on a frame that was never
    // named.
    EXPECT_EQ(f->toString(), "(name: null)");
    f->name = "idle0003";
    EXPECT_EQ(f->toString(), "(name: idle0003)");
}

TEST_F(Frame, DestroyReturnsPooledObjects) {
    Ref<LumFrame> f = make(big, 1, 2, 3, 4, 0, 0, 3, 4);
    // These references are taken before the call, because the frame lets go of its objects and
    // they could not be looked at afterwards.
    Ref<LumPoint> size = f->sourceSize, at = f->offset;
    Ref<LumRect> region = f->frame, uv = f->uv;
    f->destroy();
    EXPECT_FALSE(f->sourceSize);
    EXPECT_FALSE(f->offset);
    EXPECT_FALSE(f->frame);
    EXPECT_FALSE(f->uv);
    EXPECT_FALSE(f->parent);
    EXPECT_FALSE(f->blitMatrix());
    EXPECT_TRUE(region->_inPool);  // the region it was handed
    // Its own points and uv are inside it: they stay with it, out of the pools.
    for (const runtime::Object* own : {static_cast<runtime::Object*>(size.get()), static_cast<runtime::Object*>(at.get()),
                                       static_cast<runtime::Object*>(uv.get())})
        EXPECT_EQ(own->partOwner(), f.get());
    EXPECT_FALSE(size->_inPool || at->_inPool || uv->_inPool);
    // A destroyed frame reports a null object instead of crashing.
    EXPECT_THROW(f->paint(), runtime::Exception);
    LumMatrix m;
    // The matrix has no value after destroy, so asking for it has to raise instead of filling m
    // with something that looks usable.
    EXPECT_THROW(f->prepareBlitMatrix(&m), runtime::Exception);
}

// ---- painting ----

TEST_F(Frame, TargetBitmapSizeFollowsTheSourceSize) {
    Ref<LumFrame> f = make(big, 0, 0, 10, 10, 0, 0, 40.9, 30.2);
    // Without a target a new bitmap is made, with the source size cut down to whole pixels: 40.9
    // by 30.2 gives 40 by 30.
    Ref<BitmapData> made = f->paint();
    EXPECT_EQ(made->width(), 40);
    EXPECT_EQ(made->height(), 30);
    Ref<BitmapData> fits = runtime::make<BitmapData>(40, 30);
    // With the last flag set, a bitmap of the right size is painted on and returned. One that is a
    // pixel too wide is disposed and replaced, so the caller has to go on with the returned bitmap
    // and drop the one it passed.
    EXPECT_EQ(f->paint(fits, nullptr, false, true).get(), fits.get());
    Ref<BitmapData> wrong = runtime::make<BitmapData>(41, 30);
    Ref<BitmapData> replaced = f->paint(wrong, nullptr, false, true);
    EXPECT_NE(replaced.get(), wrong.get());
    EXPECT_TRUE(wrong->disposed());
    EXPECT_EQ(replaced->width(), 40);
}

TEST_F(Frame, PaintClearsOrBlends) {
    Ref<LumFrame> f = make(sheet, 0, 0, 2, 2, 1, 1, 4, 4);  // 2x2 region inside a 4x4 box
    // Half-transparent red marks what was there before, so cleared, painted and untouched pixels
    // can be told apart.
    Ref<BitmapData> target = runtime::make<BitmapData>(8, 8, true, 0x80FF0000u);
    Ref<LumPoint> at = LumPoint::get(2, 2);
    // The 4x4 box starts at (2, 2) and covers 2 to 5. The region sits at 2 + 1 = 3 and covers 3 to
    // 4, so (5, 5) is inside the box but outside the region and ends up clear.
    f->paint(target, at.get());
    EXPECT_EQ(target->getPixel32(1, 1), 0x80FF0000u);  // outside the 4x4 area
    EXPECT_EQ(target->getPixel32(2, 2), 0u);           // cleared, not painted
    EXPECT_EQ(target->getPixel32(3, 3), sheetPixel(0, 0));
    EXPECT_EQ(target->getPixel32(5, 5), 0u);
    EXPECT_EQ(target->getPixel32(6, 6), 0x80FF0000u);

    Ref<BitmapData> blended = runtime::make<BitmapData>(8, 8, true, 0x80FF0000u);
    // The third argument asks for blending: the box is not cleared first, and the red stays
    // wherever the region has no pixel.
    f->paint(blended, at.get(), true);
    EXPECT_EQ(blended->getPixel32(2, 2), 0x80FF0000u);  // nothing cleared
    EXPECT_EQ(blended->getPixel32(3, 3), sheetPixel(0, 0));
}

TEST_F(Frame, EmptyFramePaintsNothing) {
    Ref<LumFrame> f = make(sheet, 0, 0, 4, 4, 0, 0, 4, 4);
    // The region is a valid 4x4 one, so it is the type alone that keeps its pixels from being
    // painted.
    f->type = LumFrameType::EMPTY;
    Ref<BitmapData> made = f->paint();
    EXPECT_EQ(made->getPixel32(0, 0), 0u);
    Ref<BitmapData> target = runtime::make<BitmapData>(4, 4, true, 0xFFFFFFFFu);
    Ref<LumPoint> origin = LumPoint::get(0, 0);
    // The box is still cleared on a given target; the white it was filled with makes that visible.
    f->paint(target, origin.get());
    EXPECT_EQ(target->getPixel32(3, 3), 0u);
}

TEST_F(Frame, UprightTrimmedFrameLandsAtItsOffset) {
    // The region starts at 100 + 5 = 105 and 0 + 7 = 7 on the target. Its last pixel, stored at
    // (15, 9), lands at (110, 12), and the column left of it stays clear.
    Ref<LumFrame> f = make(sheet, 10, 4, 6, 6, 5, 7, 20, 20);
    Ref<BitmapData> target = runtime::make<BitmapData>(130, 40);
    Ref<LumPoint> at = LumPoint::get(100, 0);
    f->paint(target, at.get());
    EXPECT_EQ(target->getPixel32(105, 7), sheetPixel(10, 4));
    EXPECT_EQ(target->getPixel32(110, 12), sheetPixel(15, 9));
    EXPECT_EQ(target->getPixel32(104, 7), 0u);
}

TEST_F(Frame, TurnedFramesPaintUpright) {
    // Stored turned by -90 (Sparrow): upright (u, v) comes from stored (w - 1 - v, u).
    Ref<LumFrame> neg = make(sheet, 32, 0, 8, 12, 0, 0, 12, 8, AN90);
    Ref<BitmapData> a = neg->paint();
    ASSERT_EQ(a->width(), 12);
    ASSERT_EQ(a->height(), 8);
    // Pixel (0, 0) must come from (39, 0), the top-right corner of the stored region. Assertions
    // are used here because one wrong turn would otherwise report most of the 96 pixels.
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 12; ++u) ASSERT_EQ(a->getPixel32(u, v), sheetPixel(32 + 7 - v, u)) << u << "," << v;

    // Stored turned by +90 (LibGDX): upright (u, v) comes from stored (v, h - 1 - u).
    Ref<LumFrame> pos = make(sheet, 16, 0, 12, 8, 0, 0, 8, 12, A90);
    Ref<BitmapData> b = pos->paint();
    ASSERT_EQ(b->width(), 8);
    // The opposite turn takes (0, 0) from (16, 7), the bottom-left stored corner. Mixing up the
    // two angles would still give a bitmap of the right size, which is why the pixels are
    // compared.
    for (int v = 0; v < 12; ++v)
        for (int u = 0; u < 8; ++u) ASSERT_EQ(b->getPixel32(u, v), sheetPixel(16 + v, 7 - u)) << u << "," << v;
}

TEST_F(Frame, PaintRotatedAndFlipped) {
    Ref<LumFrame> f = make(sheet, 0, 0, 5, 3, 0, 0, 5, 3);
    // A quarter turn exchanges the sides of the new bitmap: 5x3 becomes 3x5.
    Ref<BitmapData> turned = f->paintRotatedAndFlipped(nullptr, nullptr, A90);
    EXPECT_EQ(turned->width(), 3);
    EXPECT_EQ(turned->height(), 5);
    Ref<BitmapData> upright = f->paint();
    Ref<BitmapData> mirrored = f->paintRotatedAndFlipped(nullptr, nullptr, A0, true);
    // Column x of the upright picture has to appear in column 4 - x, the last column being 4 in a
    // picture 5 wide.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(mirrored->getPixel32(4 - x, y), upright->getPixel32(x, y));

    // Asking for the frame's own mirroring shows it unmirrored.
    Ref<LumFrame> stored = make(sheet, 0, 0, 5, 3, 0, 0, 5, 3, A0, true);
    Ref<BitmapData> plain = stored->paintRotatedAndFlipped(nullptr, nullptr, A0, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(plain->getPixel32(x, y), upright->getPixel32(x, y));

    // The size follows the source size turned, 50x36 to 36x50, in the same way for a larger frame.
    Ref<LumFrame> big50 = make(big, 0, 0, 50, 36, 0, 0, 50, 36);
    Ref<BitmapData> box = big50->paintRotatedAndFlipped(nullptr, nullptr, A90);
    EXPECT_EQ(box->width(), 36);
    EXPECT_EQ(box->height(), 50);
}

TEST_F(Frame, DrawFrameRect) {
    Ref<LumFrame> f = make(big, 10, 20, 30, 40, 0, 0, 40, 30, AN90);
    LumMatrix m;
    // The 30x40 region is stored turned, so on the target it covers a box 40 wide and 30 high at
    // the origin.
    LumRect* r = f->getDrawFrameRect(f->fillBlitMatrix(&m));
    // The result is the scratch rectangle of the frame and not a new one. Copy its values if they
    // are needed after further work with the frame.
    EXPECT_EQ(r, f->scratch().rect.get());
    EXPECT_DOUBLE_EQ(r->x, 0);
    EXPECT_DOUBLE_EQ(r->y, 0);
    EXPECT_DOUBLE_EQ(r->width, 40);
    EXPECT_DOUBLE_EQ(r->height, 30);
}

// ---- derived frames ----

TEST_F(Frame, ClipTo) {
    Ref<LumFrame> f = make(big, 10, 20, 30, 40, 5, 5, 50, 50);
    f->name = "n";
    Ref<LumRect> miss = LumRect::get(100, 100, 5, 5);
    // An area that does not touch the region gives an empty frame with a region of no width, not
    // null, so callers can go on using it.
    Ref<LumFrame> empty = f->clipTo(miss.get());
    EXPECT_EQ(empty->type, LumFrameType::EMPTY);
    EXPECT_DOUBLE_EQ(empty->frame->width, 0);
    EXPECT_DOUBLE_EQ(empty->offset->x, 0);
    EXPECT_DOUBLE_EQ(miss->x, 100);  // the argument is put back as it was

    // The region covers 5 to 35 across and 5 to 45 down in its 50x50 box. Of the area from 0 to 20
    // it shares 5 to 20, which is 15 pixels each way; the stored corner stays (10, 20), the offset
    // 5 and the source size 50.
    Ref<LumRect> area = LumRect::get(0, 0, 20, 20);
    Ref<LumFrame> c = f->clipTo(area.get());
    EXPECT_EQ(c->type, LumFrameType::REGULAR);
    EXPECT_DOUBLE_EQ(c->frame->x, 10);
    EXPECT_DOUBLE_EQ(c->frame->y, 20);
    EXPECT_DOUBLE_EQ(c->frame->width, 15);
    EXPECT_DOUBLE_EQ(c->frame->height, 15);
    EXPECT_DOUBLE_EQ(c->offset->x, 5);
    EXPECT_DOUBLE_EQ(c->sourceSize->x, 50);
    EXPECT_EQ(c->name, f->name);
}

// Clipping a turned frame and painting it shows exactly the clipped part of the painted frame.
TEST_F(Frame, ClipOfTurnedFramesMatchesThePaintedImage) {
    // The area is given in upright places while the region is stored turned, so it has to be
    // turned along with the angle. Both directions are tried, since each cuts from another side of
    // the stored region.
    for (LumFrameAngle angle : {AN90, A90}) {
        Ref<LumFrame> f = angle == AN90 ? make(sheet, 32, 0, 8, 12, 1, 2, 14, 11, AN90)
                                        : make(sheet, 16, 0, 12, 8, 1, 2, 10, 15, A90);
        Ref<BitmapData> whole = f->paint();
        Ref<LumRect> area = LumRect::get(3, 4, 5, 4);
        Ref<LumFrame> clipped = f->clipTo(area.get());
        Ref<BitmapData> part = clipped->paint();
        // Clipping keeps the source size, so both bitmaps are equally large and a pixel has the
        // same place in each.
        ASSERT_EQ(part->width(), whole->width());
        for (int y = 0; y < whole->height(); ++y)
            for (int x = 0; x < whole->width(); ++x) {
                // The area at (3, 4) with 5x4 pixels covers columns 3 to 7 and rows 4 to 7;
                // everything around it must be clear.
                const bool inside = x >= 3 && x < 8 && y >= 4 && y < 8;
                ASSERT_EQ(part->getPixel32(x, y), inside ? whole->getPixel32(x, y) : 0u)
                    << int(angle) << ": " << x << "," << y;
            }
    }
}

TEST_F(Frame, SubFrameAndBorder) {
    Ref<LumFrame> f = make(big, 0, 0, 64, 64, 0, 0, 64, 64);
    Ref<LumRect> area = LumRect::get(16, 16, 16, 16);
    // Unlike clipTo, this makes the area the whole of the new frame: the source size shrinks to
    // 16, the offset starts at 0 and the name is not taken over.
    Ref<LumFrame> sub = f->subFrameTo(area.get());
    EXPECT_DOUBLE_EQ(sub->frame->x, 16);
    EXPECT_DOUBLE_EQ(sub->frame->width, 16);
    EXPECT_DOUBLE_EQ(sub->offset->x, 0);
    EXPECT_DOUBLE_EQ(sub->sourceSize->x, 16);
    EXPECT_FALSE(sub->name);

    Ref<LumFrame> framed = make(big, 0, 0, 34, 34, 0, 0, 34, 34);
    framed->name = "tile";
    Ref<LumPoint> border = LumPoint::get(1, 1);
    // One pixel goes from each side, 34 - 2 * 1 = 32, and the source size shrinks with the region.
    // The name is kept here, so a tile can still be found by it.
    Ref<LumFrame> inner = framed->setBorderTo(border.get());
    EXPECT_DOUBLE_EQ(inner->frame->x, 1);
    EXPECT_DOUBLE_EQ(inner->frame->y, 1);
    EXPECT_DOUBLE_EQ(inner->frame->width, 32);
    EXPECT_DOUBLE_EQ(inner->sourceSize->x, 32);
    EXPECT_EQ(inner->name, std::optional<std::string>("tile"));

    // A target frame is rebuilt in place and returned.
    Ref<LumFrame> target = runtime::make<LumFrame>(sheet);
    EXPECT_EQ(f->subFrameTo(area.get(), target).get(), target.get());
    // The target was made on the sheet and must now belong to the graphic of its source; otherwise
    // it would take its pixels from the wrong image.
    EXPECT_EQ(target->parent.get(), big.get());
}

TEST_F(Frame, CopyToMakesIndependentEqualFrame) {
    Ref<LumFrame> f = make(sheet, 3, 4, 5, 6, 1, 2, 9, 9, AN90, true);
    f->name = "copy me";
    Ref<LumFrame> c = f->copyTo();
    EXPECT_EQ(c->name, f->name);
    EXPECT_EQ(c->angle, AN90);
    EXPECT_TRUE(c->flipX);
    // The copy has its own rectangle and point, so moving the region or offset of one frame leaves
    // the other as it was.
    EXPECT_NE(c->frame.get(), f->frame.get());
    EXPECT_NE(c->offset.get(), f->offset.get());
    EXPECT_DOUBLE_EQ(c->frame->width, 5);
    EXPECT_DOUBLE_EQ(c->offset->y, 2);
    EXPECT_DOUBLE_EQ(c->sourceSize->x, 9);
    EXPECT_EQ(c->blitMatrix(), f->blitMatrix());
    f->copyTo(f);  // onto itself: unchanged, no crash
    EXPECT_DOUBLE_EQ(f->frame->width, 5);
}

// Copying onto a live frame (what every animation step does) refreshes it in place, keeping
// its own rectangle, and leaves it equal to a fresh copy, whatever it held before.
TEST_F(Frame, CopyOntoALiveFrameEqualsAFreshCopy) {
    // Starts with another graphic, size and name than the sources, so that anything the copy fails
    // to overwrite shows up as a difference.
    Ref<LumFrame> target = make(big, 8, 8, 4, 4, 0, 0, 4, 4);
    target->name = "left over";
    LumRect* own = target->frame.get();
    // The sources differ in graphic, angle, mirroring and type, and are copied one after another
    // onto the same target. The first has no name, so the old name must be removed, not just
    // replaced when there is a new one.
    const Ref<LumFrame> sources[] = {make(sheet, 3, 4, 5, 6, 1, 2, 9, 9, AN90, true),
                                     make(sheet, 0, 0, 8, 2, 0, 0, 8, 2), make(big, 16, 8, 6, 10, 2, 1, 12, 12, A90)};
    sources[1]->name = "walk0001";
    sources[2]->type = LumFrameType::EMPTY;
    for (const Ref<LumFrame>& source : sources) {
        Ref<LumFrame> fresh = source->copyTo();
        EXPECT_EQ(source->copyTo(target).get(), target.get());
        // The target keeps the rectangle it had at the start through all three copies, so a
        // pointer to it stays good and no new one is needed per step.
        EXPECT_EQ(target->frame.get(), own);
        EXPECT_EQ(target->parent, fresh->parent);
        EXPECT_EQ(target->name, fresh->name);
        EXPECT_EQ(target->angle, fresh->angle);
        EXPECT_EQ(target->type, fresh->type);
        EXPECT_EQ(target->flipX, fresh->flipX);
        EXPECT_EQ(target->flipY, fresh->flipY);
        // M6 serves here as a plain holder of six numbers, not as a matrix: four for the region
        // and two for the offset.
        EXPECT_EQ((M6{target->frame->x, target->frame->y, target->frame->width, target->frame->height,
                      target->offset->x, target->offset->y}),
                  (M6{fresh->frame->x, fresh->frame->y, fresh->frame->width, fresh->frame->height, fresh->offset->x,
                      fresh->offset->y}));
        EXPECT_EQ((M6{target->uv->x, target->uv->y, target->uv->width, target->uv->height, target->sourceSize->x,
                      target->sourceSize->y}),
                  (M6{fresh->uv->x, fresh->uv->y, fresh->uv->width, fresh->uv->height, fresh->sourceSize->x,
                      fresh->sourceSize->y}));
        // The matrices have to follow as well; stale ones would paint the new region at the place
        // of the old.
        EXPECT_EQ(target->blitMatrix(), fresh->blitMatrix());
        EXPECT_EQ(target->tileMatrix(), fresh->tileMatrix());
    }
}

TEST_F(Frame, ScratchObjectsReadByNameAreThereAndStay) {
    Ref<LumFrame> f = make(big, 0, 0, 8, 8, 0, 0, 8, 8);
    runtime::Dynamic d(f);
    for (const char* name : {"point1", "point2", "rect", "matrix"}) {
        const runtime::Dynamic first = runtime::Reflect::field(d, name);
        ASSERT_FALSE(first.isNull()) << name;
        // Reading the same name twice must give the same object, or a script that changes it would
        // be working on something the frame never uses.
        EXPECT_EQ(first.as<runtime::Object>(), runtime::Reflect::field(d, name).as<runtime::Object>()) << name;
    }
    // Painting afterwards works in the very objects a script holds.
    const runtime::Dynamic held = runtime::Reflect::field(d, "matrix");
    f->paintRotatedAndFlipped(nullptr, nullptr, LumFrameAngle::ANGLE_90);
    EXPECT_EQ(held.as<LumMatrix>(), f->scratch().matrix.get());
}

TEST_F(Frame, ReachableByName) {
    Ref<LumFrame> f = make(big, 0, 0, 8, 8, 0, 0, 8, 8);
    runtime::Dynamic d(f);
    EXPECT_EQ(runtime::Reflect::getProperty(d, "blitMatrix").arr().length(), 6);
    // Goes through set_frame and not straight to the field: the uv is worked out anew, 32 / 64 =
    // 0.5.
    runtime::Reflect::setProperty(d, "frame", runtime::Dynamic(LumRect::get(32, 0, 16, 16)));
    EXPECT_DOUBLE_EQ(f->uv->x, 0.5);  // the setter ran
    const runtime::ClassInfo* angles = runtime::Type::resolveClass("lumen.graphics.frames.LumFrameAngle");
    ASSERT_NE(angles, nullptr);
    // The angle names are reachable as fields of a class and have the plain degrees as values.
    EXPECT_EQ(runtime::Reflect::field(runtime::Dynamic::classValue(angles), "ANGLE_NEG_90").toInt(), -90);
}

// A matrix written by a script reads back bit for bit, whatever its shape (a zero's sign
// included), and is the one the frame then draws and paints with.
TEST_F(Frame, WrittenMatricesReadBackAsWritten) {
    // Some of these equal the matrices of a plain or turned frame, others differ from them by
    // nothing but the sign of a zero, and some, such as the one with four leading zeros, fit no
    // angle. A matrix stored in a shortened form would have to keep them all apart.
    const M6 cases[] = {
        {2, 0.5, -0.25, 3, 7, -9}, {-0.0, 1, -1, 0, 4, 5}, {0, 1, -1, 0, 4, 5},     {0, -1, 1, -0.0, -3, 2},
        {0, -1, 1, 0, -3, 2},      {1, 0, 0, 1, 0.5, -0.0}, {0, 0, 0, 0, 1, 2},    {-1, 0, 0, 1, 6, 0},
    };
    // Compares the bytes, because == treats 0.0 and -0.0 as equal and would miss a lost sign.
    auto same = [](const std::optional<M6>& a, const M6& b) {
        return a && std::memcmp(a->data(), b.data(), sizeof(M6)) == 0;
    };
    Ref<LumFrame> f = make(big, 10, 20, 30, 40, 2, 3, 50, 50);
    runtime::Dynamic d(f);
    for (const M6& c : cases) {
        f->setBlitMatrix(c);
        f->setTileMatrix(c);
        EXPECT_TRUE(same(f->blitMatrix(), c)) << c[0] << "," << c[3];
        EXPECT_TRUE(same(f->tileMatrix(), c)) << c[0] << "," << c[3];
        LumMatrix m;
        EXPECT_TRUE(same(entries(*f->fillBlitMatrix(&m)), c));
        EXPECT_TRUE(same(entries(*f->prepareMatrix(&m)), c));

        std::vector<runtime::Dynamic> items;
        // Doubled so that the script writes other numbers than the code above did; a write that
        // was dropped would then leave the old values to be seen.
        for (double v : c) items.emplace_back(v * 2);
        runtime::Reflect::setProperty(d, "blitMatrix", runtime::Dynamic::array(std::move(items)));
        const runtime::Dynamic back = runtime::Reflect::getProperty(d, "blitMatrix");
        for (int64_t i = 0; i < 6; ++i) EXPECT_EQ(back.arr().get(i).toFloat(), c[size_t(i)] * 2);
    }
    // A null written by a script removes the matrix, and reading it gives null again instead of
    // six zeros.
    runtime::Reflect::setProperty(d, "tileMatrix", runtime::Dynamic());
    EXPECT_FALSE(f->tileMatrix());
    EXPECT_TRUE(runtime::Reflect::getProperty(d, "tileMatrix").isNull());
}

// A copy takes its original's name; renaming either, by code or by script, leaves the other.
TEST_F(Frame, ACopysNameIsItsOwn) {
    Ref<LumFrame> f = make(sheet, 0, 0, 8, 2, 0, 0, 8, 2);
    f->name = "walk0001";
    // Covers both ways of copying: a new frame here, and below one that already existed.
    Ref<LumFrame> c = f->copyTo();
    Ref<LumFrame> live = make(big, 8, 8, 4, 4, 0, 0, 4, 4);
    f->copyTo(live);
    EXPECT_EQ(live->name, std::optional<std::string>("walk0001"));
    c->name = "run";
    EXPECT_EQ(f->name, std::optional<std::string>("walk0001"));
    // The original is renamed through Reflect after both copies were made. The copies keep "run"
    // and "walk0001", so neither shares its name with the original.
    runtime::Reflect::setProperty(runtime::Dynamic(f), "name", runtime::Dynamic(std::string("jump")));
    EXPECT_EQ(c->name, std::optional<std::string>("run"));
    EXPECT_EQ(live->name, std::optional<std::string>("walk0001"));
    EXPECT_EQ(runtime::Reflect::getProperty(runtime::Dynamic(f), "name").toString(), "jump");
    // Null from a script takes the name away altogether; the frame is then unnamed, which is not
    // the same as having an empty name.
    runtime::Reflect::setProperty(runtime::Dynamic(live), "name", runtime::Dynamic());
    EXPECT_FALSE(live->name);
    EXPECT_TRUE(runtime::Reflect::getProperty(runtime::Dynamic(live), "name").isNull());
    EXPECT_EQ(f->name, std::optional<std::string>("jump"));
}

}  // namespace
