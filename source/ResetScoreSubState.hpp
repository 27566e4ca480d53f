#pragma once
// The yes-or-no prompt a menu opens over itself to erase one saved score: a song's score and
// rating at one difficulty, or a week's score at one difficulty. "No" is selected at opening.

#include <cstdint>
#include <string>
#include <vector>

#include "source/MusicBeatSubstate.hpp"

class Alphabet;
class HealthIcon;
namespace lumen {
class LumSprite;
}

class ResetScoreSubState : public MusicBeatSubstate {
    RT_CLASS(ResetScoreSubState)
public:
    ResetScoreSubState(const std::string& song = "", int32_t difficulty = 0, const std::string& character = "",
                       int32_t week = -1);
    ~ResetScoreSubState() override;

    std::string song;
    int32_t difficulty = 0;
    int32_t week = -1;
    bool onYes = false;
    runtime::Ref<lumen::LumSprite> bg;
    std::vector<runtime::Ref<Alphabet>> alphabetArray;
    runtime::Ref<HealthIcon> icon;
    runtime::Ref<Alphabet> yesText;
    runtime::Ref<Alphabet> noText;

    void update(double elapsed) override;
    void updateOptions();

private:
    std::string weekFile_;  // week mode: the registry key found at opening
};
