/*
 * Exercises the cache of graphics: how keys are made, which graphics each way of clearing or
 * removing takes out, and who keeps a graphic alive. Most tests file tiny graphics under chosen
 * keys, set their use count and flags, call one operation, and then look at both the map and the
 * bitmap, since a graphic can leave the cache without being destroyed. The clearing calls differ
 * in which flags they respect, and those differences are what the tests pin down.
 */
#include <gtest/gtest.h>

#include <string>

#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumTileFrames.hpp"
#include "lumen/LumG.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"

using lumen::BitmapFrontEnd;
using lumen::LumGraphic;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

class BitmapCache : public graphics_test::GraphicsTest {
protected:
    // Files a 1 x 1 graphic in the cache under the key. The count is written straight to the field
    // because the setter can itself take a graphic out of the cache when the count reaches 0.
    Ref<LumGraphic> file(const std::string& key, int32_t useCount = 0, bool persist = false) {
        Ref<LumGraphic> g = LumGraphic::createGraphic(runtime::make<BitmapData>(1, 1), key);
        g->_useCount = useCount;
        g->persist = persist;
        return g;
    }
};

TEST_F(BitmapCache, UniqueKeysShareOneGrowingCounter) {
    EXPECT_EQ(cache().getUniqueKey(std::string("pixels")), "pixels");
    EXPECT_EQ(cache()._lastUniqueKeyIndex, 0);
    file("pixels");
    EXPECT_EQ(cache().getUniqueKey(std::string("pixels")), "pixels1");
    EXPECT_EQ(cache()._lastUniqueKeyIndex, 1);
    file("B");
    // The number comes from one counter for all bases, so B gets 2 although B1 is free.
    EXPECT_EQ(cache().getUniqueKey(std::string("B")), "B2");
    EXPECT_EQ(cache().getUniqueKey(), "pixels3");  // no base: "pixels"
}

TEST_F(BitmapCache, UniqueKeySkipsTakenNumbers) {
    file("B");
    file("B3");
    cache()._lastUniqueKeyIndex = 2;
    // Counting goes on from 2: B3 is taken, so the result is B4, and the counter's start is why B1
    // is not tried.
    EXPECT_EQ(cache().getUniqueKey(std::string("B")), "B4");
}

TEST_F(BitmapCache, GenerateKey) {
    file("A");
    EXPECT_EQ(cache().generateKey(std::string("A"), std::nullopt), "A");  // even when A is cached
    // An explicit key wins over the base, which in turn wins over the default name. Only the
    // unique flag makes the cache look for a free key.
    EXPECT_EQ(cache().generateKey(std::string("A"), std::string("B")), "B");
    EXPECT_EQ(cache().generateKey(std::nullopt, std::nullopt), "pixels");
    EXPECT_EQ(cache().generateKey(std::string("A"), std::nullopt, true), "A1");
}

TEST_F(BitmapCache, KeyWithSpacesAndBorders) {
    Ref<lumen::LumPoint> size = lumen::LumPoint::get(16, 16), spacing = lumen::LumPoint::get(2, 2),
                         border = lumen::LumPoint::get(1, 0.5);
    Ref<lumen::LumRect> region = lumen::LumRect::get(0, 0, 64, 32);
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("K"), "K");
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("K", nullptr, nullptr, nullptr, region.get()), "K_Region:0_0_64_32");
    // Missing parts leave no trace in the key, and those present keep a fixed order: region, frame
    // size, spaces, border. Whole numbers print without a fraction, so 1 and 0.5 give 1_0.5.
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("K", size.get(), spacing.get(), border.get()),
              "K_FrameSize:16_16_Spaces:2_2_Border:1_0.5");
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("K", size.get(), nullptr, nullptr, region.get()),
              "K_Region:0_0_64_32_FrameSize:16_16");
}

TEST_F(BitmapCache, ClearCacheKeepsUsedAndPersistentGraphics) {
    Ref<LumGraphic> used = file("used", 1);
    Ref<LumGraphic> kept = file("kept", 0, true);
    Ref<LumGraphic> idle = file("idle", 0);
    // A count below zero is treated as unused by clearCache, whereas removeIfNoUse further down
    // leaves such a graphic in place.
    Ref<LumGraphic> negative = file("negative", -1);
    Ref<LumGraphic> stubborn = file("stubborn", 0);
    stubborn->_destroyOnNoUse = false;  // not consulted here
    cache().clearCache();
    EXPECT_EQ(cache().get("used"), used.get());
    EXPECT_EQ(cache().get("kept"), kept.get());
    for (const char* gone : {"idle", "negative", "stubborn"}) EXPECT_EQ(cache().get(gone), nullptr) << gone;
    // The test's own references keep the removed graphics alive, so that their bitmaps can still
    // be asked whether they were disposed.
    EXPECT_TRUE(idle->bitmap->disposed());
    EXPECT_TRUE(stubborn->bitmap->disposed());
    EXPECT_FALSE(used->bitmap->disposed());
}

TEST_F(BitmapCache, ClearUnusedHonoursDestroyOnNoUse) {
    Ref<LumGraphic> stubborn = file("stubborn", 0);
    stubborn->_destroyOnNoUse = false;
    Ref<LumGraphic> idle = file("idle", 0);
    // Unlike clearCache, this call spares a graphic with no uses when its _destroyOnNoUse is off.
    cache().clearUnused();
    EXPECT_EQ(cache().get("stubborn"), stubborn.get());
    EXPECT_EQ(cache().get("idle"), nullptr);
}

TEST_F(BitmapCache, RemovalRules) {
    Ref<LumGraphic> negative = file("negative", -1);
    // Here -1 does not count as no use; the idle graphic below, at exactly 0, is removed.
    cache().removeIfNoUse(negative.get());
    EXPECT_EQ(cache().get("negative"), negative.get());
    Ref<LumGraphic> persistent = file("persistent", 0, true);
    cache().removeIfNoUse(persistent.get());
    EXPECT_EQ(cache().get("persistent"), persistent.get());
    Ref<LumGraphic> idle = file("idle", 0);
    cache().removeIfNoUse(idle.get());
    EXPECT_EQ(cache().get("idle"), nullptr);

    cache().remove(persistent.get());  // persistence is not consulted
    EXPECT_EQ(cache().get("persistent"), nullptr);
    EXPECT_TRUE(persistent->bitmap->disposed());

    Ref<LumGraphic> keyOnly = file("keyOnly");
    cache().removeKey(std::string("keyOnly"));
    EXPECT_EQ(cache().get("keyOnly"), nullptr);
    EXPECT_FALSE(keyOnly->bitmap->disposed());  // taken out, not destroyed

    Ref<LumGraphic> byKey = file("byKey");
    // In contrast to removeKey, this destroys the graphic as well as taking out its entry.
    cache().removeByKey(std::string("byKey"));
    EXPECT_TRUE(byKey->bitmap->disposed());

    // Nulls are ignored; a graphic without a key is destroyed without touching the map.
    cache().remove(nullptr);
    cache().removeByKey(std::nullopt);
    cache().removeIfNoUse(nullptr);
    Ref<LumGraphic> loose = runtime::make<LumGraphic>(std::nullopt, runtime::make<BitmapData>(1, 1));
    cache().remove(loose.get());
    EXPECT_TRUE(loose->bitmap->disposed());
}

TEST_F(BitmapCache, ResetDestroysEverythingButKeepsTheCounter) {
    Ref<LumGraphic> persistent = file("p", 5, true);
    file("q");
    cache().getUniqueKey(std::string("q"));
    // Neither the use count of 5 nor the persist flag protects a graphic from a reset. The counter
    // stays at 1, so numbers already handed out are not given again afterwards.
    cache().reset();
    EXPECT_TRUE(cache()._cache.empty());
    EXPECT_TRUE(persistent->bitmap->disposed());
    EXPECT_EQ(cache()._lastUniqueKeyIndex, 1);
}

// A picture and its frames hold each other: a cache that goes (the engine's, at exit) takes
// the pictures it still files with it, kept ones and cut sheets too (a leak otherwise).
TEST_F(BitmapCache, PicturesAndTheirFramesGoWithTheCache) {
    Ref<BitmapData> sheetPixels = runtime::make<BitmapData>(8, 8);
    {
        // The block ends this reference, after which the test holds only the pixels and the
        // picture is left to the cache.
        Ref<LumGraphic> sheet = LumGraphic::fromBitmapData(sheetPixels, false, std::string("sheet"));
        sheet->persist = true;
        ASSERT_TRUE(sheet->get_imageFrame());  // a collection that refers back to its picture
        ASSERT_TRUE(lumen::LumTileFrames::fromGraphic(sheet, lumen::LumPoint::get(4, 4)));
    }
    Ref<BitmapData> whitePixels = cache().get_whitePixel()->parent->bitmap;
    ASSERT_GT(sheetPixels->refCount(), 1);  // its picture holds it
    // Replacing the front end lets the old cache go. A count of 1 then means that only the test
    // still holds the pixels; if the loop between picture and frames were not broken, the picture
    // would live on and the count would stay higher.
    lumen::LumG::bitmap = runtime::make<BitmapFrontEnd>();
    EXPECT_EQ(sheetPixels->refCount(), 1);
    EXPECT_EQ(whitePixels->refCount(), 1);
}

TEST_F(BitmapCache, CacheHoldsTheLastReferenceSafely) {
    // Only the cache holds the graphic; removing it through its own setter must not free it mid-call.
    LumGraphic::fromRectangle(2, 2, 3);
    LumGraphic* raw = cache().get("2x2:3");
    ASSERT_NE(raw, nullptr);
    // Setting the count to 0 makes the graphic leave the cache while its own setter is still
    // running. The raw pointer must not be used after this call.
    raw->set_useCount(0);
    EXPECT_EQ(cache().get("2x2:3"), nullptr);
}

TEST_F(BitmapCache, FindKeyForBitmapIsIdentity) {
    Ref<LumGraphic> g = file("here");
    EXPECT_EQ(cache().findKeyForBitmap(g->bitmap.get()), std::optional<std::string>("here"));
    // The clone has the same pixels but is another object, so no key is found for it.
    Ref<BitmapData> copy = g->bitmap->clone();
    EXPECT_EQ(cache().findKeyForBitmap(copy.get()), std::nullopt);
}

TEST_F(BitmapCache, WhitePixelIsOnePersistentFrame) {
    lumen::LumFrame* white = cache().get_whitePixel();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(cache().get_whitePixel(), white);
    ASSERT_TRUE(white->parent);
    EXPECT_TRUE(white->parent->persist);
    EXPECT_EQ(white->parent->key, std::optional<std::string>("whitePixels"));
    // Reading at (9, 9) shows that the bitmap is larger than a single pixel, with opaque white
    // there.
    EXPECT_EQ(white->parent->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);
    cache().clearCache();
    EXPECT_EQ(cache().get("whitePixels"), white->parent.get());
}

TEST_F(BitmapCache, AddDecidesByKindOfSource) {
    Ref<BitmapData> bitmap = runtime::make<BitmapData>(3, 3);
    Ref<LumGraphic> fromBitmap = cache().add(Dynamic(bitmap));
    EXPECT_EQ(fromBitmap->bitmap.get(), bitmap.get());
    // A graphic passed in comes back as the same object; with the unique flag set, the next call
    // makes a separate one.
    EXPECT_EQ(cache().add(Dynamic(fromBitmap)).get(), fromBitmap.get());
    Ref<LumGraphic> copy = cache().add(Dynamic(fromBitmap), true);
    EXPECT_NE(copy.get(), fromBitmap.get());
    EXPECT_EQ(cache().add(Dynamic(graphics_test::fixture("small.png")))->width, 4);
    // The number is taken as a text id that leads to no picture, and the result is a null
    // reference rather than an error.
    EXPECT_FALSE(cache().add(Dynamic(12)));  // asset id "12"
}

TEST_F(BitmapCache, NoGlContextMeansNoTextureLimit) { EXPECT_EQ(cache().get_maxTextureSize(), 0); }

TEST_F(BitmapCache, ReachableByName) {
    Dynamic front(lumen::LumG::bitmap);
    Dynamic args[] = {Dynamic(4), Dynamic(4), Dynamic(-1)};
    Dynamic g = runtime::Reflect::callMethod(front, "create", args);
    ASSERT_NE(g.as<LumGraphic>(), nullptr);
    EXPECT_EQ(runtime::Reflect::field(g, "key").toString(), "4x4:-1");
    Dynamic keyArgs[] = {Dynamic("4x4:-1")};
    EXPECT_TRUE(runtime::Reflect::callMethod(front, "checkCache", keyArgs).toBool());
    // The key is taken, so the counter's 1 is added, here set off by a #. Joined directly it would
    // read 4x4:-11, which is the key form of a rectangle with colour -11.
    EXPECT_EQ(runtime::Reflect::callMethod(front, "getUniqueKey", keyArgs).toString(), "4x4:-1#1");
}

}  // namespace
