#pragma once
// The main menu: four picture entries over a drifting background, menu music fading in, a
// camera gliding toward the highlighted entry. Free play, credits and options open their
// screens; story mode is refused with a shake; back returns to the title screen.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "source/MusicBeatState.hpp"

class PlayState;
namespace lumen {
class LumCamera;
class LumObject;
class LumSprite;
template <class T>
class LumTypedGroup;
}  // namespace lumen

class MainMenuState : public MusicBeatState {
    RT_CLASS(MainMenuState)
public:
    static std::string vireoEngineVersion;
    // Kept between visits: the menu reopens on the entry last highlighted.
    static int32_t curSelected;

    explicit MainMenuState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~MainMenuState() override;

    PlayState* playStateInstance = nullptr;  // kept only
    runtime::Ref<lumen::LumTypedGroup<lumen::LumSprite>> menuItems;
    runtime::Ref<lumen::LumCamera> camGame;
    runtime::Ref<lumen::LumCamera> camAchievement;
    std::vector<std::string> optionShit{"story_mode", "freeplay", "credits", "options"};
    runtime::Ref<lumen::LumSprite> magenta;
    runtime::Ref<lumen::LumObject> camFollow;
    runtime::Ref<lumen::LumObject> camFollowPos;
    runtime::Dynamic debugKeys;
    bool selectedSomethin = false;

    void create() override;
    void update(double elapsed) override;
    void changeItem(int32_t huh = 0);

private:
    void confirm();
};
