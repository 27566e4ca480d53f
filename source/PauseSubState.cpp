#include "source/PauseSubState.hpp"

#include "runtime/ClassBuilder.hpp"

PauseSubState::PauseSubState(double, double) {}
PauseSubState::~PauseSubState() = default;

void PauseSubState::restartSong(bool) {}

RT_REFLECT(PauseSubState, "PauseSubState", MusicBeatSubstate) { b.constructor<>(); }
