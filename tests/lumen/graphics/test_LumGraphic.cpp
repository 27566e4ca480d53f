/*
 * Follows a LumGraphic from creation through caching and shared use to destruction. The from...
 * factories look in the graphic cache by key or by bitmap and file a new graphic only when none
 * fits; the unique and cache arguments change that. Once filed, a graphic is freed when its use
 * count is set to zero, unless persist or the destroy flag says otherwise. Freeing disposes the
 * bitmap, so tests hold their own Ref to it beforehand and query it afterwards. Cache state is
 * shared through cache(), so keys made earlier in a test affect later calls in it.
 */
#include <gtest/gtest.h>

#include <string>

#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

using graphics_test::fixture;
using lumen::LumGraphic;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A bitmap class, as the engine's embedded images are.
class TinyBitmap : public BitmapData {
    RT_CLASS(TinyBitmap)
public:
    // Needs no arguments, because fromClass is handed only the class and has to build the bitmap
    // from that.
    TinyBitmap() : BitmapData(2, 3, true, 0xFF00FF00u) {}
};

}  // namespace

// The registered name matters: fromClass uses it as the cache key, and a test below compares
// against it.
RT_REFLECT(TinyBitmap, "test.graphics.TinyBitmap", void) {}

namespace {

class CachedGraphic : public graphics_test::GraphicsTest {};

TEST_F(CachedGraphic, AssetKeyLoadsOnceAndUniqueCopies) {
    const std::string id = fixture("sheet.png");
    Ref<LumGraphic> a = LumGraphic::fromAssetKey(id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->key, std::optional<std::string>(id));
    EXPECT_EQ(a->assetsKey, std::optional<std::string>(id));
    EXPECT_EQ(a->width, 64);
    EXPECT_EQ(a->height, 32);
    EXPECT_EQ(a->bitmap->getPixel32(3, 2), 0xFF0C1080u);  // red 4x, green 8y, blue 0x80
    // The second request must return the same object and not merely an equal one, since users
    // share one use count through it.
    EXPECT_EQ(LumGraphic::fromAssetKey(id).get(), a.get());

    Ref<LumGraphic> u = LumGraphic::fromAssetKey(id, true);
    EXPECT_NE(u.get(), a.get());
    // The number is added to the key the plain request already holds. The unique graphic is filed
    // under its own key with its own bitmap, so drawing on one does not show in the other.
    EXPECT_EQ(u->key, std::optional<std::string>(id + "1"));
    EXPECT_NE(u->bitmap.get(), a->bitmap.get());
    EXPECT_TRUE(u->unique);
    EXPECT_EQ(cache().get(id + "1"), u.get());
}

TEST_F(CachedGraphic, UncachedAssetHasNoKeyAndIsNotFiled) {
    // The last argument turns caching off. Without a key the graphic is not in the cache, so
    // clearCache cannot free it and its lifetime is up to whoever holds it.
    Ref<LumGraphic> g = LumGraphic::fromAssetKey(fixture("small.png"), false, std::nullopt, false);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->key);
    EXPECT_FALSE(g->assetsKey);
    EXPECT_TRUE(cache()._cache.empty());
    cache().clearCache();
    EXPECT_TRUE(g->bitmap->width() == 4);  // the clean-ups never see it
}

TEST_F(CachedGraphic, UnknownOrBrokenAssetGivesNull) {
    EXPECT_FALSE(LumGraphic::fromAssetKey(fixture("nothing.png")));
    // A null Dynamic is turned into text and treated as an ordinary asset id that does not exist,
    // so it ends in a null result like any other missing asset.
    EXPECT_FALSE(cache().add(Dynamic()));  // looks up the asset id "null"
    EXPECT_FALSE(LumGraphic::fromAssetKey(fixture("broken.png")));
    // A file that exists but cannot be decoded also leaves a trace naming it. Neither kind of
    // failure may leave an entry in the cache, as the check after this confirms.
    EXPECT_TRUE(traced("broken.png"));
    EXPECT_TRUE(cache()._cache.empty());
}

TEST_F(CachedGraphic, BitmapAlreadyCachedYieldsItsGraphic) {
    Ref<LumGraphic> a = LumGraphic::fromAssetKey(fixture("small.png"));
    // No key is given, so the cache is searched by bitmap and the graphic that already owns it
    // comes back, here and through add.
    EXPECT_EQ(LumGraphic::fromBitmapData(a->bitmap).get(), a.get());
    EXPECT_EQ(cache().add(Dynamic(a->bitmap)).get(), a.get());

    // Under a free key: a new graphic sharing the bitmap and the first one's source.
    Ref<LumGraphic> b = LumGraphic::fromBitmapData(a->bitmap, false, std::string("other"));
    EXPECT_NE(b.get(), a.get());
    EXPECT_EQ(b->bitmap.get(), a->bitmap.get());
    EXPECT_EQ(b->assetsKey, a->assetsKey);

    // A new bitmap without a key goes under "pixels", then numbered forms.
    Ref<LumGraphic> p = LumGraphic::fromBitmapData(runtime::make<BitmapData>(2, 2));
    Ref<LumGraphic> q = LumGraphic::fromBitmapData(runtime::make<BitmapData>(2, 2));
    EXPECT_EQ(p->key, std::optional<std::string>("pixels"));
    EXPECT_EQ(q->key, std::optional<std::string>("pixels1"));
}

TEST_F(CachedGraphic, RectangleKeysAndUniqueness) {
    Ref<LumGraphic> white = LumGraphic::fromRectangle(16, 16, int32_t(0xFFFFFFFF));
    // The key is built from width, height and the colour as a signed number, so 0xFFFFFFFF reads
    // as -1. create builds the same key, and that is why it finds this graphic.
    EXPECT_EQ(white->key, std::optional<std::string>("16x16:-1"));
    EXPECT_EQ(white->bitmap->getPixel32(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(LumGraphic::fromRectangle(16, 16, -1).get(), white.get());
    EXPECT_EQ(cache().create(16, 16, -1).get(), white.get());

    Ref<LumGraphic> again = LumGraphic::fromRectangle(16, 16, -1, true);
    EXPECT_NE(again.get(), white.get());
    // A rectangle graphic is drawn afresh under its own key, so nothing was copied and the flag
    // stays false.
    EXPECT_FALSE(again->unique);  // only the key is unique
}

// A unique key must not take the key of another colour: "8x8:-1" numbered 1 is not "8x8:-11".
TEST_F(CachedGraphic, UniqueRectangleKeyNeverShadowsAnotherColour) {
    Ref<LumGraphic> white = LumGraphic::fromRectangle(8, 8, -1);
    // Made before the -11 rectangle on purpose: if the number were simply appended, this graphic
    // would hold "8x8:-11" and the next line would get white pixels back. The # keeps the two
    // kinds of key apart.
    Ref<LumGraphic> uniqueWhite = LumGraphic::fromRectangle(8, 8, -1, true);
    Ref<LumGraphic> other = LumGraphic::fromRectangle(8, 8, -11);
    EXPECT_NE(other.get(), uniqueWhite.get());
    EXPECT_EQ(other->key, std::optional<std::string>("8x8:-11"));
    EXPECT_EQ(other->bitmap->getPixel32(0, 0), uint32_t(-11));
    EXPECT_EQ(uniqueWhite->key, std::optional<std::string>("8x8:-1#1"));
}

TEST_F(CachedGraphic, FromGraphic) {
    Ref<LumGraphic> source = LumGraphic::fromAssetKey(fixture("small.png"));
    EXPECT_EQ(LumGraphic::fromGraphic(source).get(), source.get());
    // With unique set the pixels are copied into a new bitmap and the copy is filed under a new
    // key, yet it keeps the source's asset key.
    Ref<LumGraphic> copy = LumGraphic::fromGraphic(source, true);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_NE(copy->bitmap.get(), source->bitmap.get());
    EXPECT_EQ(copy->bitmap->getPixel32(1, 1), source->bitmap->getPixel32(1, 1));
    EXPECT_TRUE(copy->unique);
    EXPECT_EQ(copy->assetsKey, source->assetsKey);
    EXPECT_EQ(cache().get(*copy->key), copy.get());
    // An uncached graphic given to add without unique comes back unfiled.
    Ref<LumGraphic> loose = runtime::make<LumGraphic>(std::nullopt, runtime::make<BitmapData>(1, 1));
    EXPECT_EQ(cache().add(Dynamic(loose)).get(), loose.get());
    // Only the source and its copy are counted; passing the loose graphic to add returned it
    // without filing it.
    EXPECT_EQ(cache()._cache.size(), 2u);
}

TEST_F(CachedGraphic, FromClassKeysByClassName) {
    const runtime::ClassInfo* cls = &TinyBitmap::staticClass();
    Ref<LumGraphic> g = LumGraphic::fromClass(cls);
    ASSERT_TRUE(g);
    // The class name is the key, so asking for the same class again finds this graphic instead of
    // constructing another bitmap.
    EXPECT_EQ(g->key, std::optional<std::string>("test.graphics.TinyBitmap"));
    EXPECT_EQ(g->assetsClass, cls);
    EXPECT_EQ(g->width, 2);
    EXPECT_EQ(LumGraphic::fromClass(cls).get(), g.get());
    // A graphic made from a class can have its pixels made again from that class, which is what
    // allows them to be dumped.
    EXPECT_TRUE(g->get_canBeDumped());
}

TEST_F(CachedGraphic, FromFrameUsesGraphicKeyAndFrameName) {
    Ref<lumen::LumAtlasFrames> atlas =
        lumen::LumAtlasFrames::fromSpriteSheetPacker(fixture("sheet.png"), "piece = 4 2 3 5");
    lumen::LumFrame* piece = atlas->getByName("piece");
    // The key is the parent graphic's key, a colon and the frame's name, so equal names in
    // different sheets do not clash.
    const std::string k = fixture("sheet.png") + ":piece";

    // Not cached: nothing filed, but the cache is still asked.
    Ref<LumGraphic> loose = LumGraphic::fromFrame(piece, false, std::nullopt, false);
    EXPECT_FALSE(loose->key);
    EXPECT_EQ(cache().get(k), nullptr);

    Ref<LumGraphic> g = LumGraphic::fromFrame(piece);
    EXPECT_EQ(g->key, std::optional<std::string>(k));
    EXPECT_EQ(g->width, 3);
    // The piece starts at (4, 2) in the sheet, so its first pixel must be the sheet's pixel there.
    EXPECT_EQ(g->bitmap->getPixel32(0, 0), atlas->parent->bitmap->getPixel32(4, 2));
    EXPECT_EQ(g->get_imageFrame()->get_frame()->name, std::optional<std::string>("piece"));
    // Turning caching off only stops a new graphic from being filed. The lookup still comes first,
    // so the graphic filed above is returned.
    EXPECT_EQ(LumGraphic::fromFrame(piece, false, std::nullopt, false).get(), g.get());
    loose->destroy();  // a graphic and its collections hold each other until destroyed

    Ref<LumGraphic> small = cache().add(Dynamic(fixture("small.png")));
    Ref<lumen::LumFrame> unnamed = small->getEmptyFrame(lumen::LumPoint::get(2, 2).get());
    // getEmptyFrame returns a frame of type EMPTY with no name. It is turned into a regular one
    // with a real rectangle so that fromFrame has pixels to take and must build the key from the
    // rectangle, with 2.12345 rounded to 2.123.
    unnamed->type = lumen::LumFrameType::REGULAR;
    unnamed->frame->set(1, 0, 2, 2.12345);
    EXPECT_EQ(LumGraphic::fromFrame(unnamed.get())->key,
              std::optional<std::string>(fixture("small.png") + ":(x: 1 | y: 0 | w: 2 | h: 2.123)"));
}

// ---- use counts and clean-ups ----

TEST_F(CachedGraphic, SharedUseCountFreesWhenTheLastUserLeaves) {
    Ref<LumGraphic> g = LumGraphic::fromAssetKey(fixture("sheet.png"));
    // Held separately so the bitmap object outlives the graphic's cleanup and can still be asked
    // whether it was disposed.
    Ref<BitmapData> pixels = g->bitmap;
    g->set_useCount(g->get_useCount() + 1);  // first user
    g->set_useCount(g->get_useCount() + 1);  // second user
    // The count goes from 2 to 1 here and nothing may be freed; the step to 0 below removes the
    // cache entry, clears the key and disposes the pixels.
    g->set_useCount(g->get_useCount() - 1);
    EXPECT_EQ(cache().get(fixture("sheet.png")), g.get());
    EXPECT_EQ(pixels->width(), 64);
    g->set_useCount(g->get_useCount() - 1);
    EXPECT_EQ(cache().get(fixture("sheet.png")), nullptr);
    EXPECT_FALSE(g->key);
    EXPECT_TRUE(pixels->disposed());
    EXPECT_EQ(g->get_useCount(), 0);  // stored even on the destroyed graphic
    // The next request loads the image again.
    Ref<LumGraphic> fresh = LumGraphic::fromAssetKey(fixture("sheet.png"));
    // The stale graphic is no longer in the cache, so the same asset id gives a new object with
    // new pixels. A user still holding the old one does not get them.
    EXPECT_NE(fresh.get(), g.get());
    EXPECT_EQ(fresh->width, 64);
}

TEST_F(CachedGraphic, UseCountRuleRespectsPersistAndFlag) {
    struct Case {
        const char* what;
        bool cached, persist, destroyOnNoUse;
        bool freed;
    } cases[] = {
        {"cached, defaults", true, false, true, true},
        {"persistent", true, true, true, false},
        {"destroyOnNoUse off", true, false, false, false},
        {"uncached", false, false, true, true},
    };
    for (const Case& c : cases) {
        Ref<LumGraphic> g = c.cached ? LumGraphic::fromRectangle(3, 3, 5)
                                     : LumGraphic::createGraphic(runtime::make<BitmapData>(3, 3), std::nullopt, false,
                                                                 false);
        g->persist = c.persist;
        // Written to the field directly, because set_destroyOnNoUse(true) can free the graphic on
        // the spot and would hide what set_useCount does.
        g->_destroyOnNoUse = c.destroyOnNoUse;
        Ref<BitmapData> pixels = g->bitmap;
        // The count is already 0, yet setting it again still applies the rule, so a graphic nobody
        // has used can be freed by this call.
        g->set_useCount(0);
        EXPECT_EQ(pixels->disposed(), c.freed) << c.what;
        EXPECT_EQ(cache().get("3x3:5") != nullptr, c.cached && !c.freed) << c.what;
        // The cached cases share the key 3x3:5, and two of them leave their graphic there. Without
        // the reset the next case would get that graphic with its altered flags, and the uncached
        // case would find the key occupied.
        cache().reset();
    }
}

TEST_F(CachedGraphic, SettingDestroyOnNoUseFreesOnlyCachedGraphics) {
    Ref<LumGraphic> cached = LumGraphic::fromRectangle(2, 2, 7);
    cached->_destroyOnNoUse = false;
    // Turning the flag on with no users frees a cached graphic at once, without waiting for the
    // next change of the count.
    cached->set_destroyOnNoUse(true);
    EXPECT_EQ(cache().get("2x2:7"), nullptr);
    EXPECT_TRUE(cached->bitmap->disposed());

    Ref<LumGraphic> loose = LumGraphic::createGraphic(runtime::make<BitmapData>(2, 2), std::nullopt, false, false);
    loose->_destroyOnNoUse = false;
    // On an uncached graphic the setter only stores the flag. Compare the table above, where
    // setting the use count to 0 does free an uncached graphic.
    loose->set_destroyOnNoUse(true);
    EXPECT_TRUE(loose->get_destroyOnNoUse());
    EXPECT_FALSE(loose->bitmap->disposed());
}

TEST_F(CachedGraphic, PropertyWriteByNameHasTheSetterEffect) {
    Ref<LumGraphic> g = LumGraphic::fromRectangle(2, 2, 9);
    // The write by name must go through set_useCount. Storing the 0 in the field alone would leave
    // the graphic in the cache with its pixels.
    runtime::Reflect::setProperty(Dynamic(g), "useCount", 0);
    EXPECT_EQ(cache().get("2x2:9"), nullptr);
    EXPECT_TRUE(g->bitmap->disposed());
}

TEST_F(CachedGraphic, BitmapSetterAndImageFrame) {
    Ref<LumGraphic> g = LumGraphic::fromRectangle(4, 4, -1);
    lumen::LumImageFrame* image = g->get_imageFrame();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(g->get_imageFrame(), image);
    EXPECT_DOUBLE_EQ(image->get_frame()->frame->width, 4);
    // Passing null leaves the stored size as it was; width and height follow only a real bitmap.
    g->set_bitmap(nullptr);
    EXPECT_EQ(g->width, 4);
    g->set_bitmap(runtime::make<BitmapData>(10, 6));
    EXPECT_EQ(g->width, 10);
    EXPECT_EQ(g->height, 6);
    // Code that replaces the bitmap cannot rely on this frame for the new size: it still describes
    // 4 x 4 while the graphic is now 10 x 6.
    EXPECT_EQ(g->get_imageFrame(), image);  // made for the old size and kept
    EXPECT_TRUE(g->get_isLoaded());
}

TEST_F(CachedGraphic, FramesCollectionsListIsMadeOnce) {
    Ref<LumGraphic> g = LumGraphic::fromRectangle(4, 4, -1);
    auto& tiles = g->getFramesCollections(lumen::LumFrameCollectionType::TILES);
    EXPECT_TRUE(tiles.empty());
    // Addresses are compared because callers keep the reference and add to the list; a second list
    // for the same type would lose their entries.
    EXPECT_EQ(&g->getFramesCollections(lumen::LumFrameCollectionType::TILES), &tiles);
    auto& user = g->getFramesCollections(lumen::LumFrameCollectionType::user("a"));
    EXPECT_NE(&g->getFramesCollections(lumen::LumFrameCollectionType::user("b")), &user);
    // User types are told apart by their text, not by object, and adding the list for "b" must not
    // have moved the one for "a".
    EXPECT_EQ(&g->getFramesCollections(lumen::LumFrameCollectionType::user("a")), &user);
}

TEST_F(CachedGraphic, DestroyDropsEverythingButLeavesShownFramesSafe) {
    Ref<LumGraphic> g = LumGraphic::fromAssetKey(fixture("sheet.png"));
    Ref<lumen::LumAtlasFrames> atlas =
        lumen::LumAtlasFrames::fromSpriteSheetPacker(fixture("sheet.png"), "a = 0 0 8 8");
    Ref<BitmapData> pixels = g->bitmap;
    // Removing the graphic from the cache also destroys it, while the atlas made from it is still
    // held here.
    cache().remove(g.get());
    EXPECT_FALSE(g->key);
    EXPECT_FALSE(g->assetsKey);
    EXPECT_FALSE(g->shader);
    EXPECT_FALSE(g->frameCollections);
    // The disposed bitmap and the old width stay in place, so code that still holds the graphic
    // finds a bitmap object and not null.
    EXPECT_EQ(g->bitmap.get(), pixels.get());
    EXPECT_TRUE(pixels->disposed());
    EXPECT_EQ(g->width, 64);
    // A collection a sprite still shows stays a valid object; its frame paints nothing.
    ASSERT_EQ(atlas->get_numFrames(), 1);
    // Painting from disposed pixels gives a bitmap of the frame's size, 8 x 8, with nothing drawn
    // in it, so a sprite still showing the frame turns invisible and does not fail.
    Ref<BitmapData> painted = atlas->frames[0]->paint();
    EXPECT_EQ(painted->width(), 8);
    EXPECT_EQ(painted->getPixel32(0, 0), 0u);
    g->destroy();  // twice is harmless
}

TEST_F(CachedGraphic, AssetsReloadMakesTheBitmapAgain) {
    Ref<LumGraphic> g = LumGraphic::fromAssetKey(fixture("small.png"));
    Ref<BitmapData> before = g->bitmap;
    // Marks the loaded pixels so that the red read after the reload can only come from the asset
    // itself, not from a copy of the old bitmap.
    before->setPixel32(0, 0, 0xFF123456u);
    cache().onAssetsReload(Dynamic());
    EXPECT_NE(g->bitmap.get(), before.get());
    EXPECT_EQ(g->bitmap->getPixel32(0, 0), 0xFFFF0000u);
    // Others may still be drawing from the old bitmap, so it stays usable until its last Ref is
    // dropped.
    EXPECT_FALSE(before->disposed());  // the old bitmap is not disposed

    Ref<LumGraphic> plain = LumGraphic::fromRectangle(2, 2, 1);
    Ref<BitmapData> kept = plain->bitmap;
    // A rectangle has no asset or class to load from, so a reload has to keep the bitmap it has.
    plain->onAssetsReload();
    EXPECT_EQ(plain->bitmap.get(), kept.get());

    g->isDumped = true;  // only a write by name can set it
    // Restoring the context goes through the cached graphics and clears the dumped state.
    cache().onContext();
    EXPECT_FALSE(g->isDumped);
}

TEST_F(CachedGraphic, EmptyFrameOfAGraphic) {
    Ref<LumGraphic> g = LumGraphic::fromRectangle(4, 4, -1);
    // Kept in a Ref of its own so the point can be inspected after the call. getEmptyFrame returns
    // a weak point to the pool, so its values must be read from the frame from then on.
    Ref<lumen::LumPoint> size = lumen::LumPoint::weak(32, 16);
    Ref<lumen::LumFrame> f = g->getEmptyFrame(size.get());
    EXPECT_EQ(f->type, lumen::LumFrameType::EMPTY);
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 32);
    // The requested size goes into sourceSize only; the rectangle of actual pixels stays empty.
    EXPECT_DOUBLE_EQ(f->frame->width, 0);
    EXPECT_TRUE(size->_inPool);
    // The empty frame is not filed in the graphic's image collections, so later lookups there do
    // not find it.
    EXPECT_TRUE(g->getFramesCollections(lumen::LumFrameCollectionType::IMAGE).empty());
}

}  // namespace
