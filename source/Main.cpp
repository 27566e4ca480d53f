/*
 * Starts the game on a stage, draws a frame counter over it, and turns an uncaught error into a
 * saved report before ending the process. Main::main makes the one object kept in `current`, whose
 * constructor runs setupGame; that sizes the game, starts it and hooks the render and error
 * listeners. On an error, onCrash builds the path, writeCrashReport prints and saves the text,
 * showCrash displays it, and exitProcess ends the run. The listeners hold a raw `this`, so the
 * destructor removes them.
 */
#include "source/Main.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "platform/Compositor.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "platform/UncaughtErrorEvent.hpp"
#include "runtime/CallStack.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/DiscordClient.hpp"
#include "source/TitleState.hpp"
#include "source/openfl/display/FPS.hpp"

const char* const Main::issuesPage = "https://github.com/kestrelworks/brightmorrow/issues";
const char* const Main::handlerAuthor = "Kestrelworks";

runtime::Ref<FPS> Main::fpsVar;
runtime::Ref<Main> Main::current;

namespace {
void endNow(int code) {
    // No destructors: the crash may have left the engine half-way through a frame.
    std::fflush(nullptr);
    // _Exit runs no exit handlers and need not flush open streams, hence the fflush before it.
    std::_Exit(code);
}

// Writes the report and a line break to `path`, its folder made first; why it could not.
std::optional<std::string> writeReportFile(const std::string& path, const std::string& report) {
    // With an error code the call does not throw; if the folder is missing, opening the file fails
    // and supplies the reason.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Cleared so that a value left by an earlier call is not taken for the reason, and copied
    // right after the open, before writing can change it.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const int openErrno = errno;
    if (out) out << report << '\n';
    // Buffered text may reach the disk only on close, so a full disk can show up here; the stream
    // is therefore tested again afterwards.
    if (out) out.close();
    if (out) return std::nullopt;
    return std::string(openErrno ? std::strerror(openErrno) : "the file could not be written");
}
}  // namespace

// A pointer, so another ending can be put in its place. If that one returns, onCrash returns to
// its caller too.
void (*Main::exitProcess)(int) = &endNow;

// The first state must be set before init, which hands it to the game. Without a stage nothing is
// set up.
Main::Main(platform::Stage* stage) : stage_(stage) {
    initialState = &TitleState::staticClass();
    if (stage_) init();
}

Main::~Main() {
    if (stage_ && renderListener_) stage_->removeRenderCallback(renderListener_);
    if (stage_ && crashListener_) stage_->uncaughtErrorEvents().removeEventListener(crashListener_);
}

// `current` is assigned only after the constructor returns, so it does not yet hold this object
// while the title screen is being created.
void Main::main(platform::Stage& stage) { current = runtime::make<Main>(&stage); }

void Main::init() { setupGame(); }

void Main::fitToStage(int32_t stageWidth, int32_t stageHeight, double& zoom, int32_t& width, int32_t& height) {
    if (zoom != -1.0) return;
    const double ratioX = static_cast<double>(stageWidth) / width;
    const double ratioY = static_cast<double>(stageHeight) / height;
    zoom = std::isnan(ratioX) ? ratioX : std::min(ratioX, ratioY);
    // A stage with no size (a window not shown yet) gives no zoom; the base size stays.
    if (!(zoom > 0) || !std::isfinite(zoom)) return;
    // Rounded up so the scaled game covers the stage: 1366 / (768 / 720) is 1280.625 and becomes
    // 1281, where 1280 would fall short of the right edge.
    width = static_cast<int32_t>(std::ceil(stageWidth / zoom));
    height = static_cast<int32_t>(std::ceil(stageHeight / zoom));
}

void Main::setupGame() {
    if (setUp_ || !stage_) return;
    // Set before the work starts, so a call made during start-up, from a script for instance,
    // returns at once.
    setUp_ = true;
    fitToStage(stage_->stageWidth(), stage_->stageHeight(), zoom, gameWidth, gameHeight);
    // Loaded before the game is made, because the title screen is already created while the game
    // is added to the stage.
    ClientPrefs::loadDefaultKeys();

    // Starts the engine: the title screen's create runs in here.
    game_ = runtime::make<lumen::LumGame>(gameWidth, gameHeight, initialState, framerate, framerate, skipSplash,
                                          startFullscreen);
    game_->addToStage(*stage_);

    fpsVar = runtime::make<FPS>(10, 3, 0xFFFFFF);
    addChild(fpsVar.get());
    fpsVar->listenTo(*stage_);
    // Drawn after the game, so over it.
    renderListener_ =
        stage_->addRenderCallback([this](platform::Renderer& r) { platform::Compositor::render(r, *this); });

    stage_->setAlign(platform::StageAlign::TOP_LEFT);
    stage_->setScaleMode(platform::StageScaleMode::NO_SCALE);
    if (fpsVar) fpsVar->visible = ClientPrefs::showFPS;

    crashListener_ = stage_->uncaughtErrorEvents().addEventListener(
        platform::UncaughtErrorEvent::UNCAUGHT_ERROR, [this](platform::Event& e) {
            if (auto* error = e.as<platform::UncaughtErrorEvent>()) onCrash(*error);
        });
}

// The text is 41 characters long whatever the time: 18 for the start, 19 for date and time, 4 for
// the ending. With the closing zero, the buffer needs at least 42.
size_t Main::formatCrashReportPath(const std::tm& local, char (&out)[kCrashPathSize]) noexcept {
    // By hand, digit by digit: a signal handler calls this, where strftime may not run.
    static const char kStart[] = "crash/VireoEngine_";
    size_t n = 0;
    for (const char* c = kStart; *c; ++c) out[n++] = *c;
    // Fills a fixed width from the right: 7 with two digits writes '7', then '0' before it. A
    // negative value counts as 0 and a value too large loses its leading digits, so the length
    // holds.
    auto put = [&](long value, int digits) {
        if (value < 0) value = 0;
        for (int i = digits - 1; i >= 0; --i, value /= 10) out[n + size_t(i)] = char('0' + value % 10);
        n += size_t(digits);
    };
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted; a tm_mon of 2 is written as
    // 03.
    put(long(local.tm_year) + 1900, 4);
    out[n++] = '-';
    put(local.tm_mon + 1, 2);
    out[n++] = '-';
    put(local.tm_mday, 2);
    out[n++] = '_';
    put(local.tm_hour, 2);
    out[n++] = '\'';
    put(local.tm_min, 2);
    out[n++] = '\'';
    put(local.tm_sec, 2);
    for (const char* c = ".txt"; *c; ++c) out[n++] = *c;
    out[n] = '\0';
    return n;
}

std::string Main::crashReportPath(const std::tm& local) {
    char path[kCrashPathSize];
    return std::string(path, formatCrashReportPath(local, path));
}

std::string Main::crashReportText(const std::vector<runtime::StackEntry>& stack, const runtime::Dynamic& error,
                                  std::vector<std::string>* unplaced, const std::string& stackNote) {
    std::string text = stackNote.empty() ? std::string() : stackNote + "\n";
    for (const runtime::StackEntry& entry : stack) {
        if (entry.hasPosition())
            text += entry.file + " (line " + std::to_string(entry.line) + ")\n";
        else if (unplaced)
            unplaced->push_back(entry.text);
    }
    text += "\nUncaught Error: " + error.toString();
    text += std::string("\nPlease report this error to the GitHub page: ") + issuesPage;
    text += std::string("\n\n> Crash Handler written by: ") + handlerAuthor;
    return text;
}

void Main::onCrash(platform::UncaughtErrorEvent& event) {
    try {
        const auto stack = event.stack();
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        showCrash(writeCrashReport(crashReportPath(local),
                                   stack ? stack->entries() : std::vector<runtime::StackEntry>{}, event.errorValue()));
    } catch (...) {
        // Out of memory, say: the report could not be made, and the game still ends here.
        std::fputs("The crash report could not be written\n", stdout);
    }
    // Outside the try block, so the process ends whether or not the report succeeded.
    exitProcess(1);
}

std::string Main::writeCrashReport(const std::string& path, const std::vector<runtime::StackEntry>& stack,
                                   const runtime::Dynamic& error, const std::string& stackNote) {
    std::vector<std::string> unplaced;
    const std::string report = crashReportText(stack, error, &unplaced, stackNote);
    for (const std::string& line : unplaced) std::printf("%s\n", line.c_str());

    // Printed before any file is tried, so the text is on the console even if both folders refuse
    // it.
    std::printf("%s\n", report.c_str());
    if (const auto failed = writeReportFile("./" + path, report)) {
        // The game folder cannot take it (read-only, or "crash" is a file): the save folder can.
        std::printf("Crash dump could not be saved in %s (%s)\n", path.c_str(), failed->c_str());
        // Only the file name is kept from the path, since the fallback folder already ends in
        // "crash".
        const std::string fallback = fallbackCrashFolder() + "/" + std::filesystem::path(path).filename().string();
        if (const auto also = writeReportFile(fallback, report))
            std::printf("Crash dump could not be saved in %s either (%s)\n", fallback.c_str(), also->c_str());
        else
            std::printf("Crash dump saved in %s\n", fallback.c_str());
    } else {
        std::printf("Crash dump saved in %s\n", path.c_str());
    }
    std::fflush(stdout);

    return report;
}

std::string Main::fallbackCrashFolder() { return ClientPrefs::saveFolder() + "/crash"; }

// Called once the report is saved, so closing the game at the alert does not lose it.
void Main::showCrash(const std::string& report) {
    platform::alert(report, "Error!");
    DiscordClient::shutdown();
}

RT_REFLECT(Main, "Main", platform::DisplaySprite) {
    b.field("gameWidth", &Main::gameWidth)
        .field("gameHeight", &Main::gameHeight)
        .field("zoom", &Main::zoom)
        .field("framerate", &Main::framerate)
        .field("skipSplash", &Main::skipSplash)
        .field("startFullscreen", &Main::startFullscreen)
        .staticField("fpsVar", &Main::fpsVar)
        .method("setupGame", &Main::setupGame);
}
