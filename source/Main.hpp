#pragma once
// The game's root display object: fits the game to the stage, loads the default key
// bindings, starts the engine with the title screen, shows the frame-rate counter over it
// and writes a crash report for any error the stage cannot place.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/DisplaySprite.hpp"
#include "platform/EventDispatcher.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {
class LumGame;
}
namespace platform {
class Stage;
class UncaughtErrorEvent;
}  // namespace platform
namespace runtime {
class ClassInfo;
struct StackEntry;
}  // namespace runtime
class FPS;

class Main : public platform::DisplaySprite {
    RT_CLASS(Main)
public:
    // Where reports send the player, and who wrote the handler.
    static const char* const issuesPage;
    static const char* const handlerAuthor;

    explicit Main(platform::Stage* stage = nullptr);
    ~Main() override;

    int32_t gameWidth = 1280;
    int32_t gameHeight = 720;
    const runtime::ClassInfo* initialState = nullptr;
    double zoom = -1.0;
    int32_t framerate = 60;
    bool skipSplash = true;
    bool startFullscreen = false;

    static runtime::Ref<FPS> fpsVar;
    // The one made by main; the display list shows it over the game.
    static runtime::Ref<Main> current;

    static void main(platform::Stage& stage);
    void init();
    void setupGame();
    // Ends the process.
    void onCrash(platform::UncaughtErrorEvent& event);

    lumen::LumGame* game() const { return game_.get(); }

    // Zoom -1: the zoom that fits the game into the stage, and the game size it leaves.
    static void fitToStage(int32_t stageWidth, int32_t stageHeight, double& zoom, int32_t& width, int32_t& height);
    // "crash/VireoEngine_" plus the time, blanks as "_" and colons as "'", plus ".txt"
    // (the path without its leading "./").
    static std::string crashReportPath(const std::tm& local);
    // The same path written into `out` without allocating; its length.
    static constexpr size_t kCrashPathSize = 48;
    static size_t formatCrashReportPath(const std::tm& local, char (&out)[kCrashPathSize]) noexcept;
    // Writes the report to `path` under the working folder, or when that cannot be written to
    // the same file name in fallbackCrashFolder, and prints it and where it went (or that it
    // could not be written); the report's text.
    static std::string writeCrashReport(const std::string& path, const std::vector<runtime::StackEntry>& stack,
                                        const runtime::Dynamic& error, const std::string& stackNote = {});
    // "crash" in the game's save folder.
    static std::string fallbackCrashFolder();
    // The report in the alert, then presence shut down.
    static void showCrash(const std::string& report);
    // A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGABRT) reports as an escaped error does and
    // ends the process with the same code; a stack overflow too (the handler has its own stack).
    // A report whose stack could not be read says why in place of the stack's lines.
    static void installSignalHandlers();
    // How a fatal signal's report turns the frames it took into entries; tests make it fail.
    static std::vector<runtime::StackEntry> (*resolveFatalStack)(const void* const* frames, size_t count);
    // Seconds a fatal signal's report may take over its stack before the process ends with the
    // report as it stands; read by installSignalHandlers.
    static unsigned fatalStackSeconds;
    // The report's text: `stackNote` as a line of its own when given (why the stack has no lines),
    // one line per positioned stack entry, then the error, the issue page and the author. Entries
    // without a position go to `unplaced`.
    static std::string crashReportText(const std::vector<runtime::StackEntry>& stack, const runtime::Dynamic& error,
                                       std::vector<std::string>* unplaced = nullptr,
                                       const std::string& stackNote = {});
    // How the crash handler ends the process; tests replace it.
    static void (*exitProcess)(int code);

private:
    platform::Stage* stage_ = nullptr;
    runtime::Ref<lumen::LumGame> game_;
    platform::ListenerId renderListener_ = 0;
    platform::ListenerId crashListener_ = 0;
    bool setUp_ = false;
};
