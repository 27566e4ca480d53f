// LumObject's overlap tests and collision response.

#include <algorithm>
#include <cmath>
#include <optional>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/tile/LumBaseTilemap.hpp"

namespace lumen {

// Slack that axisOverlap adds to the two movements before it calls an overlap too deep to come
// from this step. With movements of 3 and -2 the limit is 3 + 2 + 4 = 9.
double LumObject::SEPARATE_BIAS = 4.0;
// Scratch boxes shared by computeOverlapX and computeOverlapY. Each call fills them anew before
// testing, so nothing may rely on their contents between calls.
runtime::Ref<LumRect> LumObject::_firstSeparateLumRect = runtime::make<LumRect>();
runtime::Ref<LumRect> LumObject::_secondSeparateLumRect = runtime::make<LumRect>();

namespace {

// The comparisons are strict, so boxes that merely share an edge do not overlap: a box spanning 0
// to 10 and one starting at 10 fail on 10 < 10.
bool boxesOverlap(double ax, double ay, double aw, double ah, double bx, double by, double bw, double bh) {
    return bx + bw > ax && bx < ax + aw && by + bh > ay && by < ay + ah;
}

bool rectsOverlap(const LumRect& a, const LumRect& b) {
    return a.x + a.width > b.x && a.x < b.x + b.width && a.y + a.height > b.y && a.y < b.y + b.height;
}

LumCamera& cameraOr(LumCamera* camera) {
    LumCamera* c = camera ? camera : LumG::camera.get();
    if (!c) runtime::throwNullObject();
    return *c;
}

// One axis of separation, shared by x and y: `pos` reads the axis, `setPos` writes it.
struct Axis {
    double LumObject::*pos;
    double (LumPointSlot::*lastPos)() const;
    double (LumPointSlot::*vel)() const;
    double (LumObject::*setPos)(double);
    void (LumPointSlot::*setVel)(double);
    // The carry on the other axis: when y is separated, a rider on top is moved along x by
    // setOther, using otherPos and otherLast of the object that carries it.
    double (LumObject::*setOther)(double);
    double LumObject::*otherPos;
    double (LumPointSlot::*otherLast)() const;
    int32_t (LumObject::*drag)() const;  // drag kind of the carry on the other axis
    double (*overlap)(LumObject*, LumObject*, bool);
    bool (*separate)(LumObject*, LumObject*);
};

// A tilemap answers for its tiles through `callback`; the flag tells it the map came second.
std::optional<bool> tilemapHandOver(LumObject* o1, LumObject* o2, bool (*callback)(LumObject*, LumObject*)) {
    // When both are maps, o1 answers and o2 is treated as the plain object. An empty result means
    // that neither is a map, which the caller must tell apart from a map answering false.
    if (LumBaseTilemap* map = LumBaseTilemap::of(o1)) return map->overlapsWithCallback(o2, callback);
    if (LumBaseTilemap* map = LumBaseTilemap::of(o2)) return map->overlapsWithCallback(o1, callback, true);
    return std::nullopt;
}

// Pushes the pair apart along one axis, exchanges velocity and returns whether they overlapped. A
// positive overlap means o1 ran into o2 from the left or from above, so o1 is moved back by
// subtracting it and o2 by adding it; a negative one reverses both moves without extra cases.
bool separateAxis(const Axis& ax, LumObject* o1, LumObject* o2) {
    if (o1->immovable && o2->immovable) return false;
    if (std::optional<bool> byMap = tilemapHandOver(o1, o2, ax.separate)) return *byMap;
    // This call also sets the touching flags of both objects. A zero result means that nothing was
    // flagged and nothing needs moving.
    double overlap = ax.overlap(o1, o2, true);
    if (overlap == 0) return false;
    // The movements are taken before setPos changes the positions, because the drag test at the
    // end still needs to know which object caught up with the other.
    const double d1 = o1->*ax.pos - (o1->last.*ax.lastPos)();
    const double d2 = o2->*ax.pos - (o2->last.*ax.lastPos)();
    const double u1 = (o1->velocity.*ax.vel)();
    const double u2 = (o2->velocity.*ax.vel)();
    const double m1 = o1->mass(), m2 = o2->mass();
    const double e1 = o1->elasticity(), e2 = o2->elasticity();
    // Two movable objects each take half: an overlap of 3 moves o1 by -1.5 and o2 by +1.5. If only
    // one can move, it takes the full overlap and the other's velocity plus its own bounce: 100
    // against a resting wall with elasticity 0.5 becomes 0 - 100 * 0.5 = -50.
    if (!o1->immovable && !o2->immovable) {
        overlap *= 0.5;
        (o1->*ax.setPos)(o1->*ax.pos - overlap);
        (o2->*ax.setPos)(o2->*ax.pos + overlap);
        // With masses of 1 and velocities 10 and 0, elasticity 0 gives both 10 / 2 = 5, while
        // elasticity 1 swaps them to 0 and 10.
        const double momentum = m1 * u1 + m2 * u2;
        (o1->velocity.*ax.setVel)((momentum + e1 * m2 * (u2 - u1)) / (m1 + m2));
        (o2->velocity.*ax.setVel)((momentum + e2 * m1 * (u1 - u2)) / (m1 + m2));
    } else if (!o1->immovable) {
        (o1->*ax.setPos)(o1->*ax.pos - overlap);
        (o1->velocity.*ax.setVel)(u2 - u1 * e1);
    } else {
        (o2->*ax.setPos)(o2->*ax.pos + overlap);
        (o2->velocity.*ax.setVel)(u1 - u2 * e2);
    }
    // The object that caught up may be carried by the other. If a platform went from x 40 to 42
    // this step, the rider landing on it also gains 2. At most one of the two is carried.
    if (LumObject::allowCollisionDrag((o1->*ax.drag)(), o1, o2) && d1 > d2)
        (o1->*ax.setOther)(o1->*ax.otherPos + (o2->*ax.otherPos - (o2->last.*ax.otherLast)()));
    else if (LumObject::allowCollisionDrag((o2->*ax.drag)(), o2, o1) && d2 > d1)
        (o2->*ax.setOther)(o2->*ax.otherPos + (o1->*ax.otherPos - (o1->last.*ax.otherLast)()));
    return true;
}

// Separating x carries along y and therefore asks for collisionYDrag; kAxisY mirrors this. The
// last entry leads back into separateAxis with the same table, which is how a tilemap's callback
// stays on one axis.
const Axis kAxisX{&LumObject::x,      &LumPointSlot::x,       &LumPointSlot::x,
                  &LumObject::set_x,  &LumPointSlot::setX,    &LumObject::set_y,
                  &LumObject::y,      &LumPointSlot::y,       &LumObject::collisionYDrag,
                  &LumObject::computeOverlapX, &LumObject::separateX};
const Axis kAxisY{&LumObject::y,      &LumPointSlot::y,       &LumPointSlot::y,
                  &LumObject::set_y,  &LumPointSlot::setY,    &LumObject::set_x,
                  &LumObject::x,      &LumPointSlot::x,       &LumObject::collisionXDrag,
                  &LumObject::computeOverlapY, &LumObject::separateY};

// Signed overlap from the movements d1, d2 and the two leading edges; flags as given.
double axisOverlap(LumObject* o1, LumObject* o2, double d1, double d2, bool limit, double forward,
                   double backward, LumDirectionFlags lead, LumDirectionFlags trail) {
    const double maxOverlap = std::abs(d1) + std::abs(d2) + LumObject::SEPARATE_BIAS;
    if (d1 > d2) {
        // A collision needs o1 to accept it on its leading side and o2 on the facing side. A
        // refusal returns before either object's touching flags change.
        if ((limit && forward > maxOverlap) || !(o1->allowCollisions & lead) || !(o2->allowCollisions & trail))
            return 0;
        o1->touching = o1->touching | lead;
        o2->touching = o2->touching | trail;
        return forward;
    }
    // Here o1 came from the far side and `backward` is negative, so its depth is -backward. With
    // o1 at 18 and o2 spanning 10 to 20 it is 18 - 10 - 10 = -2, and subtracting that puts o1 at
    // 20.
    if (d1 < d2) {
        if ((limit && -backward > maxOverlap) || !(o1->allowCollisions & trail) || !(o2->allowCollisions & lead))
            return 0;
        o1->touching = o1->touching | trail;
        o2->touching = o2->touching | lead;
        return backward;
    }
    return 0;
}

}  // namespace

bool LumObject::overlaps(LumBasic* target, bool inScreenSpace, LumCamera* camera) {
    if (LumTypedGroupBase* group = LumTypedGroupBase::resolveGroup(target)) {
        // The coordinates handed to the callback are ignored, since each member is tested against
        // this object's own position. Nested groups come back through the same branch.
        return LumTypedGroupBase::overlaps(
            [this](LumBasic* m, double, double, bool screen, LumCamera* cam) { return overlaps(m, screen, cam); },
            group, 0, 0, inScreenSpace, camera);
    }
    if (LumBaseTilemap* map = LumBaseTilemap::of(target)) return map->overlaps(this, inScreenSpace, camera);
    auto* t = dynamic_cast<LumObject*>(target);
    if (!t) runtime::throwNullObject();
    if (!inScreenSpace) return boxesOverlap(x, y, get_width(), get_height(), t->x, t->y, t->get_width(), t->get_height());
    LumCamera& cam = cameraOr(camera);
    runtime::Ref<LumPoint> p = t->getScreenPosition(LumPoint::get(), &cam);
    const LumPlainPoint at = screenPositionOn(&cam);
    // The result is worked out before p is put back, because its coordinates may not be relied on
    // afterwards.
    const bool hit = boxesOverlap(at.x, at.y, get_width(), get_height(), p->x, p->y, t->get_width(), t->get_height());
    p->put();
    return hit;
}

bool LumObject::overlapsAt(double atX, double atY, LumBasic* target, bool inScreenSpace, LumCamera* camera) {
    if (LumTypedGroupBase* group = LumTypedGroupBase::resolveGroup(target)) {
        return LumTypedGroupBase::overlaps(
            [this](LumBasic* m, double mx, double my, bool screen, LumCamera* cam) {
                return overlapsAt(mx, my, m, screen, cam);
            },
            group, atX, atY, inScreenSpace, camera);
    }
    // The map moves the opposite way instead of this object.
    if (LumBaseTilemap* map = LumBaseTilemap::of(target))
        return map->overlapsAt(map->x - (atX - x), map->y - (atY - y), this, inScreenSpace, camera);
    auto* t = dynamic_cast<LumObject*>(target);
    if (!t) runtime::throwNullObject();
    if (!inScreenSpace)
        return boxesOverlap(atX, atY, get_width(), get_height(), t->x, t->y, t->get_width(), t->get_height());
    return overlaps(t, true, camera);
}

// Both axes are run into variables first, since `separateX(...) || separateY(...)` would skip y
// after a hit on x. X goes first, and the y test then uses the corrected x positions.
bool LumObject::separate(LumObject* o1, LumObject* o2) {
    const bool sx = separateX(o1, o2);
    const bool sy = separateY(o1, o2);
    return sx || sy;
}

bool LumObject::separateX(LumObject* o1, LumObject* o2) { return separateAxis(kAxisX, o1, o2); }
bool LumObject::separateY(LumObject* o1, LumObject* o2) { return separateAxis(kAxisY, o1, o2); }

double LumObject::computeOverlapX(LumObject* o1, LumObject* o2, bool limit) {
    const double d1 = o1->x - o1->last.x();
    const double d2 = o2->x - o2->last.x();
    // Objects that moved equally did not close in on each other, so they report 0 even when their
    // boxes overlap.
    if (d1 == d2) return 0;
    const double w1 = o1->get_width(), w2 = o2->get_width();
    LumRect& a = *_firstSeparateLumRect;
    LumRect& b = *_secondSeparateLumRect;
    // The box covers the whole path along x: moving from 10 to 14 with width 8 gives 10 to 22. The
    // vertical place is last step's, so a walker that has just sunk into the floor is not stopped
    // sideways by it.
    a.set(o1->x - std::max(d1, 0.0), o1->last.y(), w1 + std::abs(d1), o1->get_height());
    b.set(o2->x - std::max(d2, 0.0), o2->last.y(), w2 + std::abs(d2), o2->get_height());
    if (!rectsOverlap(a, b)) return 0;
    return axisOverlap(o1, o2, d1, d2, limit, o1->x + w1 - o2->x, o1->x - w2 - o2->x, LumDirectionFlags::RIGHT,
                       LumDirectionFlags::LEFT);
}

double LumObject::computeOverlapY(LumObject* o1, LumObject* o2, bool limit) {
    const double d1 = o1->y - o1->last.y();
    const double d2 = o2->y - o2->last.y();
    if (d1 == d2) return 0;
    const double h1 = o1->get_height(), h2 = o2->get_height();
    LumRect& a = *_firstSeparateLumRect;
    LumRect& b = *_secondSeparateLumRect;
    // Unlike the x test, this uses the current position on the other axis, which separateX may
    // already have corrected.
    a.set(o1->x, o1->y - std::max(d1, 0.0), o1->get_width(), h1 + std::abs(d1));
    b.set(o2->x, o2->y - std::max(d2, 0.0), o2->get_width(), h2 + std::abs(d2));
    if (!rectsOverlap(a, b)) return 0;
    return axisOverlap(o1, o2, d1, d2, limit, o1->y + h1 - o2->y, o1->y - h2 - o2->y, LumDirectionFlags::DOWN,
                       LumDirectionFlags::UP);
}

// Tells whether o1 may be carried along by o2, so the order of the arguments matters. An o2 that
// is inactive or does not move carries nothing, and an unknown type counts as no drag.
bool LumObject::allowCollisionDrag(int32_t type, LumObject* o1, LumObject* o2) {
    if (!o2->active || !o2->moves) return false;
    switch (type) {
        case LUM_COLLISION_DRAG_NEVER: return false;
        case LUM_COLLISION_DRAG_ALWAYS: return true;
        case LUM_COLLISION_DRAG_IMMOVABLE: return o2->immovable;
        case LUM_COLLISION_DRAG_HEAVIER: return o2->immovable || o2->mass() > o1->mass();
        default: return false;
    }
}

// Runs the same tests as separate() without moving anything or changing velocities. Both axes must
// run here too, so that each can set its flags.
bool LumObject::updateTouchingFlags(LumObject* o1, LumObject* o2) {
    const bool tx = updateTouchingFlagsX(o1, o2);
    const bool ty = updateTouchingFlagsY(o1, o2);
    return tx || ty;
}

bool LumObject::updateTouchingFlagsX(LumObject* o1, LumObject* o2) {
    if (std::optional<bool> byMap = tilemapHandOver(o1, o2, &LumObject::updateTouchingFlagsX)) return *byMap;
    // With the limit off, an overlap deeper than this step's movement still sets the flags.
    return computeOverlapX(o1, o2, false) != 0;
}

bool LumObject::updateTouchingFlagsY(LumObject* o1, LumObject* o2) {
    if (std::optional<bool> byMap = tilemapHandOver(o1, o2, &LumObject::updateTouchingFlagsY)) return *byMap;
    return computeOverlapY(o1, o2, false) != 0;
}

}  // namespace lumen
