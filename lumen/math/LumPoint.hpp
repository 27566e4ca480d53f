/*
 * Stores a pair of doubles and does vector arithmetic, angles, products and normals on them,
 * recycling the objects through a replaceable pool. A point leaves through get() or weak(), is
 * changed in place by chained calls or read by queries, and goes back through put(). The flags
 * _weak, _inPool and _slotOwned steer that cycle: they decide whether putWeak() acts and whether
 * put() accepts the object. Operators and the ...New methods build their result in a separate
 * point, while the in-place methods return the receiver. A method taking a point by reference
 * checks it with need() before reading it, so null raises the runtime's null-object error.
 */
#pragma once
// The engine's 2-D point and vector, and its one shared pool.
//
// Short-lived points are taken with get() and handed back with put(). A weak point
// (weak()) exists only to be passed into one call: every operation that takes a point
// argument calls putWeak() on it once it has read it, which returns a weak point to the
// pool and leaves any other point alone. The receiver and result points are never put back.
//
// Coordinate writes go through the virtual set_x / set_y (x before y unless noted), so a
// LumCallbackPoint sees every change; reading x and y reads the fields.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>

#include "lumen/math/LumMath.hpp"
#include "lumen/util/ILumPooled.hpp"
#include "lumen/util/LumPool.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumMatrix;
class LumRect;
class LumPoint;

using LumPointRef = runtime::Ref<LumPoint>;

// In-place methods return a bare pointer to the receiver for chaining. That pointer carries no
// count, so a reference held elsewhere must keep the point alive; methods that may hand out
// another point return LumPointRef instead.
class LumPoint : public runtime::Object, public ILumPooled {
    RT_CLASS(LumPoint)
public:
    // Tolerance per coordinate for isZero() and equals(). The squared form serves tests on
    // products of coordinates, such as isParallelWeak().
    static constexpr double EPSILON = 1e-7;
    static constexpr double EPSILON_SQUARED = EPSILON * EPSILON;

    // During construction a virtual call stops at this class, so a subclass's setter overrides do
    // not see these first writes.
    explicit LumPoint(double x = 0, double y = 0) { LumPoint::set(x, y); }

    double x = 0;
    double y = 0;
    // Set by weak() and cleared when put() accepts the point, so the next user of the recycled
    // object gets an ordinary one.
    bool _weak = false;
    // Guards against a double put: true from put() until get() hands the object out again.
    bool _inPool = false;
    // Set on a point field's own object (LumPointSlot), which the field goes on using: it never
    // joins the pool. A copy is an ordinary point.
    struct SlotOwned {
        bool on = false;
        SlotOwned() noexcept = default;
        // Ignores the source, so the default initializer leaves the new flag false.
        SlotOwned(const SlotOwned&) noexcept {}
        // Keeps the target's own flag: it describes the object, not the value being assigned.
        SlotOwned& operator=(const SlotOwned&) noexcept { return *this; }
        SlotOwned& operator=(bool v) noexcept {
            on = v;
            return *this;
        }
        explicit operator bool() const noexcept { return on; }
    } _slotOwned;

    // ---- pool ----
    using Pool = LumPool<LumPoint>;
    // The pool every point goes back to; scripts may replace it.
    static const runtime::Ref<Pool>& pool() { return poolSlot(); }
    // A null pool is accepted here, but get() then throws, as does put() on a point it would
    // otherwise accept; poolSize() reports 0.
    static void set_pool(runtime::Ref<Pool> p) { poolSlot() = std::move(p); }
    static runtime::Ref<Pool>& poolSlot();
    static int32_t poolSize();

    static LumPointRef get(double x = 0, double y = 0);
    static LumPointRef weak(double x = 0, double y = 0);
    // A point that does not come from the pool (it joins it when put).
    static LumPointRef _new(double x = 0, double y = 0) { return LumPointRef(runtime::make<LumPoint>(x, y)); }

    void put() override;
    // Clears nothing itself. Once put() has accepted the point it is no longer weak, so a second
    // call, as when both operands are the same weak point, does nothing.
    void putWeak() {
        if (_weak) put();
    }
    void destroy() override {}

    // ---- coordinates ----
    virtual LumPoint* set(double x = 0, double y = 0) {
        set_x(x);
        set_y(y);
        return this;
    }
    // The return value matters: zero() feeds what set_y returned into set_x, so an override should
    // return the value it wants passed on.
    virtual double set_x(double value) { return x = value; }
    virtual double set_y(double value) { return y = value; }
    double get_x() const noexcept { return x; }
    double get_y() const noexcept { return y; }

    // ---- in-place arithmetic; each returns the receiver ----
    LumPoint* add(double dx = 0, double dy = 0) {
        set_x(x + dx);
        set_y(y + dy);
        return this;
    }
    LumPoint* subtract(double dx = 0, double dy = 0) {
        set_x(x - dx);
        set_y(y - dy);
        return this;
    }
    // A missing y factor takes the x factor.
    LumPoint* scale(double kx, std::optional<double> ky = std::nullopt) {
        // Absent differs from zero: on (3, 4), scale(2) gives (6, 8) but scale(2, 0) gives (6, 0).
        const double fy = ky ? *ky : kx;
        set_x(x * kx);
        set_y(y * fy);
        return this;
    }
    LumPoint* addPoint(const LumPointRef& p) {
        // The null check comes before the first write, so a failed call leaves the receiver as it
        // was.
        const LumPoint& q = need(p);
        set_x(x + q.x);
        set_y(y + q.y);
        p->putWeak();
        return this;
    }
    LumPoint* subtractPoint(const LumPointRef& p) {
        const LumPoint& q = need(p);
        set_x(x - q.x);
        set_y(y - q.y);
        p->putWeak();
        return this;
    }
    LumPoint* scalePoint(const LumPointRef& p) {
        const LumPoint& q = need(p);
        set_x(x * q.x);
        set_y(y * q.y);
        p->putWeak();
        return this;
    }
    LumPoint* copyFrom(const LumPointRef& p) {
        const LumPoint& q = need(p);
        set_x(q.x);
        set_y(q.y);
        p->putWeak();
        return this;
    }
    LumPoint* negate() {
        set_x(x * -1);
        set_y(y * -1);
        return this;
    }
    LumPoint* normalize() {
        // Near-zero vectors are left alone, which avoids dividing by a zero length.
        if (isZero()) return this;
        // The factor is taken once, before x changes, because get_length() reads both fields. For
        // (3, 4) the length is 5 and the factor 0.2, giving (0.6, 0.8).
        const double f = 1 / get_length();
        set_x(x * f);
        set_y(y * f);
        return this;
    }
    // y first: the x write takes what the y write returned.
    LumPoint* zero() {
        set_x(set_y(0));
        return this;
    }
    LumPoint* floor() {
        // Rounding down comes before the conversion so that negative fractions go the right way:
        // -1.5 becomes -2, where plain truncation would give -1.
        set_x(floatToInt(std::floor(x)));
        set_y(floatToInt(std::floor(y)));
        return this;
    }
    LumPoint* ceil() {
        set_x(floatToInt(std::ceil(x)));
        set_y(floatToInt(std::ceil(y)));
        return this;
    }
    // Halves round toward positive infinity.
    LumPoint* round() {
        // Adding a half and flooring gives 2.5 -> 3 and -2.5 -> -2, unlike std::round, which takes
        // -2.5 to -3.
        set_x(floatToInt(std::floor(x + 0.5)));
        set_y(floatToInt(std::floor(y + 0.5)));
        return this;
    }

    // ---- copies; the receiver is unchanged ----
    // `result`, or a point from the pool, holding this point's coordinates.
    LumPointRef clone(const LumPointRef& result = nullptr) const {
        // A supplied result is overwritten and returned itself, so no pool access happens in that
        // case.
        LumPointRef r = result ? result : get();
        r->set_x(x);
        r->set_y(y);
        return r;
    }
    LumPointRef copyTo(const LumPointRef& result = nullptr) const { return clone(result); }
    // Works on a clone, and addPoint() puts a weak p back. The returned point is not weak, so the
    // caller must put() it if it is to be recycled.
    LumPointRef addNew(const LumPointRef& p) const {
        LumPointRef r = clone();
        r->addPoint(p);
        return r;
    }
    LumPointRef subtractNew(const LumPointRef& p) const {
        LumPointRef r = clone();
        r->subtractPoint(p);
        return r;
    }
    LumPointRef scaleNew(double k) const {
        LumPointRef r = clone();
        r->scale(k);
        return r;
    }
    LumPointRef negateNew() const {
        LumPointRef r = clone();
        r->negate();
        return r;
    }

    // ---- operator functions ----
    static LumPointRef plusOp(const LumPointRef& a, const LumPointRef& b) {
        const LumPoint &p = need(a), &q = need(b);
        // The operands are read before they go back to the pool, where a later get() could
        // overwrite them.
        LumPointRef r = get(p.x + q.x, p.y + q.y);
        a->putWeak();
        b->putWeak();
        return r;
    }
    static LumPointRef minusOp(const LumPointRef& a, const LumPointRef& b) {
        const LumPoint &p = need(a), &q = need(b);
        LumPointRef r = get(p.x - q.x, p.y - q.y);
        a->putWeak();
        b->putWeak();
        return r;
    }
    static LumPointRef scaleOp(const LumPointRef& a, double k) {
        const LumPoint& p = need(a);
        LumPointRef r = get(p.x * k, p.y * k);
        a->putWeak();
        return r;
    }
    // Zero k is not refused: 6 / 0 yields infinity and 0 / 0 yields NaN, both of which isValid()
    // reports as false.
    static LumPointRef divideOp(const LumPointRef& a, double k) {
        const LumPoint& p = need(a);
        LumPointRef r = get(p.x / k, p.y / k);
        a->putWeak();
        return r;
    }
    // Only b is put back when weak; a is the target and stays out, since its object is what the
    // caller receives.
    static LumPoint* plusEqualOp(const LumPointRef& a, const LumPointRef& b) {
        LumPoint& p = need(a);
        const LumPoint& q = need(b);
        p.set_x(p.x + q.x);
        p.set_y(p.y + q.y);
        b->putWeak();
        return &p;
    }
    static LumPoint* minusEqualOp(const LumPointRef& a, const LumPointRef& b) {
        LumPoint& p = need(a);
        const LumPoint& q = need(b);
        p.set_x(p.x - q.x);
        p.set_y(p.y - q.y);
        b->putWeak();
        return &p;
    }
    static LumPoint* scaleEqualOp(const LumPointRef& a, double k) { return need(a).scale(k); }

    // ---- exchange with any plain point type with fields x and y (the platform's point) ----
    template <class F>
    LumPoint* copyFromFlash(const F& f) {
        return set(f.x, f.y);
    }
    template <class F>
    F& copyToFlash(F& f) const {
        // The target is a plain type, so these are direct field writes, and the same f is returned
        // for chaining.
        f.x = x;
        f.y = y;
        return f;
    }
    template <class F>
    F& addToFlash(F& f) const {
        f.x += x;
        f.y += y;
        return f;
    }
    template <class F>
    F& subtractFromFlash(F& f) const {
        f.x -= x;
        f.y -= y;
        return f;
    }
    template <class F>
    static LumPointRef plusFlashOp(const LumPointRef& a, const F& f) {
        const LumPoint& p = need(a);
        LumPointRef r = get(f.x + p.x, f.y + p.y);
        a->putWeak();
        return r;
    }
    template <class F>
    static LumPointRef minusFlashOp(const LumPointRef& a, const F& f) {
        const LumPoint& p = need(a);
        LumPointRef r = get(p.x - f.x, p.y - f.y);
        a->putWeak();
        return r;
    }
    // The mirror of minusFlashOp: the plain point is the left operand, so f (5, 5) and a (2, 1)
    // give (3, 4).
    template <class F>
    static LumPointRef minusFlashOp2(const F& f, const LumPointRef& a) {
        const LumPoint& p = need(a);
        LumPointRef r = get(f.x - p.x, f.y - p.y);
        a->putWeak();
        return r;
    }
    template <class F>
    static LumPoint* plusEqualFlashOp(const LumPointRef& a, const F& f) {
        LumPoint& p = need(a);
        p.set_x(p.x + f.x);
        p.set_y(p.y + f.y);
        return &p;
    }
    template <class F>
    static LumPoint* minusEqualFlashOp(const LumPointRef& a, const F& f) {
        LumPoint& p = need(a);
        p.set_x(p.x - f.x);
        p.set_y(p.y - f.y);
        return &p;
    }

    // ---- queries ----
    bool isZero() const noexcept { return std::fabs(x) < EPSILON && std::fabs(y) < EPSILON; }
    bool isValid() const noexcept { return !std::isnan(x) && !std::isnan(y) && std::isfinite(x) && std::isfinite(y); }
    // Compares the squared length with 1, which needs no square root; the allowed deviation is
    // below 1e-14.
    bool isNormalized() const noexcept { return std::fabs(x * x + y * y - 1) < EPSILON_SQUARED; }
    bool inCoords(double left, double top, double width, double height) const noexcept {
        return LumMath::pointInCoordinates(x, y, left, top, width, height);
    }
    bool inRect(LumRect* rect) const;
    double distanceTo(const LumPointRef& p) const {
        const LumPoint& q = need(p);
        const double dx = x - q.x, dy = y - q.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        p->putWeak();
        return d;
    }
    double dist(const LumPointRef& p) const {
        // Subtracts in the opposite order to distanceTo(), which squaring cancels, so both give
        // the same distance.
        const double d = std::sqrt(distSquaredOf(need(p)));
        p->putWeak();
        return d;
    }
    // Skips the square root: from (0, 0) to (3, 4) it gives 25, to be compared with a squared
    // radius.
    double distSquared(const LumPointRef& p) const {
        const double d = distSquaredOf(need(p));
        p->putWeak();
        return d;
    }
    bool equals(const LumPointRef& p) const {
        const LumPoint& q = need(p);
        // The tolerance applies to each axis separately and includes the limit itself. A NaN
        // coordinate makes the result false, even for a point compared with itself.
        const bool result = std::fabs(x - q.x) <= EPSILON && std::fabs(y - q.y) <= EPSILON;
        p->putWeak();
        return result;
    }

    // ---- properties ----
    double get_length() const noexcept { return std::sqrt(y * y + x * x); }
    double set_length(double length);
    double get_lengthSquared() const noexcept { return y * y + x * x; }
    // The x part of the unit vector, 0.6 for (3, 4). A near-zero point gives 0 instead of a
    // division by zero.
    double get_dx() const noexcept { return isZero() ? 0 : x / get_length(); }
    double get_dy() const noexcept { return isZero() ? 0 : y / get_length(); }
    // The lx/ly and rx/ry pairs give the same numbers as leftNormal() and rightNormal() without
    // taking a point: (1, 0) has left (0, -1) and right (0, 1).
    double get_lx() const noexcept { return y; }
    double get_ly() const noexcept { return -x; }
    double get_rx() const noexcept { return -y; }
    double get_ry() const noexcept { return x; }
    double get_radians() const noexcept { return std::atan2(y, x); }
    double set_radians(double radians);
    double get_degrees() const noexcept { return std::atan2(y, x) * (180 / std::numbers::pi); }
    double set_degrees(double degrees) {
        set_radians((std::numbers::pi / 180) * degrees);
        // Returns the degrees passed in, not what set_radians() returned, so no conversion error
        // shows in a chained assignment.
        return degrees;
    }

    // ---- geometry ----
    LumPoint* setPolarRadians(double length, double radians) {
        set_x(std::cos(radians) * length);
        set_y(length * std::sin(radians));
        return this;
    }
    LumPoint* setPolarDegrees(double length, double degrees) { return setPolarRadians(length, (std::numbers::pi / 180) * degrees); }
    // These four leave a weak argument weak.
    double radiansTo(const LumPointRef& p) const {
        const LumPoint& q = need(p);
        // The angle of the vector from this point to p: from (0, 0) to (0, 5) it is pi/2.
        // radiansFrom() swaps the subtraction and gives -pi/2 for the same pair.
        return std::atan2(q.y - y, q.x - x);
    }
    double radiansFrom(const LumPointRef& p) const {
        const LumPoint& q = need(p);
        return std::atan2(y - q.y, x - q.x);
    }
    double degreesTo(const LumPointRef& p) const { return radiansTo(p) * (180 / std::numbers::pi); }
    double degreesFrom(const LumPointRef& p) const { return radiansFrom(p) * (180 / std::numbers::pi); }
    double radiansBetween(const LumPointRef& p) const;
    double degreesBetween(const LumPointRef& p) const;
    // Compass degrees toward p (0 up, 90 right) from a cheap arctangent, not atan2.
    double angleBetween(const LumPointRef& p) const;

    LumPoint* rotateByRadians(double radians) { return rotateWithTrig(std::sin(radians), std::cos(radians)); }
    LumPoint* rotateByDegrees(double degrees) { return rotateByRadians((std::numbers::pi / 180) * degrees); }
    LumPoint* rotateWithTrig(double sin, double cos) {
        // The old x is saved because set_x overwrites it before y is computed. Turning (1, 0) with
        // sin 1 and cos 0 gives (0, 1); using the new x would give (0, 0).
        const double x0 = x;
        set_x(x * cos - y * sin);
        set_y(cos * y + x0 * sin);
        return this;
    }
    LumPoint* pivotRadians(const LumPointRef& pivot, double radians);
    LumPoint* pivotDegrees(const LumPointRef& pivot, double degrees) {
        return pivotRadians(pivot, (std::numbers::pi / 180) * degrees);
    }
    LumPoint* rotate(const LumPointRef& pivot, double degrees) { return pivotDegrees(pivot, degrees); }

    LumPointRef leftNormal(const LumPointRef& result = nullptr) const {
        LumPointRef n = result ? result : get();
        // Both values are computed before either write, so `result` may be this very point.
        const double nx = y, ny = -x;
        n->set_x(nx);
        n->set_y(ny);
        return n;
    }
    LumPointRef rightNormal(const LumPointRef& result = nullptr) const {
        LumPointRef n = result ? result : get();
        const double nx = -y, ny = x;
        n->set_x(nx);
        n->set_y(ny);
        return n;
    }

    double dot(const LumPointRef& p) const { return dotProduct(p); }
    // The plain form puts a weak argument back; the form ending in Weak leaves it out of the pool,
    // so a caller can use the same weak point in several steps and put it back once.
    double dotProduct(const LumPointRef& p) const {
        const double d = dotProductWeak(p);
        p->putWeak();
        return d;
    }
    double dotProductWeak(const LumPointRef& p) const {
        const LumPoint& q = need(p);
        return q.y * y + q.x * x;
    }
    double dotProdWithNormalizing(const LumPointRef& p) const;
    double crossProductLength(const LumPointRef& p) const {
        const double d = crossProductLengthWeak(p);
        p->putWeak();
        return d;
    }
    double crossProductLengthWeak(const LumPointRef& p) const {
        const LumPoint& q = need(p);
        // Signed, despite the name: (1, 0) with (0, 1) gives 1, and swapping the two gives -1.
        return x * q.y - y * q.x;
    }
    double perpProduct(const LumPointRef& p) const {
        const double d = perpProductWeak(p);
        p->putWeak();
        return d;
    }
    double perpProductWeak(const LumPointRef& p) const {
        const LumPoint& q = need(p);
        // The negative of crossProductLengthWeak() for the same pair.
        return y * q.x - x * q.y;
    }
    bool isParallel(const LumPointRef& p) const {
        const bool r = isParallelWeak(p);
        p->putWeak();
        return r;
    }
    bool isParallelWeak(const LumPointRef& p) const {
        const LumPoint& q = need(p);
        // The product grows with both lengths, so this is not a fixed angular tolerance. Opposite
        // directions count as parallel, and a zero vector passes against any finite one.
        return std::fabs(x * q.y - y * q.x) < EPSILON_SQUARED;
    }
    bool isPerpendicular(const LumPointRef& p) const {
        const LumPoint& q = need(p);
        const bool r = std::fabs(q.y * y + q.x * x) < EPSILON_SQUARED;
        p->putWeak();
        return r;
    }

    LumPointRef projectTo(const LumPointRef& v, const LumPointRef& result = nullptr) const;
    LumPointRef projectToNormalized(const LumPointRef& v, const LumPointRef& result = nullptr) const {
        // The projection reads v first; only then may a weak v return to the pool.
        LumPointRef r = projectToNormalizedWeak(v, result);
        v->putWeak();
        return r;
    }
    LumPointRef projectToNormalizedWeak(const LumPointRef& v, const LumPointRef& result = nullptr) const;

    // The first line starts at a and runs along this vector, the second starts at b and runs along v.
    double ratio(const LumPointRef& a, const LumPointRef& b, const LumPointRef& v) const;
    double ratioWeak(const LumPointRef& a, const LumPointRef& b, const LumPointRef& v) const;
    LumPointRef findIntersection(const LumPointRef& a, const LumPointRef& b, const LumPointRef& v,
                                 const LumPointRef& result = nullptr) const;
    LumPointRef findIntersectionInBounds(const LumPointRef& a, const LumPointRef& b, const LumPointRef& v,
                                         const LumPointRef& result = nullptr) const;

    LumPoint* bounce(const LumPointRef& normal, double bounceCoeff = 1);
    LumPoint* bounceWithFriction(const LumPointRef& normal, double bounceCoeff = 1, double friction = 0);
    LumPoint* truncate(double max);
    int32_t sign(const LumPointRef& a, const LumPointRef& b) const;
    LumPoint* transform(const LumMatrix& m);

    std::string toString() const override;

protected:
    // Turns a null reference into the runtime's error instead of undefined behaviour. The returned
    // reference does not hold the point, so p must stay alive while it is used.
    static LumPoint& need(const LumPointRef& p) {
        if (!p) runtime::throwNullObject();
        return *p;
    }

private:
    // Takes a bare reference and leaves the pool alone; dist() and distSquared() do the putWeak()
    // afterwards.
    double distSquaredOf(const LumPoint& q) const noexcept {
        const double dx = q.x - x, dy = q.y - y;
        return dx * dx + dy * dy;
    }
};

// The spelling of the point object in reflection and in the engine's older code.
using LumBasePoint = LumPoint;

// An explicit specialization has to be declared before a use that would instantiate the generic
// version, so it stands ahead of the inline pool code below.
template <>
runtime::ClassInfo& LumPool<LumPoint>::staticClass();

inline int32_t LumPoint::poolSize() { return pool() ? pool()->_count : 0; }

inline LumPointRef LumPoint::get(double x, double y) {
    Pool* p = pool().get();
    if (!p) runtime::throwNullObject();
    LumPointRef point = p->get();
    // A recycled object still has its previous coordinates, so both are written on each get(),
    // through the virtual set().
    point->set(x, y);
    // Without this reset the next put() would take the point for one already in the pool and
    // ignore it.
    point->_inPool = false;
    return point;
}

inline LumPointRef LumPoint::weak(double x, double y) {
    LumPointRef point = get(x, y);
    // Marked after get(), which hands out ordinary points; from here the first call that does
    // putWeak() on it ends its use.
    point->_weak = true;
    return point;
}

inline void LumPoint::put() {
    // Repeated puts, parts, slot-owned points and objects the pool does not take are ignored
    // silently, so callers need not check first.
    if (_inPool || isPart() || _slotOwned || !Pool::takes(this)) return;
    Pool* p = pool().get();
    // Checked before the flags change, so a throw leaves the point's state as it was.
    if (!p) runtime::throwNullObject();
    // Both flags are settled before the hand-over, so the object is already marked as pooled and
    // no longer weak when the pool receives it.
    _inPool = true;
    _weak = false;
    p->putUnsafe(this);
}

}  // namespace lumen
