/*
 * Gives the plain slider its widget identity while the base class keeps doing the work: the
 * constructor passes every argument straight on, and the registration block offers the same
 * arguments to scripts.
 */
#include "lumen/addons/ui/LumUISlider.hpp"

#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

const std::string LumUISlider::CHANGE_EVENT = "change_slider";

LumUISlider::LumUISlider(runtime::Dynamic object, const std::string& varString, double x, double y, double minValue,
                         double maxValue, int32_t width, int32_t height, int32_t thickness, int32_t color,
                         int32_t handleColor)
    : LumSlider(std::move(object), varString, x, y, minValue, maxValue, width, height, thickness, color,
                handleColor) {}

LumUISlider::~LumUISlider() = default;

RT_REFLECT(LumUISlider, "lumen.addons.ui.LumUISlider", lumen::LumSlider) {
    using runtime::arg;
    using runtime::Dynamic;
    // These defaults repeat the ones in the header, because C++ default arguments are not part of
    // a constructor's type; change both together. The colours need the cast since 0xFF000000 is
    // above the int32_t maximum.
    b.constructor<Dynamic, std::string, double, double, double, double, int32_t, int32_t, int32_t, int32_t, int32_t>(
         arg("Object"), arg("VarString"), arg("X", 0.0), arg("Y", 0.0), arg("Min", 0.0), arg("Max", 10.0),
         arg("Width", 100), arg("Height", 15), arg("Thickness", 3), arg("Color", int32_t(0xFF000000)),
         arg("HandleColor", int32_t(0xFF828282)))
        .staticField("CHANGE_EVENT", &LumUISlider::CHANGE_EVENT);
    reflect::widgetName<LumUISlider>(b);
    reflect::widgetBroadcast<LumUISlider>(b);
}

}  // namespace lumen
