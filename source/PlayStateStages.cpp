#include "source/PlayState.hpp"

// Built-in stages: not built yet.

void PlayState::lightningStrikeShit() {}
void PlayState::createStageProps() {}
void PlayState::updateStage(double /*elapsed*/) {}
