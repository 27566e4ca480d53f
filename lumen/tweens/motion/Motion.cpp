#include "lumen/tweens/motion/Motion.hpp"

#include <cmath>

#include "lumen/LumObject.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

Motion* Motion::setObject(LumObject* object) {
    _object = object;
    if (!object) runtime::throwNullObject();
    _wasObjectImmovable = object->immovable;
    object->set_immovable(true);
    return this;
}

void Motion::stepAndPlace(double elapsed) {
    LumTween::update(elapsed);
    postUpdate();
}

void Motion::update(double elapsed) { stepAndPlace(elapsed); }

// A place that is no finite number (a speed of 0 over no distance, a script's NaN) leaves the
// object where it is: the game's own code reads its place every frame.
void Motion::postUpdate() {
    if (_object && std::isfinite(x) && std::isfinite(y)) _object->setPosition(x, y);
}

// A motion that never had an object (or lost it to destroy) has no flag to give back.
void Motion::onEnd() {
    if (_object) _object->set_immovable(_wasObjectImmovable);
    LumTween::onEnd();
}

bool Motion::isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field) {
    return _object && object.object() == _object.get() && (!field || *field == "x" || *field == "y");
}

void Motion::destroy() {
    LumTween::destroy();
    _object = nullptr;
}

}  // namespace lumen

using lumen::Motion;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(Motion, "lumen.tweens.motion.Motion", lumen::LumTween) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<Motion>(Motion::staticClass());
    b.field("x", &Motion::x)
        .field("y", &Motion::y)
        .field("_object", &Motion::_object)
        .field("_wasObjectImmovable", &Motion::_wasObjectImmovable)
        .method("setObject", &Motion::setObject, runtime::arg("object"))
        .method("postUpdate", &Motion::postUpdate);
}
