/*
 * Answers a gamepad chord's questions by mapping the logical input code to one of the pad's raw
 * buttons and asking that button for a state. The three press checks differ only in the state they
 * pass: 1 for held, 2 for just pressed, -1 for just released. Combo and forbidden codes go to the
 * pad as whole lists.
 */
#include "lumen/addons/ui/LumMultiGamepad.hpp"

#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumMultiGamepad::LumMultiGamepad(LumGamepad* pad, int32_t inputArg, Codes combosArg, Codes forbiddensArg) {
    input = inputArg;
    gamepad = runtime::Ref<LumGamepad>(pad);
    combos = std::move(combosArg);
    forbiddens = std::move(forbiddensArg);
}

LumMultiGamepad::~LumMultiGamepad() = default;

void LumMultiGamepad::destroy() {
    LumBaseMultiInput::destroy();
    gamepad = nullptr;
}

bool LumMultiGamepad::buttonState(int32_t state) const {
    if (!gamepad) return false;
    // The negative codes come before the mapping lookup because they name no single button: -2 is
    // true when some button is in the state, -1 when none is, so checkPressed() with -1 holds
    // while nothing is pressed.
    if (input == -2) return gamepad->anyButton(state);
    if (input == -1) return !gamepad->anyButton(state);
    if (!gamepad->mapping) return false;
    const int32_t raw = gamepad->mapping->getRawID(input);
    if (raw < 0 || size_t(raw) >= gamepad->buttons.size() || !gamepad->buttons[size_t(raw)]) return false;
    return gamepad->buttons[size_t(raw)]->hasState(state);
}

bool LumMultiGamepad::checkPressed() const { return buttonState(1); }
bool LumMultiGamepad::checkJustPressed() const { return buttonState(2); }
bool LumMultiGamepad::checkJustReleased() const { return buttonState(-1); }

bool LumMultiGamepad::checkCombos(bool value) const {
    // Without a pad the answer is false for either value, so the two values are then not
    // opposites.
    return gamepad && gamepad->checkButtonArrayState(combos ? &*combos : nullptr, 1) == value;
}

bool LumMultiGamepad::checkForbiddens(bool value) const {
    return gamepad && gamepad->checkButtonArrayState(forbiddens ? &*forbiddens : nullptr, 1) == value;
}

}  // namespace lumen

RT_REFLECT(lumen::LumMultiGamepad, "lumen.addons.ui.LumMultiGamepad", lumen::LumBaseMultiInput) {
    using M = lumen::LumMultiGamepad;
    using runtime::arg;
    using runtime::opt;
    b.constructor<lumen::LumGamepad*, int32_t, M::Codes, M::Codes>(opt("gamepad"), arg("input", 0), opt("combos"),
                                                                    opt("forbiddens"))
        .field("gamepad", &M::gamepad);
}
