#pragma once
// A display object and container of the display list: a place (x, y), scale, rotation in
// degrees, opacity, visibility, blend mode, colour transform, filters, an optional clipping
// rectangle (scrollRect, in its own coordinates), and children drawn in order (first at the
// bottom) over its own vector graphics. The compositor draws the tree.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/BlendMode.hpp"
#include "runtime/Object.hpp"

namespace platform {

class ColorTransform;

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
    // How the object's whole picture (its graphics and children) combines with what is
    // below it; other than NORMAL, the picture is drawn off-screen first.
    BlendMode blendMode = BlendMode::NORMAL;
    DisplayFilterListRef filters;  // null or empty: none

    double get_alpha() const { return alpha; }
    double set_alpha(double value);

    // Never null; changed in place.
    ColorTransform& colorTransform() const { return *colorTransform_; }
    const runtime::Ref<ColorTransform>& get_colorTransform() const { return colorTransform_; }

    // A copy of the clipping rectangle, or none.
    std::optional<DisplayRect> get_scrollRect() const { return scrollRect_; }
    void set_scrollRect(std::optional<DisplayRect> rect) { scrollRect_ = rect; }

    // Made on first use.
    DisplayGraphics& graphics();
    DisplayGraphics* get_graphics() { return &graphics(); }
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
    runtime::Ref<ColorTransform> colorTransform_;
    std::optional<DisplayRect> scrollRect_;
    runtime::Ref<DisplayGraphics> graphics_;
    std::vector<runtime::Ref<DisplaySprite>> children_;
    DisplaySprite* parent_ = nullptr;
};

}  // namespace platform
