// The toolkit's widget interfaces by name. They have no instances of their own: their members
// answer for any object that implements them, and fail with the null-object error otherwise.

#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"

#include <cmath>

namespace lumen {

namespace {

using runtime::Args;
using runtime::Dynamic;
using runtime::Object;

using reflect::asInterface;

// A size as the builders' methods and fields take it: script code's NaN or infinity is refused.
double number(const runtime::ClassInfo& c, const char* method, const char* arg, Args a, size_t i = 0) {
    // A missing argument counts as 0, which is finite and passes the check below. So a[i] in the
    // refusal is only reached when the argument exists.
    const double v = a.size() > i ? a[i].toFloat() : 0.0;
    if (!std::isfinite(v)) runtime::refuseNonFiniteArgument(&c, method, arg, a[i]);
    return v;
}
double stored(const runtime::ClassInfo& c, const char* field, const Dynamic& v) {
    // The converted number is tested, not the script value, so whatever toFloat turns into NaN or
    // infinity is caught too. The original value goes along to the check.
    const double n = v.toFloat();
    if (!std::isfinite(n)) runtime::checkStoredNumber(&c, field, v, n, {});
    return n;
}

// ILumUIWidget and IResizable declare the same four accessors but share no base, so the template
// parameter decides which interface each call casts to. The setters keep a reference to c for
// their error reports, so c must live as long as the class stays registered; a local ClassInfo
// would dangle.
template <class I>
void sizeMembers(runtime::ClassInfo& c) {
    c.addProperty({"width", [](Object* o) { return Dynamic(asInterface<I>(o).get_width()); },
                   [&c](Object* o, const Dynamic& v) { return Dynamic(asInterface<I>(o).set_width(stored(c, "width", v))); }});
    c.addProperty({"height", [](Object* o) { return Dynamic(asInterface<I>(o).get_height()); },
                   [&c](Object* o, const Dynamic& v) {
                       return Dynamic(asInterface<I>(o).set_height(stored(c, "height", v)));
                   }});
    c.addMethod({"get_width", {}, [](Object* o, Args) { return Dynamic(asInterface<I>(o).get_width()); }});
    // The method form checks with number rather than stored: set_width() without an argument sets
    // the width to 0, and a refusal names the method and its argument.
    c.addMethod({"set_width", {runtime::arg("value")}, [&c](Object* o, Args a) {
                     return Dynamic(asInterface<I>(o).set_width(number(c, "set_width", "value", a)));
                 }});
    c.addMethod({"get_height", {}, [](Object* o, Args) { return Dynamic(asInterface<I>(o).get_height()); }});
    c.addMethod({"set_height", {runtime::arg("value")}, [&c](Object* o, Args a) {
                     return Dynamic(asInterface<I>(o).set_height(number(c, "set_height", "value", a)));
                 }});
}

const runtime::Registrar interfaces([] {
    // Static storage also lets the resize lambda below use resizable without capturing it.
    static runtime::ClassInfo widget, resizable, hasParams;

    widget.setName("lumen.addons.ui.interfaces.ILumUIWidget");
    sizeMembers<ILumUIWidget>(widget);
    widget.addField({"name",
                     [](Object* o) {
                         // An unset name reads as null, distinct from a name set to the empty
                         // text.
                         const auto& n = asInterface<ILumUIWidget>(o).name;
                         return n ? Dynamic(*n) : Dynamic();
                     },
                     [](Object* o, const Dynamic& v) {
                         // Null clears the name; anything else is stored as its text, so 5 becomes
                         // "5" and "" stays a set but empty name.
                         asInterface<ILumUIWidget>(o).name =
                             v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
                     }});
    widget.addField({"broadcastToLumUI",
                     [](Object* o) { return Dynamic(asInterface<ILumUIWidget>(o).broadcastToLumUI); },
                     [](Object* o, const Dynamic& v) { asInterface<ILumUIWidget>(o).broadcastToLumUI = v.toBool(); }});

    resizable.setName("lumen.addons.ui.interfaces.IResizable");
    sizeMembers<IResizable>(resizable);
    resizable.addMethod({"resize", {runtime::arg("w"), runtime::arg("h")}, [](Object* o, Args a) {
                             // Both sizes pass through number before resize is entered. The index
                             // 1 picks the second argument, so resize(40) arrives as w = 40, h =
                             // 0.
                             asInterface<IResizable>(o).resize(number(resizable, "resize", "w", a),
                                                               number(resizable, "resize", "h", a, 1));
                             return Dynamic();
                         }});

    hasParams.setName("lumen.addons.ui.interfaces.IHasParams");
    // The field writes the member directly and skips set_params, so a widget that rebuilds there
    // is not told.
    hasParams.addField({"params", [](Object* o) { return asInterface<IHasParams>(o).params; },
                        [](Object* o, const Dynamic& v) { asInterface<IHasParams>(o).params = v; }});
    // Under the same name, the property writes through the virtual set_params, so an override runs
    // and its result is what the write returns.
    hasParams.addProperty({"params", [](Object* o) { return asInterface<IHasParams>(o).params; },
                           [](Object* o, const Dynamic& v) { return asInterface<IHasParams>(o).set_params(v); }});
    hasParams.addMethod({"set_params", {runtime::arg("value")}, [](Object* o, Args a) {
                             // Without an argument the list is set to null, which the base version
                             // stores as it is.
                             return asInterface<IHasParams>(o).set_params(a.size() > 0 ? a[0] : Dynamic());
                         }});

    runtime::registry::addClass(&widget);
    runtime::registry::addClass(&resizable);
    runtime::registry::addClass(&hasParams);
});

}  // namespace

}  // namespace lumen
