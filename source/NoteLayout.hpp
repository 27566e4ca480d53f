#pragma once
// Note placing the play screen and the editor's test play share, so both lay out and take
// notes alike.

#include <cstdint>

#include "runtime/TypedArray.hpp"

class Note;

namespace notelayout {

// Moves a note made at its lane's place into its strum line: the player's half, or with
// middle scroll the opponent's notes to the sides.
void placeInStrumLine(Note& note, bool middleScroll);

// Clips a hold piece at the receptor's centre line `center`, scrolling down or up; the part
// past the line is cut away.
void clipAtCenter(Note& note, double center, bool downScroll);

// The lane a key code is bound to in `keys` (one list of codes per lane), or -1.
int32_t laneOfKey(const runtime::TypedArray<runtime::TypedArray<int32_t>>& keys, int32_t keyCode);

}  // namespace notelayout
