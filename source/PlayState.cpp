#include "source/PlayState.hpp"

#include "runtime/ClassBuilder.hpp"

int32_t PlayState::storyDifficulty = 1;
int32_t PlayState::storyWeek = 0;
bool PlayState::isStoryMode = false;
PlayState* PlayState::instance = nullptr;
runtime::Dynamic PlayState::SONG;
bool PlayState::isPixelStage = false;
double PlayState::daPixelZoom = 6.0;

PlayState::PlayState() { instance = this; }

PlayState::~PlayState() {
    if (instance == this) instance = nullptr;
}

void PlayState::create() {
    instance = this;
    MusicBeatState::create();
}

RT_REFLECT(PlayState, "PlayState", MusicBeatState) {
    using P = PlayState;
    b.constructor<>()
        .staticField("storyDifficulty", &P::storyDifficulty)
        .staticField("storyWeek", &P::storyWeek)
        .staticField("isStoryMode", &P::isStoryMode)
        .staticField("SONG", &P::SONG)
        .staticField("isPixelStage", &P::isPixelStage)
        .staticField("daPixelZoom", &P::daPixelZoom)
        .method("create", &P::create);
}
