#pragma once
// A display object and container of the display list: a place (x, y), scale, rotation in
// degrees, opacity, visibility, blend mode, colour transform, filters, an optional clipping
// rectangle (scrollRect, in its own coordinates), and children drawn in order (first at the
// bottom) over its own vector graphics. The compositor draws the tree.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <string>
#include <string_view>

#include "platform/BlendMode.hpp"
#include "platform/EventDispatcher.hpp"
#include "runtime/Object.hpp"

namespace platform {

class ColorTransform;
class Event;
class MouseEvent;
class Stage;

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
    // Throws runtime::Exception when the child is not a child of this sprite. The child comes
    // back counted: the list may have held the only count of it.
    runtime::Ref<DisplaySprite> removeChild(DisplaySprite* child);
    // Throws runtime::Exception for an index outside the children.
    runtime::Ref<DisplaySprite> removeChildAt(int32_t index);
    int32_t getChildIndex(const DisplaySprite* child) const;  // -1 when not a child
    bool contains(const DisplaySprite* child) const;          // itself or any descendant

    // ---- events sent to this object ----
    // The pointer's mouse events reach the object under it (the topmost visible one that is
    // mouseEnabled and shows something there; a plain bitmap passes them to its parent) and
    // then each of its parents: "mouseDown", "mouseUp", "mouseMove", and "mouseOver" /
    // "mouseOut" when the object under the pointer changes. "enterFrame" reaches every object
    // that listens for it, on the display list or not, once per frame.
    std::string name;
    // Children the engine laid out and reads back: script code may not take them away.
    bool fixedChildren = false;
    bool mouseEnabled = true;
    bool mouseChildren = true;
    ListenerId addEventListener(std::string_view type, EventDispatcher::Listener listener);
    bool removeEventListener(ListenerId id);
    bool hasEventListener(std::string_view type) const;
    bool dispatchEvent(Event& event);

    // The stage whose display list holds this object, or null.
    Stage* stage() const;
    // Marks a tree without a parent that the stage shows outside its root (drawn over it by a
    // render callback, its origin at (originX, originY) of the stage); null: shown nowhere.
    void setTopLevel(Stage* stage, double originX = 0, double originY = 0);
    // A stage point in this object's coordinates.
    void globalToLocal(double stageX, double stageY, double& localX, double& localY) const;
    // The pointer's last position in this object's coordinates (0, 0 off the stage).
    double get_mouseX() const;
    double get_mouseY() const;
    // The area its picture and its visible children cover, in its parent's coordinates
    // (none when empty); width and height are that area's size.
    std::optional<DisplayRect> bounds() const;
    double get_width() const;
    double get_height() const;

    // What the object itself shows, in its own coordinates (its graphics; a bitmap's pixels).
    virtual std::optional<DisplayRect> contentRect() const;
    // Whether it can be the target of pointer events itself (a plain bitmap cannot).
    virtual bool interactive() const { return true; }

    // Sends a stage mouse event to the display list: the object under the pointer and its
    // parents get it first, with over/out sent when that object changes. The stage's own
    // listeners are not called here.
    // `trees` are the stage's top-level trees in drawing order (the last one on top).
    // Returns the object that was under the pointer.
    static runtime::Ref<DisplaySprite> dispatchPointer(const std::vector<DisplaySprite*>& trees, MouseEvent& event);
    // Sends the event to every object listening for its type ("enterFrame").
    static void broadcast(Event& event);

private:
    friend class Stage;
    std::optional<DisplayRect> localBounds() const;
    void forgetEvents() noexcept;
    DisplaySprite* hit(double localX, double localY);

    std::unique_ptr<EventDispatcher> events_;
    Stage* stage_ = nullptr;  // set on top-level trees only
    double originX_ = 0, originY_ = 0;

private:
    runtime::Ref<ColorTransform> colorTransform_;
    std::optional<DisplayRect> scrollRect_;
    runtime::Ref<DisplayGraphics> graphics_;
    std::vector<runtime::Ref<DisplaySprite>> children_;
    DisplaySprite* parent_ = nullptr;
};

}  // namespace platform
