#include "source/PlayState.hpp"

// Frame update, countdown, song start and end, pause: not built yet.

void PlayState::update(double elapsed) { MusicBeatState::update(elapsed); }
void PlayState::cacheCountdown() {}
void PlayState::startCountdown() {}
void PlayState::generateStaticArrows(int32_t /*player*/) {}
void PlayState::startSong() {}
void PlayState::startAndEnd() {}
void PlayState::setSongTime(double /*time*/) {}
void PlayState::resyncVocals() {}
void PlayState::finishSong(bool /*ignoreNoteOffset*/) {}
void PlayState::endSong() {}
void PlayState::openSubState(lumen::LumSubState* subState) { MusicBeatState::openSubState(subState); }
void PlayState::openPauseMenu() {}
void PlayState::openChartEditor() {}
void PlayState::onFocus() { MusicBeatState::onFocus(); }
void PlayState::onFocusLost() { MusicBeatState::onFocusLost(); }
