/*
 * Reads a tooltip style from a script value and registers the same fields with the runtime by
 * name. One templated walk over pairs of name and member pointer serves both jobs: fromDynamic
 * passes it a lambda that converts and assigns, the reflection block one that registers. A field
 * added to the walk is therefore readable and registered at once, while one left out of it is
 * neither.
 */
#include "lumen/addons/ui/TooltipStyle.hpp"

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

TooltipStyle::TooltipStyle() = default;
TooltipStyle::~TooltipStyle() = default;

namespace {

// The members in the order the record lists them; each reads and writes by name.
template <class F>
void eachField(F&& f) {
    using S = TooltipStyle;
    f("titleFormat", &S::titleFormat);
    f("bodyFormat", &S::bodyFormat);
    f("titleBorder", &S::titleBorder);
    f("bodyBorder", &S::bodyBorder);
    f("titleOffset", &S::titleOffset);
    f("bodyOffset", &S::bodyOffset);
    f("titleWidth", &S::titleWidth);
    f("bodyWidth", &S::bodyWidth);
    f("background", &S::background);
    f("borderSize", &S::borderSize);
    f("borderColor", &S::borderColor);
    f("arrow", &S::arrow);
    f("autoSizeVertical", &S::autoSizeVertical);
    f("autoSizeHorizontal", &S::autoSizeHorizontal);
    f("leftPadding", &S::leftPadding);
    f("rightPadding", &S::rightPadding);
    f("topPadding", &S::topPadding);
    f("bottomPadding", &S::bottomPadding);
}

}  // namespace

Ref<TooltipStyle> TooltipStyle::fromDynamic(const Dynamic& value) {
    if (auto* style = value.as<TooltipStyle>()) return Ref<TooltipStyle>(style);
    if (!value.isRecord()) return nullptr;
    auto style = runtime::make<TooltipStyle>();
    // The lambda is generic because the members differ in type (references, optionals and a
    // Dynamic); T is the type of the current member and picks the conversion.
    eachField([&](const char* name, auto member) {
        using T = std::remove_reference_t<decltype(style.get()->*member)>;
        const Dynamic v = runtime::Reflect::field(value, name);
        style.get()->*member = runtime::Conv<T>::from(v);
    });
    return style;
}

RT_REFLECT(TooltipStyle, "lumen.addons.ui.TooltipStyle", void) {
    eachField([&](const char* name, auto member) { b.field(name, member); });
}

}  // namespace lumen
