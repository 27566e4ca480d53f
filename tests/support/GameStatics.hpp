#pragma once
// The game's statics that every game test puts back at their start-up value.

#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CoolUtil.hpp"
#include "source/Highscore.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"

namespace bmtest {

// Settings, song clock, scores, achievements, players, the song a menu started and the
// difficulty list.
inline void resetGameStatics() {
    ClientPrefs::staticInit();
    Conductor::staticInit();
    Highscore::staticInit();
    Achievements::staticInit();
    PlayerSettings::reset();
    PlayState::started.reset();
    CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
}

}  // namespace bmtest
