#pragma once
// The pause menu the play screen opens over a running song.

#include "source/MusicBeatSubstate.hpp"

class PauseSubState : public MusicBeatSubstate {
    RT_CLASS(PauseSubState)
public:
    // Both numbers (the player character's screen position) are ignored.
    PauseSubState(double x = 0, double y = 0);
    ~PauseSubState() override;

    // Restarts the current song; noTrans plays no fade.
    static void restartSong(bool noTrans = false);
};
