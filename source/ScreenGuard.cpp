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
        if (!m || name == "destroy" || !done.insert(name).second) continue;
        if (super && super->findMethod(name) == m) continue;  // inherited: its own class decides
        runtime::MethodInfo guarded = *m;
        const bool isCreate = name == "create";
        const std::string refusal = screen.name() + "." + name +
                                    (isCreate ? ": the screen is already created"
                                              : ": the screen is not running (not created yet, or closed)");
        guarded.invoke = [call = m->invoke, isCreate, refusal](runtime::Object* self, runtime::Args args) {
            auto* state = dynamic_cast<lumen::LumState*>(self);
            if (state && screenRunning(*state) == isCreate) throw runtime::Exception(refusal);
            return call(self, args);
        };
        screen.addMethod(std::move(guarded));
    }
}
