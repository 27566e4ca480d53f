#pragma once
// The list free-play menu: every song of the unlocked free-play weeks as a line of menu text
// with its character's icon, a difficulty selector, the personal best, a background tinted in
// the song's colour and a preview of its music. Accept plays the chart on the play screen
// (the chart editor with shift held). No menu leads here; scripts make it by name.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

class Alphabet;
class HealthIcon;
namespace lumen {
class LumSound;
class LumSprite;
class LumText;
class LumTween;
template <class T>
class LumTypedGroup;
}  // namespace lumen

// One listed song; `folder` is the mod folder current when it was made.
class SongMetadata : public runtime::Object {
    RT_CLASS(SongMetadata)
public:
    static constexpr int32_t kDefaultColor = int32_t(0xFF9271FD);  // 146, 113, 253

    SongMetadata(const std::string& songName = "", int32_t week = 0, const std::string& songCharacter = "",
                 int32_t color = kDefaultColor);
    ~SongMetadata() override;

    std::string songName;
    int32_t week = 0;
    std::string songCharacter;
    int32_t color = kDefaultColor;
    std::string folder;
};

class FreeplayState : public MusicBeatState {
    RT_CLASS(FreeplayState)
public:
    explicit FreeplayState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~FreeplayState() override;

    // Kept between visits.
    static int32_t curSelected;
    static std::string lastDifficultyName;
    // The preview's vocals: persistent, they outlive the menu until destroyFreeplayVocals.
    static runtime::Ref<lumen::LumSound> vocals;

    std::vector<runtime::Ref<SongMetadata>> songs;
    runtime::Ref<lumen::LumText> selector;  // never made
    int32_t curDifficulty = -1;
    runtime::Ref<lumen::LumSprite> scoreBG;
    runtime::Ref<lumen::LumText> scoreText;
    runtime::Ref<lumen::LumText> diffText;
    int32_t lerpScore = 0;
    double lerpRating = 0;
    int32_t intendedScore = 0;
    double intendedRating = 0;
    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpSongs;
    bool curPlaying = false;
    std::vector<runtime::Ref<HealthIcon>> iconArray;
    runtime::Ref<lumen::LumSprite> bg;
    int32_t intendedColor = 0;
    runtime::Ref<lumen::LumTween> colorTween;
    int32_t instPlaying = -1;
    double holdTime = 0;

    void update(double elapsed) override;
    void create() override;
    void closeSubState() override;

    void addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter, int32_t color);
    static bool weekIsLocked(const std::string& name);
    void changeSelection(int32_t change = 0, bool playSound = true);
    void changeDiff(int32_t change = 0);
    void positionHighscore();
    static void destroyFreeplayVocals();

private:
    void startPreview();
    void playSelected(bool toChartEditor);
    void cancelColorTween();
    void showScore();
    // What the score line shows now; it is rebuilt only when these change.
    int32_t shownScore_ = -1;
    double shownRating_ = -1;
};
