#include "source/MainMenuState.hpp"

#include "runtime/ClassBuilder.hpp"

std::string MainMenuState::vireoEngineVersion = "0.6.2";

RT_REFLECT(MainMenuState, "MainMenuState", lumen::LumState) {
    b.constructor<>().staticField("vireoEngineVersion", &MainMenuState::vireoEngineVersion);
}
