#pragma once
// Checks that classes and enums are reachable by their dotted names the way scripts expect:
// superclass, fields, class-wide values and methods, and enum constructors in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace lumen::test {

struct ClassCase {
    const char* name;
    const char* super;  // null: none
    std::vector<const char*> fields;
    std::vector<const char*> statics;
    std::vector<const char*> methods = {};
};

struct EnumCase {
    const char* name;
    std::vector<const char*> constructors;
};

inline bool hasName(const std::vector<std::string>& names, const char* n) {
    return std::find(names.begin(), names.end(), n) != names.end();
}

// Stops at the first class that is missing or has no superclass where one is expected; wrap
// the call in ASSERT_NO_FATAL_FAILURE to stop the test there too. With `nullSuperIsNone`
// false, a null `super` leaves the superclass unchecked.
inline void expectClasses(const ClassCase* cases, size_t count, bool nullSuperIsNone = true) {
    for (size_t i = 0; i < count; ++i) {
        const ClassCase& c = cases[i];
        const runtime::ClassInfo* info = runtime::Type::resolveClass(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        if (c.super) {
            ASSERT_NE(info->superClass(), nullptr) << c.name;
            EXPECT_EQ(info->superClass()->name(), c.super) << c.name;
        } else if (nullSuperIsNone) {
            EXPECT_EQ(info->superClass(), nullptr) << c.name;
        }
        const std::vector<std::string> fields = info->instanceFieldNames();
        for (const char* f : c.fields) EXPECT_TRUE(hasName(fields, f)) << c.name << "." << f;
        const std::vector<std::string> statics = info->staticFieldNames();
        for (const char* s : c.statics) EXPECT_TRUE(hasName(statics, s)) << c.name << "." << s;
        for (const char* m : c.methods) EXPECT_NE(info->findMethod(m), nullptr) << c.name << "." << m;
    }
}

template <size_t N>
void expectClasses(const ClassCase (&cases)[N], bool nullSuperIsNone = true) {
    expectClasses(cases, N, nullSuperIsNone);
}

template <size_t N>
void expectEnums(const EnumCase (&enums)[N]) {
    for (const EnumCase& e : enums) {
        const runtime::EnumInfo* info = runtime::Type::resolveEnum(e.name);
        ASSERT_NE(info, nullptr) << e.name;
        for (size_t i = 0; i < e.constructors.size(); ++i) EXPECT_EQ(info->indexOf(e.constructors[i]), int(i)) << e.name;
    }
}

}  // namespace lumen::test
