#pragma once
// Where a transition effect, or one of its tiles, stands between an uncovered and a covered
// screen. Scripts see the plain integers through "lumen.addons.transition.TransitionStatus".

#include <cstdint>

namespace lumen {

struct TransitionStatus {
    TransitionStatus() = delete;
    static constexpr int32_t UNSET = -1;  // nothing pending; a tile in it counts as finished
    static constexpr int32_t IN = 0;      // the cover is coming in
    static constexpr int32_t OUT = 1;     // the cover is going away
    static constexpr int32_t EMPTY = 2;   // uncovered, still
    static constexpr int32_t FULL = 3;    // covered, still
};

}  // namespace lumen
