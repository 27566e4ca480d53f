/*
 * Answers a keyboard chord's checks by asking the global keyboard for the state of the main key
 * and of the two code lists, with 1 for held, 2 for just pressed and -1 for just released.
 */
#include "lumen/addons/ui/LumMultiKey.hpp"

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumMultiKey::LumMultiKey(int32_t inputArg, Codes combosArg, Codes forbiddensArg) {
    input = inputArg;
    combos = std::move(combosArg);
    forbiddens = std::move(forbiddensArg);
}

LumMultiKey::~LumMultiKey() = default;

namespace {

bool status(int32_t code, int32_t state) { return LumG::keys && LumG::keys->checkStatus(code, state); }

// Without a keyboard this is false, so checkCombos(false) and checkForbiddens(false) are then
// true, while the checks of the main key are false.
bool anyHeld(const LumBaseMultiInput::Codes& codes) {
    return LumG::keys && LumG::keys->checkKeyArrayState(codes ? &*codes : nullptr, 1);
}

}  // namespace

bool LumMultiKey::checkPressed() const { return status(input, 1); }
bool LumMultiKey::checkJustPressed() const { return status(input, 2); }
bool LumMultiKey::checkJustReleased() const { return status(input, -1); }
bool LumMultiKey::checkCombos(bool value) const { return anyHeld(combos) == value; }
bool LumMultiKey::checkForbiddens(bool value) const { return anyHeld(forbiddens) == value; }

}  // namespace lumen

RT_REFLECT(lumen::LumMultiKey, "lumen.addons.ui.LumMultiKey", lumen::LumBaseMultiInput) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<int32_t, lumen::LumBaseMultiInput::Codes, lumen::LumBaseMultiInput::Codes>(
        arg("input", 0), opt("combos"), opt("forbiddens"));
}
