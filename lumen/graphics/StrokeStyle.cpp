/*
 * Turns a script's value into one of three stroke enums through one shared template that looks the
 * value up in a name table.
 */
#include "lumen/graphics/StrokeStyle.hpp"

#include <cstddef>

#include "runtime/Dynamic.hpp"

namespace lumen {

namespace {

// A name's position is its enum value, because byName casts the index: each table must keep its
// enum's order. "square" at 2 becomes CapsStyle::SQUARE.
constexpr const char* kCapsNames[] = {"none", "round", "square"};
constexpr const char* kJointNames[] = {"round", "miter", "bevel"};
constexpr const char* kScaleModeNames[] = {"normal", "none", "vertical", "horizontal"};

template <class E, size_t N>
std::optional<E> byName(const runtime::Dynamic& v, const char* const (&names)[N]) {
    if (v.isString())
        for (size_t i = 0; i < N; ++i)
            if (v.str() == names[i]) return E(i);
    // Range is checked before the cast: with three names, 2 is accepted, while 3 and -1 come back
    // absent.
    if (v.isInt() && v.asInt() >= 0 && size_t(v.asInt()) < N) return E(v.asInt());
    return std::nullopt;
}

}  // namespace

std::optional<CapsStyle> capsStyleFromDynamic(const runtime::Dynamic& v) { return byName<CapsStyle>(v, kCapsNames); }
std::optional<JointStyle> jointStyleFromDynamic(const runtime::Dynamic& v) {
    return byName<JointStyle>(v, kJointNames);
}
std::optional<LineScaleMode> lineScaleModeFromDynamic(const runtime::Dynamic& v) {
    return byName<LineScaleMode>(v, kScaleModeNames);
}

}  // namespace lumen
