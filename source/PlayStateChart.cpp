#include "source/PlayState.hpp"

// Chart to notes: not built yet.

void PlayState::generateSong(const std::string& /*dataPath*/) {}
void PlayState::clearNotesBefore(double /*time*/) {}
int32_t PlayState::sortByShit(Note* /*a*/, Note* /*b*/) { return 0; }
int32_t PlayState::sortByTime(const EventNoteRecord& /*a*/, const EventNoteRecord& /*b*/) { return 0; }
