#pragma once
// Registration of the interface fields on a widget class (class builder inside: include only
// in .cpp files). Call from the class's RT_REFLECT body, at the place the class declares them.

#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace lumen::reflect {

// The object as the interface it implements, for the interfaces' own members by name; an
// object that does not implement it fails as a null object would.
template <class I>
I& asInterface(runtime::Object* self) {
    auto* i = dynamic_cast<I*>(self);
    if (!i) runtime::throwNullObject();
    return *i;
}

// Loose script arguments: a missing one reads as null, a null text as the empty text.
inline runtime::Dynamic argAt(runtime::Args a, size_t i) { return i < a.size() ? a[i] : runtime::Dynamic(); }
inline std::string textAt(runtime::Args a, size_t i) {
    const runtime::Dynamic v = argAt(a, i);
    return v.isNull() ? std::string() : v.toString();
}

template <class C, class B>
void widgetName(B& b) {
    b.field("name", static_cast<std::optional<std::string> C::*>(&ILumUIWidget::name));
}

template <class C, class B>
void widgetBroadcast(B& b) {
    b.field("broadcastToLumUI", static_cast<bool C::*>(&ILumUIWidget::broadcastToLumUI));
}

template <class C, class B>
void widgetParams(B& b) {
    b.field("params", static_cast<runtime::Dynamic C::*>(&IHasParams::params))
        .property("params", nullptr, &IHasParams::set_params);
}

}  // namespace lumen::reflect
