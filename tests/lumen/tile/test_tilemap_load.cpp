// Loading a tilemap: map text in every form, lists, rows and images, the auto-tiling modes on
// small grids, the remap table and random tiles, the order of the hooks, and the errors a bad
// map gives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/tile/GridMap.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumBaseTilemap;
using lumen::LumTilemapAutoTiling;
using runtime::Dynamic;
using runtime::Ref;
using tiletest::errorOf;
using tiletest::GridMap;

namespace {

using IntList = LumBaseTilemap::IntList;
using Grid = std::vector<int32_t>;

Grid data(const LumBaseTilemap& m) { return m._data.toVector(); }

// Loads a fresh map with a null graphic. Without `mode` the cells come back as parsed, with no
// auto-tiling. A load error is not caught here and reaches the caller.
Ref<GridMap> fromCSV(const std::string& text, std::optional<LumTilemapAutoTiling> mode = std::nullopt) {
    auto m = runtime::make<GridMap>();
    m->loadMapFromCSV(text, Dynamic(), 0, 0, mode);
    return m;
}

}  // namespace

// The first row sets the width, and later rows are cut to it. That is why the blank third cell of
// the second case raises no error: it lies past width 2. A comma at the very end of a row adds no
// cell, and a negative number is stored as 0, so -3 gives 0.
TEST(TilemapLoad, MapTextInEveryForm) {
    struct Case {
        const char* name;
        std::string text;
        int32_t width, height;
        Grid cells;
    };
    const Case cases[] = {
        {"line feeds", "1,0,1\n0,1,0", 3, 2, {1, 0, 1, 0, 1, 0}},
        {"blanks, trailing commas, empty lines", "1, 2,\r\n  3,4,  \n\n", 2, 2, {1, 2, 3, 4}},
        {"lone carriage returns and tabs", "5,6\t\r\t7,8\r", 2, 2, {5, 6, 7, 8}},
        {"hex, signs, junk after digits", "0x10,-3,+7,7abc,0X1f", 5, 1, {16, 0, 7, 7, 31}},
        {"a longer row loses its extra cells", "1,2\n3,4,5,6", 2, 2, {1, 2, 3, 4}},
        {"only empty lines", "\n \n\t\r\n", 0, 0, {}},
        {"nothing", "", 0, 0, {}},
    };
    for (const Case& c : cases) {
        Ref<GridMap> m = fromCSV(c.text);
        EXPECT_EQ(m->widthInTiles, c.width) << c.name;
        EXPECT_EQ(m->heightInTiles, c.height) << c.name;
        EXPECT_EQ(data(*m), c.cells) << c.name;
        EXPECT_EQ(m->totalTiles, int32_t(c.cells.size())) << c.name;
        // The four hooks run in this order for the empty maps too, so a hook must cope with a grid
        // of no cells.
        EXPECT_EQ(m->hookOrder, (std::vector<std::string>{"cacheGraphics", "initTileObjects", "computeDimensions",
                                                           "updateMap"}))
            << c.name;
    }
}

// Rows and columns in the messages count from 0, and the cell is quoted untrimmed. A row shorter
// than the first is an error, unlike a longer one: with 4,5 under 1,2,3 there is nothing at row 1,
// column 2, and the missing cell is reported as "null".
TEST(TilemapLoad, BadCellsStopTheLoadWithTheRowAndColumn) {
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {"1,2,3\n4,5", "String in row 1, column 2 is not a valid integer: \"null\""},
        {"1,x", "String in row 0, column 1 is not a valid integer: \"x\""},
        {"1,,2", "String in row 0, column 1 is not a valid integer: \"\""},
        {"1,  ", "String in row 0, column 1 is not a valid integer: \"  \""},
        {"-", "String in row 0, column 0 is not a valid integer: \"-\""},
        // Numbers past 32 bits would wrap into another tile.
        {"1,4294967297", "String in row 0, column 1 is not a valid integer: \"4294967297\""},
        {"0x100000001", "String in row 0, column 0 is not a valid integer: \"0x100000001\""},
        {"-2147483649", "String in row 0, column 0 is not a valid integer: \"-2147483649\""},
    };
    for (const Case& c : cases) {
        auto m = runtime::make<GridMap>();
        m->totalTiles = 99;
        EXPECT_EQ(errorOf([&] { m->loadMapFromCSV(c.text, Dynamic()); }), c.error) << c.text;
        EXPECT_TRUE(m->hookOrder.empty()) << c.text;
        EXPECT_EQ(m->totalTiles, 99) << c.text;  // the load stopped before it was counted
    }
    // The cells read before the bad one stay, with the new dimensions.
    auto m = runtime::make<GridMap>();
    EXPECT_NE(errorOf([&] { m->loadMapFromCSV("1,2,3\n4,5", Dynamic()); }), "");
    // The height already counts the row that failed, so after this error the grid holds 5 cells
    // where 3 by 2 asks for 6. Code that catches the error cannot rely on width times height.
    EXPECT_EQ(data(*m), (Grid{1, 2, 3, 4, 5}));
    EXPECT_EQ(m->widthInTiles, 3);
    EXPECT_EQ(m->heightInTiles, 2);
    // The extremes of 32 bits still read.
    // (The base map stops at its first hook, after the grid is complete.)
    auto base = runtime::make<LumBaseTilemap>();
    // All three fit in 32 bits, so none is refused. The hex number is the bit pattern of -1; like
    // -2147483648 it is negative and is stored as 0.
    EXPECT_EQ(errorOf([&] { base->loadMapFromCSV("2147483647,-2147483648,0xFFFFFFFF", Dynamic()); }),
              "cacheGraphics must be implemented");
    EXPECT_EQ(data(*base), (Grid{2147483647, 0, 0}));
}

TEST(TilemapLoad, ListsAndRows) {
    IntList values{3, -1, 4};
    auto m = runtime::make<GridMap>();
    m->loadMapFromArray(values, 3, 1, Dynamic());
    EXPECT_EQ(data(*m), (Grid{3, 0, 4}));
    EXPECT_EQ(values.toVector(), (Grid{3, -1, 4}));  // the caller's list is copied, not kept
    m->_data.set(0, 9);
    EXPECT_EQ(values[0], 3);

    // Dimensions are the caller's, not checked against the count.
    m->loadMapFromArray(IntList{1, 2}, 5, 5, Dynamic());
    EXPECT_EQ(m->totalTiles, 2);
    EXPECT_EQ(m->widthInTiles, 5);

    LumBaseTilemap::ChoiceList rows;
    rows.push_back(IntList{1, 2, 3});
    rows.push_back(IntList{4});
    rows.push_back(IntList{5, 6, 7, 8});
    m->loadMapFrom2DArray(rows, Dynamic());
    EXPECT_EQ(m->widthInTiles, 3);
    EXPECT_EQ(m->heightInTiles, 3);
    // The width is that of the first row, and the rows are joined end to end without padding. So 3
    // + 1 + 4 cells fill only 8 of the 9 places, and the 5 that starts the third row lands at
    // index 4, which is row 1, column 1.
    EXPECT_EQ(data(*m), (Grid{1, 2, 3, 4, 5, 6, 7, 8}));  // rows of another length are taken whole

    // No rows at all is an empty map, not a crash.
    m->loadMapFrom2DArray(LumBaseTilemap::ChoiceList(), Dynamic());
    EXPECT_EQ(m->widthInTiles, 0);
    EXPECT_EQ(m->totalTiles, 0);
}

TEST(TilemapLoad, ImagesGiveOneCellPerPixel) {
    auto image = runtime::make<platform::BitmapData>(2, 1, true, 0xFF000000u);
    image->setPixel32(1, 0, 0xFFFFFFFFu);
    auto m = runtime::make<GridMap>();
    // The left pixel is black and the right one white. Black counts as solid by default, which
    // gives 1, 0; passing true as the second argument swaps the two.
    m->loadMapFromGraphic(Dynamic::instance(image.get()));
    EXPECT_EQ(data(*m), (Grid{1, 0}));
    m->loadMapFromGraphic(Dynamic::instance(image.get()), true);
    EXPECT_EQ(data(*m), (Grid{0, 1}));
    // Scale 2 turns each pixel into a block of 2 by 2 cells, so the 2 by 1 image fills a 4 by 2
    // map.
    m->loadMapFromGraphic(Dynamic::instance(image.get()), false, 2);
    EXPECT_EQ(m->widthInTiles, 4);
    EXPECT_EQ(m->heightInTiles, 2);
    EXPECT_EQ(data(*m), (Grid{1, 1, 0, 0, 1, 1, 0, 0}));

    // With a colour map: the colour's position, a colour not in it 0; the map loses its alpha.
    auto colours = runtime::make<platform::BitmapData>(3, 1, true, 0xFF0000FFu);
    colours->setPixel32(1, 0, 0xFFFFFFFFu);
    colours->setPixel32(2, 0, 0xFFFF0000u);
    IntList colourMap{int32_t(0xFF0000FFu), int32_t(0xFFFFFFFFu)};
    m->loadMapFromGraphic(Dynamic::instance(colours.get()), false, 1, colourMap);
    // Red is not in the list and gets 0, the same value as blue at position 0, so a 0 does not
    // tell the two apart.
    EXPECT_EQ(data(*m), (Grid{0, 1, 0}));
    // The caller's own list is changed here, unlike the one given to loadMapFromArray. A caller
    // that still needs the alpha has to keep a copy.
    EXPECT_EQ(colourMap.toVector(), (Grid{0x0000FF, 0xFFFFFF}));

    // Anything but an image, or an image too large once scaled, is refused in words.
    EXPECT_NE(errorOf([&] { m->loadMapFromGraphic(Dynamic("no/such/image.png")); }).find("not a bitmap"),
              std::string::npos);
    EXPECT_NE(errorOf([&] { m->loadMapFromGraphic(Dynamic(12)); }).find("not a bitmap"), std::string::npos);
    // This scale asks for 2097152 by 1048576 cells, 2 to the power 41, far more than a 32-bit
    // count can hold.
    EXPECT_NE(errorOf([&] { m->loadMapFromGraphic(Dynamic::instance(image.get()), false, 1 << 20); })
                  .find("too large"),
              std::string::npos);
}

// AUTO adds 1 for a solid cell above, 2 for right, 4 for below and 8 for left, then 1 more; places
// outside the grid count as solid. The centre of openRight lacks only its right neighbour: 1 + 4 +
// 8 + 1 = 14. ALT differs for a cell with four solid sides and one open diagonal: 9 for lower
// right, 2 for lower left, 5 for upper right and 3 for upper left, as the corners of openCentre
// show.
TEST(TilemapLoad, AutoTilingOnSmallGrids) {
    using A = LumTilemapAutoTiling;
    const Grid ones(9, 1);
    const Grid openRight{1, 1, 1, 1, 1, 0, 1, 1, 1};
    const Grid openCentre{1, 1, 1, 1, 0, 1, 1, 1, 1};
    struct Case {
        const char* name;
        Grid cells;
        int32_t w, h;
        A mode;
        Grid expected;
    };
    const Case cases[] = {
        {"1x1 AUTO", {1}, 1, 1, A::AUTO, {16}},
        {"1x1 ALT", {1}, 1, 1, A::ALT, {16}},
        {"1x1 FULL", {1}, 1, 1, A::FULL, {47}},
        {"3x3 AUTO", ones, 3, 3, A::AUTO, Grid(9, 16)},
        {"3x3 ALT", ones, 3, 3, A::ALT, Grid(9, 16)},
        {"3x3 FULL", ones, 3, 3, A::FULL, Grid(9, 47)},
        {"open right AUTO", openRight, 3, 3, A::AUTO, {16, 16, 12, 16, 14, 0, 16, 16, 15}},
        {"open right ALT", openRight, 3, 3, A::ALT, {16, 9, 12, 16, 14, 0, 16, 5, 15}},
        {"open centre ALT", openCentre, 3, 3, A::ALT, {9, 12, 2, 14, 0, 8, 5, 15, 3}},
        {"open centre FULL", openCentre, 3, 3, A::FULL, {45, 37, 42, 43, 0, 13, 46, 32, 34}},
        {"2x1 AUTO", {1, 0}, 2, 1, A::AUTO, {14, 0}},
        {"OFF keeps values", {3, 0, 7}, 3, 1, A::OFF, {3, 0, 7}},
    };
    for (const Case& c : cases) {
        Ref<GridMap> m = tiletest::gridOf(c.cells, c.w, c.h, c.mode);
        EXPECT_EQ(data(*m), c.expected) << c.name;
        EXPECT_EQ(m->autoTiling, c.mode) << c.name;
    }
    // The same through map text.
    EXPECT_EQ(data(*fromCSV("1,1,1\n1,0,1\n1,1,1", A::FULL)), (Grid{45, 37, 42, 43, 0, 13, 46, 32, 34}));

    // The compaction table: the 47 possible masks count up from 1.
    const IntList& table = LumBaseTilemap::offsetAutoTile();
    // FULL builds a mask from all eight neighbours and stores mask - table[mask] + 1. With
    // everything solid that is 255 - 209 + 1 = 47. Mask 4 gives 4 - 2 + 1 = 3, following masks 0
    // and 1, which give 1 and 2.
    ASSERT_EQ(table.size(), 256u);
    int nonZero = 0;
    for (size_t mIdx = 0; mIdx < 256; ++mIdx) nonZero += table[mIdx] != 0;
    EXPECT_EQ(nonZero, 45);  // masks 0 and 1 have entry 0 as well
    EXPECT_EQ(table[4], 2);
    EXPECT_EQ(table[255], 209);
    // Mask 2 is not among the 47 possible ones. Its 0 is a filler, so a 0 entry alone does not say
    // whether a mask can occur.
    EXPECT_EQ(table[2], 0);

    // Width 0 with a solid cell cannot place it.
    EXPECT_EQ(errorOf([&] { tiletest::gridOf({1}, 0, 1, A::AUTO); }), "Mod by 0 Error.");
    EXPECT_EQ(errorOf([&] { tiletest::gridOf({1}, 0, 1, A::FULL); }), "Mod by 0 Error.");
    EXPECT_EQ(errorOf([&] { tiletest::gridOf({0, 0}, 0, 1, A::AUTO); }), "");  // nothing solid to place
}

TEST(TilemapLoad, IndicesModesAndTheAutoTilingName) {
    auto m = runtime::make<GridMap>();
    // The last three arguments are the starting, draw and collide index. With auto-tiling off, a
    // negative start becomes 0 and the other two are kept.
    m->loadMapFromArray(IntList{1}, 1, 1, Dynamic(), 0, 0, std::nullopt, -4, 3, 5);
    EXPECT_EQ(m->autoTiling, LumTilemapAutoTiling::OFF);
    EXPECT_EQ(m->_startingIndex, 0);
    EXPECT_EQ(m->_drawIndex, 3);
    EXPECT_EQ(m->_collideIndex, 5);
    // An auto-tiling mode ignores the 7, 3 and 5 and sets all three to 1, the lowest value
    // auto-tiling gives a solid cell.
    m->loadMapFromArray(IntList{1}, 1, 1, Dynamic(), 0, 0, LumTilemapAutoTiling::ALT, 7, 3, 5);
    EXPECT_EQ(m->_startingIndex, 1);
    EXPECT_EQ(m->_drawIndex, 1);
    EXPECT_EQ(m->_collideIndex, 1);

    const Dynamic self = Dynamic::instance(m.get());
    // `auto` is a C++ keyword, so the member is called autoTiling; reflection offers the same
    // value under the short name.
    EXPECT_EQ(runtime::Reflect::getProperty(self, "auto").toString(), "LumTilemapAutoTiling.ALT");
}

TEST(TilemapLoad, RemapAndRandomTiles) {
    auto m = runtime::make<GridMap>();
    m->setCustomTileMappings(IntList{0, 5, 6});
    EXPECT_EQ(data(*m), Grid{});  // acts on the next load only
    // Each cell's value is an index into the remap list: 1 becomes 5 and 2 becomes 6. The 3 lies
    // past the three entries and stays.
    m->loadMapFromArray(IntList{0, 1, 2, 3}, 4, 1, Dynamic());
    EXPECT_EQ(data(*m), (Grid{0, 5, 6, 3}));

    struct Case {
        const char* name;
        double draw;
        LumBaseTilemap::ChoiceList choices;
        Grid expected;
    };
    auto choices = [](std::initializer_list<int32_t> c) {
        LumBaseTilemap::ChoiceList l;
        l.push_back(IntList(c));
        return l;
    };
    Case cases[] = {
        {"half", 0.5, choices({7, 8}), {1, 8, 8, 3}},
        {"zero", 0.0, choices({7, 8}), {1, 7, 7, 3}},
        {"empty choice list", 0.5, choices({}), {1, 0, 0, 3}},
    };
    for (Case& c : cases) {
        int draws = 0;
        const double draw = c.draw;
        // The draw times the number of choices picks the entry: 0.5 * 2 = 1 takes the 8, and 0.0
        // takes the 7. An empty list gives 0 but still costs a draw. The function refers to
        // `draws`, which ends with this pass, so new mappings must be set before the next load.
        m->setCustomTileMappings(IntList::share(nullptr), IntList{2}, c.choices.share(), [&draws, draw] {
            ++draws;
            return draw;
        });
        m->loadMapFromArray(IntList{1, 2, 2, 3}, 4, 1, Dynamic());
        EXPECT_EQ(data(*m), c.expected) << c.name;
        EXPECT_EQ(draws, 2) << c.name;  // one draw per matching cell
    }

    // Remap comes before randomising, and a replacement is not replaced again.
    LumBaseTilemap::ChoiceList two;
    two.push_back(IntList{3});
    two.push_back(IntList{4});
    m->setCustomTileMappings(IntList{0, 2}, IntList{2, 3}, two.share(), [] { return 0.0; });
    // The remap turns 1 into 2 and leaves 2 and 3, which are past its end, giving 2, 2, 3.
    // Randomising then makes each 2 a 3 and the 3 a 4. If replacements were looked at again, the
    // first two cells would end as 4.
    m->loadMapFromArray(IntList{1, 2, 3}, 3, 1, Dynamic());
    EXPECT_EQ(data(*m), (Grid{3, 3, 4}));

    // Without a function the engine's shared generator draws: a fixed seed gives a fixed map.
    lumen::LumG::random = runtime::make<lumen::LumRandom>(42);
    LumBaseTilemap::ChoiceList many;
    many.push_back(IntList{10, 11, 12, 13});
    m->setCustomTileMappings(IntList::share(nullptr), IntList{1}, many.share());
    m->loadMapFromArray(IntList(Grid(16, 1)), 4, 4, Dynamic());
    const Grid first = data(*m);
    // The first load has drawn from the generator, so the same sequence needs a new one with the
    // same seed.
    lumen::LumG::random = runtime::make<lumen::LumRandom>(42);
    m->loadMapFromArray(IntList(Grid(16, 1)), 4, 4, Dynamic());
    EXPECT_EQ(data(*m), first);
    for (int32_t v : first) {
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 13);
    }

    // Random values without choices: refused after storing all four settings.
    EXPECT_EQ(errorOf([&] { m->setCustomTileMappings(IntList::share(nullptr), IntList{1}, LumBaseTilemap::ChoiceList()); }),
              "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
              "documentation of 'setCustomTileMappings' function.");
    EXPECT_EQ(m->_randomIndices.toVector(), Grid{1});
    EXPECT_FALSE(m->_randomChoices.isNull());
    EXPECT_NE(errorOf([&] { m->setCustomTileMappings(IntList::share(nullptr), IntList{1}); }), "");
}

TEST(TilemapLoad, TheBaseNamesEachHookItLacks) {
    auto m = runtime::make<LumBaseTilemap>();
    EXPECT_TRUE(m->immovable);
    EXPECT_FALSE(m->moves);
    // A load is complete up to the first hook.
    EXPECT_EQ(errorOf([&] { m->loadMapFromCSV("1,0\n0,1", Dynamic(), 0, 0, LumTilemapAutoTiling::AUTO); }),
              "cacheGraphics must be implemented");
    EXPECT_EQ(m->totalTiles, 4);
    // Auto-tiling ran before the hook raised its error. Cell 0 has the edges above and left, 1 + 8
    // + 1 = 10; cell 3 has those right and below, 2 + 4 + 1 = 7.
    EXPECT_EQ(data(*m), (Grid{10, 0, 0, 7}));
    const auto p = lumen::LumPoint::get();
    // Some calls reach their hook indirectly, such as overlaps through overlapsWithCallback.
    // setTileByIndex needs the four cells left by the failed load, since an index outside the grid
    // only returns false. The texts are compared whole, down to the question mark for rayStep.
    const std::pair<const char*, std::function<void()>> hooks[] = {
        {"initTileObjects must be implemented", [&] { m->postGraphicLoad(); }},
        {"computeDimensions must be implemented", [&] { m->computeDimensions(); }},
        {"updateMap must be implemented", [&] { m->updateMap(); }},
        {"updateTile must be implemented", [&] { m->updateTile(1); }},
        {"setDirty must be implemented", [&] { m->setTileByIndex(0, 1); }},
        {"getTileIndexByCoords must be implemented", [&] { m->tileAtPointAllowsCollisions(p); }},
        {"getTileCoordsByIndex must be implemented", [&] { m->getTileCoordsByIndex(0); }},
        {"ray must be implemented", [&] { m->ray(p, p); }},
        {"rayStep must be implemented?", [&] { m->rayStep(p, p); }},
        {"overlapsWithCallback must be implemented", [&] { m->overlaps(m.get()); }},
    };
    for (const auto& [text, call] : hooks) EXPECT_EQ(errorOf(call), text);

    // Destroying drops the grid only.
    auto g = fromCSV("1,2");
    g->setCustomTileMappings(IntList{0, 1});
    g->destroy();
    EXPECT_TRUE(g->_data.isNull());
    EXPECT_FALSE(g->customTileRemap.isNull());
    EXPECT_EQ(g->_tileObjects.size(), 3u);
    // Without a grid getTile answers 0, as it does for a place outside one.
    EXPECT_EQ(g->getTile(0, 0), 0);
}

TEST(TilemapLoad, AMapTextAssetIsReadByItsId) {
    // An asset id in place of map text: a map file shipped with the tests.
    const std::string id = std::string(BM_FIXTURES) + "/tilemap/walls.csv";
    // The expected numbers are the content of walls.csv, so the two have to change together.
    Ref<GridMap> m = fromCSV(id);
    EXPECT_EQ(m->widthInTiles, 4);
    EXPECT_EQ(m->heightInTiles, 3);
    EXPECT_EQ(data(*m), (Grid{1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1}));
}
