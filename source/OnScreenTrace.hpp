#pragma once
// A traced problem that the player should see: the line also goes on the screen in front for
// as long as the play screen shows a script's error (DebugLuaText: six seconds, the last one
// fading), in red, top left, newest on top. Each screen (MusicBeatState, MusicBeatSubstate)
// keeps its own list and updates and draws it after its own members, on its topmost camera,
// so the screen's members and layout stay as they are.

#include <string>
#include <thread>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class DebugLuaText;
namespace lumen {
template <class T>
class LumTypedGroup;
}

class OnScreenTrace {
public:
    OnScreenTrace();
    ~OnScreenTrace();
    OnScreenTrace(const OnScreenTrace&) = delete;
    OnScreenTrace& operator=(const OnScreenTrace&) = delete;

    static constexpr uint32_t kColor = 0xFFFF0000;

    // Shows a line that was already traced on the screen in front: the innermost open
    // sub-state that is not a fade between screens, else the state. Nothing without a game.
    static void show(const std::string& text);
    // Traces `text` (with the caller's file and line) and shows it.
    static void trace(const std::string& text, const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                      const char* func = __builtin_FUNCTION());

    // While one lives, every line traced on this thread is also shown: for readers that
    // report what they refuse themselves (week files, a song's audio).
    class Showing {
    public:
        Showing();
        ~Showing();
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        runtime::Dynamic previous_, own_;
        std::thread::id thread_;
    };

    void push(const std::string& text);
    void update(double elapsed);
    void draw();
    // The lines now held, newest first (tests read them).
    const lumen::LumTypedGroup<DebugLuaText>* lines() const { return lines_.get(); }

private:
    runtime::Ref<lumen::LumTypedGroup<DebugLuaText>> lines_;  // made with the first line
};
