#pragma once
// A display object of the engine's display list: a place (x, y), scale, rotation in degrees,
// opacity, visibility, colour transform, filters, an optional clipping rectangle
// (scrollRect, in its own coordinates), children drawn in order over its own vector
// graphics. DisplayRenderer draws the tree; the game object holds the roots (the cameras'
// trees among them).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class ColorTransform;
}

namespace lumen {

class DisplayGraphics;

// Filters are shared by identity: a camera hands its filter list to its display tree.
using DisplayFilterList = std::vector<runtime::Ref<runtime::Object>>;
using DisplayFilterListRef = std::shared_ptr<DisplayFilterList>;

struct DisplayRect {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const DisplayRect&, const DisplayRect&) = default;
};

class DisplaySprite : public runtime::Object {
    RT_CLASS(DisplaySprite)
public:
    DisplaySprite();
    ~DisplaySprite() override;

    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;  // degrees, clockwise on screen
    double alpha = 1;     // written through set_alpha, kept in 0..1
    bool visible = true;
    DisplayFilterListRef filters;  // null or empty: none

    double set_alpha(double value);

    // Never null; changed in place.
    platform::ColorTransform& colorTransform() const { return *colorTransform_; }
    const runtime::Ref<platform::ColorTransform>& get_colorTransform() const { return colorTransform_; }

    // A copy of the clipping rectangle, or none.
    std::optional<DisplayRect> get_scrollRect() const { return scrollRect_; }
    void set_scrollRect(std::optional<DisplayRect> rect) { scrollRect_ = rect; }

    // Made on first use.
    DisplayGraphics& graphics();
    DisplayGraphics* graphicsIfAny() const { return graphics_.get(); }

    // ---- children; a child has at most one parent, adding it elsewhere moves it ----
    const std::vector<runtime::Ref<DisplaySprite>>& children() const { return children_; }
    int32_t numChildren() const { return int32_t(children_.size()); }
    DisplaySprite* parent() const { return parent_; }
    DisplaySprite* addChild(DisplaySprite* child);
    // Throws runtime::Exception for an index outside 0..numChildren.
    DisplaySprite* addChildAt(DisplaySprite* child, int32_t index);
    // Throws runtime::Exception when the child is not a child of this sprite.
    DisplaySprite* removeChild(DisplaySprite* child);
    // Throws runtime::Exception for an index outside the children.
    DisplaySprite* removeChildAt(int32_t index);
    int32_t getChildIndex(const DisplaySprite* child) const;  // -1 when not a child
    bool contains(const DisplaySprite* child) const;          // itself or any descendant

private:
    runtime::Ref<platform::ColorTransform> colorTransform_;
    std::optional<DisplayRect> scrollRect_;
    runtime::Ref<DisplayGraphics> graphics_;
    std::vector<runtime::Ref<DisplaySprite>> children_;
    DisplaySprite* parent_ = nullptr;
};

}  // namespace lumen
