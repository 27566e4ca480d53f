#pragma once
// The play screen's statics that the shared helpers read before the screen itself exists.

#include <cstdint>

class PlayState {
public:
    PlayState() = delete;
    // Index of the chosen difficulty in CoolUtil::difficulties.
    static int32_t storyDifficulty;
};
