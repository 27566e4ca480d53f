#pragma once
// The delay and combo calibration screen: the rating and combo digits are moved by keys or by
// dragging them, and the note delay is set against a looping song whose beat is shown on a
// small stage. Values go into the settings at once; the options screen it returns to saves.

#include <cstdint>
#include <optional>

#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

class Alphabet;
class Character;
namespace lumen {
class LumBar;
class LumCamera;
class LumPoint;
class LumSprite;
class LumText;
class LumTween;
template <class T>
class LumTypedGroup;
class LumTypedSpriteGroup;
}  // namespace lumen

namespace options {

class NoteOffsetState : public MusicBeatState {
    RT_CLASS(NoteOffsetState)
public:
    explicit NoteOffsetState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~NoteOffsetState() override;

    runtime::Ref<Character> boyfriend;
    runtime::Ref<Character> gf;
    runtime::Ref<lumen::LumCamera> camHUD;
    runtime::Ref<lumen::LumCamera> camGame;
    runtime::Ref<lumen::LumCamera> camOther;
    runtime::Ref<lumen::LumText> coolText;
    runtime::Ref<lumen::LumSprite> rating;
    runtime::Ref<lumen::LumTypedSpriteGroup> comboNums;
    runtime::Ref<lumen::LumTypedGroup<lumen::LumText>> dumbTexts;
    double barPercent = 0;
    int32_t delayMin = 0;
    int32_t delayMax = 500;
    runtime::Ref<lumen::LumSprite> timeBarBG;
    runtime::Ref<lumen::LumBar> timeBar;
    runtime::Ref<lumen::LumText> timeTxt;
    runtime::Ref<Alphabet> beatText;
    runtime::Ref<lumen::LumTween> beatTween;
    runtime::Ref<lumen::LumText> changeModeText;
    double holdTime = 0;
    bool onComboMenu = true;
    std::optional<bool> holdingObjectType;  // false: the rating; true: the digits
    runtime::Ref<lumen::LumPoint> startMousePos;
    runtime::Ref<lumen::LumPoint> startComboOffset;
    runtime::Ref<lumen::LumTween> zoomTween;
    int32_t lastBeatHit = -1;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void createTexts();
    void reloadTexts();
    void repositionCombo();
    void updateMode();
    void updateNoteDelay();

private:
    void clampDelay();
};

}  // namespace options
