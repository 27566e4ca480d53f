#include "source/PlayState.hpp"

// Sub-state return and teardown: not built yet.

void PlayState::closeSubState() { MusicBeatState::closeSubState(); }
void PlayState::destroy() { MusicBeatState::destroy(); }
void PlayState::cancelMusicFadeTween() {}
