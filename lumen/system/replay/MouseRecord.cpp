/*
 * Makes the mouse sample constructible by name from up to four optional integers and exposes the
 * same four as fields.
 */
#include "lumen/system/replay/MouseRecord.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::MouseRecord;
using runtime::opt;

RT_REFLECT(MouseRecord, "lumen.system.replay.MouseRecord", void) {
    b.constructor<int32_t, int32_t, int32_t, int32_t>(opt("x"), opt("y"), opt("button"), opt("wheel"))
        .field("x", &MouseRecord::x)
        .field("y", &MouseRecord::y)
        .field("button", &MouseRecord::button)
        .field("wheel", &MouseRecord::wheel);
}
