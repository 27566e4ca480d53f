#pragma once
// What the sweeps of the live play screen share: the play screen boots once per test, in a
// child of the test (on a plain stage: no window, no sound device, so a fork carries no display
// connection or mixer thread), and each case is a fork of that child, with a working folder of
// its own (the save folder is read against it, so saves never meet). After a case the game goes
// on as it would: frames, the song's end (which saves the score), the game's own settings save,
// and a restart (settings, bindings and scores read back from the saved files by a fresh store,
// then a fresh play screen and frames). What the game's own code raises on the way fails the
// case, as would a crash report in the game. The booted child tells the test what it walked,
// chose and found through a pipe, a line per item.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Reflect.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Highscore.hpp"
#include "source/Main.hpp"
#include "source/ManifestResources.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "support/ChildSweep.hpp"
#include "support/GameRestart.hpp"
#include "support/TempFolder.hpp"

namespace bmtest::live {

namespace fs = std::filesystem;

constexpr size_t kSections = 4;
constexpr int kFramesAfterCase = 5;
constexpr int kFramesAfterRestart = 5;

// The booted child's game: a plain stage, its frame, and the folder it runs in.
struct Game {
    std::function<void()> frame;
    std::string folder;
};
inline Game& game() {
    static Game g;
    return g;
}

inline void frames(int n) {
    for (int i = 0; i < n; ++i) game().frame();
}

inline PlayState* playing() { return dynamic_cast<PlayState*>(lumen::LumG::get_state()); }

// The built-in song's chart under another name, so the song's own show stays out; no voices,
// and only its sections up to the kSections-th that has notes: a screen with the song's every
// note costs each case's restart the making of them all, and one with none never plays a note.
inline runtime::Dynamic chart() {
    runtime::Dynamic c = Song::loadFromJson("rizavu", "rizavu");
    c.rec().set("song", runtime::Dynamic("Script Check"));
    c.rec().set("needsVoices", runtime::Dynamic(false));
    if (runtime::Dynamic sections = c.rec().get("notes"); sections.isArray()) {
        auto& items = sections.arr().items;
        size_t end = 0;
        for (size_t withNotes = 0; end < items.size() && withNotes < kSections; ++end) {
            const runtime::Dynamic notes = items[end].isRecord() ? items[end].rec().get("sectionNotes") : runtime::Dynamic();
            if (notes.isArray() && !notes.arr().items.empty()) ++withNotes;
        }
        items.resize(end);
    }
    return c;
}

// A new play screen, its frames run until the song plays (or `limit` frames went by).
inline bool enterPlayScreen(int limit) {
    PlayState::SONG = chart();
    lumen::LumG::switchState(runtime::make<PlayState>().get());
    for (int i = 0; i < limit && (!playing() || playing()->startingSong); ++i) game().frame();
    return playing() && !playing()->startingSong;
}

// The booted child's folder: the game's assets and manifests, a mod script, a save folder.
inline bool fillFolder(const std::string& folder) {
    const fs::path root(folder);
    std::error_code ec;
    bool made = true;
    auto step = [&](auto&& work) {
        work();
        made = made && !ec;
    };
    for (const char* name : {"assets", "manifest"})
        step([&] { fs::create_directory_symlink(fs::path(BM_SOURCE_DIR) / name, root / name, ec); });
    step([&] { fs::create_directories(root / "mods/scripts", ec); });
    step([&] {
        fs::copy_file(BM_SOURCE_DIR "/tests/fixtures/mods/luatest/scripts/scores.lua", root / "mods/scripts/scores.lua", ec);
    });
    step([&] { fs::create_directories(root / "saves", ec); });
    return made;
}

// Runs in the booted child: the play screen up, the song playing, its Lua host present.
inline bool boot() {
    // No sound device can open: the game runs silent, with no mixer thread to fork.
    setenv("ALSOFT_DRIVERS", "bm-no-device", 1);
    bmtest::resetGameStatics();
    ManifestResources::init(runtime::Dynamic());
    ManifestResources::loadLibraries();
    game().frame = bmtest::startGame();
    bmtest::titleStart();
    // The player's progress from earlier runs, on disk: a record, an achievement.
    Highscore::saveScore("Dade Zaroze", 99999, 1, 0.97);
    Achievements::unlockAchievement("bright_morrow_play");
    ClientPrefs::saveSettings();
    if (!enterPlayScreen(400)) return false;
    frames(30);
    return playing() && !playing()->luaArray.empty();
}

// ---- the walk ----

inline runtime::Dynamic readAsScript(const runtime::Dynamic& holder, const std::string& name) {
    runtime::Dynamic v;
    bmtest::survive([&] { bmtest::asScript([&] { v = runtime::Reflect::getProperty(holder, name); }); });
    return v;
}

inline bool heapKind(const runtime::Dynamic& v) {
    using runtime::Kind;
    switch (v.kind()) {
        case Kind::Instance: case Kind::Array: case Kind::List: case Kind::StringMap: case Kind::IntMap:
        case Kind::ObjectMap: case Kind::Record: return true;
        default: return false;
    }
}

// A member a script reads by name, and whether it can write it.
struct Member {
    std::string name;
    bool writable;
};

inline std::vector<Member> membersOf(const runtime::Dynamic& v) {
    std::vector<Member> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& name, bool writable) {
        if (!seen.insert(name).second) {
            for (Member& m : out)
                if (m.name == name) m.writable = m.writable || writable;
            return;
        }
        out.push_back({name, writable});
    };
    if (v.isInstance()) {
        for (const runtime::ClassInfo* c = v.object()->classInfo(); c; c = c->superClass()) {
            for (const runtime::FieldInfo& f : c->fields()) add(f.name, bool(f.set));
            for (const runtime::PropertyInfo& p : c->properties())
                if (p.get) add(p.name, bool(p.set));
        }
    } else if (v.isClass()) {
        for (const runtime::FieldInfo& f : v.classInfo()->staticFields()) add(f.name, bool(f.set));
        for (const runtime::PropertyInfo& p : v.classInfo()->staticProperties())
            if (p.get) add(p.name, bool(p.set));
    } else if (v.isRecord()) {
        for (const auto& f : v.rec().fields) add(f.first, true);
    }
    return out;
}

// A case's stable number: the same name picks the same case in every run, however many notes
// the screen had spawned when it was walked (the silent song runs on the wall clock).
// The keys of a map, in its own order; none for anything else.
inline std::vector<runtime::Dynamic> mapKeys(const runtime::Dynamic& m) {
    using runtime::Kind;
    std::vector<runtime::Dynamic> keys;
    if (m.kind() == Kind::StringMap)
        for (const auto& [k, v] : m.smap().items) keys.emplace_back(k);
    if (m.kind() == Kind::IntMap)
        for (const auto& [k, v] : m.imap().items) keys.emplace_back(k);
    if (m.kind() == Kind::ObjectMap)
        for (const auto& [k, v] : m.omap().items) keys.push_back(k);
    return keys;
}

// A map key as a case's name shows it.
inline std::string keyText(const runtime::Dynamic& key) {
    return key.isString() ? "'" + key.str() + "'" : key.toString();
}

// One object reached on a walk: its value, the path a script names it by, how deep it lies.
struct Reached {
    runtime::Dynamic value;
    std::string path;
    int depth;
};

// What a walk has reached, by identity. Each value is kept too: a copy a read hands out would
// otherwise be freed once walked, and a later one made at its address taken for it.
struct Seen {
    std::set<const void*> ids;
    std::vector<runtime::Dynamic> kept;
    bool add(const runtime::Dynamic& v) {
        if (!ids.insert(v.identity()).second) return false;
        kept.push_back(v);
        return true;
    }
};

// Walks what a script reaches from `root`, breadth first down to `depth`, each object once:
// `visit(node)` sees every node, and `onMember(node, member, path)` every member of a node above
// the last depth before it is followed; of a list or map, the first `itemsWalked` items are.
template <class Visit, class OnMember>
void walkReachable(const runtime::Dynamic& root, const std::string& name, int depth, size_t itemsWalked,
                   Seen& seen, Visit visit, OnMember onMember) {
    std::deque<Reached> queue{{root, name, 0}};
    if (root.identity()) seen.add(root);
    while (!queue.empty()) {
        Reached node = std::move(queue.front());
        queue.pop_front();
        visit(node);
        if (node.depth >= depth) continue;
        auto follow = [&](const runtime::Dynamic& v, std::string path) {
            if (heapKind(v) && seen.add(v)) queue.push_back({v, std::move(path), node.depth + 1});
        };
        for (const Member& m : membersOf(node.value)) {
            const std::string path = node.path + "." + m.name;
            onMember(node, m, path);
            follow(readAsScript(node.value, m.name), path);
        }
        if (node.value.isArray() || node.value.isList()) {
            const auto& items = node.value.arr().items;
            for (size_t i = 0; i < items.size() && i < itemsWalked; ++i)
                follow(items[i], node.path + "[" + std::to_string(i) + "]");
        } else if (node.value.isMap()) {
            const std::vector<runtime::Dynamic> keys = mapKeys(node.value);
            for (size_t i = 0; i < keys.size() && i < itemsWalked; ++i)
                follow(runtime::mapGet(node.value, keys[i]), node.path + "[" + keyText(keys[i]) + "]");
        }
    }
}

inline uint64_t nameHash(const std::string& name) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char ch : name) h = (h ^ ch) * 1099511628211ull;
    return h;
}

// ---- a case, in its child ----

// The next start of the game, and a new play screen.
inline void restart() {
    bmtest::startAgain("saves", "saves-next");
    enterPlayScreen(kFramesAfterRestart);
}

// The game's own work after a case, each stage raising what the game would end on; `check`
// (when given) runs after the frames, raising what it finds wrong with the game going on, and
// `restarted` after the restart.
inline void goOn(const std::string& name, const std::function<void()>& check = {},
                 const std::function<void()>& restarted = {}) {
    const std::string log = game().folder + "/why.log";
    auto gameWork = [&](const char* stage, const std::function<void()>& work) { bmtest::gameWork(stage, name, log, work); };
    gameWork("a frame", [] { frames(kFramesAfterCase); });
    if (check) gameWork("the game going on", check);
    // The menu the end asks for is not waited for: the restart's screen takes its place.
    gameWork("the song's end", [] {
        if (PlayState* play = playing()) play->endSong();
    });
    gameWork("the save", [] { ClientPrefs::saveSettings(); });
    gameWork("the restart", restart);
    if (restarted) gameWork("the restarted game", restarted);
    // Only a failed case's folder is left, to be looked at until the test ends.
    const fs::path own = fs::current_path();
    std::error_code ec;
    if (chdir(game().folder.c_str()) == 0) fs::remove_all(own, ec);
}

// Each case's child works in a folder of its own beside the booted child's.
inline void enterOwnFolder(size_t i) {
    const fs::path own = fs::path(game().folder) / ("c" + std::to_string(i));
    std::error_code ec;
    fs::create_directories(own, ec);
    for (const char* name : {"assets", "manifest"}) fs::create_directory_symlink(fs::path(BM_SOURCE_DIR) / name, own / name, ec);
    fs::create_directory_symlink(fs::path(game().folder) / "mods", own / "mods", ec);
    fs::copy(fs::path(game().folder) / "saves", own / "saves", fs::copy_options::recursive, ec);
    if (ec || chdir(own.c_str()) != 0) _exit(4);
}

// ---- the booted child, and what it tells the test ----

// What the crash report a case's child left says, in one line: the error, then the first places
// of its stack; empty when it left none.
inline std::string crashReportOf(size_t i) {
    std::error_code ec;
    const fs::path folder = fs::path(game().folder) / ("c" + std::to_string(i)) / "crash";
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::ifstream in(entry.path());
        std::string error, places;
        int shown = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Uncaught Error: ", 0) == 0) error = line.substr(16);
            else if (line.find(" (line ") != std::string::npos && shown++ < 3) places += (shown == 1 ? " at " : " < ") + line;
        }
        return "crash: " + error + places;
    }
    return {};
}

inline void say(int out, const std::string& kind, const std::string& text) {
    std::string line = kind + "\t" + text;
    for (char& ch : line)
        if (ch == '\n') ch = ' ';
    line += '\n';
    (void)!write(out, line.data(), line.size());
}

// What a sweep walked on the booted screen: the number of cases, the names of those chosen to
// run, and how to run the i-th chosen one.
struct Walked {
    size_t total = 0;
    std::string note;  // what else the walk tells about itself
    std::vector<std::string> names;
    std::function<void(size_t)> run;
};

struct Result {
    SweepOutcome outcome;
    std::vector<std::string> errors, reasons;
    size_t walked = 0, chosen = 0;
    std::string note;
    bool late = false, ended = false;
    std::chrono::seconds took{0};
    size_t ran() const { return chosen - outcome.unrun.size(); }
    std::string why() const {
        std::string text;
        for (const std::string& r : reasons) text += "\n  " + r;
        return text.empty() ? text : "\nwhat the game raised:" + text;
    }
};

[[noreturn]] inline void bootedChild(int out, const std::string& folder, bool quiet, std::chrono::seconds budget,
                                     const std::function<Walked()>& walk) {
    if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
    }
    game().folder = folder;
    if (!fillFolder(folder)) {
        say(out, "error", "the game folder could not be made");
        _exit(1);
    }
    bmtest::neutraliseOutside(folder, "saves");
    bool up = false;
    try {
        up = boot();
    } catch (const std::exception& e) {
        say(out, "error", std::string("the play screen raised on its way up: ") + e.what());
        _exit(1);
    }
    if (!up) {
        say(out, "error", "the play screen did not come up with its song playing and its script");
        _exit(1);
    }
    const Walked walked = walk();
    say(out, "walked", std::to_string(walked.total));
    say(out, "chosen", std::to_string(walked.names.size()));
    if (!walked.note.empty()) say(out, "note", walked.note);

    SweepLimits limits;
    limits.lastStart = std::chrono::steady_clock::now() + budget - limits.perChild;
    limits.enter = enterOwnFolder;
    // A case's child that faults leaves a crash report, as the game does, to tell the causes
    // apart by; the sanitizer's own report says more in its build.
    if (!sanitized()) Main::installSignalHandlers();
    const SweepOutcome outcome = sweepInChildren(walked.names, quiet, walked.run, limits);
    for (size_t i = 0; i < walked.names.size(); ++i)
        if (const std::string crash = crashReportOf(i); !crash.empty()) say(out, "why", walked.names[i] + "\t" + crash);
    for (const std::string& c : outcome.crashed) say(out, "crashed", c);
    for (const std::string& h : outcome.hung) say(out, "hung", h);
    for (const std::string& u : outcome.unrun) say(out, "unrun", u);
    for (const std::string& line : gameWorkReasons(folder + "/why.log")) say(out, "why", line);
    _exit(0);
}

// Boots the play screen in a child, walks it there with `walk` and runs the chosen cases, no
// child starting after `budget`; the test reads what it found.
inline Result sweepLivePlayScreen(bool quiet, std::chrono::seconds budget, const std::function<Walked()>& walk) {
    Result result;
    const auto started = std::chrono::steady_clock::now();
    const std::string folder = makeTempFolder("bm_live_sweep");
    if (folder.empty()) {
        result.errors.push_back("no scratch folder");
        return result;
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        result.errors.push_back("no pipe");
        return result;
    }
    std::fflush(nullptr);
    const pid_t test = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        result.errors.push_back("no fork");
        return result;
    }
    if (pid == 0) {
        close(pipeEnds[0]);
        // A test stopped by hand (a whole walk runs for hours) takes its booted game with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != test) _exit(1);
        bootedChild(pipeEnds[1], folder, quiet, budget, walk);
    }
    close(pipeEnds[1]);

    // Read what it tells until it ends, or past the budget and the boot's time.
    const auto deadline = std::chrono::steady_clock::now() + budget + std::chrono::seconds(60);
    std::string text;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.late = true;
            break;
        }
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (poll(&p, 1, int(std::min<long>(left.count(), 1000))) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(pipeEnds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, size_t(n));
    }
    close(pipeEnds[0]);
    if (result.late) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code ec;
    fs::remove_all(folder, ec);

    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab), rest = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (kind == "walked") result.walked = std::stoul(rest);
        else if (kind == "chosen") result.chosen = std::stoul(rest);
        else if (kind == "note") result.note = rest;
        else if (kind == "crashed") result.outcome.crashed.push_back(rest);
        else if (kind == "hung") result.outcome.hung.push_back(rest);
        else if (kind == "unrun") result.outcome.unrun.push_back(rest);
        else if (kind == "why") result.reasons.push_back(rest);
        else if (kind == "error") result.errors.push_back(rest);
    }
    for (auto* list : {&result.outcome.crashed, &result.outcome.hung}) std::sort(list->begin(), list->end());
    result.took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    return result;
}

}  // namespace bmtest::live
