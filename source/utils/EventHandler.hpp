#pragma once
// The hard-coded show of the two built-in songs "rizavu" and "dade-zaroze": props, overlays
// and camera filters built at set-up, then cues on exact steps and beats. The play screen
// makes one for every song and calls it on song start, on every new step, beat and section
// and every frame; for any other song it builds only the flash overlay and its hooks just
// follow the step and beat counters.
//
// Its props live in the play screen's member list; the handler only points at them. Its
// tweens go through the play screen's own tween manager, so they stop while the game is
// paused.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Dynamic.hpp"

class PlayState;
namespace lumen {
class LumBasic;
class LumSprite;
class LumText;
}  // namespace lumen

namespace utils {

class ModShaders;

class EventHandler : public runtime::Object {
    RT_CLASS(EventHandler)
public:
    // Reachable by name for scripts; the game itself never sets it.
    static runtime::Ref<EventHandler> instanceEH;

    // The nine lyric lines of "dade-zaroze", in the order they are first shown.
    static const std::array<const char*, 9> dadeZarozeLyrics;

    // Takes the running play screen (PlayState::instance); builds nothing visible.
    explicit EventHandler(const std::string& songName = "");
    ~EventHandler() override;

    // Not owned: the play screen owns the handler.
    PlayState* playStateInstance = nullptr;
    runtime::Ref<ModShaders> shaders;
    std::string songName;  // the song's path name; selects the show
    int32_t lastBeat = 0;  // the last beat whose cues have run
    int32_t lastStep = 0;  // the last step whose cues have run
    runtime::Ref<lumen::LumSprite> blackHUD;  // the flash overlay, on the flash camera
    runtime::Ref<lumen::LumSprite> daVoid;    // "dade-zaroze": black backdrop behind the girlfriend
    runtime::Ref<lumen::LumSprite> fire;      // "dade-zaroze": fire in front of the girlfriend
    runtime::Ref<lumen::LumSprite> yfBgFire;  // "dade-zaroze": burning background behind her
    runtime::Ref<lumen::LumSprite> paper;     // "dade-zaroze": animated paper on the HUD
    runtime::Ref<lumen::LumSprite> overlay;   // "dade-zaroze": additive overlay on the HUD
    runtime::Ref<lumen::LumText> lyricsText;  // "dade-zaroze": the lyric line on the HUD

    // The per-song set-up, once, when the play screen has built everything else.
    void onStart();
    void onSongStart();
    // Ends the song when the play screen is already ending it, else starts the countdown.
    void startAndEnd();
    // Into the play screen's member list at `layer`, or in front of everything.
    void add(lumen::LumBasic* object, std::optional<int32_t> layer = std::nullopt);

    // Run the cues of every step (beat) after the last one handled up to the given one.
    void onStep(int32_t curStep);
    void onBeat(int32_t curBeat);
    void onSection() {}
    void onUpdate(double elapsed);

    // Tweens the game camera's zoom and moves the play screen's resting zoom there at once.
    void camZoomEvent(double zoom, double duration);
    void cameraFlashEvent(int32_t color, double duration);
    void lyricsTextEvent(const std::string& text);

private:
    enum class Show { None, Rizavu, DadeZaroze };
    using Cues = void (EventHandler::*)(int32_t);
    Show show() const;
    void walk(int32_t& last, int32_t to, Cues rizavu, Cues dadeZaroze);

    void startRizavu();
    void startDadeZaroze();
    void rizavuStep(int32_t step);
    void dadeZarozeStep(int32_t step);
    void rizavuBeat(int32_t beat);
    void dadeZarozeBeat(int32_t beat);
    void flash();
    void bump(double zoom);
    void bloomPulse();
    void lyric(int32_t line);
};

}  // namespace utils
