#pragma once
// Widget callbacks that take values cross to scripts as function values; the arguments are
// converted each way like any other. Include only in .cpp files that register classes.

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "runtime/Callable.hpp"
#include "runtime/ClassBuilder.hpp"

template <class A0, class... A>
struct runtime::Conv<runtime::Callable<void(A0, A...)>> {
    using C = runtime::Callable<void(A0, A...)>;
    static C from(const runtime::Dynamic& d) { return C::fromDynamic(d); }
    static runtime::Dynamic to(const C& c) {
        if (!c) return runtime::Dynamic();
        if (runtime::Dynamic script = c.scriptFunction(); !script.isNull()) return script;
        return runtime::Dynamic::function([c](runtime::Args a) {
            call(c, a, std::index_sequence_for<A0, A...>{});
            return runtime::Dynamic();
        });
    }

private:
    template <size_t... I>
    static void call(const C& c, runtime::Args a, std::index_sequence<I...>) {
        using Types = std::tuple<A0, A...>;
        c(runtime::Conv<std::decay_t<std::tuple_element_t<I, Types>>>::from(I < a.size() ? a[I] : runtime::Dynamic())...);
    }
};
