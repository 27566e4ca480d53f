/*
 * Ages a particle and moves its properties along their ranges until it kills itself. Each update
 * turns the elapsed time into a share of the lifespan and adds that share of every active range's
 * span to the live property; colour alone is recomputed from the start. The ranges hold no current
 * value, so whoever emits the particle has to set both the range and the property's starting
 * value.
 */
#include "lumen/effects/particles/LumParticle.hpp"

#include <algorithm>

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
// Start and end get separate points, because they are written separately and destroy() puts back
// both.
runtime::Ref<LumRange<LumPointRef>> pointRange(double v) {
    return runtime::make<LumRange<LumPointRef>>(LumPoint::get(v, v), LumPoint::get(v, v));
}
// Adds a share of the whole span instead of setting a position on it: from 10 to 30 with a delta
// of 0.1 adds 2. Changes made to the value from elsewhere are therefore kept.
void step(LumPoint& value, const LumRange<LumPointRef>& r, double delta) {
    value.set_x(value.x + (r.end->x - r.start->x) * delta);
    value.set_y(value.y + (r.end->y - r.start->y) * delta);
}
// Truncates toward zero: 0 to 255 at 0.5 gives 127. The clamp keeps the result in one byte for
// packing.
int32_t channel(int32_t a, int32_t b, double t) { return std::clamp(int32_t(a + (b - a) * t), 0, 255); }
}  // namespace

LumParticle::LumParticle() : LumSprite(0, 0) {
    velocityRange = pointRange(0);
    angularVelocityRange = runtime::make<LumRange<double>>(0.0);
    scaleRange = pointRange(1);
    alphaRange = runtime::make<LumRange<double>>(1.0);
    colorRange = runtime::make<LumRange<LumColor>>(LumColor(int32_t(0xFFFFFFFF)));
    dragRange = pointRange(0);
    accelerationRange = pointRange(0);
    elasticityRange = runtime::make<LumRange<double>>(0.0);
    // Starts out as not existing, so a new particle waits to be emitted.
    exists = false;
}

LumParticle::~LumParticle() = default;

// Restarts the age but leaves the lifespan and the ranges, which the emitter sets afterwards.
void LumParticle::reset(double x_, double y_) {
    LumSprite::reset(x_, y_);
    age = 0;
    visible = true;
}

void LumParticle::update(double elapsed) {
    // A lifespan of 0 means no end: the age stays at 0 and neither branch below runs.
    if (age < lifespan) age += elapsed;
    // The update that reaches the lifespan kills without a last step, so properties stop just
    // short of their end values.
    if (age >= lifespan && lifespan != 0) {
        kill();
    } else if (lifespan != 0) {
        // The shares add up to the age over the lifespan: 0.1 seconds of a lifespan of 2 give
        // 0.05.
        _delta = elapsed / lifespan;
        percent = age / lifespan;
        if (velocityRange->active) step(*velocity, *velocityRange, _delta);
        if (angularVelocityRange->active)
            angularVelocity += (angularVelocityRange->end - angularVelocityRange->start) * _delta;
        if (scaleRange->active) {
            step(*scale, *scaleRange, _delta);
            if (autoUpdateHitbox) updateHitbox();
        }
        if (alphaRange->active) set_alpha(alpha + (alphaRange->end - alphaRange->start) * _delta);
        if (colorRange->active) {
            // Computed from percent and not in steps, as truncating each channel on every update
            // would add up to a visible error.
            const LumColor s = colorRange->start, e = colorRange->end;
            const int32_t a = channel(s.get_alpha(), e.get_alpha(), percent);
            const int32_t r = channel(s.get_red(), e.get_red(), percent);
            const int32_t g = channel(s.get_green(), e.get_green(), percent);
            const int32_t b = channel(s.get_blue(), e.get_blue(), percent);
            // Shifts as unsigned, since an alpha of 128 or more reaches the sign bit.
            set_color(int32_t(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)));
        }
        if (dragRange->active) step(*drag(), *dragRange, _delta);
        if (accelerationRange->active) step(*acceleration(), *accelerationRange, _delta);
        if (elasticityRange->active) extras().elasticity += (elasticityRange->end - elasticityRange->start) * _delta;
    }
    // Comes after the steps, so the base update works with this frame's values. It also runs on
    // the update that killed the particle.
    LumSprite::update(elapsed);
}

void LumParticle::destroy() {
    // These four ranges own pooled points, which go back before the range is dropped. The null
    // check lets destroy() run twice over them. Afterwards update() must not run, as it reads the
    // ranges unchecked.
    for (runtime::Ref<LumRange<LumPointRef>>* r : {&velocityRange, &scaleRange, &dragRange, &accelerationRange}) {
        if (*r) {
            LumDestroyUtil::put((*r)->start);
            LumDestroyUtil::put((*r)->end);
        }
        *r = nullptr;
    }
    angularVelocityRange = nullptr;
    alphaRange = nullptr;
    colorRange = nullptr;
    elasticityRange = nullptr;
    LumSprite::destroy();
}

}  // namespace lumen

RT_REFLECT(lumen::LumParticle, "lumen.effects.particles.LumParticle", lumen::LumSprite) {
    using lumen::LumParticle;
    b.constructor<>()
        .field("lifespan", &LumParticle::lifespan)
        .field("age", &LumParticle::age)
        .field("percent", &LumParticle::percent)
        .field("autoUpdateHitbox", &LumParticle::autoUpdateHitbox)
        .field("velocityRange", &LumParticle::velocityRange)
        .field("angularVelocityRange", &LumParticle::angularVelocityRange)
        .field("scaleRange", &LumParticle::scaleRange)
        .field("alphaRange", &LumParticle::alphaRange)
        .field("colorRange", &LumParticle::colorRange)
        .field("dragRange", &LumParticle::dragRange)
        .field("accelerationRange", &LumParticle::accelerationRange)
        .field("elasticityRange", &LumParticle::elasticityRange)
        .field("_delta", &LumParticle::_delta)
        .method("onEmit", &LumParticle::onEmit)
        .method("reset", &LumParticle::reset, runtime::arg("X"), runtime::arg("Y"))
        .method("update", &LumParticle::update, runtime::arg("elapsed"))
        .method("destroy", &LumParticle::destroy);
}
