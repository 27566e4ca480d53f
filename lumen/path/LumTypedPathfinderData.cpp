#include "lumen/path/LumTypedPathfinderData.hpp"

#include <algorithm>

#include "lumen/tile/LumBaseTilemap.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {
// The cells a search may visit: the map's tile count, within the grid it really holds (a
// script may have written either by name).
size_t cellCount(const LumBaseTilemap& map) {
    return size_t(std::clamp<int64_t>(map.totalTiles, 0, int64_t(map._data.size())));
}
}  // namespace

LumTypedPathfinderData::LumTypedPathfinderData(LumBaseTilemap* mapIn, int32_t start, int32_t end) : map(mapIn) {
    if (!mapIn) runtime::throwNullObject();
    const size_t n = cellCount(*mapIn);
    LumBaseTilemap::SearchLists& spare = mapIn->_searchLists;
    // Lists kept from a larger grid than today's are not worth their memory.
    auto take = [n](auto& from, auto& to) {
        if (from.capacity() <= 2 * n + 16) to = std::move(from);
        from = {};
        to.clear();
    };
    take(spare.distances, distances);
    take(spare.moves, moves);
    take(spare.excluded, excluded_);
    take(spare.cells, cells_);
    distances.assign(n, -1);
    if (start >= 0 && size_t(start) < n) distances[size_t(start)] = 0;
    moves.assign(n, -1);
    cells_.assign(n, 0);
    // Each wave of edge steps settles a cell at most once.
    excluded_.reserve(n + 1);
    exclude(start);
    startIndex = start;
    endIndex = end;
}

LumTypedPathfinderData::~LumTypedPathfinderData() = default;

std::optional<std::vector<int32_t>> LumTypedPathfinderData::getPathIndicesTo(int32_t end) const {
    if (end == startIndex) return std::vector<int32_t>{startIndex, end};
    if (end < 0 || size_t(end) >= moves.size() || moves[size_t(end)] == -1) return std::nullopt;
    std::vector<int32_t> path;
    // Back-links lead to the start; more steps than cells would mean they do not.
    for (int32_t t = end; t != -1; t = moves[size_t(t)]) {
        if (t < 0 || size_t(t) >= moves.size() || path.size() > moves.size()) return std::nullopt;
        path.push_back(t);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

bool LumTypedPathfinderData::hasValidStartEnd() const {
    const int64_t n = int64_t(distances.size());
    return startIndex >= 0 && endIndex >= 0 && startIndex < n && endIndex < n;
}

int32_t LumTypedPathfinderData::getX(int32_t index) const {
    if (!map) runtime::throwNullObject();
    return int32_t(LumBaseTilemap::remainder(index, map->widthInTiles));
}

int32_t LumTypedPathfinderData::getY(int32_t index) const {
    if (!map) runtime::throwNullObject();
    return int32_t(LumBaseTilemap::quotient(index, map->widthInTiles));
}

int32_t LumTypedPathfinderData::tileCollisionsOf(int32_t index) const {
    if (!map) runtime::throwNullObject();
    return map->getTileCollisions(map->getTileByIndex(index));
}

void LumTypedPathfinderData::holdTileCollisions() {
    if (!map) runtime::throwNullObject();
    // Per tile value first, then per cell: one pass over the grid instead of a read of the
    // map's list and of a tile object for every step the search tries.
    const size_t count = map->_tileObjects.size();
    std::vector<uint8_t> collides(count);
    for (size_t v = 0; v < count; ++v) collides[v] = map->getTileCollisions(int32_t(v)) != 0;
    const std::vector<runtime::Dynamic>& grid = map->_data.items();
    for (size_t i = 0; i < cells_.size(); ++i) {
        const int32_t value =
            i < grid.size() && grid[i].isInt() ? grid[i].asInt() : map->getTileByIndex(int64_t(i));
        if (value >= 0 && size_t(value) < count && collides[size_t(value)]) cells_[i] |= kCollides;
    }
    held_ = true;
}

void LumTypedPathfinderData::releaseTileCollisions() {
    held_ = false;
    for (uint8_t& c : cells_) c &= uint8_t(~kCollides);
}

void LumTypedPathfinderData::destroy() {
    if (map) {
        LumBaseTilemap::SearchLists& spare = map->_searchLists;
        spare.distances = std::move(distances);
        spare.moves = std::move(moves);
        spare.excluded = std::move(excluded_);
        spare.cells = std::move(cells_);
    }
    map = nullptr;
    distances = {};
    moves = {};
    excluded_ = {};
    cells_ = {};
    held_ = false;
}

}  // namespace lumen

using lumen::LumTypedPathfinderData;

RT_REFLECT(LumTypedPathfinderData, "lumen.path.LumTypedPathfinderData", void) {
    using runtime::arg;
    using runtime::Dynamic;
    using Data = LumTypedPathfinderData;
    // The lists read as lists of their current entries; null once the record is destroyed.
    auto list = [](std::vector<int32_t> Data::*member) {
        return std::function<Dynamic(Data&)>([member](Data& d) {
            return d.map ? runtime::Conv<std::vector<int32_t>>::to(d.*member) : Dynamic();
        });
    };
    auto optionalList = [](const std::optional<std::vector<int32_t>>& v) {
        return v ? runtime::Conv<std::vector<int32_t>>::to(*v) : Dynamic();
    };
    b.constructor<lumen::LumBaseTilemap*, int32_t, int32_t>(arg("map"), arg("startIndex"), arg("endIndex"))
        .field("startIndex", &Data::startIndex)
        .field("endIndex", &Data::endIndex)
        .field("map", [](Data& d) { return Dynamic::instance(d.map.get()); }, nullptr)
        .field("distances", list(&Data::distances), nullptr)
        .field("moves", list(&Data::moves), nullptr)
        .field("excluded",
               [](Data& d) { return d.map ? runtime::Conv<std::vector<int32_t>>::to(d.excluded()) : Dynamic(); },
               nullptr)
        .field("foundEnd", &Data::foundEnd)
        .rawMethod("getPathIndicesTo",
                   [optionalList](Data& d, runtime::Args a) {
                       return optionalList(d.getPathIndicesTo(a.empty() ? 0 : a[0].toInt()));
                   })
        .rawMethod("getPathIndices", [optionalList](Data& d, runtime::Args) { return optionalList(d.getPathIndices()); })
        .method("hasValidStartEnd", &Data::hasValidStartEnd)
        .method("isExcluded", &Data::isExcluded, arg("index"))
        .method("getX", &Data::getX, arg("id"))
        .method("getY", &Data::getY, arg("id"))
        .method("getTileCollisionsByIndex", &Data::getTileCollisionsByIndex, arg("index"))
        .method("destroy", &Data::destroy);
}
