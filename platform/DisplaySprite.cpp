/*
 * Keeps the tree of display objects and registers it for scripts. A parent owns its children
 * through references, while each child points back with a plain pointer, so every change to the
 * tree must update both sides. Adding ends in addChildAt and removing in removeChildAt, which hold
 * the checks; moving a child between parents goes through both. The order of the children is also
 * their depth, the last one being on top.
 */
#include "platform/DisplaySprite.hpp"

#include <algorithm>
#include <string>

#include "platform/ColorTransform.hpp"
#include "platform/DisplayGraphics.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/ScriptBudget.hpp"

namespace platform {

DisplaySprite::DisplaySprite() : colorTransform_(runtime::make<ColorTransform>()) {}

DisplaySprite::~DisplaySprite() {
    // Children may outlive this object if something else refers to them, so their parent pointers
    // are cleared. The event code drops its own pointers to this object first.
    forgetEvents();
    for (const runtime::Ref<DisplaySprite>& c : children_) c->parent_ = nullptr;
}

double DisplaySprite::set_alpha(double value) {
    // Values outside the range are pulled to its ends, so 1.5 becomes 1. NaN passes through clamp
    // unchanged, hence the separate test.
    alpha = std::clamp(value, 0.0, 1.0);
    if (value != value) alpha = 0;  // NaN
    return alpha;
}

DisplayGraphics& DisplaySprite::graphics() {
    // Made at the first request, so a sprite that only groups others needs no drawing storage.
    if (!graphics_) graphics_ = runtime::make<DisplayGraphics>();
    return *graphics_;
}

DisplaySprite* DisplaySprite::addChild(DisplaySprite* child) {
    if (!child) runtime::throwNullObject();
    // A child already here leaves its place before it is put back, so the last index is one lower.
    // With three children, adding the first again asks for index 2.
    const int32_t end = child->parent_ == this ? numChildren() - 1 : numChildren();
    return addChildAt(child, end);
}

DisplaySprite* DisplaySprite::addChildAt(DisplaySprite* child, int32_t index) {
    if (!child) runtime::throwNullObject();
    // A loop in the tree would make each walk up the parents endless, stage() and contains() among
    // them.
    if (child == this || child->contains(this))
        throw runtime::Exception("addChildAt: a display object cannot be added to itself or its own children");
    // Checked before the child leaves its parent, so a refused call moves nothing.
    const int32_t last = numChildren() - (child->parent_ == this ? 1 : 0);
    if (index < 0 || index > last)
        throw runtime::Exception("addChildAt: index " + std::to_string(index) + " is outside 0.." +
                                 std::to_string(last));
    // The old parent may hold the only reference, and without this one the child would be
    // destroyed between the two steps. The index counts places after the removal: moving A to 2 in
    // A, B, C gives B, C, A. If the old parent refuses to let go, the exception comes before the
    // insertion and the child stays where it was.
    runtime::Ref<DisplaySprite> keep(child);
    if (child->parent_) child->parent_->removeChild(child);
    children_.insert(children_.begin() + index, keep);
    child->parent_ = this;
    return child;
}

runtime::Ref<DisplaySprite> DisplaySprite::removeChild(DisplaySprite* child) {
    // The search gives -1 for an object that is not a direct child, even if it lies deeper in the
    // tree.
    const int32_t index = getChildIndex(child);
    if (index < 0) throw runtime::Exception("removeChild: the object is not a child of this one");
    return removeChildAt(index);
}

runtime::Ref<DisplaySprite> DisplaySprite::removeChildAt(int32_t index) {
    // Since removeChild and addChildAt also come through here, this one check stops a script from
    // taking a fixed child out by moving it elsewhere. Outside a script the removal goes ahead.
    if (fixedChildren && (runtime::ScriptRun::active() || runtime::ScriptBudget::open()))
        throw runtime::Exception(runtime::callLabel(classInfo(), "removeChildAt") +
                                 ": the game's own parts are not a script's to remove");
    if (index < 0 || index >= numChildren())
        throw runtime::Exception("removeChildAt: index " + std::to_string(index) + " is outside the " +
                                 std::to_string(numChildren()) + " children");
    // The reference is copied before the erase, so the child survives it and is handed to the
    // caller.
    runtime::Ref<DisplaySprite> child = children_[size_t(index)];
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    return child;
}

int32_t DisplaySprite::getChildIndex(const DisplaySprite* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int32_t(i);
    return -1;
}

// Walks up from the object, so the cost depends on its depth, not on the number of children. An
// object contains itself, and null gives false.
bool DisplaySprite::contains(const DisplaySprite* child) const {
    for (const DisplaySprite* p = child; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

}  // namespace platform

using platform::DisplaySprite;
using runtime::arg;

// scrollRect is registered by the engine, whose rectangle type scripts see.
RT_REFLECT(DisplaySprite, "openfl.display.Sprite", void) {
    // Position, scale and rotation are bound as plain fields, because bounds and hit tests work
    // from them at each call and there is nothing to refresh. Width, height and the pointer
    // position are computed on request and registered with a getter alone.
    b.field("x", &DisplaySprite::x)
        .field("y", &DisplaySprite::y)
        .field("scaleX", &DisplaySprite::scaleX)
        .field("scaleY", &DisplaySprite::scaleY)
        .field("rotation", &DisplaySprite::rotation)
        .field("alpha", &DisplaySprite::alpha)
        .field("visible", &DisplaySprite::visible)
        .method("addChild", &DisplaySprite::addChild, arg("child"))
        .method("addChildAt", &DisplaySprite::addChildAt, arg("child"), arg("index"))
        .method("removeChild", &DisplaySprite::removeChild, arg("child"))
        .method("removeChildAt", &DisplaySprite::removeChildAt, arg("index"))
        .method("getChildIndex", &DisplaySprite::getChildIndex, arg("child"))
        .method("contains", &DisplaySprite::contains, arg("child"))
        .property("alpha", &DisplaySprite::get_alpha, &DisplaySprite::set_alpha)
        .property("numChildren", &DisplaySprite::numChildren)
        .property("graphics", &DisplaySprite::get_graphics)
        .property("colorTransform", &DisplaySprite::get_colorTransform)
        .field("name", &DisplaySprite::name)
        .field("mouseEnabled", &DisplaySprite::mouseEnabled)
        .field("mouseChildren", &DisplaySprite::mouseChildren)
        .property("mouseX", &DisplaySprite::get_mouseX)
        .property("mouseY", &DisplaySprite::get_mouseY)
        .property("width", &DisplaySprite::get_width)
        .property("height", &DisplaySprite::get_height)
        .property("parent", &DisplaySprite::parent);
}
