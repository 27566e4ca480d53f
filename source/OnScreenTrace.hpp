#pragma once
// A traced problem that the player should see: the line also goes on the screen in front for
// as long as the play screen shows a script's error (DebugLuaText: six seconds, the last one
// fading), in red on a dark backing, top left below the frame-rate counter, newest on top.
// Each screen (MusicBeatState, MusicBeatSubstate) keeps its own list and updates and draws it
// after its own members, on its topmost camera, so the screen's members and layout stay as
// they are; an overlay that closes hands its lines to the screen beneath it.

#include <string>
#include <thread>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class DebugLuaText;
namespace lumen {
template <class T>
class LumTypedGroup;
class LumSprite;
class LumState;
}  // namespace lumen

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

    // The list a screen keeps (a MusicBeatState's or a MusicBeatSubstate's), else null.
    static OnScreenTrace* of(lumen::LumState* screen);
    // Where the newest line starts, in game pixels: below the frame-rate counter when it shows.
    static double top();
    // The width lines wrap at: the left third, clear of what screens put at their top centre
    // (the play screen's time bar) and on their right, unless the screen is too narrow for that.
    static double wrapWidth();
    // How wide a line's letters run: a wrapped line's box is as wide as it may wrap.
    static double lettersWidth(const DebugLuaText& line);

    void push(const std::string& text);
    // Moves the lines still showing into `below`, with the time they have left.
    void passTo(OnScreenTrace& below);
    void update(double elapsed);
    void draw();
    // The lines now held, newest first (tests read them).
    const lumen::LumTypedGroup<DebugLuaText>* lines() const { return lines_.get(); }

private:
    // Moves the lines when the counter shows or hides, so the newest stays just below it.
    void followTop();

    runtime::Ref<lumen::LumTypedGroup<DebugLuaText>> lines_;  // made with the first line
    runtime::Ref<lumen::LumSprite> backing_;                   // one dark pixel, drawn under each line
    double laidTop_ = 0;                                       // the top the lines were laid from
};
