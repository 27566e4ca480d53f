/*
 * Keeps four pooled points as the corners of a start and an end bounds, and fills, compares,
 * prints and returns them. The constructor takes the points and hands over to set(), which only
 * changes their coordinates, so the same four objects serve until destroy() gives them back. Every
 * read goes through two null checks, so use after destroy(), or after a script cleared a field,
 * raises the null object error. The reflection at the end offers the same calls to scripts.
 */
#include "lumen/util/helpers/LumPointRangeBounds.hpp"

#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/helpers/HolderReflect.hpp"

namespace lumen {

namespace {

LumPoint& point(const LumPointRef& p) {
    if (!p) runtime::throwNullObject();  // used after destroy()
    return *p;
}

LumBounds<LumPointRef>& bounds(const runtime::Ref<LumBounds<LumPointRef>>& b) {
    if (!b) runtime::throwNullObject();
    return *b;
}

// Both points are passed on purpose of being distinct: with the max left out, LumBounds would copy
// the min's reference, and set() would then write both corners through one object.
runtime::Ref<LumBounds<LumPointRef>> pooledBounds() {
    return runtime::make<LumBounds<LumPointRef>>(LumPoint::get(0, 0), LumPoint::get(0, 0));
}

}  // namespace

LumPointRangeBounds::LumPointRangeBounds(double startMinX, Opt startMinY, Opt startMaxX, Opt startMaxY, Opt endMinX,
                                         Opt endMinY, Opt endMaxX, Opt endMaxY)
    : start(pooledBounds()), end(pooledBounds()) {
    set(startMinX, startMinY, startMaxX, startMaxY, endMinX, endMinY, endMaxX, endMaxY);
}

LumPointRangeBounds* LumPointRangeBounds::set(double startMinX, Opt startMinY, Opt startMaxX, Opt startMaxY,
                                              Opt endMinX, Opt endMinY, Opt endMaxX, Opt endMaxY) {
    // All four points are looked up before the first write, so a missing one raises with no
    // coordinate changed.
    LumPoint& sMin = point(bounds(start).min);
    LumPoint& sMax = point(bounds(start).max);
    LumPoint& eMin = point(bounds(end).min);
    LumPoint& eMax = point(bounds(end).max);
    // Every fallback reads a coordinate written by an earlier step.
    sMin.set_x(startMinX);
    sMin.set_y(startMinY ? *startMinY : sMin.x);
    sMax.set_x(startMaxX ? *startMaxX : sMin.x);
    sMax.set_y(startMaxY ? *startMaxY : sMin.y);
    eMin.set_x(endMinX ? *endMinX : sMin.x);
    eMin.set_y(endMinY ? *endMinY : sMin.y);
    // The end max follows the end min only on the axis where that was given. With (1, 2, 3, 4, 5)
    // the end min is (5, 2); the end max takes x 5 from it, but y 4 from the start max.
    eMax.set_x(endMaxX ? *endMaxX : (endMinX ? eMin.x : sMax.x));
    eMax.set_y(endMaxY ? *endMaxY : (endMinY ? eMin.y : sMax.y));
    return this;
}

bool LumPointRangeBounds::equals(const LumPointRangeBounds& other) const {
    // Stops at the first pair that differs. This object's points are checked for null here, while
    // the other's are handed to LumPoint::equals as they are.
    return point(bounds(start).min).equals(bounds(other.start).min) &&
           point(bounds(start).max).equals(bounds(other.start).max) &&
           point(bounds(end).min).equals(bounds(other.end).min) && point(bounds(end).max).equals(bounds(other.end).max);
}

void LumPointRangeBounds::destroy() {
    // Each point goes back to the pool once and its field is cleared, so a second call finds nothing.
    for (LumBounds<LumPointRef>* b : {start.get(), end.get()}) {
        // start and end are open to scripts, so either may be null; the other one's points still
        // go back.
        if (!b) continue;
        b->min = LumDestroyUtil::put(b->min);
        b->max = LumDestroyUtil::put(b->max);
    }
}

std::string LumPointRangeBounds::toString() const {
    const LumPoint &sMin = point(bounds(start).min), &sMax = point(bounds(start).max);
    const LumPoint &eMin = point(bounds(end).min), &eMax = point(bounds(end).max);
    return LumStringUtil::getDebugString({detail::pair("start.min.x", sMin.x), detail::pair("start.min.y", sMin.y),
                                          detail::pair("start.max.x", sMax.x), detail::pair("start.max.y", sMax.y),
                                          detail::pair("end.min.x", eMin.x), detail::pair("end.min.y", eMin.y),
                                          detail::pair("end.max.x", eMax.x), detail::pair("end.max.y", eMax.y)});
}

}  // namespace lumen

using lumen::LumPointRangeBounds;

RT_REFLECT(LumPointRangeBounds, "lumen.util.helpers.LumPointRangeBounds", void) {
    using runtime::arg;
    using runtime::opt;
    using O = std::optional<double>;
    // Only startMinX is required. The seven optional ones arrive as empty values when left out and
    // take the fallbacks of set().
    b.constructor<double, O, O, O, O, O, O, O>(arg("startMinX"), opt("startMinY"), opt("startMaxX"), opt("startMaxY"),
                                               opt("endMinX"), opt("endMinY"), opt("endMaxX"), opt("endMaxY"))
        .field("start", &LumPointRangeBounds::start)
        .field("end", &LumPointRangeBounds::end)
        .field("active", &LumPointRangeBounds::active)
        .method("set", &LumPointRangeBounds::set, arg("startMinX"), opt("startMinY"), opt("startMaxX"),
                opt("startMaxY"), opt("endMinX"), opt("endMinY"), opt("endMaxX"), opt("endMaxY"))
        .rawMethod("equals",
                   [](LumPointRangeBounds& self, runtime::Args a) {
                       auto* other = a.empty() ? nullptr : a[0].as<LumPointRangeBounds>();
                       // A call without an argument raises the null object error instead of
                       // answering false.
                       if (!other) runtime::throwNullObject();
                       return runtime::Dynamic(self.equals(*other));
                   })
        .method("destroy", &LumPointRangeBounds::destroy)
        .method("toString", &LumPointRangeBounds::toString);
}
