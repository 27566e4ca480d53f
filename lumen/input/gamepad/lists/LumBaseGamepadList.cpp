/*
 * Answers button questions for one gamepad in one input state by handing each id, with the list's
 * status, to the gamepad. ANY and ALL walk the gamepad's cells through checkRaw, and NONE is the
 * opposite of ANY. No answer is stored, so each call sees the gamepad as it is then. The button
 * list's properties run check in the same way.
 */
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"

#include <string>

#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

bool LumBaseGamepadList::check(int32_t id) const { return gamepad && gamepad->checkStatus(id, status); }
bool LumBaseGamepadList::checkRaw(int32_t rawID) const { return gamepad && gamepad->checkStatusRaw(rawID, status); }

bool LumBaseGamepadList::get_ANY() const {
    if (!gamepad) return false;
    for (const auto& b : gamepad->buttons)
        if (b && checkRaw(b->ID)) return true;
    return false;
}

// With no gamepad or no cells nothing can fail the test, so ALL is true; ANY is then false, which
// makes NONE true as well.
bool LumBaseGamepadList::get_ALL() const {
    if (!gamepad) return true;
    for (const auto& b : gamepad->buttons)
        if (b && !checkRaw(b->ID)) return false;
    return true;
}

bool LumBaseGamepadList::get_NONE() const { return !get_ANY(); }

}  // namespace lumen

using lumen::LumBaseGamepadList;
using lumen::LumGamepadButtonList;

RT_REFLECT(LumBaseGamepadList, "lumen.input.gamepad.lists.LumBaseGamepadList", void) {
    b.field("status", &LumBaseGamepadList::status)
        .property("ANY", &LumBaseGamepadList::get_ANY)
        .property("ALL", &LumBaseGamepadList::get_ALL)
        .property("NONE", &LumBaseGamepadList::get_NONE)
        .method("check", &LumBaseGamepadList::check, runtime::arg("id"))
        .method("checkRaw", &LumBaseGamepadList::checkRaw, runtime::arg("rawID"))
        .method("get_ANY", &LumBaseGamepadList::get_ANY)
        .method("get_ALL", &LumBaseGamepadList::get_ALL)
        .method("get_NONE", &LumBaseGamepadList::get_NONE);
}

RT_REFLECT(LumGamepadButtonList, "lumen.input.gamepad.lists.LumGamepadButtonList", lumen::LumBaseGamepadList) {
    // Every named input but ANY; their ids come from the one name table.
    for (int32_t id = 0; id <= lumen::LumGamepadInputID::RIGHT_STICK_DIGITAL_LEFT; ++id) {
        // Null means that the number has no name. An id above RIGHT_STICK_DIGITAL_LEFT would get
        // no property unless the loop's bound moved too.
        const char* name = lumen::LumGamepadInputID::nameOf(id);
        if (!name) continue;
        // The getter runs after the loop has ended, so it keeps its own copy of id.
        b.field(
            name, [id](LumGamepadButtonList& l) { return runtime::Dynamic(l.check(id)); }, nullptr);
    }
}
