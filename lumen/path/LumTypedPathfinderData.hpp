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
        if (index >= 0 && size_t(index) < cells_.size()) cells_[size_t(index)] |= kSettled;
    }
    bool isExcluded(int32_t index) const {
        return index >= 0 && size_t(index) < cells_.size() && (cells_[size_t(index)] & kSettled);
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
        if (!held_) return tileCollisionsOf(index);
        if (index < 0 || size_t(index) >= cells_.size() || !(cells_[size_t(index)] & kCollides)) return 0;
        return tileCollisionsOf(index);
    }

    // While a search runs: a cell on the map, not settled, whose tile does not collide.
    bool isFreeStep(int32_t index) const {
        return index >= 0 && size_t(index) < cells_.size() && cells_[size_t(index)] == 0;
    }
    bool holdsTileCollisions() const noexcept { return held_; }
    // Per cell: settled, and (while a search runs) collides; 0 for neither.
    const std::vector<uint8_t>& cellStates() const noexcept { return cells_; }
    // While a search runs, whether each cell collides is read once, up front.
    void holdTileCollisions();
    void releaseTileCollisions();

    // Drops the map and the lists; the indices and foundEnd stay.
    void destroy();

private:
    int32_t tileCollisionsOf(int32_t index) const;

    std::vector<int32_t> excluded_;
    static constexpr uint8_t kSettled = 1, kCollides = 2;
    std::vector<uint8_t> cells_;  // per cell: in excluded_, and (while a search runs) collides
    bool held_ = false;
};

}  // namespace lumen
