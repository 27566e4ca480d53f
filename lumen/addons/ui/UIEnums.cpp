/*
 * Registers each enumeration by name on the first call of its function and keeps the result in a
 * local static, so later calls return the same pointer. The registrar at the end calls all four
 * functions.
 */
#include "lumen/addons/ui/UIEnums.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// The names must stay in the order of the matching enum in the header.
const runtime::EnumInfo* xyEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum("lumen.addons.ui.XY", {{"X", 0}, {"Y", 0}});
    return info;
}

const runtime::EnumInfo* lineAxisEnum() {
    static const runtime::EnumInfo* info =
        runtime::registry::defineEnum("lumen.addons.ui.LineAxis", {{"HORIZONTAL", 0}, {"VERTICAL", 0}});
    return info;
}

const runtime::EnumInfo* roundingEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.addons.ui.Rounding", {{"Floor", 0}, {"Ceil", 0}, {"Round", 0}, {"None", 0}});
    return info;
}

const runtime::EnumInfo* sortMethodEnum() {
    static const runtime::EnumInfo* info =
        runtime::registry::defineEnum("lumen.addons.ui.SortMethod", {{"XY", 0}, {"ID", 0}});
    return info;
}

namespace {
const runtime::Registrar enums([] {
    xyEnum();
    lineAxisEnum();
    roundingEnum();
    sortMethodEnum();
});
}  // namespace

}  // namespace lumen
