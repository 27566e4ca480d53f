#pragma once
// Callbacks without arguments or result cross to scripts as function values. Include only in
// .cpp files that register classes.

#include "runtime/Callable.hpp"
#include "runtime/ClassBuilder.hpp"

template <>
struct runtime::Conv<runtime::Callable<void()>> {
    static runtime::Callable<void()> from(const runtime::Dynamic& d) { return runtime::Callable<void()>::fromDynamic(d); }
    static runtime::Dynamic to(const runtime::Callable<void()>& c) {
        if (!c) return runtime::Dynamic();
        if (runtime::Dynamic script = c.scriptFunction(); !script.isNull()) return script;
        return runtime::Dynamic::function([c](runtime::Args) {
            c();
            return runtime::Dynamic();
        });
    }
};
