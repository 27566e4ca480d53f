/*
 * Builds a stick description, made of two axis ids plus optional direction ids, threshold and
 * mode, from either a native settings struct or a script record. The script form is first
 * converted to the struct, so both end in the same constructor. The class is then registered for
 * scripts.
 */
#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"

#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

LumGamepadAnalogStick::LumGamepadAnalogStick(int32_t x, int32_t y, const LumGamepadAnalogStickSettings& s)
    : x(x), y(y) {
    // Only settings that are present are copied; for the others the member's default stands.
    if (s.mode) mode = *s.mode;
    if (s.up) rawUp = *s.up;
    if (s.down) rawDown = *s.down;
    if (s.left) rawLeft = *s.left;
    if (s.right) rawRight = *s.right;
    if (s.threshold) digitalThreshold = *s.threshold;
}

std::string LumGamepadAnalogStick::toString() const {
    using P = LabelValuePair;
    return LumStringUtil::getDebugString({P::weak("x", x), P::weak("y", y), P::weak("rawUp", rawUp),
                                          P::weak("rawDown", rawDown), P::weak("rawLeft", rawLeft),
                                          P::weak("rawRight", rawRight), P::weak("digitalThreshold", digitalThreshold),
                                          P::weak("mode", std::string(nameOf(mode)))});
}

}  // namespace lumen

namespace {

// A settings record from a script: each field read by name, a null one keeps the default.
lumen::LumGamepadAnalogStickSettings settingsFrom(const runtime::Dynamic& d) {
    // Starts with all settings unset, which is also the result for a null record.
    lumen::LumGamepadAnalogStickSettings s;
    if (d.isNull()) return s;
    auto intField = [&](const char* name, std::optional<int32_t>& out) {
        runtime::Dynamic v = runtime::Reflect::field(d, name);
        // Only null counts as absent, so an explicit 0 is kept as a real id.
        if (!v.isNull()) out = v.toInt();
    };
    intField("up", s.up);
    intField("down", s.down);
    intField("left", s.left);
    intField("right", s.right);
    runtime::Dynamic t = runtime::Reflect::field(d, "threshold");
    // A threshold of 0 is likewise taken as given.
    if (!t.isNull()) s.threshold = t.toFloat();
    runtime::Dynamic m = runtime::Reflect::field(d, "mode");
    if (!m.isNull()) s.mode = runtime::Conv<lumen::LumAnalogToDigitalMode>::from(m);
    return s;
}

}  // namespace

// Delegates to the native constructor, so the rules for defaults live in one place.
lumen::LumGamepadAnalogStick::LumGamepadAnalogStick(int32_t x, int32_t y, const runtime::Dynamic& settings)
    : LumGamepadAnalogStick(x, y, settingsFrom(settings)) {}

using lumen::LumGamepadAnalogStick;

RT_REFLECT(LumGamepadAnalogStick, "lumen.input.gamepad.LumGamepadAnalogStick", void) {
    // All three arguments are optional for a script, and the settings arrive as a dynamic value,
    // which selects the converting constructor.
    b.constructor<int32_t, int32_t, runtime::Dynamic>(runtime::opt("x"), runtime::opt("y"), runtime::opt("settings"))
        .field("x", &LumGamepadAnalogStick::x)
        .field("y", &LumGamepadAnalogStick::y)
        .field("rawUp", &LumGamepadAnalogStick::rawUp)
        .field("rawDown", &LumGamepadAnalogStick::rawDown)
        .field("rawLeft", &LumGamepadAnalogStick::rawLeft)
        .field("rawRight", &LumGamepadAnalogStick::rawRight)
        .field("digitalThreshold", &LumGamepadAnalogStick::digitalThreshold)
        .field("mode", &LumGamepadAnalogStick::mode)
        .method("toString", &LumGamepadAnalogStick::toString);
}
