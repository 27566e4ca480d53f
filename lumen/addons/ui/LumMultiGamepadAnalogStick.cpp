/*
 * Turns one direction of an analog stick into a chord's pressed, just pressed and just released
 * answers. The direction is a small record that a script passes in as a dynamic value or that
 * getStickInput() makes from a name. Each check first needs a pad and a valid stick id, then reads
 * the axis value against the dead zone, the axis's button cell, or both. Combo and forbidden codes
 * are left to the base class.
 */
#include "lumen/addons/ui/LumMultiGamepadAnalogStick.hpp"

#include <cmath>

#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/lists/LumGamepadAnalogList.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using runtime::Dynamic;

namespace {

constexpr int32_t LEFT_STICK = 19, RIGHT_STICK = 20;

}  // namespace

// A null or a value without fields gives no record at all, while a record with no usable field
// gives one with absent members, which stickID() then rejects. An id of 19.7 becomes 19.
std::optional<LumStickInput> LumStickInput::fromDynamic(const Dynamic& record) {
    if (record.isNull()) return std::nullopt;
    if (!record.isRecord() && !record.isInstance()) return std::nullopt;
    LumStickInput s;
    const Dynamic id = runtime::Reflect::field(record, "id");
    if (id.isInt() || id.isFloat()) s.id = int32_t(std::trunc(id.toFloat()));
    const Dynamic axis = runtime::Reflect::field(record, "axis");
    if (axis.isEnumValue() && axis.enumData().type == xyEnum()) s.axis = XY(runtime::Type::enumIndex(axis));
    const Dynamic positive = runtime::Reflect::field(record, "positive");
    if (positive.isBool()) s.positive = positive.toBool();
    return s;
}

Dynamic LumStickInput::toDynamic() const {
    Dynamic r = Dynamic::record();
    runtime::Reflect::setField(r, "id", id ? Dynamic(*id) : Dynamic());
    runtime::Reflect::setField(r, "axis", axis ? Dynamic::enumValue(xyEnum(), int(*axis)) : Dynamic());
    runtime::Reflect::setField(r, "positive", positive ? Dynamic(*positive) : Dynamic());
    return r;
}

LumMultiGamepadAnalogStick::LumMultiGamepadAnalogStick(LumGamepad* pad, std::optional<LumStickInput> stick,
                                                       Codes combosArg, Codes forbiddensArg)
    : LumMultiGamepad(pad, stick && stick->id ? *stick->id : 0, std::move(combosArg), std::move(forbiddensArg)) {
    // The base took the id as its main code once, above. A later change to sInput alters what the
    // checks read but not input.
    sInput = stick;
}

LumMultiGamepadAnalogStick::~LumMultiGamepadAnalogStick() = default;

void LumMultiGamepadAnalogStick::destroy() {
    LumMultiGamepad::destroy();
    sInput.reset();
}

// The two helpers below read gamepad and sInput without a test, so the checks call them only after
// making sure of a pad and of an id that is not negative.
int32_t LumMultiGamepadAnalogStick::stickID() const {
    if (!sInput || !sInput->id) return -1;
    const int32_t id = *sInput->id;
    return id == LEFT_STICK || id == RIGHT_STICK ? id : -1;
}

// The comparison is strict and looks at one end: with a dead zone of 0.25, a positive direction
// needs more than 0.25 and a negative one less than -0.25.
bool LumMultiGamepadAnalogStick::beyondDeadZone() const {
    const double d = gamepad->get_deadZone();
    const LumGamepadAnalogStick* stick = gamepad->mapping ? gamepad->mapping->getAnalogStick(stickID()) : nullptr;
    const double v = sInput->axis == XY::X ? gamepad->getAnalogXAxisValue(stick) : gamepad->getYAxisRaw(stick);
    return sInput->positive.value_or(false) ? v > d : v < -d;
}

// The stick's x and y are indexes into the pad's buttons, so a movement of the axis is looked up
// as the state of a button cell.
bool LumMultiGamepadAnalogStick::axisInState(int32_t state) const {
    const LumGamepadAnalogStick* stick = gamepad->mapping ? gamepad->mapping->getAnalogStick(stickID()) : nullptr;
    if (!stick) return false;
    const int32_t raw = sInput->axis == XY::X ? stick->x : stick->y;
    if (raw < 0 || size_t(raw) >= gamepad->buttons.size() || !gamepad->buttons[size_t(raw)]) return false;
    return gamepad->buttons[size_t(raw)]->hasState(state);
}

bool LumMultiGamepadAnalogStick::checkPressed() const {
    if (!gamepad || stickID() < 0) return false;
    return beyondDeadZone();
}

bool LumMultiGamepadAnalogStick::checkJustPressed() const {
    if (!gamepad || stickID() < 0) return false;
    // The pad's own list says which status marks a fresh move, with 2 as the fallback. The dead
    // zone test then picks the end, so a push to the left does not start the right-hand direction.
    const int32_t state = gamepad->analog && gamepad->analog->justMoved ? gamepad->analog->justMoved->status : 2;
    return axisInState(state) && beyondDeadZone();
}

bool LumMultiGamepadAnalogStick::checkJustReleased() const {
    if (!gamepad || stickID() < 0) return false;
    const int32_t state =
        gamepad->analog && gamepad->analog->justReleased ? gamepad->analog->justReleased->status : -1;
    // A dead zone test would fail here once the stick is back in the middle, so the end is not
    // checked.
    return axisInState(state);
}

std::optional<LumStickInput> LumMultiGamepadAnalogStick::getStickInput(const std::string& name) {
    struct Entry {
        const char* name;
        int32_t id;
        XY axis;
        bool positive;
    };
    static constexpr Entry table[] = {
        {"left_analog_stick_x_minus", LEFT_STICK, XY::X, false},
        {"left_analog_stick_x_plus", LEFT_STICK, XY::X, true},
        {"left_analog_stick_y_minus", LEFT_STICK, XY::Y, false},
        {"left_analog_stick_y_plus", LEFT_STICK, XY::Y, true},
        {"right_analog_stick_x_minus", RIGHT_STICK, XY::X, false},
        {"right_analog_stick_x_plus", RIGHT_STICK, XY::X, true},
        {"right_analog_stick_y_minus", RIGHT_STICK, XY::Y, false},
        {"right_analog_stick_y_plus", RIGHT_STICK, XY::Y, true},
    };
    // Only the argument is converted, so a new table entry must be in lower case or it can never
    // match. "Left_Analog_Stick_X_Plus" gives id 19, axis X and positive true.
    const std::string lower = runtime::utf::toLower(name);
    for (const Entry& e : table)
        if (lower == e.name) return LumStickInput{e.id, e.axis, e.positive};
    return std::nullopt;
}

}  // namespace lumen

// Must stand before the reflection block that uses this conversion, since C++ does not allow a
// specialisation to be declared after its first use.
template <>
struct runtime::Conv<std::optional<lumen::LumStickInput>> {
    static std::optional<lumen::LumStickInput> from(const runtime::Dynamic& d) {
        return lumen::LumStickInput::fromDynamic(d);
    }
    static runtime::Dynamic to(const std::optional<lumen::LumStickInput>& v) {
        return v ? v->toDynamic() : runtime::Dynamic();
    }
};

RT_REFLECT(lumen::LumMultiGamepadAnalogStick, "lumen.addons.ui.LumMultiGamepadAnalogStick", lumen::LumMultiGamepad) {
    using M = lumen::LumMultiGamepadAnalogStick;
    using runtime::arg;
    using runtime::opt;
    b.constructor<lumen::LumGamepad*, std::optional<lumen::LumStickInput>, M::Codes, M::Codes>(
         opt("gamepad"), opt("sInput"), opt("combos"), opt("forbiddens"))
        .field("sInput", &M::sInput)
        .staticMethod("getStickInput", &M::getStickInput, arg("name"));
}
