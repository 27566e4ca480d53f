#pragma once
// The record of one route search over a tilemap: start and end cells, the map, per cell the
// best known cost from the start and the cell it was reached from (-1 while unknown), the
// settled cells in the order the search settled them, and whether the end was reached.

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Object.hpp"

namespace lumen {

class LumBaseTilemap;

class LumTypedPathfinderData : public runtime::Object {
    RT_CLASS(LumTypedPathfinderData)
public:
    // Every cell unknown but the start (when it lies on the map), settled alone.
    LumTypedPathfinderData(LumBaseTilemap* map, int32_t startIndex, int32_t endIndex);
    ~LumTypedPathfinderData() override;

    int32_t startIndex = 0;
    int32_t endIndex = 0;
    runtime::Ref<LumBaseTilemap> map;  // null once destroyed
    std::vector<int32_t> distances;
    std::vector<int32_t> moves;
    bool foundEnd = false;

    // Settled cells; a cell may come more than once. Appended through exclude().
    const std::vector<int32_t>& excluded() const noexcept { return excluded_; }
    void exclude(int32_t index) {
        excluded_.push_back(index);
        if (index >= 0 && size_t(index) < settled_.size()) settled_[size_t(index)] = 1;
    }
    bool isExcluded(int32_t index) const {
        return index >= 0 && size_t(index) < settled_.size() && settled_[size_t(index)];
    }

    // The cells from the start to `end`, start first: [start, start] for the start itself,
    // nothing for a cell the search has not reached or that is off the map.
    std::optional<std::vector<int32_t>> getPathIndicesTo(int32_t end) const;
    std::optional<std::vector<int32_t>> getPathIndices() const { return getPathIndicesTo(endIndex); }
    bool hasValidStartEnd() const;
    int32_t getX(int32_t index) const;
    int32_t getY(int32_t index) const;
    // The collision flags of the cell's tile value.
    int32_t getTileCollisionsByIndex(int32_t index) const {
        if (cellCollisions_.empty()) return tileCollisionsOf(index);
        return index >= 0 && size_t(index) < cellCollisions_.size() ? cellCollisions_[size_t(index)] : 0;
    }

    // While a search runs the collision flags are read once per cell, up front.
    void holdTileCollisions();
    void releaseTileCollisions() { cellCollisions_ = {}; }

    // Drops the map and the lists; the indices and foundEnd stay.
    void destroy();

private:
    int32_t tileCollisionsOf(int32_t index) const;

    std::vector<int32_t> excluded_;
    std::vector<uint8_t> settled_;  // per cell: in excluded_
    std::vector<int32_t> cellCollisions_;  // per cell, while a search runs
};

}  // namespace lumen
