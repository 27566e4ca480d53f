/*
 * Applies the companion rules of an input chord on top of virtual device checks that subclasses
 * answer. A query asks the main input first and looks at the companion lists once that agrees. Two
 * chords can also be compared for carrying the same codes.
 */
#include "lumen/addons/ui/LumBaseMultiInput.hpp"

#include <algorithm>
#include <typeinfo>

#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumBaseMultiInput::LumBaseMultiInput() = default;
LumBaseMultiInput::~LumBaseMultiInput() = default;

void LumBaseMultiInput::destroy() {
    combos.reset();
    forbiddens.reset();
}

// The arguments ask for one combo code held and no forbidden code held. An absent list passes; a
// list that is present but empty is still handed to its check.
bool LumBaseMultiInput::pressed() const { return checkPressed() && passCombosAndForbiddens(true, false); }

bool LumBaseMultiInput::justPressed() const { return checkJustPressed() && passCombosAndForbiddens(true, false); }

bool LumBaseMultiInput::justReleased() const {
    if (!checkJustReleased()) return false;
    return !forbiddens || checkForbiddens(false);
}

bool LumBaseMultiInput::passCombosAndForbiddens(bool comboValue, bool forbiddenValue) const {
    // Both are asked, combos first, whatever the first answers.
    const bool combo = combos ? checkCombos(comboValue) : true;
    const bool forbidden = forbiddens ? checkForbiddens(forbiddenValue) : true;
    return combo && forbidden;
}

namespace {

// Order and repeats do not matter, and an empty `codes` is found in any list.
bool allFoundIn(const std::vector<int32_t>& codes, const std::vector<int32_t>& in) {
    return std::all_of(codes.begin(), codes.end(),
                       [&](int32_t c) { return std::find(in.begin(), in.end(), c) != in.end(); });
}

}  // namespace

bool LumBaseMultiInput::equals(const LumBaseMultiInput* other) const {
    if (!other) return false;
    // Compares the dynamic types, so chords of different kinds differ even when their codes are
    // the same number.
    if (typeid(*other) != typeid(*this)) return false;
    if (input != other->input) return false;
    if (combos.has_value() != other->combos.has_value()) return false;
    if (forbiddens.has_value() != other->forbiddens.has_value()) return false;
    // Presence was matched above, so the other list can be dereferenced here. Combos {1} count as
    // equal to {1, 2}, while {1, 2} against {1} fails on the 2.
    if (combos && !allFoundIn(*combos, *other->combos)) return false;
    if (forbiddens && !allFoundIn(*forbiddens, *other->forbiddens)) return false;
    return true;
}

}  // namespace lumen

RT_REFLECT(lumen::LumBaseMultiInput, "lumen.addons.ui.LumBaseMultiInput", void) {
    using M = lumen::LumBaseMultiInput;
    using runtime::arg;
    b.constructor<>()
        .field("input", &M::input)
        .field("combos", &M::combos)
        .field("forbiddens", &M::forbiddens)
        .method("destroy", &M::destroy)
        .method("pressed", &M::pressed)
        .method("justPressed", &M::justPressed)
        .method("justReleased", &M::justReleased)
        .method("passCombosAndForbiddens", &M::passCombosAndForbiddens, arg("comboValue", true),
                arg("forbiddenValue", false))
        .method("equals", &M::equals, arg("other"))
        .method("checkJustPressed", &M::checkJustPressed)
        .method("checkJustReleased", &M::checkJustReleased)
        .method("checkPressed", &M::checkPressed)
        .method("checkCombos", &M::checkCombos, arg("value"))
        .method("checkForbiddens", &M::checkForbiddens, arg("value"));
}
