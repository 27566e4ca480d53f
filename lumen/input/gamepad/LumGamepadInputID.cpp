/*
 * Keeps one table of logical id names and numbers and answers every lookup from it. Text to number
 * goes through a hash map built from the table on first use, number to text scans the table
 * itself. The same rows become the read-only fields that scripts see, so C++ and script names
 * agree.
 */
#include "lumen/input/gamepad/LumGamepadInputID.hpp"

#include <unordered_map>

#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

// The numbers repeat the constants in the header by hand. An id added there needs a row here too,
// or fromString, toString and the script fields will not know it.
struct NamedId {
    const char* name;
    int32_t id;
};

// Every named id but NONE, in number order.
constexpr NamedId kNames[] = {
    {"ANY", -2},
    {"A", 0},
    {"B", 1},
    {"X", 2},
    {"Y", 3},
    {"LEFT_SHOULDER", 4},
    {"RIGHT_SHOULDER", 5},
    {"BACK", 6},
    {"START", 7},
    {"LEFT_STICK_CLICK", 8},
    {"RIGHT_STICK_CLICK", 9},
    {"GUIDE", 10},
    {"DPAD_UP", 11},
    {"DPAD_DOWN", 12},
    {"DPAD_LEFT", 13},
    {"DPAD_RIGHT", 14},
    {"LEFT_TRIGGER_BUTTON", 15},
    {"RIGHT_TRIGGER_BUTTON", 16},
    {"LEFT_TRIGGER", 17},
    {"RIGHT_TRIGGER", 18},
    {"LEFT_ANALOG_STICK", 19},
    {"RIGHT_ANALOG_STICK", 20},
    {"DPAD", 21},
    {"TILT_PITCH", 26},
    {"TILT_ROLL", 27},
    {"POINTER_X", 28},
    {"POINTER_Y", 29},
    {"EXTRA_0", 30},
    {"EXTRA_1", 31},
    {"EXTRA_2", 32},
    {"EXTRA_3", 33},
    {"LEFT_STICK_DIGITAL_UP", 34},
    {"LEFT_STICK_DIGITAL_RIGHT", 35},
    {"LEFT_STICK_DIGITAL_DOWN", 36},
    {"LEFT_STICK_DIGITAL_LEFT", 37},
    {"RIGHT_STICK_DIGITAL_UP", 38},
    {"RIGHT_STICK_DIGITAL_RIGHT", 39},
    {"RIGHT_STICK_DIGITAL_DOWN", 40},
    {"RIGHT_STICK_DIGITAL_LEFT", 41},
};

// The map is built on the first call and kept until the process ends, so a lookup does not depend
// on the order in which statics are set up or torn down.
const std::unordered_map<std::string, int32_t>& fromStringMap() {
    static const auto* map = [] {
        auto* m = new std::unordered_map<std::string, int32_t>();
        for (const NamedId& n : kNames) m->emplace(n.name, n.id);
        return m;
    }();
    return *map;
}

}  // namespace

// "dpad_up" becomes "DPAD_UP" and gives 11. The text "none" has no row, yet gives -1 as well
// through the unknown-name result.
int32_t LumGamepadInputID::fromString(std::string_view name) {
    // Only ASCII letters matter: every name is upper-case ASCII.
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto& map = fromStringMap();
    auto it = map.find(upper);
    return it == map.end() ? NONE : it->second;
}

// The pointer refers to a string literal, so it stays valid and must not be freed.
const char* LumGamepadInputID::nameOf(int32_t id) noexcept {
    for (const NamedId& n : kNames)
        if (n.id == id) return n.name;
    return nullptr;
}

std::optional<std::string> LumGamepadInputID::toString(int32_t id) {
    const char* n = nameOf(id);
    if (!n) return std::nullopt;
    return std::string(n);
}

}  // namespace lumen

namespace {
// A type of statics only: scripts reach the two conversions by name.
class LumGamepadInputIDClass : public runtime::Object {
    RT_CLASS(LumGamepadInputIDClass)
};
}  // namespace

RT_REFLECT(LumGamepadInputIDClass, "lumen.input.gamepad.LumGamepadInputID", void) {
    // The named ids, read-only.
    b.staticField("NONE", &lumen::LumGamepadInputID::NONE);
    // The loop takes each row by reference because the address of its id is handed over; a copy
    // would be gone after the turn.
    for (const lumen::NamedId& n : lumen::kNames) b.staticField(n.name, &n.id);
    b.staticMethod("fromString", +[](std::string name) { return lumen::LumGamepadInputID::fromString(name); },
                   runtime::arg("name"))
        .staticMethod("toString", +[](int32_t id) { return lumen::LumGamepadInputID::toString(id); },
                      runtime::arg("id"));
}
