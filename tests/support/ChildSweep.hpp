#pragma once
// What the sweeps over everything a script reaches by name share: each case runs in a forked
// child of its own (nothing it breaks reaches the next one), several at once, each within a
// time limit; a child that dies by a signal, exits non-zero or outlives its limit is reported by
// the case's name. The child does its work as a script would: inside a script run, under a
// script's budget, with the outside world (programs, dialogs, clipboard, files) kept away.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "lumen/system/LumSplash.hpp"
#include "lumen/system/LumVersion.hpp"
#include "platform/Event.hpp"
#include "platform/FileReference.hpp"
#include "platform/Stage.hpp"
#include "platform/Timer.hpp"
#include "runtime/CallStack.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/ScriptBudget.hpp"
#include "support/TempFolder.hpp"

namespace bmtest {

inline bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// What keeps a child's calls inside the test, so nothing needs skipping: no browser or other
// program can start (PATH leads nowhere), alerts go to the log, file dialogs answer
// "cancelled", no clipboard can be reached (no display), and files written by relative path
// or into the save folder land in `folder` (relative: `saveDir` is read against the working
// folder, so each child can have a folder of its own).
inline void neutraliseOutside(const std::string& folder, const std::string& saveDir = {}) {
    if (chdir(folder.c_str()) != 0) _exit(4);
    setenv("PATH", "/nonexistent-bm-sweep", 1);
    setenv("BRIGHTMORROW_HEADLESS", "1", 1);
    setenv("BRIGHTMORROW_SAVE_DIR", saveDir.empty() ? folder.c_str() : saveDir.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    platform::FileReference::setAnswerProvider(
        [](const platform::FileDialogRequest&) { return platform::FileDialogAnswer::cancelled(); });
}

inline runtime::Dynamic nestedValue(runtime::Dynamic (*wrap)(runtime::Dynamic), int depth) {
    runtime::Dynamic d(1);
    for (int i = 0; i < depth; ++i) d = wrap(d);
    return d;
}

// The values a careless or hostile script passes: each kind once.
inline std::vector<runtime::Dynamic> badValues() {
    using runtime::Dynamic;
    std::string nulAndBadUtf8("a\0b\xff\xfe\xc3(", 8);
    return {Dynamic(),
            Dynamic(-1),
            Dynamic(1e9),
            Dynamic("x"),
            Dynamic::record({{"x", Dynamic(1)}}),
            Dynamic::array({Dynamic(1)}),
            Dynamic(std::numeric_limits<double>::quiet_NaN()),
            Dynamic(std::numeric_limits<double>::infinity()),
            Dynamic(-std::numeric_limits<double>::infinity()),
            Dynamic(9007199254740993.0),  // 2^53 + 1, as a script's number holds it
            Dynamic(-2147483649.0),
            Dynamic(std::string(1 << 20, 'x')),
            Dynamic(nulAndBadUtf8),
            Dynamic::function([](runtime::Args) { return Dynamic(1); }),
            Dynamic::function([](runtime::Args) -> Dynamic { throw runtime::Exception(Dynamic("thrown by a script")); }),
            nestedValue([](Dynamic d) { return Dynamic::array({d}); }, 200),
            nestedValue([](Dynamic d) { return Dynamic::record({{"x", d}}); }, 200),
            Dynamic::instance(runtime::make<lumen::LumVersion>(1, 2, 3).get())};
}

// How far the child's clock moves at each frame: a 60 Hz frame's milliseconds, unless the
// child plays the song on in longer frames (a slow machine's, as the game allows).
inline int32_t& frameMilliseconds() {
    static int32_t ms = 16;
    return ms;
}

// Runs in the child: a game on a plain stage (no window), two frames in. The returned
// function runs one more frame.
inline std::function<void()> startGame() {
    lumen::LumSplash::nextState = nullptr;
    lumen::LumG::staticInit();
    static int32_t now = 1000;
    platform::setTimerSource([] { return now; });
    auto* stage = new platform::Stage(1280, 720, 60.0);  // left to the process's end
    runtime::Ref<lumen::LumGame> game =
        runtime::make<lumen::LumGame>(1280, 720, &lumen::LumState::staticClass(), 60, 60, true, false);
    game->addToStage(*stage);
    // The keyboard and the mouse listen to the stage there is when they are made: the window's
    // game has its window's from the start, this one only now.
    if (lumen::LumG::inputs) {
        if (lumen::LumG::keys)
            lumen::LumG::keys = lumen::LumG::inputs->replace(lumen::LumG::keys.get(), runtime::make<lumen::LumKeyboard>().get());
        if (lumen::LumG::mouse) lumen::LumG::set_mouse(runtime::make<lumen::LumMouse>(game->_inputContainer.get()).get());
    }
    auto frame = [stage] {
        now += frameMilliseconds();
        platform::Event e(platform::Event::ENTER_FRAME);
        stage->dispatchEvent(e);
    };
    for (int i = 0; i < 2; ++i) frame();
    return frame;
}

// Whatever the child's calls raise, it returns normally; a size never refused meets the
// memory cap and ends the child with exit code 3.
template <class F>
void survive(F&& f) {
    try {
        f();
    } catch (const runtime::ScriptBudget::OutOfMemory&) {
        // past a script's memory cap: a script error
    } catch (const std::bad_alloc&) {
        _exit(3);
    } catch (const std::exception&) {
        // a script error: what a bad value should give
    }
}

// A call by name as a script makes it: inside a script run, under a budget like a script's (its
// clock well inside the child's own limit), so the engine's loops that count against a script's
// budget end as they do in the game.
template <class F>
void asScript(F&& f) {
    const runtime::ScriptRun run;
    const runtime::ScriptBudget::Call budget({200'000'000, 2.0, size_t(256) << 20});
    f();
}

// The game's own work after a script's: what it raises would end the game with a crash report,
// so here it ends the child (exit 5), the reason appended to `log` as "case<TAB>stage: error"
// and printed with the stack it was raised with.
inline void gameWork(const char* stage, const std::string& caseName, const std::string& log,
                     const std::function<void()>& work) {
    try {
        work();
        return;
    } catch (const std::exception& e) {
        std::string line = caseName + "\t" + stage + ": " + e.what();
        // Where it was raised, for telling the causes apart: the first frames with a place.
        if (const auto stack = runtime::stackOf(std::current_exception())) {
            int shown = 0;
            for (const runtime::StackEntry& entry : stack->entries())
                if (entry.hasPosition() && entry.file.find("runtime/Exception") == std::string::npos && shown++ < 3) line += (shown == 1 ? " at " : " < ") + entry.file + ":" + std::to_string(entry.line);
        }
        std::replace(line.begin(), line.end(), '\n', ' ');
        if (line.size() > 600) line.resize(600);
        line += "\n";
        const int out = open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (out >= 0) {
            (void)!write(out, line.data(), line.size());
            close(out);
        }
        std::fprintf(stderr, "%s", line.c_str());
        if (const auto stack = runtime::stackOf(std::current_exception()))
            for (const runtime::StackEntry& entry : stack->entries()) std::fprintf(stderr, "    %s\n", entry.text.c_str());
    }
    _exit(5);
}

// The lines of a gameWork log, in name order; none when there is no log.
inline std::vector<std::string> gameWorkReasons(const std::string& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The names in BM_SWEEP_ONLY ("a,b,..."): a sweep given some runs only those, with output.
inline std::set<std::string> onlyNames() {
    std::set<std::string> only;
    if (const char* env = std::getenv("BM_SWEEP_ONLY")) {
        std::stringstream ss(env);
        for (std::string item; std::getline(ss, item, ',');) only.insert(item);
    }
    return only;
}

struct SweepOutcome {
    std::vector<std::string> crashed, hung;
    // Left when the sweep's time ran out: a loaded machine runs fewer, which is no fault.
    std::vector<std::string> unrun;
    bool clean() const { return crashed.empty() && hung.empty(); }
    std::string report() const {
        std::ostringstream out;
        out << crashed.size() << " crashed, " << hung.size() << " hung";
        if (!unrun.empty()) out << ", " << unrun.size() << " not run in the time given";
        out << ":";
        for (const std::string& c : crashed) out << "\n  crashed: " << c;
        for (const std::string& h : hung) out << "\n  hung: " << h;
        return out.str();
    }
};

struct SweepLimits {
    std::chrono::seconds perChild{sanitized() ? 40 : 10};
    // No child starts after this; the cases left are reported as not run.
    std::optional<std::chrono::steady_clock::time_point> lastStart;
    // Runs first in each child, in place of the shared scratch folder's setup: a sweep whose
    // children need folders of their own makes them here.
    std::function<void(size_t)> enter;
};

// Runs child(i) for each name in a forked child of its own, several at once, each within the
// time limit, and reports the children that did not end normally.
inline SweepOutcome sweepInChildren(const std::vector<std::string>& names, bool quiet,
                                    const std::function<void(size_t)>& child, const SweepLimits& limits = {}) {
    SweepOutcome out;
    std::string saveDir;
    if (!limits.enter) {
        saveDir = makeTempFolder("bm_sweep");
        if (saveDir.empty()) {
            out.crashed.push_back("(no scratch folder)");
            return out;
        }
    }
    struct Running {
        pid_t pid;
        size_t target;
        std::chrono::steady_clock::time_point deadline;
    };
    // Runs the cases `order` names, `width` at once; a case past `perChild` is killed and put
    // in `late`.
    auto pass = [&](const std::vector<size_t>& order, size_t width, std::chrono::seconds perChild,
                    std::vector<size_t>& late, bool untilLastStart) -> bool {
        std::vector<Running> running;
        size_t next = 0;
        std::fflush(nullptr);
        while (next < order.size() || !running.empty()) {
            if (untilLastStart && limits.lastStart && std::chrono::steady_clock::now() > *limits.lastStart)
                for (; next < order.size(); ++next) out.unrun.push_back(names[order[next]]);
            while (next < order.size() && running.size() < width) {
                const size_t target = order[next];
                const pid_t pid = fork();
                if (pid < 0) {
                    out.crashed.push_back("(fork failed)");
                    return false;
                }
                if (pid == 0) {
                    if (quiet) {
                        const int null = open("/dev/null", O_WRONLY);
                        dup2(null, 1);
                        dup2(null, 2);
                    }
                    if (limits.enter) limits.enter(target);
                    else neutraliseOutside(saveDir);
                    if (!sanitized()) {
                        // A size that was never refused meets this cap, not the machine's memory.
                        const rlimit cap{rlim_t(4) << 30, rlim_t(4) << 30};
                        setrlimit(RLIMIT_AS, &cap);
                    }
                    child(target);
                    _exit(0);
                }
                running.push_back({pid, target, std::chrono::steady_clock::now() + perChild});
                ++next;
            }
            bool reaped = false;
            for (size_t i = 0; i < running.size();) {
                int status = 0;
                const pid_t done = waitpid(running[i].pid, &status, WNOHANG);
                if (done == running[i].pid) {
                    const std::string& name = names[running[i].target];
                    if (WIFSIGNALED(status))
                        out.crashed.push_back(name + " (signal " + std::to_string(WTERMSIG(status)) + ")");
                    else if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
                        out.crashed.push_back(name + " (ran out of memory)");
                    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                        out.crashed.push_back(name + " (exit " + std::to_string(WEXITSTATUS(status)) + ")");
                    running.erase(running.begin() + long(i));
                    reaped = true;
                    continue;
                }
                if (std::chrono::steady_clock::now() > running[i].deadline) {
                    kill(running[i].pid, SIGKILL);
                    waitpid(running[i].pid, &status, 0);
                    late.push_back(running[i].target);
                    running.erase(running.begin() + long(i));
                    reaped = true;
                    continue;
                }
                ++i;
            }
            if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    std::vector<size_t> all(names.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    const size_t width = std::max(2u, std::min(8u, std::thread::hardware_concurrency() / 2));
    std::vector<size_t> late;
    if (pass(all, width, limits.perChild, late, true) && !late.empty()) {
        // A case late among many may only have met a busy machine: a few are run again alone
        // with three times the time, and only one late then too is taken for a hang. Many late
        // at once is no busy machine.
        constexpr size_t kRerunAtMost = 8;
        std::sort(late.begin(), late.end());
        std::vector<size_t> again(late.begin(), late.begin() + long(std::min(late.size(), kRerunAtMost)));
        std::vector<size_t> stillLate(late.begin() + long(again.size()), late.end());
        pass(again, 1, limits.perChild * 3, stillLate, false);
        std::sort(stillLate.begin(), stillLate.end());
        for (size_t target : stillLate) out.hung.push_back(names[target]);
    }
    if (!saveDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(saveDir, ec);
    }
    return out;
}

}  // namespace bmtest
