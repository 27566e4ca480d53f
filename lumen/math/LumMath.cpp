/*
 * Number helpers that need more than a line, followed by the distance functions offered to
 * scripts. Those measure from a sprite's pivot to a second sprite, a point, the mouse or a touch,
 * and keep the distance squared for as long as possible: within() compares squares without a root,
 * and whole() takes the root for callers that want a number. Mouse positions come from
 * mousePosition(), which the rectangle test and the angle helpers share.
 */
#include "lumen/math/LumMath.hpp"

#include <string>

#include "lumen/math/LumRect.hpp"
#include "lumen/math/ScriptAccess.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

double LumMath::roundDecimal(double value, int32_t precision) {
    double mult = 1;
    // Past 10^308 the factor is infinite whatever the precision, so a huge one costs no more.
    for (int32_t i = 0; i < precision && mult <= 1e308; ++i) mult *= 10;
    // 3.14159 with precision 2 becomes 314.159, then 314.659, floored to 314 and divided to 3.14.
    // Halves go up and not away from zero: 2.5 with precision 0 gives 3, but -2.5 gives -2. A
    // precision of 0 or less leaves the factor at 1 and rounds to a whole number.
    return std::floor(value * mult + 0.5) / mult;
}

bool LumMath::pointInLumRect(double pointX, double pointY, LumRect* rect) {
    if (!rect) runtime::throwNullObject();
    // All four edges count as inside, so a point on the border shared by two rectangles is in
    // both. A NaN coordinate fails the comparisons and gives false.
    return pointX >= rect->x && pointX <= rect->get_right() && pointY >= rect->y && pointY <= rect->get_bottom();
}

// Read by name: the mouse belongs to the input layer, which publishes it through LumG.
void LumMath::mousePosition(bool world, double& x, double& y) {
    const runtime::Dynamic m = detail::mouse();
    x = detail::numberOf(m, world ? "x" : "screenX");
    y = detail::numberOf(m, world ? "y" : "screenY");
}

bool LumMath::mouseInLumRect(bool useWorldCoords, LumRect* rect) {
    // Here no rectangle means no limit, so the answer is true; pointInLumRect() throws for the
    // same null.
    if (!rect) return true;
    double mx, my;
    mousePosition(useWorldCoords, mx, my);
    return pointInLumRect(mx, my, rect);
}

// Both ends belong to the range: 0 to 3 holds four values, so 5 wraps to 1 and -1 wraps to 3.
int32_t LumMath::wrap(int32_t value, int32_t min, int32_t max) {
    // Computed unsigned because signed overflow is undefined in C++, while unsigned arithmetic
    // wraps; the later sums are done this way for the same reason.
    const int32_t range = static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u);
    if (value < min) {
        // Lifts a low value by whole ranges first, since % keeps the sign of its left side and
        // would leave the result below min. For -5 in 0 to 3, 5 / 4 + 1 is 2.25, so two turns of 4
        // give 3. The division is done in double so that min - value cannot overflow.
        const int32_t turns = floatToInt((double(min) - double(value)) / double(range) + 1);
        value = static_cast<int32_t>(static_cast<uint32_t>(value) +
                                     static_cast<uint32_t>(range) * static_cast<uint32_t>(turns));
    }
    // The range comes out as 0 when max is min - 1, and also when the bounds span every 32-bit
    // value, because the count then wraps around. The % below must not see it.
    if (range == 0) throw runtime::Exception("Mod by 0 Error.");
    const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(min));
    // -1 would overflow the division for INT_MIN; its remainder is always 0.
    const int32_t rem = range == -1 ? 0 : offset % range;
    return static_cast<int32_t>(static_cast<uint32_t>(min) + static_cast<uint32_t>(rem));
}

// Counts characters in the number's text form and not digits of its binary value. For the text
// 3.25 the dot is at index 1 and the size is 4, so the result is 4 - 1 - 1 = 2. Text without a dot
// gives 0.
int32_t LumMath::getDecimals(double n) {
    const std::string text = runtime::formatFloat(n);
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return 0;
    const size_t next = text.find('.', dot + 1);
    const size_t end = next == std::string::npos ? text.size() : next;
    return int32_t(end - dot - 1);
}

double LumMath::fastSin(double n) noexcept {
    // Dividing by pi makes 1 stand for half a turn and 2 for a full one.
    n *= 0.3183098862;
    // Clearing the lowest bit of the rounded-up value gives an even number, hence whole turns, and
    // leaves n within -1 to 1. For 1.5, 2 is taken away to give -0.5; for 2.5, 3 becomes 2 and 0.5
    // remains.
    if (n > 1) n -= floatToInt(std::ceil(n)) & ~1;
    else if (n < -1) n += floatToInt(std::ceil(-n)) & ~1;
    // A polynomial fitted to half a wave: it gives 0 at n = 0, 1 at n = 0.5 and 0 again at n = 1,
    // and approximate values between.
    if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + n * 3.6)));
    // The same curve mirrored through the origin, so -0.5 gives -1. The signs differ from the line
    // above because n is negative here, and the two lines must be changed together.
    return n * (3.1 - n * (0.5 + n * (7.2 + n * 3.6)));
}

}  // namespace lumen

using lumen::LumMath;
using lumen::LumPoint;
using runtime::arg;
using runtime::Dynamic;
using runtime::opt;
namespace detail = lumen::detail;

namespace {

double squaredBetween(double ax, double ay, double bx, double by) {
    const double dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

// Comparing squares avoids the root and keeps fractions. Offsets of 3 and 4 give 25, so a distance
// of 5 passes only with includeEqual.
bool within(double squared, double distance, bool includeEqual) {
    return includeEqual ? squared <= distance * distance : squared < distance * distance;
}

// The squared distance from a script sprite's pivot to the other end.
double toSprite(Dynamic a, Dynamic b) {
    double ax, ay, bx, by;
    detail::pivotOf(a, ax, ay);
    detail::pivotOf(b, bx, by);
    return squaredBetween(ax, ay, bx, by);
}
double toPoint(Dynamic s, LumPoint* p) {
    if (!p) runtime::throwNullObject();
    double sx, sy;
    detail::pivotOf(s, sx, sy);
    // Copied out before putWeak(), since the point may go back to the pool there.
    const double px = p->x, py = p->y;
    p->putWeak();
    return squaredBetween(sx, sy, px, py);
}
double toMouse(Dynamic s) {
    double sx, sy, mx, my;
    detail::pivotOf(s, sx, sy);
    // False selects the mouse's screenX and screenY, matching the screen position that toTouch()
    // reads from a touch.
    LumMath::mousePosition(false, mx, my);
    return squaredBetween(sx, sy, mx, my);
}
double toTouch(Dynamic s, Dynamic t) {
    double sx, sy, tx, ty;
    detail::pivotOf(s, sx, sy);
    detail::touchScreenOf(t, tx, ty);
    return squaredBetween(sx, sy, tx, ty);
}
// Scripts receive distances as integers, so the fraction is lost here. A test against a limit
// should go through within(), which still has it.
int32_t whole(double squared) { return lumen::floatToInt(std::sqrt(squared)); }

}  // namespace

// Each distance kind is bound twice: the distance form passes its squared value to whole(), the
// within form passes the same value to within(). A change to a helper such as toPoint() therefore
// reaches both. The unary plus turns a lambda without captures into a plain function pointer.
RT_REFLECT(LumMath, "lumen.math.LumMath", void) {
    // Functions of numbers: a script may bound by an infinity, or ask what NaN gives.
    b.anyNumbers()
        .staticMethod("roundDecimal", &LumMath::roundDecimal, arg("value"), arg("precision"))
        .staticMethod("bound", &LumMath::bound, arg("value"), opt("min"), opt("max"))
        .staticMethod("lerp", &LumMath::lerp, arg("a"), arg("b"), arg("ratio"))
        .staticMethod("inBounds", &LumMath::inBounds, arg("value"), opt("min"), opt("max"))
        .staticMethod("isOdd", &LumMath::isOdd, arg("n"))
        .staticMethod("isEven", &LumMath::isEven, arg("n"))
        .staticMethod("numericComparison", &LumMath::numericComparison, arg("num1"), arg("num2"))
        .staticMethod("pointInCoordinates", &LumMath::pointInCoordinates, arg("pointX"), arg("pointY"),
                      arg("rectX"), arg("rectY"), arg("rectWidth"), arg("rectHeight"))
        .staticMethod("pointInLumRect", &LumMath::pointInLumRect, arg("pointX"), arg("pointY"), arg("rect"))
        .staticMethod("maxAdd", &LumMath::maxAdd, arg("value"), arg("amount"), arg("max"), arg("min", 0))
        .staticMethod("wrap", &LumMath::wrap, arg("value"), arg("min"), arg("max"))
        .staticMethod("remapToRange", &LumMath::remapToRange, arg("value"), arg("start1"), arg("stop1"),
                      arg("start2"), arg("stop2"))
        .staticMethod("dotProduct", &LumMath::dotProduct, arg("ax"), arg("ay"), arg("bx"), arg("by"))
        .staticMethod("vectorLength", &LumMath::vectorLength, arg("dx"), arg("dy"))
        .staticMethod("mouseInLumRect", &LumMath::mouseInLumRect, arg("useWorldCoords"), arg("rect"))
        .staticMethod("distanceBetween", +[](Dynamic a, Dynamic b) { return whole(toSprite(a, b)); }, arg("spriteA"),
                      arg("spriteB"))
        .staticMethod("isDistanceWithin",
                      +[](Dynamic a, Dynamic b, double d, bool eq) { return within(toSprite(a, b), d, eq); },
                      arg("spriteA"), arg("spriteB"), arg("distance"), arg("includeEqual", false))
        .staticMethod("distanceToPoint", +[](Dynamic s, LumPoint* p) { return whole(toPoint(s, p)); }, arg("sprite"),
                      arg("target"))
        .staticMethod("isDistanceToPointWithin",
                      +[](Dynamic s, LumPoint* p, double d, bool eq) { return within(toPoint(s, p), d, eq); },
                      arg("sprite"), arg("target"), arg("distance"), arg("includeEqual", false))
        .staticMethod("distanceToMouse", +[](Dynamic s) { return whole(toMouse(s)); }, arg("sprite"))
        .staticMethod("isDistanceToMouseWithin",
                      +[](Dynamic s, double d, bool eq) { return within(toMouse(s), d, eq); }, arg("sprite"),
                      arg("distance"), arg("includeEqual", false))
        .staticMethod("distanceToTouch", +[](Dynamic s, Dynamic t) { return whole(toTouch(s, t)); }, arg("sprite"),
                      arg("touch"))
        .staticMethod("isDistanceToTouchWithin",
                      +[](Dynamic s, Dynamic t, double d, bool eq) { return within(toTouch(s, t), d, eq); },
                      arg("sprite"), arg("touch"), arg("distance"), arg("includeEqual", false))
        .staticMethod("getDecimals", &LumMath::getDecimals, arg("n"))
        .staticMethod("equal", &LumMath::equal, arg("aValueA"), arg("aValueB"), arg("aDiff", LumMath::EPSILON))
        .staticMethod("signOf", &LumMath::signOf, arg("f"))
        .staticMethod("sameSign", &LumMath::sameSign, arg("a"), arg("b"))
        .staticMethod("fastSin", &LumMath::fastSin, arg("n"))
        .staticMethod("fastCos", &LumMath::fastCos, arg("n"))
        .staticMethod("sinh", &LumMath::sinh, arg("f"))
        .staticMethod("maxInt", &LumMath::maxInt, arg("a"), arg("b"))
        .staticMethod("minInt", &LumMath::minInt, arg("a"), arg("b"))
        .staticMethod("absInt", &LumMath::absInt, arg("value"));
}
