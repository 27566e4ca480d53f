/*
 * Converts the preference to and from a reflected enumeration value, so that it can pass through
 * dynamic code and come back typed. The order Never, FirstActive, LastActive, GamepadID is shared
 * by Kind, kNames and enumInfo, because the kind's number serves as the index in each.
 */
#include "lumen/addons/ui/GamepadAutoConnectPreference.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

namespace {
constexpr const char* kNames[] = {"Never", "FirstActive", "LastActive", "GamepadID"};
}

std::string GamepadAutoConnectPreference::toString() const {
    return std::string("GamepadAutoConnectPreference.") + kNames[kind];
}

const runtime::EnumInfo* GamepadAutoConnectPreference::enumInfo() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.addons.ui.GamepadAutoConnectPreference",
        {{"Never", 0}, {"FirstActive", 0}, {"LastActive", 0}, {"GamepadID", 1}},
                                      runtime::EnumText::Qualified);
    return info;
}

runtime::Dynamic GamepadAutoConnectPreference::toDynamic() const {
    if (kind == GamepadID) return runtime::Dynamic::enumValue(enumInfo(), kind, {runtime::Dynamic(id)});
    return runtime::Dynamic::enumValue(enumInfo(), kind);
}

GamepadAutoConnectPreference GamepadAutoConnectPreference::fromDynamic(const runtime::Dynamic& value) {
    // The type is compared first because another enumeration's index could fall in the same range
    // of 0 to 3.
    if (!value.isEnumValue() || value.enumData().type != enumInfo()) return {};
    const int index = runtime::Type::enumIndex(value);
    if (index < Never || index > GamepadID) return {};
    GamepadAutoConnectPreference p{Kind(index), 0};
    if (p.kind == GamepadID) {
        const std::vector<runtime::Dynamic> args = runtime::Type::enumParameters(value);
        if (!args.empty()) p.id = args[0].toInt();
    }
    return p;
}

namespace {
// Registers the enumeration during static initialisation, without waiting for a first conversion.
const runtime::Registrar registerEnum([] { GamepadAutoConnectPreference::enumInfo(); });
}

}  // namespace lumen
