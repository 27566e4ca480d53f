#pragma once
// The common base of a controller's animations: the link to the controller, the name, and
// the current index. It is the one place where an animation moves the sprite's frame: while
// it is its controller's current animation, every change of curIndex becomes the
// controller's frameIndex.
//
// The parent link is a counted reference: a controller's animations form a cycle with it,
// which the controller's clearAnimations/destroy (and the sprite's destructor) break.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumAnimationController;

class LumBaseAnimation : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumBaseAnimation)
public:
    LumBaseAnimation();
    LumBaseAnimation(LumAnimationController* parent, std::optional<std::string> name);
    ~LumBaseAnimation() override;

    runtime::Ref<LumAnimationController> parent;
    std::optional<std::string> name;
    int32_t curIndex = 0;

    virtual int32_t set_curIndex(int32_t value);
    void destroy() override;
    virtual void update(double elapsed) {}
    // A copy bound to the new parent; none in the base.
    virtual runtime::Ref<LumBaseAnimation> clone(LumAnimationController* newParent);
};

}  // namespace lumen
