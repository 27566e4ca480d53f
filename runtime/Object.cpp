/*
 * Holds the Object members that need the script headers, with the defaults for a class without
 * reflection.
 */
#include "runtime/Object.hpp"

#include "runtime/ClassInfo.hpp"
#include "runtime/ScriptEnds.hpp"
#include "runtime/ScriptOwner.hpp"

namespace runtime {

static_assert(sizeof(Object) == 2 * sizeof(void*), "the script's mark shares the offset's word");

// The count is handed over while it can still be read; make() needs it after a throw.
Object::~Object() { Making::ending(this, refs_); }

bool Object::scriptRunsNow() noexcept { return scriptMakesNow(); }

uint32_t Object::runningMark() noexcept { return ScriptOwner::runningMark(); }

const ClassInfo* Object::classInfo() const { return nullptr; }

std::string Object::toString() const {
    const ClassInfo* c = classInfo();
    return c ? c->name() : std::string("Object");
}

}  // namespace runtime
