#include "lumen/animation/LumBaseAnimation.hpp"

#include "lumen/animation/LumAnimationController.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumBaseAnimation::LumBaseAnimation() = default;

LumBaseAnimation::LumBaseAnimation(LumAnimationController* parent, std::optional<std::string> name) {
    curIndex = 0;
    this->parent = parent;
    this->name = std::move(name);
}

LumBaseAnimation::~LumBaseAnimation() = default;

int32_t LumBaseAnimation::set_curIndex(int32_t value) {
    curIndex = value;
    if (parent && parent->get_curAnim() == this) parent->set_frameIndex(value);
    return value;
}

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
    b.constructor<LumAnimationController*, std::optional<std::string>>(opt("parent"), opt("name"))
        .field("parent", &LumBaseAnimation::parent)
        .field("name", &LumBaseAnimation::name)
        .field("curIndex", &LumBaseAnimation::curIndex)
        .property("curIndex", nullptr, &LumBaseAnimation::set_curIndex)
        .method("set_curIndex", &LumBaseAnimation::set_curIndex, arg("value"))
        .method("destroy", &LumBaseAnimation::destroy)
        .method("update", &LumBaseAnimation::update, arg("elapsed"))
        .method("clone", &LumBaseAnimation::clone, opt("newParent"));
}
