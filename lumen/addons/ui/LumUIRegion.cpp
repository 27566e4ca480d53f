/*
 * Stretches a single transparent pixel to a requested rectangle and registers the result with
 * scripts as a named, resizable widget.
 */
#include "lumen/addons/ui/LumUIRegion.hpp"

#include <algorithm>

#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumUIRegion::LumUIRegion(double x, double y, double w, double h) : LumSprite(x, y) {
    makeGraphic(1, 1, 0x00000000);
    // Inside a constructor this call binds to this class's own resize, so an override in a derived
    // class does not run for the initial size.
    resize(std::max(w, 1.0), std::max(h, 1.0));
}

void LumUIRegion::resize(double w, double h) {
    set_width(w);
    set_height(h);
}

RT_REFLECT(LumUIRegion, "lumen.addons.ui.LumUIRegion", lumen::LumSprite) {
    using runtime::arg;
    using R = LumUIRegion;
    b.constructor<double, double, double, double>(arg("X", 0.0), arg("Y", 0.0), arg("W", 16.0), arg("H", 16.0));
    reflect::widgetBroadcast<R>(b);
    reflect::widgetName<R>(b);
    b.method("resize", &R::resize, arg("w"), arg("h"));
}

}  // namespace lumen
