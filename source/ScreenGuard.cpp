#include "source/ScreenGuard.hpp"

#include <string>
#include <unordered_set>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumSubState.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"

bool screenRunning(const lumen::LumState& screen) {
    if (auto* sub = dynamic_cast<const lumen::LumSubState*>(&screen)) return sub->_created && sub->_parentState;
    return lumen::LumG::game && lumen::LumG::game->_state.get() == &screen;
}

void refuseUnlessRunning(runtime::ClassInfo& screen) {
    const runtime::ClassInfo* super = screen.superClass();
    std::unordered_set<std::string> done;
    for (const std::string& name : screen.instanceFieldNames()) {
        const runtime::MethodInfo* m = screen.findMethod(name);
        if (!m || !done.insert(name).second) continue;
        // Inherited methods are their own class's to guard; destroy is guarded even inherited,
        // since a screen destroyed under its own frame leaves the game on a dead screen.
        const bool isDestroy = name == "destroy";
        if (!isDestroy && super && super->findMethod(name) == m) continue;
        runtime::MethodInfo guarded = *m;
        // create and destroy are the game's while the screen runs; the rest need it running.
        const bool refusedWhileRunning = name == "create" || isDestroy;
        const std::string refusal = screen.name() + "." + name +
                                    (name == "create" ? ": the screen is already created"
                                     : isDestroy      ? ": the screen is running; the game ends it when it leaves"
                                                      : ": the screen is not running (not created yet, or closed)");
        guarded.invoke = [call = m->invoke, refusedWhileRunning, refusal](runtime::Object* self, runtime::Args args) {
            auto* state = dynamic_cast<lumen::LumState*>(self);
            if (state && screenRunning(*state) == refusedWhileRunning) throw runtime::Exception(refusal);
            return call(self, args);
        };
        screen.addMethod(std::move(guarded));
    }
}
