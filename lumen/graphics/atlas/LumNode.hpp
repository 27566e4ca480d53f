#pragma once
// One rectangle of a run-time atlas's packing tree. A split node has a first child and, when
// the split left room over, a second; only leaves hold a placed bitmap (filled), as large as
// the bitmap plus the atlas's border to the right and below (sides exchanged when turned).

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumAtlas;
class LumImageFrame;
class LumPoint;
class LumRect;
class LumTileFrames;

class LumNode : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumNode)
public:
    LumNode(runtime::Ref<LumRect> rect, runtime::Ref<LumAtlas> atlas, bool filled = false,
            std::optional<std::string> key = std::nullopt, bool rotated = false);
    ~LumNode() override;

    runtime::Ref<LumNode> left;
    runtime::Ref<LumNode> right;
    runtime::Ref<LumRect> rect;
    std::optional<std::string> key;  // "" for an empty node; absent after destroy
    bool filled = false;
    // The owning atlas; dropped by destroy, which the atlas's clear and destroy run on every node.
    runtime::Ref<LumAtlas> atlas;
    bool rotated = false;

    // The rectangle's values truncated toward zero (0 after destroy).
    int32_t get_x() const;
    int32_t get_y() const;
    int32_t get_width() const;
    int32_t get_height() const;
    // Write the integer into the rectangle and return the value given.
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);
    bool get_isEmpty() const { return !filled && !left && !right; }

    // Compares with the rectangle's unrounded size.
    bool canPlace(int32_t width, int32_t height) const;
    // Drops key, children, rectangle and atlas; the children are not destroyed here.
    void destroy() override;

    // The frames of the bitmap placed here, through the atlas's own graphic; null when the
    // atlas's frames have none under this node's key.
    runtime::Ref<LumImageFrame> getImageFrame();
    runtime::Ref<LumTileFrames> getTileFrames(runtime::Ref<LumPoint> tileSize,
                                              runtime::Ref<LumPoint> tileSpacing = nullptr,
                                              LumPoint* border = nullptr);
};

}  // namespace lumen
