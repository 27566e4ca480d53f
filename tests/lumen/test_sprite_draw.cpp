// Sprite drawing: what each camera receives (matrix, colour state, blend, smoothing,
// shader), which cameras are skipped, and the screen bounds behind the culling.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"
#include "test_sprite_fixture.hpp"

namespace {

using lumen::LumCamera;
using lumen::LumSprite;
using runtime::Ref;

// Keeps what each drawPixels call carried.
class RecordingCamera : public sprite_test::ViewCamera {
public:
    // A draw call flattened into values, so a test can examine it after the sprite has moved on,
    // been changed or drawn again. The two raw pointers serve for identity checks, not for reading
    // state back later.
    struct Call {
        lumen::LumMatrix m;
        lumen::LumFrame* frame;  // by address only, as the transform: the sprite's own copy
        const platform::ColorTransform* transform;  // by address only: it may be the draw's scratch
        platform::ColorTransform colors;  // its values at the time of the call
        std::optional<platform::BlendMode> blend;
        bool smoothing;
        lumen::LumGraphicsShader* shader;
    };
    std::vector<Call> calls;

    // Doesn't call the base method, so nothing is rendered: a test sees just whether the sprite
    // decided to draw and with which arguments. The bitmap argument is dropped.
    void drawPixels(lumen::LumFrame* frame, platform::BitmapData*, const lumen::LumMatrix& m,
                    platform::ColorTransform* t, std::optional<platform::BlendMode> blend, bool smoothing,
                    lumen::LumGraphicsShader* shader) override {
        // The matrix is rebuilt from its six numbers because `m` is borrowed for the call. A null
        // transform leaves `colors` at its defaults, so only `transform` tells "no transform" from
        // "a neutral one".
        Call c{lumen::LumMatrix(m.a, m.b, m.c, m.d, m.tx, m.ty), frame, t,
               t ? *t : platform::ColorTransform(), blend, smoothing, shader};
        calls.push_back(std::move(c));
    }
};

class SpriteDrawTest : public sprite_test::SpriteTest {
protected:
    // The base set-up runs first, so the camera is made with the fixture's render flags already in
    // force. TearDown undoes the two in reverse order.
    void SetUp() override {
        SpriteTest::SetUp();
        savedCamera_ = lumen::LumG::camera;
        camera = runtime::make<RecordingCamera>();
        lumen::LumG::camera = camera;
    }
    void TearDown() override {
        lumen::LumG::camera = savedCamera_;
        SpriteTest::TearDown();
    }

    // A 16 x 16 sprite at (0, 0), fractional positions kept, drawing to `camera` only.
    Ref<LumSprite> sprite() {
        auto s = runtime::make<LumSprite>();
        s->makeGraphic(16, 16, int32_t(0xFFFFFFFF), true);
        s->pixelPerfectPosition = false;
        // Naming the camera list on the sprite makes the call count exact: one draw gives at most
        // one recorded call.
        s->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camera}));
        return s;
    }

    Ref<RecordingCamera> camera;

private:
    Ref<LumCamera> savedCamera_;
};

// One row of the placement table: how the sprite is set up, then two frame points (fx, fy) with
// the screen points (sx, sy) the drawing matrix must map them to.
struct Placement {
    const char* name;
    double x, y;
    double originX, originY;
    double scaleX, scaleY;
    double angle;
    bool flipX, flipY;
    bool frameFlipX;
    double offsetX, offsetY;
    // Horizontal camera scroll; the tests keep the vertical scroll at 0.
    double scroll;
    // Empty means the sprite's own setting is left alone, which is not the same as passing false.
    std::optional<bool> pixelPerfect;
    // Frame pixel corners and where they must land.
    double fx1, fy1, sx1, sy1;
    double fx2, fy2, sx2, sy2;
};

// Steps apply in the order flip, origin, scale, turn, position. In flipScaleRotate, frame corner
// (0, 0) flips to (16, 0), is (8, -8) from the origin, scales to (16, -8), turns by 90 degrees to
// (8, 16), and lands at (16, 24) once the origin is added back. In scaleAboutCorner the far corner
// is 5 + 16 * 3 = 53 across and 5 + 16 * 0.5 = 13 down.
const Placement kPlacements[] = {
    {"plain", 10.7, 20.2, 8, 8, 1, 1, 0, false, false, false, 0, 0, 0, {}, 0, 0, 10.7, 20.2, 16, 16, 26.7, 36.2},
    {"pixelPerfect", 10.7, 20.2, 8, 8, 1, 1, 0, false, false, false, 0, 0, 0, true, 0, 0, 10, 20, 16, 16, 26, 36},
    {"pixelPerfectFloorsNegative", -0.5, 0, 8, 8, 1, 1, 0, false, false, false, 0, 0, 0, true, 0, 0, -1, 0, 16, 0,
     15, 0},
    {"rotate90AboutOrigin", 0, 0, 8, 8, 1, 1, 90, false, false, false, 0, 0, 0, {}, 0, 0, 16, 0, 16, 0, 16, 16},
    // Turned about its corner at the view's left edge it would lie wholly outside: moved in.
    {"rotate90AboutCorner", 20, 0, 0, 0, 1, 1, 90, false, false, false, 0, 0, 0, {}, 0, 0, 20, 0, 16, 0, 20, 16},
    {"scale2AboutOrigin", 0, 0, 8, 8, 2, 2, 0, false, false, false, 0, 0, 0, {}, 0, 0, -8, -8, 16, 16, 24, 24},
    {"scaleAboutCorner", 5, 5, 0, 0, 3, 0.5, 0, false, false, false, 0, 0, 0, {}, 0, 0, 5, 5, 16, 16, 53, 13},
    {"flipX", 0, 0, 8, 8, 1, 1, 0, true, false, false, 0, 0, 0, {}, 0, 0, 16, 0, 16, 0, 0, 0},
    {"flipY", 0, 0, 8, 8, 1, 1, 0, false, true, false, 0, 0, 0, {}, 0, 0, 0, 16, 0, 16, 0, 0},
    {"frameStoredMirrored", 0, 0, 8, 8, 1, 1, 0, false, false, true, 0, 0, 0, {}, 0, 0, 16, 0, 16, 0, 0, 0},
    {"mirroredFrameInMirroredSprite", 0, 0, 8, 8, 1, 1, 0, true, false, true, 0, 0, 0, {}, 0, 0, 0, 0, 16, 0, 16,
     0},
    {"offset", 0, 0, 8, 8, 1, 1, 0, false, false, false, 3, 4, 0, {}, 0, 0, -3, -4, 16, 16, 13, 12},
    {"scrolled", 0, 0, 8, 8, 1, 1, 0, false, false, false, 0, 0, 10.5, {}, 0, 0, -10.5, 0, 16, 0, 5.5, 0},
    {"flipScaleRotate", 0, 0, 8, 8, 2, 1, 90, true, false, false, 0, 0, 0, {}, 0, 0, 16, 24, 16, 16, 0, -8},
};

class SpritePlacementTest : public SpriteDrawTest, public ::testing::WithParamInterface<Placement> {};

// Applies a table row to a sprite. It is safe to call on two sprites that share a frame, since the
// frame's flag is set to true and not toggled.
void place(LumSprite& s, const Placement& p) {
    s.setPosition(p.x, p.y);
    s.origin->set(p.originX, p.originY);
    s.scale->set(p.scaleX, p.scaleY);
    s.set_angle(p.angle);
    s.set_flipX(p.flipX);
    s.set_flipY(p.flipY);
    // The mirror flag belongs to the frame, not the sprite, so every sprite showing that frame
    // meets it. The frame is handed to the sprite again after the flag changes, so the sprite
    // takes it up with the new value.
    if (p.frameFlipX) {
        s.frame->flipX = true;
        s.set_frame(s.frame.get());
    }
    s.offset->set(p.offsetX, p.offsetY);
    // Tests whether the option holds a value, not whether that value is true; a row holding false
    // would be passed on as well.
    if (p.pixelPerfect) s.set_pixelPerfectRender(*p.pixelPerfect);
}

// Gives the six numbers as an array so that two matrices can be compared exactly with a single ==,
// without a tolerance.
std::array<double, 6> entries(const lumen::LumMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

TEST_P(SpritePlacementTest, FrameCornersLandWhereExpected) {
    const Placement& p = GetParam();
    Ref<LumSprite> s = sprite();
    place(*s, p);
    camera->scroll->set(p.scroll, 0);
    const runtime::Dynamic d(s);
    EXPECT_EQ(runtime::Reflect::field(d, "_matrix").as<lumen::LumMatrix>()->tx, 0) << "not drawn yet: the identity";
    s->draw();
    // Fatal on purpose: with no recorded call, reading calls[0] below would run past the end of
    // the vector.
    ASSERT_EQ(camera->calls.size(), 1u) << p.name;
    const lumen::LumMatrix& m = camera->calls[0].m;
    // In every row the first point is the frame's (0, 0), which maps to (tx, ty) and so checks the
    // translation alone. The second point brings in the scale, flip and turn held in a, b, c and
    // d.
    EXPECT_NEAR(m.transformX(p.fx1, p.fy1), p.sx1, 1e-9) << p.name;
    EXPECT_NEAR(m.transformY(p.fx1, p.fy1), p.sy1, 1e-9) << p.name;
    EXPECT_NEAR(m.transformX(p.fx2, p.fy2), p.sx2, 1e-9) << p.name;
    EXPECT_NEAR(m.transformY(p.fx2, p.fy2), p.sy2, 1e-9) << p.name;
    // A script reads a copy of the matrix the draw used.
    const runtime::Dynamic read = runtime::Reflect::field(d, "_matrix");
    // The pointer reaches into the value held by `read`, so that variable has to outlive each use
    // of `r`.
    const auto* r = read.as<lumen::LumMatrix>();
    ASSERT_NE(r, nullptr);
    const double got[] = {r->a, r->b, r->c, r->d, r->tx, r->ty};
    const double drawn[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    // Compared exactly, unlike the corners above: these are copied numbers, not ones worked out a
    // second time.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(got[i], drawn[i]) << p.name << " " << i;
}

// A sprite drawing the shared frame itself gets the very matrix one drawing its private copy
// gets, whatever flips another sprite on that frame draws it with in between.
TEST_P(SpritePlacementTest, ASharedFrameDrawsAsAPrivateCopy) {
    const Placement& p = GetParam();
    Ref<LumSprite> viewing = sprite(), copying = sprite(), mirrored = sprite();
    copying->loadGraphicFromSprite(viewing.get());
    mirrored->loadGraphicFromSprite(viewing.get());
    copying->_frame.get();  // its own copy from now on
    for (LumSprite* s : {viewing.get(), copying.get()}) place(*s, p);
    // This sprite has the opposite flips on both axes and takes the shared frame after the other
    // two are placed but before any of them draws. Had its flips been kept on the frame itself,
    // the first drawing would already come out mirrored.
    mirrored->set_flipX(!p.flipX);
    mirrored->set_flipY(!p.flipY);
    mirrored->set_frame(viewing->frame.get());
    camera->scroll->set(p.scroll, 0);
    viewing->draw();
    mirrored->draw();
    copying->draw();
    ASSERT_EQ(camera->calls.size(), 3u);
    // Proves the comparison is between the two intended paths: the first call carried the shared
    // frame itself, the third a different frame object. Without these checks equal matrices could
    // just mean both sprites took the same path.
    EXPECT_TRUE(viewing->_frame.viewing());
    EXPECT_EQ(camera->calls[0].frame, viewing->frame.get());
    EXPECT_TRUE(copying->_frame.hasObject());
    EXPECT_NE(camera->calls[2].frame, viewing->frame.get());
    EXPECT_EQ(entries(camera->calls[0].m), entries(camera->calls[2].m));
}

// The row's name becomes part of the test's name, so within a table names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SpritePlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteDrawTest, ColourStateBlendSmoothingAndShaderReachTheCamera) {
    Ref<LumSprite> s = sprite();
    // Each channel is divided by 255: 0xFF gives 1, 0x80 gives 128 / 255 (about 0.502) and 0x00
    // gives 0. Alpha is set apart from the colour and arrives as its own multiplier.
    s->set_color(int32_t(0xFF8000));
    s->set_alpha(0.5);
    s->set_blend(platform::BlendMode::ADD);
    s->set_antialiasing(true);
    auto shader = runtime::make<lumen::LumGraphicsShader>();
    s->setShader(shader.get());
    s->draw();
    ASSERT_EQ(camera->calls.size(), 1u);
    const auto& c = camera->calls[0];
    EXPECT_NE(c.transform, nullptr);
    EXPECT_FALSE(s->colorTransform.hasObject());  // the tint went as plain values
    EXPECT_DOUBLE_EQ(c.colors.redMultiplier, 1.0);
    EXPECT_NEAR(c.colors.greenMultiplier, 128 / 255.0, 1e-12);
    EXPECT_DOUBLE_EQ(c.colors.blueMultiplier, 0.0);
    EXPECT_DOUBLE_EQ(c.colors.alphaMultiplier, 0.5);
    // The recorded blend is an optional, and an empty one compares unequal to any mode, so this
    // also fails if no blend was passed.
    EXPECT_EQ(c.blend, platform::BlendMode::ADD);
    EXPECT_TRUE(c.smoothing);
    EXPECT_EQ(c.shader, shader.get());
}

TEST_F(SpriteDrawTest, OffsetsFromSetColorTransformStayAfterAlphaChanges) {
    Ref<LumSprite> s = sprite();
    // Four multipliers come first, then the red, green, blue and alpha offsets.
    s->setColorTransform(1, 1, 1, 1, 100, -20, 5, 30);
    s->set_alpha(0.5);
    s->set_alpha(1);
    // The flag is down although the offsets are not zero, so it can't be used to decide whether
    // the offsets matter. The drawing must still hand them to the camera.
    EXPECT_FALSE(s->useColorTransform);
    s->draw();
    ASSERT_EQ(camera->calls.size(), 1u);
    const auto& t = camera->calls[0].colors;
    EXPECT_EQ(t.redOffset, 100);
    EXPECT_EQ(t.greenOffset, -20);
    EXPECT_EQ(t.blueOffset, 5);
    EXPECT_EQ(t.alphaOffset, 30);
    EXPECT_DOUBLE_EQ(t.alphaMultiplier, 1.0);
}

// Once the field holds an object, that very object reaches the camera: its own, another, or null.
TEST_F(SpriteDrawTest, TheTransformTheFieldHoldsReachesTheCamera) {
    Ref<LumSprite> s = sprite();
    s->set_color(0x808080);
    // Taking a reference from the field is what gives it an object; until then the tint can live
    // as plain values. Holding `own` and `other` here also keeps both addresses valid for the
    // comparisons after the field is reassigned.
    Ref<platform::ColorTransform> own = s->colorTransform;
    own->blueOffset = 12;
    auto other = runtime::make<platform::ColorTransform>(0.5, 1, 1, 1);
    s->draw();
    s->colorTransform = other;
    s->draw();
    s->colorTransform = nullptr;
    s->draw();
    ASSERT_EQ(camera->calls.size(), 3u);
    EXPECT_EQ(camera->calls[0].transform, own.get());
    EXPECT_NEAR(camera->calls[0].colors.redMultiplier, 128 / 255.0, 1e-12);
    EXPECT_EQ(camera->calls[0].colors.blueOffset, 12);
    EXPECT_EQ(camera->calls[1].transform, other.get());
    // Null goes through as null and is not replaced by a neutral transform. The pointer has to be
    // checked, as the recorded `colors` would show defaults in either case.
    EXPECT_EQ(camera->calls[2].transform, nullptr);
}

TEST_F(SpriteDrawTest, AlphaZeroDrawsNothingAndTinyAlphaDraws) {
    Ref<LumSprite> s = sprite();
    s->set_alpha(0);
    s->draw();
    EXPECT_TRUE(camera->calls.empty());
    // The cut-off is exactly zero, not what is left after rounding to a byte: 0.001 * 255 is about
    // 0.26, which would round to 0, yet the sprite is drawn.
    s->set_alpha(0.001);
    s->draw();
    EXPECT_EQ(camera->calls.size(), 1u);
}

TEST_F(SpriteDrawTest, InvisibleOrDeadCamerasAreSkipped) {
    Ref<LumSprite> s = sprite();
    auto hidden = runtime::make<RecordingCamera>();
    hidden->visible = false;
    auto gone = runtime::make<RecordingCamera>();
    gone->exists = false;
    auto second = runtime::make<RecordingCamera>();
    // The skipped cameras stand before and between the live ones, so a loop that stopped at the
    // first unusable camera, rather than passing over it, would miss `camera` or `second`.
    s->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{hidden, camera, gone, second}));
    s->draw();
    EXPECT_TRUE(hidden->calls.empty());
    EXPECT_TRUE(gone->calls.empty());
    EXPECT_EQ(camera->calls.size(), 1u);
    EXPECT_EQ(second->calls.size(), 1u);
}

// Bitmap rendering: the point the simple draw used reads back; a script's area for the frame
// crops what is drawn until the frame changes; a script's paint point moves the frame within its
// baked copy.
TEST_F(SpriteDrawTest, BlitScratchReadsAndScriptWritesKeepTheirEffect) {
    // The flags are switched before the camera is made, and the test then requires that camera to
    // have a buffer to read pixels from. The base TearDown restores both flags.
    lumen::LumG::renderTile = false;
    lumen::LumG::renderBlit = true;
    auto blit = runtime::make<sprite_test::ViewCamera>();
    ASSERT_TRUE(blit->buffer);
    auto s = runtime::make<LumSprite>();
    s->makeGraphic(16, 16, int32_t(0xFFFFFFFF), true);
    s->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{blit}));
    s->setPosition(10.7, 20.2);
    s->set_pixelPerfectRender(true);
    const runtime::Dynamic d(s);
    // Returns the coordinates by value because the reflected copy ends with the lambda. A field
    // that holds no point gives (-1, -1), which none of the expected values match.
    auto point = [&](const char* field) {
        const runtime::Dynamic value = runtime::Reflect::field(d, field);  // a copy: keep it while reading it
        const auto* p = value.as<lumen::LumPoint>();
        return p ? std::pair(p->x, p->y) : std::pair(-1.0, -1.0);
    };
    // Clears the buffer before drawing, so a pixel left by an earlier draw can't pass for a new
    // one. The shift leaves the alpha byte: 0xFF where the white sprite landed, 0 where nothing
    // did.
    auto drawnAt = [&](int px, int py) {
        blit->buffer->fillRect(blit->buffer->rect(), 0);
        s->draw();
        return blit->buffer->getPixel32(px, py) >> 24;
    };
    EXPECT_EQ(point("_flashPoint"), std::pair(0.0, 0.0)) << "not drawn yet";
    // The position is floored to (10, 20), so the 16 x 16 picture covers columns 10 to 25 and rows
    // 20 to 35. This is its last pixel and shows that the whole frame was drawn.
    EXPECT_EQ(drawnAt(25, 35), 0xFFu);
    EXPECT_EQ(point("_flashPoint"), std::pair(10.0, 20.0));

    runtime::Reflect::setField(d, "_flashRect", runtime::Dynamic(runtime::make<lumen::LumRect>(0, 0, 5, 5)));
    // The 5 x 5 area leaves columns 10 to 14 and rows 20 to 24, so (14, 24) is the last pixel
    // kept, while (25, 35) falls away.
    EXPECT_EQ(drawnAt(14, 24), 0xFFu);
    EXPECT_EQ(drawnAt(25, 35), 0u) << "cropped by the script's area";
    s->resetFrame();
    EXPECT_EQ(drawnAt(25, 35), 0xFFu) << "a new frame size takes the whole frame again";

    EXPECT_EQ(point("_flashPointZero"), std::pair(0.0, 0.0));
    auto fresh = runtime::make<LumSprite>();
    fresh->makeGraphic(16, 16, int32_t(0xFFFFFFFF), true);
    // Must be written before updateFramePixels, which bakes the frame at this point.
    runtime::Reflect::setField(runtime::Dynamic(fresh), "_flashPointZero",
                               runtime::Dynamic(runtime::make<lumen::LumPoint>(3, 4)));
    EXPECT_EQ(fresh->flashPointZero().x, 3);
    EXPECT_EQ(fresh->flashPointZero().y, 4);
    Ref<platform::BitmapData> baked = fresh->updateFramePixels();
    ASSERT_TRUE(baked);
    // With the paint point at (3, 4), pixel (2, 3) lies just before the frame's corner and stays
    // transparent; (3, 4) is its first opaque pixel.
    EXPECT_EQ(baked->getPixel32(2, 3) >> 24, 0u);
    EXPECT_EQ(baked->getPixel32(3, 4) >> 24, 0xFFu);
}

TEST_F(SpriteDrawTest, TileRenderingNeverTakesTheSimplePath) {
    Ref<LumSprite> s = sprite();
    s->set_pixelPerfectRender(true);
    // The sprite is unscaled, unturned and pixel perfect here, so the render mode is the only
    // thing that rules the simple path out. The same sprite qualifies once the flags change.
    EXPECT_FALSE(s->isSimpleRender(camera.get()));
    lumen::LumG::renderTile = false;
    lumen::LumG::renderBlit = true;
    EXPECT_TRUE(s->isSimpleRender(camera.get()));
    // One stretched axis is enough to leave the simple path.
    s->scale->set(1, 2);
    EXPECT_FALSE(s->isSimpleRender(camera.get()));
    s->scale->set(1, 1);
    s->set_angle(45);
    EXPECT_FALSE(s->isSimpleRender(camera.get()));
    // The sprite is still at 45 degrees, but with baked rotation the turn no longer prevents a
    // simple draw. Pixel-perfect rendering is still required, as the last check shows.
    s->setBakedRotationAngle(10);
    EXPECT_TRUE(s->isSimpleRender(camera.get()));
    s->set_pixelPerfectRender(false);
    EXPECT_FALSE(s->isSimpleRender(camera.get()));
}

constexpr double kRoot2 = std::numbers::sqrt2;

// A sprite's position, scale, turn and scroll, then the box expected on screen. The test fixes y
// at 0 and the origin at (8, 8), the middle of the 16 x 16 frame.
struct Bounds {
    const char* name;
    double x, scaleX, scaleY, angle, scroll;
    double bx, by, bw, bh;
};

// Scaling by 2 about the middle runs from 8 - 16 = -8 for 32 pixels. At 45 degrees the half
// diagonal is 8 * sqrt(2), about 11.31, so the box starts near -3.31 and is about 22.63 wide.
// Widths stay positive under a negative scale. A scroll of 10.9 counts as 10 here, whereas the
// placement table shows the drawing itself keeping the fraction.
const Bounds kBounds[] = {
    {"scaled", 0, 2, 2, 0, 0, -8, -8, 32, 32},
    {"scaledTurned", 0, 2, 2, 90, 0, -8, -8, 32, 32},
    {"scrollTruncated", 0, 1, 1, 0, 10.9, -10, 0, 16, 16},
    {"mirroredAboutCentre", 310, -1, 1, 0, 0, 310, 0, 16, 16},
    {"mirroredAndStretched", 0, -2, 1, 0, 0, -8, 0, 32, 16},
    {"mirroredVertically", 0, 1, -1, 0, 0, 0, 0, 16, 16},
    {"turnedAnEighth", 0, 1, 1, 45, 0, 8 - 8 * kRoot2, 8 - 8 * kRoot2, 16 * kRoot2, 16 * kRoot2},
    {"turnedBackToAnEighth", 0, 1, 1, -315, 0, 8 - 8 * kRoot2, 8 - 8 * kRoot2, 16 * kRoot2, 16 * kRoot2},
    {"turnedPastAWholeTurn", 0, 1, 1, 405, 0, 8 - 8 * kRoot2, 8 - 8 * kRoot2, 16 * kRoot2, 16 * kRoot2},
    {"scaledTurnedBackwards", 0, 2, 2, -270, 0, -8, -8, 32, 32},
};

class SpriteBoundsTest : public SpriteDrawTest, public ::testing::WithParamInterface<Bounds> {};

TEST_P(SpriteBoundsTest, ScreenBoundsCoverThePicture) {
    const Bounds& b = GetParam();
    Ref<LumSprite> s = sprite();
    s->setPosition(b.x, 0);
    s->origin->set(8, 8);
    s->scale->set(b.scaleX, b.scaleY);
    s->set_angle(b.angle);
    camera->scroll->set(b.scroll, 0);
    Ref<lumen::LumRect> r = s->getScreenBounds(nullptr, camera.get());
    EXPECT_NEAR(r->x, b.bx, 1e-9) << b.name;
    EXPECT_NEAR(r->y, b.by, 1e-9) << b.name;
    EXPECT_NEAR(r->width, b.bw, 1e-9) << b.name;
    EXPECT_NEAR(r->height, b.bh, 1e-9) << b.name;
    // Hands the rectangle back to its pool, so it has to come after the last read of it.
    r->put();
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteBoundsTest, ::testing::ValuesIn(kBounds),
                         [](const auto& info) { return std::string(info.param.name); });

// One sprite turned again and again culls with the box of a new sprite at the same turn, and
// keeps nothing for it: a sprite turning past a whole turn in a steady frame must not allocate.
TEST_F(SpriteDrawTest, ScreenBoundsFollowEveryNewAngle) {
    Ref<LumSprite> s = sprite();
    const struct {
        double angle, sameTurn;
    } turns[] = {{-315, 45}, {-270, 90}, {405, 45}, {45, 45}, {-315, 45}, {720, 0}, {-90, 270}, {30, 30}};
    for (const auto& t : turns) {
        s->set_angle(t.angle);
        Ref<LumSprite> fresh = sprite();
        fresh->set_angle(t.sameTurn);
        Ref<lumen::LumRect> got = s->getScreenBounds(nullptr, camera.get());
        Ref<lumen::LumRect> want = fresh->getScreenBounds(nullptr, camera.get());
        EXPECT_NEAR(got->x, want->x, 1e-9) << t.angle;
        EXPECT_NEAR(got->y, want->y, 1e-9) << t.angle;
        EXPECT_NEAR(got->width, want->width, 1e-9) << t.angle;
        EXPECT_NEAR(got->height, want->height, 1e-9) << t.angle;
        // Stays null if no extra block was made for the sprite while it worked out these turns.
        EXPECT_EQ(s->rare(), nullptr) << t.angle;
        // Both rectangles are held until the comparison is over. Putting `got` back before `want`
        // was fetched could hand out the same object twice, and the test would compare a box with
        // itself.
        got->put();
        want->put();
    }
}

TEST_F(SpriteDrawTest, MirroredSpriteAtTheRightEdgeIsStillDrawn) {
    Ref<LumSprite> s = sprite();
    // Mirrored about its middle at 318, the sprite covers 310 to 326, so ten columns are inside
    // the 320-wide view. A box started at the mirrored corner, 310 + 8 + 8 = 326, and extended to
    // the right would miss the view and cull it wrongly.
    s->setPosition(310, 0);
    s->origin->set(8, 8);
    s->scale->set(-1, 1);
    s->draw();
    EXPECT_EQ(camera->calls.size(), 1u);
}

TEST_F(SpriteDrawTest, BoundsTouchingTheViewEdgeAreCulled) {
    Ref<LumSprite> s = sprite();
    // At -16 the box ends exactly at 0, and at 320 it begins exactly at the view's right edge.
    // Neither shares any area with the view, while -15.5 leaves half a pixel inside.
    for (double x : {-16.0, 320.0}) {
        s->setPosition(x, 0);
        EXPECT_FALSE(s->isOnScreen(camera.get())) << x;
    }
    s->setPosition(-15.5, 0);
    EXPECT_TRUE(s->isOnScreen(camera.get()));
    s->setPosition(0, 240);
    s->draw();
    EXPECT_TRUE(camera->calls.empty());
}

// Culling answers as the turned box would, wherever the sprite stands against the view's
// edges: clear of them, straddling them, or a hair from touching them.
TEST_F(SpriteDrawTest, CullingAgreesWithTheTurnedBox) {
    struct Pose {
        double originX, originY, scaleX, scaleY;
    };
    const Pose poses[] = {{8, 8, 1, 1}, {0, 0, 1, 1}, {40, -20, 1, 1}, {8, 8, -2, 0.5}, {8, 8, 0.05, 0.05}};
    // Includes turns outside 0 to 360: 400 equals 40, -725 equals -5 and 1e5 equals 280. Values
    // such as 179.5 and 359.9 sit close to an axis, where the box is barely larger than the
    // unturned one.
    const double angles[] = {0, 30, 90, 179.5, 359.9, 400, -30, -725, 1e5};
    // Along each axis: far out, one side's edge, just inside and outside it, the middle.
    const double xs[] = {-500, -40, -16, -15.999999, -8, 0, 150, 304, 319.999999, 320, 340, 900};
    const double ys[] = {-300, -16, -0.000001, 100, 239.999999, 240, 700};
    int checked = 0, seen = 0;
    for (const Pose& p : poses) {
        for (double angle : angles) {
            // One sprite serves all positions of a pose, so culling is also asked after moves
            // alone, with no angle change in between.
            Ref<LumSprite> s = sprite();
            s->origin->set(p.originX, p.originY);
            s->scale->set(p.scaleX, p.scaleY);
            s->set_angle(angle);
            for (double x : xs) {
                for (double y : ys) {
                    s->setPosition(x, y);
                    Ref<lumen::LumRect> r = s->getScreenBounds(nullptr, camera.get());
                    // Strict comparisons on all four sides: a box that only touches an edge counts
                    // as outside, the same rule isOnScreen has to follow.
                    const bool meets = r->x + r->width > 0 && 320 > r->x && r->y + r->height > 0 && 240 > r->y;
                    r->put();
                    EXPECT_EQ(s->isOnScreen(camera.get()), meets)
                        << "origin " << p.originX << "," << p.originY << " scale " << p.scaleX << "," << p.scaleY
                        << " angle " << angle << " at " << x << "," << y;
                    ++checked;
                    seen += meets;
                }
            }
        }
    }
    // Both answers were asked for often.
    EXPECT_GT(seen, checked / 5);
    // There are 5 * 9 * 12 * 7 = 3780 checks, so between 756 and 3024 must be in view. If edits to
    // the tables made nearly all answers alike, the agreement above would prove little.
    EXPECT_LT(seen, checked * 4 / 5);
}

// Culling a turned sprite leaves the trigonometry as working out the turned box does.
TEST_F(SpriteDrawTest, CullingKeepsTheTrigonometryScriptsRead) {
    const struct {
        double angle;
        bool worked;  // the turn's own sine and cosine are worked out on culling
    } cases[] = {{90, true}, {0, false}, {450, false}, {-90, false}};
    for (const auto& c : cases) {
        for (double x : {100.0, 5000.0}) {  // seen and unseen
            // A new sprite for each case, because a sine and cosine already worked out for one
            // position would hide what the next culling does.
            Ref<LumSprite> s = sprite();
            s->origin->set(8, 8);
            s->set_angle(c.angle);
            s->setPosition(x, 100);
            s->isOnScreen(camera.get());
            // `_angleChanged` still being set means the sine and cosine are pending. Only the 90
            // degree case clears it; 0 and the turns outside one circle leave it set, and being in
            // or out of view makes no difference.
            EXPECT_EQ(!s->_angleChanged, c.worked) << c.angle << " at " << x;
        }
    }
}

// A class of its own placing the sprite elsewhere on screen moves what is drawn.
TEST_F(SpriteDrawTest, AnOverriddenScreenPositionMovesTheDrawing) {
    class Shifted : public LumSprite {
    public:
        // Lets the base class work out the position and then shifts the returned point in place,
        // so the override keeps the base's handling of `result`.
        Ref<lumen::LumPoint> getScreenPosition(const Ref<lumen::LumPoint>& result, LumCamera* camera) override {
            Ref<lumen::LumPoint> p = LumSprite::getScreenPosition(result, camera);
            p->set(p->x + 5, p->y - 7);
            return p;
        }
    };
    Ref<LumSprite> plain = sprite();
    auto shifted = runtime::make<Shifted>();
    shifted->makeGraphic(16, 16, int32_t(0xFFFFFFFF), true);
    shifted->pixelPerfectPosition = false;
    // Both sprites draw to the same camera, so its calls are in loop order: the plain sprite
    // first, the shifted one second.
    shifted->set_cameras(plain->get_cameras());
    for (LumSprite* s : {plain.get(), static_cast<LumSprite*>(shifted.get())}) {
        s->setPosition(20.5, 30.25);
        s->origin->set(8, 8);
        s->set_angle(30);
        s->draw();
    }
    ASSERT_EQ(camera->calls.size(), 2u);
    const lumen::LumMatrix& a = camera->calls[0].m;
    const lumen::LumMatrix& b = camera->calls[1].m;
    // The turn must be untouched by the override; only the translation may differ, by exactly the
    // 5 and -7 added above.
    EXPECT_EQ(b.a, a.a);
    EXPECT_EQ(b.d, a.d);
    EXPECT_DOUBLE_EQ(b.tx, a.tx + 5);
    EXPECT_DOUBLE_EQ(b.ty, a.ty - 7);
}

TEST_F(SpriteDrawTest, ClipRectangleClipsTheDrawnFrameOnly) {
    Ref<LumSprite> s = sprite();
    auto clip = runtime::make<lumen::LumRect>(0.5, 1.4, 10.5, 9.6);
    s->set_clipRect(clip.get());
    EXPECT_EQ(s->clipRect(), clip.get());
    // The caller's own rectangle is rounded in place, to the nearest whole number with halves
    // going up: 0.5 to 1, 1.4 to 1, 10.5 to 11 and 9.6 to 10.
    EXPECT_EQ(clip->x, 1);
    EXPECT_EQ(clip->y, 1);
    EXPECT_EQ(clip->width, 11);
    EXPECT_EQ(clip->height, 10);
    s->draw();
    ASSERT_EQ(camera->calls.size(), 1u);
    EXPECT_EQ(camera->calls[0].frame->frame->width, 11);
    EXPECT_EQ(camera->calls[0].frame->frame->height, 10);
    // The clip works on the frame that is drawn, not on the sprite's source frame, which keeps its
    // full width and lets the clip be undone later.
    EXPECT_EQ(s->frame->frame->width, 16);

    // This area lies wholly outside the 16 x 16 frame, so nothing is left to draw and the camera
    // gets no call at all. Setting null afterwards brings back the full frame.
    s->set_clipRect(runtime::make<lumen::LumRect>(40, 40, 5, 5).get());
    camera->calls.clear();
    s->draw();
    EXPECT_TRUE(camera->calls.empty());
    s->set_clipRect(nullptr);
    s->draw();
    ASSERT_EQ(camera->calls.size(), 1u);
    EXPECT_EQ(camera->calls[0].frame->frame->width, 16);
}

TEST_F(SpriteDrawTest, TrigonometryIsRecomputedOnlyAfterAnAngleChange) {
    Ref<LumSprite> s = sprite();
    s->origin->set(0, 0);
    s->set_x(20);  // turned about its corner, it stays in view
    s->set_y(20);
    s->set_angle(90);
    s->draw();
    EXPECT_FALSE(s->_angleChanged);
    // The planted values describe an unturned sprite. If the second draw recomputed them, m.b
    // would be the sine of 90 degrees, 1; a result of 0 shows the cached pair was used. In either
    // state the sprite's box stays in view, so culling can't interfere.
    s->_sinAngle = 0;  // a stale cache would show here
    s->_cosAngle = 1;
    camera->calls.clear();
    s->draw();
    ASSERT_EQ(camera->calls.size(), 1u);
    EXPECT_NEAR(camera->calls[0].m.b, 0, 1e-12);
    // A new angle must discard the planted pair: the cosine of 180 degrees gives m.a = -1, where
    // the stale values would give 1.
    s->set_angle(180);
    camera->calls.clear();
    s->draw();
    ASSERT_EQ(camera->calls.size(), 1u);
    EXPECT_NEAR(camera->calls[0].m.a, -1, 1e-12);
}

}  // namespace
