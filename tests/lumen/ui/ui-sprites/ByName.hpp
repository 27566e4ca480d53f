#pragma once
// Calls by name with a list of argument values, as scripts make them.

#include <string_view>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"

namespace ui_sprites_test {

inline runtime::Dynamic create(std::string_view className, std::vector<runtime::Dynamic> args = {}) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass(className);
    if (!c) return runtime::Dynamic();
    return runtime::Type::createInstance(c, runtime::Args(args.data(), args.size()));
}

inline runtime::Dynamic call(const runtime::Dynamic& o, std::string_view method, std::vector<runtime::Dynamic> args = {}) {
    return runtime::Reflect::callMethod(o, method, runtime::Args(args.data(), args.size()));
}

}  // namespace ui_sprites_test
