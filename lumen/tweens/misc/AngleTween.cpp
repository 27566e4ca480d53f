/*
 * Tweens an angle from one value to another and, if a sprite is given, turns the sprite along with
 * it. tween stores the start and the range and starts the tween; update then derives the angle
 * from the progress the base class computes.
 */
#include "lumen/tweens/misc/AngleTween.hpp"

#include <cmath>

#include "lumen/LumSprite.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

AngleTween* AngleTween::tween(double fromAngle, double toAngle, double duration, LumSprite* sprite) {
    angle = fromAngle;
    _start = fromAngle;
    _range = toAngle - fromAngle;
    this->duration = duration;
    this->sprite = sprite;
    if (sprite) sprite->set_angle(std::fmod(fromAngle, 360.0));
    start();
    return this;
}

void AngleTween::update(double elapsed) {
    LumTween::update(elapsed);
    // From 350 to 370 the range is 20: at scale 0.5 angle is 360 and the sprite gets 0, at the end
    // 370 and 10. fmod keeps the sign, so -370 gives -10.
    angle = _range * scale + _start;
    if (sprite) sprite->set_angle(std::fmod(angle, 360.0));
}

bool AngleTween::isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field) {
    return sprite && object.object() == sprite.get() && (!field || *field == "angle");
}

void AngleTween::destroy() {
    LumTween::destroy();
    sprite = nullptr;
}

}  // namespace lumen

using lumen::AngleTween;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(AngleTween, "lumen.tweens.misc.AngleTween", lumen::LumTween) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<AngleTween>(AngleTween::staticClass());
    b.field("angle", &AngleTween::angle)
        .field("sprite", &AngleTween::sprite)
        .field("_start", &AngleTween::_start)
        .field("_range", &AngleTween::_range)
        .rawMethod("tween", [](AngleTween& t, Args a) {
            return Dynamic::instance(t.tween(tr::numberAt(a, 0, 0), tr::numberAt(a, 1, 0), tr::numberAt(a, 2, 0),
                                             tr::scriptArg(a, 3).as<lumen::LumSprite>()));
        });
}
