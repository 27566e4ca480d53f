#include "source/GameOverSubstate.hpp"

#include "runtime/ClassBuilder.hpp"

GameOverSubstate::GameOverSubstate(double, double, double, double) {}
GameOverSubstate::~GameOverSubstate() = default;

void GameOverSubstate::resetVariables() {}

RT_REFLECT(GameOverSubstate, "GameOverSubstate", MusicBeatSubstate) { b.constructor<>(); }
