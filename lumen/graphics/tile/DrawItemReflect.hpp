#pragma once
// By-name forms shared by the draw items' and the camera's registrations: blend modes cross
// the script edge by their names ("normal", "add", ...; an index is accepted too), item
// kinds as values of their enumeration. Include only in .cpp files.

#include <optional>

#include "lumen/graphics/tile/LumDrawItemType.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen::reflect {

inline constexpr const char* kBlendNames[] = {"normal",  "add",    "multiply",   "screen", "subtract",
                                              "lighten", "darken", "difference", "invert", "alpha",
                                              "erase",   "layer",  "overlay",    "hardlight"};
inline constexpr int kBlendCount = int(sizeof(kBlendNames) / sizeof(kBlendNames[0]));

inline runtime::Dynamic blendToDynamic(const std::optional<platform::BlendMode>& mode) {
    if (!mode) return runtime::Dynamic();
    const int i = int(*mode);
    return i >= 0 && i < kBlendCount ? runtime::Dynamic(kBlendNames[i]) : runtime::Dynamic();
}

inline std::optional<platform::BlendMode> blendFromDynamic(const runtime::Dynamic& v) {
    if (v.isString()) {
        for (int i = 0; i < kBlendCount; ++i)
            if (v.str() == kBlendNames[i]) return platform::BlendMode(i);
        return std::nullopt;
    }
    if (v.isInt() && v.asInt() >= 0 && v.asInt() < kBlendCount) return platform::BlendMode(v.asInt());
    return std::nullopt;
}

inline runtime::Dynamic itemTypeToDynamic(const std::optional<LumDrawItemType>& type) {
    if (!type) return runtime::Dynamic();
    return drawItemTypeEnum()->value(int(*type));
}

inline std::optional<LumDrawItemType> itemTypeFromDynamic(const runtime::Dynamic& v) {
    if (v.isEnumValue() && v.enumData().type == drawItemTypeEnum()) return LumDrawItemType(v.enumData().index);
    if (v.isInt() && (v.asInt() == 0 || v.asInt() == 1)) return LumDrawItemType(v.asInt());
    return std::nullopt;
}

}  // namespace lumen::reflect
