/*
 * Jitters a sprite's offset at random around a remembered rest position. tween() records that
 * position, update() adds a new random displacement to it on the chosen axes, and destroy()
 * restores it. Steps build on the recorded position and not on the current offset, so the shake
 * does not drift.
 */
#include "lumen/tweens/misc/ShakeTween.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "lumen/util/LumAxes.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

ShakeTween* ShakeTween::tween(LumSprite* sprite, double intensity, double duration, int32_t axes) {
    this->intensity = intensity;
    this->sprite = sprite;
    this->duration = duration;
    this->axes = axes;
    const LumPoint* offset = sprite ? sprite->offset.get() : nullptr;
    // A new point holding the numbers, not the sprite's own point: update() writes to that one and
    // would move the rest position with it.
    initialOffset = LumPoint::_new(offset ? offset->x : 0, offset ? offset->y : 0);
    start();
    return this;
}

void ShakeTween::update(double elapsed) {
    LumTween::update(elapsed);
    const runtime::Ref<LumSprite> s = sprite;
    // The clock has already stepped by now; a missing piece only skips the movement.
    if (!s || !s->offset || !initialOffset || !LumG::random) return;
    const LumAxes a(axes);
    if (a.get_x()) {
        // Intensity 0.05 on a width of 200 gives a range of 10 either way. An axis that is off
        // takes no draw from the shared generator.
        const double range = intensity * s->get_width();
        s->offset.setX(initialOffset->x + LumG::random->float_(-range, range));
    }
    if (a.get_y()) {
        const double range = intensity * s->get_height();
        s->offset.setY(initialOffset->y + LumG::random->float_(-range, range));
    }
}

bool ShakeTween::isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field) {
    return sprite && object.object() == sprite.get() && (!field || *field == "shake");
}

void ShakeTween::destroy() {
    LumTween::destroy();
    // Must run before the references are cleared below. Once either coordinate is off by more than
    // EPSILON, both go back; a second destroy() finds no sprite and skips this.
    if (sprite && sprite->offset && initialOffset) {
        LumPoint& offset = *sprite->offset;
        if (std::fabs(offset.x - initialOffset->x) > LumPoint::EPSILON ||
            std::fabs(offset.y - initialOffset->y) > LumPoint::EPSILON) {
            offset.set_x(initialOffset->x);
            offset.set_y(initialOffset->y);
        }
    }
    sprite = nullptr;
    initialOffset = nullptr;
}

}  // namespace lumen

using lumen::ShakeTween;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(ShakeTween, "lumen.tweens.misc.ShakeTween", lumen::LumTween) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<ShakeTween>(ShakeTween::staticClass());
    b.field("intensity", &ShakeTween::intensity)
        .field("axes", &ShakeTween::axes)
        .field("sprite", &ShakeTween::sprite)
        .field("initialOffset", &ShakeTween::initialOffset)
        .rawMethod("tween", [](ShakeTween& t, Args a) {
            // The fallbacks repeat the C++ default arguments, so keep the two in step.
            return Dynamic::instance(t.tween(tr::scriptArg(a, 0).as<lumen::LumSprite>(), tr::numberAt(a, 1, 0.05),
                                             tr::numberAt(a, 2, 1), int32_t(tr::numberAt(a, 3, 0x11))));
        });
}
