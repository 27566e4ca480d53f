/*
 * Holds a game object's place, size and angle, moves it once per update and answers where it
 * stands in the world and on a camera's screen. An update records the old position, lets an active
 * path act, integrates the motion and then shifts the touch flags, so collision checks made
 * afterwards fill a fresh set. Seldom-changed values sit in a separately allocated block; while
 * there is none, reads come from one shared constant of defaults. destroy hands points and
 * rectangles back for reuse, and initVars gives the points their values again. The table at the
 * end binds all this to the names scripts use.
 */
#include "lumen/LumObject.hpp"

#include <cmath>
#include <typeinfo>

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/math/LumVelocity.hpp"
#include "lumen/path/LumPath.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen {

namespace {

// Any pointer, Ref or part field.
template <class P>
auto& need(const P& p) {
    // A null handle raises the runtime's null-object error here, so callers can use the reference
    // without testing it again.
    if (!p) runtime::throwNullObject();
    return *p;
}

// The default camera is looked up at call time, so a change of LumG::camera takes effect on the
// next call. With neither a given camera nor a default one, this throws.
LumCamera& cameraOrDefault(LumCamera* camera) { return need(camera ? camera : LumG::camera.get()); }

}  // namespace

// initVars copies this over the member's own initial value of true, so a newly built object starts
// with false unless the static has been changed first.
bool LumObject::defaultPixelPerfectPosition = false;
// Initialised at compile time, so objects built by other static initialisers can already read
// their defaults from it. Every object without a block shares it, which is why it must stay
// constant.
constinit const LumObjectExtras LumObject::_extrasDefaults;

// The position has to be set before initVars, which copies x and y into last; the other way round,
// the object would seem to have moved from (0, 0) to its starting place. Virtual calls made from
// here do not reach a subclass.
LumObject::LumObject(double x, double y, double width, double height) {
    LumObject::set_x(x);
    LumObject::set_y(y);
    LumObject::set_width(width);
    LumObject::set_height(height);
    LumObject::initVars();
}

// The path is counted, so others may still hold it when this object goes. The identity test leaves
// the link alone if the path has since been given to another object.
LumObject::~LumObject() {
    // A path outliving its object must not point at it.
    if (LumPath* p = path(); p && p->object == this) p->object = nullptr;
}

// Replaces whatever block is there, so it may run only while there is none; extras() makes that
// test. Once made, the block stays at one address for the object's life, and references into it
// remain good. After a destroy without a block the three points start null, the same state a block
// present at that time would have been left in.
LumObjectExtras& LumObject::makeExtras() {
    _extras = std::make_unique<LumObjectExtras>();
    if (_pointsDestroyed) {
        _extras->acceleration = nullptr;
        _extras->drag = nullptr;
        _extras->maxVelocity = nullptr;
    }
    return *_extras;
}

// Starting last at the current position makes the movement since the last update zero. Subclasses
// extend this, and scripts can call it again to bring a destroyed object's points back.
void LumObject::initVars() {
    lumenType = LUMEN_TYPE_OBJECT;
    last.restore(x, y);
    scrollFactor.restore(1, 1);
    pixelPerfectPosition = defaultPixelPerfectPosition;
    initMotionVars();
}

// Resets the linear motion only: the angular speed, its acceleration, drag and limit keep their
// values. Clearing the destroyed mark comes before the early return, so that a block made later
// starts with its default points and not null ones.
void LumObject::initMotionVars() {
    velocity.restore(0, 0);
    _pointsDestroyed = false;
    // Without a block the reads already give these same defaults, so making one just to fill it
    // would only cost memory.
    if (!_extras) return;
    _extras->acceleration.restore(0, 0);
    _extras->drag.restore(0, 0);
    _extras->maxVelocity.restore(LumObjectExtras::kMaxVelocity, LumObjectExtras::kMaxVelocity);
}

void LumObject::takeScrollFactor(const LumObject& from) {
    scrollFactor.restore(from.scrollFactor.x(), from.scrollFactor.y());
}

// The order matters. last is taken before the path and the motion run, so x - last.x covers the
// whole movement of the frame. The touch flags shift at the end: a side touched since the previous
// update moves into wasTouching, and justTouched is true only for a side that is in touching and
// not in wasTouching.
void LumObject::update(double elapsed) {
    last.set(x, y);
    if (LumPath* p = path(); p && p->active) {
        // The path's own update may take it off this object, which could drop the last reference;
        // this one keeps it alive until the call returns.
        runtime::Ref<LumPath> keep(p);
        keep->update(elapsed);
    }
    if (moves) updateMotion(elapsed);
    wasTouching = touching;
    touching = LumDirectionFlags::NONE;
}

void LumObject::updateMotion(double elapsed) {
    LumPointSlot& v = velocity;
    const double vx = v.x(), vy = v.y();
    // Nothing changes the velocities (no acceleration, no drag, speeds finite and within their
    // limits, no callback point holding them): each step is a plain move, through the same setters.
    const auto within = [](double speed, double max) { return max == 0 || std::abs(speed) <= max; };
    // Stays null for an object with no block, so the commonest case compares against constants and
    // allocates nothing.
    const LumObjectExtras* e = _extras.get();
    if (!e && _pointsDestroyed) e = &makeExtras();  // its null points refuse the step, as before
    // The finite tests are needed as well as the limits: a limit of 0 means none, and within would
    // then let NaN or infinity pass.
    if (std::isfinite(angularVelocity) && std::isfinite(vx) && std::isfinite(vy) && v.plainPoint()) {
        // With no block, acceleration and drag are known to be 0, so the speeds alone decide. With
        // one, any drag at all rules out the short way, even for an object at rest.
        const bool steady =
            !e ? within(angularVelocity, LumObjectExtras::kMaxAngular) && within(vx, LumObjectExtras::kMaxVelocity) &&
                     within(vy, LumObjectExtras::kMaxVelocity)
               : e->angularAcceleration == 0 && e->angularDrag == 0 && e->acceleration.x() == 0 &&
                     e->acceleration.y() == 0 && e->drag.x() == 0 && e->drag.y() == 0 &&
                     within(angularVelocity, e->maxAngular) && within(vx, e->maxVelocity.x()) &&
                     within(vy, e->maxVelocity.y());
        // Both halves of the speed change would be 0 here, so one multiplication gives the same
        // move: a speed of 120 over 0.5 seconds adds 60. The speeds themselves are not written.
        if (steady) {
            set_angle(angle + angularVelocity * elapsed);
            set_x(x + vx * elapsed);
            set_y(y + vy * elapsed);
            return;
        }
    }
    const LumObjectExtras& m = e ? *e : _extrasDefaults;
    // Read before any setter runs, so an overridden set_angle or set_x that changes acceleration,
    // drag or limits affects the next step and not the rest of this one.
    const double ax = m.acceleration.x(), ay = m.acceleration.y();
    const double dx = m.drag.x(), dy = m.drag.y(), maxX = m.maxVelocity.x(), maxY = m.maxVelocity.y();
    // computeVelocity returns the new speed, not the change, so the old one is taken off before
    // halving.
    double delta = (LumVelocity::computeVelocity(angularVelocity, m.angularAcceleration, m.angularDrag, m.maxAngular,
                                                 elapsed) -
                    angularVelocity) *
                   0.5;
    angularVelocity += delta;
    set_angle(angle + angularVelocity * elapsed);
    angularVelocity += delta;

    delta = (LumVelocity::computeVelocity(v.x(), ax, dx, maxX, elapsed) - v.x()) * 0.5;
    v.setX(v.x() + delta);
    // The distance is fixed between the two halves, at the average speed, but set_x is called only
    // after the second half is stored. An override that stops the object by zeroing velocity.x
    // therefore has the last word.
    double step = v.x() * elapsed;
    v.setX(v.x() + delta);
    set_x(x + step);

    // Reads the y speed afresh after set_x, so a change made by an override during the x move is
    // taken into account.
    delta = (LumVelocity::computeVelocity(v.y(), ay, dy, maxY, elapsed) - v.y()) * 0.5;
    v.setY(v.y() + delta);
    step = v.y() * elapsed;
    v.setY(v.y() + delta);
    set_y(y + step);
}

void LumObject::destroy() {
    LumBasic::destroy();
    // Back to the pool in the order they always went: what it hands out next follows it.
    velocity = LumDestroyUtil::put(velocity);
    if (LumObjectExtras* e = _extras.get()) {
        e->acceleration = LumDestroyUtil::put(e->acceleration);
        e->drag = LumDestroyUtil::put(e->drag);
        e->maxVelocity = LumDestroyUtil::put(e->maxVelocity);
    } else {
        // There is no block to hold the null points, so the fact is remembered here and makeExtras
        // acts on it; initMotionVars clears it.
        _pointsDestroyed = true;
    }
    scrollFactor = LumDestroyUtil::put(scrollFactor);
    last = LumDestroyUtil::put(last);
    // The block is visited a second time because scrollFactor and last have to go back between its
    // motion points and its scratch objects.
    if (LumObjectExtras* e = _extras.get()) {
        e->_point = LumDestroyUtil::put(e->_point);
        e->_rect = LumDestroyUtil::put(e->_rect);
    }
}

// The camera's scroll is scaled by the object's scroll factor: with factor 1 the object shifts
// fully with the world, with 0 it stays fixed on the screen. Virtual, and the basis of the
// bounding box, the screen-space point test and the on-screen test, so an override changes those
// too.
runtime::Ref<LumPoint> LumObject::getScreenPosition(const runtime::Ref<LumPoint>& result, LumCamera* camera) {
    runtime::Ref<LumPoint> r = result ? result : LumPoint::get();
    LumCamera& cam = cameraOrDefault(camera);
    r->set(x, y);
    // Rounds the world position before the scroll is taken off, not the result. With x 10.7,
    // scroll 4 and factor 0.5 this gives 10 - 2 = 8, against 8.7 without it. floor also takes
    // negative positions downwards: -1.5 becomes -2, where cutting off the fraction would give -1.
    if (pixelPerfectPosition) r->set(floatToInt(std::floor(r->x)), floatToInt(std::floor(r->y)));
    const LumPoint& scroll = need(cam.scroll);
    r->set(r->x - scroll.x * scrollFactor.x(), r->y - scroll.y * scrollFactor.y());
    return r;
}

runtime::Ref<LumPoint> LumObject::getPosition(const runtime::Ref<LumPoint>& result) {
    runtime::Ref<LumPoint> r = result ? result : LumPoint::get();
    r->set(x, y);
    return r;
}

// Takes the size from the virtual getters, so a subclass that computes its size still gets its
// true centre: x 10 and width 32 give 26.
runtime::Ref<LumPoint> LumObject::getMidpoint(const runtime::Ref<LumPoint>& result) {
    runtime::Ref<LumPoint> r = result ? result : LumPoint::get();
    r->set(x + get_width() * 0.5, y + get_height() * 0.5);
    return r;
}

runtime::Ref<LumRect> LumObject::getHitbox(const runtime::Ref<LumRect>& rect) {
    runtime::Ref<LumRect> r = rect ? rect : LumRect::get();
    r->set(x, y, get_width(), get_height());
    return r;
}

runtime::Ref<LumRect> LumObject::getRotatedBounds(const runtime::Ref<LumRect>& rect) {
    runtime::Ref<LumRect> r = rect ? rect : LumRect::get();
    r->set(x, y, get_width(), get_height());
    // The rectangle is both the source and the receiver, so a caller's own rectangle is
    // overwritten with the result.
    return r->getRotatedBounds(angle, nullptr, r);
}

// The reference points into the block, so it follows later changes of the field. Asking makes the
// block if needed, and an emptied field, as after destroy, is filled again.
const runtime::Ref<LumPoint>& LumObject::scratchPoint() {
    runtime::Ref<LumPoint>& p = extras()._point;
    if (!p) p = LumPoint::get(0, 0);
    return p;
}

const runtime::Ref<LumRect>& LumObject::scratchRect() {
    runtime::Ref<LumRect>& r = extras()._rect;
    if (!r) r = LumRect::get(0, 0, 0, 0);
    return r;
}

LumPlainPoint LumObject::screenPositionOn(LumCamera* camera) {
    // One receiving point serves every object: it is read at once, on the main thread.
    static const runtime::Ref<LumPoint> shared = runtime::make<LumPoint>();
    // Reads the point that comes back, not the shared one, since an override may return a
    // different point. Holding it in a counted reference keeps it alive until both numbers are
    // copied.
    const runtime::Ref<LumPoint> p = getScreenPosition(shared, camera);
    return {p->x, p->y};
}

// Repeats the arithmetic of getScreenPosition without a virtual call or a point object; a change
// to the rounding or scroll rule there has to be made here as well, or the two will disagree.
LumPlainPoint LumObject::ownScreenPosition(LumCamera& camera) const {
    double px = x, py = y;
    if (pixelPerfectPosition) {
        px = floatToInt(std::floor(px));
        py = floatToInt(std::floor(py));
    }
    const LumPoint& scroll = need(camera.scroll);
    return {px - scroll.x * scrollFactor.x(), py - scroll.y * scrollFactor.y()};
}

// Places the box on the screen, lets the camera transform it in place and only then rounds. The
// camera is resolved once, so the position, the transform and the rounding choice all use the same
// one. The object keeps ownership of the returned rectangle.
LumRect* LumObject::getBoundingBox(LumCamera* camera) {
    LumCamera& cam = cameraOrDefault(camera);
    const LumPlainPoint at = screenPositionOn(&cam);
    LumRect& r = *scratchRect();
    r.set(at.x, at.y, get_width(), get_height());
    cam.transformRect(&r);
    // All four numbers round down separately, so the size can shrink too: x 3.6 with width 10.8
    // becomes x 3 with width 10.
    if (isPixelPerfectRender(&cam))
        r.set(floatToInt(std::floor(r.x)), floatToInt(std::floor(r.y)), floatToInt(std::floor(r.width)),
              floatToInt(std::floor(r.height)));
    return &r;
}

// In screen space the point loses the full scroll while the object loses scroll times its factor.
// With x 100, scroll 30 and factor 1, the left edge is at 70 and a point at 100 lands on it; with
// factor 0 the edge stays at 100 and the point has to be at 130.
bool LumObject::overlapsPoint(const runtime::Ref<LumPoint>& point, bool inScreenSpace, LumCamera* camera) {
    if (!point) runtime::throwNullObject();
    double px = point->x, py = point->y, left = x, top = y;
    if (inScreenSpace) {
        LumCamera& cam = cameraOrDefault(camera);
        px -= cam.scroll->x;
        py -= cam.scroll->y;
        const LumPlainPoint at = screenPositionOn(&cam);
        left = at.x;
        top = at.y;
    }
    // From here the point may be handed out again, so it must not be read any more; its numbers
    // were copied at the top for that reason.
    point->putWeak();
    return px >= left && px < left + get_width() && py >= top && py < top + get_height();
}

bool LumObject::isPixelPerfectRender(LumCamera* camera) {
    // A value set on the object wins even when it is false. The camera is not looked up in that
    // case, so the call works with no default camera.
    if (pixelPerfectRender) return *pixelPerfectRender;
    return cameraOrDefault(camera).pixelPerfectRender;
}

bool LumObject::isOnScreen(LumCamera* camera) {
    LumCamera& cam = cameraOrDefault(camera);
    const runtime::Ref<LumPoint>& p = scratchPoint();
    // The returned reference is ignored, so an override of getScreenPosition has to write into the
    // point it is given; otherwise the test below uses stale numbers.
    getScreenPosition(p, &cam);
    return cam.containsPoint(p, get_width(), get_height());
}

// Any part inside counts, but merely touching an edge does not. With bounds from 0 to 640 and
// width 16, x -15 and 639 are in, x -16 and 640 are out.
bool LumObject::inWorldBounds() {
    const LumRect& b = need(LumG::worldBounds);
    return x + get_width() > b.x && x < b.x + b.width && y + get_height() > b.y && y < b.y + b.height;
}

// Centres within the game's size and leaves the camera's scroll out of account: a width of 640 and
// an object 32 wide give x 304. An axis not named keeps its value, and returning the object lets
// calls be chained.
LumObject* LumObject::screenCenter(LumAxes axes) {
    if (axes.get_x()) set_x((LumG::width - get_width()) * 0.5);
    if (axes.get_y()) set_y((LumG::height - get_height()) * 0.5);
    return this;
}

void LumObject::setPosition(double newX, double newY) {
    set_x(newX);
    set_y(newY);
}

void LumObject::setSize(double newWidth, double newHeight) {
    set_width(newWidth);
    set_height(newHeight);
}

void LumObject::reset(double newX, double newY) {
    touching = LumDirectionFlags::NONE;
    wasTouching = LumDirectionFlags::NONE;
    setPosition(newX, newY);
    // Comes after the move so that the jump does not count as movement: going from x 0 to 500
    // leaves last.x at 500. Reads x and y instead of the arguments, because an overridden setter
    // may have stored something else.
    last.set(x, y);
    velocity.set(0, 0);
    // Runs last, so anything done on revival sees the new position, no speed and no touched sides.
    revive();
}

// Health starts at 1, so a single hurt(1) kills an object whose health was never set. Negative
// damage adds health, and every further hit at or below 0 calls kill again.
void LumObject::hurt(double damage) {
    double& health = extras().health;
    health -= damage;
    if (health <= 0) kill();
}

std::string LumObject::toString() const {
    return LumStringUtil::getDebugString(
        {LabelValuePair::weak("x", x), LabelValuePair::weak("y", y), LabelValuePair::weak("w", get_width()),
         LabelValuePair::weak("h", get_height()), LabelValuePair::weak("visible", visible),
         LabelValuePair::weak("velocity", runtime::Dynamic::instance(velocity.get()))});
}

// Replaces the whole mask: an object that collided on one side only collides on every side after
// true, although get_solid already answered true before.
bool LumObject::set_solid(bool value) {
    set_allowCollisions(value ? LumDirectionFlags::ANY : LumDirectionFlags::NONE);
    return value;
}

// Squeezes a four-way setting into a flag. False stores NEVER, and the getter answers true for
// IMMOVABLE alone, so ALWAYS and HEAVIER both read as false.
bool LumObject::set_collisonXDrag(bool value) {
    extras().collisionXDrag = value ? LUM_COLLISION_DRAG_IMMOVABLE : LUM_COLLISION_DRAG_NEVER;
    return value;
}

LumPath* LumObject::set_path(LumPath* value) {
    // Also covers clearing an object that has no path, which then returns without making a block.
    if (value == path()) return value;
    runtime::Ref<LumPath> keep(value);
    // The old path is unlinked before its reference is overwritten below, since that may free it.
    // The new one is held in keep throughout, so letting the old one go cannot take it along.
    runtime::Ref<LumPath>& path = extras().path;
    if (path) path->object = nullptr;
    if (value) value->object = this;
    path = keep;
    return value;
}

}  // namespace lumen

using lumen::LumObject;
using runtime::Args;
using runtime::Dynamic;

// The strings are what scripts look up, so renaming a C++ member must leave them as they are.
// Where a name is both a field and a property, the field entry reaches the stored value and the
// property entry carries the virtual setter, so side effects of an override depend on the second.
RT_REFLECT(LumObject, "lumen.LumObject", lumen::LumBasic) {
    using namespace lumen;
    using runtime::arg;
    using runtime::opt;
    // Scripts see direction flags as plain integers. The member pointer is captured by value
    // because the two functions outlive this helper's call.
    auto flags = [](LumDirectionFlagsField LumObject::*member) {
        return std::pair{std::function<Dynamic(LumObject&)>([member](LumObject& o) { return Dynamic(int32_t(o.*member)); }),
                         std::function<void(LumObject&, const Dynamic&)>(
                             [member](LumObject& o, const Dynamic& v) { o.*member = LumDirectionFlags(v.toInt()); })};
    };
    auto [getTouching, setTouching] = flags(&LumObject::touching);
    auto [getWasTouching, setWasTouching] = flags(&LumObject::wasTouching);
    auto [getAllow, setAllow] = flags(&LumObject::allowCollisions);
    // The rarely set fields: read without making the block, written into it.
    auto extra = [](auto read, auto LumObjectExtras::*member) {
        using T = std::remove_reference_t<decltype(std::declval<LumObjectExtras&>().*member)>;
        // The accessor's result is turned into the field's own type before conversion; this
        // matters for path, where the accessor gives a bare pointer and the field is a counted
        // reference.
        return std::pair{std::function<Dynamic(LumObject&)>(
                             [read](LumObject& o) { return runtime::ConvOf<T>::to(T((o.*read)())); }),
                         std::function<void(LumObject&, const Dynamic&)>([member](LumObject& o, const Dynamic& v) {
                             // Writing makes the block even when the value equals the default.
                             o.extras().*member = runtime::ConvOf<T>::from(v);
                         })};
    };
    // Asking for a point makes the block.
    auto point = [](LumPointSlot& (LumObject::*slot)()) {
        // Both directions go through the accessor, which hands out a slot that can be changed, so
        // unlike the plain values above even a read makes the block.
        return std::pair{std::function<Dynamic(LumObject&)>(
                             [slot](LumObject& o) { return runtime::ConvOf<LumPointSlot>::to((o.*slot)()); }),
                         std::function<void(LumObject&, const Dynamic&)>([slot](LumObject& o, const Dynamic& v) {
                             (o.*slot)() = runtime::ConvOf<LumPointSlot>::from(v);
                         })};
    };
    auto [getAcceleration, setAcceleration] = point(&LumObject::acceleration);
    auto [getDrag, setDrag] = point(&LumObject::drag);
    auto [getMaxVelocity, setMaxVelocity] = point(&LumObject::maxVelocity);
    // Each pair below must name the accessor and the member of the same field, or scripts would
    // read one value and write another; the types alone would not reveal a mix-up between two
    // doubles.
    auto [getMass, setMass] = extra(&LumObject::mass, &LumObjectExtras::mass);
    auto [getElasticity, setElasticity] = extra(&LumObject::elasticity, &LumObjectExtras::elasticity);
    auto [getAngularAcceleration, setAngularAcceleration] =
        extra(&LumObject::angularAcceleration, &LumObjectExtras::angularAcceleration);
    auto [getAngularDrag, setAngularDrag] = extra(&LumObject::angularDrag, &LumObjectExtras::angularDrag);
    auto [getMaxAngular, setMaxAngular] = extra(&LumObject::maxAngular, &LumObjectExtras::maxAngular);
    auto [getHealth, setHealth] = extra(&LumObject::health, &LumObjectExtras::health);
    auto [getCollisionXDrag, setCollisionXDrag] = extra(&LumObject::collisionXDrag, &LumObjectExtras::collisionXDrag);
    auto [getCollisionYDrag, setCollisionYDrag] = extra(&LumObject::collisionYDrag, &LumObjectExtras::collisionYDrag);
    // Stores the reference only. The path's link back to its object is kept by set_path, which the
    // path property below uses.
    auto [getPath, setPath] = extra(&LumObject::path, &LumObjectExtras::path);

    b.constructor<double, double, double, double>(arg("X", 0.0), arg("Y", 0.0), arg("Width", 0.0), arg("Height", 0.0))
        .field("x", &LumObject::x)
        .field("y", &LumObject::y)
        .field("width", &LumObject::width)
        .field("height", &LumObject::height)
        .field("pixelPerfectRender", &LumObject::pixelPerfectRender)
        .field("pixelPerfectPosition", &LumObject::pixelPerfectPosition)
        .field("angle", &LumObject::angle)
        .field("moves", &LumObject::moves)
        .field("immovable", &LumObject::immovable)
        .field("scrollFactor", &LumObject::scrollFactor)
        .field("velocity", &LumObject::velocity)
        .field<LumPointSlot>("acceleration", getAcceleration, setAcceleration)
        .field<LumPointSlot>("drag", getDrag, setDrag)
        .field<LumPointSlot>("maxVelocity", getMaxVelocity, setMaxVelocity)
        .field("last", &LumObject::last)
        .field("mass", getMass, setMass)
        .field("elasticity", getElasticity, setElasticity)
        .field("angularVelocity", &LumObject::angularVelocity)
        .field("angularAcceleration", getAngularAcceleration, setAngularAcceleration)
        .field("angularDrag", getAngularDrag, setAngularDrag)
        .field("maxAngular", getMaxAngular, setMaxAngular)
        .field("health", getHealth, setHealth)
        .field("touching", getTouching, setTouching)
        .field("wasTouching", getWasTouching, setWasTouching)
        .field("allowCollisions", getAllow, setAllow)
        .field("collisionXDrag", getCollisionXDrag, setCollisionXDrag)
        .field("collisionYDrag", getCollisionYDrag, setCollisionYDrag)
        .field<runtime::Ref<LumPath>>("path", getPath, setPath, runtime::mayBeNull)
        // The scratch point and rectangle are made again when read empty.
        .field<runtime::Ref<LumPoint>>("_point", [](LumObject& o) { return Dynamic::instance(o.scratchPoint().get()); },
               [](LumObject& o, const Dynamic& v) { o.extras()._point = runtime::ConvOf<runtime::Ref<LumPoint>>::from(v); },
               runtime::mayBeNull)
        .field<runtime::Ref<LumRect>>("_rect", [](LumObject& o) { return Dynamic::instance(o.scratchRect().get()); },
               [](LumObject& o, const Dynamic& v) { o.extras()._rect = runtime::ConvOf<runtime::Ref<LumRect>>::from(v); },
               runtime::mayBeNull)
        .property("x", nullptr, &LumObject::set_x)
        .property("y", nullptr, &LumObject::set_y)
        .property("width", &LumObject::get_width, &LumObject::set_width)
        .property("height", &LumObject::get_height, &LumObject::set_height)
        .property("angle", nullptr, &LumObject::set_angle)
        .property("moves", nullptr, &LumObject::set_moves)
        .property("immovable", nullptr, &LumObject::set_immovable)
        .property("solid", &LumObject::get_solid, &LumObject::set_solid)
        .property("collisonXDrag", &LumObject::get_collisonXDrag, &LumObject::set_collisonXDrag)
        .property("path", nullptr, &LumObject::set_path, runtime::mayBeNull)
        .property("pixelPerfectRender", nullptr, &LumObject::set_pixelPerfectRender)
        .method("initVars", &LumObject::initVars)
        .method("initMotionVars", &LumObject::initMotionVars)
        .method("update", &LumObject::update, arg("elapsed"))
        .method("updateMotion", &LumObject::updateMotion, arg("elapsed"))
        .method("draw", &LumObject::draw)
        .method("destroy", &LumObject::destroy)
        .method("getScreenPosition", &LumObject::getScreenPosition, opt("result"), opt("camera"))
        .method("getPosition", &LumObject::getPosition, opt("result"))
        .method("getMidpoint", &LumObject::getMidpoint, opt("point"))
        .method("getHitbox", &LumObject::getHitbox, opt("rect"))
        .method("getRotatedBounds", &LumObject::getRotatedBounds, opt("newRect"))
        .method("getBoundingBox", &LumObject::getBoundingBox, opt("camera"))
        .method("isPixelPerfectRender", &LumObject::isPixelPerfectRender, opt("camera"))
        .method("isOnScreen", &LumObject::isOnScreen, opt("camera"))
        .method("overlapsPoint", &LumObject::overlapsPoint, runtime::arg("point"), opt("inScreenSpace"), opt("camera"))
        .method("inWorldBounds", &LumObject::inWorldBounds)
        .rawMethod("screenCenter",
                   [](LumObject& o, Args a) {
                       // A missing argument and an explicit null both mean both axes.
                       const LumAxes axes = a.empty() || a[0].isNull() ? LumAxes::XY : LumAxes(a[0].toInt());
                       return Dynamic::instance(o.screenCenter(axes));
                   })
        .method("setPosition", &LumObject::setPosition, arg("x", 0.0), arg("y", 0.0))
        .method("setSize", &LumObject::setSize, arg("width"), arg("height"))
        .method("reset", &LumObject::reset, arg("x"), arg("y"))
        .method("hurt", &LumObject::hurt, arg("damage"))
        .method("toString", &LumObject::toString)
        .method("set_x", &LumObject::set_x, arg("value"))
        .method("set_y", &LumObject::set_y, arg("value"))
        .method("set_width", &LumObject::set_width, arg("value"))
        .method("set_height", &LumObject::set_height, arg("value"))
        .method("get_width", &LumObject::get_width)
        .method("get_height", &LumObject::get_height)
        .method("get_solid", &LumObject::get_solid)
        .method("set_solid", &LumObject::set_solid, arg("value"))
        .method("set_angle", &LumObject::set_angle, arg("value"))
        .method("set_moves", &LumObject::set_moves, arg("value"))
        .method("set_immovable", &LumObject::set_immovable, arg("value"))
        .method("set_pixelPerfectRender", &LumObject::set_pixelPerfectRender, arg("value"))
        .method("get_collisonXDrag", &LumObject::get_collisonXDrag)
        .method("set_collisonXDrag", &LumObject::set_collisonXDrag, arg("value"))
        .method("set_path", &LumObject::set_path, arg("value"))
        .rawMethod("set_allowCollisions",
                   [](LumObject& o, Args a) {
                       // Calling with no argument sets the mask to 0, after which get_solid
                       // answers false. The result goes back as a plain integer.
                       const int32_t v = a.empty() ? 0 : a[0].toInt();
                       return Dynamic(o.set_allowCollisions(v).value);
                   })
        .method("overlaps", &LumObject::overlaps, runtime::arg("ObjectOrGroup"), opt("InScreenSpace"), opt("Camera"))
        .method("overlapsAt", &LumObject::overlapsAt, runtime::arg("X"), runtime::arg("Y"), runtime::arg("ObjectOrGroup"),
                opt("InScreenSpace"), opt("Camera"))
        .rawMethod("overlapsCallback",
                   [](LumObject& o, Args a) {
                       // Takes the target from position 0, the screen-space flag from 3 and the
                       // camera from 4; the result is that of the plain overlap test.
                       auto at = [&](size_t i) { return lumen::scriptArg(a, i); };
                       return Dynamic(o.overlaps(at(0).as<lumen::LumBasic>(), at(3).toBool(), at(4).as<lumen::LumCamera>()));
                   })
        .rawMethod("overlapsAtCallback",
                   [](LumObject& o, Args a) {
                       // Here the target comes first and the coordinates follow at 1 and 2, while
                       // overlapsAt takes the coordinates first, so the arguments are reordered.
                       auto at = [&](size_t i) { return lumen::scriptArg(a, i); };
                       return Dynamic(o.overlapsAt(at(1).toFloat(), at(2).toFloat(), at(0).as<lumen::LumBasic>(),
                                                   at(3).toBool(), at(4).as<lumen::LumCamera>()));
                   })
        .rawMethod("isTouching", [](LumObject& o, Args a) { return Dynamic(o.isTouching(a.empty() ? 0 : a[0].toInt())); })
        .rawMethod("justTouched", [](LumObject& o, Args a) { return Dynamic(o.justTouched(a.empty() ? 0 : a[0].toInt())); })
        .staticMethod("separate", &LumObject::separate, runtime::arg("object1"), runtime::arg("object2"))
        .staticMethod("separateX", &LumObject::separateX, runtime::arg("object1"), runtime::arg("object2"))
        .staticMethod("separateY", &LumObject::separateY, runtime::arg("object1"), runtime::arg("object2"))
        .staticMethod("computeOverlapX", &LumObject::computeOverlapX, runtime::arg("object1"), runtime::arg("object2"),
                      runtime::arg("checkMaxOverlap", true))
        .staticMethod("computeOverlapY", &LumObject::computeOverlapY, runtime::arg("object1"), runtime::arg("object2"),
                      runtime::arg("checkMaxOverlap", true))
        .staticMethod("allowCollisionDrag", &LumObject::allowCollisionDrag, runtime::arg("type"), runtime::arg("object1"),
                      runtime::arg("object2"))
        .staticMethod("updateTouchingFlags", &LumObject::updateTouchingFlags, runtime::arg("object1"), runtime::arg("object2"))
        .staticMethod("updateTouchingFlagsX", &LumObject::updateTouchingFlagsX, runtime::arg("object1"), runtime::arg("object2"))
        .staticMethod("updateTouchingFlagsY", &LumObject::updateTouchingFlagsY, runtime::arg("object1"), runtime::arg("object2"))
        .staticField("SEPARATE_BIAS", &LumObject::SEPARATE_BIAS)
        .staticField("_firstSeparateLumRect", &LumObject::_firstSeparateLumRect)
        .staticField("_secondSeparateLumRect", &LumObject::_secondSeparateLumRect)
        .staticField("defaultPixelPerfectPosition", &LumObject::defaultPixelPerfectPosition);
    // Registered apart from the chain because the setter works on the flags type, so a small
    // function converts the script's integer on the way in and the stored value on the way out.
    reflect::property<LumObject>(LumObject::staticClass(), "allowCollisions", nullptr, [](LumObject& o, const Dynamic& v) {
        return Dynamic(o.set_allowCollisions(v.toInt()).value);
    });
}
