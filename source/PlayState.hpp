#pragma once
// The play screen. So far its statics, which the shared helpers read before the screen exists,
// and a screen that takes over the chart the menus loaded into `SONG` and shows nothing yet.

#include <cstdint>

#include "runtime/Dynamic.hpp"
#include "source/MusicBeatState.hpp"

class PlayState : public MusicBeatState {
    RT_CLASS(PlayState)
public:
    // Index of the chosen difficulty in CoolUtil::difficulties.
    static int32_t storyDifficulty;
    // Registry position of the week being played (WeekData::weeksList).
    static int32_t storyWeek;
    static bool isStoryMode;
    // The screen being played; null when none is.
    static PlayState* instance;

    // The chart being played or edited; notes, receptors and splashes read its skins.
    static runtime::Dynamic SONG;
    static bool isPixelStage;
    static double daPixelZoom;  // 6.0: the scale of pixel-art graphics
    // The base x of the lanes, and of the lanes in middle scroll.
    static constexpr int32_t STRUM_X = 42;
    static constexpr int32_t STRUM_X_MIDDLESCROLL = -278;

    PlayState();
    ~PlayState() override;

    void create() override;
};
