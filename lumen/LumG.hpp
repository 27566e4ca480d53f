#pragma once
// The engine's global access point: static members only, never instantiated.
// The statics with object values are made once at start-up (staticInit); init fills in
// the rest when the game object is constructed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class Stage;
}
namespace runtime {
class ClassInfo;
}

namespace lumen {

class BaseScaleMode;
class BitmapFrontEnd;
class BitmapLogFrontEnd;
class CameraFrontEnd;
class ConsoleFrontEnd;
class DebuggerFrontEnd;
class InputFrontEnd;
class LogFrontEnd;
class LumCamera;
class LumGame;
class LumGamepadManager;
class LumBasic;
class LumKeyboard;
class LumMouse;
class LumObject;
class LumRandom;
class LumRect;
class LumSave;
class LumSprite;
class LumState;
class LumSwipe;
class LumTouchManager;
class LumVersion;
class PluginFrontEnd;
class SignalFrontEnd;
class SoundFrontEnd;
class VCRFrontEnd;
class WatchFrontEnd;

// Reflected as the enumeration "lumen.LumRenderMethod".
enum class LumRenderMethod : int32_t { DRAW_TILES = 0, BLITTING = 1 };

class LumG : public runtime::Object {
    RT_CLASS(LumG)
public:
    // ---- set by static initialisation, in this order ----
    static bool autoPause;
    static bool fixedTimestep;
    static double timeScale;
    static int32_t worldDivisions;
    static runtime::Ref<LumVersion> VERSION;
    static double elapsed;     // seconds of the current step, timeScale applied
    static double maxElapsed;  // cap of a variable step, in seconds
    // The rates the game's clocks run at, as the playback-rate changer offers them: the time
    // scale, the animations' speed and a sound's pitch take no other by name, so nothing a
    // script sets stops the game's clock, turns it back or runs it past what a song plays at.
    static constexpr double kMinRate = 0.5, kMaxRate = 3;
    // What a variable step counts at most: at least a frame at 60 a second (the game's slowest
    // frame rate), so the game keeps its pace, and at most a second.
    static constexpr double kMinMaxElapsed = 1.0 / 60, kMaxMaxElapsed = 1;
    static runtime::Ref<BaseScaleMode> scaleMode;  // written by code through set_scaleMode
    static runtime::Ref<LumRect> worldBounds;
    static runtime::Ref<LumSave> save;
    static runtime::Ref<LumRandom> random;
    static std::vector<runtime::Ref<LumSwipe>> swipes;  // emptied by the game object every update
    static runtime::Ref<InputFrontEnd> inputs;
    static runtime::Ref<ConsoleFrontEnd> console;
    static runtime::Ref<LogFrontEnd> log;
    static runtime::Ref<BitmapLogFrontEnd> bitmapLog;
    static runtime::Ref<WatchFrontEnd> watch;
    static runtime::Ref<DebuggerFrontEnd> debugger;
    static runtime::Ref<BitmapFrontEnd> bitmap;
    static runtime::Ref<CameraFrontEnd> cameras;
    static int32_t initialWidth;
    static int32_t initialHeight;
    static runtime::Ref<SignalFrontEnd> signals;

    // ---- set later ----
    static runtime::Ref<LumGame> game;
    static int32_t width;   // logical game size in pixels
    static int32_t height;
    static std::optional<LumRenderMethod> renderMethod;
    static bool renderBlit;
    static bool renderTile;
    static int32_t updateFramerate;  // written by code through set_updateFramerate
    static int32_t drawFramerate;    // written by code through set_drawFramerate
    static runtime::Ref<LumCamera> camera;  // the default camera of the last camera reset
    static runtime::Ref<LumKeyboard> keys;
    static runtime::Ref<LumMouse> mouse;  // written by code through set_mouse
    static runtime::Ref<LumTouchManager> touches;
    static runtime::Ref<LumGamepadManager> gamepads;
    static runtime::Ref<PluginFrontEnd> plugins;
    static runtime::Ref<VCRFrontEnd> vcr;
    static runtime::Ref<SoundFrontEnd> sound;

    // Sets every static to its start-up value, making the front ends anew. Runs once at
    // start-up; running it again starts the engine's globals afresh (tests do).
    static void staticInit();

    static void init(LumGame* game, int32_t width, int32_t height);
    static void initRenderMethod();
    static void initSave();
    static void reset();
    // While script code runs: raises "<Class>.<member>: the game's clock runs for the player;
    // script code cannot stop it". Held still (paused, or as if the window lost its focus), the
    // game runs no frame, the scripts' own included, and no key of the player's reaches it.
    static void refuseStoppingTheClock(const runtime::ClassInfo* cls, const char* member);
    // While script code runs as the game ends its screen for the next (the switch's signals,
    // the screen's destroy): raises "<Class>.<member>: ...". A screen asked for then would be
    // opened over the one the game is switching to.
    static void refuseSwitchWhileEnding(const runtime::ClassInfo* cls, const char* member);

    // Requests: performed by the game object at the start of its next step.
    static void switchState(LumState* nextState);
    static void resetState();
    static void resetGame();

    static void resizeGame(int32_t width, int32_t height);
    static void resizeWindow(int32_t width, int32_t height);

    // The fastest update rate: one step a millisecond, the grain of the engine's clock.
    static constexpr int32_t kMaxUpdateFramerate = 1000;
    static int32_t set_updateFramerate(int32_t framerate);
    static int32_t set_drawFramerate(int32_t framerate);
    // Script code sets the session's frame rates only from `least` to `most` (the game gives
    // the range its options offer as it starts) and only for its screen: as the screen ends,
    // the rates the game itself set last come back, so the player's own rate outlives it.
    static void holdScriptFramerates(int32_t least, int32_t most);
    // What script code changes of the session (its frame rates, the input's switches, the
    // player's controls) lasts only for its screen: its first change of a thing keeps how the
    // game's value comes back, which it does as the screen ends. The game's own change of the
    // thing makes the game's new value the one that stands (nothing is given back).
    static bool scriptChangesNow();
    static void keepForScreen(const void* what, std::function<void()> giveBack);
    static void forgetKept(const void* what);
    static void giveBackForScreen();
    // A value a script writes by name, kept as above; `owner` (null for a static) is held
    // until the value comes back.
    template <class T>
    static void keepValueForScreen(runtime::Object* owner, T& value) {
        if (!scriptChangesNow()) return forgetKept(&value);
        keepForScreen(&value, [held = runtime::Ref<runtime::Object>(owner), at = &value, was = value] { *at = was; });
    }
    static bool get_fullscreen();
    static bool set_fullscreen(bool value);
    static LumMouse* set_mouse(LumMouse* newMouse);
    static BaseScaleMode* set_scaleMode(BaseScaleMode* mode);

    static platform::Stage* get_stage();
    static LumState* get_state();
    static bool get_onMobile() { return false; }

    static void openURL(const std::string& url, const std::optional<std::string>& target = std::nullopt);
    // The address openURL hands to the platform: "http://" is put in front of any url that
    // does not start with "http://" or "https://" (case-sensitive).
    static std::string urlWithScheme(const std::string& url);

    // Display-list helpers on the game object; the child is any display object.
    static runtime::Object* addChildBelowMouse(runtime::Object* child, int32_t indexModifier = 0);
    static runtime::Object* removeChild(runtime::Object* child);

    // The post-process pass is never installed in this system.
    static runtime::Object* addPostProcess(runtime::Object* postProcess) { return postProcess; }
    static void removePostProcess(runtime::Object*) {}

    // One quad-tree query over worldBounds: the first set (default: the current state)
    // against the second, or against itself when the second is missing or the same. True
    // when any overlapping pair was processed.
    static bool overlap(LumBasic* objectOrGroup1 = nullptr, LumBasic* objectOrGroup2 = nullptr,
                        std::function<void(LumObject*, LumObject*)> notifyCallback = nullptr,
                        std::function<bool(LumObject*, LumObject*)> processCallback = nullptr);
    // overlap with separation as the processing: true when any pair was separated.
    static bool collide(LumBasic* objectOrGroup1 = nullptr, LumBasic* objectOrGroup2 = nullptr,
                        std::function<void(LumObject*, LumObject*)> notifyCallback = nullptr);
    static bool pixelPerfectOverlap(LumSprite* sprite1, LumSprite* sprite2, int32_t alphaTolerance = 255,
                                    LumCamera* camera = nullptr);

private:
    LumG() = delete;
};

}  // namespace lumen
