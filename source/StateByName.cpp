/*
 * Looks a class up by its registered name, creates it through reflection with the given arguments
 * and hands it back cast to a state.
 */
#include "source/StateByName.hpp"

#include <vector>

#include "runtime/Reflect.hpp"

runtime::Ref<lumen::LumState> makeStateByName(const char* name, std::initializer_list<runtime::Dynamic> args) {
    const runtime::ClassInfo* info = runtime::Type::resolveClass(name);
    if (!info) return nullptr;
    const std::vector<runtime::Dynamic> list(args);
    const runtime::Dynamic made = runtime::Type::createInstance(info, list);
    return runtime::Ref<lumen::LumState>(dynamic_cast<lumen::LumState*>(made.as<runtime::Object>()));
}
