#pragma once
// Makes an object by its class name, as a script does; a name that is not registered fails
// the test.

#include <gtest/gtest.h>

#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"

namespace watch_test {

inline runtime::Dynamic create(const char* className, std::vector<runtime::Dynamic> args = {}) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass(className);
    EXPECT_NE(c, nullptr) << className;
    return runtime::Type::createInstance(c, runtime::Args(args));
}

}  // namespace watch_test
