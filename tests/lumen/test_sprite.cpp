// The sprite's data model: graphics through the shared cache and their use counts, frames
// and the bookkeeping of a frame change, named animations on atlas frames, hitbox, origin,
// offsets, facing, flips, angle and the colour state.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/graphics/frames/LumTileFrames.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumAnimation;
using lumen::LumAtlasFrames;
using lumen::LumDirectionFlags;
using lumen::LumFrame;
using lumen::LumFrameIndices;
using lumen::LumFrameType;
using lumen::LumG;
using lumen::LumGraphic;
using lumen::LumPoint;
using lumen::LumRect;
using lumen::LumSprite;
using lumen::LumTileFrames;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;
using sprite_test::fixture;

namespace {

using SpriteTest = sprite_test::SpriteTest;

// Each call parses the fixture again, so two calls stand for two separate loads in the tests that
// switch atlases.
Ref<LumAtlasFrames> dance() { return LumAtlasFrames::fromSparrow(Dynamic(fixture("dance.png")), fixture("dance.xml")); }

// ---- construction ----

TEST_F(SpriteTest, NewSpriteHasNoGraphicAndNeutralState) {
    auto s = runtime::make<LumSprite>();
    EXPECT_EQ(s->frames, nullptr);
    EXPECT_EQ(s->frame, nullptr);
    EXPECT_EQ(s->graphic, nullptr);
    EXPECT_EQ(s->frameWidth, 0);
    EXPECT_EQ(s->scale->x, 1);
    EXPECT_EQ(s->scale->y, 1);
    EXPECT_EQ(s->alpha, 1);
    EXPECT_EQ(s->color, 0xFFFFFF);
    // The value 16 is 0x0010, the right side, so a new sprite faces right.
    EXPECT_EQ(int32_t(s->facing), 16);
    EXPECT_FALSE(s->antialiasing);
    EXPECT_FALSE(s->useFramePixels);  // tile rendering
    // The controller exists before any graphic is loaded, so animations can be reached without a
    // null check on a fresh sprite.
    ASSERT_TRUE(s->animation);
    EXPECT_EQ(s->animation->_sprite, s.get());
    EXPECT_NE(s->origin, s->offset);
    EXPECT_EQ(s->get_pixels(), nullptr);
}

TEST_F(SpriteTest, ConstructorTakesTheDefaultsOfItsTime) {
    // The constructor reads these static settings once. Changing them later affects only sprites
    // made afterwards.
    LumSprite::defaultAntialiasing = true;
    LumG::renderTile = false;
    LumG::renderBlit = true;
    auto s = runtime::make<LumSprite>(3, 4);
    // Put back before the checks, which also proves that the sprite keeps its own copy of the
    // setting and does not look at the static again.
    LumSprite::defaultAntialiasing = false;
    EXPECT_TRUE(s->antialiasing);
    EXPECT_TRUE(s->useFramePixels);  // blit rendering keeps it on
    EXPECT_EQ(s->x, 3);
    EXPECT_EQ(s->y, 4);
}

TEST_F(SpriteTest, ConstructorLoadsAGraphicSource) {
    auto s = runtime::make<LumSprite>(1, 2, Dynamic(fixture("strip.png")));
    ASSERT_TRUE(s->graphic);
    EXPECT_EQ(s->frameWidth, 128);
    EXPECT_EQ(s->frameHeight, 32);
    // The use count counts sprites showing the graphic, so a single loaded sprite gives 1.
    EXPECT_EQ(s->graphic->get_useCount(), 1);
}

// ---- loading graphics ----

TEST_F(SpriteTest, LoadGraphicCutsTilesByTheRules) {
    // The strip is 128 by 32. Without a given width the tile is a 32 square and 128 / 32 = 4 fit.
    // A width of 48 fits twice, and the remaining 32 pixels make no frame. A height of 16 gives
    // two rows of four, so 8.
    struct Case {
        const char* file;
        bool animated;
        int32_t w, h;
        int32_t frameW, frameH, count;
    } cases[] = {
        {"strip.png", true, 0, 0, 32, 32, 4},    // square tiles as high as the image
        {"strip.png", true, 48, 0, 48, 32, 2},   // a given width; the height is the image's
        {"strip.png", false, 48, 16, 128, 32, 1},  // one frame: sizes ignored
        {"tall.png", true, 0, 0, 32, 32, 4},     // the height 128 clamped to the width 32
        {"strip.png", true, 0, 16, 32, 16, 8},
    };
    for (const Case& c : cases) {
        auto s = runtime::make<LumSprite>();
        ASSERT_EQ(s->loadGraphic(Dynamic(fixture(c.file)), c.animated, c.w, c.h), s.get());
        EXPECT_EQ(s->frameWidth, c.frameW) << c.file << " " << c.w << "x" << c.h;
        EXPECT_EQ(s->frameHeight, c.frameH) << c.file << " " << c.w << "x" << c.h;
        EXPECT_EQ(s->numFrames, c.count) << c.file << " " << c.w << "x" << c.h;
        // Loading also sets the hitbox to one frame, not to the whole image.
        EXPECT_EQ(s->width, c.frameW);
        EXPECT_EQ(s->height, c.frameH);
    }
}

TEST_F(SpriteTest, AnimatedStripFramesAreNumberedLeftToRight) {
    auto s = runtime::make<LumSprite>();
    s->loadGraphic(Dynamic(fixture("strip.png")), true);
    ASSERT_EQ(s->numFrames, 4);
    // The region of frame i starts at 32 * i, so indices used in animations run along the strip.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->frames->frames[size_t(i)]->frame->x, 32.0 * i);
    EXPECT_NE(dynamic_cast<LumTileFrames*>(s->frames.get()), nullptr);
}

// A failed load must return the sprite as usual, so chained calls go on, and must not have
// released the old graphic beforehand.
TEST_F(SpriteTest, LoadGraphicOfAMissingAssetChangesNothing) {
    auto s = runtime::make<LumSprite>();
    s->makeGraphic(8, 8);
    Ref<LumGraphic> before = s->graphic;
    LumFrame* frame = s->frame.get();
    EXPECT_EQ(s->loadGraphic(Dynamic(fixture("no-such.png")), true, 4, 4), s.get());
    EXPECT_EQ(s->graphic, before);
    EXPECT_EQ(s->frame.get(), frame);
    EXPECT_EQ(s->frameWidth, 8);
    // Still 1, although the test holds a reference as well: references keep the object alive, but
    // only use by a sprite counts here.
    EXPECT_EQ(before->get_useCount(), 1);
}

// Sprites asking for the same size and colour share one graphic through the cache key, and drawing
// into one would show in the other. Passing true for the last argument gives each sprite a graphic
// of its own.
TEST_F(SpriteTest, MakeGraphicSharesByKeyUnlessUnique) {
    auto a = runtime::make<LumSprite>();
    auto b = runtime::make<LumSprite>();
    a->makeGraphic(8, 8);
    b->makeGraphic(8, 8);
    ASSERT_EQ(a->graphic, b->graphic);
    // The key is the size plus the colour as a signed 32-bit number, so opaque white, 0xFFFFFFFF,
    // appears as -1. In the same way 0x80FF0000 appears as -2130771968.
    EXPECT_EQ(a->graphic->key, std::optional<std::string>("8x8:-1"));
    EXPECT_EQ(a->graphic->get_useCount(), 2);
    EXPECT_EQ(a->get_pixels()->getPixel32(3, 3), 0xFFFFFFFFu);

    auto c = runtime::make<LumSprite>();
    auto d = runtime::make<LumSprite>();
    c->makeGraphic(8, 8, int32_t(0xFFFFFFFF), true);
    d->makeGraphic(8, 8, int32_t(0xFFFFFFFF), true);
    EXPECT_NE(c->graphic, d->graphic);
    EXPECT_NE(c->graphic, a->graphic);
    EXPECT_EQ(c->graphic->get_useCount(), 1);

    auto e = runtime::make<LumSprite>();
    e->makeGraphic(2, 3, int32_t(0x80FF0000));
    EXPECT_EQ(e->graphic->key, std::optional<std::string>("2x3:-2130771968"));
    EXPECT_EQ(e->get_pixels()->getPixel32(1, 2), 0x80FF0000u);
}

TEST_F(SpriteTest, UseCountsFollowTheGraphicAndFreeIt) {
    auto s = runtime::make<LumSprite>();
    s->loadGraphic(Dynamic(fixture("strip.png")));
    Ref<LumGraphic> strip = s->graphic;
    // The key is copied now because it is needed for a lookup after the graphic has left the
    // cache.
    const std::string stripKey = *strip->key;
    ASSERT_EQ(cache().get(stripKey), strip.get());
    EXPECT_EQ(strip->get_useCount(), 1);

    auto other = runtime::make<LumSprite>();
    other->loadGraphic(Dynamic(strip));
    EXPECT_EQ(strip->get_useCount(), 2);

    // Setting the graphic a sprite already has must not count it twice, or the count would never
    // come back to zero.
    s->set_graphic(strip.get());  // the same graphic again: no change
    EXPECT_EQ(strip->get_useCount(), 2);

    // Loading another graphic gives up the use of the old one, so strip falls from 2 to 1 while
    // tall starts at 1.
    s->loadGraphic(Dynamic(fixture("tall.png")));
    Ref<LumGraphic> tall = s->graphic;
    EXPECT_EQ(tall->get_useCount(), 1);
    EXPECT_EQ(strip->get_useCount(), 1);

    other->set_frames(nullptr);  // the last user lets go: the graphic leaves the cache
    EXPECT_EQ(strip->get_useCount(), 0);
    EXPECT_EQ(cache().get(stripKey), nullptr);
    EXPECT_EQ(other->graphic, nullptr);
    EXPECT_EQ(other->frame, nullptr);

    // destroy releases the graphic like a change of frames does.
    s->destroy();
    EXPECT_EQ(tall->get_useCount(), 0);
}

TEST_F(SpriteTest, PersistentGraphicStaysWhenUnused) {
    auto s = runtime::make<LumSprite>();
    s->makeGraphic(4, 4, int32_t(0xFF00FF00));
    Ref<LumGraphic> g = s->graphic;
    // With persist set, a count of zero does not remove the graphic from the cache, unlike in the
    // test before.
    g->persist = true;
    s->set_frames(nullptr);
    EXPECT_EQ(g->get_useCount(), 0);
    EXPECT_EQ(cache().get(*g->key), g.get());
}

TEST_F(SpriteTest, ADroppedSpriteGivesUpItsUse) {
    Ref<LumGraphic> g;
    {
        // The sprite is the only thing in this scope that uses the graphic, and it ends without a
        // call to destroy. Its destructor has to give up the use.
        auto s = runtime::make<LumSprite>();
        s->makeGraphic(5, 5);
        g = s->graphic;
        g->persist = true;  // keep it observable
        ASSERT_EQ(g->get_useCount(), 1);
    }
    EXPECT_EQ(g->get_useCount(), 0);
}

// The picture a sprite bakes its frame into is its own: dropped without destroy, the sprite
// still destroys it, or the picture and its frame would keep each other for good.
TEST_F(SpriteTest, ADroppedSpriteDestroysItsBakedFramePicture) {
    // The render mode is global, so it is saved here and put back before the checks.
    const bool tiles = LumG::renderTile;
    LumG::renderTile = true;
    Ref<LumGraphic> baked;
    {
        auto s = runtime::make<LumSprite>();
        s->makeGraphic(4, 4, int32_t(0xFF808080));
        s->useFramePixels = true;
        // updateFramePixels is asked to bake here, and the dirty flag marks the picture as out of
        // date; a fresh graphic alone would not show that the bake ran for this change.
        s->dirty = true;
        s->updateFramePixels();
        baked = s->frameGraphic();
        ASSERT_TRUE(baked);
        ASSERT_TRUE(baked->bitmap);
        EXPECT_EQ(baked->bitmap->width(), 4);
        // The graphic holds its image frame, which refers back to it. This is the cycle the sprite
        // has to break.
        EXPECT_NE(baked->_imageFrame, nullptr);
    }
    LumG::renderTile = tiles;
    // The test's own reference keeps the graphic object readable after the sprite is gone. A width
    // of 0 shows that the pixels were released and not merely dropped with the last reference.
    EXPECT_EQ(baked->bitmap->width(), 0) << "disposed";
    EXPECT_EQ(baked->_imageFrame, nullptr);
}

// A new graphic resets what is derived from the frame size: hitbox, origin at its centre (50, 25),
// half size and draw rectangles. The offset is set before the call to show that it is not among
// them.
TEST_F(SpriteTest, SetFramesResetsTheHelpers) {
    auto s = runtime::make<LumSprite>();
    s->offset->set(3, 4);
    s->makeGraphic(100, 50);
    EXPECT_EQ(s->width, 100);
    EXPECT_EQ(s->height, 50);
    EXPECT_EQ(s->origin->x, 50);
    EXPECT_EQ(s->origin->y, 25);
    EXPECT_EQ(s->offset->x, 3);  // untouched
    EXPECT_EQ(s->offset->y, 4);
    EXPECT_EQ(s->halfSize().x, 50);
    EXPECT_EQ(s->flashRect().width, 100);
    EXPECT_EQ(s->flashRect2().height, 50);
    EXPECT_EQ(s->animation->frameIndex, 0);
    EXPECT_EQ(s->bakedRotationAngle(), 0);
}

TEST_F(SpriteTest, SetFrameKeepsAPrivateCopyAndFallsBackToTheFirstFrame) {
    auto bare = runtime::make<LumSprite>();
    // Without any frames there is nothing to fall back to, so null stays null and no copy appears.
    EXPECT_EQ(bare->set_frame(nullptr), nullptr);
    EXPECT_EQ(bare->_frame, nullptr);

    Ref<LumSprite> s = stripSprite(3);
    s->dirty = false;
    // The strip's frames are 10 wide and lie side by side, so the second starts at x = 10 and the
    // copy must show the same region.
    LumFrame* second = s->frames->frames[1].get();
    EXPECT_EQ(s->set_frame(second), second);
    EXPECT_TRUE(s->dirty);
    ASSERT_TRUE(s->_frame);
    EXPECT_NE(s->_frame.get(), second);
    EXPECT_EQ(s->_frame->frame->x, 10);

    // Frame changes reuse the copy instead of making a new one, so pointers to it stay valid as
    // the animation runs.
    LumFrame* copy = s->_frame.get();
    EXPECT_EQ(s->set_frame(nullptr), s->frames->frames[0].get());
    EXPECT_EQ(s->_frame.get(), copy);  // refreshed in place
    EXPECT_EQ(s->_frame->frame->x, 0);
}

// A held copy of the frame is an object of its own: it follows later frames, is left as it was
// once a script lets go of it, and outlives the sprite without holding it.
TEST_F(SpriteTest, AHeldFrameCopyFollowsUntilLetGo) {
    Ref<LumSprite> s = stripSprite(3);
    Ref<LumFrame> held = s->_frame;
    ASSERT_TRUE(held);
    // The copy is not part of the sprite in the counting sense: it has no owner, and holding it
    // does not raise the sprite's count.
    EXPECT_EQ(held->partOwner(), nullptr);
    EXPECT_EQ(s->refCount(), 1);
    // Even the region rectangle inside the copy is reused, so a holder of it sees the change from
    // x = 0 to x = 10 without asking again.
    Ref<LumRect> region = held->frame;
    s->set_frame(s->frames->frames[1].get());
    EXPECT_EQ(region->x, 10);

    // Clearing the field cuts the link to the held copy. The next frame change then builds another
    // one at x = 20, and the held one stays at 10.
    s->_frame = nullptr;
    s->set_frame(s->frames->frames[2].get());
    ASSERT_TRUE(s->_frame);
    EXPECT_NE(s->_frame.get(), held.get());
    EXPECT_EQ(s->_frame->frame->x, 20);
    EXPECT_EQ(held->frame->x, 10);  // what the script holds is left as it was

    s = nullptr;  // goes, though its old copy is held
    EXPECT_EQ(held->frame->width, 10);
}

// What a frame snapshot compares: every value a frame shows, its cached matrices among them.
std::vector<double> frameValues(const LumFrame& f) {
    std::vector<double> v;
    // A destroyed frame gives an empty list, so comparing it with an earlier snapshot fails
    // without reading through null pointers.
    if (!f.frame || !f.uv || !f.offset || !f.sourceSize) return v;  // destroyed
    for (const LumRect* r : {f.frame.get(), f.uv.get()}) v.insert(v.end(), {r->x, r->y, r->width, r->height});
    v.insert(v.end(), {f.offset->x, f.offset->y, f.sourceSize->x, f.sourceSize->y, double(f.angle), double(f.type),
                       double(f.flipX), double(f.flipY), double(f.name.has_value())});
    // A matrix that is not cached adds no values. Filling a cache in a shared frame thus changes
    // the length of the snapshot and is noticed as a write.
    for (const auto& m : {f.blitMatrix(), f.tileMatrix()})
        if (m) v.insert(v.end(), m->begin(), m->end());
    return v;
}

// Keeps one list per frame in order, so a change cannot move unnoticed from one frame to another.
std::vector<std::vector<double>> frameValues(const lumen::LumFramesCollection& c) {
    std::vector<std::vector<double>> all;
    for (const Ref<LumFrame>& f : c.frames) all.push_back(frameValues(*f));
    return all;
}

// Counts what reaches it and draws nothing.
class DrawCounter : public sprite_test::ViewCamera {
public:
    int draws = 0;
    // Replaces the camera's drawing, so a test can count the calls a sprite makes without a
    // renderer.
    void drawPixels(LumFrame*, BitmapData*, const lumen::LumMatrix&, platform::ColorTransform*,
                    std::optional<platform::BlendMode>, bool, lumen::LumGraphicsShader*) override {
        ++draws;
    }
};

// Which uses of a sprite make a private copy of its frame: a clip, a baked picture, a holder of
// the object, or a frame that would not draw as its copy does. Without one the field reads the
// shared frame itself; with one the copy is refreshed in place on every frame change from then
// on. No use writes into the shared frames, and destroying the sprite leaves them be.
struct FrameUse {
    const char* name;
    // Changes made here belong to the starting state. They are done before the snapshot, so they
    // do not count as the sprite writing into shared frames.
    void (*prepare)(LumSprite& s, Ref<LumFrame>& given);  // before the shared frames are noted
    void (*use)(LumSprite& s, const Ref<LumFrame>& given);
    // The expected outcome: true if the use must leave the sprite with a frame object of its own.
    bool copies;
};

const FrameUse kFrameUses[] = {
    {"animated", nullptr,
     [](LumSprite& s, const Ref<LumFrame>&) {
         // Five updates of 0.1 s at 10 frames per second step through the looping list and round
         // its end. Ordinary animation is the case that must not pay for a copy.
         s.animation->add("run", LumFrameIndices{0, 1, 2, 0}, 10, true);
         s.animation->play(std::string("run"));
         for (int i = 0; i < 5; ++i) s.update(0.1);
     },
     false},
    {"flippedAndRead", nullptr,
     [](LumSprite& s, const Ref<LumFrame>&) {
         // Flipping, turning, drawing, measuring and hit testing all only read the frame. Turning
         // left has no entry in the flip table here, so flipX stays as set.
         s.set_flipX(true);
         s.set_facing(LumDirectionFlags::LEFT);
         EXPECT_TRUE(s.checkFlipX());
         EXPECT_FALSE(s.checkFlipY());
         s.set_angle(30);
         auto camera = runtime::make<DrawCounter>();
         // Gives the sprite a camera list of its own, so the draw reaches exactly this one
         // counter.
         s.set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camera}));
         s.draw();
         EXPECT_EQ(camera->draws, 1);
         EXPECT_TRUE(s.isOnScreen(camera.get()));
         // The frame is a 10 by 10 square, so at 30 degrees the bounds grow by the same amount in
         // both directions and width equals height.
         EXPECT_EQ(s.getScreenBounds(nullptr, camera.get())->width, s.getScreenBounds(nullptr, camera.get())->height);
         // The centre of the frame at (5, 5) is not moved by the rotation, so it hits at any
         // angle, while (500, 500) is far outside.
         EXPECT_TRUE(s.pixelsOverlapPoint(LumPoint::get(5, 5), 255, camera.get()));
         EXPECT_FALSE(s.pixelsOverlapPoint(LumPoint::get(500, 500), 255, camera.get()));
         s.set_frame(s.frames->frames[2].get());
     },
     false},
    {"clipped", nullptr,
     [](LumSprite& s, const Ref<LumFrame>&) {
         // Clipping narrows the region to 5, which must not happen to a frame that other sprites
         // show, so a copy is needed.
         s.set_clipRect(LumRect::get(0, 0, 5, 5).get());
         EXPECT_EQ(s._frame->frame->width, 5);
     },
     true},
    {"clipTakenOff", nullptr,
     [](LumSprite& s, const Ref<LumFrame>&) {
         s.set_clipRect(LumRect::get(0, 0, 5, 5).get());
         // Taking the clip off restores the full width of 10, but the copy stays: once made, it is
         // kept.
         s.set_clipRect(nullptr);
         EXPECT_EQ(s._frame->frame->width, 10);
     },
     true},
    {"baked", nullptr,
     [](LumSprite& s, const Ref<LumFrame>&) {
         s.useFramePixels = true;
         s.dirty = true;
         s.updateFramePixels();
         ASSERT_TRUE(s.frameGraphic());
         // Baking points the copy at the sprite's own picture instead of the shared graphic, which
         // the shared frame could not do.
         EXPECT_EQ(s._frame->parent, s.frameGraphic());
     },
     true},
    {"readByScript", nullptr,
     [](LumSprite& s, const Ref<LumFrame>&) {
         // A script could keep or change what it reads, so reading by name must hand out a
         // separate object and never the shared frame.
         const Dynamic f = runtime::Reflect::field(Dynamic(Ref<LumSprite>(&s)), "_frame");
         ASSERT_NE(f.as<LumFrame>(), nullptr);
         EXPECT_NE(f.as<LumFrame>(), s.frame.get());
         // shown() tells what the field currently displays without making a copy, unlike get(), so
         // the check does not alter what it observes.
         EXPECT_EQ(f.as<LumFrame>(), s._frame.shown());
     },
     true},
    {"askedForInCpp", nullptr, [](LumSprite& s, const Ref<LumFrame>&) { EXPECT_NE(s._frame.get(), s.frame.get()); },
     true},
    {"givenByScript",
     [](LumSprite&, Ref<LumFrame>& given) { given = runtime::make<LumFrame>(); },
     [](LumSprite& s, const Ref<LumFrame>& given) {
         // The frame given by the script is taken as the copy itself, not copied again, and later
         // frame changes write into it.
         runtime::Reflect::setField(Dynamic(Ref<LumSprite>(&s)), "_frame", Dynamic(given));
         EXPECT_EQ(s._frame.shown(), given.get());
     },
     true},
    {"frameChangedAfterCaching",
     [](LumSprite& s, Ref<LumFrame>&) { s.frames->frames[2]->offset->x = 2; },
     [](LumSprite& s, const Ref<LumFrame>&) { s.set_frame(s.frames->frames[2].get()); },
     true},
    {"frameNoCollectionCached",
     [](LumSprite& s, Ref<LumFrame>& given) {
         // A frame built by hand belongs to no collection, so it has no cached matrices to draw
         // with. The source size is set before the region, as set_frame may build on it.
         given = runtime::make<LumFrame>(s.graphic);
         given->sourceSize->set(10, 10);
         given->set_frame(LumRect::get(20, 0, 10, 10));
     },
     [](LumSprite& s, const Ref<LumFrame>& given) {
         s.set_frame(given.get());
         // The matrix shifts by -20 to bring the region that starts at x = 20 to the origin.
         EXPECT_EQ(s._frame->blitMatrix(), (LumFrame::Matrix6{1, 0, 0, 1, -20, 0}));
     },
     true},
};

class SpriteFrameUseTest : public SpriteTest, public ::testing::WithParamInterface<FrameUse> {};

// Runs each use and then checks the same four things: whether a copy exists, that it follows the
// next frame change, that the shared frames keep their values, and what destroy leaves behind.
TEST_P(SpriteFrameUseTest, APrivateCopyIsMadeExactlyWhenNeeded) {
    const FrameUse& c = GetParam();
    Ref<LumSprite> s = stripSprite(3);
    // Without this the graphic would go when its only user is destroyed, and the comparison at the
    // end would have no frames to look at.
    s->graphic->persist = true;  // its frames outlive the sprite, to be looked at
    Ref<lumen::LumFramesCollection> frames = s->frames;
    EXPECT_TRUE(s->_frame.viewing());
    EXPECT_EQ(s->_frame.shown(), s->frame.get());
    Ref<LumFrame> given;
    if (c.prepare) c.prepare(*s, given);
    // Taken between prepare and use, so any difference later on was made by the use, the frame
    // change or destroy.
    const auto before = frameValues(*frames);
    c.use(*s, given);
    ASSERT_EQ(s->_frame.hasObject(), c.copies);
    EXPECT_EQ(s->_frame.viewing(), !c.copies);

    // Held from before the frame change, it proves that the same object is refreshed. It also
    // keeps the copy readable after the sprite has been destroyed.
    Ref<LumFrame> held = c.copies ? Ref<LumFrame>(s->_frame.shown()) : nullptr;
    s->set_frame(frames->frames[1].get());
    if (c.copies) {
        EXPECT_EQ(s->_frame.shown(), held.get()) << "refreshed in place";
        EXPECT_EQ(held->frame->x, 10);
        EXPECT_NE(held.get(), frames->frames[1].get());
    } else {
        // Without a copy the field simply shows the new shared frame.
        EXPECT_EQ(s->_frame.shown(), frames->frames[1].get());
    }
    EXPECT_EQ(frameValues(*frames), before);

    s->destroy();
    EXPECT_EQ(s->_frame, nullptr);
    EXPECT_EQ(frameValues(*frames), before) << "the shared frames are not the sprite's to destroy";
    if (held) {
        EXPECT_EQ(held->frame, nullptr) << "the copy goes with the sprite";
    }
}

// googletest builds test names from these strings, so a row's name has to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteFrameUseTest, ::testing::ValuesIn(kFrameUses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, ClipRectIsRoundedInPlaceSharedAndClipsOnlyTheCopy) {
    auto s = runtime::make<LumSprite>();
    s->makeGraphic(20, 20);
    // Each value is rounded on its own, with halves going up: 0.5 to 1, 1.4 to 1, 10.5 to 11 and
    // 9.6 to 10. The caller's rectangle is changed, and the sprite keeps that same object.
    Ref<LumRect> clip = LumRect::get(0.5, 1.4, 10.5, 9.6);
    EXPECT_EQ(s->set_clipRect(clip.get()), clip.get());
    EXPECT_EQ(s->clipRect(), clip);
    EXPECT_EQ(clip->x, 1);
    EXPECT_EQ(clip->y, 1);
    EXPECT_EQ(clip->width, 11);
    EXPECT_EQ(clip->height, 10);
    // The clip shows in the sprite's copy, while the shared frame is still 20 wide for other
    // sprites.
    EXPECT_EQ(s->_frame->frame->width, 11);
    EXPECT_EQ(s->frame->frame->width, 20);

    // This clip lies wholly outside the 20 by 20 frame, so nothing remains and the copy is marked
    // EMPTY. Removing the clip must undo that type as well as the size.
    s->set_clipRect(LumRect::get(50, 50, 5, 5).get());
    EXPECT_EQ(s->_frame->type, LumFrameType::EMPTY);
    s->set_clipRect(nullptr);
    EXPECT_EQ(s->_frame->type, LumFrameType::REGULAR);
    EXPECT_EQ(s->_frame->frame->width, 20);
}

TEST_F(SpriteTest, SetPixelsFilesAnUncachedBitmapOnce) {
    // A bitmap the cache does not know gets an entry the first time. The second sprite finds that
    // entry, so both share one graphic with a count of 2 instead of wrapping the same pixels
    // twice.
    auto bitmap = runtime::make<BitmapData>(6, 4, true, 0xFF0000FFu);
    auto s = runtime::make<LumSprite>();
    EXPECT_EQ(s->set_pixels(bitmap.get()), bitmap.get());
    ASSERT_TRUE(s->graphic);
    EXPECT_EQ(s->graphic->key, std::optional<std::string>("pixels"));
    EXPECT_EQ(s->get_pixels(), bitmap);
    EXPECT_EQ(s->frameWidth, 6);

    auto t = runtime::make<LumSprite>();
    t->set_pixels(bitmap.get());
    EXPECT_EQ(t->graphic, s->graphic);
    EXPECT_EQ(s->graphic->get_useCount(), 2);
    // Null is refused with an exception here, unlike set_frames, where null means letting go of
    // the graphic.
    EXPECT_THROW(t->set_pixels(nullptr), runtime::Exception);
}

// ---- animations on atlas frames ----

TEST_F(SpriteTest, PlaysNamedAnimationsOfAnAtlas) {
    Ref<LumAtlasFrames> atlas = dance();
    ASSERT_TRUE(atlas);
    auto s = runtime::make<LumSprite>();
    s->set_frames(atlas.get());
    EXPECT_EQ(atlas->parent->get_useCount(), 1);
    EXPECT_EQ(s->frameWidth, 16);
    // Ten frames per second make a delay of 0.1 s, and false means the animation does not loop.
    // The first update of 0.15 s therefore advances once and leaves 0.05 s over.
    s->animation->addByPrefix("left", "left", 10, false);
    s->animation->play("left");
    EXPECT_EQ(s->frame->name, std::optional<std::string>("left0"));
    s->update(0.15);
    EXPECT_EQ(s->frame->name, std::optional<std::string>("left1"));
    s->update(0.1);  // an update of exactly one delay plus the 0.05 left over
    EXPECT_EQ(s->frame->name, std::optional<std::string>("left2"));
    // Far more time than is left, yet the animation stops on its last frame and reports that it
    // has finished.
    s->update(1);
    EXPECT_TRUE(s->animation->get_finished());
    EXPECT_EQ(s->frame->name, std::optional<std::string>("left2"));
}

TEST_F(SpriteTest, ChangingFramesDropsTheAnimations) {
    auto s = runtime::make<LumSprite>();
    s->set_frames(dance().get());
    s->animation->addByPrefix("left", "left");
    s->animation->play("left");
    // Held so that the animation can be examined after the controller has dropped it. Its null
    // frame list shows that it was destroyed, not just forgotten.
    Ref<LumAnimation> left(s->animation->getByName("left"));
    s->makeGraphic(4, 4);
    EXPECT_EQ(s->animation->getByName("left"), nullptr);
    EXPECT_EQ(s->animation->get_curAnim(), nullptr);
    EXPECT_EQ(left->frames, nullptr);
}

TEST_F(SpriteTest, SetFramesKeepingAnimationsContinuesWhereItWas) {
    auto s = runtime::make<LumSprite>();
    s->set_frames(dance().get());
    // Four frames per second give a delay of 0.25 s, so each update of 0.26 s advances just one
    // step. Played backwards, it starts at position 3 (frame 5), and two steps lead to position 1,
    // which is frame 3.
    s->animation->add("run", LumFrameIndices{2, 3, 4, 5}, 4);
    s->animation->play("run", false, true);  // backwards: 5, 4, 3, 2
    s->update(0.26);
    s->update(0.26);
    LumAnimation* run = s->animation->get_curAnim();
    ASSERT_EQ(run->curFrame, 1);  // its third frame, counted backwards
    ASSERT_EQ(s->animation->frameIndex, 3);

    // An 80 by 10 image in tiles of 10 gives 8 frames, enough for the indices 2 to 5 of the
    // running animation to remain valid.
    Ref<LumTileFrames> tiles = LumTileFrames::fromGraphic(cache().create(80, 10, int32_t(0xFF00FF00)),
                                                          LumPoint::get(10, 10));
    s->setFrames(tiles.get());
    EXPECT_EQ(s->frames.get(), tiles.get());
    // The same animation object goes on, with its position and direction. The sprite shows tile 3
    // at once, and the next step goes on to 2.
    ASSERT_EQ(s->animation->get_curAnim(), run);
    EXPECT_EQ(run->curFrame, 1);
    EXPECT_TRUE(run->reversed);
    EXPECT_EQ(s->frame.get(), tiles->frames[3].get());
    s->update(0.26);
    EXPECT_EQ(s->animation->frameIndex, 2);

    // With false the animations are dropped, as when set_frames is called.
    s->setFrames(dance().get(), false);
    EXPECT_TRUE(s->animation->_animations.empty());
}

TEST_F(SpriteTest, CloneCopiesFramesAndAnimationsOnly) {
    auto s = runtime::make<LumSprite>(100, 50);
    s->set_frames(dance().get());
    s->scale->set(2, 2);
    s->set_flipX(true);
    s->animation->addByPrefix("left", "left");
    s->animation->play("left");
    // The clone shares the frame collection, so the graphic's count rises to 2, and its current
    // animation has the same name. Position, scale and flips start from their defaults, so a
    // caller who wants them has to copy them.
    Ref<LumSprite> c = s->clone();
    EXPECT_EQ(c->x, 0);
    EXPECT_EQ(c->y, 0);
    EXPECT_EQ(c->scale->x, 1);
    EXPECT_FALSE(c->flipX);
    EXPECT_EQ(c->frames, s->frames);
    ASSERT_NE(c->animation->getByName("left"), nullptr);
    EXPECT_EQ(c->animation->get_name(), std::optional<std::string>("left"));
    EXPECT_EQ(s->graphic->get_useCount(), 2);
}

TEST_F(SpriteTest, LoadGraphicFromAPrerotatedSprite) {
    Ref<LumSprite> s = stripSprite(16);
    // Sixteen frames of 22.5 degrees cover the full 360, so each frame stands for one direction.
    s->setBakedRotationAngle(22.5);
    s->animation->createPrerotated();
    s->set_width(6);
    s->set_height(4);
    Ref<LumRect> clip = LumRect::get(0, 0, 5, 5);
    s->set_clipRect(clip.get());

    auto c = runtime::make<LumSprite>();
    c->loadGraphicFromSprite(s.get());
    EXPECT_EQ(c->bakedRotationAngle(), 22.5);
    EXPECT_EQ(c->width, 6);
    EXPECT_EQ(c->height, 4);
    // The copied hitbox is smaller than the 10 by 10 frame, and the offset centres it: (10 - 6) /
    // 2 = 2 and (10 - 4) / 2 = 3.
    EXPECT_EQ(c->offset->x, 2);  // (10 - 6) / 2
    EXPECT_EQ(c->offset->y, 3);
    EXPECT_TRUE(c->animation->prerotated());
    // The clip rectangle is the same object in both sprites, so changing it reaches both.
    EXPECT_EQ(c->clipRect(), clip);
    // The frame follows from the angle: 90 / 22.5 = 4.
    c->set_angle(90);
    EXPECT_EQ(c->animation->frameIndex, 4);
}

// ---- hitbox, origin, offsets ----

TEST_F(SpriteTest, UpdateHitboxFitsTheScaledFrame) {
    // The size is the frame size times the absolute scale, and the offset is minus half of the
    // growth. Scale 2 turns 100 into 200 and gives -(200 - 100) / 2 = -50. Scale 0.5 shrinks it to
    // 50, and the offset becomes +25. A scale of -1 changes neither.
    struct Case {
        double sx, sy;
        double w, h, ox, oy;
    } cases[] = {{2, 2, 200, 100, -50, -25}, {-1, 1, 100, 50, 0, 0}, {1, 1, 100, 50, 0, 0}, {0.5, -2, 50, 100, 25, -25}};
    for (const Case& c : cases) {
        auto s = runtime::make<LumSprite>();
        s->makeGraphic(100, 50);
        s->scale->set(c.sx, c.sy);
        s->updateHitbox();
        EXPECT_EQ(s->width, c.w) << c.sx << "," << c.sy;
        EXPECT_EQ(s->height, c.h) << c.sx << "," << c.sy;
        EXPECT_EQ(s->offset->x, c.ox) << c.sx << "," << c.sy;
        EXPECT_EQ(s->offset->y, c.oy) << c.sx << "," << c.sy;
        // The origin is always the centre of the unscaled frame, so scaling keeps the picture
        // centred on the hitbox.
        EXPECT_EQ(s->origin->x, 50);
        EXPECT_EQ(s->origin->y, 25);
    }
}

TEST_F(SpriteTest, SetGraphicSizeKeepsTheAspectOfTheGivenSide) {
    // A side of zero or less takes the scale of the other one: 200 by 0 on a 100 by 50 frame
    // scales both by 2, and 50 by -1 scales both by 0.5. With both sides given, each gets its own
    // factor, as 300 by 50 gives 3 and 1.
    struct Case {
        int32_t w, h;
        double sx, sy;
    } cases[] = {{200, 0, 2, 2}, {0, 100, 2, 2}, {200, 100, 2, 2}, {300, 50, 3, 1}, {-5, 100, 2, 2}, {50, -1, 0.5, 0.5}};
    for (const Case& c : cases) {
        auto s = runtime::make<LumSprite>();
        s->makeGraphic(100, 50);
        s->setGraphicSize(c.w, c.h);
        EXPECT_EQ(s->scale->x, c.sx) << c.w << "x" << c.h;
        EXPECT_EQ(s->scale->y, c.sy) << c.w << "x" << c.h;
        EXPECT_EQ(s->width, 100);  // the hitbox waits for updateHitbox
    }
    auto s = runtime::make<LumSprite>();
    s->makeGraphic(100, 50);
    // With neither side given there is nothing to work from, so the earlier scale has to stay.
    s->scale->set(3, 4);
    s->setGraphicSize(0, 0);
    EXPECT_EQ(s->scale->x, 3);
    EXPECT_EQ(s->scale->y, 4);
}

TEST_F(SpriteTest, CenterOffsetsAndMidpoint) {
    auto s = runtime::make<LumSprite>(10, 20);
    s->makeGraphic(64, 64);
    // The hitbox becomes smaller than the 64 by 64 frame, and the offsets are half of the
    // difference: (64 - 32) / 2 = 16 and (64 - 16) / 2 = 24.
    s->set_width(32);
    s->set_height(16);
    s->centerOffsets();
    EXPECT_EQ(s->offset->x, 16);
    EXPECT_EQ(s->offset->y, 24);
    EXPECT_EQ(s->x, 10);
    // Passing true also adds the offset to the position, 10 + 16 = 26 and 20 + 24 = 44, so the
    // picture stays where it was on the screen. Calling it twice would move the sprite twice.
    s->centerOffsets(true);
    EXPECT_EQ(s->x, 26);
    EXPECT_EQ(s->y, 44);

    auto m = runtime::make<LumSprite>(10, 20);
    m->makeGraphic(100, 50);
    // Scale and offset are set to show that they do not matter: the midpoint is the position plus
    // half the frame, 10 + 50 and 20 + 25.
    m->scale->set(3, 7);
    m->offset->set(5, 5);
    Ref<LumPoint> mid = m->getGraphicMidpoint();
    EXPECT_EQ(mid->x, 60);
    EXPECT_EQ(mid->y, 45);
    Ref<LumPoint> mine = LumPoint::get(0, 0);
    // A point passed in is filled and returned, so the caller ends up with two points to give
    // back.
    EXPECT_EQ(m->getGraphicMidpoint(mine), mine);
    mid->put();
    mine->put();
}

// ---- facing and flips ----

TEST_F(SpriteTest, FacingAppliesTheFlipTable) {
    auto s = runtime::make<LumSprite>();
    // The table maps a direction to a pair of flips, applied when set_facing is called. Adding an
    // entry does not flip anything by itself.
    s->setFacingFlip(LumDirectionFlags::LEFT, true, false);
    s->set_facing(LumDirectionFlags::LEFT);
    EXPECT_TRUE(s->flipX);
    EXPECT_FALSE(s->flipY);
    // The multiplier is -1 while the sprite is mirrored on that axis, so callers can use it to
    // turn a horizontal distance around.
    EXPECT_EQ(s->facingHorizontalMult(), -1);
    s->set_facing(LumDirectionFlags::RIGHT);  // no entry: flips stay
    EXPECT_TRUE(s->flipX);
    EXPECT_EQ(int32_t(s->facing), 16);
    s->setFacingFlip(LumDirectionFlags::LEFT, false, true);  // replaces
    s->set_facing(LumDirectionFlags::LEFT);
    EXPECT_FALSE(s->flipX);
    EXPECT_TRUE(s->flipY);
    EXPECT_EQ(s->facingVerticalMult(), -1);
}

TEST_F(SpriteTest, FacingFlipTableKeepsEveryDirectionApart) {
    // Single sides, combinations, none, and values with bits beyond the four sides.
    struct Case {
        int32_t direction;
        bool x, y;
    } cases[] = {{0x0001, true, false}, {0x0010, false, true}, {0x1100, true, true}, {0x1111, false, false},
                 {0x0000, true, false}, {0x10000, false, true}, {-1, true, true}, {0x0011 | 0x2000, true, false}};
    // All entries go into one sprite before any is read, so an entry that overwrote another would
    // be noticed.
    auto s = runtime::make<LumSprite>();
    for (const Case& c : cases) s->setFacingFlip(c.direction, c.x, c.y);
    for (const Case& c : cases) {
        // Both flips are first set to the opposite of what is expected. Otherwise an entry that is
        // not found would leave the right values by chance.
        s->set_flipX(!c.x);
        s->set_flipY(!c.y);
        s->set_facing(c.direction);
        EXPECT_EQ(s->flipX, c.x) << c.direction;
        EXPECT_EQ(s->flipY, c.y) << c.direction;
    }
    // The value 0x0101 combines left with another side, and left alone has an entry. A lookup must
    // match the whole value and not just some of its bits.
    for (int32_t unset : {0x0100, 0x1000, 0x0101, 0x20000}) {
        s->set_flipX(true);
        s->set_flipY(false);
        s->set_facing(unset);  // no entry: flips stay
        EXPECT_TRUE(s->flipX) << unset;
        EXPECT_FALSE(s->flipY) << unset;
    }
}

TEST_F(SpriteTest, FlipMarksDirtyOnlyOnChange) {
    auto s = runtime::make<LumSprite>();
    s->dirty = false;
    // Writing the value a flag already has must not mark the sprite dirty, since that would bake
    // the picture again for nothing.
    s->set_flipX(false);
    s->set_flipY(false);
    EXPECT_FALSE(s->dirty);
    s->set_flipY(true);
    EXPECT_TRUE(s->dirty);
}

TEST_F(SpriteTest, DrawnFlipCombinesSpriteFrameAndAnimation) {
    auto s = runtime::make<LumSprite>();
    s->set_frames(dance().get());
    // The last two arguments are the animation's own flips, so m has none while mx and p flip on
    // x. The frame named mirror is itself stored mirrored, and the one named spare is not.
    s->animation->addByNames("m", {"mirror"}, 10, true, false, false);
    s->animation->addByNames("mx", {"mirror"}, 10, true, true, false);
    s->animation->addByNames("p", {"spare"}, 10, true, true, false);
    // The three flips cancel in pairs, as an exclusive or. For mx with the sprite flipped,
    // animation, frame and sprite all flip, and three flips draw mirrored. For p with the sprite
    // flipped there are two, and the picture is drawn as it is.
    struct Case {
        const char* anim;  // null: none current
        bool spriteFlip;
        bool drawn;
    } cases[] = {{"m", false, true}, {"m", true, false}, {"mx", true, true}, {"p", false, true},
                 {"p", true, false}, {nullptr, true, true}};
    for (const Case& c : cases) {
        if (c.anim) {
            s->animation->play(std::string(c.anim), true);
        } else {
            // Playing no name leaves no current animation, so only the sprite's and the frame's
            // flips remain. The frame is then chosen by hand.
            s->animation->play(std::nullopt);
            s->set_frame(s->frames->getByName("spare"));
        }
        s->set_flipX(c.spriteFlip);
        EXPECT_EQ(s->checkFlipX(), c.drawn) << (c.anim ? c.anim : "none") << " " << c.spriteFlip;
        EXPECT_FALSE(s->checkFlipY());
    }
    // Without a frame the question has no answer, and the call throws.
    EXPECT_THROW(runtime::make<LumSprite>()->checkFlipX(), runtime::Exception);
}

// ---- angle ----

TEST_F(SpriteTest, AngleChangesMarkTheTrigonometryStale) {
    Ref<LumSprite> s = stripSprite(4);
    // updateTrig computes the sine and cosine and clears the mark, so drawing repeats the work
    // only after a real change. Setting 0 again is no change.
    s->updateTrig();
    EXPECT_FALSE(s->_angleChanged);
    EXPECT_EQ(s->_cosAngle, 1);
    s->set_angle(0);
    EXPECT_FALSE(s->_angleChanged);
    s->set_angle(90);
    EXPECT_TRUE(s->_angleChanged);
    s->updateTrig();
    // The cosine of 90 degrees comes out as a tiny number and not as 0, hence the tolerance.
    EXPECT_NEAR(s->_sinAngle, 1, 1e-15);
    EXPECT_NEAR(s->_cosAngle, 0, 1e-15);
    s->set_angle(std::nan(""));
    EXPECT_TRUE(s->_angleChanged);
    s->updateTrig();
    s->set_angle(std::nan(""));  // NaN is never equal, so always a change
    EXPECT_TRUE(s->_angleChanged);
}

TEST_F(SpriteTest, OnlyAChangedAngleUpdatesTheAnimation) {
    Ref<LumSprite> s = stripSprite(16);
    s->setBakedRotationAngle(22.5);
    s->animation->createPrerotated();
    // The direct write changes the angle without telling the animation, and the setter then sees
    // an equal value and does nothing. Code that writes the field itself has to refresh the frame
    // on its own.
    s->angle = 90;  // behind the setter's back
    s->set_angle(90);
    EXPECT_EQ(s->animation->frameIndex, 0);  // no change, so no update(0)
    s->set_angle(91);
    // 91 / 22.5 is about 4.04, and the nearest baked frame is number 4.
    EXPECT_EQ(s->animation->frameIndex, 4);
}

// ---- colour state ----

TEST_F(SpriteTest, AlphaIsClampedAndUpdatesTheTransform) {
    auto s = runtime::make<LumSprite>();
    // Values outside 0 to 1 are clamped before they are stored, and the transform gets the stored
    // value, not the one passed in.
    struct Case {
        double set, stored;
    } cases[] = {{1.5, 1}, {-1, 0}, {0.25, 0.25}};
    for (const Case& c : cases) {
        s->set_alpha(c.set);
        EXPECT_EQ(s->alpha, c.stored);
        EXPECT_EQ(s->colorTransform->alphaMultiplier, c.stored);
    }
    // The last row left alpha at 0.25, so setting it again is no change and must not mark the
    // sprite dirty.
    s->dirty = false;
    s->set_alpha(0.25);
    EXPECT_FALSE(s->dirty);
    // NaN compares false with both limits, so the clamp lets it through.
    s->set_alpha(std::nan(""));
    EXPECT_TRUE(std::isnan(s->alpha));
}

TEST_F(SpriteTest, ColorTintsThroughTheMultipliers) {
    // Each multiplier is one colour byte divided by 255, so 0x336699 gives 0x33 / 255 = 0.2 for
    // red. The transform is used when the colour is not plain 0xFFFFFF or alpha is not 1.
    struct Case {
        uint32_t color;
        double alpha;
        bool used;
        double r, g, b, a;
    } cases[] = {
        {0xFFFFFFFF, 1, true, 1, 1, 1, 1},  // the alpha byte makes it a tint
        {0x00FFFFFF, 1, false, 1, 1, 1, 1},
        {0xFF0000, 0.5, true, 1, 0, 0, 0.5},
        {0x336699, 1, true, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1},
    };
    for (const Case& c : cases) {
        auto s = runtime::make<LumSprite>();
        s->set_alpha(c.alpha);
        s->set_color(int32_t(c.color));
        EXPECT_EQ(s->useColorTransform, c.used) << std::hex << c.color;
        EXPECT_DOUBLE_EQ(s->colorTransform->redMultiplier, c.r) << std::hex << c.color;
        EXPECT_DOUBLE_EQ(s->colorTransform->greenMultiplier, c.g);
        EXPECT_DOUBLE_EQ(s->colorTransform->blueMultiplier, c.b);
        EXPECT_DOUBLE_EQ(s->colorTransform->alphaMultiplier, c.a);
    }
}

TEST_F(SpriteTest, SetColorTransformKeepsExactMultipliersAndOffsets) {
    auto s = runtime::make<LumSprite>();
    // The colour field can only hold bytes, so 0.5 * 255 = 127.5 is stored as 0x80. The transform
    // keeps the exact 0.5, which reading the colour back would turn into 128 / 255.
    s->setColorTransform(0.5, 1, 1, 1);
    EXPECT_EQ(uint32_t(s->color), 0x80FFFFu);  // 127.5 rounds up
    EXPECT_EQ(s->colorTransform->redMultiplier, 0.5);
    EXPECT_TRUE(s->useColorTransform);

    auto t = runtime::make<LumSprite>();
    t->setColorTransform(1, 1, 1, 1, 0, 0, 0, 50);
    EXPECT_FALSE(t->useColorTransform);  // an alpha offset alone is no transform
    EXPECT_EQ(t->colorTransform->alphaOffset, 50);
    t->setColorTransform(1, 1, 1, 1, 100, 0, 0, 0);
    EXPECT_TRUE(t->useColorTransform);
    // Alpha has to change and change back, because setting the current value returns without
    // recomputing. Afterwards the flag depends on colour and alpha alone, so the offset of 100 no
    // longer turns the transform on.
    t->set_alpha(0.5);
    t->set_alpha(1);
    EXPECT_FALSE(t->useColorTransform);  // recomputed without the offsets...
    EXPECT_EQ(t->colorTransform->redOffset, 100);  // ...which stay in the transform

    auto u = runtime::make<LumSprite>();
    // Colour bytes and alpha are clamped: 2 becomes 0xFF, while -1 and NaN become 0, and alpha 3
    // is stored as 1. The transform keeps the unclamped 3.
    u->setColorTransform(2, -1, std::nan(""), 3);
    EXPECT_EQ(uint32_t(u->color), 0xFF0000u);
    EXPECT_EQ(u->alpha, 1);
    EXPECT_EQ(u->colorTransform->alphaMultiplier, 3);
}

// ---- destruction ----

TEST_F(SpriteTest, DestroyReleasesWhatTheSpriteHolds) {
    Ref<LumSprite> s = stripSprite(3);
    s->animation->add("a", LumFrameIndices{0, 1});
    // These references let the test look at each part after destroy has nulled the sprite's
    // fields.
    Ref<lumen::LumAnimationController> controller = s->animation;
    Ref<LumAnimation> a(controller->getByName("a"));
    Ref<LumGraphic> g = s->graphic;
    Ref<LumPoint> origin = s->origin;
    s->destroy();
    EXPECT_EQ(s->animation, nullptr);
    // The controller loses its link back to the sprite, so someone who still holds it cannot reach
    // the destroyed object through it. The animation's frames are gone as well.
    EXPECT_EQ(controller->_sprite, nullptr);
    EXPECT_EQ(a->frames, nullptr);
    EXPECT_EQ(s->graphic, nullptr);
    EXPECT_EQ(s->frames, nullptr);
    EXPECT_EQ(s->_frame, nullptr);
    EXPECT_EQ(s->origin, nullptr);
    EXPECT_FALSE(origin->_inPool);  // the sprite's own point stays with it
    EXPECT_EQ(g->get_useCount(), 0);
    s->destroy();  // twice is harmless
    EXPECT_EQ(g->get_useCount(), 0);
}

// The sprite's own controller is inside it: holding it holds the sprite, and nothing of the
// sprite's own counts it, wherever its animations sit.
TEST_F(SpriteTest, TheControllerIsInsideTheSprite) {
    using Setup = void (*)(lumen::LumAnimationController&);
    const Setup setups[] = {
        [](lumen::LumAnimationController& c) {
            c.add("a", LumFrameIndices{0, 1, 2}, 10);
            c.play("a");
        },
        [](lumen::LumAnimationController& c) {  // current, but out of the table
            // The temporary reference ends with this statement, so from then on the controller
            // alone keeps the animation, as the current one.
            c.set_curAnim(runtime::make<LumAnimation>(&c, "loose", LumFrameIndices{0, 1, 2}, 10).get());
        },
        [](lumen::LumAnimationController& c) { c.createPrerotated(); },
    };
    for (Setup setup : setups) {
        Ref<LumSprite> s = stripSprite(3);
        ASSERT_EQ(s->animation->partOwner(), s.get());
        setup(*s->animation);
        // A count of 1 means that only the local variable holds the sprite. If an animation or the
        // controller counted it, the sprite would keep itself alive and never be freed.
        EXPECT_EQ(s->refCount(), 1);

        // Since the controller is part of the sprite, this reference keeps the whole sprite alive.
        // That is why the raw pointer may still be used after s is cleared.
        Ref<lumen::LumAnimationController> controller = s->animation;
        LumSprite* raw = s.get();
        s = nullptr;
        EXPECT_EQ(controller->_sprite, raw);
        // The call goes from the controller to the sprite, whose frame follows, which shows that
        // the two still work together.
        controller->set_frameIndex(2);
        EXPECT_EQ(raw->frame.get(), raw->frames->frames[2].get());
    }
}

// Animations kept past their sprite lose the link to its controller rather than keep a
// dangling one: in the table, out of it, or copies.
TEST_F(SpriteTest, AnimationsKeptPastTheirSpriteLoseTheirController) {
    // Declared outside the block so that the three animations outlast the sprite: one registered
    // by name, one made directly and one cloned.
    Ref<LumAnimation> inTable, loose;
    Ref<lumen::LumBaseAnimation> copy;
    {
        Ref<LumSprite> s = stripSprite(3);
        lumen::LumAnimationController& c = *s->animation;
        c.add("a", LumFrameIndices{0, 1, 2}, 10);
        c.play("a");
        inTable = Ref<LumAnimation>(c.getByName("a"));
        loose = runtime::make<LumAnimation>(&c, "b", LumFrameIndices{1, 2}, 10);
        copy = inTable->clone(&c);
        EXPECT_EQ(loose->parent.get(), &c);
        EXPECT_EQ(s->refCount(), 1);  // none of them holds the sprite
    }
    // Each link must be null by now, because the controller was freed together with the sprite.
    EXPECT_EQ(inTable->parent, nullptr);
    EXPECT_EQ(inTable->frames, nullptr);  // destroyed with the table, as before
    EXPECT_EQ(loose->parent, nullptr);
    EXPECT_EQ(copy->parent, nullptr);
    // An animation without a controller must still run by itself. At 10 frames per second, 0.15 s
    // moves it one position forward, with no sprite to tell about it.
    loose->play();
    loose->update(0.15);
    EXPECT_EQ(loose->curFrame, 1);
}

// A controller put in by someone else is counted by the field; when the sprite goes it is
// detached, so it never reaches back into the sprite.
TEST_F(SpriteTest, AControllerPutInOutlivingItsSpriteIsSafe) {
    Ref<lumen::LumAnimationController> controller;
    {
        Ref<LumSprite> s = stripSprite(3);
        // This controller is a separate object that only refers to the sprite. Replacing the
        // built-in one through the field makes the sprite hold it, while the count of 1 shows that
        // it does not hold the sprite in return.
        controller = runtime::make<lumen::LumAnimationController>(s.get());
        s->animation = controller;
        s->animation->add("a", LumFrameIndices{0, 1, 2}, 10);
        s->animation->play("a");
        EXPECT_EQ(s->refCount(), 1);
    }
    EXPECT_EQ(controller->_sprite, nullptr);
    // The sprite empties the controller as it goes, although the test still holds it.
    EXPECT_TRUE(controller->_animations.empty());
    // Calls on a detached controller have to work without a sprite: time passes, an index is
    // accepted, and the number of frames is 0.
    controller->update(1);
    controller->set_frameIndex(1);
    EXPECT_EQ(controller->get_frames(), 0);
}

// Set up again, the sprite takes a new controller: a script may still hold its first one,
// which no longer reaches into the sprite.
TEST_F(SpriteTest, InitVarsAgainGivesANewController) {
    Ref<LumSprite> s = stripSprite(3);
    s->animation->add("a", LumFrameIndices{0, 1});
    Ref<lumen::LumAnimationController> first = s->animation;
    // The second set-up detaches and empties the old controller, so animations added before are
    // lost and have to be added again to the new one.
    s->initVars();
    ASSERT_TRUE(s->animation);
    EXPECT_NE(s->animation.get(), first.get());
    EXPECT_EQ(s->animation->_sprite, s.get());
    EXPECT_EQ(first->_sprite, nullptr);
    EXPECT_EQ(first->getByName("a"), nullptr);
}

}  // namespace
