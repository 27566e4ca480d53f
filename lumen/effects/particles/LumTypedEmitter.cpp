/*
 * Fills a group with particles and emits them from a rectangle, all at once or over time.
 * loadParticles or makeParticles builds the members, start() arms the emitter, and update() then
 * does the emitting through explode() or emitContinuously(), both of which end in emitParticle().
 * There each setting is drawn at random and copied into the particle, which runs on its own from
 * then on. When the quantity is used up, onFinished() makes update() wait for the longest lifespan
 * and then kill the emitter.
 */
#include "lumen/effects/particles/LumTypedEmitter.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumDirectionFlags.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Errors.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

using runtime::make;
using runtime::Ref;

namespace {
double pick(double a, double b) { return LumG::random->float_(a, b); }
double pick(const LumBounds<double>& b) { return pick(b.min, b.max); }
// Draws into named values because the order in which call arguments are evaluated is not fixed; x
// is drawn before y, so the same seed gives the same points.
void drawPoint(const LumBounds<LumPointRef>& b, LumPoint& out) {
    const double px = pick(b.min->x, b.max->x);
    const double py = pick(b.min->y, b.max->y);
    out.set(px, py);
}
// Points closer than the tolerance on both axes count as equal, which spares the particle a range
// that would change nothing.
bool differ(const LumPoint& a, const LumPoint& b) {
    return std::abs(a.x - b.x) > 0.0000001 || std::abs(a.y - b.y) > 0.0000001;
}
constexpr int32_t kAny = 0x1111;
}  // namespace

LumTypedEmitter::LumTypedEmitter(double x_, double y_, int32_t size) : LumTypedGroup<LumParticle>(size) {
    x = x_;
    y = y_;
    velocity = make<LumPointRangeBounds>(-100, -100, 100, 100, -100, -100, 100, 100);
    speed = make<LumRangeBounds<double>>(0.0, 100.0, 0.0, 100.0);
    angularAcceleration = make<LumRangeBounds<double>>(0.0);
    angularDrag = make<LumRangeBounds<double>>(0.0);
    angularVelocity = make<LumRangeBounds<double>>(0.0);
    angle = make<LumRangeBounds<double>>(0.0);
    launchAngle = make<LumBounds<double>>(-180.0, 180.0);
    lifespan = make<LumBounds<double>>(3.0);
    scale = make<LumPointRangeBounds>(1, 1, 1, 1, 1, 1, 1, 1);
    alpha = make<LumRangeBounds<double>>(1.0);
    color = make<LumRangeBounds<LumColor>>(LumColor(int32_t(0xFFFFFFFF)));
    drag = make<LumPointRangeBounds>(0, 0, 0, 0, 0, 0, 0, 0);
    acceleration = make<LumPointRangeBounds>(0, 0, 0, 0, 0, 0, 0, 0);
    elasticity = make<LumRangeBounds<double>>(0.0);
    _point = LumPoint::get(0, 0);
    // Stays out of play until start() is called.
    exists = false;
}

LumTypedEmitter::~LumTypedEmitter() = default;

namespace {
// Far above what any emitter of a song or a menu holds; a script's 1e9 would never finish.
constexpr int32_t kMaxParticles = 100000;
// Bounds the catch-up loop of emitContinuously, where a tiny frequency or a long frame would
// otherwise hold up the game.
constexpr int64_t kMaxEmitsPerStep = 1000000;
}  // namespace

LumTypedEmitter* LumTypedEmitter::loadParticles(const runtime::Dynamic& graphics, int32_t quantity,
                                                int32_t bakedRotationAngles, bool multiple, bool autoBuffer) {
    // Checked before the group's size changes, so a refused quantity leaves the emitter as it was.
    runtime::checkSize("LumTypedEmitter.loadParticles", quantity, kMaxParticles);
    set_maxSize(quantity);
    int32_t totalFrames = 1;
    // The probe sprite would be the graphic's only user; its destroy must not free the graphic
    // the particles are about to load, so it is held for the whole load.
    Ref<LumGraphic> held;
    // Only a sheet of several images needs the probe, which is loaded just to count its frames.
    if (multiple) {
        if (LumG::bitmap) held = LumG::bitmap->add(graphics);
        if (held) held->set_useCount(held->get_useCount() + 1);
        auto sheet = make<LumSprite>();
        sheet->loadGraphic(graphics, true);
        totalFrames = sheet->numFrames;
        sheet->destroy();
    }
    for (int32_t i = 0; i < quantity; ++i)
        add(loadParticle(graphics, quantity, bakedRotationAngles, multiple, autoBuffer, totalFrames));
    // Pairs with the increment above; without it the graphic would count a user too many and never
    // be freed.
    if (held) held->set_useCount(held->get_useCount() - 1);
    return this;
}

// Gives null when particleClass creates something that is not a LumParticle. The unnamed quantity
// has no effect here.
Ref<LumParticle> LumTypedEmitter::loadParticle(const runtime::Dynamic& graphics, int32_t, int32_t bakedRotationAngles,
                                               bool multiple, bool autoBuffer, int32_t totalFrames) {
    Ref<LumBasic> made = particleClass.create();
    Ref<LumParticle> p(dynamic_cast<LumParticle*>(made.get()));
    if (!p) return p;
    // Frames count from 0, so a sheet of 4 asks for 0 to 3. Without multiple images, -1 stands for
    // no chosen frame.
    const int32_t frame = multiple ? LumG::random->int_(0, totalFrames - 1) : -1;
    // Rotations are baked only when rendering by blitting; otherwise the plain graphic is loaded
    // and bakedRotationAngles is ignored.
    if (LumG::renderBlit && bakedRotationAngles > 0)
        p->loadRotatedGraphic(graphics, bakedRotationAngles, frame, false, autoBuffer);
    else
        p->loadGraphic(graphics, multiple);
    // loadGraphic is not told the frame, so the drawn one is set here.
    if (multiple && p->animation) p->animation->set_frameIndex(frame);
    return p;
}

LumTypedEmitter* LumTypedEmitter::makeParticles(int32_t w, int32_t h, int32_t c, int32_t quantity) {
    runtime::checkSize("LumTypedEmitter.makeParticles", quantity, kMaxParticles);
    set_maxSize(quantity);
    for (int32_t i = 0; i < quantity; ++i) {
        Ref<LumBasic> made = particleClass.create();
        // Objects of another class are dropped, so the group can end up with fewer than quantity
        // members.
        if (auto* p = dynamic_cast<LumParticle*>(made.get())) {
            p->makeGraphic(w, h, c, false);
            add(p);
        }
    }
    return this;
}

// Emits nothing itself; the first particles come with the next update().
LumTypedEmitter* LumTypedEmitter::start(bool explode_, double frequency_, int32_t quantity) {
    exists = true;
    visible = true;
    emitting = true;
    _explode = explode_;
    frequency = frequency_;
    // Adds to what is pending: two calls with 5 before an update ask for 10. A total of 0 means
    // the whole group for an explosion and no limit for continuous emission.
    _quantity += quantity;
    _counter = 0;
    _timer = 0;
    _waitForKill = false;
    return this;
}

void LumTypedEmitter::update(double elapsed) {
    if (emitting) {
        if (_explode) explode();
        else emitContinuously(elapsed);
    } else if (_waitForKill) {
        _timer += elapsed;
        // With a lifespan maximum of 3, the emitter is killed once the timer passes 3. A maximum
        // of 0 means particles without an end, so the emitter stays.
        if (lifespan->max > 0 && _timer > lifespan->max) {
            kill();
            // Skips the members' update, as the group has just been killed.
            return;
        }
    }
    LumTypedGroup<LumParticle>::update(elapsed);
}

void LumTypedEmitter::explode() {
    // A quantity outside 1 to length means the whole group: with 50 members, 20 emits 20, while 0
    // or 80 emits 50.
    const int32_t amount = (_quantity >= 1 && _quantity <= length) ? _quantity : length;
    for (int32_t i = 0; i < amount; ++i) emitParticle();
    onFinished();
}

void LumTypedEmitter::emitContinuously(double elapsed) {
    // A frequency of 0 or less emits one particle per update, and keeps the division below from a
    // zero divisor.
    if (frequency <= 0) {
        emitParticleContinuously();
        return;
    }
    // Counts the emissions due before touching _timer, so a refused step leaves the timer
    // unchanged.
    const double steps = (_timer + elapsed) / frequency;
    // Values too large for int64_t are reported as its maximum, because casting them would be
    // undefined.
    if (steps > double(kMaxEmitsPerStep))
        runtime::throwSizeTooLarge("LumTypedEmitter.emitContinuously", steps > 9e18 ? INT64_MAX : int64_t(steps),
                                   kMaxEmitsPerStep);
    _timer += elapsed;
    // Time left over carries into the next update: with a frequency of 0.1, 0.25 seconds emit two
    // particles and leave 0.05.
    while (_timer > frequency) {
        _timer -= frequency;
        emitParticleContinuously();
    }
}

void LumTypedEmitter::emitParticleContinuously() {
    emitParticle();
    ++_counter;
    // The counter is compared only for a positive quantity, so 0 goes on until the emitter is
    // stopped.
    if (_quantity > 0 && _counter >= _quantity) onFinished();
}

void LumTypedEmitter::onFinished() {
    emitting = false;
    _waitForKill = true;
    // Zeroed because start() adds to it; the next run would otherwise include this one's quantity.
    _quantity = 0;
}

void LumTypedEmitter::kill() {
    emitting = false;
    // Cleared so that a later revival does not carry on the old countdown and kill the emitter
    // again.
    _waitForKill = false;
    LumTypedGroup<LumParticle>::kill();
}

// The point-based bounds are destroyed and the scratch point goes back to its pool, while the
// scalar settings are just released. Emitting is no longer possible afterwards, as emitParticle()
// reads the settings unchecked.
void LumTypedEmitter::destroy() {
    for (Ref<LumPointRangeBounds>* r : {&velocity, &scale, &drag, &acceleration}) *r = LumDestroyUtil::destroy(*r);
    _point = LumDestroyUtil::put(_point);
    blend.reset();
    speed = angularAcceleration = angularDrag = angularVelocity = angle = alpha = elasticity = nullptr;
    launchAngle = lifespan = nullptr;
    color = nullptr;
    LumTypedGroup<LumParticle>::destroy();
    runtime::markEnded(this);  // its ranges are gone: calls by name are refused
}

// Readies one recycled member from the current settings and returns it, or null when none of the
// right class is available. For most properties the start value goes both into the range and onto
// the particle, since the particle's update only adds to what is there.
Ref<LumParticle> LumTypedEmitter::emitParticle() {
    Ref<LumParticle> p(dynamic_cast<LumParticle*>(recycleBasic(particleClass).get()));
    if (!p) return p;
    // A provisional place; the real one depends on the particle's size, which the scale may still
    // change.
    p->reset(0, 0);
    p->set_blend(blend);
    p->set_immovable(immovable);
    p->allowCollisions = LumDirectionFlags(allowCollisions);
    p->autoUpdateHitbox = autoUpdateHitbox;
    // An inactive setting leaves the particle with the lifespan it already has.
    if (lifespan->active) p->lifespan = pick(*lifespan);
    // A particle without an end never steps its ranges, so they are switched off for it.
    const bool lives = p->lifespan > 0;

    if (velocity->active) {
        LumRange<LumPointRef>& vr = *p->velocityRange;
        if (launchMode == LumEmitterMode::CIRCLE) {
            // One angle serves both the start and the end velocity, so the particle speeds up or
            // slows down along a straight line. At 90 degrees and speed 100, the start is about
            // (0, 100).
            const double a = launchAngle->active ? pick(*launchAngle) : 0;
            const double rad = a * M_PI / 180;
            const double s = pick(*speed->start);
            _point->set(std::cos(rad) * s, std::sin(rad) * s);
            p->velocity.set(_point->x, _point->y);
            vr.start->set(_point->x, _point->y);
            const double e = pick(*speed->end);
            vr.end->set(std::cos(rad) * e, std::sin(rad) * e);
        } else {
            // In this mode the x and y velocities are drawn directly, and speed and launchAngle
            // are not used.
            drawPoint(*velocity->start, *vr.start);
            drawPoint(*velocity->end, *vr.end);
            p->velocity.set(vr.start->x, vr.start->y);
        }
        vr.active = lives && differ(*vr.start, *vr.end);
    } else {
        p->velocityRange->active = false;
    }

    p->angularVelocityRange->active = lives;
    if (!ignoreAngularVelocity) {
        // Only the start bounds are used: angular acceleration and drag are fixed at launch and do
        // not change over the particle's life.
        if (angularAcceleration->active) p->extras().angularAcceleration = pick(*angularAcceleration->start);
        if (angularVelocity->active) {
            p->angularVelocityRange->start = pick(*angularVelocity->start);
            p->angularVelocityRange->end = pick(*angularVelocity->end);
            p->angularVelocity = p->angularVelocityRange->start;
        }
        if (angularDrag->active) p->extras().angularDrag = pick(*angularDrag->start);
    } else if (angularVelocity->active) {
        // The spin is derived from the angles: from 0 to 180 over a lifespan of 3 gives 60 degrees
        // per second. It is constant, so the range is switched off.
        const double end = pick(*angle->end);
        const double startAngle = pick(*angle->start);
        p->angularVelocity = (end - startAngle) / pick(*lifespan);
        p->angularVelocityRange->active = false;
    }
    if (angle->active) p->set_angle(pick(*angle->start));

    if (scale->active) {
        LumRange<LumPointRef>& sr = *p->scaleRange;
        const double sx = pick(scale->start->min->x, scale->start->max->x);
        // With keepScaleRatio the x draw is reused for y, and the y bounds are ignored.
        const double sy = keepScaleRatio ? sx : pick(scale->start->min->y, scale->start->max->y);
        sr.start->set(sx, sy);
        const double ex = pick(scale->end->min->x, scale->end->max->x);
        const double ey = keepScaleRatio ? ex : pick(scale->end->min->y, scale->end->max->y);
        sr.end->set(ex, ey);
        sr.active = lives && differ(*sr.start, *sr.end);
        p->scale.set(sx, sy);
        // Has to happen before the particle is placed below, which uses its width and height.
        if (p->autoUpdateHitbox) p->updateHitbox();
    } else {
        p->scaleRange->active = false;
    }

    if (alpha->active) {
        p->alphaRange->start = pick(*alpha->start);
        p->alphaRange->end = pick(*alpha->end);
        // Equal ends leave the range off, so update() has no alpha to set.
        p->alphaRange->active = lives && p->alphaRange->start != p->alphaRange->end;
        p->set_alpha(p->alphaRange->start);
    } else {
        p->alphaRange->active = false;
    }

    if (color->active) {
        p->colorRange->start = LumG::random->color(color->start->min, color->start->max);
        p->colorRange->end = LumG::random->color(color->end->min, color->end->max);
        // Compares the packed values, so a difference in a single channel is enough to start the
        // fade.
        p->colorRange->active = lives && p->colorRange->start.value != p->colorRange->end.value;
        p->set_color(p->colorRange->start.value);
    } else {
        p->colorRange->active = false;
    }

    // Drag and acceleration are handled alike, each with the accessor of the particle's own point.
    // The order of the two entries is also the order of their random draws.
    for (auto [setting, range, target] :
         {std::tuple{drag.get(), p->dragRange.get(), &LumObject::drag},
          std::tuple{acceleration.get(), p->accelerationRange.get(), &LumObject::acceleration}}) {
        if (setting->active) {
            drawPoint(*setting->start, *range->start);
            drawPoint(*setting->end, *range->end);
            range->active = lives && differ(*range->start, *range->end);
            ((*p).*target)().set(range->start->x, range->start->y);
        } else {
            range->active = false;
        }
    }

    if (elasticity->active) {
        p->elasticityRange->start = pick(*elasticity->start);
        p->elasticityRange->end = pick(*elasticity->end);
        p->elasticityRange->active = lives && p->elasticityRange->start != p->elasticityRange->end;
        p->extras().elasticity = p->elasticityRange->start;
    } else {
        p->elasticityRange->active = false;
    }

    // The draw places the particle's centre, and half its size is taken off for the corner: with x
    // 100, width 40 and a particle 10 wide, the corner falls between 95 and 135. An emitter of
    // size 0 emits from a single point.
    p->set_x(pick(x, x + width) - p->get_width() / 2);
    p->set_y(pick(y, y + height) - p->get_height() / 2);
    // A recycled particle may still be partway through its animation from the last time.
    if (p->animation && p->animation->get_curAnim()) p->animation->get_curAnim()->restart();
    // Comes last, so an override sees the final values and place and can change them.
    p->onEmit();
    return p;
}

// Centres the emitter on the object. The sizes are cut to whole numbers before halving: a midpoint
// of 100 and a width of 33 give an x of 84. It overwrites _point, the scratch point that circular
// launches use as well.
void LumTypedEmitter::focusOn(LumObject* object) {
    if (!object) return;
    object->getMidpoint(_point);
    x = _point->x - (int32_t(width) >> 1);
    y = _point->y - (int32_t(height) >> 1);
}

// Moves the area for later emissions; particles already out stay where they are.
void LumTypedEmitter::setPosition(double x_, double y_) {
    x = x_;
    y = y_;
}
void LumTypedEmitter::setSize(double w, double h) {
    width = w;
    height = h;
}
// Solid means that all the bits of kAny are set, so an emitter that collides on some sides only is
// not solid.
bool LumTypedEmitter::get_solid() const { return (allowCollisions & kAny) == kAny; }
bool LumTypedEmitter::set_solid(bool solid) {
    // Replaces any partial setting. Particles take the value over when emitted, so those already
    // out keep theirs.
    allowCollisions = solid ? kAny : 0;
    return solid;
}

}  // namespace lumen

#include "runtime/ClassBuilder.hpp"

const runtime::EnumInfo* lumen::emitterModeEnum() {
    // Defined on the first call, whether that comes from the registrar below or from the
    // launchMode getter, and shared after that.
    static const runtime::EnumInfo* info =
        runtime::registry::defineEnum("lumen.effects.particles.LumEmitterMode", {{"SQUARE", 0}, {"CIRCLE", 0}});
    return info;
}

namespace {
// Registers the enum by itself, so scripts can name it before any emitter's launchMode is read.
const runtime::Registrar emitterModeRegistrar([] { lumen::emitterModeEnum(); });
}  // namespace

RT_REFLECT(lumen::LumTypedEmitter, "lumen.effects.particles.LumTypedEmitter", lumen::LumTypedGroupBase) {
    using lumen::LumTypedEmitter;
    using runtime::arg;
    using runtime::Dynamic;
    // With these defaults, a script's start() without arguments emits the whole group at once on
    // the next update.
    b.constructor<double, double, int32_t>(arg("X", 0.0), arg("Y", 0.0), arg("Size", 0))
        .field("emitting", &LumTypedEmitter::emitting)
        .field("frequency", &LumTypedEmitter::frequency)
        .field("x", &LumTypedEmitter::x)
        .field("y", &LumTypedEmitter::y)
        .field("width", &LumTypedEmitter::width)
        .field("height", &LumTypedEmitter::height)
        .field("launchMode", [](LumTypedEmitter& e) { return lumen::emitterModeEnum()->value(int(e.launchMode)); },
               [](LumTypedEmitter& e, const Dynamic& v) {
                   // Takes an enum value or a plain number. Index 0 is SQUARE and everything else
                   // becomes CIRCLE, so the order of the names in emitterModeEnum has to stay as
                   // it is.
                   const int i = v.isEnumValue() ? v.enumData().index : v.toInt();
                   e.launchMode = i == 0 ? lumen::LumEmitterMode::SQUARE : lumen::LumEmitterMode::CIRCLE;
               })
        .field("keepScaleRatio", &LumTypedEmitter::keepScaleRatio)
        .field("velocity", &LumTypedEmitter::velocity)
        .field("speed", &LumTypedEmitter::speed)
        .field("angularAcceleration", &LumTypedEmitter::angularAcceleration)
        .field("angularDrag", &LumTypedEmitter::angularDrag)
        .field("angularVelocity", &LumTypedEmitter::angularVelocity)
        .field("angle", &LumTypedEmitter::angle)
        .field("ignoreAngularVelocity", &LumTypedEmitter::ignoreAngularVelocity)
        .field("launchAngle", &LumTypedEmitter::launchAngle)
        .field("lifespan", &LumTypedEmitter::lifespan)
        .field("scale", &LumTypedEmitter::scale)
        .field("alpha", &LumTypedEmitter::alpha)
        .field("color", &LumTypedEmitter::color)
        .field("drag", &LumTypedEmitter::drag)
        .field("acceleration", &LumTypedEmitter::acceleration)
        .field("elasticity", &LumTypedEmitter::elasticity)
        .field("immovable", &LumTypedEmitter::immovable)
        .field("autoUpdateHitbox", &LumTypedEmitter::autoUpdateHitbox)
        .field("allowCollisions", &LumTypedEmitter::allowCollisions)
        .field("_quantity", &LumTypedEmitter::_quantity)
        .field("_explode", &LumTypedEmitter::_explode)
        .field("_timer", &LumTypedEmitter::_timer)
        .field("_counter", &LumTypedEmitter::_counter)
        .field("_point", &LumTypedEmitter::_point)
        .field("_waitForKill", &LumTypedEmitter::_waitForKill)
        .property("solid", &LumTypedEmitter::get_solid, &LumTypedEmitter::set_solid)
        .method("loadParticles", &LumTypedEmitter::loadParticles, arg("Graphics"), arg("Quantity", 50),
                arg("bakedRotationAngles", 16), arg("Multiple", false), arg("AutoBuffer", false))
        .method("loadParticle", &LumTypedEmitter::loadParticle, arg("Graphics"), arg("Quantity"),
                arg("bakedRotationAngles"), arg("Multiple", false), arg("AutoBuffer", false), arg("totalFrames"))
        .method("makeParticles", &LumTypedEmitter::makeParticles, arg("Width", 2), arg("Height", 2),
                arg("Color", int32_t(-1)), arg("Quantity", 50))
        .method("start", &LumTypedEmitter::start, arg("Explode", true), arg("Frequency", 0.1), arg("Quantity", 0))
        .method("emitParticle", &LumTypedEmitter::emitParticle)
        .method("explode", &LumTypedEmitter::explode)
        .method("emitContinuously", &LumTypedEmitter::emitContinuously, arg("elapsed"))
        .method("emitParticleContinuously", &LumTypedEmitter::emitParticleContinuously)
        .method("onFinished", &LumTypedEmitter::onFinished)
        .method("focusOn", &LumTypedEmitter::focusOn, runtime::opt("Object"))
        .method("setPosition", &LumTypedEmitter::setPosition, arg("X", 0.0), arg("Y", 0.0))
        .method("setSize", &LumTypedEmitter::setSize, arg("Width", 0.0), arg("Height", 0.0))
        .method("get_solid", &LumTypedEmitter::get_solid)
        .method("set_solid", &LumTypedEmitter::set_solid, arg("Solid"))
        .method("update", &LumTypedEmitter::update, arg("elapsed"))
        .method("kill", &LumTypedEmitter::kill)
        .method("destroy", &LumTypedEmitter::destroy);
}
