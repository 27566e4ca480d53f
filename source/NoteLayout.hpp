#pragma once
// Note placing the play screen and the editor's test play share, so both lay out and take
// notes alike.

#include <cstdint>
#include <vector>

#include "runtime/TypedArray.hpp"

class Note;
namespace lumen {
template <class T>
class LumTypedGroup;
}

namespace notelayout {

// Moves a note made at its lane's place into its strum line: the player's half, or with
// middle scroll the opponent's notes to the sides.
void placeInStrumLine(Note& note, bool middleScroll);

// Clips a hold piece at the receptor's centre line `center`, scrolling down or up; the part
// past the line is cut away.
void clipAtCenter(Note& note, double center, bool downScroll);

// Takes the notes due from the front of `waiting` (in time order) into `due`: those whose time
// is less than `window` ms ahead of the song's position, the window divided by the first note's
// speed below 1. What is not a note among them, and before them, is dropped. They go to the
// front of `group`, each before the one taken just before it, and are marked spawned. All in
// one move of each list: many due in one frame cost their count, not their count times the
// lists' lengths.
void spawnDue(runtime::TypedArray<runtime::Ref<Note>>& waiting, lumen::LumTypedGroup<Note>& group, double window,
              std::vector<runtime::Ref<Note>>& due);

// The lane a key code is bound to in `keys` (one list of codes per lane), or -1.
int32_t laneOfKey(const runtime::TypedArray<runtime::TypedArray<int32_t>>& keys, int32_t keyCode);

}  // namespace notelayout
