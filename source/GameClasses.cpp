/*
 * Looks a class up by name in the runtime's type registry and reads or writes one of its statics
 * through Reflect, but only after checking that the class resolves and has a static field or
 * property of that name, so an unknown name never reaches Reflect.
 */
#include "source/GameClasses.hpp"

#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {
const runtime::ClassInfo* classNamed(std::string_view className) { return runtime::Type::resolveClass(className); }
bool hasStatic(const runtime::ClassInfo* c, std::string_view name) {
    return c->findStaticField(name) || c->findStaticProperty(name);
}
}  // namespace

bool gameClassExists(std::string_view className) { return classNamed(className) != nullptr; }

runtime::Dynamic gameStatic(std::string_view className, std::string_view name) {
    const runtime::ClassInfo* c = classNamed(className);
    if (!c || !hasStatic(c, name)) return runtime::Dynamic();
    return runtime::Reflect::getProperty(runtime::Dynamic::classValue(c), name);
}

void setGameStatic(std::string_view className, std::string_view name, const runtime::Dynamic& value) {
    const runtime::ClassInfo* c = classNamed(className);
    if (!c || !hasStatic(c, name)) return;
    runtime::Reflect::setProperty(runtime::Dynamic::classValue(c), name, value);
}
