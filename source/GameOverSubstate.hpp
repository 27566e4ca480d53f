#pragma once
// The game-over screen the play screen opens over itself when the player's health runs out.

#include "source/MusicBeatSubstate.hpp"

class GameOverSubstate : public MusicBeatSubstate {
    RT_CLASS(GameOverSubstate)
public:
    // x, y: where the dead character stands before its position offset; the camera
    // position has no effect.
    GameOverSubstate(double x = 0, double y = 0, double camX = 0, double camY = 0);
    ~GameOverSubstate() override;

    static void resetVariables();
};
