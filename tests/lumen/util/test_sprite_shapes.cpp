// Shapes drawn into sprite pixels, checked pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumGradient.hpp"
#include "lumen/util/LumSpriteUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Rect.hpp"
#include "runtime/Reflect.hpp"
#include "../test_sprite_fixture.hpp"

using lumen::LumPoint;
using lumen::LumSprite;
using lumen::LumSpriteUtil;
using lumen::SpriteDrawStyle;
using lumen::SpriteLineStyle;
using runtime::Ref;

namespace {

// Shared helpers for the tests below: canvas() supplies a blank sprite and expectShape() compares
// its pixels with a shape given as two predicates. Integer edges let a test check the whole
// bitmap, while curved or slanted edges need a margin between the predicates.
class SpriteShapes : public sprite_test::SpriteTest {
protected:
    // Returns a sprite whose pixels all start at 0, fully transparent, so any non-zero pixel found
    // later came from the draw call.
    Ref<LumSprite> canvas(int w, int h) {
        auto s = runtime::make<LumSprite>();
        s->makeGraphic(w, h, 0, true);
        // Cleared here so that a later EXPECT_TRUE(dirty) proves the draw call set the flag, not
        // the setup.
        s->dirty = false;
        return s;
    }
    // Every pixel: fully `color` where inside() says so, untouched (0) where outside() does;
    // the anti-aliased rim in between is not checked.
    void expectShape(const LumSprite& s, uint32_t color, const std::function<bool(double, double)>& inside,
                     const std::function<bool(double, double)>& outside) {
        const platform::BitmapData& b = *s.graphic->bitmap;
        // Counts the pixels that inside() claimed, because a predicate that is never true would
        // let the loop pass without testing the colour.
        int checkedIn = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                // Coverage is judged at the pixel's centre: pixel 4 spans 4 to 5 and is tested at
                // 4.5, so integer edges never tie with a sample.
                const double cx = x + 0.5, cy = y + 0.5;
                if (inside(cx, cy)) {
                    ++checkedIn;
                    // ASSERT_EQ returns from this helper at the first wrong pixel, which avoids
                    // one message per pixel; the calling test still carries on.
                    ASSERT_EQ(b.getPixel32(x, y), color) << x << "," << y;
                } else if (outside(cx, cy)) {
                    ASSERT_EQ(b.getPixel32(x, y), 0u) << x << "," << y;
                }
            }
        EXPECT_GT(checkedIn, 0);
    }
};

// The comparisons are strict, which is exact for integer edges: with l = 4 and r = 12 the centres
// 4.5 to 11.5 pass, giving 8 columns.
bool inBox(double x, double y, double l, double t, double r, double b) { return x > l && x < r && y > t && y < b; }

}  // namespace

TEST_F(SpriteShapes, RectangleWhiteFilledWithoutOutlineByDefault) {
    Ref<LumSprite> s = canvas(24, 16);
    EXPECT_EQ(LumSpriteUtil::drawRect(s.get(), 4, 4, 8, 6), s.get());
    EXPECT_TRUE(s->dirty);
    auto in = [](double x, double y) { return inBox(x, y, 4, 4, 12, 10); };
    // Here outside is the plain complement of inside. The edges lie on pixel borders, so there is
    // no rim to skip and the 8 by 6 block is checked exactly.
    expectShape(*s, 0xFFFFFFFFu, in, [&](double x, double y) { return !in(x, y); });

    // A fill of 0 and no line style: nothing visible, yet dirty.
    Ref<LumSprite> t = canvas(8, 8);
    LumSpriteUtil::drawRect(t.get(), 0, 0, 8, 8, 0);
    EXPECT_TRUE(t->dirty);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(t->graphic->bitmap->getPixel32(x, y), 0u);
}

TEST_F(SpriteShapes, OutlineWithoutColourIsBlackAndDefaultsAreWrittenBack) {
    Ref<LumSprite> s = canvas(20, 20);
    SpriteLineStyle style;
    style.thickness = 2;
    // The colour is ARGB with its top bit set, so the cast keeps the bits in a signed parameter;
    // getPixel32 hands the same bits back unsigned.
    LumSpriteUtil::drawRect(s.get(), 4, 4, 10, 10, int32_t(0xFFFF0000), &style);
    // The colour stays unset although the stroke is painted black, unlike drawLine, which writes
    // white into an unset colour.
    EXPECT_FALSE(style.color);
    EXPECT_EQ(style.pixelHinting, false);
    EXPECT_EQ(style.miterLimit, 3.0);
    const platform::BitmapData& b = *s->graphic->bitmap;
    // A stroke of thickness 2 centred on x = 4 covers 3 to 5, so columns 3 and 4 are fully black
    // while column 1 lies clear of it.
    EXPECT_EQ(b.getPixel32(4, 8), 0xFF000000u);   // on the left edge, inside the band
    EXPECT_EQ(b.getPixel32(3, 8), 0xFF000000u);
    EXPECT_EQ(b.getPixel32(9, 9), 0xFFFF0000u);   // the fill
    EXPECT_EQ(b.getPixel32(1, 8), 0u);
}

TEST_F(SpriteShapes, LinesAndCurvesStrokeOnePixelWhiteByDefault) {
    Ref<LumSprite> s = canvas(16, 12);
    // A one pixel stroke centred on y = 5.5 covers exactly 5 to 6, so row 5 is solid. On a whole
    // number it would be spread over two rows.
    LumSpriteUtil::drawLine(s.get(), 2, 5.5, 12, 5.5);
    auto on = [](double x, double y) { return inBox(x, y, 2, 5, 12, 6); };
    // Round caps by default: the half pixel beyond each end is partly covered.
    auto capped = [](double x, double y) { return inBox(x, y, 1, 5, 13, 6); };
    // Pixels 1 and 12 fall between the two predicates and are skipped here, so the next three
    // checks look at the caps directly.
    expectShape(*s, 0xFFFFFFFFu, on, [&](double x, double y) { return !capped(x, y); });
    EXPECT_EQ(s->graphic->bitmap->getPixel32(1, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_GT(s->graphic->bitmap->getPixel32(1, 5) >> 24, 0u);
    // A round cap of radius 0.5 covers about pi/8, or 0.39, of its pixel, an alpha near 100, which
    // is below 0x80. A square cap would cover half.
    EXPECT_LT(s->graphic->bitmap->getPixel32(12, 5) >> 24, 0x80u);

    SpriteLineStyle style;
    // An empty style gets its thickness and colour filled in by the call, so these checks read the
    // caller's struct and not the pixels.
    LumSpriteUtil::drawLine(s.get(), 0, 0, 1, 1, &style);
    EXPECT_EQ(style.thickness, 1.0);
    EXPECT_EQ(style.color, LumSpriteUtil::WHITE);

    Ref<LumSprite> c = canvas(40, 40);
    // The third and fourth numbers are the control point, which the curve does not reach: at t =
    // 1/2, y = 30.5/4 - 9.5/2 + 30.5/4 = 10.5.
    LumSpriteUtil::drawCurve(c.get(), 0, 30.5, 20, -9.5, 40, 30.5);
    // The curve's middle (t = 1/2) lies at (20, 10.5); nothing is filled under it.
    const uint32_t apex = c->graphic->bitmap->getPixel32(20, 10);
    EXPECT_EQ(apex & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_GE(apex >> 24, 0xC0u);  // the top of the arc is nearly covered
    // This pixel lies between the arc and the chord joining its ends, so it would be coloured if
    // the curve were filled.
    EXPECT_EQ(c->graphic->bitmap->getPixel32(20, 20), 0u);
    EXPECT_EQ(c->graphic->bitmap->getPixel32(20, 5), 0u);
}

TEST_F(SpriteShapes, CirclesEllipsesAndRoundedCorners) {
    Ref<LumSprite> s = canvas(64, 32);
    // For a 64 by 32 frame this means centre (32, 16) and radius 16; the limits 15 and 17 leave
    // one pixel each way for anti-aliasing.
    LumSpriteUtil::drawCircle(s.get());  // centred in the frame, radius half the smaller side
    auto d = [](double x, double y) { return std::hypot(x - 32, y - 16); };
    expectShape(*s, 0xFFFFFFFFu, [&](double x, double y) { return d(x, y) < 15; },
                [&](double x, double y) { return d(x, y) > 17; });

    Ref<LumSprite> e = canvas(40, 24);
    LumSpriteUtil::drawEllipse(e.get(), 4, 2, 30, 20, int32_t(0xFF00FF00));
    // Normalised distance that equals 1 on the outline: the box at (4, 2) sized 30 by 20 has
    // centre (19, 12) and radii 15 and 10. The limits 0.8 and 1.2 skip roughly a pixel or more on
    // either side.
    auto q = [](double x, double y) { return std::pow((x - 19) / 15, 2) + std::pow((y - 12) / 10, 2); };
    expectShape(*e, 0xFF00FF00u, [&](double x, double y) { return q(x, y) < 0.8; },
                [&](double x, double y) { return q(x, y) > 1.2; });

    Ref<LumSprite> r = canvas(20, 20);
    LumSpriteUtil::drawRoundRectComplex(r.get(), 0, 0, 20, 20, 8, 0, 0, 0);
    const platform::BitmapData& b = *r->graphic->bitmap;
    // With radius 8 the arc's centre is (8, 8). The nearest point of this pixel, (1, 1), is about
    // 9.9 away, so the pixel is wholly outside.
    EXPECT_EQ(b.getPixel32(0, 0), 0u);            // cut off by the top-left radius
    EXPECT_EQ(b.getPixel32(19, 0), 0xFFFFFFFFu);  // square corners elsewhere
    EXPECT_EQ(b.getPixel32(0, 19), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(10, 10), 0xFFFFFFFFu);

    Ref<LumSprite> rr = canvas(20, 20);
    LumSpriteUtil::drawRoundRect(rr.get(), 0, 0, 20, 20, 12, 12);
    EXPECT_EQ(rr->graphic->bitmap->getPixel32(0, 0), 0u);
    EXPECT_EQ(rr->graphic->bitmap->getPixel32(19, 19), 0u);
    // The middle of the top edge must stay solid, so the rounding has to end before x = 10.
    EXPECT_EQ(rr->graphic->bitmap->getPixel32(10, 0), 0xFFFFFFFFu);
}

TEST_F(SpriteShapes, TriangleAndPolygon) {
    Ref<LumSprite> s = canvas(32, 32);
    LumSpriteUtil::drawTriangle(s.get(), 10, 20, 8);
    // Apex (14, 20), base (10, 28)-(18, 28): inside when below both slanted sides.
    auto inside = [](double x, double y, double m) {
        // The half width grows by half a pixel per row, so at y = 24 the triangle spans 12 to 16.
        // A positive m shrinks the shape and a negative m enlarges it, leaving the slanted rims
        // unchecked.
        return y < 28 - m && y > 20 + m && std::abs(x - 14) < (y - 20) / 2 - m;
    };
    expectShape(*s, 0xFFFFFFFFu, [&](double x, double y) { return inside(x, y, 0.75); },
                [&](double x, double y) { return !inside(x, y, -0.75); });

    Ref<LumSprite> p = canvas(16, 16);
    std::vector<Ref<LumPoint>> square{runtime::make<LumPoint>(2, 2), runtime::make<LumPoint>(10, 2),
                                      runtime::make<LumPoint>(10, 10), runtime::make<LumPoint>(2, 10)};
    // Remembered to show that drawing leaves the caller's vector alone: removing the first vertex
    // or appending a closing one would fail the two checks after the call.
    LumPoint* first = square.front().get();
    LumSpriteUtil::drawPolygon(p.get(), square, int32_t(0xFF0000FF));
    ASSERT_EQ(square.size(), 4u);
    EXPECT_EQ(square.front().get(), first);
    auto in = [](double x, double y) { return inBox(x, y, 2, 2, 10, 10); };
    expectShape(*p, 0xFF0000FFu, in, [&](double x, double y) { return !in(x, y); });

    // With an outline and no fill the path stays open: no segment from the last vertex back.
    Ref<LumSprite> open = canvas(16, 16);
    SpriteLineStyle line;
    line.color = LumSpriteUtil::WHITE;
    // Half-pixel coordinates centre the one pixel stroke on row 2 and column 12, so the pixels on
    // both segments are fully white.
    std::vector<Ref<LumPoint>> hook{runtime::make<LumPoint>(2.5, 2.5), runtime::make<LumPoint>(12.5, 2.5),
                                    runtime::make<LumPoint>(12.5, 12.5)};
    LumSpriteUtil::drawPolygon(open.get(), hook, 0, &line);
    EXPECT_EQ(open->graphic->bitmap->getPixel32(7, 2), 0xFFFFFFFFu);
    EXPECT_EQ(open->graphic->bitmap->getPixel32(12, 7), 0xFFFFFFFFu);
    EXPECT_EQ(open->graphic->bitmap->getPixel32(7, 7), 0u);  // on the diagonal that would close it

    std::vector<Ref<LumPoint>> none;
    // An empty list has no vertex to start from, and the call reports that by throwing.
    EXPECT_THROW(LumSpriteUtil::drawPolygon(p.get(), none), runtime::Exception);
}

TEST_F(SpriteShapes, FillDrawStylesAndStampingTheCanvasAgain) {
    Ref<LumSprite> s = canvas(8, 8);
    // On a transparent canvas the half-transparent colour must come back bit for bit, with the
    // alpha 0x80 and the full red intact.
    LumSpriteUtil::fill(s.get(), int32_t(0x80FF0000));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(s->graphic->bitmap->getPixel32(x, y), 0x80FF0000u);
    EXPECT_TRUE(s->dirty);

    // A clip rectangle limits the change; smoothing is written back.
    Ref<LumSprite> c = canvas(10, 10);
    platform::Rect clip{0, 0, 5, 10};
    SpriteDrawStyle style;
    // The style holds a pointer to clip, so the rectangle has to outlive the draw call. It ends at
    // x = 5, making column 4 the last one painted.
    style.clipRect = &clip;
    LumSpriteUtil::drawRect(c.get(), 0, 0, 10, 10, lumen::LumSpriteUtil::WHITE, nullptr, &style);
    EXPECT_EQ(style.smoothing, false);
    EXPECT_EQ(c->graphic->bitmap->getPixel32(4, 5), 0xFFFFFFFFu);
    EXPECT_EQ(c->graphic->bitmap->getPixel32(5, 5), 0u);

    // The last shape stays on the canvas: endDraw stamps it on another sprite.
    Ref<LumSprite> again = canvas(10, 10);
    // Depends on the drawRect just above, since the canvas is shared between calls. Pixel (9, 9)
    // was outside the clip, so the stamp carries the whole shape and not its clipped part.
    LumSpriteUtil::endDraw(again.get());
    EXPECT_EQ(again->graphic->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);

    // No makeGraphic call here, so there is no bitmap to fill and fill() throws.
    auto bare = runtime::make<LumSprite>();
    EXPECT_THROW(LumSpriteUtil::fill(bare.get(), 0), runtime::Exception);
}

TEST_F(SpriteShapes, GradientOverlayIsStampedWithinTheHitbox) {
    Ref<LumSprite> s = canvas(10, 10);
    lumen::LumGradient::overlayGradientOnLumSprite(s.get(), 40, 40, {int32_t(0xFFFF0000), int32_t(0xFF0000FF)});
    const platform::BitmapData& b = *s->graphic->bitmap;
    EXPECT_EQ(b.width(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(b.getPixel32(x, y) >> 24, 0xFFu) << x << "," << y;
    // Vertical: red at the top turning blue towards the bottom.
    EXPECT_GT((b.getPixel32(5, 0) >> 16) & 0xFF, 0xC0u);
    // Shows the 40 pixel gradient is fitted to the 10 pixel sprite. Merely cropped, row 9 would be
    // about 9.5/40 blue, near 60; fitted, it is about 9.5/10, near 242, above 0xC0.
    EXPECT_GT(b.getPixel32(5, 9) & 0xFF, 0xC0u);
}

TEST_F(SpriteShapes, ScriptsDrawByNameAndGetDefaultsWrittenIntoTheirRecords) {
    Ref<LumSprite> s = canvas(12, 12);
    const runtime::Dynamic cls = runtime::Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumSpriteUtil"));
    ASSERT_TRUE(cls.isClass());
    runtime::Dynamic line = runtime::Dynamic::record();
    runtime::Dynamic draw = runtime::Dynamic::record();
    // Arguments are positional: the null sixth one selects the default fill, and the two records
    // stand in for the line and draw styles.
    const runtime::Dynamic args[] = {runtime::Dynamic::instance(s.get()), 2, 2, 6, 6, runtime::Dynamic(), line, draw};
    EXPECT_EQ(runtime::Reflect::callMethod(cls, "drawRect", args).as<LumSprite>(), s.get());
    // The records are changed in place, so the script sees the defaults through the same variables
    // it passed in.
    EXPECT_EQ(runtime::Reflect::field(line, "thickness").toFloat(), 1.0);
    EXPECT_EQ(runtime::Reflect::field(line, "miterLimit").toFloat(), 3.0);
    EXPECT_TRUE(runtime::Reflect::field(line, "color").isNull());
    EXPECT_FALSE(runtime::Reflect::field(draw, "smoothing").toBool());
    // Confirms that false was really stored in the record and not just read from an absent field.
    EXPECT_TRUE(runtime::Reflect::hasField(draw, "smoothing"));
    // Pixel (5, 5) is well inside the box from 2 to 8, away from the outline that the line record
    // also asks for.
    EXPECT_EQ(s->graphic->bitmap->getPixel32(5, 5), 0xFFFFFFFFu);  // white fill by default
}
