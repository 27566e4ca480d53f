/*
 * Keeps script code from ending objects it did not make. A refusal check asks whether a script
 * acts on this thread, runs the optional firstRefusal hook, then walks what the target would end
 * and throws at the first object of the game's. GameMakes and ScriptsDeed steer this through
 * per-thread values they save and put back, so they must be released in reverse order of creation.
 */
#include "runtime/ScriptEnds.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Object.hpp"

namespace runtime {

namespace {

void (*firstRefusal)(const Object* target) = nullptr;
// The depth of script runs at which the game's own making began; below every depth when none.
thread_local int gameMakesAt = -1;
thread_local int scriptsDeeds = 0;

struct Walk {
    std::vector<const Object*> next;
    std::unordered_set<const Object*> seen;
};

void push(const Object* o, void* context) {
    auto& walk = *static_cast<Walk*>(context);
    // Each object is let in once, so a group that holds itself does not keep the walk going.
    if (o && walk.seen.insert(o).second) walk.next.push_back(o);
}

}  // namespace

// With GameMakes taken at depth 1, what is made at depth 1 is the game's, while a listener run at
// depth 2 makes its own. The test against zero is needed because gameMakesAt rests at -1, which
// depth 0 would pass.
bool scriptMakesNow() noexcept {
    const int depth = ScriptRun::depth();
    return depth > 0 && depth > gameMakesAt;
}

ScriptsDeed::ScriptsDeed() noexcept : saved_(scriptsDeeds) { scriptsDeeds = saved_ + 1; }
ScriptsDeed::~ScriptsDeed() { scriptsDeeds = saved_; }
bool scriptActsNow() noexcept { return scriptsDeeds > 0 || ScriptRun::active(); }

GameMakes::GameMakes() noexcept : saved_(gameMakesAt) { gameMakesAt = ScriptRun::depth(); }
GameMakes::~GameMakes() { gameMakesAt = saved_; }

const Object* firstOfTheGame(const Object* target) {
    if (!target) return nullptr;
    if (!target->madeByScript()) return target;
    Walk walk;
    push(target, &walk);
    // A list, not the call stack: a group may hold groups deeply, or itself.
    while (!walk.next.empty()) {
        const Object* o = walk.next.back();
        // Takes the last one pushed first, so which game object is named depends on the order
        // endsAlong gives them.
        walk.next.pop_back();
        if (!o->madeByScript()) return o;
        o->endsAlong(&push, &walk);
    }
    return nullptr;
}

void refuseEndingGameObjects(const Object* target, std::string_view method) {
    refuseEndingGameObjects(target, method, target);
}

void refuseEndingGameObjects(const Object* by, std::string_view method, const Object* target) {
    if (!target || !scriptActsNow()) return;
    // Comes before the walk, so a hook that throws has its words told in place of the ones below.
    if (firstRefusal) firstRefusal(target);
    const Object* game = firstOfTheGame(target);
    if (!game) return;
    std::string text = callLabel(by ? by->classInfo() : nullptr, method) + ": ";
    if (game == by)
        text += "the game made this " + shortClassName(game) + "; script code ends only what it made";
    else
        text += "the game's " + shortClassName(game) + " would end with it; script code ends only what it made";
    throw Exception(text);
}

void refuseEndingGameObjects(const ClassInfo* cls, std::string_view method, const Object* target) {
    if (!target || !scriptActsNow()) return;
    if (firstRefusal) firstRefusal(target);
    if (const Object* game = firstOfTheGame(target))
        throw Exception(callLabel(cls, method) + ": the game's " + shortClassName(game) +
                        " would end with it; script code ends only what it made");
}

void markEnded(const Object* o, bool ended) {
    if (o) const_cast<Object*>(o)->ended_ = ended ? 1 : 0;
}

// Null counts as not ended, so reachesLiveObject() lets a null self through.
bool isEnded(const Object* o) noexcept { return o && o->ended_; }

void refuseEndedObject(const Object* self, std::string_view member) {
    const std::string name = shortClassName(self);
    throw Exception(name + "." + std::string(member) + ": the " + name + " was destroyed");
}

void refuseEndedReached(std::string_view function, const Object* o) {
    throw Exception(std::string(function) + ": the " + shortClassName(o) + " was destroyed");
}

void refuseDroppingGameObjects(const Object* by, std::string_view method, const std::vector<const Object*>& held,
                               const std::vector<const Object*>& kept) {
    if (!ScriptRun::active()) return;
    // Only membership matters, not order or number: if held has A and B and kept has only A, a
    // game-made B is refused and a script-made B passes.
    for (const Object* o : held)
        if (o && !o->madeByScript() && std::find(kept.begin(), kept.end(), o) == kept.end())
            refuseEndingGameObjects(by, method, o);
}

void setFirstRefusal(void (*refuse)(const Object* target)) { firstRefusal = refuse; }

}  // namespace runtime
