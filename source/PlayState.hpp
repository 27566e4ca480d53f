#pragma once
// The play screen's statics that the shared helpers read before the screen itself exists.

#include <cstdint>

#include "runtime/Dynamic.hpp"

class PlayState {
public:
    PlayState() = delete;
    // Index of the chosen difficulty in CoolUtil::difficulties.
    static int32_t storyDifficulty;

    // The chart being played or edited; notes, receptors and splashes read its skins.
    static runtime::Dynamic SONG;
    static bool isPixelStage;
    static double daPixelZoom;  // 6.0: the scale of pixel-art graphics
    // The base x of the lanes, and of the lanes in middle scroll.
    static constexpr int32_t STRUM_X = 42;
    static constexpr int32_t STRUM_X_MIDDLESCROLL = -278;
};
