#include "source/PlayState.hpp"

int32_t PlayState::storyDifficulty = 1;
runtime::Dynamic PlayState::SONG;
bool PlayState::isPixelStage = false;
double PlayState::daPixelZoom = 6.0;
