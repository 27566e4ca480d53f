#pragma once
// A small concrete tilemap for the tests, as a script or a later concrete map would write
// one: square cells (16 pixels unless the load names a size), one tile object per tile value
// up to the largest value loaded (values from the collide index on collide), a ray that
// samples its segment finely, and overlapsWithCallback walking the cells an object's swept
// box covers. It records the hook calls it receives. registerGridMap() puts it in the class
// registry as "tests.GridMap" (with its tiles as "tests.GridTile") for scripts.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "lumen/math/LumPoint.hpp"
#include "lumen/tile/LumBaseTilemap.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace tiletest {

using lumen::LumObject;
using lumen::LumPoint;
using runtime::Dynamic;
using runtime::Ref;

// The tile object: an object with the two fields the base sets by name.
class GridTile : public LumObject {
public:
    static runtime::ClassInfo& staticClass() {
        static runtime::ClassInfo info;
        return info;
    }
    const runtime::ClassInfo* classInfo() const override { return &staticClass(); }

    Dynamic callbackFunction;
    Dynamic filter;
    int32_t value = 0;
};

void registerGridMap();

class GridMap : public lumen::LumBaseTilemap {
public:
    GridMap() { registerGridMap(); }

    static runtime::ClassInfo& staticClass() {
        static runtime::ClassInfo info;
        return info;
    }
    const runtime::ClassInfo* classInfo() const override { return &staticClass(); }

    double tileSize = 16;
    int cacheCalls = 0, initCalls = 0, dimensionCalls = 0, updateMapCalls = 0, dirtyCalls = 0;
    std::vector<int32_t> updatedTiles;
    std::vector<std::string> hookOrder;
    Dynamic lastTileGraphic;

    void cacheGraphics(int32_t tileWidth, int32_t, const Dynamic& tileGraphic) override {
        ++cacheCalls;
        hookOrder.push_back("cacheGraphics");
        lastTileGraphic = tileGraphic;
        if (tileWidth > 0) tileSize = tileWidth;
    }
    void initTileObjects() override {
        ++initCalls;
        hookOrder.push_back("initTileObjects");
        int32_t largest = 0;
        for (size_t i = 0; i < _data.size(); ++i) largest = std::max(largest, getTileByIndex(int64_t(i)));
        _tileObjects = TileObjectList();
        for (int32_t v = 0; v <= largest; ++v) {
            auto tile = runtime::make<GridTile>();
            tile->value = v;
            tile->setSize(tileSize, tileSize);
            tile->set_immovable(true);
            tile->set_allowCollisions(v > 0 && v >= _collideIndex ? lumen::LumDirectionFlags::ANY
                                                                  : lumen::LumDirectionFlags::NONE);
            _tileObjects.push_back(tile);
        }
    }
    void computeDimensions() override {
        ++dimensionCalls;
        hookOrder.push_back("computeDimensions");
        width = widthInTiles * tileSize;
        height = heightInTiles * tileSize;
    }
    void updateMap() override {
        ++updateMapCalls;
        hookOrder.push_back("updateMap");
    }
    void updateTile(int32_t value) override { updatedTiles.push_back(value); }
    void setDirty(bool) override { ++dirtyCalls; }

    int32_t getTileIndexByCoords(const Ref<LumPoint>& p) override {
        const double col = std::floor((p->x - x) / tileSize), row = std::floor((p->y - y) / tileSize);
        if (col < 0 || row < 0 || col >= widthInTiles || row >= heightInTiles) return -1;
        return int32_t(row) * widthInTiles + int32_t(col);
    }
    Ref<LumPoint> getTileCoordsByIndex(int32_t index, bool midpoint) override {
        const double half = midpoint ? tileSize / 2 : 0;
        return LumPoint::get(x + (index % widthInTiles) * tileSize + half, y + (index / widthInTiles) * tileSize + half);
    }
    bool collidesAt(double px, double py) {
        return tileAtPointAllowsCollisions(LumPoint::weak(px, py));
    }
    // Samples every `step` pixels (a sixteenth of a cell by default).
    bool sample(const Ref<LumPoint>& start, const Ref<LumPoint>& end, const Ref<LumPoint>& result, double step) {
        const double dx = end->x - start->x, dy = end->y - start->y;
        const double length = std::sqrt(dx * dx + dy * dy);
        const int steps = std::max(1, int(std::ceil(length / step)));
        for (int i = 0; i <= steps; ++i) {
            const double px = start->x + dx * i / steps, py = start->y + dy * i / steps;
            if (collidesAt(px, py)) {
                if (result) result->set(px, py);
                return false;
            }
        }
        return true;
    }
    int rayCalls = 0, rayStepCalls = 0;
    double lastResolution = 0;
    bool ray(const Ref<LumPoint>& start, const Ref<LumPoint>& end, const Ref<LumPoint>& result, double) override {
        ++rayCalls;
        return sample(start, end, result, tileSize / 16);
    }
    bool rayStep(const Ref<LumPoint>& start, const Ref<LumPoint>& end, const Ref<LumPoint>& result,
                 double resolution) override {
        ++rayStepCalls;
        lastResolution = resolution;
        return sample(start, end, result, tileSize / std::max(resolution, 1.0));
    }

    // Every colliding cell that the object's box, swept from its last position, covers.
    bool overlapsWithCallback(LumObject* object, const OverlapCallback& callback, bool flip,
                              const Ref<LumPoint>& position) override {
        const double ox = position ? position->x : x, oy = position ? position->y : y;
        const double left = std::min(object->x, object->last->x), top = std::min(object->y, object->last->y);
        const double right = std::max(object->x, object->last->x) + object->width;
        const double bottom = std::max(object->y, object->last->y) + object->height;
        const int c0 = std::max(0, int(std::floor((left - ox) / tileSize)));
        const int r0 = std::max(0, int(std::floor((top - oy) / tileSize)));
        const int c1 = std::min(widthInTiles - 1, int(std::ceil((right - ox) / tileSize)) - 1);
        const int r1 = std::min(heightInTiles - 1, int(std::ceil((bottom - oy) / tileSize)) - 1);
        bool any = false;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                Ref<LumObject> tile = _tileObjects[size_t(getTile(c, r))];
                if (!tile || tile->allowCollisions == 0) continue;
                tile->setPosition(ox + c * tileSize, oy + r * tileSize);
                tile->last->set(tile->x, tile->y);
                bool met;
                if (callback) {
                    met = flip ? callback(object, tile.get()) : callback(tile.get(), object);
                } else {
                    met = object->x + object->width > tile->x && object->x < tile->x + tileSize &&
                          object->y + object->height > tile->y && object->y < tile->y + tileSize;
                }
                any = any || met;
            }
        return any;
    }
};

// Registers both classes once; a script then makes maps by name.
inline void registerGridMap() {
    static const bool done = [] {
        {
            runtime::ClassBuilder<GridTile, LumObject> b(GridTile::staticClass(), "tests.GridTile");
            b.field("callbackFunction", &GridTile::callbackFunction).field("filter", &GridTile::filter);
        }
        runtime::ClassBuilder<GridMap, lumen::LumBaseTilemap> b(GridMap::staticClass(), "tests.GridMap");
        b.field("tileSize", &GridMap::tileSize);
        return true;
    }();
    (void)done;
}

// A map of w by h cells of the given values, 16-pixel cells unless the mode's load says else.
inline Ref<GridMap> gridOf(const std::vector<int32_t>& cells, int32_t w, int32_t h,
                           std::optional<lumen::LumTilemapAutoTiling> mode = std::nullopt) {
    auto m = runtime::make<GridMap>();
    m->loadMapFromArray(lumen::LumBaseTilemap::IntList(cells), w, h, Dynamic(), 0, 0, mode);
    return m;
}

// The error text a call raises, or "" when it raises none.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const runtime::Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace tiletest
