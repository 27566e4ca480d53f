#include "source/PlayState.hpp"

int32_t PlayState::storyDifficulty = 1;
