/*
 * Registers two record element types by full name: a key with its state, and a mouse sample. Both
 * are built from optional integers given in the order in which their fields are listed.
 */
#include "lumen/system/replay/CodeValuePair.hpp"
#include "lumen/system/replay/MouseRecord.hpp"
#include "runtime/ClassBuilder.hpp"

using lumen::CodeValuePair;
using lumen::MouseRecord;
using runtime::opt;

RT_REFLECT(CodeValuePair, "lumen.system.replay.CodeValuePair", void) {
    b.constructor<int32_t, int32_t>(opt("code"), opt("value"))
        .field("code", &CodeValuePair::code)
        .field("value", &CodeValuePair::value);
}

RT_REFLECT(MouseRecord, "lumen.system.replay.MouseRecord", void) {
    b.constructor<int32_t, int32_t, int32_t, int32_t>(opt("x"), opt("y"), opt("button"), opt("wheel"))
        .field("x", &MouseRecord::x)
        .field("y", &MouseRecord::y)
        .field("button", &MouseRecord::button)
        .field("wheel", &MouseRecord::wheel);
}
