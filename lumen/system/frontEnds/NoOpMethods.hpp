#pragma once
// Registers operations that accept any arguments and do nothing, for the front ends whose
// windows the system does not have. Include only in .cpp files (it pulls in the builder).

#include <initializer_list>

#include "runtime/ClassBuilder.hpp"

namespace lumen {

template <class Builder>
void addNoOpMethods(Builder& b, std::initializer_list<const char*> names) {
    for (const char* name : names)
        b.rawMethod(name, [](auto&, runtime::Args) { return runtime::Dynamic(); });
}

}  // namespace lumen
