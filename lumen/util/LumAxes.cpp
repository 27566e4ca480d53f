/*
 * Parses axis names and exposes the axes to scripts as plain integers. The wrappers in the unnamed
 * namespace rebuild a LumAxes from the integer they receive, call its method and hand back an
 * integer, bool or text. RT_REFLECT registers them along with the four constants.
 */
#include "lumen/util/LumAxes.hpp"

#include <string>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

LumAxes LumAxes::fromString(std::string_view text) {
    std::string lower = runtime::utf::toLower(text);
    if (lower == "x") return X;
    if (lower == "y") return Y;
    if (lower == "xy" || lower == "yx" || lower == "both") return XY;
    if (lower == "none" || lower.empty()) return NONE;
    // The message quotes the text as given, not the lowered copy used for matching.
    throw runtime::Exception("Invalid axes value: " + std::string(text));
}

}  // namespace lumen

// toInt() goes straight into the implicit constructor, so an integer outside the four constants is
// kept as it is, not rejected.
lumen::LumAxes runtime::Conv<lumen::LumAxes, void>::from(const runtime::Dynamic& d) { return d.toInt(); }
runtime::Dynamic runtime::Conv<lumen::LumAxes, void>::to(lumen::LumAxes v) { return runtime::Dynamic(v.value); }

namespace {

using lumen::LumAxes;
using runtime::arg;
using runtime::Dynamic;

// Scripts see axes as their integer: the class holds the constants and the operations.
struct LumAxesStatics {
    LumAxesStatics() = delete;
    static runtime::ClassInfo& staticClass();
};

bool getX(int32_t axes) { return LumAxes(axes).get_x(); }
bool getY(int32_t axes) { return LumAxes(axes).get_y(); }
int32_t getSelf(int32_t axes) { return LumAxes(axes).get_self(); }
Dynamic text(int32_t axes) {
    const char* s = LumAxes(axes).toString();
    // An unnamed value such as 0x101 makes toString() return a null pointer, which becomes an
    // empty Dynamic instead of text.
    return s ? Dynamic(s) : Dynamic();
}
int32_t fromBools(bool x, bool y) { return LumAxes::fromBools(x, y); }
// A missing text reads as "none".
int32_t fromString(const Dynamic& text) { return LumAxes::fromString(text.isNull() ? std::string() : text.toString()); }

}  // namespace

RT_REFLECT(LumAxesStatics, "lumen.util.LumAxes", void) {
    b.staticField("X", &LumAxes::X.value)
        .staticField("Y", &LumAxes::Y.value)
        .staticField("XY", &LumAxes::XY.value)
        .staticField("NONE", &LumAxes::NONE.value)
        .staticMethod("get_x", &getX, arg("axes"))
        .staticMethod("get_y", &getY, arg("axes"))
        .staticMethod("get_self", &getSelf, arg("axes"))
        .staticMethod("toString", &text, arg("axes"))
        .staticMethod("fromBools", &fromBools, arg("x"), arg("y"))
        .staticMethod("fromString", &fromString, arg("value"));
}
