/*
 * Tests whether a dynamic value is one of the known loop mode or symbol type strings; matching is
 * exact, including case, and non-strings fail.
 */
#include "atlasplayer/HelperEnums.hpp"

namespace atlasplayer {

bool LoopMode::isValid(const runtime::Dynamic& value) {
    if (!value.isString()) return false;
    const std::string& s = value.str();
    return s == LOOP || s == PLAY_ONCE || s == SINGLE_FRAME;
}

bool SymbolType::isValid(const runtime::Dynamic& value) {
    if (!value.isString()) return false;
    const std::string& s = value.str();
    return s == GRAPHIC || s == MOVIE_CLIP || s == BUTTON;
}

}  // namespace atlasplayer
