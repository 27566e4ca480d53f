// Drawing through batches into the window, read back with glReadPixels. Needs a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "TestWindow.hpp"
#include "platform/BitmapData.hpp"
#include "platform/DrawBatch.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shader.hpp"
#include "runtime/MemoryAccount.hpp"

using bmtest::nearColor;
using platform::BatchColor;
using platform::BatchVertex;
using platform::BitmapData;
using platform::BlendMode;
using platform::DrawBatch;
using platform::Rect;
using platform::Renderer;
using runtime::Ref;

namespace {

using RenderingTest = bmtest::WindowTest;

// Ends with a slash so that a file name can be appended directly.
const std::string kFixtures = std::string(BM_FIXTURES) + "/platform/";

// Shift 24 picks alpha, 16 red, 8 green and 0 blue. For example, 0x80 becomes 128 / 255, about
// 0.502.
double channel(uint32_t c, int shift) { return double((c >> shift) & 0xFF) / 255.0; }

// Clamping comes before the conversion to a byte. A sum of 1.2 would otherwise become 306, which
// needs nine bits and would spill into the neighbouring channel.
uint32_t pack(double a, double r, double g, double b) {
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// What the default shader writes for one texel, premultiplied, before blending.
struct Src {
    // The three colours are already multiplied by a, so composite() must not multiply them again.
    double r, g, b, a;
};
// Works out on the CPU what a drawn texel should be, as the reference for the pixel tests. The
// multiplier and offset act on the straight colour, the result is clamped, and the new alpha is
// multiplied in last. A channel of 0x80 with multiplier 0.5 and offset 0.2 gives 0.251 + 0.2 =
// 0.451 before that last step.
Src shade(uint32_t texel, const BatchColor& c) {
    const double a = channel(texel, 24);
    // A fully transparent texel stays empty whatever the offsets are. Without this exit an alpha
    // offset of 0.1 would give it an alpha of 0.1 and make it visible.
    if (a == 0) return {0, 0, 0, 0};
    auto cl = [](double v) { return std::clamp(v, 0.0, 1.0); };
    const double r = cl(channel(texel, 16) * c.mr + c.orr);
    const double g = cl(channel(texel, 8) * c.mg + c.og);
    const double b = cl(channel(texel, 0) * c.mb + c.ob);
    const double na = cl(a * c.ma + c.oa);
    return {r * na, g * na, b * na, na};
}

// Models NORMAL and ADD; any other mode would be computed as NORMAL, so callers pass just these
// two. Texel 0x80FF0000 over blue keeps 1 - 0.502 of the background, giving red 0x80 and blue
// 0x7F.
uint32_t composite(const Src& s, uint32_t background, BlendMode mode) {
    const double keep = mode == BlendMode::ADD ? 1.0 : 1.0 - s.a;
    auto mix = [&](double sc, int shift) { return sc + channel(background, shift) * keep; };
    // The result is opaque because the tests compare it with window pixels that read back with
    // full alpha. Sums above 1, as ADD can give, are cut off in pack().
    return pack(1, mix(s.r, 16), mix(s.g, 8), mix(s.b, 0));
}

// Returns an empty Ref after a failed load. The check here cannot be a fatal one, since those need
// a function returning void, so callers assert on the result before they use it.
Ref<BitmapData> fixture() {
    std::string error;
    Ref<BitmapData> b = BitmapData::loadPng(kFixtures + "rgba4x4.png", &error);
    EXPECT_TRUE(b) << error;
    return b;
}

// Draws the picture at its own size with the whole texture on it, so one texel covers one pixel
// when x and y are whole numbers. The bitmap is dereferenced for its size and must not be null.
void drawWhole(Renderer& r, BitmapData* bmp, float x, float y, const BatchColor& color = {},
               BlendMode blend = BlendMode::NORMAL) {
    r.batch(bmp, blend).addQuad(x, y, float(bmp->width()), float(bmp->height()), 0, 0, 1, 1, color);
}

}  // namespace

// The label identifies the row in failure messages. Rows that leave out the last field are drawn
// with NORMAL.
struct TintCase {
    const char* what;
    BatchColor color;
    uint32_t background;
    BlendMode blend = BlendMode::NORMAL;
};

// Prints the label in place of the row's raw bytes; it must stay in the namespace of TintCase to
// be found.
void PrintTo(const TintCase& c, std::ostream* os) { *os << c.what; }

// The window fixture is already a test class, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class QuadTint : public RenderingTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(QuadTint, DrawsFixtureAtPosition) {
    const TintCase& c = GetParam();
    Ref<BitmapData> png = fixture();
    ASSERT_TRUE(png);
    // The area read back is 8 x 8 pixels from (8, 18), which leaves a border of two background
    // pixels around the 4 x 4 picture at (10, 20). A quad that is shifted or too large shows up in
    // that border.
    Ref<BitmapData> shot = drawAndRead(
        [&](Renderer& r) {
            r.clear(c.background);
            drawWhole(r, png.get(), 10, 20, c.color, c.blend);
        },
        Rect{8, 18, 8, 8});
    ASSERT_TRUE(shot);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Turns a pixel of the shot into a texel. For x = 5 the window column is 13 and the
            // texel 3, the picture's last; x = 6 is already outside.
            const int tx = x - 2, ty = y - 2;
            const bool inside = tx >= 0 && tx < 4 && ty >= 0 && ty < 4;
            const uint32_t expected =
                inside ? composite(shade(png->getPixel32(tx, ty), c.color), c.background, c.blend)
                       : (c.background | 0xFF000000u);
            // A near match is enough because the GPU need not round exactly like the double
            // arithmetic in shade() and composite().
            EXPECT_TRUE(nearColor(shot->getPixel32(x, y), expected)) << c.what << " at " << x << "," << y;
        }
}

// Rows with a negative or large offset can push channels past either end of the range: -0.1 on
// green takes any value below 26 under zero, where the clamp in shade() applies.
INSTANTIATE_TEST_SUITE_P(
    Colors, QuadTint,
    ::testing::Values(TintCase{"plain over black", {}, 0xFF000000},
                      TintCase{"plain over grey", {}, 0xFF406080},
                      TintCase{"multiplier", {0.5f, 1.0f, 0.25f, 1.0f, 0, 0, 0, 0}, 0xFF102030},
                      TintCase{"offset", {1, 1, 1, 1, 0.2f, -0.1f, 0.5f, 0}, 0xFF000000},
                      TintCase{"half alpha and offset", {1, 0.5f, 1, 0.5f, 0, 0.25f, 0, 0}, 0xFF808080},
                      TintCase{"add over a background", {}, 0xFF203040, BlendMode::ADD},
                      TintCase{"add with a multiplier", {0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0}, 0xFF406080,
                               BlendMode::ADD}));

// The expected pixel is written out in each row because composite() has no formula for most of
// these modes.
struct BlendCase {
    BlendMode mode;
    uint32_t source;      // straight ARGB texel
    uint32_t background;  // opaque
    uint32_t expected;
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    // Indexed by the numeric value of the mode, so the order must match the BlendMode enumerators
    // and the value must lie between 0 and 13. A mode added to the enumeration needs its name at
    // the same position.
    static const char* const names[] = {"normal", "add", "multiply", "screen", "subtract",
                                        "lighten", "darken", "difference", "invert", "alpha",
                                        "erase", "layer", "overlay", "hardlight"};
    // The longest name has 10 characters, which makes 33 in all with the two colours and the text
    // between them, so 48 bytes leave room.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %08X over %08X", names[int(c.mode)], c.source, c.background);
    *os << buf;
}

class BlendModes : public RenderingTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendModes, CombineWithTheBackground) {
    const BlendCase& c = GetParam();
    // The texture has one colour throughout, so the result does not depend on which texel the
    // checked pixel samples.
    Ref<BitmapData> tex(new BitmapData(2, 2, true, c.source));
    Ref<BitmapData> shot = drawAndRead(
        [&](Renderer& r) {
            r.clear(c.background);
            drawWhole(r, tex.get(), 5, 5, {}, c.mode);
        },
        Rect{5, 5, 2, 2});
    ASSERT_TRUE(shot);
    EXPECT_TRUE(nearColor(shot->getPixel32(1, 1), c.expected)) << int(c.mode);
}

// MULTIPLY of 0x80 with 0xFF, 0x80 and 0x40 gives 0x80, 0x40 and 0x20. SUBTRACT takes the source
// from the background: 0x80 less 0x20 is 0x60. Half-transparent black under MULTIPLY darkens white
// to 0x7F instead of black, so alpha has to count in that mode too. An opaque source under ERASE
// leaves black.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendModes,
    ::testing::Values(
        BlendCase{BlendMode::NORMAL, 0xFF336699, 0xFF808080, 0xFF336699},
        BlendCase{BlendMode::NORMAL, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
        BlendCase{BlendMode::ADD, 0xFF404040, 0xFF302010, 0xFF706050},
        BlendCase{BlendMode::ADD, 0xFFC0C0C0, 0xFF808080, 0xFFFFFFFF},  // saturates
        BlendCase{BlendMode::ADD, 0x80FF0000, 0xFF101010, 0xFF901010},
        BlendCase{BlendMode::MULTIPLY, 0xFF808080, 0xFFFF8040, 0xFF804020},
        BlendCase{BlendMode::MULTIPLY, 0x80000000, 0xFFFFFFFF, 0xFF7F7F7F},
        BlendCase{BlendMode::SCREEN, 0xFF808080, 0xFF804000, 0xFFC0A080},
        BlendCase{BlendMode::SUBTRACT, 0xFF204080, 0xFF808080, 0xFF604000},
        BlendCase{BlendMode::LIGHTEN, 0xFF20C040, 0xFF808080, 0xFF80C080},
        BlendCase{BlendMode::DARKEN, 0xFF20C040, 0xFF808080, 0xFF208040},
        BlendCase{BlendMode::ERASE, 0xFFFFFFFF, 0xFF808080, 0xFF000000}));

TEST_F(RenderingTest, TriangleBatchDraws) {
    // Untextured (white) triangles coloured by their multiplier: a red square from two
    // triangles and a lone green triangle.
    const BatchVertex red[4] = {
        {20, 20, 0, 0, 1, 0, 0, 1}, {36, 20, 1, 0, 1, 0, 0, 1},
        {36, 36, 1, 1, 1, 0, 0, 1}, {20, 36, 0, 1, 1, 0, 0, 1}};
    // Two triangles share the diagonal from corner 0 to corner 2, so four vertices are enough for
    // the square.
    const uint32_t square[6] = {0, 1, 2, 0, 2, 3};
    // The right angle is at (50, 20) and both legs are 32 long. A point is inside while its
    // distances from that corner in x and y add up to less than 32: (60, 25) gives 15, (80, 50)
    // gives 60.
    const BatchVertex green[3] = {{50, 20, 0, 0, 0, 1, 0, 1}, {82, 20, 0, 0, 0, 1, 0, 1},
                                  {50, 52, 0, 0, 0, 1, 0, 1}};
    Ref<BitmapData> shot = drawAndRead(
        [&](Renderer& r) {
            DrawBatch batch;
            batch.addTriangles(red, square);
            // Added without indices, these vertices are taken in order, three to a triangle. They
            // follow four red ones in the batch, so their indices must come out as 4, 5 and 6 for
            // the green triangle to appear.
            batch.addTriangles(green);
            r.resetDrawCalls();
            r.draw(batch);
            EXPECT_EQ(r.drawCalls(), 1u);
        },
        Rect{0, 0, 100, 60});
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixel32(20, 20), 0xFFFF0000u);
    // The square's edges lie on pixel borders at 20 and 36, so the pixel centres it covers run
    // from 20.5 to 35.5. Pixel 35 is the last red one and 36 is background.
    EXPECT_EQ(shot->getPixel32(35, 35), 0xFFFF0000u);
    EXPECT_EQ(shot->getPixel32(36, 36), 0xFF000000u);
    EXPECT_EQ(shot->getPixel32(19, 28), 0xFF000000u);
    EXPECT_EQ(shot->getPixel32(52, 22), 0xFF00FF00u);   // inside the triangle
    EXPECT_EQ(shot->getPixel32(80, 50), 0xFF000000u);   // beyond its hypotenuse
    EXPECT_EQ(shot->getPixel32(60, 25), 0xFF00FF00u);
}

// Covers the three ways a list can be malformed: an index equal to the vertex count, an index
// count that is not a multiple of three, and unindexed vertices that do not fill a triangle.
TEST(DrawBatch, BadTrianglesAreRejected) {  // needs no window
    const BatchVertex v[3] = {};
    const uint32_t bad[3] = {0, 1, 3};
    const uint32_t partial[2] = {0, 1};
    DrawBatch batch;
    EXPECT_THROW(batch.addTriangles(v, bad), runtime::Exception);
    EXPECT_THROW(batch.addTriangles(v, partial), runtime::Exception);
    EXPECT_THROW(batch.addTriangles(std::span<const BatchVertex>(v, 2)), runtime::Exception);
    // A rejected call must add nothing, so the input has to be checked before any of it is stored.
    EXPECT_TRUE(batch.empty());
}

TEST_F(RenderingTest, ViewportScissorAndProjection) {
    Ref<BitmapData> shot = drawAndRead(
        [&](Renderer& r) {
            // A viewport at (100, 50): its own pixels, origin at its top-left corner.
            r.setViewport(Rect{100, 50, 40, 30});
            // A null texture draws the plain colour. The quad is placed relative to the viewport,
            // so it covers window pixels 100 to 109 across and 50 to 54 down.
            r.batch(nullptr).addQuad(0, 0, 10, 5, 0, 0, 1, 1, {1, 0, 0, 1});
            // Zoom 2: 20 x 15 units fill the 40 x 30 viewport.
            r.setProjection(0, 0, 20, 15);
            // Units 10 to 15 become pixels 20 to 30 inside the viewport, which is 120 to 129
            // across and 70 to 79 down in the window. The red quad may still be queued when the
            // projection changes, yet it has to be drawn with the earlier one.
            r.batch(nullptr).addQuad(10, 10, 5, 5, 0, 0, 1, 1, {0, 0, 1, 1});
            // A scissor clips a quad that covers everything.
            r.setViewport(Rect{0, 0, kWidth, kHeight});
            r.setScissor(Rect{200, 100, 8, 6});
            r.batch(nullptr).addQuad(-1000, -1000, 3000, 3000, 0, 0, 1, 1, {0, 1, 0, 1});
            // The green quad has to be drawn under the scissor even if it is still queued here;
            // otherwise it would cover the whole window and the black checks would fail.
            r.clearScissor();
        },
        Rect{0, 0, kWidth, kHeight});
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixel32(100, 50), 0xFFFF0000u);
    EXPECT_EQ(shot->getPixel32(109, 54), 0xFFFF0000u);
    EXPECT_EQ(shot->getPixel32(110, 54), 0xFF000000u);
    EXPECT_EQ(shot->getPixel32(99, 50), 0xFF000000u);
    EXPECT_EQ(shot->getPixel32(120, 70), 0xFF0000FFu);  // (10, 10) zoomed: 100 + 20, 50 + 20
    EXPECT_EQ(shot->getPixel32(129, 79), 0xFF0000FFu);
    EXPECT_EQ(shot->getPixel32(130, 80), 0xFF000000u);
    // The scissor's right and bottom edges are exclusive: 200 + 8 makes column 207 the last one
    // lit, and 100 + 6 makes row 105 the last.
    EXPECT_EQ(shot->getPixel32(200, 100), 0xFF00FF00u);
    EXPECT_EQ(shot->getPixel32(207, 105), 0xFF00FF00u);
    EXPECT_EQ(shot->getPixel32(208, 105), 0xFF000000u);
    EXPECT_EQ(shot->getPixel32(199, 100), 0xFF000000u);
    EXPECT_EQ(shot->getPixel32(207, 106), 0xFF000000u);
    EXPECT_EQ(shot->getPixel32(0, 0), 0xFF000000u);
}

// In OpenGL glClear ignores the viewport and obeys the scissor box, so the limit has to come from
// clear() itself.
TEST_F(RenderingTest, ClearStaysInsideTheViewport) {
    Ref<BitmapData> shot = drawAndRead(
        [&](Renderer& r) {
            r.setViewport(Rect{10, 10, 20, 20});
            r.clear(0xFF00FF00);
        },
        Rect{0, 0, 40, 40});
    EXPECT_EQ(shot->getPixel32(10, 10), 0xFF00FF00u);
    // A 20-pixel viewport starting at 10 ends at pixel 29, so (30, 30) is the first one outside on
    // the diagonal.
    EXPECT_EQ(shot->getPixel32(29, 29), 0xFF00FF00u);
    EXPECT_EQ(shot->getPixel32(30, 30), 0xFF000000u);
    EXPECT_EQ(shot->getPixel32(9, 9), 0xFF000000u);
}

// A texture counts in the memory account from the picture's birth until the picture goes or
// is disposed, once however often it is uploaded again: a first draw adds nothing.
TEST_F(RenderingTest, TextureUploadsOnlyAfterChanges) {
    using runtime::MemoryAccount;
    // The account may already hold other pictures, so the test works with the difference from this
    // starting value.
    const int64_t textures0 = MemoryAccount::held(MemoryAccount::Kind::Textures);
    auto textures = [&] { return MemoryAccount::held(MemoryAccount::Kind::Textures) - textures0; };
    Ref<BitmapData> bmp(new BitmapData(2, 2, true, 0xFFFF0000));
    EXPECT_FALSE(bmp->hasTexture());  // nothing on the GPU until drawn
    EXPECT_EQ(textures(), BitmapData::bytesOf(2, 2));
    // One pixel is enough: the picture is drawn at (40, 40), so this spot shows texel (0, 0), the
    // one changed further down.
    const Rect spot{40, 40, 1, 1};
    auto draw = [&](Renderer& r) { drawWhole(r, bmp.get(), 40, 40); };

    // The upload counter is shared by all bitmaps and is likewise compared with its starting
    // value.
    const uint64_t uploads0 = BitmapData::textureUploads();
    EXPECT_EQ(drawAndRead(draw, spot)->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_TRUE(bmp->hasTexture());
    EXPECT_EQ(BitmapData::textureUploads(), uploads0 + 1);
    EXPECT_EQ(textures(), BitmapData::bytesOf(2, 2));
    drawAndRead(draw, spot);
    EXPECT_EQ(BitmapData::textureUploads(), uploads0 + 1);  // unchanged pixels: no upload

    // Writing a pixel must mark the texture as out of date so that the next draw uploads it again.
    // The bytes held stay the same because the size does.
    bmp->setPixel32(0, 0, 0xFF0000FF);
    EXPECT_EQ(drawAndRead(draw, spot)->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(BitmapData::textureUploads(), uploads0 + 2);
    EXPECT_EQ(textures(), BitmapData::bytesOf(2, 2));

    // Disposing gives back the texture and its bytes at once, although bmp still refers to the
    // object.
    bmp->dispose();
    EXPECT_FALSE(bmp->hasTexture());
    EXPECT_EQ(textures(), 0);
    EXPECT_EQ(drawAndRead(draw, spot)->getPixel32(0, 0), 0xFF000000u);  // a disposed bitmap draws nothing
    EXPECT_EQ(textures(), 0);
    // Releasing the object after dispose() must not subtract its bytes a second time, which would
    // take the difference below zero.
    bmp = nullptr;
    EXPECT_EQ(textures(), 0);
}

// A picture taller than one band of the upload goes up band by band: rows on both sides of each
// band's edge and the last rows draw what the pixels hold, and the texture counts what it holds.
TEST_F(RenderingTest, ALargePictureUploadsEveryRow) {
    using runtime::MemoryAccount;
    // 1100 rows split into bands of 512, 512 and 76.
    constexpr int kWide = 2048, kTall = 1100;  // bands of 512 rows: the last one short
    Ref<BitmapData> bmp(new BitmapData(kWide, kTall, true, 0));
    // Each row gets its own colour, with the low byte of y in red and the rest in green: row 1020
    // is 0x3FC and becomes 0xFFFC0340. Red alone repeats after 256 rows, so without green a band
    // put 512 rows off would look right.
    for (int y = 0; y < kTall; ++y)
        bmp->fillRect(Rect{0, y, kWide, 1}, 0xFF000000u | uint32_t(y & 0xFF) << 16 | uint32_t(y >> 8) << 8 | 0x40u);
    // The picture has counted since it was created, so its own bytes are taken off to get the
    // starting value. After the draws it must count exactly once.
    const int64_t textures = MemoryAccount::held(MemoryAccount::Kind::Textures) - BitmapData::bytesOf(kWide, kTall);
    // 508 and 1020 start four rows before the band edges at 512 and 1024, so eight rows cover both
    // sides. 1092 shows the last eight rows, up to 1099.
    for (const int top : {0, 508, 1020, 1092}) {
        SCOPED_TRACE(top);
        Ref<BitmapData> shot = drawAndRead(
            [&](Renderer& r) {
                // The texture coordinates select 8 x 8 texels for 8 x 8 pixels, and smoothing is
                // off so that neighbouring rows do not mix. This is what allows the exact
                // comparison below.
                r.batch(bmp.get(), BlendMode::NORMAL, nullptr, false)
                    .addQuad(0, 0, 8, 8, 0, float(top) / kTall, 8.0f / kWide, float(top + 8) / kTall);
            },
            Rect{0, 0, 8, 8});
        ASSERT_TRUE(shot);
        for (int y = 0; y < 8; ++y) EXPECT_EQ(shot->getPixel32(3, y), bmp->getPixel32(3, top + y)) << "row " << top + y;
    }
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Textures) - textures, BitmapData::bytesOf(kWide, kTall));
}

// Two texels, black and white, are stretched over 64 pixels. Without smoothing the colour jumps at
// pixel 32. With it, pixel 31 has its centre at 0.984 texels, 0.484 of the way from the black
// centre at 0.5 to the white one at 1.5, so it reads about 0x7B.
TEST_F(RenderingTest, SmoothingFiltersAndNearestDoesNot) {
    Ref<BitmapData> bmp(new BitmapData(2, 1, true, 0xFF000000));
    bmp->setPixel32(1, 0, 0xFFFFFFFF);
    auto row = [&](bool smooth) {
        return drawAndRead(
            [&](Renderer& r) {
                r.batch(bmp.get(), BlendMode::NORMAL, nullptr, smooth).addQuad(0, 0, 64, 1, 0, 0, 1, 1);
            },
            Rect{0, 0, 64, 1});
    };
    Ref<BitmapData> nearest = row(false);
    Ref<BitmapData> linear = row(true);
    EXPECT_EQ(nearest->getPixel32(31, 0), 0xFF000000u);
    EXPECT_EQ(nearest->getPixel32(32, 0), 0xFFFFFFFFu);
    const uint32_t mid = linear->getPixel32(31, 0) & 0xFF;
    EXPECT_GT(mid, 0x60u);
    EXPECT_LT(mid, 0xA0u);
    // The first pixel lies left of the black texel's centre, so it stays black if sampling stops
    // at the texture's edge. A repeating texture would mix in white from the other side.
    EXPECT_EQ(linear->getPixel32(0, 0), 0xFF000000u);
}

TEST_F(RenderingTest, SameStateQuadsAreOneDrawCall) {
    Ref<BitmapData> tex(new BitmapData(1, 1, true, 0xFFFFFFFF));
    Ref<BitmapData> shot = drawAndRead(
        [&](Renderer& r) {
            r.resetDrawCalls();
            // Lays out 20 columns and 10 rows of single pixels, two apart. Quad 47 is in column 7
            // of row 2 and lands at (14, 4), with a black gap to its right that the loop at the
            // end checks.
            for (int i = 0; i < 200; ++i)
                r.batch(tex.get()).addQuad(float(i % 20) * 2, float(i / 20) * 2, 1, 1, 0, 0, 1, 1);
            EXPECT_EQ(r.drawCalls(), 0u);  // nothing drawn before the flush
            r.flush();
            EXPECT_EQ(r.drawCalls(), 1u);
            r.flush();
            EXPECT_EQ(r.drawCalls(), 1u);  // nothing left to draw
        },
        Rect{0, 0, 40, 20});
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(shot->getPixel32((i % 20) * 2, (i / 20) * 2), 0xFFFFFFFFu) << i;
        EXPECT_EQ(shot->getPixel32((i % 20) * 2 + 1, (i / 20) * 2), 0xFF000000u) << i;
    }
}

TEST_F(RenderingTest, ChangingTextureBlendShaderOrSmoothingStartsANewBatch) {
    Ref<BitmapData> a(new BitmapData(1, 1));
    Ref<BitmapData> b(new BitmapData(1, 1));
    // A second shader object from createDefault(). Going from a null shader to this one must break
    // the batch even though it is also a default shader, which shows that the object is what
    // counts.
    Ref<platform::Shader> other = platform::Shader::createDefault();
    struct Step {
        BitmapData* texture;
        BlendMode blend;
        platform::Shader* shader;
        bool smoothing;
        uint64_t callsAfterFlush;  // draw calls once everything so far is flushed
    };
    // From one step to the next at most one part of the state changes, so a wrong count points at
    // the part responsible. The repeated rows show that an unchanged state adds no draw call.
    const Step steps[] = {
        {a.get(), BlendMode::NORMAL, nullptr, false, 1},
        {a.get(), BlendMode::NORMAL, nullptr, false, 1},
        {b.get(), BlendMode::NORMAL, nullptr, false, 2},
        {b.get(), BlendMode::ADD, nullptr, false, 3},
        {b.get(), BlendMode::ADD, nullptr, false, 3},
        {b.get(), BlendMode::ADD, other.get(), false, 4},
        {b.get(), BlendMode::ADD, other.get(), true, 5},
        {a.get(), BlendMode::ADD, other.get(), true, 6},
        {a.get(), BlendMode::ADD, other.get(), true, 6},
    };
    drawAndRead(
        [&](Renderer& r) {
            r.resetDrawCalls();
            for (size_t i = 0; i < std::size(steps); ++i) {
                const Step& s = steps[i];
                r.batch(s.texture, s.blend, s.shader, s.smoothing).addQuad(0, 0, 1, 1, 0, 0, 1, 1);
                // Each new state draws the previous batch, so the count lags by one.
                EXPECT_EQ(r.drawCalls() + 1, s.callsAfterFlush) << "step " << i;
            }
            // Draws the last batch, after which the count no longer lags and equals the last row's
            // value.
            r.flush();
            EXPECT_EQ(r.drawCalls(), steps[std::size(steps) - 1].callsAfterFlush);
        },
        Rect{0, 0, 1, 1});
}

TEST_F(RenderingTest, ExplicitBatchIsOneDrawCallAndKeepsItsCapacity) {
    DrawBatch batch(64);
    Ref<BitmapData> tex(new BitmapData(1, 1));
    // An explicit batch carries its own state and is passed to draw(), unlike the batches obtained
    // from r.batch(), which wait for a flush or a change of state.
    batch.setState(tex);
    drawAndRead(
        [&](Renderer& r) {
            r.resetDrawCalls();
            r.draw(batch);  // empty: nothing
            EXPECT_EQ(r.drawCalls(), 0u);
            for (int i = 0; i < 64; ++i) batch.addQuad(float(i), 0, 1, 1, 0, 0, 1, 1);
            // The address is taken once the batch is full. The second round adds the same 64 quads
            // after clear(), so it needs no more room and the address must not change.
            const BatchVertex* storage = batch.vertices();
            r.draw(batch);
            EXPECT_EQ(r.drawCalls(), 1u);
            batch.clear();
            for (int i = 0; i < 64; ++i) batch.addQuad(float(i), 2, 1, 1, 0, 0, 1, 1);
            EXPECT_EQ(batch.vertices(), storage);  // refilled without reallocating
            r.draw(batch);
            EXPECT_EQ(r.drawCalls(), 2u);
        },
        Rect{0, 0, 1, 1});
}

// Vertex buffers are kept from frame to frame: over several frames of many uploads of
// changing sizes, each batch shows its own quads in its own colour.
TEST_F(RenderingTest, ManyUploadsOverManyFramesEachDrawTheirOwnVertices) {
    Ref<BitmapData> red(new BitmapData(1, 1, true, 0xFFFF0000));
    Ref<BitmapData> green(new BitmapData(1, 1, true, 0xFF00FF00));
    // 150 batches at 25 to a row make 6 rows. A batch has a slot 6 pixels wide for at most 5
    // quads, so there is always a black column before the next.
    constexpr int kBatches = 150, kPerRow = 25;
    for (int frame = 0; frame < 6; ++frame) {
        // Gives 1 to 5 quads, so no batch is empty, and the size changes from frame to frame.
        // Batch 2 has 1 + 14 % 5 = 5 quads in frame 0 and 1 + 17 % 5 = 3 in frame 1.
        auto quadsOf = [&](int b) { return 1 + (b * 7 + frame * 3) % 5; };
        Ref<BitmapData> shot = drawAndRead(
            [&](Renderer& r) {
                r.clear(0xFF000000);
                for (int b = 0; b < kBatches; ++b) {
                    // Neighbouring batches use different textures, so asking for the next one ends
                    // the current one and forces a separate upload.
                    DrawBatch& batch = r.batch(b % 2 ? green.get() : red.get());
                    for (int q = 0; q < quadsOf(b); ++q)
                        batch.addQuad(float((b % kPerRow) * 6 + q), float((b / kPerRow) * 3 + frame % 2), 1, 1, 0,
                                      0, 1, 1);
                }
                r.flush();
            },
            Rect{0, 0, kPerRow * 6, (kBatches / kPerRow) * 3 + 1});
        for (int b = 0; b < kBatches; ++b) {
            const uint32_t want = b % 2 ? 0xFF00FF00u : 0xFFFF0000u;
            // Odd frames sit one pixel lower, so vertices left over from the frame before would
            // miss the row that is read.
            const int y = (b / kPerRow) * 3 + frame % 2;
            // All five places are checked, including those beyond this batch's size, which must be
            // black. This catches quads that remain in a reused buffer from a longer batch.
            for (int q = 0; q < 5; ++q)
                EXPECT_EQ(shot->getPixel32((b % kPerRow) * 6 + q, y), q < quadsOf(b) ? want : 0xFF000000u)
                    << "frame " << frame << " batch " << b << " quad " << q;
        }
    }
}

// A batch marked as one solid rectangle may be cleared instead of shaded: the pixels must be
// exactly those the shaded quad gives, wherever its edges fall, under a scissor and a zoom, and
// whatever cannot be a clear (translucent, blended, turned) is still shaded.
struct SolidCase {
    const char* what;
    // Given in projection units, which are pixels unless zoom is set.
    float x, y, w, h;
    BatchColor color;
    BlendMode blend = BlendMode::NORMAL;
    bool scissor = false;
    bool zoom = false;
};

void PrintTo(const SolidCase& c, std::ostream* os) { *os << c.what; }

// Takes its window from RenderingTest and its row from the parameter interface.
class SolidRect : public RenderingTest, public ::testing::WithParamInterface<SolidCase> {};

TEST_P(SolidRect, ClearsExactlyWhatItWouldShade) {
    const SolidCase& c = GetParam();
    // Draws the same scene twice with nothing but the mark changed, so the unmarked picture is the
    // reference and no colour has to be worked out here.
    auto draw = [&](bool marked) {
        return drawAndRead(
            [&](Renderer& r) {
                r.clear(0xFF203040);
                if (c.scissor) r.setScissor(Rect{12, 14, 20, 9});
                // The projection shows the viewport's size divided by 1.5, so one unit covers 1.5
                // pixels. In the zoomed row the left edge at 5.3 falls at pixel 7.95.
                if (c.zoom) r.setProjection(0, 0, float(r.viewport().width) / 1.5f, float(r.viewport().height) / 1.5f);
                DrawBatch batch(1);
                batch.setState(nullptr, c.blend);
                batch.addQuad(c.x, c.y, c.w, c.h, 0, 0, 1, 1, c.color);
                if (marked) batch.markSolidRect();
                r.draw(batch);
                r.clearScissor();
            },
            Rect{0, 0, 64, 48});
    };
    Ref<BitmapData> shaded = draw(false), cleared = draw(true);
    ASSERT_TRUE(shaded && cleared);
    int lit = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // The comparison is exact because a cleared rectangle next to a shaded one must not
            // differ by even one colour step or one row of pixels.
            ASSERT_EQ(cleared->getPixel32(x, y), shaded->getPixel32(x, y)) << c.what << " at " << x << "," << y;
            // Counts pixels that differ from the background. Two pictures with nothing drawn would
            // also be equal, so the test requires at least one.
            if (shaded->getPixel32(x, y) != 0xFF203040) ++lit;
        }
    EXPECT_GT(lit, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolidRect,
    ::testing::Values(SolidCase{"whole pixels", 4, 6, 20, 10, {1, 128 / 255.0f, 64 / 255.0f, 1}},
                      SolidCase{"edges between pixel centres", 3.4f, 5.6f, 17.3f, 9.49f, {0.2f, 0.6f, 0.4f, 1}},
                      SolidCase{"edges on pixel centres", 2.5f, 3.5f, 10, 6, {0.2f, 0.2f, 0.8f, 1}},
                      SolidCase{"partly outside the window", -10, -4, 30, 20, {1, 1, 1, 1}},
                      SolidCase{"under a scissor", 0, 0, 64, 48, {0, 0.2f, 1, 1}, BlendMode::NORMAL, true},
                      SolidCase{"zoomed", 5.3f, 4.2f, 11, 7.7f, {0.6f, 0.6f, 0.4f, 1}, BlendMode::NORMAL, false, true},
                      SolidCase{"a colour between bytes", 4, 4, 20, 20, {0.3f, 0.77f, 0.1f, 1}},
                      SolidCase{"translucent: shaded", 4, 4, 20, 20, {1, 0, 0, 0.5f}},
                      SolidCase{"added: shaded", 4, 4, 20, 20, {0.4f, 0, 0, 1}, BlendMode::ADD},
                      SolidCase{"offset: shaded", 4, 4, 20, 20, {0.4f, 0, 0, 1, 0.2f, 0, 0, 0}}));

// Batches without colour offsets go to the GPU in a leaner vertex and the program reads a
// constant zero offset instead. Side by side in one frame, alternating, and within one batch
// that gains an offset part way, every quad must show what its colour gives.
namespace {

// The fixture's quad at (x, y), its colour sent as the half floats the GPU reads.
void addPackedQuad(DrawBatch& batch, float x, float y, const BatchColor& c) {
    // The order is fixed: four multipliers, then four offsets, red, green, blue and alpha in both
    // halves.
    const float colour[8] = {c.mr, c.mg, c.mb, c.ma, c.orr, c.og, c.ob, c.oa};
    uint16_t halves[8];
    for (int k = 0; k < 8; ++k) halves[k] = platform::toHalf(colour[k]);
    // Corners go top left, top right, bottom right, bottom left, and the texture coordinates
    // follow the same order. Changing one list without the other would turn or mirror the picture.
    const float xs[4] = {x, x + 4, x + 4, x}, ys[4] = {y, y, y + 4, y + 4};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    batch.addQuad(halves, xs, ys, us, vs);
}

// The colour as the GPU reads it.
BatchColor asHalves(const BatchColor& c) {
    // Rounds a float to the nearest half and widens it again. An offset of 0.2 becomes about
    // 0.19995, so expected colours start from the same value as the packed quads.
    auto h = [](float f) { return platform::fromHalf(platform::toHalf(f)); };
    return {h(c.mr), h(c.mg), h(c.mb), h(c.ma), h(c.orr), h(c.og), h(c.ob), h(c.oa)};
}

}  // namespace

TEST_F(RenderingTest, LeanAndOffsetVerticesDrawTheirOwnColoursSideBySide) {
    Ref<BitmapData> png = fixture();
    ASSERT_TRUE(png);
    const BatchColor tint{0.5f, 1, 0.25f, 0.75f, 0, 0, 0, 0};
    // All four offsets are nonzero here, alpha included, so a program that read a zero offset for
    // any of them would show a different colour.
    const BatchColor offset{1, 0.5f, 1, 1, 0.2f, -0.1f, 0.5f, 0.1f};
    const uint32_t background = 0xFF406080;
    struct Placed {
        const char* what;
        float x, y;
        BatchColor color;
    };
    // Row 0: batches of their own, lean and offset by turns, packed and not. Row 1: one
    // batch that starts lean, gains an offset and goes on.
    const Placed quads[] = {
        {"lean", 0, 0, tint},          {"offset", 8, 0, offset},          {"lean after offset", 16, 0, tint},
        {"plain", 24, 0, {}},          {"unpacked offset", 32, 0, offset}, {"unpacked lean", 40, 0, tint},
        {"lean, one batch", 0, 8, tint}, {"offset, one batch", 8, 8, offset}, {"lean again, one batch", 16, 8, tint},
    };
    Ref<BitmapData> shot = drawAndRead(
        [&](Renderer& r) {
            r.clear(background);
            r.resetDrawCalls();
            for (int i = 0; i < 6; ++i) {
                DrawBatch batch(1);
                batch.setState(png);
                // Quads 0 to 3 are written as half floats; 4 and 5 pass the same two colours as
                // floats, so both ways in are covered for lean and offset batches.
                if (i < 4) addPackedQuad(batch, quads[i].x, quads[i].y, quads[i].color);
                else batch.addQuad(quads[i].x, quads[i].y, 4, 4, 0, 0, 1, 1, quads[i].color);
                // Testing the red offset is enough because the colours in this table have either
                // all four offsets or none.
                EXPECT_EQ(batch.lean(), quads[i].color.orr == 0) << quads[i].what;
                r.draw(batch);
            }
            DrawBatch mixed;
            mixed.setState(png);
            // One quad with an offset makes the whole batch lose its lean form, so the tinted
            // quads before and after it must now carry explicit zero offsets.
            for (int i = 6; i < 9; ++i) addPackedQuad(mixed, quads[i].x, quads[i].y, quads[i].color);
            EXPECT_FALSE(mixed.lean());
            r.draw(mixed);
            // Six batches of their own and the mixed one.
            EXPECT_EQ(r.drawCalls(), 7u);
        },
        Rect{0, 0, 48, 16});
    ASSERT_TRUE(shot);
    for (const Placed& q : quads)
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 4; ++tx) {
                // The fixture's texel is worked out with the rounded colour and laid over the
                // background, as in the tint test.
                const uint32_t expected =
                    composite(shade(png->getPixel32(tx, ty), asHalves(q.color)), background, BlendMode::NORMAL);
                EXPECT_TRUE(nearColor(shot->getPixel32(int(q.x) + tx, int(q.y) + ty), expected))
                    << q.what << " at " << tx << "," << ty;
            }
}

// Quads written in the GPU's form and quads given as BatchVertex in one same-state batch: one
// draw call, and the same pixels as each kind alone.
TEST_F(RenderingTest, PackedAndUnpackedQuadsShareABatch) {
    Ref<BitmapData> png = fixture();
    ASSERT_TRUE(png);
    const BatchColor tint{0.5f, 1, 0.25f, 1, 0, 0, 0, 0};
    const BatchColor offset{1, 1, 1, 1, 0.2f, -0.1f, 0.5f, 0};
    auto draw = [&](int order) {
        return drawAndRead(
            [&](Renderer& r) {
                r.resetDrawCalls();
                // Packed, float and packed quads are added to this one batch in turn. The batch
                // has to convert what it holds without breaking the state, or the count of one
                // draw call would fail.
                DrawBatch& b = r.batch(png.get());
                if (order == 0) {  // packed first, then the others
                    addPackedQuad(b, 0, 0, tint);
                    b.addQuad(8, 0, 4, 4, 0, 0, 1, 1, offset);
                    addPackedQuad(b, 16, 0, offset);
                } else {  // each kind alone
                    // The tint is rounded to halves beforehand because its counterpart in the
                    // other picture was packed. The offset colour on the next line goes in as
                    // floats in both pictures and is left as it is.
                    b.addQuad(0, 0, 4, 4, 0, 0, 1, 1, asHalves(tint));
                    b.addQuad(8, 0, 4, 4, 0, 0, 1, 1, offset);
                    // Ends the float batch so that the last quad starts an empty one and stays in
                    // packed form. That makes two draw calls.
                    r.flush();
                    addPackedQuad(r.batch(png.get()), 16, 0, offset);
                }
                r.flush();
                EXPECT_EQ(r.drawCalls(), order == 0 ? 1u : 2u);
            },
            Rect{0, 0, 20, 4});
    };
    Ref<BitmapData> together = draw(0), apart = draw(1);
    ASSERT_TRUE(together && apart);
    // Compares whole rows, including the empty columns between the quads, and allows no
    // difference.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(together->getPixel32(x, y), apart->getPixel32(x, y)) << x << "," << y;
}
