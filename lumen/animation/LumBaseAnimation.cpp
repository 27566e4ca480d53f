/*
 * Keeps an animation's link to its controller and passes index changes on to it. Every change of
 * the parent goes through LumControllerLink::reset, which moves the link between the controllers'
 * intrusive lists and adjusts the reference count together. The animation forwards its index
 * through that link only while it is the controller's current one.
 */
#include "lumen/animation/LumBaseAnimation.hpp"

#include "lumen/animation/LumAnimationController.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

bool LumControllerLink::counted() const noexcept { return to_ && !to_->isPart(); }

runtime::Ref<LumAnimationController> LumControllerLink::hold() const {
    return counted() ? runtime::Ref<LumAnimationController>(to_) : nullptr;
}

// Assigning the same controller returns early, so a link is never listed twice.
void LumControllerLink::reset(LumAnimationController* to) {
    if (to == to_) return;
    LumAnimationController* const old = to_;
    // Has to be read before to_ changes, because counted() looks at the controller that to_ points
    // at now.
    const bool oldCounted = counted();
    if (old) {
        // Walks the addresses of the next pointers, so the head needs no special case: with A, B,
        // this in the list, the walk stops at B's next_. It relies on a non-null to_ meaning that
        // this link is in that list.
        LumControllerLink** at = &old->_links;
        while (*at != this) at = &(*at)->next_;
        *at = next_;
        next_ = nullptr;
    }
    to_ = to;
    if (to) {
        next_ = to->_links;
        to->_links = this;
        if (counted()) to->Object::retain();
    }
    // Let go only once the new one is held.
    if (oldCounted) old->Object::release();
}

LumBaseAnimation::LumBaseAnimation() = default;

LumBaseAnimation::LumBaseAnimation(LumAnimationController* parent, const LumFrameName& name) : name(name.share()) {
    this->parent = parent;
}

LumBaseAnimation::~LumBaseAnimation() = default;

// The index is stored before the controller hears of it, so code reached from set_frameIndex
// already sees the new value.
int32_t LumBaseAnimation::set_curIndex(int32_t value) {
    curIndex = value;
    if (parent && parent->get_curAnim() == this) parent->set_frameIndex(value);
    return value;
}

// Clearing the parent also gives back the count on the controller, which breaks the cycle between
// the two.
void LumBaseAnimation::destroy() {
    parent = nullptr;
    name.reset();
}

runtime::Ref<LumBaseAnimation> LumBaseAnimation::clone(LumAnimationController*) { return nullptr; }

}  // namespace lumen

using lumen::LumBaseAnimation;

RT_REFLECT(LumBaseAnimation, "lumen.animation.LumBaseAnimation", void) {
    using namespace lumen;
    using runtime::arg;
    using runtime::opt;
    // The parent setter assigns through the link, so a script's write keeps list and count right.
    // A null name becomes an empty LumFrameName and reads back as null.
    b.constructor<LumAnimationController*, std::optional<std::string>>(opt("parent"), opt("name"))
        .field("parent", [](LumBaseAnimation& a) { return runtime::Dynamic(a.parent.get()); },
               [](LumBaseAnimation& a, const runtime::Dynamic& v) { a.parent = v.as<LumAnimationController>(); })
        .field("name", [](LumBaseAnimation& a) { return a.name ? runtime::Dynamic(*a.name) : runtime::Dynamic(); },
               [](LumBaseAnimation& a, const runtime::Dynamic& v) {
                   a.name = v.isNull() ? LumFrameName() : LumFrameName::shared(runtime::Conv<std::string>::from(v));
               })
        .field("curIndex", &LumBaseAnimation::curIndex)
        .property("curIndex", nullptr, &LumBaseAnimation::set_curIndex)
        .method("set_curIndex", &LumBaseAnimation::set_curIndex, arg("value"))
        .method("destroy", &LumBaseAnimation::destroy)
        .method("update", &LumBaseAnimation::update, arg("elapsed"))
        .method("clone", &LumBaseAnimation::clone, opt("newParent"));
}
