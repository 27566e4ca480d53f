#pragma once
// The story menu: a list of week titles under a yellow band that shows the chosen week's three
// characters, background, track list and best week score, with a difficulty selector.
// Confirming an unlocked week loads its first chart and starts the play screen in story mode.
// The play screen opens it when a story playlist ends.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "source/MusicBeatState.hpp"

class MenuCharacter;
class MenuItem;
class WeekData;
namespace lumen {
class LumSprite;
class LumText;
class LumTween;
template <class T>
class LumTypedGroup;
}  // namespace lumen

class StoryMenuState : public MusicBeatState {
    RT_CLASS(StoryMenuState)
public:
    // Week file name -> completed flag; a string map. The title screen restores it from the
    // save and the play screen sets a finished week's entry; the menus only read it.
    static runtime::Dynamic weekCompleted;
    // Kept between visits: the menu reopens on the week and difficulty shown last.
    static int32_t curWeek;
    static std::string lastDifficultyName;

    explicit StoryMenuState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~StoryMenuState() override;

    runtime::Ref<lumen::LumText> scoreText;
    int32_t curDifficulty = 1;
    runtime::Ref<lumen::LumText> txtWeekTitle;
    runtime::Ref<lumen::LumSprite> bgSprite;
    runtime::Ref<lumen::LumText> txtTracklist;
    runtime::Ref<lumen::LumTypedGroup<MenuItem>> grpWeekText;
    runtime::Ref<lumen::LumTypedGroup<MenuCharacter>> grpWeekCharacters;
    runtime::Ref<lumen::LumTypedGroup<lumen::LumSprite>> grpLocks;
    runtime::Ref<lumen::LumTypedGroup<lumen::LumSprite>> difficultySelectors;
    runtime::Ref<lumen::LumSprite> sprDifficulty;
    runtime::Ref<lumen::LumSprite> leftArrow;
    runtime::Ref<lumen::LumSprite> rightArrow;
    std::vector<runtime::Ref<WeekData>> loadedWeeks;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;
    runtime::Ref<lumen::LumTween> tweenDifficulty;
    int32_t lerpScore = 0;
    int32_t intendedScore = 0;

    void create() override;
    void update(double elapsed) override;
    void closeSubState() override;

    void changeWeek(int32_t change = 0);
    void changeDifficulty(int32_t change = 0);
    void selectWeek();
    void updateText();
    // A week that does not start unlocked and follows a week not yet completed.
    static bool weekIsLocked(const std::string& name);

private:
    WeekData* selected() const;
    int32_t selectedPosition() const;
    void handleInput();
    int32_t shownScore_ = -1;
};
