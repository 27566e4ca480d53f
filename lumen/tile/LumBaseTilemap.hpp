#pragma once
// The engine's abstract tilemap: a grid of integer tile values in one flat list, row by row,
// loaded from map text, a list, a list of rows or an image, optionally rewritten by
// auto-tiling, a remap table and a randomiser, and queried for tiles, overlaps, ray entry
// points and routes. Everything that needs graphics, tile objects or world coordinates is a
// hook that a concrete tilemap overrides; the base version of each raises "<hook> must be
// implemented". The engine holds no concrete tilemap: scripts and tests bring their own.
//
// Collision asks the map through overlapsWithCallback: separation and the touch checks hand
// it the object and their own axis function as the callback, and return what it returns.
//
// List reads outside the grid give 0 and writes outside it change nothing, so map data from
// outside (ragged rows, wrong sizes) never reads or writes past the grid.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/LumObject.hpp"
#include "lumen/path/LumPathSimplifier.hpp"
#include "lumen/tile/LumTilemapAutoTiling.hpp"
#include "runtime/Callable.hpp"
#include "runtime/TypedArray.hpp"

namespace lumen {

class LumDiagonalPathfinder;
class LumTypedPathfinder;
class LumTypedPathfinderData;

class LumBaseTilemap : public LumObject {
    RT_CLASS(LumBaseTilemap)
public:
    // Called with (tile object, object), or (object, tile object) when flipped.
    using OverlapCallback = runtime::Callable<bool(LumObject*, LumObject*)>;
    using IntList = runtime::TypedArray<int32_t>;
    using ChoiceList = runtime::TypedArray<IntList>;
    using TileObjectList = runtime::TypedArray<runtime::Ref<LumObject>>;
    using RandomFn = runtime::Callable<double()>;

    // Diagonal policies of the route queries.
    static constexpr int32_t ORTHOGONAL_ONLY = 0, DIAGONAL_COST_ONE = 1, DIAGONAL_COST_TWO = 2;

    // FULL auto-tiling's compaction table: entry m is m less the number of possible masks
    // below m for the 47 possible masks, else 0.
    static IntList& offsetAutoTile();
    // The one pathfinder every tilemap's route queries share; each query sets its policy.
    static const runtime::Ref<LumDiagonalPathfinder>& diagonalPathfinder();

    // Empty (0 x 0, no data), immovable and not moving.
    LumBaseTilemap();

    LumTilemapAutoTiling autoTiling = LumTilemapAutoTiling::OFF;  // "auto" by name
    int32_t widthInTiles = 0;
    int32_t heightInTiles = 0;
    int32_t totalTiles = 0;  // entries of _data after the last load
    IntList customTileRemap = IntList::share(nullptr);
    IntList _randomIndices = IntList::share(nullptr);
    ChoiceList _randomChoices = ChoiceList::share(nullptr);
    RandomFn _randomLambda;
    TileObjectList _tileObjects;  // entry v serves every cell of tile value v
    int32_t _startingIndex = 0;
    IntList _data = IntList::share(nullptr);
    int32_t _drawIndex = 0;
    int32_t _collideIndex = 0;
    // The per-cell lists of the last route search record destroyed, lent to the next record
    // so that searches on a large map reuse their memory instead of faulting in fresh pages.
    struct SearchLists {
        std::vector<int32_t> distances, moves, excluded;
        std::vector<uint8_t> cells;
    };
    SearchLists _searchLists;

    // ---- loaders; each returns the map ----
    // Map text (or the id of a text asset holding it): rows split at line breaks with the
    // spaces and tabs around them, empty rows skipped, one trailing comma per row dropped.
    // The first row fixes the width; a missing or non-integer cell raises
    // "String in row R, column C is not a valid integer: \"...\"".
    LumBaseTilemap* loadMapFromCSV(const std::string& mapData, const runtime::Dynamic& tileGraphic,
                                   int32_t tileWidth = 0, int32_t tileHeight = 0,
                                   std::optional<LumTilemapAutoTiling> autoTile = std::nullopt,
                                   int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
    // A copy of the values, with the given dimensions (not checked against the count).
    LumBaseTilemap* loadMapFromArray(const IntList& mapData, int32_t widthInTiles, int32_t heightInTiles,
                                     const runtime::Dynamic& tileGraphic, int32_t tileWidth = 0,
                                     int32_t tileHeight = 0,
                                     std::optional<LumTilemapAutoTiling> autoTile = std::nullopt,
                                     int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
    // Rows one after another; the first row's length is the width.
    LumBaseTilemap* loadMapFrom2DArray(const ChoiceList& mapData, const runtime::Dynamic& tileGraphic,
                                       int32_t tileWidth = 0, int32_t tileHeight = 0,
                                       std::optional<LumTilemapAutoTiling> autoTile = std::nullopt,
                                       int32_t startingIndex = 0, int32_t drawIndex = 1,
                                       int32_t collideIndex = 1);
    // One cell per pixel (scaled up first when scale is 2 or more): 1 for black, else 0
    // (swapped with invert), or with a colour map the position of the pixel's colour in it
    // (0 when absent); the map's colours lose their alpha in place.
    LumBaseTilemap* loadMapFromGraphic(const runtime::Dynamic& mapGraphic, bool invert = false, int32_t scale = 1,
                                       const IntList& colorMap = IntList::share(nullptr),
                                       const runtime::Dynamic& tileGraphic = nullptr, int32_t tileWidth = 0,
                                       int32_t tileHeight = 0,
                                       std::optional<LumTilemapAutoTiling> autoTile = std::nullopt,
                                       int32_t startingIndex = 0, int32_t drawIndex = 1,
                                       int32_t collideIndex = 1);

    // ---- the steps of a load ----
    // Finishes a load once _data and the dimensions are set: negatives become 0, then
    // auto-tiling, remap, randomising, and the graphic hooks.
    void loadMapHelper(const runtime::Dynamic& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                       std::optional<LumTilemapAutoTiling> autoTile = std::nullopt, int32_t startingIndex = 0,
                       int32_t drawIndex = 1, int32_t collideIndex = 1);
    void postGraphicLoad();
    void applyAutoTile();
    // A grid of width 0 with a solid cell raises "Mod by 0 Error.".
    void autoTile(int32_t index);
    void autoTileFull(int32_t index);
    void applyCustomRemap();
    void randomizeIndices();
    // For the next load. Random values without choices raise an error, after storing.
    void setCustomTileMappings(const IntList& mappings, const IntList& randomIndices = IntList::share(nullptr),
                               const ChoiceList& randomChoices = ChoiceList::share(nullptr),
                               RandomFn randomLambda = nullptr);

    // ---- hooks a concrete tilemap overrides ----
    virtual void cacheGraphics(int32_t tileWidth, int32_t tileHeight, const runtime::Dynamic& tileGraphic);
    virtual void initTileObjects();
    virtual void computeDimensions();
    virtual void updateMap();
    virtual void updateTile(int32_t index);
    virtual void setDirty(bool dirty = true);
    // An index below 0 or not below totalTiles for a point off the map.
    virtual int32_t getTileIndexByCoords(const runtime::Ref<LumPoint>& coord);
    virtual runtime::Ref<LumPoint> getTileCoordsByIndex(int32_t index, bool midpoint = true);
    // Whether the segment crosses no tile that collides.
    virtual bool ray(const runtime::Ref<LumPoint>& start, const runtime::Ref<LumPoint>& end,
                     const runtime::Ref<LumPoint>& result = nullptr, double resolution = 1);
    virtual bool rayStep(const runtime::Ref<LumPoint>& start, const runtime::Ref<LumPoint>& end,
                         const runtime::Ref<LumPoint>& result = nullptr, double resolution = 1);
    // Whether the object meets the map (at `position` in place of the map's own when given),
    // calling the callback per tile met when there is one.
    virtual bool overlapsWithCallback(LumObject* object, const OverlapCallback& callback = nullptr,
                                      bool flipCallbackParams = false,
                                      const runtime::Ref<LumPoint>& position = nullptr);

    // ---- tiles ----
    // Cell y * widthInTiles + x, unchecked against the dimensions; 0 off the grid.
    int32_t getTile(int32_t x, int32_t y) const { return getTileByIndex(int64_t(y) * widthInTiles + x); }
    int32_t getTileByIndex(int64_t index) const {
        const auto& cells = _data.items();
        if (index < 0 || uint64_t(index) >= cells.size()) return 0;
        const runtime::Dynamic& d = cells[size_t(index)];
        return d.isInt() ? d.asInt() : runtime::Conv<int32_t>::from(d);
    }
    // The allowCollisions of the tile value's tile object; 0 for a value without one.
    int32_t getTileCollisions(int32_t value) const;
    // The cells holding the value, ascending, or nothing.
    std::optional<std::vector<int32_t>> getTileInstances(int32_t value) const;
    // The grid itself.
    const IntList& getData() const { return _data; }
    // 1 per cell whose tile collides, else 0: a new list.
    IntList getCollisionData() const;
    bool setTile(int32_t x, int32_t y, int32_t value, bool updateGraphics = true);
    // False for a cell off the grid. With auto-tiling the 3 x 3 block around it is redone.
    bool setTileByIndex(int32_t index, int32_t value, bool updateGraphics = true);
    // Flags, callback and filter for `range` tile values from `tile`; raises "Index ..." when
    // that runs past the last tile object.
    void setTileProperties(int32_t tile, LumDirectionFlags allowCollisions = LumDirectionFlags::ANY,
                           const runtime::Dynamic& callback = nullptr, const runtime::Dynamic& callbackFilter = nullptr,
                           int32_t range = 1);

    // ---- overlaps, rays, bounds ----
    bool overlaps(LumBasic* objectOrGroup, bool inScreenSpace = false, LumCamera* camera = nullptr) override;
    bool overlapsAt(double x, double y, LumBasic* objectOrGroup, bool inScreenSpace = false,
                    LumCamera* camera = nullptr) override;
    bool overlapsPoint(const runtime::Ref<LumPoint>& point, bool inScreenSpace = false,
                       LumCamera* camera = nullptr) override;
    bool tilemapOverlapsCallback(LumBasic* objectOrGroup, double x, double y, bool inScreenSpace, LumCamera* camera);
    bool tilemapOverlapsAtCallback(LumBasic* objectOrGroup, double x, double y, bool inScreenSpace,
                                   LumCamera* camera);
    bool tileAtPointAllowsCollisions(const runtime::Ref<LumPoint>& point);
    runtime::Ref<LumPoint> calcRayEntry(const runtime::Ref<LumPoint>& start, const runtime::Ref<LumPoint>& end,
                                        const runtime::Ref<LumPoint>& result = nullptr);
    runtime::Ref<LumPoint> calcRayExit(const runtime::Ref<LumPoint>& start, const runtime::Ref<LumPoint>& end,
                                       const runtime::Ref<LumPoint>& result = nullptr);
    runtime::Ref<LumRect> getBounds(const runtime::Ref<LumRect>& rect = nullptr);

    // ---- routes ----
    std::optional<LumPointList> findPath(const runtime::Ref<LumPoint>& start, const runtime::Ref<LumPoint>& end,
                                         std::optional<LumPathSimplifier> simplify = std::nullopt,
                                         int32_t diagonalPolicy = DIAGONAL_COST_TWO);
    std::optional<LumPointList> findPathCustom(LumTypedPathfinder* pathfinder, const runtime::Ref<LumPoint>& start,
                                               const runtime::Ref<LumPoint>& end,
                                               std::optional<LumPathSimplifier> simplify = std::nullopt);
    runtime::Ref<LumTypedPathfinderData> computePathData(int32_t startIndex, int32_t endIndex,
                                                         int32_t diagonalPolicy = DIAGONAL_COST_TWO,
                                                         bool stopOnEnd = true);
    std::optional<std::vector<int32_t>> computePathDistance(int32_t startIndex, int32_t endIndex,
                                                            int32_t diagonalPolicy = DIAGONAL_COST_TWO,
                                                            bool stopOnEnd = true);
    static LumDiagonalPathfinder* getDiagonalPathfinder(int32_t diagonalPolicy);

    // Drops the grid; tile objects and the mapping settings stay.
    void destroy() override;

    // The tilemap behind a kind-tagged object, or null.
    static LumBaseTilemap* of(LumBasic* basic);

    // Cell arithmetic of the grid: a divisor of 0 raises "Mod by 0 Error.".
    static int64_t remainder(int64_t a, int64_t b);
    static int64_t quotient(int64_t a, int64_t b);

private:
    void setCell(int64_t index, int32_t value);
    bool solidAt(int64_t index) const { return getTileByIndex(index) > 0; }
};

}  // namespace lumen
