#pragma once
// The first screen: puts the run's services in order (caches, mods, volume keys, controls,
// the main save slot, settings, scores, presence), hands over to the flashing-lights warning
// until it has been answered, then shows the title picture with its beat-timed entrance and
// waits for a left click.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "source/MusicBeatState.hpp"

class Alphabet;
class ColorSwap;
namespace lumen {
class LumBasic;
template <class T>
class LumTypedGroup;
using LumGroup = LumTypedGroup<LumBasic>;
class LumSprite;
class LumText;
}  // namespace lumen

class TitleState : public MusicBeatState {
    RT_CLASS(TitleState)
public:
    // Key codes of the volume keys; the settings store replaces them.
    static runtime::Dynamic muteKeys;
    static runtime::Dynamic volumeDownKeys;
    static runtime::Dynamic volumeUpKeys;
    // The sound front end's mute and volume keys set from the three lists above (editors take
    // them away with silenceVolumeKeys while a text field has focus, so they can be typed).
    static void restoreVolumeKeys();
    static void silenceVolumeKeys();
    static bool initialized;
    static bool closedState;
    static std::string updateVersion;
    static bool playJingle;

    explicit TitleState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~TitleState() override;

    runtime::Ref<lumen::LumSprite> blackScreen;
    runtime::Ref<lumen::LumGroup> credGroup;
    runtime::Ref<Alphabet> credTextShit;
    runtime::Ref<lumen::LumGroup> textGroup;
    runtime::Ref<lumen::LumSprite> portalLogoSpr;
    runtime::Dynamic titleTextColors;
    runtime::Dynamic titleTextAlphas;
    std::vector<std::string> curWacky;
    runtime::Ref<lumen::LumSprite> wackyImage;
    bool mustUpdate = false;
    runtime::Dynamic titleJSON;
    runtime::Ref<lumen::LumSprite> logoBl;
    runtime::Ref<lumen::LumSprite> husk;
    runtime::Ref<lumen::LumText> titleTxtNew;
    runtime::Ref<ColorSwap> swagShader;
    bool transitioning = false;
    bool newTitle = false;
    double titleTimer = 0;
    int32_t sickBeats = 0;
    bool skippedIntro = false;
    bool increaseVolume = false;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void startIntro();
    void skipIntro();
    std::vector<std::vector<std::string>> getIntroTextShit();
    void createCoolText(const std::vector<std::string>& textArray, double offset = 0);
    void addMoreText(const std::string& text, double offset = 0);
    void deleteCoolText();
};
