/*
 * Carries directions between C++ and scripts as bare integers and registers the constants and the
 * text function; conversion from a script value does no range check, so codes outside the four
 * constants can occur.
 */
#include "lumen/util/LumDirection.hpp"

#include "runtime/ClassBuilder.hpp"

lumen::LumDirection runtime::Conv<lumen::LumDirection, void>::from(const runtime::Dynamic& d) { return d.toInt(); }
runtime::Dynamic runtime::Conv<lumen::LumDirection, void>::to(lumen::LumDirection v) {
    return runtime::Dynamic(v.value);
}

namespace {

using lumen::LumDirection;
using runtime::Dynamic;

// Scripts see a direction as its integer: the class holds the constants and the text form.
struct LumDirectionStatics {
    LumDirectionStatics() = delete;
    static runtime::ClassInfo& staticClass();
};

Dynamic text(int32_t direction) {
    const char* s = LumDirection(direction).toString();
    // A combined code such as 0x0011 matches no case and yields a null pointer, which becomes a
    // script null here.
    return s ? Dynamic(s) : Dynamic();
}

}  // namespace

RT_REFLECT(LumDirectionStatics, "lumen.util.LumDirection", void) {
    b.staticField("LEFT", &LumDirection::LEFT.value)
        .staticField("RIGHT", &LumDirection::RIGHT.value)
        .staticField("UP", &LumDirection::UP.value)
        .staticField("DOWN", &LumDirection::DOWN.value)
        .staticMethod("toString", &text, runtime::arg("direction"));
}
