#pragma once
// The song clock's position as steps and beats, as every screen and overlay follows it: the
// note-delay setting is the only correction that enters.

#include <cstdint>

struct SongSteps {
    int32_t step = 0;
    double decStep = 0;
    int32_t beat = 0;
    double decBeat = 0;

    static SongSteps at(double songPosition);
};
