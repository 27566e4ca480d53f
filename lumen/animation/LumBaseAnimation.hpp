#pragma once
// The common base of a controller's animations: the link to the controller, the name, and
// the current index. It is the one place where an animation moves the sprite's frame: while
// it is its controller's current animation, every change of curIndex becomes the
// controller's frameIndex.
//
// The parent link counts the controller as a reference would, except a controller embedded in
// its sprite: that one holds its animations and lives as long as the sprite, so counting it
// would keep the sprite alive through its own animations. It clears every link to it when it
// goes instead. A cycle with any other controller is broken, as before, by the controller's
// clearAnimations/destroy (and the sprite's destructor).

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/graphics/frames/LumFrameName.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumAnimationController;

// An animation's link to its controller (see above).
class LumControllerLink {
public:
    LumControllerLink() noexcept = default;
    ~LumControllerLink() { reset(nullptr); }
    LumControllerLink(const LumControllerLink&) = delete;
    LumControllerLink& operator=(const LumControllerLink&) = delete;
    LumControllerLink& operator=(LumAnimationController* to) {
        reset(to);
        return *this;
    }

    LumAnimationController* get() const noexcept { return to_; }
    LumAnimationController* operator->() const noexcept { return to_; }
    explicit operator bool() const noexcept { return to_ != nullptr; }
    friend bool operator==(const LumControllerLink& a, const LumAnimationController* b) noexcept {
        return a.to_ == b;
    }
    // Keeps a counted controller for a call that may let go of the last holder; an embedded one
    // lives as long as its sprite, which the caller holds.
    runtime::Ref<LumAnimationController> hold() const;

private:
    friend class LumAnimationController;
    void reset(LumAnimationController* to);
    bool counted() const noexcept;
    // Called by a controller that goes: the link goes without a count.
    void drop() noexcept { to_ = nullptr, next_ = nullptr; }

    LumAnimationController* to_ = nullptr;
    // The controller's list of links to it: one way, as a controller has few animations.
    LumControllerLink* next_ = nullptr;
};

// Destroyable as the interface's implementers are (LumDestroyUtil::destroyAny takes it), with
// the one vptr of its object.
class LumBaseAnimation : public runtime::Object {
    RT_CLASS(LumBaseAnimation)
public:
    LumBaseAnimation();
    LumBaseAnimation(LumAnimationController* parent, const LumFrameName& name);
    ~LumBaseAnimation() override;

    LumFrameName name;  // text shared by every animation of the name
    LumControllerLink parent;
    int32_t curIndex = 0;  // last: a subclass's first field may share its padding

    virtual int32_t set_curIndex(int32_t value);
    virtual void destroy();
    virtual void update(double elapsed) {}
    // A copy bound to the new parent; none in the base.
    virtual runtime::Ref<LumBaseAnimation> clone(LumAnimationController* newParent);
};

}  // namespace lumen
