/*
 * Holds the grid logic that tile maps have in common: loading cells, choosing tile numbers from
 * neighbours, editing cells, and answering overlap, ray and route questions. Cells lie row by row
 * in _data, so a cell's index is y * widthInTiles + x. The public loaders fill _data and the grid
 * size and end in loadMapHelper, which rewrites the tile values and then calls the graphics hooks.
 * Those hooks throw here and have to be supplied by a concrete map. Route searches share a single
 * pathfinder whose policy is set before each search. The closing part registers the class for
 * scripts.
 */
#include "lumen/tile/LumBaseTilemap.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/path/LumDiagonalPathfinder.hpp"
#include "lumen/path/LumTypedPathfinderData.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/util/LumCollision.hpp"
#include "lumen/util/LumColor.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/Assets.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

// ---- shared tables ----

LumBaseTilemap::IntList& LumBaseTilemap::offsetAutoTile() {
    // Each entry holds the mask minus its rank among the possible masks, so that mask - entry + 1
    // numbers the tiles without gaps. Mask 7 has rank 4 and stores 3, giving tile 5; mask 255 has
    // rank 46 and stores 209, giving tile 47. The table is built once and shared by every map.
    static IntList table = [] {
        // The masks FULL auto-tiling can produce, in ascending order: a corner bit only
        // counts with both edge bits beside it.
        static constexpr int32_t kMasks[] = {0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,
                                             31,  64,  65,  68,  69,  71,  80,  81,  84,  85,  87,  92,
                                             93,  95,  112, 113, 116, 117, 119, 124, 125, 127, 193, 197,
                                             199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};
        IntList t;
        t.assign(256, 0);
        int32_t below = 0;
        // The rank is the count of masks already handled, so kMasks has to stay in ascending
        // order; a mask out of place would shift the tile numbers that follow it.
        for (const int32_t m : kMasks) t.set(size_t(m), m - below++);
        return t;
    }();
    return table;
}

// Created on first use and shared by all maps. The policy given here is just a starting value,
// since getDiagonalPathfinder overwrites it on each call.
const Ref<LumDiagonalPathfinder>& LumBaseTilemap::diagonalPathfinder() {
    static const Ref<LumDiagonalPathfinder> shared = runtime::make<LumDiagonalPathfinder>(
        LumDiagonalPathfinder::ORTHOGONAL_ONLY);
    return shared;
}

// Integer division by zero is undefined in C++, so a map of width 0 gets an exception here
// instead. The result takes the sign of the dividend: -1 with divisor 5 gives -1, not 4.
int64_t LumBaseTilemap::remainder(int64_t a, int64_t b) {
    if (b == 0) throw runtime::Exception("Mod by 0 Error.");
    return a % b;
}

// Rounds toward zero and, like remainder, throws for a zero divisor. Together they split an index
// into row and column: 13 in a map 5 wide is row 2, column 3.
int64_t LumBaseTilemap::quotient(int64_t a, int64_t b) {
    if (b == 0) throw runtime::Exception("Mod by 0 Error.");
    return a / b;
}

// The type tag is what of() and the overlap callbacks test, so it has to be set before the map
// meets either. The map is also made immovable and taken out of motion updates.
LumBaseTilemap::LumBaseTilemap() {
    lumenType = LUMEN_TYPE_TILEMAP;
    set_immovable(true);
    set_moves(false);
}

// The tag comparison settles most calls cheaply, and the cast then confirms the class. The result
// is null for a null argument, for another tag, and for an object that carries the tag without
// being this type.
LumBaseTilemap* LumBaseTilemap::of(LumBasic* basic) {
    if (!basic || basic->lumenType != LUMEN_TYPE_TILEMAP) return nullptr;
    return dynamic_cast<LumBaseTilemap*>(basic);
}

// A negative index is dropped here because the cast to size_t would turn it into a huge one. There
// is no upper check, so callers keep the index below the map's size.
void LumBaseTilemap::setCell(int64_t index, int32_t value) {
    if (index < 0) return;
    _data.set(size_t(index), value);
}

// ---- loaders ----

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Rows of map text: split at each line break (CR LF, CR or LF) together with the spaces and
// tabs right before and after it; empty rows dropped.
std::vector<std::string_view> mapRows(std::string_view text) {
    // The rows are views into the given text and copy nothing, so the text has to outlive them and
    // stay unchanged.
    std::vector<std::string_view> rows;
    size_t start = 0;
    auto finish = [&](size_t end) {
        // Trimming stops at the row's start, so a row made up of blanks ends with zero length and
        // is not added.
        size_t e = end;
        while (e > start && isBlank(text[e - 1])) --e;
        if (e > start) rows.push_back(text.substr(start, e - start));
    };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        finish(i);
        // CR LF is stepped over as one break. The text "1,2\r\n 3,4" therefore gives the rows
        // "1,2" and "3,4", the space after the break being skipped by the next loop.
        i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        while (i < text.size() && isBlank(text[i])) ++i;
        start = i;
    }
    // Text after the last break has no break to trim against, so blanks at its end remain part of
    // the row and reach the cell reader.
    if (start < text.size()) rows.push_back(text.substr(start));
    return rows;
}

// A cell as an integer; nothing for a cell whose digits run past 32 bits, which would
// otherwise wrap into some other tile value.
std::optional<int32_t> readCell(std::string_view cell) {
    // parseInt decides whether the cell is a number and supplies the value returned. The rest of
    // the function reads the digits a second time just to judge whether they fit.
    const std::optional<int32_t> value = utext::parseInt(cell);
    if (!value) return value;
    size_t i = 0;
    while (i < cell.size() && std::isspace(static_cast<unsigned char>(cell[i]))) ++i;
    bool negative = false;
    // Steps past a sign of either kind but remembers only a minus, which matters for the range
    // check at the end.
    if (i < cell.size() && (cell[i] == '-' || cell[i] == '+')) negative = cell[i++] == '-';
    if (i + 1 < cell.size() && cell[i] == '0' && (cell[i + 1] == 'x' || cell[i + 1] == 'X')) {
        // Leading zeros do not count toward the size of a hexadecimal cell: 0x000000FF has two
        // significant digits and passes, while 0x100000000 has nine and is refused. Eight digits
        // fill 32 bits exactly.
        size_t j = i + 2, digits = 0;
        while (j < cell.size() && cell[j] == '0') ++j;
        for (; j < cell.size() && std::isxdigit(static_cast<unsigned char>(cell[j])); ++j) ++digits;
        return digits > 8 ? std::nullopt : value;
    }
    int64_t magnitude = 0;
    for (size_t j = i; j < cell.size() && cell[j] >= '0' && cell[j] <= '9'; ++j) {
        magnitude = magnitude * 10 + (cell[j] - '0');
        // Leaving as soon as the limit is passed also keeps the 64-bit sum from overflowing on a
        // very long run of digits.
        if (magnitude > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    // The negative range reaches one further than the positive one: -2147483648 is accepted,
    // 2147483648 is not.
    if (magnitude > int64_t(INT32_MAX) + (negative ? 1 : 0)) return std::nullopt;
    return value;
}

// Empty cells are kept, so "1,,2" gives three cells with an empty one in the middle. There is
// always at least one cell, even for an empty row, and the cells are views into that row.
std::vector<std::string_view> splitCells(std::string_view row) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (size_t comma; (comma = row.find(',', start)) != std::string_view::npos; start = comma + 1)
        cells.push_back(row.substr(start, comma - start));
    cells.push_back(row.substr(start));
    return cells;
}

}  // namespace

LumBaseTilemap* LumBaseTilemap::loadMapFromCSV(const std::string& mapData, const Dynamic& tileGraphic,
                                               int32_t tileWidth, int32_t tileHeight,
                                               std::optional<LumTilemapAutoTiling> autoTile, int32_t startingIndex,
                                               int32_t drawIndex, int32_t collideIndex) {
    // The argument may name a text asset or be the map text itself. If no asset has that name, or
    // its text cannot be had, the argument is parsed as it stands.
    std::string text = mapData;
    if (platform::Assets::exists(text))
        if (std::optional<std::string> asset = platform::Assets::getText(text)) text = std::move(*asset);

    // Starts from a new list because the cells are appended below; an earlier map's cells would
    // otherwise stay in front of the new ones.
    _data = IntList();
    const std::vector<std::string_view> rows = mapRows(text);
    heightInTiles = int32_t(rows.size());
    widthInTiles = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        std::string_view row = rows[r];
        // One comma at the end of a row is allowed, so "1,2," counts as two cells. Calling back()
        // is valid because mapRows never returns an empty row.
        if (row.back() == ',') row.remove_suffix(1);
        const std::vector<std::string_view> cells = splitCells(row);
        // The first row fixes the width for the whole map. A later row with more cells is cut off
        // there, its surplus cells not even being parsed.
        if (widthInTiles == 0) widthInTiles = int32_t(cells.size());
        for (size_t c = 0; c < size_t(widthInTiles); ++c) {
            std::optional<int32_t> value;
            if (c < cells.size()) value = readCell(cells[c]);
            // A missing cell is treated like an unreadable one. For "1,2,3" followed by "4,5" the
            // error names row 1, column 2, both counted from zero, and shows "null" as the text.
            // Rows are counted after empty ones were dropped.
            if (!value)
                throw runtime::Exception("String in row " + std::to_string(r) + ", column " + std::to_string(c) +
                                         " is not a valid integer: \"" +
                                         (c < cells.size() ? std::string(cells[c]) : std::string("null")) + "\"");
            _data.push_back(*value);
        }
    }
    loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    return this;
}

// The caller gives the grid size, and width * height should equal the length of the list: rows are
// located by the width, whereas totalTiles is taken from the number of cells.
LumBaseTilemap* LumBaseTilemap::loadMapFromArray(const IntList& mapData, int32_t width, int32_t height,
                                                 const Dynamic& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                                 std::optional<LumTilemapAutoTiling> autoTile,
                                                 int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
    widthInTiles = width;
    heightInTiles = height;
    _data = IntList();
    _data.reserve(mapData.size());
    // Cells are converted and copied one by one, so the rewriting that follows in loadMapHelper
    // changes the map's list and not the caller's.
    for (const Dynamic& v : mapData.items()) _data.push_back(runtime::Conv<int32_t>::from(v));
    loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    return this;
}

LumBaseTilemap* LumBaseTilemap::loadMapFrom2DArray(const ChoiceList& mapData, const Dynamic& tileGraphic,
                                                   int32_t tileWidth, int32_t tileHeight,
                                                   std::optional<LumTilemapAutoTiling> autoTile,
                                                   int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
    // A null list is an error, unlike a list without rows, which loads as an empty map.
    if (mapData.isNull()) runtime::throwNullObject();
    // No rows: an empty map.
    widthInTiles = mapData.empty() ? 0 : int32_t(mapData[0].size());
    // The width came from the first row alone and rows are joined without padding, so they need
    // equal lengths for index y * width + x to land on the right cell.
    heightInTiles = int32_t(mapData.size());
    _data = IntList();
    for (const Dynamic& row : mapData.items()) {
        // Held: a row that is no list of integers is read through a new list, which the loop
        // would otherwise outlive.
        const IntList cells = IntList::share(row);
        for (const Dynamic& v : cells.items()) _data.push_back(runtime::Conv<int32_t>::from(v));
    }
    loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    return this;
}

// Turns the picture into map text and passes it on to loadMapFromCSV, so both kinds of map share
// the same parsing, checks and tile processing.
LumBaseTilemap* LumBaseTilemap::loadMapFromGraphic(const Dynamic& mapGraphic, bool invert, int32_t scale,
                                                   const IntList& colorMap, const Dynamic& tileGraphic,
                                                   int32_t tileWidth, int32_t tileHeight,
                                                   std::optional<LumTilemapAutoTiling> autoTile,
                                                   int32_t startingIndex, int32_t drawIndex,
                                                   int32_t collideIndex) {
    Ref<platform::BitmapData> bitmap = LumAssets::resolveBitmapData(mapGraphic);
    if (!bitmap) throw runtime::Exception("The map graphic is not a bitmap: " + mapGraphic.toString());
    // Stays empty when no colour map is given, and bitmapToCSV then receives a null pointer. An
    // empty but present list is passed on as an empty list.
    std::optional<std::vector<LumColor>> colors;
    if (!colorMap.isNull()) {
        colors.emplace();
        for (const Dynamic& c : colorMap.items()) colors->push_back(runtime::Conv<LumColor>::from(c));
    }
    const std::string text = LumStringUtil::bitmapToCSV(*bitmap, invert, scale, colors ? &*colors : nullptr);
    if (colors) {
        // The caller's list keeps the colours without their alpha.
        IntList shared = colorMap.share();
        // Goes through a shared handle because colorMap is const here, while the caller is meant
        // to see the changed colours. It has to follow bitmapToCSV, which works on the native
        // vector.
        for (size_t i = 0; i < colors->size(); ++i) shared.set(i, int32_t(colors->at(i).value));
    }
    // Empty text is how the conversion reports that it could not produce a map, so it is turned
    // into an error before loadMapFromCSV would read it as a map without rows.
    if (text.empty())
        throw runtime::Exception("The map graphic is too large at scale " + std::to_string(scale) + ": " +
                                 std::to_string(bitmap->width()) + " x " + std::to_string(bitmap->height()));
    return loadMapFromCSV(text, tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                          collideIndex);
}

// The common end of every loader. It expects _data and the grid size to be set, then normalises
// cells, fixes the index settings, rewrites the tiles and prepares the graphics, in that order.
void LumBaseTilemap::loadMapHelper(const Dynamic& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                   std::optional<LumTilemapAutoTiling> mode, int32_t startingIndex, int32_t drawIndex,
                                   int32_t collideIndex) {
    // Negative cells become 0, the empty tile, since later steps use cell values as indices into
    // tables and tile objects.
    for (Dynamic& cell : _data.items())
        if (runtime::Conv<int32_t>::from(cell) < 0) cell = Dynamic(0);
    totalTiles = int32_t(_data.size());
    autoTiling = mode.value_or(LumTilemapAutoTiling::OFF);
    // A negative starting index is raised to 0.
    _startingIndex = startingIndex > 0 ? startingIndex : 0;
    // Auto-tiling writes 0 for empty cells and numbers from 1 up for the others, so the three
    // indices are forced to 1 and the caller's values are ignored.
    if (autoTiling != LumTilemapAutoTiling::OFF) {
        _startingIndex = 1;
        drawIndex = 1;
        collideIndex = 1;
    }
    _drawIndex = drawIndex;
    _collideIndex = collideIndex;
    // The order matters: the remap table is applied to the numbers auto-tiling produced, and the
    // random choice looks up the remapped values. With a remap of 3 to 20, a random entry has to
    // list 20 to affect those cells.
    applyAutoTile();
    applyCustomRemap();
    randomizeIndices();
    cacheGraphics(tileWidth, tileHeight, tileGraphic);
    postGraphicLoad();
}

// Runs once the graphics are cached: tile objects first, then dimensions, then the refresh of the
// whole map. The steps may build on each other's results, so keep their order.
void LumBaseTilemap::postGraphicLoad() {
    initTileObjects();
    computeDimensions();
    updateMap();
}

// ---- auto-tiling, remap, random tiles ----

void LumBaseTilemap::applyAutoTile() {
    if (autoTiling == LumTilemapAutoTiling::OFF) return;
    // Cells are rewritten in place while later ones still read them as neighbours. This works
    // because an empty cell stays 0 and a filled one always gets at least 1, so empty and filled
    // remain distinguishable throughout the pass.
    for (int32_t i = 0; i < totalTiles; ++i) autoTile(i);
}

// Adds 1, 2, 4 and 8 for a solid neighbour above, right, below and left, and stores the sum plus
// 1, so results run from 1 to 16. A cell with solid neighbours only above and to the left gets 1 +
// 8 + 1 = 10. Empty cells are left alone.
void LumBaseTilemap::autoTile(int32_t index) {
    // Held in 64 bits so that adding the width to an index near the 32-bit limit cannot overflow.
    const int64_t i = index, w = widthInTiles, n = totalTiles;
    if (getTileByIndex(i) == 0) return;
    if (autoTiling == LumTilemapAutoTiling::FULL) {
        autoTileFull(index);
        return;
    }
    // A side beyond the grid's edge counts as solid.
    int32_t sum = 0;
    if (i - w < 0 || solidAt(i - w)) sum += 1;
    // The edge test has to come before the neighbour is read. In a map 3 wide, cell 2 is the last
    // of its row, and index 3 would already be the first cell of the next one.
    if (remainder(i, w) >= w - 1 || solidAt(i + 1)) sum += 2;
    if (i + w >= n || solidAt(i + w)) sum += 4;
    if (remainder(i, w) <= 0 || solidAt(i - 1)) sum += 8;
    if (autoTiling == LumTilemapAutoTiling::ALT && sum == 15) {
        // An enclosed cell with an open diagonal: the last open diagonal decides.
        const int64_t col = remainder(i, w);
        // Later lines overwrite earlier ones, in the order lower left, upper left, upper right,
        // lower right. With both lower corners open the sum ends as 8 and the tile as 9; with no
        // corner open it stays 15 and the tile is 16.
        if (col > 0 && i + w < n && getTileByIndex(i + w - 1) <= 0) sum = 1;
        if (col > 0 && i - w >= 0 && getTileByIndex(i - w - 1) <= 0) sum = 2;
        if (col < w - 1 && i - w >= 0 && getTileByIndex(i - w + 1) <= 0) sum = 4;
        if (col < w - 1 && i + w < n && getTileByIndex(i + w + 1) <= 0) sum = 8;
    }
    setCell(i, sum + 1);
}

// Works out one cell from all eight neighbours. It does not test whether the cell is empty, as
// autoTile does beforehand, so a direct call fills the cell whatever it held.
void LumBaseTilemap::autoTileFull(int32_t index) {
    // A cell past the map would grow the map's data up to it.
    if (index < 0 || index >= totalTiles)
        throw runtime::Exception("LumBaseTilemap.autoTileFull: index out of range (" + std::to_string(index) +
                                 ", " + std::to_string(totalTiles) + " tiles)");
    const int64_t i = index, w = widthInTiles, n = totalTiles;
    setCell(i, 0);
    // The edge flags stand first in each condition below, so a neighbour outside the grid counts
    // as solid without being read.
    const bool top = i - w < 0, right = remainder(i, w) >= w - 1, bottom = i + w >= n, left = remainder(i, w) <= 0;
    const bool up = top || solidAt(i - w);
    const bool upRight = top || right || solidAt(i - w + 1);
    const bool rightN = right || solidAt(i + 1);
    const bool rightDown = right || bottom || solidAt(i + w + 1);
    const bool down = bottom || solidAt(i + w);
    const bool downLeft = bottom || left || solidAt(i + w - 1);
    const bool leftN = left || solidAt(i - 1);
    const bool leftUp = left || top || solidAt(i - w - 1);
    int32_t mask = 0;
    // Bits run clockwise from the cell above: edges take 1, 4, 16 and 64, and the corners between
    // them 2, 8, 32 and 128.
    if (up) mask += 1;
    if (upRight && up && rightN) mask += 2;
    if (rightN) mask += 4;
    if (rightDown && rightN && down) mask += 8;
    if (down) mask += 16;
    if (downLeft && down && leftN) mask += 32;
    if (leftN) mask += 64;
    if (leftUp && leftN && up) mask += 128;
    // The table closes the gaps between masks. Solid neighbours right, below and at the lower
    // right give 4 + 8 + 16 = 28; the table holds 18 for it, so the cell becomes 28 - 18 + 1 = 11.
    setCell(i, mask - offsetAutoTile()[size_t(mask)] + 1);
}

void LumBaseTilemap::applyCustomRemap() {
    if (customTileRemap.isNull()) return;
    const int64_t length = int64_t(customTileRemap.size());
    for (int32_t i = 0; i < totalTiles; ++i) {
        // Values past the end of the table keep their number. With a table of 0, 5, 9, a cell of 1
        // becomes 5 and a cell of 7 stays 7. Each cell is looked up once, so a result is not
        // remapped again.
        const int32_t old = getTileByIndex(i);
        // A value below 0 reads outside the table: 0.
        if (old < length) setCell(i, old < 0 ? 0 : customTileRemap[size_t(old)]);
    }
}

void LumBaseTilemap::randomizeIndices() {
    if (_randomIndices.isNull()) return;
    // The caller's own random function takes precedence over the global generator. A missing
    // generator is noticed at the first draw, so a map in which no cell matches loads without one.
    auto random = [this]() -> double {
        if (_randomLambda) return _randomLambda();
        if (!LumG::random) runtime::throwNullObject();
        return LumG::random->float_();
    };
    const std::vector<int32_t> indices = _randomIndices.toVector();
    for (int32_t i = 0; i < totalTiles; ++i) {
        const int32_t old = getTileByIndex(i);
        int32_t value = old;
        // Every entry is compared with the cell's old value, so a tile just chosen is not replaced
        // in turn by a later entry. If an index is listed twice, both entries draw a number and
        // the last one decides.
        for (size_t j = 0; j < indices.size(); ++j) {
            if (old != indices[j]) continue;
            // Choices are paired with indices by position, so entry j of _randomIndices needs its
            // list at position j of _randomChoices.
            const IntList choices = _randomChoices[j];
            // Scales the random number to the length of the list: 0.5 with four choices gives
            // position 2, the third choice.
            const int32_t k = floatToInt(random() * double(choices.size()));
            value = k < 0 ? 0 : choices[size_t(k)];
        }
        setCell(i, value);
    }
}

// Stores the settings without touching the cells; they take effect in loadMapHelper, so call this
// before loading a map.
void LumBaseTilemap::setCustomTileMappings(const IntList& mappings, const IntList& randomIndices,
                                           const ChoiceList& randomChoices, RandomFn randomLambda) {
    // The three lists are held as shared handles, not copies, so they remain tied to the lists the
    // caller passed in.
    customTileRemap = mappings.share();
    _randomIndices = randomIndices.share();
    _randomChoices = randomChoices.share();
    _randomLambda = std::move(randomLambda);
    // Null indices switch random tiles off, and then no choices are needed. Indices without any
    // choices are refused here, before a load could look for them.
    if (!randomIndices.isNull() && randomChoices.empty())
        throw runtime::Exception(
            "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
            "documentation of 'setCustomTileMappings' function.");
}

// ---- hooks ----

void LumBaseTilemap::cacheGraphics(int32_t, int32_t, const Dynamic&) {
    // These base versions only throw. Loading a map calls cacheGraphics, initTileObjects,
    // computeDimensions and updateMap, so a concrete class needs all four before any loader can
    // finish.
    throw runtime::Exception("cacheGraphics must be implemented");
}
void LumBaseTilemap::initTileObjects() { throw runtime::Exception("initTileObjects must be implemented"); }
void LumBaseTilemap::computeDimensions() { throw runtime::Exception("computeDimensions must be implemented"); }
void LumBaseTilemap::updateMap() { throw runtime::Exception("updateMap must be implemented"); }
// Together with setDirty this is needed for cell edits that refresh the graphics; setTileByIndex
// with updateGraphics set to false gets by without them.
void LumBaseTilemap::updateTile(int32_t) { throw runtime::Exception("updateTile must be implemented"); }
void LumBaseTilemap::setDirty(bool) { throw runtime::Exception("setDirty must be implemented"); }
// An override may report a point off the map with a negative index or one past the end;
// tileAtPointAllowsCollisions treats both as no tile.
int32_t LumBaseTilemap::getTileIndexByCoords(const Ref<LumPoint>&) {
    throw runtime::Exception("getTileIndexByCoords must be implemented");
}
Ref<LumPoint> LumBaseTilemap::getTileCoordsByIndex(int32_t, bool) {
    throw runtime::Exception("getTileCoordsByIndex must be implemented");
}
bool LumBaseTilemap::ray(const Ref<LumPoint>&, const Ref<LumPoint>&, const Ref<LumPoint>&, double) {
    throw runtime::Exception("ray must be implemented");
}
bool LumBaseTilemap::rayStep(const Ref<LumPoint>&, const Ref<LumPoint>&, const Ref<LumPoint>&, double) {
    throw runtime::Exception("rayStep must be implemented?");
}
// The overlap functions below hand their box test to this hook, with no callback and, in the
// overlapsAt case, with a position.
bool LumBaseTilemap::overlapsWithCallback(LumObject*, const OverlapCallback&, bool, const Ref<LumPoint>&) {
    throw runtime::Exception("overlapsWithCallback must be implemented");
}

// ---- tiles ----

int32_t LumBaseTilemap::getTileCollisions(int32_t value) const {
    // Collision flags belong to the tile value, not to the cell, so all cells with the same value
    // share one tile object. A negative value or an empty slot yields 0, meaning no side collides.
    const Ref<LumObject> tile = value >= 0 ? _tileObjects[size_t(value)] : nullptr;
    return tile ? int32_t(tile->allowCollisions) : 0;
}

std::optional<std::vector<int32_t>> LumBaseTilemap::getTileInstances(int32_t value) const {
    // The cells of the grid, and no more than the map holds.
    const int64_t cells =
        std::clamp<int64_t>(int64_t(heightInTiles) * int64_t(widthInTiles), 0, int64_t(_data.size()));
    // Created at the first match, so a tile that does not occur gives no value at all instead of
    // an empty list.
    std::optional<std::vector<int32_t>> found;
    for (int64_t i = 0; i < cells; ++i) {
        if (getTileByIndex(i) != value) continue;
        if (!found) found.emplace();
        found->push_back(int32_t(i));
    }
    return found;
}

// Builds a separate list with one entry per cell: 1 if the tile collides on at least one side,
// otherwise 0. Changing it does not affect the map.
LumBaseTilemap::IntList LumBaseTilemap::getCollisionData() const {
    IntList out;
    out.reserve(_data.size());
    for (size_t i = 0; i < _data.size(); ++i) out.push_back(getTileCollisions(getTileByIndex(int64_t(i))) > 0 ? 1 : 0);
    return out;
}

bool LumBaseTilemap::setTile(int32_t x, int32_t y, int32_t value, bool updateGraphics) {
    if (x >= widthInTiles || y >= heightInTiles) return false;
    // Computed in 64 bits and checked before narrowing, so a large product cannot wrap round to a
    // valid cell. In a map 10 wide, x 3 and y 2 give index 23.
    const int64_t index = int64_t(y) * widthInTiles + x;
    if (index < INT32_MIN || index > INT32_MAX) return false;
    return setTileByIndex(int32_t(index), value, updateGraphics);
}

bool LumBaseTilemap::setTileByIndex(int32_t index, int32_t value, bool updateGraphics) {
    // A cell before the grid is as far off it as one past the end.
    if (index < 0 || size_t(index) >= _data.size()) return false;
    // With auto-tiling on, the value stored here mainly says whether the cell is empty: the
    // refresh below replaces any non-zero value with the number its neighbours call for.
    setCell(index, value);
    // Without a graphics update only the raw value is stored. Neighbours are not auto-tiled again
    // and the map is not marked dirty, which suits a batch of edits refreshed afterwards.
    if (!updateGraphics) return true;
    setDirty();
    if (autoTiling == LumTilemapAutoTiling::OFF) {
        // Without auto-tiling no neighbour can change, so refreshing this one tile is enough. The
        // hook receives the tile value, not the cell index.
        updateTile(getTileByIndex(index));
        return true;
    }
    // A changed cell can alter the tile of all eight cells around it, so the 3 by 3 block is
    // redone. For index 12 in a map 5 wide the block covers rows 1 to 3 and columns 1 to 3.
    const int64_t col0 = remainder(index, widthInTiles) - 1;
    const int64_t row0 = quotient(index, widthInTiles) - 1;
    for (int64_t row = row0; row <= row0 + 2; ++row)
        for (int64_t col = col0; col <= col0 + 2; ++col) {
            // Clips the block at the map's border; without the column test, a cell at the left
            // edge would reach into the end of the row above.
            if (row < 0 || row >= heightInTiles || col < 0 || col >= widthInTiles) continue;
            const int64_t j = row * widthInTiles + col;
            if (j > INT32_MAX) continue;
            autoTile(int32_t(j));
            updateTile(getTileByIndex(j));
        }
    return true;
}

void LumBaseTilemap::setTileProperties(int32_t tile, LumDirectionFlags allowCollisions, const Dynamic& callback,
                                       const Dynamic& callbackFilter, int32_t range) {
    // A range of zero or less is read as one tile.
    if (range <= 0) range = 1;
    // Calculated in 64 bits so tile + range cannot overflow. The end is exclusive: tile 3 with
    // range 2 sets 3 and 4 and needs at least five tile objects, while tile -1 with range 3 sets 0
    // and 1.
    const int64_t end = int64_t(tile) + range;
    const int64_t max = int64_t(_tileObjects.size());
    // Checked before the loop, so a range that is too long changes none of the tiles.
    if (max < end)
        throw runtime::Exception("Index " + std::to_string(end) + " exceeds the maximum tile index of " +
                                 std::to_string(max) + ". Please verify the Tile (" + std::to_string(tile) +
                                 ") and Range (" + std::to_string(range) + ") parameters.");
    // Values below 0 have no tile object to set.
    for (int64_t t = std::max<int64_t>(tile, 0); t < end; ++t) {
        const Ref<LumObject> object = _tileObjects[size_t(t)];
        if (!object) continue;
        object->set_allowCollisions(allowCollisions);
        // The two callbacks are set by name through reflection because the objects are known here
        // only as LumObject, which is not the type that is asked for these fields.
        const Dynamic self = Dynamic::instance(object.get());
        runtime::Reflect::setField(self, "callbackFunction", callback);
        runtime::Reflect::setField(self, "filter", callbackFilter);
    }
}

// ---- overlaps, rays, bounds ----

bool LumBaseTilemap::overlaps(LumBasic* target, bool inScreenSpace, LumCamera* camera) {
    // A group is walked member by member, each one coming back through tilemapOverlapsCallback,
    // which calls this function again for a nested group.
    if (LumTypedGroupBase* group = LumTypedGroupBase::resolveGroup(target))
        return LumTypedGroupBase::overlaps(
            [this](LumBasic* m, double x, double y, bool screen, LumCamera* cam) {
                return tilemapOverlapsCallback(m, x, y, screen, cam);
            },
            group, 0, 0, inScreenSpace, camera);
    // For a target that is not a group, the screen flag and camera have no effect in the callback,
    // so fixed values are passed.
    return tilemapOverlapsCallback(target, 0, 0, false, nullptr);
}

bool LumBaseTilemap::tilemapOverlapsCallback(LumBasic* member, double, double, bool inScreenSpace,
                                             LumCamera* camera) {
    if (!member) runtime::throwNullObject();
    // Objects and other tile maps can be tested directly. The cast guards against a tag that does
    // not match the class, in which case the answer is false.
    if (member->lumenType == LUMEN_TYPE_OBJECT || member->lumenType == LUMEN_TYPE_TILEMAP) {
        auto* object = dynamic_cast<LumObject*>(member);
        return object && overlapsWithCallback(object);
    }
    // A nested group is walked in turn; a plain basic has no box to meet the map with.
    if (!LumTypedGroupBase::resolveGroup(member)) return false;
    return overlaps(member, inScreenSpace, camera);
}

bool LumBaseTilemap::overlapsAt(double atX, double atY, LumBasic* target, bool inScreenSpace, LumCamera* camera) {
    // Same walk as overlaps, but the position asked about travels along with each member and
    // screen settings are passed on even for a single target.
    if (LumTypedGroupBase* group = LumTypedGroupBase::resolveGroup(target))
        return LumTypedGroupBase::overlaps(
            [this](LumBasic* m, double x, double y, bool screen, LumCamera* cam) {
                return tilemapOverlapsAtCallback(m, x, y, screen, cam);
            },
            group, atX, atY, inScreenSpace, camera);
    return tilemapOverlapsAtCallback(target, atX, atY, inScreenSpace, camera);
}

bool LumBaseTilemap::tilemapOverlapsAtCallback(LumBasic* member, double atX, double atY, bool inScreenSpace,
                                               LumCamera* camera) {
    if (!member) runtime::throwNullObject();
    if (member->lumenType == LUMEN_TYPE_OBJECT || member->lumenType == LUMEN_TYPE_TILEMAP) {
        auto* object = dynamic_cast<LumObject*>(member);
        if (!object) return false;
        // The position is written anew for each member right before the test, so nothing should
        // rely on this point keeping its value after the call.
        const runtime::Ref<LumPoint>& at = scratchPoint();
        at->set(atX, atY);
        return overlapsWithCallback(object, nullptr, false, at);
    }
    if (!LumTypedGroupBase::resolveGroup(member)) return false;
    return overlapsAt(atX, atY, member, inScreenSpace, camera);
}

bool LumBaseTilemap::overlapsPoint(const Ref<LumPoint>& point, bool inScreenSpace, LumCamera* camera) {
    if (!point) runtime::throwNullObject();
    if (!inScreenSpace) return tileAtPointAllowsCollisions(point);
    // Falls back to the global camera when none is given. With neither, or with a camera that has
    // no scroll, the call throws.
    LumCamera* cam = camera ? camera : LumG::camera.get();
    if (!cam || !cam->scroll) runtime::throwNullObject();
    // Shifts the caller's own point in place, so a caller that still needs the original
    // coordinates has to pass a copy.
    point->subtract(cam->scroll->x, cam->scroll->y);
    const bool hit = tileAtPointAllowsCollisions(point);
    // The point is given up only after the lookup has read it, which is why the result is kept in
    // a variable first.
    point->putWeak();
    return hit;
}

// Maps the point to a cell and then to the tile's flags. A point outside the map finds no cell and
// so meets no collision.
bool LumBaseTilemap::tileAtPointAllowsCollisions(const Ref<LumPoint>& point) {
    const int32_t index = getTileIndexByCoords(point);
    if (index < 0 || size_t(index) >= _data.size()) return false;
    return getTileCollisions(getTileByIndex(index)) > 0;
}

Ref<LumPoint> LumBaseTilemap::calcRayEntry(const Ref<LumPoint>& start, const Ref<LumPoint>& end,
                                           const Ref<LumPoint>& result) {
    // The box is made one unit smaller so that an entry point on the right or bottom side still
    // lies inside the last tile. A map 160 wide starting at 0 is entered from the right at 159;
    // 160 would already belong to a column beyond the map.
    Ref<LumRect> bounds = getBounds();
    bounds->width -= 1;
    bounds->height -= 1;
    return LumCollision::calcRectEntry(bounds, start, end, result);
}

Ref<LumPoint> LumBaseTilemap::calcRayExit(const Ref<LumPoint>& start, const Ref<LumPoint>& end,
                                          const Ref<LumPoint>& result) {
    // The point where a ray leaves the box is the point where the same ray, run backwards, enters
    // it, so swapping the ends is enough.
    return calcRayEntry(end, start, result);
}

// Fills and returns the rectangle it is given, or takes a new one when it is null. Size comes from
// the getters, not from the tile counts.
Ref<LumRect> LumBaseTilemap::getBounds(const Ref<LumRect>& rect) {
    Ref<LumRect> out = rect;
    if (!out) out = LumRect::get(0, 0, 0, 0);
    out->set(x, y, get_width(), get_height());
    return out;
}

// ---- routes ----

std::optional<LumPointList> LumBaseTilemap::findPath(const Ref<LumPoint>& start, const Ref<LumPoint>& end,
                                                     std::optional<LumPathSimplifier> simplify,
                                                     int32_t diagonalPolicy) {
    // Looking up the finder also sets its policy, so this has to happen anew for each search and
    // not be cached between calls.
    LumDiagonalPathfinder* finder = getDiagonalPathfinder(diagonalPolicy);
    return finder->findPath(this, start, end, std::move(simplify));
}

std::optional<LumPointList> LumBaseTilemap::findPathCustom(LumTypedPathfinder* pathfinder, const Ref<LumPoint>& start,
                                                           const Ref<LumPoint>& end,
                                                           std::optional<LumPathSimplifier> simplify) {
    // The finder passed in brings its own settings; the shared one and its policy are not
    // involved.
    if (!pathfinder) runtime::throwNullObject();
    return pathfinder->findPath(this, start, end, std::move(simplify));
}

// The lower-level form of findPath: takes cell indices instead of points and returns the search
// data itself. The data has to be created for this map and these ends before compute can fill it.
Ref<LumTypedPathfinderData> LumBaseTilemap::computePathData(int32_t startIndex, int32_t endIndex,
                                                            int32_t diagonalPolicy, bool stopOnEnd) {
    LumDiagonalPathfinder* finder = getDiagonalPathfinder(diagonalPolicy);
    Ref<LumTypedPathfinderData> data = finder->createData(this, startIndex, endIndex);
    return finder->compute(data, stopOnEnd);
}

std::optional<std::vector<int32_t>> LumBaseTilemap::computePathDistance(int32_t startIndex, int32_t endIndex,
                                                                        int32_t diagonalPolicy, bool stopOnEnd) {
    Ref<LumTypedPathfinderData> data = computePathData(startIndex, endIndex, diagonalPolicy, stopOnEnd);
    // No data means no distances, passed on as an absent value. Otherwise the distances are copied
    // out, since the data may be released when this function returns.
    if (!data) return std::nullopt;
    return data->distances;
}

// Changes the policy of the one finder that all maps share, and the change lasts until the next
// call. Use the result at once, before anything else asks for a finder with another policy.
LumDiagonalPathfinder* LumBaseTilemap::getDiagonalPathfinder(int32_t diagonalPolicy) {
    LumDiagonalPathfinder* finder = diagonalPathfinder().get();
    finder->diagonalPolicy = diagonalPolicy;
    return finder;
}

// Lets go of the cells before the base class cleans up. The map holds no usable data after this
// and has to be loaded again before cells are read.
void LumBaseTilemap::destroy() {
    _data = IntList::share(nullptr);
    LumObject::destroy();
}

}  // namespace lumen

#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/util/EnumConv.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "runtime/ClassBuilder.hpp"

// Lets scripts pass the auto-tiling mode as an enumeration value. The specialisation has to stand
// before the registration below, which is the first code here to use this conversion.
template <>
struct runtime::Conv<lumen::LumTilemapAutoTiling>
    : lumen::detail::EnumConv<lumen::LumTilemapAutoTiling, &lumen::tilemapAutoTilingEnum> {};

using lumen::LumBaseTilemap;
using lumen::LumObject;

namespace {

// Turns a missing route into a script null, so scripts can tell it from a list of points.
runtime::Dynamic pointsOrNull(const std::optional<lumen::LumPointList>& points) {
    return points ? lumen::pointListToDynamic(*points) : runtime::Dynamic();
}

}  // namespace

// Most entries bind a method directly, with names and defaults for its arguments. Raw methods are
// used where arguments need converting by hand, such as callbacks, simplifiers and shared lists;
// they have to supply their own defaults for missing arguments.
RT_REFLECT(LumBaseTilemap, "lumen.tile.LumBaseTilemap", lumen::LumObject) {
    using lumen::scriptArg;
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    using Map = LumBaseTilemap;
    using AutoTiling = runtime::Conv<lumen::LumTilemapAutoTiling>;
    // Holds the argument in a reference for the length of the call. Both helpers are captured by
    // copy further down, because the registered functions outlive this block's local variables.
    auto point = [](runtime::Args a, size_t i) {
        return runtime::Ref<lumen::LumPoint>(scriptArg(a, i).as<lumen::LumPoint>());
    };
    // Fills in the default policy for null, which a raw method would otherwise have to treat as a
    // number.
    auto policy = [](runtime::Args a, size_t i) {
        return scriptArg(a, i).isNull() ? LumBaseTilemap::DIAGONAL_COST_TWO : scriptArg(a, i).toInt();
    };
    // The script name is a reserved word in C++, so the member behind it is called autoTiling and
    // is reached through a pair of functions. Assigning it changes the mode without redoing the
    // tiles already stored.
    b.field("auto", [](Map& m) { return AutoTiling::to(m.autoTiling); },
            [](Map& m, const Dynamic& v) { m.autoTiling = AutoTiling::from(v); })
        .field("widthInTiles", &Map::widthInTiles)
        .field("heightInTiles", &Map::heightInTiles)
        .field("totalTiles", &Map::totalTiles)
        .field("customTileRemap", &Map::customTileRemap)
        .field("_randomIndices", &Map::_randomIndices)
        .field("_randomChoices", &Map::_randomChoices)
        .field<Map::RandomFn>("_randomLambda", [](Map& m) { return m._randomLambda.scriptFunction(); },
                              [](Map& m, const Dynamic& v) { m._randomLambda = Map::RandomFn::fromDynamic(v); },
                              runtime::mayBeNull)
        .field("_tileObjects", &Map::_tileObjects)
        .field("_startingIndex", &Map::_startingIndex)
        .field("_data", &Map::_data)
        .field("_drawIndex", &Map::_drawIndex)
        .field("_collideIndex", &Map::_collideIndex)
        .staticProperty("offsetAutoTile", [] { return Map::offsetAutoTile().dynamic(); }, nullptr)
        .staticProperty("diagonalPathfinder", [] { return Dynamic::instance(Map::diagonalPathfinder().get()); },
                        nullptr)
        .staticField("ORTHOGONAL_ONLY", &Map::ORTHOGONAL_ONLY)
        .staticField("DIAGONAL_COST_ONE", &Map::DIAGONAL_COST_ONE)
        .staticField("DIAGONAL_COST_TWO", &Map::DIAGONAL_COST_TWO)
        .method("loadMapFromCSV", &Map::loadMapFromCSV, arg("mapData"), opt("tileGraphic"), arg("tileWidth", 0),
                arg("tileHeight", 0), opt("autoTile"), arg("startingIndex", 0), arg("drawIndex", 1),
                arg("collideIndex", 1))
        .method("loadMapFromArray", &Map::loadMapFromArray, arg("mapData"), arg("widthInTiles"),
                arg("heightInTiles"), opt("tileGraphic"), arg("tileWidth", 0), arg("tileHeight", 0),
                opt("autoTile"), arg("startingIndex", 0), arg("drawIndex", 1), arg("collideIndex", 1))
        .method("loadMapFrom2DArray", &Map::loadMapFrom2DArray, arg("mapData"), opt("tileGraphic"),
                arg("tileWidth", 0), arg("tileHeight", 0), opt("autoTile"), arg("startingIndex", 0),
                arg("drawIndex", 1), arg("collideIndex", 1))
        .method("loadMapFromGraphic", &Map::loadMapFromGraphic, arg("mapGraphic"), arg("invert", false),
                arg("scale", 1), opt("colorMap"), opt("tileGraphic"), arg("tileWidth", 0), arg("tileHeight", 0),
                opt("autoTile"), arg("startingIndex", 0), arg("drawIndex", 1), arg("collideIndex", 1))
        .method("loadMapHelper", &Map::loadMapHelper, opt("tileGraphic"), arg("tileWidth", 0), arg("tileHeight", 0),
                opt("autoTile"), arg("startingIndex", 0), arg("drawIndex", 1), arg("collideIndex", 1))
        .method("postGraphicLoad", &Map::postGraphicLoad)
        .method("applyAutoTile", &Map::applyAutoTile)
        .method("autoTile", &Map::autoTile, arg("index"))
        .method("autoTileFull", &Map::autoTileFull, arg("index"))
        .method("applyCustomRemap", &Map::applyCustomRemap)
        .method("randomizeIndices", &Map::randomizeIndices)
        .rawMethod("setCustomTileMappings",
                   [](Map& m, runtime::Args a) {
                       // Passes shared handles on to the map, so the lists a script supplies are
                       // not copied on the way in.
                       m.setCustomTileMappings(Map::IntList::share(scriptArg(a, 0)), Map::IntList::share(scriptArg(a, 1)),
                                               Map::ChoiceList::share(scriptArg(a, 2)),
                                               Map::RandomFn::fromDynamic(scriptArg(a, 3)));
                       return Dynamic();
                   })
        .method("cacheGraphics", &Map::cacheGraphics, arg("tileWidth"), arg("tileHeight"), opt("tileGraphic"))
        .method("initTileObjects", &Map::initTileObjects)
        .method("computeDimensions", &Map::computeDimensions)
        .method("updateMap", &Map::updateMap)
        .method("updateTile", &Map::updateTile, arg("index"))
        .method("setDirty", &Map::setDirty, arg("dirty", true))
        .method("getTileIndexByCoords", &Map::getTileIndexByCoords, arg("coord"))
        .method("getTileCoordsByIndex", &Map::getTileCoordsByIndex, arg("index"), arg("midpoint", true))
        .method("ray", &Map::ray, arg("start"), arg("end"), opt("result"), arg("resolution", 1.0))
        .method("rayStep", &Map::rayStep, arg("start"), arg("end"), opt("result"), arg("resolution", 1.0))
        .rawMethod("overlapsWithCallback",
                   [](Map& map, runtime::Args a) {
                       auto at = [&](size_t i) -> const Dynamic& { return scriptArg(a, i); };
                       // A null third argument counts as false, and a null position is passed on
                       // as an empty reference.
                       return Dynamic(map.overlapsWithCallback(at(0).as<LumObject>(),
                                                               Map::OverlapCallback::fromDynamic(at(1)),
                                                               at(2).isNull() ? false : at(2).toBool(),
                                                               runtime::Ref<lumen::LumPoint>(at(3).as<lumen::LumPoint>())));
                   })
        .method("getTile", &Map::getTile, arg("x"), arg("y"))
        .method("getTileByIndex", &Map::getTileByIndex, arg("tileIndex"))
        .method("getTileCollisions", &Map::getTileCollisions, arg("index"))
        .method("getTileInstances", &Map::getTileInstances, arg("index"))
        .rawMethod("getData",
                   [](Map& m, runtime::Args a) {
                       // With true, scripts get a freshly built list of 0 and 1 per cell; with
                       // false or nothing, they get the map's own cell data.
                       return scriptArg(a, 0).toBool() ? m.getCollisionData().dynamic() : m._data.dynamic();
                   })
        .method("setTile", &Map::setTile, arg("x"), arg("y"), arg("tile"), arg("updateGraphics", true))
        .method("setTileByIndex", &Map::setTileByIndex, arg("index"), arg("tile"), arg("updateGraphics", true))
        .method("setTileProperties", &Map::setTileProperties, arg("tile"), arg("allowCollisions", 0x1111),
                opt("callback"), opt("callbackFilter"), arg("range", 1))
        .method("tilemapOverlapsCallback", &Map::tilemapOverlapsCallback, arg("objectOrGroup"), arg("x", 0.0),
                arg("y", 0.0), arg("inScreenSpace", false), opt("camera"))
        .method("tilemapOverlapsAtCallback", &Map::tilemapOverlapsAtCallback, arg("objectOrGroup"), arg("x", 0.0),
                arg("y", 0.0), arg("inScreenSpace", false), opt("camera"))
        .method("tileAtPointAllowsCollisions", &Map::tileAtPointAllowsCollisions, arg("point"))
        .method("calcRayEntry", &Map::calcRayEntry, arg("start"), arg("end"), opt("result"))
        .method("calcRayExit", &Map::calcRayExit, arg("start"), arg("end"), opt("result"))
        .method("getBounds", &Map::getBounds, opt("bounds"))
        .rawMethod("findPath",
                   [=](Map& m, runtime::Args a) {
                       // The simplifier and the policy are both optional for scripts: the first is
                       // converted from whatever was passed, and the second goes through the
                       // helper with its default.
                       return pointsOrNull(m.findPath(point(a, 0), point(a, 1),
                                                      lumen::LumPathSimplifier::fromDynamic(scriptArg(a, 2)),
                                                      policy(a, 3)));
                   })
        .rawMethod("findPathCustom",
                   [=](Map& m, runtime::Args a) {
                       // The pathfinder comes first here, so the points and the simplifier sit one
                       // position later than in findPath, and there is no policy argument.
                       return pointsOrNull(m.findPathCustom(scriptArg(a, 0).as<lumen::LumTypedPathfinder>(),
                                                            point(a, 1), point(a, 2),
                                                            lumen::LumPathSimplifier::fromDynamic(scriptArg(a, 3))));
                   })
        .method("computePathData", &Map::computePathData, arg("startIndex"), arg("endIndex"),
                arg("diagonalPolicy", 2), arg("stopOnEnd", true))
        .method("computePathDistance", &Map::computePathDistance, arg("startIndex"), arg("endIndex"),
                arg("diagonalPolicy", 2), arg("stopOnEnd", true))
        .staticMethod("getDiagonalPathfinder", &Map::getDiagonalPathfinder, arg("diagonalPolicy"))
        .method("destroy", &Map::destroy);
}
