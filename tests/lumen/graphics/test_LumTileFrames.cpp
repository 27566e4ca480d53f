/*
 * Checks the collection that cuts a graphic, an atlas frame or a list of existing frames into a
 * grid of equally sized tiles. Tests first fix the grid arithmetic and the row by row order, then
 * the reuse of filed collections, the ownership of the points, rectangles and frames involved, and
 * the borders. The later ones build new sheets, either one source spread out with gaps and
 * extruded borders or several tile sets merged, and verify both tile positions and copied pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/graphics/BitmapTestUtil.hpp"
#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumTileFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"

using bitmap_test::marker;
using lumen::LumAtlasFrames;
using lumen::LumFrame;
using lumen::LumFrameType;
using lumen::LumGraphic;
using lumen::LumPoint;
using lumen::LumRect;
using lumen::LumTileFrames;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Plain values let expected rectangles be written as brace lists. The case table also uses it for
// tile sizes and spacings, where x and y are set and w and h stay 0.
struct R {
    double x = 0, y = 0, w = 0, h = 0;
};

void expectRect(const LumRect& r, R e) {
    EXPECT_DOUBLE_EQ(r.x, e.x);
    EXPECT_DOUBLE_EQ(r.y, e.y);
    EXPECT_DOUBLE_EQ(r.width, e.w);
    EXPECT_DOUBLE_EQ(r.height, e.h);
}

// Compares the tiles in order, so a right set of regions in the wrong sequence fails.
void expectTiles(const LumTileFrames& t, std::initializer_list<R> regions) {
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the loop
    // from indexing past the frames.
    ASSERT_EQ(size_t(t.get_numFrames()), regions.size());
    size_t i = 0;
    for (const R& r : regions) {
        // Adds the tile index to failure messages, which would otherwise all point at the same
        // helper line.
        SCOPED_TRACE(i);
        expectRect(*t.frames[i++]->frame, r);
    }
}

// Opaque pixels whose colour names their position and the bitmap they belong to.
Ref<BitmapData> tagged(int w, int h, int tag) {
    auto b = runtime::make<BitmapData>(w, h, true, 0u);
    // The tag is combined from bit 16 upward, so tag 2 adds 0x20000 to the marker. Tests rebuild
    // the same expression to tell which bitmap a merged pixel came from.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, marker(x, y) | uint32_t(tag) << 16);
    return b;
}

class TileFrames : public graphics_test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Grid counts below follow from 100 by 50; for instance 32-pixel tiles fit 3 times across
        // and once down.
        graphic = LumGraphic::fromBitmapData(bitmap_test::pattern(100, 50), false, std::string("strip"));
    }
    Ref<LumGraphic> graphic;
};

TEST_F(TileFrames, GridRowByRowWithPartialTilesDropped) {
    Ref<LumTileFrames> t = LumTileFrames::fromGraphic(graphic, LumPoint::get(32, 32));
    // 100 / 32 leaves 4 columns of pixels and 50 / 32 leaves 18 rows over; neither remainder
    // becomes a tile.
    EXPECT_EQ(t->numCols, 3);
    EXPECT_EQ(t->numRows, 1);
    expectTiles(*t, {{0, 0, 32, 32}, {32, 0, 32, 32}, {64, 0, 32, 32}});
    EXPECT_EQ(t->getByTilePosition(2, 0), t->frames[2].get());
    // Tiles are indexed as row times numCols plus column. Column 0 of row 1 is index 3, one past
    // the last of three frames, and gives null, as does the negative index after it.
    EXPECT_EQ(t->getByTilePosition(0, 1), nullptr);
    EXPECT_EQ(t->getByTilePosition(-1, 0), nullptr);
    EXPECT_EQ(t->type->tag, lumen::LumFrameCollectionType::TILES);
    EXPECT_FALSE(t->frames[0]->name.has_value());

    Ref<LumTileFrames> two = LumTileFrames::fromGraphic(graphic, LumPoint::get(25, 25));
    EXPECT_EQ(two->numCols, 4);
    EXPECT_EQ(two->numRows, 2);
    // Only the resulting index is bounded, not the column: column 4 of row 0 is index 4, the first
    // tile of the second row.
    EXPECT_EQ(two->getByTilePosition(4, 0), two->frames[4].get());  // a column past the row wraps
    expectRect(*two->getByTilePosition(1, 1)->frame, {25, 25, 25, 25});
}

TEST_F(TileFrames, SpacingRegionsFlooringAndZeroTiles) {
    struct Case {
        const char* what;
        R tile;
        std::optional<R> region;
        std::optional<R> spacing;
        int cols, rows;
        R lastTile;
    } cases[] = {
        {"spacing", {32, 32}, std::nullopt, R{2, 2}, 3, 1, {68, 0, 32, 32}},
        {"zero-sized region", {32, 32}, R{10, 10, 0, 0}, std::nullopt, 2, 1, {42, 10, 32, 32}},
        {"fractional tile", {31.7, 31.7}, std::nullopt, std::nullopt, 3, 1, {62, 0, 31, 31}},
        {"zero tile width", {0, 32}, std::nullopt, std::nullopt, 1, 1, {0, 0, 0, 32}},
        {"region partly outside", {20, 20}, R{80, 0, 40, 20}, std::nullopt, 2, 1, {100, 0, 0, 20}},
    };
    // Two cases to note: a zero tile width yields one column of zero-width tiles instead of a
    // division by zero, and a region reaching past the image still counts 40 / 20 = 2 columns, the
    // second being cut to zero width at x = 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<LumPoint> tile = LumPoint::get(c.tile.x, c.tile.y);
        Ref<LumRect> region = c.region ? LumRect::get(c.region->x, c.region->y, c.region->w, c.region->h) : nullptr;
        Ref<LumPoint> spacing = c.spacing ? LumPoint::get(c.spacing->x, c.spacing->y) : nullptr;
        Ref<LumTileFrames> t = LumTileFrames::fromGraphic(graphic, tile, region, spacing);
        EXPECT_EQ(t->numCols, c.cols);
        EXPECT_EQ(t->numRows, c.rows);
        // Must hold before the last frame is read, as back() on an empty vector is undefined.
        ASSERT_EQ(t->get_numFrames(), c.cols * c.rows);
        expectRect(*t->frames.back()->frame, c.lastTile);
        // The collection keeps the caller's own point, so 31.7 becomes 31 in the object passed in.
        // A point handed over here should not be shared with code that expects it unchanged.
        EXPECT_EQ(t->tileSize.get(), tile.get());  // taken over and floored in place
        EXPECT_DOUBLE_EQ(tile->x, std::floor(c.tile.x));
        if (region) {
            // The region is taken over in the same way, by identity and not as a copy.
            EXPECT_EQ(t->region.get(), region.get());
        }
    }
    // Even the caller's rectangle is rewritten: its zero size becomes 100 - 10 = 90 by 50 - 10 =
    // 40.
    Ref<LumRect> completed = LumRect::get(10, 10, 0, 0);
    LumTileFrames::fromGraphic(graphic, LumPoint::get(32, 32), completed);
    expectRect(*completed, {10, 10, 90, 40});
}

TEST_F(TileFrames, EqualParametersFindTheFiledCollection) {
    Ref<LumTileFrames> first = LumTileFrames::fromGraphic(graphic, LumPoint::get(32, 32));
    EXPECT_EQ(LumTileFrames::fromGraphic(graphic, LumPoint::get(32, 32)).get(), first.get());
    // No region and the full image rectangle mean the same grid, so both find the first
    // collection.
    EXPECT_EQ(LumTileFrames::fromGraphic(graphic, LumPoint::get(32, 32), LumRect::get(0, 0, 100, 50)).get(),
              first.get());
    // Spacing and tile size are both part of the match; a difference on one axis is enough to get
    // another collection.
    EXPECT_NE(LumTileFrames::fromGraphic(graphic, LumPoint::get(32, 32), nullptr, LumPoint::get(1, 0)).get(),
              first.get());
    EXPECT_NE(LumTileFrames::fromGraphic(graphic, LumPoint::get(16, 32)).get(), first.get());

    Ref<LumPoint> size = LumPoint::weak(32, 32);
    Ref<LumPoint> gap = LumPoint::weak(0, 0);
    // The absent region and border act as their defaults here, and a 0, 0 gap equals having none.
    EXPECT_EQ(LumTileFrames::findFrame(graphic.get(), size.get(), nullptr, nullptr, gap.get()).get(), first.get());
    EXPECT_TRUE(size->_inPool);  // weak arguments are handed back after the last comparison
    EXPECT_TRUE(gap->_inPool);
    // The earlier weak point is already in the pool, so the equality check gets a new one.
    Ref<LumPoint> size2 = LumPoint::weak(32, 32);
    EXPECT_TRUE(first->equals(size2.get()));
    EXPECT_TRUE(size2->_inPool);
}

TEST_F(TileFrames, FromFrameCutsTheUprightImageBox) {
    Ref<LumGraphic> sheet = LumGraphic::fromBitmapData(bitmap_test::pattern(128, 64), false, std::string("sheet"));
    Ref<LumAtlasFrames> atlas = runtime::make<LumAtlasFrames>(sheet);
    Ref<LumFrame> a = atlas->addAtlasFrame(LumRect::get(0, 0, 64, 64), LumPoint::get(64, 64), LumPoint::get(0, 0),
                                           std::string("a"));
    // Frame b keeps only 32 by 32 pixels of its 64 by 64 source, while a is untrimmed. Source size
    // and offset are otherwise equal.
    Ref<LumFrame> b = atlas->addAtlasFrame(LumRect::get(64, 0, 32, 32), LumPoint::get(64, 64), LumPoint::get(0, 0),
                                           std::string("b"));
    Ref<LumTileFrames> tiles = LumTileFrames::fromFrame(a, LumPoint::get(32, 32));
    EXPECT_EQ(tiles->numCols, 2);
    EXPECT_EQ(tiles->numRows, 2);
    expectTiles(*tiles, {{0, 0, 32, 32}, {32, 0, 32, 32}, {0, 32, 32, 32}, {32, 32, 32, 32}});
    EXPECT_EQ(tiles->atlasFrame.get(), a.get());
    // The region is measured in the frame's own source box, 64 by 64, while the tile frames hold
    // positions on the sheet.
    expectRect(*tiles->region, {0, 0, 64, 64});
    EXPECT_NE(tiles->region.get(), a->frame.get());  // a copy
    EXPECT_EQ(LumTileFrames::fromFrame(a, LumPoint::get(32, 32)).get(), tiles.get());

    // A trimmed frame: tiles wholly in the trimmed-away part are empty.
    Ref<LumTileFrames> trimmed = LumTileFrames::fromFrame(b, LumPoint::get(32, 32));
    // Both collections cut a 64 by 64 box with the same tile size, so the atlas frame itself has
    // to take part in the match.
    ASSERT_NE(trimmed.get(), tiles.get());
    ASSERT_EQ(trimmed->get_numFrames(), 4);
    EXPECT_EQ(trimmed->frames[0]->type, LumFrameType::REGULAR);
    // The first tile covers the part that was kept, which sits at 64, 0 on the sheet. The other
    // three fall wholly outside it, but keep their places in the grid.
    expectRect(*trimmed->frames[0]->frame, {64, 0, 32, 32});
    for (int i = 1; i < 4; ++i) EXPECT_EQ(trimmed->frames[size_t(i)]->type, LumFrameType::EMPTY) << i;
}

TEST_F(TileFrames, FromAtlasByPrefixOrdersByTheNumber) {
    Ref<LumAtlasFrames> atlas = runtime::make<LumAtlasFrames>(graphic);
    // Added out of order on purpose of the check: sorting by text would put run10 before run2,
    // while sorting by number gives 1, 2, 10. The regions are identical, so names alone identify
    // the frames.
    for (const char* name : {"run10.png", "run2.png", "run1.png", "idle1.png"})
        atlas->addAtlasFrame(LumRect::get(0, 0, 10, 10), LumPoint::get(10, 10), LumPoint::get(0, 0), std::string(name));
    Ref<LumTileFrames> run = LumTileFrames::fromAtlasByPrefix(atlas.get(), "run");
    ASSERT_TRUE(run);
    ASSERT_EQ(run->get_numFrames(), 3);
    EXPECT_EQ(*run->frames[0]->name, "run1.png");
    EXPECT_EQ(*run->frames[1]->name, "run2.png");
    EXPECT_EQ(*run->frames[2]->name, "run10.png");
    // Frames gathered this way form one row, with as many columns as there are matches.
    EXPECT_EQ(run->numCols, 3);
    EXPECT_EQ(run->numRows, 1);
    // The atlas frames are shared, not copied, which is why destroying this collection must leave
    // them intact.
    EXPECT_EQ(run->frames[0].get(), atlas->getByName("run1.png"));  // the same frames
    EXPECT_EQ(run->getByName("run10.png"), atlas->getByName("run10.png"));
    // A prefix without any match gives null, not an empty collection.
    EXPECT_FALSE(LumTileFrames::fromAtlasByPrefix(atlas.get(), "walk"));

    // Its frames belong to the atlas: destroying the tile collection leaves them alone.
    run->destroy();
    EXPECT_TRUE(atlas->getByName("run1.png")->frame);
}

TEST_F(TileFrames, FromFramesNeedsOneGraphicAndOneSourceSize) {
    Ref<LumAtlasFrames> atlas = runtime::make<LumAtlasFrames>(graphic);
    Ref<LumFrame> f32 = atlas->addAtlasFrame(LumRect::get(0, 0, 32, 32), LumPoint::get(32, 32), LumPoint::get(0, 0),
                                             std::string("a"));
    // Same 32 by 32 region as the first frame but a source one pixel higher, so the source size
    // must be what causes the refusal.
    Ref<LumFrame> f33 = atlas->addAtlasFrame(LumRect::get(0, 0, 32, 32), LumPoint::get(32, 33), LumPoint::get(0, 0),
                                             std::string("b"));
    Ref<LumGraphic> other = LumGraphic::fromRectangle(32, 32, -1);
    Ref<LumAtlasFrames> otherAtlas = runtime::make<LumAtlasFrames>(other);
    Ref<LumFrame> foreign = otherAtlas->addAtlasFrame(LumRect::get(0, 0, 32, 32), LumPoint::get(32, 32),
                                                      LumPoint::get(0, 0), std::string("c"));
    // Taken before the refused calls, to show that they leave no half-built collection on the
    // graphic.
    const size_t filed = graphic->getFramesCollections(lumen::LumFrameCollectionType::TILES).size();
    EXPECT_FALSE(LumTileFrames::fromFrames({f32, f33}));
    EXPECT_FALSE(LumTileFrames::fromFrames({f32, foreign}));
    EXPECT_EQ(graphic->getFramesCollections(lumen::LumFrameCollectionType::TILES).size(), filed);  // nothing filed
    // The same frame may appear twice; the list is kept as given.
    Ref<LumTileFrames> pair = LumTileFrames::fromFrames({f32, f32});
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->get_numFrames(), 2);
    EXPECT_DOUBLE_EQ(pair->tileSize->x, 32);
    EXPECT_FALSE(pair->region);
    // Even its own tile size does not match, so a later grid request cannot pick up this hand-made
    // list by mistake.
    EXPECT_FALSE(pair->equals(LumPoint::get(32, 32).get()));  // never found again
    // Mixed frames give null, whereas an empty list throws, so callers have to handle the two
    // differently.
    EXPECT_THROW(LumTileFrames::fromFrames({}), runtime::Exception);
}

TEST_F(TileFrames, AddBorderCutsEveryTileAndIsFoundAgain) {
    Ref<LumTileFrames> t = LumTileFrames::fromGraphic(graphic, LumPoint::get(32, 32));
    Ref<LumPoint> one = LumPoint::get(1, 1);
    Ref<lumen::LumFramesCollection> c = t->addBorder(one.get());
    // addBorder returns the base collection type; the cast is needed to reach the tile fields.
    auto* b = dynamic_cast<LumTileFrames*>(c.get());
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->border->x, 1);
    // Every tile loses one pixel per side: 32 - 2 = 30, and the origins move from 0, 32, 64 to 1,
    // 33, 65. The column count stays, since the tiles are narrowed in place and not laid out
    // again.
    EXPECT_DOUBLE_EQ(b->tileSize->x, 30);
    EXPECT_EQ(b->numCols, 3);
    EXPECT_EQ(b->numRows, 1);
    expectTiles(*b, {{1, 1, 30, 30}, {33, 1, 30, 30}, {65, 1, 30, 30}});
    // An equal border finds the filed collection instead of cutting the tiles a second time.
    EXPECT_EQ(t->addBorder(one.get()).get(), c.get());
    EXPECT_DOUBLE_EQ(one->x, 1);  // only read
    Ref<LumPoint> weak = LumPoint::weak(2, 2);
    t->addBorder(weak.get());
    EXPECT_TRUE(weak->_inPool);
}

TEST_F(TileFrames, DestroyReleasesItsObjectsButNotTheAtlasFrame) {
    Ref<LumAtlasFrames> atlas = runtime::make<LumAtlasFrames>(graphic);
    Ref<LumFrame> f = atlas->addAtlasFrame(LumRect::get(0, 0, 64, 32), LumPoint::get(64, 32), LumPoint::get(0, 0),
                                           std::string("f"));
    Ref<LumTileFrames> t = LumTileFrames::fromFrame(f, LumPoint::get(32, 32));
    // These Refs are taken first because destroy clears the collection's own fields, leaving no
    // other way to look at the objects.
    Ref<LumPoint> size = t->tileSize;
    Ref<LumFrame> tile = t->frames[0];
    t->destroy();
    EXPECT_FALSE(t->atlasFrame);
    EXPECT_FALSE(t->region);
    EXPECT_FALSE(t->tileSize);
    EXPECT_FALSE(t->tileSpacing);
    // Destroy puts the size back in the pool even though a Ref to it is still held here, so a
    // saved tileSize must not be used afterwards.
    EXPECT_TRUE(size->_inPool);
    EXPECT_FALSE(tile->frame);  // its own tiles are destroyed
    EXPECT_TRUE(f->frame);      // the atlas frame is not
}

TEST_F(TileFrames, MissingSourceGivesNull) {
    EXPECT_FALSE(LumTileFrames::fromRectangle(Dynamic("no/such/strip.png"), LumPoint::get(8, 8)));
    EXPECT_FALSE(LumTileFrames::fromBitmapAddSpacesAndBorders(Dynamic("no/such/strip.png"), LumPoint::get(8, 8).get()));
    // A bare bitmap is accepted as a source as well as an asset key; 16 / 8 gives two columns.
    Ref<LumTileFrames> fromBitmap = LumTileFrames::fromRectangle(Dynamic(bitmap_test::pattern(16, 8)), LumPoint::get(8, 8));
    ASSERT_TRUE(fromBitmap);
    EXPECT_EQ(fromBitmap->numCols, 2);
}

// ---- spaced sheets and merged sets ----

TEST_F(TileFrames, SpacedAndBorderedSheetIsCachedAndCutIn) {
    Ref<LumGraphic> sheet = LumGraphic::fromBitmapData(bitmap_test::pattern(64, 32), false, std::string("pair"));
    const size_t filed = cache()._cache.size();
    // The spacing goes in as a Ref, while tile size and border are raw pointers whose temporaries
    // last until the call ends.
    Ref<LumTileFrames> t = LumTileFrames::fromBitmapAddSpacesAndBorders(
        Dynamic(sheet), LumPoint::get(32, 32).get(), LumPoint::get(2, 0), LumPoint::get(1, 1).get());
    ASSERT_TRUE(t);
    EXPECT_EQ(cache()._cache.size(), filed + 1);
    // Both tiles get a border on each side and one gap lies between them: 2 x (32 + 2) + 2 = 70
    // wide, and 32 + 2 = 34 high.
    EXPECT_EQ(t->parent->width, 70);
    EXPECT_EQ(t->parent->height, 34);
    // The second tile starts after the first tile's 34 bordered pixels, the gap of 2 and its own
    // left border: 34 + 2 + 1 = 37.
    expectTiles(*t, {{1, 1, 32, 32}, {37, 1, 32, 32}});
    EXPECT_DOUBLE_EQ(t->tileSize->x, 32);
    EXPECT_DOUBLE_EQ(t->border->x, 1);
    EXPECT_DOUBLE_EQ(t->border->y, 1);
    EXPECT_EQ(t->parent->bitmap->getPixel32(37, 1), marker(32, 0));
    // Column 36 is the second tile's left border and repeats that tile's first column, not the
    // neighbouring pixel of the source.
    EXPECT_EQ(t->parent->bitmap->getPixel32(36, 1), marker(32, 0));  // extruded

    Ref<LumTileFrames> again = LumTileFrames::fromBitmapAddSpacesAndBorders(
        Dynamic(sheet), LumPoint::get(32, 32).get(), LumPoint::get(2, 0), LumPoint::get(1, 1).get());
    EXPECT_EQ(cache()._cache.size(), filed + 1);
    // The repeated call reuses the spaced graphic and then finds the tile collection filed on it.
    EXPECT_EQ(again->parent.get(), t->parent.get());
    EXPECT_EQ(again.get(), t.get());

    Ref<LumTileFrames> plain =
        LumTileFrames::fromBitmapAddSpacesAndBorders(Dynamic(sheet), LumPoint::get(32, 32).get(), LumPoint::get(2, 0));
    // Without a border the tiles are only pushed apart by the gap, so the second starts at 32 + 2
    // = 34.
    expectTiles(*plain, {{0, 0, 32, 32}, {34, 0, 32, 32}});
    EXPECT_DOUBLE_EQ(plain->border->x, 0);
}

TEST_F(TileFrames, SpacedSheetOfAFrame) {
    Ref<LumAtlasFrames> atlas = runtime::make<LumAtlasFrames>(graphic);
    Ref<LumFrame> f = atlas->addAtlasFrame(LumRect::get(10, 10, 20, 10), LumPoint::get(20, 10), LumPoint::get(0, 0),
                                           std::string("two"));
    Ref<LumTileFrames> t = LumTileFrames::fromFrameAddSpacesAndBorders(f.get(), LumPoint::get(10, 10).get(),
                                                                       LumPoint::get(4, 0), LumPoint::get(1, 1).get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->parent->width, 28);  // 20 + 4 + 2 x 2
    // The second tile starts at 10 + 2 + 4 + 1 = 17. Its first pixel is the frame's origin 10, 10
    // plus one tile width, hence source pixel 20, 10.
    expectTiles(*t, {{1, 1, 10, 10}, {17, 1, 10, 10}});
    EXPECT_EQ(t->parent->bitmap->getPixel32(17, 1), marker(20, 10));
}

TEST_F(TileFrames, CombineTwoSetsWithoutSpacing) {
    Ref<LumTileFrames> a = LumTileFrames::fromRectangle(Dynamic(tagged(32, 32, 1)), LumPoint::get(16, 16));
    Ref<LumTileFrames> b = LumTileFrames::fromRectangle(Dynamic(tagged(32, 32, 2)), LumPoint::get(16, 16));
    Ref<LumTileFrames> c = LumTileFrames::combineTileFrames({a, b});
    ASSERT_TRUE(c);
    // The expected layout fits an area rule: eight 16 by 16 tiles cover 2048 pixels, the square
    // root is about 45, and 45 / 16 rounds down to 2 columns, which leaves 4 rows.
    EXPECT_EQ(c->parent->width, 32);
    EXPECT_EQ(c->parent->height, 64);
    EXPECT_EQ(c->numCols, 2);
    EXPECT_EQ(c->numRows, 4);
    expectTiles(*c, {{0, 0, 16, 16}, {16, 0, 16, 16}, {0, 16, 16, 16}, {16, 16, 16, 16},
                     {0, 32, 16, 16}, {16, 32, 16, 16}, {0, 48, 16, 16}, {16, 48, 16, 16}});
    const BitmapData& sheet = *c->parent->bitmap;
    EXPECT_EQ(sheet.getPixel32(0, 0), marker(0, 0) | 1u << 16);
    EXPECT_EQ(sheet.getPixel32(16, 16), marker(16, 16) | 1u << 16);
    // Four tiles of the first set fill two rows, so the second set begins at y = 32 and its last
    // pixel, 31, 31, ends up at 31, 63.
    EXPECT_EQ(sheet.getPixel32(0, 32), marker(0, 0) | 2u << 16);  // the second set follows the first
    EXPECT_EQ(sheet.getPixel32(31, 63), marker(31, 31) | 2u << 16);
    EXPECT_NE(LumTileFrames::combineTileFrames({a, b})->parent.get(), c->parent.get());  // always a new sheet
}

TEST_F(TileFrames, CombineWithSpacingAndBorders) {
    Ref<LumTileFrames> a = LumTileFrames::fromRectangle(Dynamic(tagged(32, 32, 1)), LumPoint::get(16, 16));
    Ref<LumTileFrames> b = LumTileFrames::fromRectangle(Dynamic(tagged(32, 32, 2)), LumPoint::get(16, 16));
    Ref<LumTileFrames> c = LumTileFrames::combineTileFrames({a, b}, LumPoint::get(2, 2).get(), LumPoint::get(1, 1).get());
    ASSERT_TRUE(c);
    // Two bordered tiles and one gap make 2 x 18 + 2 = 38; four rows and three gaps make 4 x 18 +
    // 3 x 2 = 78.
    EXPECT_EQ(c->parent->width, 38);
    EXPECT_EQ(c->parent->height, 78);
    ASSERT_EQ(c->get_numFrames(), 8);
    expectRect(*c->frames[0]->frame, {1, 1, 16, 16});
    // Neighbouring tiles are 16 + 2 x 1 + 2 = 20 pixels apart, which takes the origin from 1 to 21
    // on either axis.
    expectRect(*c->frames[1]->frame, {21, 1, 16, 16});
    expectRect(*c->frames[2]->frame, {1, 21, 16, 16});
    EXPECT_DOUBLE_EQ(c->tileSpacing->x, 2);
    // The borders lie around the tiles on the merged sheet and the tiles keep their full 16
    // pixels, so the collection reports no border of its own, unlike a sheet from
    // fromBitmapAddSpacesAndBorders.
    EXPECT_DOUBLE_EQ(c->border->x, 0);
    const BitmapData& sheet = *c->parent->bitmap;
    EXPECT_EQ(sheet.getPixel32(0, 1), sheet.getPixel32(1, 1));    // left border extruded
    EXPECT_EQ(sheet.getPixel32(17, 16), sheet.getPixel32(16, 16));  // right border
    EXPECT_EQ(sheet.getPixel32(18, 5), 0u);                       // the gap stays clear
}

TEST_F(TileFrames, CombineTileSetsAndNarrowCases) {
    Ref<LumTileFrames> c = LumTileFrames::combineTileSets({tagged(32, 16, 3)}, LumPoint::get(16, 16).get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->parent->width, 16);
    EXPECT_EQ(c->parent->height, 32);
    expectTiles(*c, {{0, 0, 16, 16}, {0, 16, 16, 16}});
    // The two tiles lay side by side in the source and are stacked here, so source pixel 16, 0
    // moves to 0, 16.
    EXPECT_EQ(c->parent->bitmap->getPixel32(0, 16), marker(16, 0) | 3u << 16);

    // One wide tile: the area rule gives no column; one column is made.
    Ref<LumTileFrames> wide = LumTileFrames::combineTileSets({tagged(64, 8, 4)}, LumPoint::get(64, 8).get());
    ASSERT_TRUE(wide);
    // Without the minimum of one column, the row count would have to be divided by zero.
    EXPECT_EQ(wide->numCols, 1);
    EXPECT_EQ(wide->parent->width, 64);
    EXPECT_EQ(wide->parent->height, 8);
    EXPECT_THROW(LumTileFrames::combineTileFrames({}), runtime::Exception);
}

TEST_F(TileFrames, ReachableByName) {
    Dynamic t = bitmap_test::callStatic("lumen.graphics.frames.LumTileFrames", "fromGraphic",
                                        {Dynamic(graphic), Dynamic(LumPoint::get(50, 50))});
    ASSERT_NE(t.as<LumTileFrames>(), nullptr);
    // 100 / 50 gives two columns and a single row, so position 1, 0 below is the last valid tile.
    EXPECT_EQ(runtime::Reflect::field(t, "numCols").toInt(), 2);
    EXPECT_NE(bitmap_test::call(t, "getByTilePosition", {1, 0}).as<LumFrame>(), nullptr);
    Dynamic merged = bitmap_test::callStatic("lumen.graphics.frames.LumTileFrames", "combineTileFrames",
                                             {Dynamic::array({t})});
    // A list with one collection is allowed, and both its tiles reach the merged sheet.
    EXPECT_EQ(runtime::Reflect::getProperty(merged, "numFrames").toInt(), 2);
    Dynamic sets = bitmap_test::callStatic("lumen.graphics.frames.LumTileFrames", "combineTileSets",
                                           {Dynamic::array({Dynamic(tagged(8, 8, 1))}), Dynamic(LumPoint::get(4, 4))});
    // The 8 by 8 bitmap holds 2 x 2 tiles of 4 by 4, which shows that a dynamic array of bitmaps
    // is unpacked correctly.
    EXPECT_EQ(runtime::Reflect::getProperty(sets, "numFrames").toInt(), 4);
}

}  // namespace
