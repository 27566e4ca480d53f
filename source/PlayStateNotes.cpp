#include "source/PlayState.hpp"

// Note pass: not built yet.

void PlayState::updateNotes(double /*elapsed*/) {}
