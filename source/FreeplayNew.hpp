#pragma once
// The free-play menu: a row of song portraits the camera glides along; left and right pick,
// accept plays the song's chart on the play screen outside story mode, back returns to the
// main menu.

#include <cstdint>
#include <string>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "source/MusicBeatState.hpp"

namespace lumen {
class LumBackdrop;
class LumPoint;
class LumText;
}  // namespace lumen

class Portrait : public lumen::LumSprite {
    RT_CLASS(Portrait)
public:
    Portrait(std::string name = "", std::string musician = "");
    ~Portrait() override;

    std::string name;
    std::string musician;
};

class FreeplayNew : public MusicBeatState {
    RT_CLASS(FreeplayNew)
public:
    explicit FreeplayNew(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~FreeplayNew() override;

    std::vector<runtime::Ref<Portrait>> songs;
    int32_t curFocusedIdx = 0;
    runtime::Ref<lumen::LumPoint> pointToFocus;
    runtime::Ref<lumen::LumSprite> arrowL;
    runtime::Ref<lumen::LumSprite> arrowR;
    runtime::Ref<lumen::LumText> songName;
    runtime::Ref<lumen::LumText> musicianName;
    bool isEntering = false;
    runtime::Ref<lumen::LumText> scoreText;
    int32_t lerpScore = 0;
    int32_t intendedScore = 0;
    runtime::Ref<lumen::LumBackdrop> yummers;

    void update(double elapsed) override;
    void create() override;
    void closeSubState() override;

    void switchSong(int32_t change);
    void changePortraitState();
    void moveCamToCurSong();
    void enterSong();
};
