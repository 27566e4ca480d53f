/*
 * Implements the longer vector operations of LumPoint, its shared pool slot and its reflection. An
 * operation reads its point arguments, computes, and then calls putWeak on them, which lets weak
 * temporaries return to the pool; the variants with Weak in their name skip that release so a
 * caller can go on using the points. Coordinates are written through set_x and set_y, so a
 * subclass that overrides the setters sees each change. Reflection is split in two: the object's
 * own members, and static entries that take the receiver as their first argument.
 */
#include "lumen/math/LumPoint.hpp"

#include <cmath>
#include <numbers>

#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "lumen/util/LumPoolReflect.hpp"
#include "runtime/SavedData.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

using runtime::Ref;

namespace {
constexpr double kToDeg = 180 / std::numbers::pi;
// Marks "no answer" in ratioWeak and in the intersection methods, whose callers test for it with
// isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// The pool is created on the first call, so it exists however early in start-up a point is needed.
// The reference is to the slot itself, whose address the reflection of the class publishes as
// "pool".
Ref<LumPoint::Pool>& LumPoint::poolSlot() {
    static Ref<Pool> slot = runtime::make<Pool>();
    return slot;
}

bool LumPoint::inRect(LumRect* rect) const { return LumMath::pointInLumRect(x, y, rect); }

// Keeps the direction and changes the length; a negative length therefore points the vector the
// opposite way. The return value is the length asked for, as an assignment gives, not the one
// reached.
double LumPoint::set_length(double length) {
    // A zero vector has no direction to stretch along, so it stays as it is.
    if (isZero()) return length;
    // The angle must be read before set_x, which changes one of the coordinates it is worked out
    // from.
    const double a = get_radians();
    set_x(length * std::cos(a));
    set_y(length * std::sin(a));
    return length;
}

// Keeps the length and changes the direction. The length is taken first because set_x would
// already alter it; a zero vector stays zero at any angle.
double LumPoint::set_radians(double radians) {
    const double len = get_length();
    set_x(len * std::cos(radians));
    set_y(len * std::sin(radians));
    return radians;
}

// Dot product over the product of the lengths, then the arc cosine. The result is unsigned, from 0
// to pi, so it does not tell which way to turn: (1, 0) and (0, 2) give 0 / (1 * 2) = 0 and thus
// pi/2. If either vector has zero length the quotient is 0/0 and the result NaN.
double LumPoint::radiansBetween(const LumPointRef& p) const {
    const LumPoint& q = need(p);
    const double r = std::acos((q.y * y + q.x * x) / (get_length() * q.get_length()));
    // Comes after the last use of q, which refers to the same point: once released, a weak point
    // may be reused with other numbers.
    p->putWeak();
    return r;
}

double LumPoint::degreesBetween(const LumPointRef& p) const {
    const LumPoint& q = need(p);
    const double r = kToDeg * std::acos((q.y * y + q.x * x) / (get_length() * q.get_length()));
    p->putWeak();
    return r;
}

// Direction from this point to p in degrees, with 0 straight up (towards smaller y), 90 right, 180
// down and -90 left. It replaces the arc tangent with a linear ratio that is exact at multiples of
// 45 degrees and a few degrees off between them: an offset of (2, 1) gives 30 + 90 = 120, where
// the true angle is about 116.6. Do not mix it with exact angles in comparisons.
double LumPoint::angleBetween(const LumPointRef& p) const {
    const LumPoint& q = need(p);
    const double dx = q.x - x, dy = q.y - y;
    double result = 0;
    // Coinciding points would divide 0 by 0 below; they keep the result 0.
    if (dx != 0 || dy != 0) {
        const double c1 = std::numbers::pi * 0.25;
        const double c2 = c1 * 3;
        const double ay = std::fabs(dy);
        // Works in the half plane of positive dy, using ay: the first form runs from 0 to pi/2 for
        // dx >= 0, the second from pi/2 to pi for dx < 0. The denominators are |dx| + |dy| in
        // both, so they are positive here.
        double a = dx >= 0 ? c1 - c1 * (dx - ay) / (dx + ay) : c2 - c1 * (dx + ay) / (ay - dx);
        // Mirrors the angle back for offsets that point up.
        if (dy < 0) a = -a;
        const double g = kToDeg * a;
        // Moves zero from right to up while staying within -180 to 180. Left has g = 180 and
        // becomes 180 - 270 = -90; adding 90 would have given 270.
        result = g > 90 ? g - 270 : g + 90;
    }
    p->putWeak();
    return result;
}

// Turns through the polar form of the offset from the pivot, so a point on the pivot stays on it.
LumPoint* LumPoint::pivotRadians(const LumPointRef& pivot, double radians) {
    // Example: (3, 1) about (1, 1) by pi/2 has the offset (2, 0), so length 2 and angle pi/2, and
    // lands on (1, 3) up to rounding.
    const LumPoint& q = need(pivot);
    const double ox = x - q.x, oy = y - q.y;
    const double a = std::atan2(oy, ox) + radians;
    const double len = std::sqrt(oy * oy + ox * ox);
    // Both coordinates are worked out before either setter runs, so the pivot may even be this
    // same point.
    const double nx = q.x + len * std::cos(a);
    const double ny = q.y + len * std::sin(a);
    set_x(nx);
    set_y(ny);
    pivot->putWeak();
    return this;
}

// Signed length of this vector along the direction of p. Only p is scaled to unit length, in local
// copies, so p keeps its numbers: (3, 4) with (0, 2) uses (0, 1) and gives 4.
double LumPoint::dotProdWithNormalizing(const LumPointRef& p) const {
    const LumPoint& q = need(p);
    double nx = q.x, ny = q.y;
    // A vector this close to zero is used as it stands, since dividing by its length would give
    // huge or undefined numbers. The product is then close to zero for ordinary receivers.
    if (!(std::fabs(nx) < EPSILON && std::fabs(ny) < EPSILON)) {
        const double f = 1 / std::sqrt(ny * ny + nx * nx);
        nx *= f;
        ny *= f;
    }
    const double r = y * ny + x * nx;
    p->putWeak();
    return r;
}

// Projects this vector on v, which may have any length except zero, because s divides its square
// out again: (3, 4) on (2, 0) has d = 6 and s = 4, giving (6 * 2 / 4, 0) = (3, 0). A zero v makes
// both coordinates 0/0, so NaN.
LumPointRef LumPoint::projectTo(const LumPointRef& v, const LumPointRef& result) const {
    const LumPoint& w = need(v);
    const double d = x * w.x + y * w.y;
    const double s = w.x * w.x + w.y * w.y;
    // Without a result point one is taken from get(). The products d and s are already computed,
    // so the result may also be the receiver.
    LumPointRef r = result ? result : get();
    r->set_x(d * w.x / s);
    r->set_y(w.y * d / s);
    v->putWeak();
    return r;
}

// Skips the division by the squared length, so v must be a unit vector. With v = (2, 0) the vector
// (3, 4) would give (12, 0), four times the true projection. v is not released here.
LumPointRef LumPoint::projectToNormalizedWeak(const LumPointRef& v, const LumPointRef& result) const {
    const LumPoint& w = need(v);
    const double d = w.y * y + w.x * x;
    LumPointRef r = result ? result : get();
    r->set_x(d * w.x);
    r->set_y(w.y * d);
    return r;
}

// Solves a + t * this = b + s * v for t, the distance from a to the crossing counted in lengths of
// this vector. With this = (2, 0), a = (0, 0), b = (1, -1) and v = (0, 1) it gives -1 / -2 = 0.5,
// so the lines cross at (1, 0). The value is not limited to 0..1; callers that want segments must
// check it.
double LumPoint::ratioWeak(const LumPointRef& a, const LumPointRef& b, const LumPointRef& v) const {
    const LumPoint &pa = need(a), &pb = need(b), &w = need(v);
    // Parallel lines make the cross product, and with it the divisor below, zero; a vector of
    // almost no length has no usable direction. Both cases answer NaN.
    if (std::fabs(x * w.y - y * w.x) < EPSILON_SQUARED || x * x + y * y < EPSILON_SQUARED ||
        w.x * w.x + w.y * w.y < EPSILON_SQUARED)
        return kNaN;
    const double ox = pb.x - pa.x, oy = pb.y - pa.y;
    return (w.x * oy - w.y * ox) / (w.x * y - w.y * x);
}

// Same value as ratioWeak, followed by the release of the three points. Use it only when the
// caller is done with them.
double LumPoint::ratio(const LumPointRef& a, const LumPointRef& b, const LumPointRef& v) const {
    const double t = ratioWeak(a, b, v);
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return t;
}

// Treats both inputs as endless lines, so the crossing may lie behind a or beyond the tips of the
// vectors. Parallel lines or a near-zero vector give a point with NaN in both coordinates rather
// than a null, so test the coordinates, not the reference.
LumPointRef LumPoint::findIntersection(const LumPointRef& a, const LumPointRef& b, const LumPointRef& v,
                                       const LumPointRef& result) const {
    // The weak variant is needed here, since a is read again below; ratio would already have
    // released it.
    const double t = ratioWeak(a, b, v);
    // Taken while a, b and v are still held, so the pool cannot supply one of them as the new
    // result.
    LumPointRef r = result ? result : get();
    if (std::isnan(t)) {
        r->set_x(kNaN);
        r->set_y(kNaN);
    } else {
        r->set_x(t * x + a->x);
        r->set_y(t * y + a->y);
    }
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return r;
}

// Segments from a to a + this and from b to b + v: the start points are excluded, the ends included.
LumPointRef LumPoint::findIntersectionInBounds(const LumPointRef& a, const LumPointRef& b, const LumPointRef& v,
                                               const LumPointRef& result) const {
    // With this = (2, 0) from a = (0, 0) and v = (0, 2) from b = (1, -1), both ratios are 0.5 and
    // the result is (1, 0). Had b been (0, -1), the segments would meet at a, t1 would be 0 and
    // the result NaN.
    const LumPoint &pa = need(a), &pb = need(b), &w = need(v);
    LumPointRef r = result ? result : get();
    const double t1 = ratioWeak(a, b, v);
    // The ratio along v: the formula of ratioWeak with the two lines exchanged, so the offset runs
    // from b to a. It stays NaN under the same three conditions that make t1 NaN.
    double t2 = kNaN;
    if (!(std::fabs(w.x * y - w.y * x) < EPSILON_SQUARED || w.x * w.x + w.y * w.y < EPSILON_SQUARED ||
          x * x + y * y < EPSILON_SQUARED)) {
        const double ox = pa.x - pb.x, oy = pa.y - pb.y;
        t2 = (x * oy - y * ox) / (x * w.y - y * w.x);
    }
    // Both ratios must lie in (0, 1]. Leaving out the start means that in a chain of segments a
    // joint belongs to the segment that ends there and not also to the one that begins there.
    if (!std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1) {
        r->set_x(t1 * x + pa.x);
        r->set_y(t1 * y + pa.y);
    } else {
        r->set_x(kNaN);
        r->set_y(kNaN);
    }
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return r;
}

// Subtracts the part along the normal (1 + bounceCoeff) times: a coefficient of 1 mirrors the
// vector, 0 leaves only the motion along the surface. The normal must have unit length. (3, 4) on
// (0, -1) has the dot product -4, so k = -8 and the result is (3, -4). The sign of the dot product
// is not tested, so a vector already leaving the surface is flipped as well.
LumPoint* LumPoint::bounce(const LumPointRef& normal, double bounceCoeff) {
    const LumPoint& n = need(normal);
    const double k = (n.y * y + n.x * x) * (bounceCoeff + 1);
    set_x(x - n.x * k);
    set_y(y - k * n.y);
    normal->putWeak();
    return this;
}

// Splits the vector into a part along the surface and one along the unit normal, then scales each
// by its own factor. friction is the share of surface motion that is kept: 1 keeps it all, 0 stops
// it. (3, 4) on (0, -1) with coefficient 1 and friction 0.5 splits into (3, 0) and (0, 4) and ends
// as (1.5, -4).
LumPoint* LumPoint::bounceWithFriction(const LumPointRef& normal, double bounceCoeff, double friction) {
    const LumPoint& n = need(normal);
    // Tangent t = right normal of n; the receiver's parts along t and along n.
    const double tx = -n.y, ty = n.x;
    const double dt = ty * y + tx * x;
    const double p1x = dt * tx, p1y = ty * dt;
    const double dn = n.y * y + n.x * x;
    const double p2x = dn * n.x, p2y = n.y * dn;
    set_x(p1x * friction + (-p2x) * bounceCoeff);
    set_y(p1y * friction + (-p2y) * bounceCoeff);
    normal->putWeak();
    return this;
}

// Limits the length to max and keeps the direction. A shorter vector is still written back at its
// own length, so the setters run and the coordinates may change by rounding.
LumPoint* LumPoint::truncate(double max) {
    const double len = get_length();
    // NaN needs its own test, because len > max is false for it and the vector would pass
    // unlimited; this way the NaN reaches the coordinates.
    set_length(len > max || std::isnan(max) ? max : len);
    return this;
}

// Tells on which side of the line through a and b this point lies, from the cross product of the
// offsets to a and to b: 1, -1, or 0 when the three are in line. From (0, 0) with a = (1, 0) and b
// = (0, 1), d is 1 and so is the result; swapping a and b gives -1.
int32_t LumPoint::sign(const LumPointRef& a, const LumPointRef& b) const {
    const LumPoint &pa = need(a), &pb = need(b);
    const double d = (pb.y - y) * (pa.x - x) - (pb.x - x) * (pa.y - y);
    a->putWeak();
    b->putWeak();
    // Zero has to leave here: below it would become 0/0, and floatToInt turns NaN into
    // -2147483648.
    if (d == 0) return 0;
    // d / |d| is 1 or -1; adding 0.5 and taking the floor gives 1 from 1.5 and -1 from -0.5.
    return floatToInt(std::floor(d / std::fabs(d) + 0.5));
}

// Applies the whole matrix, translation included, so a direction vector is shifted as well as
// turned and scaled.
LumPoint* LumPoint::transform(const LumMatrix& m) {
    // Both inputs are saved because the second line needs the x from before set_x.
    const double x0 = x, y0 = y;
    set_x(m.a * x0 + m.c * y0 + m.tx);
    set_y(m.b * x0 + m.d * y0 + m.ty);
    return this;
}

std::string LumPoint::toString() const {
    return LumStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

LUMEN_REFLECT_POOL(LumPoint, "lumen.util.LumPool_lumen_math_LumBasePoint");

namespace {

// Reflection home of the point operations, called with the receiver first.
class LumPointImpl : public runtime::Object {
    RT_CLASS(LumPointImpl)
private:
    // No instances: the reflected entries are all static and work on a LumPoint passed to them.
    LumPointImpl() = delete;
};

// The static entries receive the receiver as an ordinary argument, which may be null; this raises
// the null error before a method is called through it.
LumPoint& me(LumPoint* p) {
    if (!p) runtime::throwNullObject();
    return *p;
}

}  // namespace

}  // namespace lumen

using lumen::LumMatrix;
using lumen::LumPoint;
using lumen::LumPointImpl;
using lumen::LumRect;
using lumen::me;
using runtime::arg;
using runtime::opt;
using P = LumPoint*;
using PRef = lumen::LumPointRef;

// Covers the stored coordinates, the pool handling and the setters; the vector operations are
// registered with LumPointImpl instead. Taking the address of the pool slot here also creates the
// pool if nothing has used it yet. The pool field is read-only to reflection.
RT_REFLECT(LumPoint, "lumen.math.LumBasePoint", void) {
    runtime::declareSavedData(LumPoint::staticClass());
    b.constructor<double, double>(arg("x", 0.0), arg("y", 0.0))
        .field("x", &LumPoint::x)
        .field("y", &LumPoint::y)
        .property("x", &LumPoint::get_x, &LumPoint::set_x)
        .property("y", &LumPoint::get_y, &LumPoint::set_y)
        .field("_weak", &LumPoint::_weak)
        .field("_inPool", &LumPoint::_inPool)
        .method("set", &LumPoint::set, arg("x", 0.0), arg("y", 0.0))
        .method("put", &LumPoint::put)
        .method("putWeak", &LumPoint::putWeak)
        .method("equals", &LumPoint::equals, arg("point"))
        .method("destroy", &LumPoint::destroy)
        .method("set_x", &LumPoint::set_x, arg("value", 0.0))
        .method("set_y", &LumPoint::set_y, arg("value", 0.0))
        .method("toString", &LumPoint::toString)
        .staticMethod("get", &LumPoint::get, arg("x", 0.0), arg("y", 0.0))
        .staticMethod("weak", &LumPoint::weak, arg("x", 0.0), arg("y", 0.0))
        .staticField("pool", &LumPoint::poolSlot(), runtime::readOnly);
}

// Wraps methods in lambdas whose first parameter is the receiver, under the reflected name "this".
// The leading + turns each lambda into a plain function pointer, from which the argument and
// return types can be deduced. Optional points arrive as null when left out, which makes
// operations such as projectTo take their result from get(). The operator entries, plusOp to
// scaleEqualOp, pass their operands straight on instead of going through me.
RT_REFLECT(LumPointImpl, "lumen.math._LumPoint.LumPoint_Impl_", void) {
    const auto self = arg("this");
    const auto pt = arg("point");
    b.staticMethod("get", &LumPoint::get, arg("x", 0.0), arg("y", 0.0))
        .staticMethod("weak", &LumPoint::weak, arg("x", 0.0), arg("y", 0.0))
        .staticMethod("_new", &LumPoint::_new, arg("x", 0.0), arg("y", 0.0))
        .staticMethod("set", +[](P p, double x, double y) { return me(p).set(x, y); }, self, arg("x", 0.0),
                      arg("y", 0.0))
        .staticMethod("add", +[](P p, double x, double y) { return me(p).add(x, y); }, self, arg("x", 0.0),
                      arg("y", 0.0))
        .staticMethod("subtract", +[](P p, double x, double y) { return me(p).subtract(x, y); }, self,
                      arg("x", 0.0), arg("y", 0.0))
        .staticMethod("scale", +[](P p, double x, std::optional<double> y) { return me(p).scale(x, y); }, self,
                      arg("x"), opt("y"))
        .staticMethod("addPoint", +[](P p, P q) { return me(p).addPoint(q); }, self, pt)
        .staticMethod("subtractPoint", +[](P p, P q) { return me(p).subtractPoint(q); }, self, pt)
        .staticMethod("scalePoint", +[](P p, P q) { return me(p).scalePoint(q); }, self, pt)
        .staticMethod("copyFrom", +[](P p, P q) { return me(p).copyFrom(q); }, self, pt)
        .staticMethod("negate", +[](P p) { return me(p).negate(); }, self)
        .staticMethod("normalize", +[](P p) { return me(p).normalize(); }, self)
        .staticMethod("zero", +[](P p) { return me(p).zero(); }, self)
        .staticMethod("floor", +[](P p) { return me(p).floor(); }, self)
        .staticMethod("ceil", +[](P p) { return me(p).ceil(); }, self)
        .staticMethod("round", +[](P p) { return me(p).round(); }, self)
        .staticMethod("clone", +[](P p, P r) { return me(p).clone(r); }, self, opt("point"))
        .staticMethod("copyTo", +[](P p, P r) { return me(p).copyTo(r); }, self, opt("point"))
        .staticMethod("addNew", +[](P p, P q) { return me(p).addNew(q); }, self, pt)
        .staticMethod("subtractNew", +[](P p, P q) { return me(p).subtractNew(q); }, self, pt)
        .staticMethod("scaleNew", +[](P p, double k) { return me(p).scaleNew(k); }, self, arg("k"))
        .staticMethod("negateNew", +[](P p) { return me(p).negateNew(); }, self)
        .staticMethod("plusOp", +[](P a, P c) { return LumPoint::plusOp(a, c); }, arg("a"), arg("b"))
        .staticMethod("minusOp", +[](P a, P c) { return LumPoint::minusOp(a, c); }, arg("a"), arg("b"))
        .staticMethod("scaleOp", +[](P a, double k) { return LumPoint::scaleOp(a, k); }, arg("a"), arg("b"))
        .staticMethod("divideOp", +[](P a, double k) { return LumPoint::divideOp(a, k); }, arg("a"), arg("b"))
        .staticMethod("plusEqualOp", +[](P a, P c) { return LumPoint::plusEqualOp(a, c); }, arg("a"), arg("b"))
        .staticMethod("minusEqualOp", +[](P a, P c) { return LumPoint::minusEqualOp(a, c); }, arg("a"), arg("b"))
        .staticMethod("scaleEqualOp", +[](P a, double k) { return LumPoint::scaleEqualOp(a, k); }, arg("a"),
                      arg("b"))
        .staticMethod("isZero", +[](P p) { return me(p).isZero(); }, self)
        .staticMethod("isValid", +[](P p) { return me(p).isValid(); }, self)
        .staticMethod("isNormalized", +[](P p) { return me(p).isNormalized(); }, self)
        .staticMethod("inCoords",
                      +[](P p, double x, double y, double w, double h) { return me(p).inCoords(x, y, w, h); }, self,
                      arg("xCoord"), arg("yCoord"), arg("width"), arg("height"))
        .staticMethod("inRect", +[](P p, LumRect* r) { return me(p).inRect(r); }, self, arg("rect"))
        .staticMethod("distanceTo", +[](P p, P q) { return me(p).distanceTo(q); }, self, pt)
        .staticMethod("dist", +[](P p, P q) { return me(p).dist(q); }, self, pt)
        .staticMethod("distSquared", +[](P p, P q) { return me(p).distSquared(q); }, self, pt)
        .staticMethod("equals", +[](P p, P q) { return me(p).equals(q); }, self, pt)
        .staticMethod("put", +[](P p) {
                          // Has to come before put, since afterwards the point would already have
                          // been handed over. It receives the raw pointer, ahead of the null test
                          // in me.
                          runtime::refuseEndingGameObjects(p, "put");
                          me(p).put();
                      }, self)
        .staticMethod("putWeak", +[](P p) {
                          // Same order as for put, for the same reason.
                          runtime::refuseEndingGameObjects(p, "putWeak");
                          me(p).putWeak();
                      }, self)
        .staticMethod("destroy", +[](P p) { me(p).destroy(); }, self)
        .staticMethod("toString", +[](P p) { return me(p).toString(); }, self)
        .staticMethod("get_x", +[](P p) { return me(p).x; }, self)
        .staticMethod("set_x", +[](P p, double v) { return me(p).set_x(v); }, self, arg("x"))
        .staticMethod("get_y", +[](P p) { return me(p).y; }, self)
        .staticMethod("set_y", +[](P p, double v) { return me(p).set_y(v); }, self, arg("y"))
        .staticMethod("get_length", +[](P p) { return me(p).get_length(); }, self)
        .staticMethod("set_length", +[](P p, double v) { return me(p).set_length(v); }, self, arg("length"))
        .staticMethod("get_lengthSquared", +[](P p) { return me(p).get_lengthSquared(); }, self)
        .staticMethod("get_dx", +[](P p) { return me(p).get_dx(); }, self)
        .staticMethod("get_dy", +[](P p) { return me(p).get_dy(); }, self)
        .staticMethod("get_lx", +[](P p) { return me(p).get_lx(); }, self)
        .staticMethod("get_ly", +[](P p) { return me(p).get_ly(); }, self)
        .staticMethod("get_rx", +[](P p) { return me(p).get_rx(); }, self)
        .staticMethod("get_ry", +[](P p) { return me(p).get_ry(); }, self)
        .staticMethod("get_degrees", +[](P p) { return me(p).get_degrees(); }, self)
        .staticMethod("set_degrees", +[](P p, double v) { return me(p).set_degrees(v); }, self, arg("degrees"))
        .staticMethod("get_radians", +[](P p) { return me(p).get_radians(); }, self)
        .staticMethod("set_radians", +[](P p, double v) { return me(p).set_radians(v); }, self, arg("radians"))
        .staticMethod("setPolarRadians", +[](P p, double l, double r) { return me(p).setPolarRadians(l, r); },
                      self, arg("length"), arg("radians"))
        .staticMethod("setPolarDegrees", +[](P p, double l, double d) { return me(p).setPolarDegrees(l, d); },
                      self, arg("length"), arg("degrees"))
        .staticMethod("radiansTo", +[](P p, P q) { return me(p).radiansTo(q); }, self, pt)
        .staticMethod("radiansFrom", +[](P p, P q) { return me(p).radiansFrom(q); }, self, pt)
        .staticMethod("degreesTo", +[](P p, P q) { return me(p).degreesTo(q); }, self, pt)
        .staticMethod("degreesFrom", +[](P p, P q) { return me(p).degreesFrom(q); }, self, pt)
        .staticMethod("radiansBetween", +[](P p, P q) { return me(p).radiansBetween(q); }, self, pt)
        .staticMethod("degreesBetween", +[](P p, P q) { return me(p).degreesBetween(q); }, self, pt)
        .staticMethod("angleBetween", +[](P p, P q) { return me(p).angleBetween(q); }, self, pt)
        .staticMethod("rotateByRadians", +[](P p, double r) { return me(p).rotateByRadians(r); }, self,
                      arg("radians"))
        .staticMethod("rotateByDegrees", +[](P p, double d) { return me(p).rotateByDegrees(d); }, self,
                      arg("degrees"))
        .staticMethod("rotateWithTrig", +[](P p, double s, double c) { return me(p).rotateWithTrig(s, c); }, self,
                      arg("sin"), arg("cos"))
        .staticMethod("pivotRadians", +[](P p, P q, double r) { return me(p).pivotRadians(q, r); }, self,
                      arg("pivot"), arg("radians"))
        .staticMethod("pivotDegrees", +[](P p, P q, double d) { return me(p).pivotDegrees(q, d); }, self,
                      arg("pivot"), arg("degrees"))
        .staticMethod("rotate", +[](P p, P q, double d) { return me(p).rotate(q, d); }, self, arg("pivot"),
                      arg("degrees"))
        .staticMethod("leftNormal", +[](P p, P r) { return me(p).leftNormal(r); }, self, opt("result"))
        .staticMethod("rightNormal", +[](P p, P r) { return me(p).rightNormal(r); }, self, opt("result"))
        .staticMethod("dot", +[](P p, P q) { return me(p).dot(q); }, self, pt)
        .staticMethod("dotProduct", +[](P p, P q) { return me(p).dotProduct(q); }, self, pt)
        .staticMethod("dotProductWeak", +[](P p, P q) { return me(p).dotProductWeak(q); }, self, pt)
        .staticMethod("dotProdWithNormalizing", +[](P p, P q) { return me(p).dotProdWithNormalizing(q); }, self,
                      pt)
        .staticMethod("crossProductLength", +[](P p, P q) { return me(p).crossProductLength(q); }, self, pt)
        .staticMethod("crossProductLengthWeak", +[](P p, P q) { return me(p).crossProductLengthWeak(q); }, self,
                      pt)
        .staticMethod("perpProduct", +[](P p, P q) { return me(p).perpProduct(q); }, self, pt)
        .staticMethod("perpProductWeak", +[](P p, P q) { return me(p).perpProductWeak(q); }, self, pt)
        .staticMethod("isParallel", +[](P p, P q) { return me(p).isParallel(q); }, self, pt)
        .staticMethod("isParallelWeak", +[](P p, P q) { return me(p).isParallelWeak(q); }, self, pt)
        .staticMethod("isPerpendicular", +[](P p, P q) { return me(p).isPerpendicular(q); }, self, pt)
        .staticMethod("projectTo", +[](P p, P v, P r) { return me(p).projectTo(v, r); }, self, arg("v"),
                      opt("proj"))
        .staticMethod("projectToNormalized", +[](P p, P v, P r) { return me(p).projectToNormalized(v, r); }, self,
                      arg("v"), opt("proj"))
        .staticMethod("projectToNormalizedWeak",
                      +[](P p, P v, P r) { return me(p).projectToNormalizedWeak(v, r); }, self, arg("v"),
                      opt("proj"))
        .staticMethod("ratio", +[](P p, P a, P c, P v) { return me(p).ratio(a, c, v); }, self, arg("a1"),
                      arg("a2"), arg("v"))
        .staticMethod("ratioWeak", +[](P p, P a, P c, P v) { return me(p).ratioWeak(a, c, v); }, self, arg("a1"),
                      arg("a2"), arg("v"))
        .staticMethod("findIntersection",
                      +[](P p, P a, P c, P v, P r) { return me(p).findIntersection(a, c, v, r); }, self, arg("a"),
                      arg("b"), arg("v"), opt("intersection"))
        .staticMethod("findIntersectionInBounds",
                      +[](P p, P a, P c, P v, P r) { return me(p).findIntersectionInBounds(a, c, v, r); }, self,
                      arg("a"), arg("b"), arg("v"), opt("intersection"))
        .staticMethod("bounce", +[](P p, P n, double c) { return me(p).bounce(n, c); }, self, arg("normal"),
                      arg("bounceCoeff", 1.0))
        .staticMethod("bounceWithFriction",
                      +[](P p, P n, double c, double f) { return me(p).bounceWithFriction(n, c, f); }, self,
                      arg("normal"), arg("bounceCoeff", 1.0), arg("friction", 0.0))
        .staticMethod("truncate", +[](P p, double m) { return me(p).truncate(m); }, self, arg("max"))
        .staticMethod("sign", +[](P p, P a, P c) { return me(p).sign(a, c); }, self, arg("a"), arg("b"))
        .staticMethod("transform",
                      +[](P p, LumMatrix* m) {
                          // transform takes the matrix by reference, so null must be raised before
                          // the pointer is dereferenced.
                          if (!m) runtime::throwNullObject();
                          return me(p).transform(*m);
                      },
                      self, arg("matrix"));
}
