#pragma once
// Script code ends only what it made. The game's own objects (its screens, characters,
// cameras, HUD parts, front ends) are the game's to end: while script code runs, a call that
// would end one of them, itself or along with what it ends (a group's members), is refused
// before anything ends. What script code made, it ends as it likes.

#include <string_view>

namespace runtime {

class Object;

// The first object ending `target` would end that script code did not make; null when none.
const Object* firstOfTheGame(const Object* target);
// While script code runs: raises "<Class>.<method>: ..." when ending `target` would end an
// object of the game's. Outside script code it lets everything pass: the game ends its own.
void refuseEndingGameObjects(const Object* target, std::string_view method);
// The same for a call of `by`'s method that ends `target` (a group cutting a member off).
void refuseEndingGameObjects(const Object* by, std::string_view method, const Object* target);

// Ended: the object's destroy let go of parts its methods need (a sprite's controller and
// points, a camera's canvas and matrices), and marked it so where it did. Objects whose methods
// answer for a destroyed one themselves (groups, signals, managers: they stay quiet) are not
// marked. Kept beside the objects, and forgotten as each goes.
void markEnded(const Object* o, bool ended = true);
bool isEnded(const Object* o) noexcept;
void forgetEnded(const Object* o) noexcept;  // by the object's destructor

// An ended object takes no calls by name (see ClassInfo::addMethod): whether one on `self` may
// run. False for an ended object outside script code (the engine's own calls, a tween's step:
// they do nothing); in script code, raises "<Class>.<member>: the <Class> was destroyed".
inline bool reachesLiveObject(const Object* self, std::string_view member);
[[noreturn]] void refuseEndedObject(const Object* self, std::string_view member);

// A refusal that names its reason better, asked first of what a destroy would end (the engine's:
// what its next frame still reads). Set once at start-up.
void setFirstRefusal(void (*refuse)(const Object* target));

}  // namespace runtime

#include "runtime/GameFolders.hpp"

inline bool runtime::reachesLiveObject(const Object* self, std::string_view member) {
    if (!isEnded(self)) [[likely]]
        return true;
    if (ScriptRun::active()) refuseEndedObject(self, member);
    return false;
}
