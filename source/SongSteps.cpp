#include "source/SongSteps.hpp"

#include <cmath>

#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"

SongSteps SongSteps::at(double songPosition) {
    // The tempo segment is looked up with the raw position; only the offset into it is delayed.
    const BPMChangeRecord r = Conductor::getBPMFromSeconds(songPosition);
    const double offset = ((songPosition - ClientPrefs::noteOffset) - r.songTime) / r.stepCrochet;
    SongSteps s;
    s.decStep = r.stepTime + offset;
    s.step = int32_t(r.stepTime + std::floor(offset));
    s.beat = int32_t(std::floor(s.step / 4.0));
    s.decBeat = s.decStep / 4;
    return s;
}
