#pragma once
// What an engine loop over a script's input pays per item. One call can start a loop as long as
// its input, which the interpreters count as a single step; charged here, it ends with the
// budget's error as a long script would. Outside a script call it costs one thread-local test.

#include <cstdint>

#include "runtime/Exception.hpp"
#include "runtime/ScriptBudget.hpp"

namespace runtime {

inline void chargeScriptWork(int64_t units) {
    const ScriptBudget::Stop stop = ScriptBudget::charge(units);
    if (stop != ScriptBudget::Stop::None) [[unlikely]]
        throw Exception(ScriptBudget::text(stop));
}

}  // namespace runtime
