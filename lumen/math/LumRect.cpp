/*
 * Computes unions, intersections, point tests and rotated bounds of rectangles, and registers the
 * type for calls by name. The operations that take rectangles or points check required ones for
 * null, read what they need, and call putWeak on them so that weak ones return to the pool.
 * Results go into the rectangle itself or into a target that the caller may supply, and get()
 * provides one from the pool otherwise. A caller must therefore not go on using a weak argument
 * after passing it in.
 */
#include "lumen/math/LumRect.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "lumen/util/LumPoolReflect.hpp"
#include "runtime/SavedData.hpp"

namespace lumen {

using runtime::Ref;

namespace {

// Minimum and maximum that give NaN when either side is NaN.
double minOf(double a, double b) {
    // A bare comparison with NaN is false and would return b, so minOf(NaN, 3) would give 3 and
    // hide the bad coordinate.
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a < b ? a : b;
}
double maxOf(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a > b ? a : b;
}

// The reference is valid only while the caller's Ref holds the point, and its values should be
// read before putWeak.
LumPoint& needPoint(const LumPointRef& p) {
    if (!p) runtime::throwNullObject();
    return *p;
}

}  // namespace

// The pool is created on the first call, so it exists whenever get() or put() needs it, whatever
// the order in which static objects are set up.
Ref<LumRect::Pool>& LumRect::_pool() {
    static Ref<Pool> pool = runtime::make<Pool>();
    return pool;
}

LumRect* LumRect::union_(const LumRectRef& rect) {
    const LumRect& r = need(rect);
    const double minX = minOf(x, r.x), minY = minOf(y, r.y);
    // The far edges must be computed before set() overwrites x and width. (0, 0, 10, 10) joined
    // with (5, 5, 10, 10) has far edges at 15 and becomes (0, 0, 15, 15). Empty rectangles are not
    // skipped: their position still stretches the result.
    const double maxX = maxOf(get_right(), r.get_right()), maxY = maxOf(get_bottom(), r.get_bottom());
    rect->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

// Grows the rectangle just enough to reach the point; one already inside changes nothing. (0, 0,
// 10, 10) with the point (15, -5) becomes (0, -5, 15, 15).
LumRect* LumRect::unionWithPoint(const LumPointRef& point) {
    const LumPoint& p = needPoint(point);
    const double minX = minOf(x, p.x), minY = minOf(y, p.y);
    const double maxX = maxOf(get_right(), p.x), maxY = maxOf(get_bottom(), p.y);
    point->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

// Replaces the old position and size. The points may be any two opposite corners: (5, 1) and (2,
// 7) give (2, 1, 3, 6), so ordinary coordinates never produce a negative size.
LumRect* LumRect::fromTwoPoints(const LumPointRef& point1, const LumPointRef& point2) {
    const LumPoint &p1 = needPoint(point1), &p2 = needPoint(point2);
    const double left = minOf(p1.x, p2.x), top = minOf(p1.y, p2.y);
    const double right = maxOf(p1.x, p2.x), bottom = maxOf(p1.y, p2.y);
    point1->putWeak();
    point2->putWeak();
    return set(left, top, right - left, bottom - top);
}

LumRectRef LumRect::intersection(const LumRectRef& rect, const LumRectRef& result) const {
    const LumRect& r = need(rect);
    // A supplied result may be this rectangle itself, so the overlap is worked out in locals and
    // written only at the end.
    LumRectRef out = result ? result : get();
    const double x0 = x < r.x ? r.x : x;
    const double x1 = get_right() > r.get_right() ? r.get_right() : get_right();
    // Touching edges count as no overlap. Every way out has to call putWeak on the argument, or a
    // weak rectangle would never get back to the pool.
    if (x1 <= x0) {
        rect->putWeak();
        return out;
    }
    const double y0 = y < r.y ? r.y : y;
    const double y1 = get_bottom() > r.get_bottom() ? r.get_bottom() : get_bottom();
    if (y1 <= y0) {
        rect->putWeak();
        return out;
    }
    rect->putWeak();
    // For (0, 0, 10, 10) and (5, 5, 10, 10) the inner edges are 5 and 10 on both axes, which gives
    // (5, 5, 5, 5).
    out->set(x0, y0, x1 - x0, y1 - y0);
    return out;
}

bool LumRect::containsPoint(const LumPointRef& point) const {
    const LumPoint& p = needPoint(point);
    // Evaluated before putWeak, since a point back in the pool may be handed out again with other
    // values.
    const bool result = LumMath::pointInCoordinates(p.x, p.y, x, y, width, height);
    point->putWeak();
    return result;
}

LumRectRef LumRect::getRotatedBounds(double degrees, const LumPointRef& origin, const LumRectRef& newRect) const {
    const LumPointRef pivot = origin ? origin : LumPoint::weak(0, 0);
    LumRectRef out = newRect ? newRect : get();

    // fmod keeps the sign, so -450 becomes -90 here and 270 after the correction below. rotateBox
    // relies on this range to choose its corners.
    degrees = std::fmod(degrees, 360);
    // Whole turns copy the rectangle directly, which keeps its values free of rounding from sine
    // and cosine.
    if (degrees == 0) {
        pivot->putWeak();
        out->set(x, y, width, height);
        return out;
    }
    if (degrees < 0) degrees += 360;

    const double radians = (std::numbers::pi / 180) * degrees;
    const double c = std::cos(radians), s = std::sin(radians);
    // Everything is read before anything is written: the result may be this rectangle.
    double nx = x, ny = y, nw = width, nh = height;
    rotateBox(nx, ny, nw, nh, pivot->x, pivot->y, degrees, c, s);
    out->set(nx, ny, nw, nh);
    pivot->putWeak();
    return out;
}

void LumRect::rotateBox(double& x, double& y, double& width, double& height, double pivotX, double pivotY,
                        double degrees, double c, double s) noexcept {
    // Corner offsets from the pivot, while px and py below are the pivot's absolute position. An
    // offset (a, b) turns into (c * a - s * b, s * a + c * b).
    const double left = -pivotX, top = -pivotY, right = width - pivotX, bottom = height - pivotY;
    const double px = x + pivotX, py = y + pivotY;
    double nx, ny;
    // The signs of c and s in each quarter turn tell which corner ends up leftmost and which
    // topmost, so two corners are computed instead of four. Below 90 both are positive:
    // bottom-left gives the left edge and top-left the top edge. The choice counts on left <=
    // right and top <= bottom.
    if (degrees < 90) {
        nx = px + c * left - s * bottom;
        ny = py + s * left + c * top;
    } else if (degrees < 180) {
        // At exactly 90 degrees, a 10 by 4 box at (0, 0) with its pivot there has c = 0 and s = 1,
        // up to rounding, and gives nx = -4, ny = 0, and a size of 4 by 10.
        nx = px + c * right - s * bottom;
        ny = py + s * left + c * bottom;
    } else if (degrees < 270) {
        nx = px + c * right - s * top;
        ny = py + s * right + c * bottom;
    } else {
        nx = px + c * left - s * top;
        ny = py + s * right + c * top;
    }
    // Each side adds the length of its projection on the axis; the absolute values make one
    // formula serve all four quarters.
    const double nw = std::fabs(c * width) + std::fabs(s * height);
    const double nh = std::fabs(c * height) + std::fabs(s * width);
    // Written last because both new sizes need the old width and height.
    x = nx;
    y = ny;
    width = nw;
    height = nh;
}

std::string LumRect::toString() const {
    return LumStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                        LabelValuePair::weak("w", width), LabelValuePair::weak("h", height)});
}

LUMEN_REFLECT_POOL(LumRect, "lumen.util.LumPool_lumen_math_LumRect");

}  // namespace lumen

using lumen::LumPoint;
using lumen::LumRect;
using runtime::arg;
using runtime::opt;

// Edges are reachable both as properties and through their get_ and set_ names, and both forms run
// the same functions: setting left or top also changes the size, while x and y are plain fields
// that only move the rectangle. The optional result, origin and newRect arguments may be left out
// because their methods handle null themselves.
RT_REFLECT(LumRect, "lumen.math.LumRect", void) {
    runtime::declareSavedData(LumRect::staticClass());
    b.constructor<double, double, double, double>(arg("x", 0.0), arg("y", 0.0), arg("width", 0.0),
                                                  arg("height", 0.0))
        .field("x", &LumRect::x)
        .field("y", &LumRect::y)
        .field("width", &LumRect::width)
        .field("height", &LumRect::height)
        .property("left", &LumRect::get_left, &LumRect::set_left)
        .property("right", &LumRect::get_right, &LumRect::set_right)
        .property("top", &LumRect::get_top, &LumRect::set_top)
        .property("bottom", &LumRect::get_bottom, &LumRect::set_bottom)
        .property("isEmpty", &LumRect::get_isEmpty)
        .field("_weak", &LumRect::_weak)
        .field("_inPool", &LumRect::_inPool)
        .method("put", &LumRect::put)
        .method("putWeak", &LumRect::putWeak)
        .method("destroy", &LumRect::destroy)
        .method("set", &LumRect::set, arg("x", 0.0), arg("y", 0.0), arg("width", 0.0), arg("height", 0.0))
        .method("setSize", &LumRect::setSize, arg("width", 0.0), arg("height", 0.0))
        .method("setPosition", &LumRect::setPosition, arg("x", 0.0), arg("y", 0.0))
        .method("offset", &LumRect::offset, arg("dx", 0.0), arg("dy", 0.0))
        .method("copyFrom", &LumRect::copyFrom, arg("rect"))
        .method("copyTo", &LumRect::copyTo, arg("rect"))
        .method("union", &LumRect::union_, arg("rect"))
        .method("unionWithPoint", &LumRect::unionWithPoint, arg("point"))
        .method("fromTwoPoints", &LumRect::fromTwoPoints, arg("point1"), arg("point2"))
        .method("intersection", &LumRect::intersection, arg("rect"), opt("result"))
        .method("overlaps", &LumRect::overlaps, arg("rect"))
        .method("containsPoint", &LumRect::containsPoint, arg("point"))
        .method("equals", &LumRect::equals, arg("rect"))
        .method("floor", &LumRect::floor)
        .method("ceil", &LumRect::ceil)
        .method("round", &LumRect::round)
        .method("getRotatedBounds", &LumRect::getRotatedBounds, arg("degrees", 0.0), opt("origin"),
                opt("newRect"))
        .method("get_left", &LumRect::get_left)
        .method("set_left", &LumRect::set_left, arg("value", 0.0))
        .method("get_right", &LumRect::get_right)
        .method("set_right", &LumRect::set_right, arg("value", 0.0))
        .method("get_top", &LumRect::get_top)
        .method("set_top", &LumRect::set_top, arg("value", 0.0))
        .method("get_bottom", &LumRect::get_bottom)
        .method("set_bottom", &LumRect::set_bottom, arg("value", 0.0))
        .method("get_isEmpty", &LumRect::get_isEmpty)
        .method("toString", &LumRect::toString)
        .staticMethod("get", &LumRect::get, arg("x", 0.0), arg("y", 0.0), arg("width", 0.0), arg("height", 0.0))
        .staticMethod("weak", &LumRect::weak, arg("x", 0.0), arg("y", 0.0), arg("width", 0.0),
                      arg("height", 0.0))
        .staticField("_pool", &LumRect::_pool(), runtime::readOnly)
        .staticProperty("pool", &LumRect::get_pool, nullptr)
        .staticMethod("get_pool", &LumRect::get_pool);
}
