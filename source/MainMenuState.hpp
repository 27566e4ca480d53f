#pragma once
// The main menu. So far only the version text that the menus and the presence show.

#include <string>

#include "lumen/LumState.hpp"

class MainMenuState : public lumen::LumState {
    RT_CLASS(MainMenuState)
public:
    static std::string vireoEngineVersion;
};
