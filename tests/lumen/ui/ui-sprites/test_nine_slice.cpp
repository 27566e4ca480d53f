// The nine-slice sprite: keys, piece placement with stretched and tiled edges and middle,
// sharing through the graphics cache and the section cache, use counts, resize points, the
// ratio rule, and the faults it guards against (zero-size pieces, a missing source, a
// painting whose picture left the cache).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/ui/ui-sprites/ByName.hpp"
#include "lumen/ui/ui-sprites/NineSliceArt.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumRect;
using lumen::LumUI9SliceSprite;
using lumen::PaintUseRecord;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using ui_sprites_test::nineSliceSource;
using ui_sprites_test::piece;
using ui_sprites_test::pieceOf;
using ui_sprites_test::sourcePixel;
using S = LumUI9SliceSprite;

namespace {

// Gives every test empty nine-slice caches and a fresh 12 x 12 source. The caches are static
// members of the sprite class, so pieces or use counts left by one test would change what the next
// one finds, cuts and counts.
class NineSlice : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        S::sectionCache.reset();
        S::cacheCounter.reset();
        // Put back on for each test, because the flag is static as well and the cache checks below
        // rely on it.
        S::useSectionCache = true;
        source = nineSliceSource();
    }
    void TearDown() override {
        // Drops the static references before the base fixture is torn down, the reverse of the
        // order in SetUp.
        S::sectionCache.reset();
        S::cacheCounter.reset();
        SpriteTest::TearDown();
    }

    // Builds a painted sprite with slices 4, 4, 8, 8. The id goes into every cache key, so two
    // calls with the same id, size and tile mode share one picture; a test that needs its own must
    // pass another id. Without a bitmap the fixture's source is used.
    Ref<S> make9(double w, double h, int32_t tile = S::TILE_NONE, std::string id = "art", double x = 0, double y = 0,
                 BitmapData* bmp = nullptr) {
        auto rect = make<LumRect>(0, 0, w, h);
        return make<S>(x, y, Dynamic::instance(bmp ? bmp : source.get()), rect.get(), std::vector<int32_t>{4, 4, 8, 8},
                       tile, false, std::move(id));
    }
    static uint32_t at(S& s, int x, int y) { return s.get_pixels()->getPixel32(x, y); }

    Ref<BitmapData> source;
};

TEST_F(NineSlice, KeysAndDefaultSlices) {
    auto rect = make<LumRect>(0, 0, 100, 20);
    // The paint id holds the source id, the slices and the rectangle's text. It says nothing of
    // the tile mode, unlike the graphics key checked below, which ends in the size, the tile mode
    // and the flag passed after it.
    EXPECT_EQ(S::makePaintScale9Id("lumen/lumen-ui/img/box.png", std::vector<int32_t>{1, 1, 14, 14}, *rect),
              "lumen/lumen-ui/img/box.png_1,1,14,14_(x: 0 | y: 0 | w: 100 | h: 20)");

    auto box = make<BitmapData>(16, 16, true, 0xFF808080u);
    auto sprite = make<S>(0, 0, Dynamic::instance(box.get()), rect.get(), std::vector<int32_t>{1, 1, 14, 14}, 0, false,
                          "lumen/lumen-ui/img/box.png");
    EXPECT_NE(cache().get("lumen/lumen-ui/img/box.png_1,1,14,14_100x20_0_false"), nullptr);
    EXPECT_EQ(sprite->paintScale9_id, "lumen/lumen-ui/img/box.png_1,1,14,14_(x: 0 | y: 0 | w: 100 | h: 20)");
    ASSERT_TRUE(S::sectionCache);
    // A section key is the source id followed by the piece's x, y, width and height in the source.
    // The target size is not part of it, so paintings of different sizes can share pieces.
    EXPECT_EQ(S::sectionCache->count("lumen/lumen-ui/img/box.png_0_0_1_1_"), 1u);
    const PaintUseRecord& record = S::cacheCounter->at(sprite->paintScale9_id);
    EXPECT_EQ(record.useCount, 1);
    ASSERT_TRUE(record.subKeys);
    // The pieces are listed row by row from the top left. Slices 1 and 14 cut 16 pixels into runs
    // of 1, 13 and 2, so index 4 is the middle at 1, 1 with size 13 x 13 and index 8 the last
    // corner at 14, 14 with size 2 x 2.
    ASSERT_EQ(record.subKeys->size(), 9u);
    EXPECT_EQ((*record.subKeys)[0], "lumen/lumen-ui/img/box.png_0_0_1_1_");
    EXPECT_EQ((*record.subKeys)[4], "lumen/lumen-ui/img/box.png_1_1_13_13_");
    EXPECT_EQ((*record.subKeys)[8], "lumen/lumen-ui/img/box.png_14_14_2_2_");
    EXPECT_EQ(sprite->width, 100);
    EXPECT_EQ(sprite->height, 20);

    // Without slices the sprite fills in 4, 4, 7, 7, stores them, and builds its graphics key from
    // them as if they had been passed.
    auto plain = make<S>(0, 0, Dynamic::instance(box.get()), rect.get(), std::nullopt, 0, false, "x");
    ASSERT_TRUE(plain->_slice9);
    EXPECT_EQ(*plain->_slice9, (std::vector<int32_t>{4, 4, 7, 7}));
    EXPECT_NE(cache().get("x_4,4,7,7_100x20_0_false"), nullptr);
}

TEST_F(NineSlice, StretchedPiecesKeepCornersAndFillTheSides) {
    // The 4 pixel corners keep their size, which leaves 30 - 8 = 22 columns and 20 - 8 = 12 rows
    // for the stretched pieces.
    auto s = make9(30, 20);
    ASSERT_EQ(s->get_pixels()->width(), 30);
    ASSERT_EQ(s->get_pixels()->height(), 20);
    // Columns 0..3 | 4..25 | 26..29, rows 0..3 | 4..15 | 16..19.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const int col = x < 4 ? 0 : (x < 26 ? 1 : 2);
            const int row = y < 4 ? 0 : (y < 16 ? 1 : 2);
            ASSERT_EQ(pieceOf(at(*s, x, y)), piece(col, row)) << x << ", " << y;
        }
    // Corners pixel for pixel.
    EXPECT_EQ(at(*s, 0, 0), sourcePixel(0, 0));
    // The right column starts at x = 26, so 27 is its second pixel: source column 8 + 1 = 9.
    EXPECT_EQ(at(*s, 27, 2), sourcePixel(9, 2));
    EXPECT_EQ(at(*s, 29, 19), sourcePixel(11, 11));
    // The stretched middle reaches both ends of its source columns.
    EXPECT_EQ(at(*s, 4, 4), sourcePixel(4, 4));
    // Four source columns over 22 pixels are 5.5 each: 25 - 4 = 21, and 21 / 5.5 falls in column
    // 3, which is source column 7. Rows are 3 pixels each, so 11 / 3 also gives 3.
    EXPECT_EQ(at(*s, 25, 15), sourcePixel(7, 7));
}

TEST_F(NineSlice, TiledPiecesRepeatAtTheirNaturalSize) {
    // The middle is 22 wide and 4 does not divide that: five whole copies fit and the sixth is cut
    // to 2 columns. Down, 12 rows hold exactly three copies.
    auto s = make9(30, 20, S::TILE_BOTH);
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 26; ++x)
            ASSERT_EQ(at(*s, x, y), sourcePixel(4 + (x - 4) % 4, 4 + (y - 4) % 4)) << x << ", " << y;
    // Edges repeat along their side only.
    for (int x = 4; x < 26; ++x) EXPECT_EQ(at(*s, x, 1), sourcePixel(4 + (x - 4) % 4, 1)) << x;
    // x = 28 is the third column of the right piece, source column 10. It stays fixed while the
    // rows repeat.
    for (int y = 4; y < 16; ++y) EXPECT_EQ(at(*s, 28, y), sourcePixel(10, 4 + (y - 4) % 4)) << y;

    // Horizontal tiling alone: the middle repeats across and stretches down.
    auto h = make9(30, 20, S::TILE_H, "h");
    // Offset 9 is one past two whole copies, so it shows column 1 of the piece. On the next line
    // offset 11 down, at 3 rows per source row, shows row 3, which is source row 7; a tiled column
    // would repeat instead.
    EXPECT_EQ(at(*h, 4 + 9, 4), sourcePixel(4 + 1, 4));
    EXPECT_EQ(at(*h, 4 + 9, 15), sourcePixel(4 + 1, 7));
}

TEST_F(NineSlice, FillingByRepeatOrStretch) {
    // A 10 x 2 piece whose blue channel numbers its columns.
    auto filler = make<BitmapData>(10, 2, true, 0u);
    // Blue is the column times 20, from 0 to 180, so a value read back names the column it came
    // from.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 2; ++y) filler->setPixel32(x, y, 0xFF000000u | uint32_t(x * 20));
    auto tiled = make<BitmapData>(40, 2, true, 0xFFFFFFFFu);
    // Copies start at 0, 10, 20 and 30. Pixel 34 is the fifth of the last copy, column 4, hence
    // 80.
    S::bitmapFillRect(*tiled, LumRect(0, 0, 35, 2), *filler, S::TILE_H);
    EXPECT_EQ(tiled->getPixel32(3, 0), 0xFF000000u | 60);
    EXPECT_EQ(tiled->getPixel32(13, 1), 0xFF000000u | 60);
    EXPECT_EQ(tiled->getPixel32(34, 0), 0xFF000000u | 80);  // the copy at 30 is cut to 5 pixels
    EXPECT_EQ(tiled->getPixel32(35, 0), 0xFFFFFFFFu);       // nothing past the rectangle

    auto stretched = make<BitmapData>(40, 2, true, 0xFFFFFFFFu);
    S::bitmapFillRect(*stretched, LumRect(0, 0, 35, 2), *filler, S::TILE_NONE);
    EXPECT_EQ(stretched->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(stretched->getPixel32(3, 0), 0xFF000000u | 20);  // 3.5 / 3.5: column 1
    // Each source column covers 35 / 10 = 3.5 pixels, and 34 / 3.5 is about 9.7: column 9, blue
    // 180.
    EXPECT_EQ(stretched->getPixel32(34, 0), 0xFF000000u | 180);
    EXPECT_EQ(stretched->getPixel32(35, 0), 0xFFFFFFFFu);

    // A fill replaces what was there, alpha included.
    auto clear = make<BitmapData>(4, 4, true, 0x00000000u);
    auto canvas = make<BitmapData>(8, 8, true, 0xFFFFFFFFu);
    // The rectangle covers 2..5 on both axes. The transparent pixels are copied and not blended,
    // so white becomes 0 inside it, while 1, 1 lies outside and stays white.
    S::bitmapFillRect(*canvas, LumRect(2, 2, 4, 4), *clear);
    EXPECT_EQ(canvas->getPixel32(3, 3), 0u);
    EXPECT_EQ(canvas->getPixel32(1, 1), 0xFFFFFFFFu);
}

TEST_F(NineSlice, SizesAtLeastOneAndTheRatioRule) {
    // Both sizes are raised to 1, so the bitmap always has at least one pixel.
    auto tiny = make9(0.4, 0);
    EXPECT_EQ(tiny->get_pixels()->width(), 1);
    EXPECT_EQ(tiny->get_pixels()->height(), 1);
    EXPECT_EQ(tiny->width, 1);

    auto rect = make<LumRect>(0, 0, 200, 50);
    // The ratio is width over height. The default axis keeps the width and replaces the height of
    // the rectangle: 200 / 2 = 100.
    auto ratio = make<S>(0, 0, Dynamic::instance(source.get()), rect.get(), std::vector<int32_t>{4, 4, 8, 8}, 0, false,
                         "r", 2.0);
    EXPECT_EQ(ratio->width, 200);
    EXPECT_EQ(ratio->height, 100);  // axis 1 derives the height
    // With axis 0 the height is kept and the width becomes 50 x 2 = 100. The last argument puts
    // off painting: the size is set already, but there is no graphic, and the paint id stays empty
    // because no use has been taken.
    auto delayed = make<S>(0, 0, Dynamic::instance(source.get()), rect.get(), std::vector<int32_t>{4, 4, 8, 8}, 0,
                           false, "d", 2.0, nullptr, 0, true);
    EXPECT_EQ(delayed->width, 100);  // axis 0 derives the width
    EXPECT_EQ(delayed->height, 50);
    EXPECT_EQ(delayed->graphic, nullptr);
    EXPECT_EQ(delayed->paintScale9_id, "");
}

TEST_F(NineSlice, SharingThroughTheCaches) {
    auto first = make9(30, 20);
    // Remembers how many bitmaps have been cut so far, so that the checks below can tell a cache
    // hit from new cutting.
    const int32_t cut = S::bitmapsCreated;
    auto second = make9(30, 20);
    EXPECT_EQ(S::bitmapsCreated, cut);  // found under its graphics key: nothing painted
    EXPECT_EQ(second->graphic.get(), first->graphic.get());
    EXPECT_EQ(second->paintScale9_id, "");  // and no use taken
    // The count stays at 1 although two sprites show the picture, because only the sprite that
    // painted it holds a use.
    EXPECT_EQ(S::cacheCounter->at(first->paintScale9_id).useCount, 1);

    // Another bitmap under the same id and another size: the cached pieces of the first.
    auto other = make<BitmapData>(12, 12, true, 0xFF00FF00u);
    // The new size misses the graphics cache, so a painting is made, but the section keys depend
    // only on the id and the piece. The green bitmap is therefore never cut: different art needs a
    // different id.
    auto third = make9(40, 20, S::TILE_NONE, "art", 0, 0, other.get());
    EXPECT_EQ(S::bitmapsCreated, cut);
    EXPECT_EQ(pieceOf(at(*third, 0, 0)), piece(0, 0));
}

TEST_F(NineSlice, UseCountsAndPurges) {
    auto a = make9(30, 20);
    const std::string idA = a->paintScale9_id;
    // Copied by value, since the record goes away in the resize below and a reference into it
    // would dangle.
    const std::vector<std::string> keys = *S::cacheCounter->at(idA).subKeys;
    a->resize(40, 20);
    const std::string idB = a->paintScale9_id;
    EXPECT_NE(idA, idB);
    EXPECT_EQ(S::cacheCounter->count(idA), 0u);  // the old use given back
    EXPECT_EQ(S::cacheCounter->at(idB).useCount, 1);
    // Section keys name source pieces, not sizes: the old painting took the shared pieces
    // with it, and the next painting cuts them again.
    for (const std::string& k : keys) EXPECT_EQ(S::sectionCache->count(k), 0u) << k;
    // The new record still lists all nine keys even though the pieces themselves have left the
    // section cache. A listed key is no promise that its piece is there.
    EXPECT_EQ(*S::cacheCounter->at(idB).subKeys, keys);
    const int32_t cut = S::bitmapsCreated;
    auto b = make9(50, 20);
    // All nine pieces were purged with the old painting, so all nine are cut again.
    EXPECT_EQ(S::bitmapsCreated, cut + 9);
    for (const std::string& k : keys) EXPECT_EQ(S::sectionCache->count(k), 1u) << k;

    // Destroying this sprite purges the shared pieces first, so the next destroy gives back a use
    // whose pieces are already gone and has to cope with that.
    b->destroy();
    a->destroy();
    EXPECT_EQ(S::cacheCounter->count(idB), 0u);
    for (const std::string& k : keys) EXPECT_EQ(S::sectionCache->count(k), 0u) << k;

    auto rect = make<LumRect>(0, 0, 30, 20);
    // Painting is put off by the last argument, so this sprite never takes a use. Destroying it
    // must leave both caches as they are.
    auto never = make<S>(0, 0, Dynamic::instance(source.get()), rect.get(), std::vector<int32_t>{4, 4, 8, 8}, 0, false,
                         "n", -1.0, nullptr, 1, true);
    const size_t sections = S::sectionCache->size(), records = S::cacheCounter->size();
    never->destroy();
    EXPECT_EQ(S::sectionCache->size(), sections);
    EXPECT_EQ(S::cacheCounter->size(), records);
}

TEST_F(NineSlice, ResizePointStaysPut) {
    auto rect = make<LumRect>(0, 0, 100, 20);
    // The point is a fraction of the size: 1, 0 names the top-right corner, the spot that holds
    // still while the size changes.
    auto point = lumen::LumPoint::_new(1, 0);
    auto s = make<S>(200, 50, Dynamic::instance(source.get()), rect.get(), std::vector<int32_t>{4, 4, 8, 8}, 0, false,
                     "p", -1.0, point.get());
    EXPECT_NE(s->resize_point.get(), point.get());  // a copy of its own
    // Going from nothing to 100 wide moves x from 200 to 200 - 100 = 100, and the later growth by
    // 20 moves it to 80. The y stays at 50 because the point's y is 0.
    EXPECT_EQ(s->x, 100);  // sized from nothing at construction: its right edge at 200
    s->resize(120, 20);
    EXPECT_EQ(s->x, 80);  // the right edge stays
    EXPECT_EQ(s->y, 50);
    s->resize(120, 20);  // served from the cache: no change of size, no move
    EXPECT_EQ(s->x, 80);
}

TEST_F(NineSlice, RepaintsWhenItsPictureLeftTheCache) {
    auto s = make9(30, 20);
    const std::string key = s->graphicsKey(30, 20);
    // Writing the field repaints nothing by itself; the resize below does. Since the paint id
    // leaves out the tile mode, the existing record still matches while the graphics key misses,
    // and a record alone must not count as proof that a picture exists.
    s->_tile = S::TILE_BOTH;  // same paint id, another picture
    s->resize(30, 20);
    EXPECT_NE(cache().get(s->graphicsKey(30, 20)), nullptr);
    // Tells the new picture from the old one: tiled, offset 5 shows column 1 and offset 1 shows
    // row 1, which is source pixel 5, 5. Stretched, the same spot would show source pixel 4, 4.
    EXPECT_EQ(at(*s, 4 + 5, 5), sourcePixel(5, 5));  // painted, not blank white
    // Painting again under the same paint id must not add a second use, or one destroy could not
    // bring the count back to zero.
    EXPECT_EQ(S::cacheCounter->at(s->paintScale9_id).useCount, 1);
}

TEST_F(NineSlice, DegenerateSlicesAndMissingSources) {
    // Slices on the image's edges leave pieces of no area: the painting still ends.
    auto rect = make<LumRect>(0, 0, 30, 20);
    // The middle piece is the whole 12 x 12 image and the other eight have no width, no height or
    // neither. A repeat that steps by a size of 0 would never advance. Pixel 13 is column 1 of the
    // second copy.
    auto edge = make<S>(0, 0, Dynamic::instance(source.get()), rect.get(), std::vector<int32_t>{0, 0, 12, 12},
                        S::TILE_BOTH, false, "edge");
    EXPECT_EQ(at(*edge, 13, 7), sourcePixel(1, 7));
    // All cuts at 6 leave four 6 x 6 corners and a middle of no size. The right corners start at x
    // = 24 and the lower ones at y = 14, so 29, 19 is source pixel 6 + 5 on both axes.
    auto equal = make<S>(0, 0, Dynamic::instance(source.get()), rect.get(), std::vector<int32_t>{6, 6, 6, 6},
                         S::TILE_BOTH, false, "equal");
    EXPECT_EQ(at(*equal, 0, 0), sourcePixel(0, 0));
    EXPECT_EQ(at(*equal, 29, 19), sourcePixel(11, 11));

    // No source to be found: nothing is painted and nothing breaks.
    auto missing = make<S>(0, 0, Dynamic("no/such/image.png"), rect.get(), std::vector<int32_t>{4, 4, 8, 8});
    // The size comes from the rectangle and not from the source, so layout still works; the
    // picture is plain white.
    EXPECT_EQ(missing->width, 30);
    EXPECT_EQ(at(*missing, 10, 10), 0xFFFFFFFFu);
}

TEST_F(NineSlice, RightColumnSpansBetweenItsOwnCorners) {
    // Pieces given directly, with right corners taller than the left ones.
    std::unordered_map<std::string, Ref<LumRect>> rects;
    // Only the corners and the right piece are given, so painting also has to manage with the
    // remaining pieces absent.
    rects["top.left"] = make<LumRect>(0, 0, 4, 2);
    rects["top.right"] = make<LumRect>(8, 0, 4, 4);
    rects["bottom.left"] = make<LumRect>(0, 10, 4, 2);
    rects["bottom.right"] = make<LumRect>(8, 8, 4, 4);
    rects["right"] = make<LumRect>(8, 4, 4, 4);
    auto canvas = make<BitmapData>(20, 20, true, 0xFFFFFFFFu);
    LumRect target(0, 0, 20, 20);
    // The source bitmap is handed over as the last argument, and the id is left blank.
    S::paintCompoundBitmap(*canvas, "", rects, target, 0, false, source.get());
    // Right column: rows 4..15 between the 4-pixel corners, all from the right piece.
    for (int y = 4; y < 16; ++y) EXPECT_EQ(pieceOf(canvas->getPixel32(17, y)), piece(2, 1)) << y;
    EXPECT_EQ(pieceOf(canvas->getPixel32(17, 16)), piece(2, 2));
}

TEST_F(NineSlice, SourceFromAnAssetFile) {
    std::filesystem::create_directories("assets/gfx");
    // The process id in the name keeps test processes that share a working directory from
    // overwriting each other's file.
    const std::string path = "assets/gfx/bm_nine_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(source->savePng(path));
    auto rect = make<LumRect>(0, 0, 30, 20);
    // No id is passed, so the path itself becomes the asset id and the start of every cache key,
    // and no raw bitmap is kept.
    auto s = make<S>(0, 0, Dynamic(path), rect.get(), std::vector<int32_t>{4, 4, 8, 8});
    EXPECT_EQ(s->_asset_id, path);
    EXPECT_EQ(s->_raw_pixels, nullptr);
    EXPECT_EQ(at(*s, 29, 19), sourcePixel(11, 11));
    EXPECT_EQ(at(*s, 1, 10), sourcePixel(1, 6));  // row 6 of 12 stretched from 4
    EXPECT_EQ(S::sectionCache->count(path + "_8_8_4_4_"), 1u);
    EXPECT_NE(cache().get(path + "_4,4,8,8_30x20_0_false"), nullptr);

    // From a cached graphic: its key names the source, its bitmap gives the pixels.
    Ref<lumen::LumGraphic> g = cache().add(Dynamic::instance(source.get()), false, std::string("nine:graphic"));
    auto fromGraphic = make<S>(0, 0, Dynamic::instance(g.get()), rect.get(), std::vector<int32_t>{4, 4, 8, 8});
    EXPECT_EQ(fromGraphic->_asset_id, "nine:graphic");
    // A graphic is handled as a mix of the two other sources: it supplies an id, as a path does,
    // and keeps its bitmap, as raw pixels do.
    EXPECT_EQ(fromGraphic->_raw_pixels.get(), source.get());
    EXPECT_EQ(at(*fromGraphic, 0, 0), sourcePixel(0, 0));
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove(path, ec);
}

TEST_F(NineSlice, RectanglesFromTextAndByName) {
    // Exactly four parts are needed; with fewer there is no rectangle at all. A part that is not a
    // number, as in the next call, counts as 0 and the others keep their places.
    EXPECT_EQ(S::getRectFromString("1,2,3"), nullptr);
    Ref<LumRect> r = S::getRectFromString("1,2,x,4");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 1);
    EXPECT_EQ(r->y, 2);
    EXPECT_EQ(r->width, 0);
    EXPECT_EQ(r->height, 4);
    // Spaces around the numbers are ignored. The count has to be right here too: five numbers give
    // no list.
    EXPECT_EQ(S::getRectIntsFromString("4, 4,7 ,7"), (std::vector<int32_t>{4, 4, 7, 7}));
    EXPECT_FALSE(S::getRectIntsFromString(""));
    EXPECT_FALSE(S::getRectIntsFromString("1,2,3,4,5"));

    auto rect = make<LumRect>(0, 0, 24, 16);
    // Arguments go by position, so the null stands for the flag between the tile mode and the id
    // and lets "named" land in its own place.
    Dynamic s = ui_sprites_test::create(
        "lumen.addons.ui.LumUI9SliceSprite",
        {Dynamic(5.0), Dynamic(6.0), Dynamic::instance(source.get()), Dynamic::instance(rect.get()),
         Dynamic::array({Dynamic(4), Dynamic(4), Dynamic(8), Dynamic(8)}), Dynamic(0x11), Dynamic(), Dynamic("named")});
    ASSERT_FALSE(s.isNull());
    EXPECT_EQ(runtime::Reflect::getProperty(s, "width").toFloat(), 24);
    EXPECT_EQ(runtime::Reflect::field(s, "_asset_id").toString(), "named");
    EXPECT_EQ(runtime::Reflect::field(s, "_tile").toInt(), 0x11);
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUI9SliceSprite");
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(cls), "TILE_H").toInt(), 0x10);
    // The counter can be read as an object whose field names are paint ids. A path splits at dots,
    // and this id has none, so the only split is before useCount; an id with a file extension
    // would be cut in the wrong place.
    Dynamic counter = ui_sprites_test::call(Dynamic::classValue(cls), "get_cacheCounter");
    EXPECT_EQ(runtime::Reflect::getPath(counter, runtime::Reflect::field(s, "paintScale9_id").toString() + ".useCount")
                  .toInt(),
              1);
    // The same sprite then has to resize through dynamic arguments, giving up the 24 x 16 picture
    // for one of 30 x 20.
    ui_sprites_test::call(s, "resize", {Dynamic(30.0), Dynamic(20.0)});
    EXPECT_EQ(runtime::Reflect::getProperty(s, "height").toFloat(), 20);
}

}  // namespace
