#pragma once
// The game's start as the title screen makes it, and the next start of the game after a run:
// for tests whose game goes on past what they did, as far as a save and a restart.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/util/LumSave.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Highscore.hpp"
#include "source/PlayerSettings.hpp"
#include "support/GameStatics.hpp"

namespace bmtest {

// The main slot bound and read, the player's controls and the records loaded.
inline void titleStart() {
    lumen::LumG::save->bind("tamble", "saltmarsh42");
    PlayerSettings::init();
    ClientPrefs::loadPrefs();
    ClientPrefs::reloadControls();
    Highscore::load();
}

// The next start of the game: the save folder `saves` copied to `next`, which becomes the save
// folder (so fresh stores read the files from disk), every game static at its start-up value,
// and the title screen's start. Raises what the copy raises.
inline void startAgain(const std::string& saves, const std::string& next) {
    std::filesystem::copy(saves, next, std::filesystem::copy_options::recursive);
    setenv("BRIGHTMORROW_SAVE_DIR", next.c_str(), 1);
    resetGameStatics();
    lumen::LumG::save = runtime::make<lumen::LumSave>();
    titleStart();
}

}  // namespace bmtest
