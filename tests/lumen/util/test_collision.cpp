// Pixel-perfect overlap of sprites against hand-made masks, and line entry into rectangles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumCollision.hpp"
#include "platform/BitmapData.hpp"
#include "../test_sprite_fixture.hpp"

using lumen::LumCollision;
using lumen::LumG;
using lumen::LumPoint;
using lumen::LumRect;
using lumen::LumSprite;
using runtime::Ref;

namespace {

// A bitmap from rows of text: '#' opaque, '+' alpha 0x80, anything else transparent.
Ref<platform::BitmapData> mask(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and the others should be as
    // long. The bitmap starts fully transparent, which is why dots need no write.
    auto b = runtime::make<platform::BitmapData>(int(rows[0].size()), int(rows.size()), true, 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] != '.') b->setPixel32(int(x), int(y), rows[y][x] == '#' ? 0xFF20C040u : 0x8020C040u);
    return b;
}

Ref<platform::BitmapData> solid(int w, int h) { return runtime::make<platform::BitmapData>(w, h, true, 0xFFFFFFFFu); }

// Gives each test a 320 x 240 camera of its own as the global one. The checks that are not handed
// a camera run with this one installed.
class CollisionTest : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // Saved before the global is overwritten, so that TearDown can put the earlier camera back
        // for later tests.
        savedCamera_ = LumG::camera;
        camera = runtime::make<lumen::LumCamera>(0, 0, 320, 240);
        LumG::camera = camera;
    }
    void TearDown() override {
        LumG::camera = savedCamera_;
        SpriteTest::TearDown();
    }
    // Positions are doubles because one test depends on fractions such as 1.5 and 3.2.
    Ref<LumSprite> sprite(double x, double y, const Ref<platform::BitmapData>& pixels) {
        auto s = runtime::make<LumSprite>(x, y);
        s->pixelPerfectPosition = false;
        s->set_pixels(pixels.get());
        return s;
    }
    Ref<lumen::LumCamera> camera;

private:
    // Holding a reference keeps the earlier camera alive while the test's own camera stands in for
    // it.
    Ref<lumen::LumCamera> savedCamera_;
};

}  // namespace

// Sprite a sits at (0, 0) and b at (5, 5), so they share the square from 5 to 10. Pixel (7, 7) of
// a and pixel (2, 2) of b are both world pixel (7, 7).
TEST_F(CollisionTest, UntransformedSpritesMeetOnlyWhereBothMasksAreOpaque) {
    const std::vector<std::string> dot7 = {
        "..........", "..........", "..........", "..........", "..........",
        "..........", "..........", ".......#..", "..........", ".........."};
    const std::vector<std::string> dot2 = {
        "..........", "..........", "..#.......", "..........", "..........",
        "..........", "..........", "..........", "..........", ".........."};
    // Pixel (3, 2) of b lands on world pixel (8, 7), right beside the dot of a at (7, 7).
    const std::vector<std::string> dot3 = {
        "..........", "..........", "...#......", "..........", "..........",
        "..........", "..........", "..........", "..........", ".........."};
    // Covers 0 to 4 in both directions, while the overlap begins at 5.
    const std::vector<std::string> topLeft = {
        "#####.....", "#####.....", "#####.....", "#####.....", "#####.....",
        "..........", "..........", "..........", "..........", ".........."};
    struct Case {
        const char* name;
        Ref<platform::BitmapData> a, b;
        bool hit;
    };
    const Case cases[] = {
        {"both solid", solid(10, 10), solid(10, 10), true},
        {"the same world pixel", mask(dot7), mask(dot2), true},
        {"neighbouring pixels", mask(dot7), mask(dot3), false},
        {"A opaque only outside the overlap", mask(topLeft), solid(10, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<LumSprite> a = sprite(0, 0, c.a), b = sprite(5, 5, c.b);
        EXPECT_EQ(LumCollision::pixelPerfectCheck(a.get(), b.get(), 1, camera.get()), c.hit);
        EXPECT_EQ(LumG::pixelPerfectOverlap(a.get(), b.get()), c.hit);
    }
    // The pixel rectangles read from each sprite.
    Ref<LumSprite> a = sprite(0, 0, solid(10, 10)), b = sprite(5, 5, solid(10, 10));
    // The check leaves its rectangles in static members that the next check overwrites, so they
    // are read straight after it. The overlap starts at world x 5, which is column 5 of a and
    // column 0 of b.
    LumCollision::pixelPerfectCheck(a.get(), b.get());
    EXPECT_DOUBLE_EQ(LumCollision::intersect->x, 5);
    EXPECT_DOUBLE_EQ(LumCollision::intersect->width, 5);
    EXPECT_DOUBLE_EQ(LumCollision::boundsA->x, 5);
    EXPECT_DOUBLE_EQ(LumCollision::boundsB->x, 0);
    EXPECT_DOUBLE_EQ(LumCollision::boundsB->width, 5);
}

TEST_F(CollisionTest, ToleranceAndSpriteAlpha) {
    // The sprites share the single world pixel (1, 1), where a has alpha 0x80 and b is opaque.
    Ref<LumSprite> a = sprite(0, 0, mask({"++", "++"})), b = sprite(1, 1, solid(2, 2));
    EXPECT_TRUE(LumCollision::pixelPerfectCheck(a.get(), b.get()));
    EXPECT_FALSE(LumG::pixelPerfectOverlap(a.get(), b.get()));  // 255 by default there
    // The tolerance is inclusive: an alpha equal to it counts as solid.
    EXPECT_TRUE(LumCollision::pixelPerfectCheck(a.get(), b.get(), 0x80));
    // Alpha ends at 255, so a tolerance of 256 can never be met.
    EXPECT_FALSE(LumCollision::pixelPerfectCheck(a.get(), b.get(), 256));
    Ref<LumSprite> c = sprite(0, 0, solid(2, 2));
    EXPECT_TRUE(LumG::pixelPerfectOverlap(c.get(), b.get()));
    // Halving the sprite's alpha takes its opaque pixels below the 255 that this route asks for by
    // default.
    c->set_alpha(0.5);
    EXPECT_FALSE(LumG::pixelPerfectOverlap(c.get(), b.get()));
    // Less than a pixel of overlap never collides.
    Ref<LumSprite> d = sprite(1.5, 0, solid(2, 2)), e = sprite(3.2, 0, solid(2, 2));
    // d ends at 3.5 and e begins at 3.2, an overlap 0.3 wide, which fails even with a tolerance of
    // 0.
    EXPECT_FALSE(LumCollision::pixelPerfectCheck(d.get(), e.get(), 0));
}

TEST_F(CollisionTest, RotatedAndScaledSpritesUseTheirDrawnShape) {
    // A 20 x 4 bar turning about its centre (10, 2).
    Ref<LumSprite> bar = sprite(0, 0, solid(20, 4));
    Ref<LumSprite> centre = sprite(9, 1, solid(2, 2));
    Ref<LumSprite> below = sprite(9, 8, solid(2, 2));
    // Its middle lies (7, -7) from the bar's centre. With the bar at 45 degrees that is about 9.9
    // away at right angles to it, far beyond the half thickness of 2. A bar turned the other way
    // would hit it, so this also fixes the direction of rotation.
    Ref<LumSprite> corner = sprite(16, -6, solid(2, 2));
    EXPECT_TRUE(LumCollision::pixelPerfectCheck(bar.get(), centre.get()));
    EXPECT_FALSE(LumCollision::pixelPerfectCheck(bar.get(), below.get()));
    // Upright, the bar covers x 8 to 12 and y -8 to 12, which now takes in the sprite at (9, 8).
    bar->set_angle(90);
    EXPECT_TRUE(LumCollision::pixelPerfectCheck(bar.get(), below.get()));
    // Swapping the arguments must not change the answer, whichever of the two sprites is rotated.
    EXPECT_TRUE(LumCollision::pixelPerfectCheck(below.get(), bar.get()));
    bar->set_angle(45);
    EXPECT_TRUE(LumCollision::pixelPerfectCheck(bar.get(), centre.get()));
    // Inside the rotated bounding box, but off the bar.
    EXPECT_FALSE(LumCollision::pixelPerfectCheck(bar.get(), corner.get()));

    // A 4 x 4 mask opaque in its top-left quarter, doubled about its centre (2, 2): the opaque
    // part then covers -2..2.
    Ref<LumSprite> quarter = sprite(0, 0, mask({"##..", "##..", "....", "...."}));
    // Covers -2 to 0, so it merely touches the opaque quarter at 0 to 2 until the scale doubles.
    Ref<LumSprite> left = sprite(-2, -2, solid(2, 2));
    Ref<LumSprite> right = sprite(3, 3, solid(2, 2));
    EXPECT_FALSE(LumCollision::pixelPerfectCheck(quarter.get(), left.get()));
    quarter->scale->set(2, 2);
    EXPECT_TRUE(LumCollision::pixelPerfectCheck(quarter.get(), left.get()));
    // The scaled sprite reaches from -2 to 6 and so covers this one at 3 to 5, but there its mask
    // is transparent.
    EXPECT_FALSE(LumCollision::pixelPerfectCheck(quarter.get(), right.get()));
}

// World (10, 20) is the sprite's pixel (0, 0), and (12, 22) is its half-opaque pixel (2, 2).
TEST_F(CollisionTest, PointCheckReadsFromTheSpritePosition) {
    Ref<LumSprite> s = sprite(10, 20, mask({"#...", "....", "..+.", "...."}));
    struct Case {
        int x, y, tolerance;
        bool hit;
    };
    // x 9 and x 14 lie just outside the four columns, 10 to 13, and must count as a miss.
    const Case cases[] = {{10, 20, 1, true}, {11, 20, 1, false}, {12, 22, 1, true},  {12, 22, 255, false},
                          {9, 20, 1, false}, {14, 20, 1, false}, {12, 22, 0x80, true}};
    for (const Case& c : cases)
        EXPECT_EQ(LumCollision::pixelPerfectPointCheck(c.x, c.y, s.get(), c.tolerance), c.hit) << c.x << "," << c.y;
    // In tile mode the read alpha is scaled by the sprite's alpha and truncated.
    s->set_alpha(0.5);
    s->drawFrame(true);
    const int32_t read = int32_t(s->framePixels->getPixel32(0, 0) >> 24);
    // The cast drops the fraction. A read alpha of 255 would scale to 127.5 and become 127, so
    // tolerance 127 hits and 128 misses.
    const int32_t scaled = int32_t(read * 0.5);
    EXPECT_TRUE(LumCollision::pixelPerfectPointCheck(10, 20, s.get(), scaled));
    EXPECT_FALSE(LumCollision::pixelPerfectPointCheck(10, 20, s.get(), scaled + 1));
}

// A line that never reaches the rectangle gives null, hence the assertions before the first
// results are read.
TEST(CollisionLines, EntryAndExitOfARectangle) {
    auto rect = runtime::make<LumRect>(0, 0, 10, 10);
    auto pt = [](double x, double y) { return runtime::make<LumPoint>(x, y); };
    Ref<LumPoint> p = LumCollision::calcRectEntry(rect, pt(-5, 5), pt(20, 5));
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->x, 0);
    EXPECT_DOUBLE_EQ(p->y, 5);
    // On this diagonal x is always y + 2. It crosses x 0 at y -2, above the rectangle, so the true
    // entry is on the top edge at (2, 0).
    p = LumCollision::calcRectEntry(rect, pt(-4, -6), pt(6, 4));
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->x, 2);
    EXPECT_DOUBLE_EQ(p->y, 0);
    // A start point inside the rectangle is itself the entry.
    p = LumCollision::calcRectEntry(rect, pt(3, 4), pt(30, 4));
    EXPECT_DOUBLE_EQ(p->x, 3);
    EXPECT_FALSE(LumCollision::calcRectEntry(rect, pt(-5, 1), pt(-1, 9)));
    // A point passed in receives the result and is the object returned; its y still reads 0
    // because the line enters through the top edge.
    Ref<LumPoint> given = pt(0, 0);
    EXPECT_EQ(LumCollision::calcRectEntry(rect, pt(5, -5), pt(5, 20), given).get(), given.get());
    EXPECT_DOUBLE_EQ(given->y, 0);
    p = LumCollision::calcRectExit(rect, pt(-5, 5), pt(5, 5));
    EXPECT_DOUBLE_EQ(p->x, 5);  // the end point lies inside
    // This line runs through the rectangle, so the exit is on the right edge and not at the end
    // point.
    p = LumCollision::calcRectExit(rect, pt(-5, 5), pt(20, 5));
    EXPECT_DOUBLE_EQ(p->x, 10);
}
