/*
 * Makes the pair constructible by name with both arguments optional, exposes its two fields, and
 * declares the class as saved data.
 */
#include "lumen/system/replay/CodeValuePair.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/SavedData.hpp"

using lumen::CodeValuePair;
using runtime::opt;

RT_REFLECT(CodeValuePair, "lumen.system.replay.CodeValuePair", void) {
    runtime::declareSavedData(CodeValuePair::staticClass());
    b.constructor<int32_t, int32_t>(opt("code"), opt("value"))
        .field("code", &CodeValuePair::code)
        .field("value", &CodeValuePair::value);
}
