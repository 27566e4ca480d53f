/*
 * Carries plain points and rectangles across reflection by copying their numbers out of, or into,
 * counted objects.
 */
#include "lumen/math/LumPlainGeometry.hpp"

#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/Dynamic.hpp"

// Reads the numbers without calling putWeak, so a weak point written to such a field is not handed
// back here.
lumen::LumPlainPoint runtime::Conv<lumen::LumPlainPoint, void>::from(const runtime::Dynamic& d) {
    const lumen::LumPoint* p = d.as<lumen::LumPoint>();
    return p ? lumen::LumPlainPoint{p->x, p->y} : lumen::LumPlainPoint{};
}

// Builds a new object per read, so two reads of one field give different objects.
runtime::Dynamic runtime::Conv<lumen::LumPlainPoint, void>::to(const lumen::LumPlainPoint& v) {
    return runtime::Dynamic(runtime::make<lumen::LumPoint>(v.x, v.y));
}

lumen::LumPlainRect runtime::Conv<lumen::LumPlainRect, void>::from(const runtime::Dynamic& d) {
    const lumen::LumRect* r = d.as<lumen::LumRect>();
    return r ? lumen::LumPlainRect{r->x, r->y, r->width, r->height} : lumen::LumPlainRect{};
}

runtime::Dynamic runtime::Conv<lumen::LumPlainRect, void>::to(const lumen::LumPlainRect& v) {
    return runtime::Dynamic(runtime::make<lumen::LumRect>(v.x, v.y, v.width, v.height));
}
