#pragma once
// Script code ends only what it made. The game's own objects (its screens, characters,
// cameras, HUD parts, front ends) are the game's to end: while script code runs, a call that
// would end one of them, itself or along with what it ends (a group's members), is refused
// before anything ends. What script code made, it ends as it likes.

#include <string_view>
#include <vector>

namespace runtime {

class ClassInfo;
class Object;

// The first object ending `target` would end that script code did not make; null when none.
const Object* firstOfTheGame(const Object* target);
// While script code runs: raises "<Class>.<method>: ..." when ending `target` would end an
// object of the game's. Outside script code it lets everything pass: the game ends its own.
void refuseEndingGameObjects(const Object* target, std::string_view method);
// The same for a call of `by`'s method that ends `target` (a group cutting a member off).
void refuseEndingGameObjects(const Object* by, std::string_view method, const Object* target);
// The same for a static method of `cls`.
void refuseEndingGameObjects(const ClassInfo* cls, std::string_view method, const Object* target);

// Ended: the object's destroy let go of parts its methods need (a sprite's controller and
// points, a camera's canvas and matrices), and marked it so where it did. Objects whose methods
// answer for a destroyed one themselves (groups, signals, managers: they stay quiet) are not
// marked. One bit of the object's own, so a frame that ends notes makes nothing.
void markEnded(const Object* o, bool ended = true);
bool isEnded(const Object* o) noexcept;

// An ended object takes no calls by name (see ClassInfo::addMethod): whether one on `self` may
// run. False for an ended object outside script code (the engine's own calls, a tween's step:
// they do nothing); in script code, raises "<Class>.<member>: the <Class> was destroyed".
inline bool reachesLiveObject(const Object* self, std::string_view member);
[[noreturn]] void refuseEndedObject(const Object* self, std::string_view member);
// The same for an ended object a host function reached by its tag or name:
// "<function>: the <Class> was destroyed".
[[noreturn]] void refuseEndedReached(std::string_view function, const Object* o);

// The same for a list written anew (a front end's): raises when `kept` leaves out an object of the
// game's that `held` holds, which would stop running with that.
void refuseDroppingGameObjects(const Object* by, std::string_view method, const std::vector<const Object*>& held,
                               const std::vector<const Object*>& kept);

// Whether what is made now is the script's own: script code runs, and not as part of the game's
// own making (see GameMakes).
bool scriptMakesNow() noexcept;
// Held where the game makes what it keeps for itself (an event's character, a play screen's
// parts), also inside a script's call: what is made then is the game's. Script code that the
// game calls from there (an event's listeners) makes its own again.
class GameMakes {
public:
    GameMakes() noexcept;
    ~GameMakes();
    GameMakes(const GameMakes&) = delete;
    GameMakes& operator=(const GameMakes&) = delete;

private:
    int saved_;
};

// Held where the engine carries out, later and with no script code running, what script code
// set going: a script's tween writing its fields, a method a script handed on as a function (to
// a signal, a timer, a tween). What that ends or stops is the script's doing, refused as a call
// of the script's code would be.
class ScriptsDeed {
public:
    ScriptsDeed() noexcept;
    ~ScriptsDeed();
    ScriptsDeed(const ScriptsDeed&) = delete;
    ScriptsDeed& operator=(const ScriptsDeed&) = delete;

private:
    int saved_;
};
// Whether script code runs, or the engine carries out what script code set going.
bool scriptActsNow() noexcept;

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
