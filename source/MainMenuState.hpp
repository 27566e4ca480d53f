#pragma once
// The main menu. So far its entry list and the version text that the menus and the presence
// show; only the credits entry opens its screen yet.

#include <cstdint>
#include <string>
#include <vector>

#include "source/MusicBeatState.hpp"

class MainMenuState : public MusicBeatState {
    RT_CLASS(MainMenuState)
public:
    static std::string vireoEngineVersion;
    // Kept between visits: the menu reopens on the entry last highlighted.
    static int32_t curSelected;

    std::vector<std::string> optionShit{"story_mode", "freeplay", "credits", "options"};
    bool selectedSomethin = false;

    void update(double elapsed) override;
    void changeItem(int32_t huh = 0);
};
