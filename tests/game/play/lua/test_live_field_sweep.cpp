// The field sweep over the live play screen: everything a script reaches by name from the
// running screen (to depth 4) and from every registered class's statics (to depth 3, the
// engine's front ends and stores included), written as a script writes it, each write in a
// child process of its own. After each write the game goes on as it would: frames, the song's
// end (which saves the score), the game's own settings save, and a restart (settings, bindings
// and scores read back from the saved files by a fresh store, then a fresh play screen and
// frames). A child that dies by a signal, exits non-zero or hangs fails its case, named by the
// path and the value ("PlayState.boyfriendGroup.acceleration <- null").
//
// The play screen boots once per test, in a child of the test (on a plain stage: no window,
// no sound device, so a fork carries no display connection or mixer thread), and each case is
// a fork of that child: a case costs a fork, not a boot. Each case's child has a working
// folder of its own (the save folder is read against it), so saves never meet.
//
// Each writable field takes null, a text, a function, a new sprite, the game's camera and a
// class. Each list and map handed out on the way takes writes into it: an item set to null, a
// function or the container itself, a push, a clear. Objects already visited (by address) are
// not walked again; of a list or map, the first few items are walked into.
//
// The whole walk is some 80,000 cases, far more than the time the suite gives a test: each
// build runs a fixed share of them (the same ones every run, see chosenCases), fewer in the
// sanitized build, and counts those its time did not reach. The chart is cut to its first
// sections, and the menu the song's end asks for is not waited for (the restart's screen
// takes its place), so that a case costs tens of milliseconds. BM_SWEEP_ONLY="path,..." runs
// every case of those paths and keeps what they print, with the stack of what the game raised.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Reflect.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Highscore.hpp"
#include "source/ManifestResources.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "support/ChildSweep.hpp"
#include "support/GameRestart.hpp"
#include "support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;
using runtime::ClassInfo;
using runtime::Dynamic;
using runtime::Kind;

constexpr int kScreenDepth = 4;
constexpr int kStaticsDepth = 3;
constexpr size_t kItemsWalked = 3;
constexpr size_t kSections = 4;
constexpr int kFramesAfterWrite = 5;
constexpr int kFramesAfterRestart = 5;
// What the whole sweep may take: no child starts after it (those left are counted, not
// failed), and one still running at its own limit is hung.
std::chrono::seconds sweepBudget() { return std::chrono::seconds(bmtest::sanitized() ? 190 : 80); }
// Cases each build gets through well inside that time at the sweep's width, beside the rest
// of the suite.
constexpr size_t kPlainCases = 4000;
constexpr size_t kSanitizedCases = 3000;
constexpr size_t kSubsetOffset = 7;

// One write, or one change to a list or map, with the path it was reached by.
struct Case {
    std::string path;
    std::string what;
    std::function<void()> apply;
    int depth = 0;  // of the field written, or of the list or map written into
    bool intoContainer = false;
    std::string name() const { return path + " " + what; }
};

// The zygote's game: a plain stage, its frame, and the folder it runs in.
struct Game {
    std::function<void()> frame;
    std::string folder;
};
Game& game() {
    static Game g;
    return g;
}

void frames(int n) {
    for (int i = 0; i < n; ++i) game().frame();
}

PlayState* playing() { return dynamic_cast<PlayState*>(lumen::LumG::get_state()); }

// The built-in song's chart under another name, so the song's own show stays out; no voices,
// and only its first sections: a screen with the song's every note costs each case's restart
// the making of them all.
Dynamic chart() {
    Dynamic c = Song::loadFromJson("rizavu", "rizavu");
    c.rec().set("song", Dynamic("Script Check"));
    c.rec().set("needsVoices", Dynamic(false));
    if (Dynamic sections = c.rec().get("notes"); sections.isArray() && sections.arr().items.size() > kSections)
        sections.arr().items.resize(kSections);
    return c;
}

// A new play screen, its frames run until the song plays (or `limit` frames went by).
bool enterPlayScreen(int limit) {
    PlayState::SONG = chart();
    lumen::LumG::switchState(runtime::make<PlayState>().get());
    for (int i = 0; i < limit && (!playing() || playing()->startingSong); ++i) game().frame();
    return playing() && !playing()->startingSong;
}

// The zygote's folder: the game's assets and manifests, a mod script, a save folder.
bool fillFolder(const std::string& folder) {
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

// Runs in the zygote: the play screen up, the song playing, its Lua host present.
bool boot() {
    // No sound device can open: the game runs silent, with no mixer thread to fork.
    setenv("ALSOFT_DRIVERS", "bm-no-device", 1);
    bmtest::resetGameStatics();
    ManifestResources::init(Dynamic());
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

Dynamic readAsScript(const Dynamic& holder, const std::string& name) {
    Dynamic v;
    bmtest::survive([&] { bmtest::asScript([&] { v = runtime::Reflect::getProperty(holder, name); }); });
    return v;
}

bool heapKind(const Dynamic& v) {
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

std::vector<Member> membersOf(const Dynamic& v) {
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
        for (const ClassInfo* c = v.object()->classInfo(); c; c = c->superClass()) {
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

Dynamic scriptFunction() {
    return Dynamic::function([](runtime::Args) { return Dynamic(1); });
}

// The values each writable field takes, made in the child as a script makes them.
struct Value {
    const char* label;
    std::function<Dynamic()> make;
};
const std::vector<Value>& fieldValues() {
    static const std::vector<Value> values = {
        {"<- null", [] { return Dynamic(); }},
        {"<- 'x'", [] { return Dynamic("x"); }},
        {"<- function", scriptFunction},
        {"<- new LumSprite", [] { return Dynamic::instance(runtime::make<lumen::LumSprite>().get()); }},
        {"<- LumG.camera", [] { return Dynamic::instance(lumen::LumG::camera.get()); }},
        {"<- class LumSprite", [] { return Dynamic::classValue(&lumen::LumSprite::staticClass()); }},
    };
    return values;
}

std::vector<Dynamic> mapKeys(const Dynamic& m) {
    std::vector<Dynamic> keys;
    if (m.kind() == Kind::StringMap)
        for (const auto& [k, v] : m.smap().items) keys.emplace_back(k);
    if (m.kind() == Kind::IntMap)
        for (const auto& [k, v] : m.imap().items) keys.emplace_back(k);
    if (m.kind() == Kind::ObjectMap)
        for (const auto& [k, v] : m.omap().items) keys.push_back(k);
    return keys;
}

// A method of a list or map called by name, as a script calls it.
void call(const Dynamic& c, const char* method, std::vector<Dynamic> args) {
    runtime::Reflect::callMethod(c, method, runtime::Args(args.data(), args.size()));
}

std::string keyText(const Dynamic& key) { return key.isString() ? "'" + key.str() + "'" : key.toString(); }

class Walker {
public:
    explicit Walker(std::vector<Case>& cases) : cases_(cases) {}

    void walk(const Dynamic& root, const std::string& name, int depth) {
        struct Node {
            Dynamic value;
            std::string path;
            int depth;
        };
        std::deque<Node> queue{{root, name, 0}};
        if (root.identity()) seen_.insert(root.identity());
        while (!queue.empty()) {
            Node node = std::move(queue.front());
            queue.pop_front();
            depth_ = node.depth;
            addContainerCases(node.value, node.path);
            depth_ = node.depth + 1;
            if (node.depth >= depth) continue;
            auto follow = [&](const Dynamic& v, std::string path) {
                if (heapKind(v) && seen_.insert(v.identity()).second) queue.push_back({v, std::move(path), node.depth + 1});
            };
            for (const Member& m : membersOf(node.value)) {
                const std::string path = node.path + "." + m.name;
                if (m.writable) addFieldCases(node.value, m.name, path);
                follow(readAsScript(node.value, m.name), path);
            }
            if (node.value.isArray() || node.value.isList()) {
                const auto& items = node.value.arr().items;
                for (size_t i = 0; i < items.size() && i < kItemsWalked; ++i)
                    follow(items[i], node.path + "[" + std::to_string(i) + "]");
            } else if (node.value.isMap()) {
                const std::vector<Dynamic> keys = mapKeys(node.value);
                for (size_t i = 0; i < keys.size() && i < kItemsWalked; ++i)
                    follow(runtime::mapGet(node.value, keys[i]), node.path + "[" + keyText(keys[i]) + "]");
            }
        }
    }

private:
    void add(std::string path, std::string what, std::function<void()> apply, bool intoContainer = true) {
        cases_.push_back({std::move(path), std::move(what), std::move(apply), depth_, intoContainer});
    }

    void addFieldCases(const Dynamic& holder, const std::string& field, const std::string& path) {
        for (const Value& value : fieldValues()) {
            const Value* v = &value;
            add(path, value.label, [holder, field, v] { runtime::Reflect::setProperty(holder, field, v->make()); },
                false);
        }
    }

    // Writes into a list or map as a script's code makes them: by index or key, and through
    // the container's own methods.
    void addContainerCases(const Dynamic& c, const std::string& path) {
        if (c.isArray() || c.isList()) {
            add(path, "[0] <- null", [c] { c.arr().set(0, Dynamic()); });
            add(path, "[0] <- function", [c] { c.arr().set(0, scriptFunction()); });
            add(path, "[0] <- itself", [c] { c.arr().set(0, c); });
            add(path, ".push(function)", [c] { call(c, "push", {scriptFunction()}); });
            add(path, ".push(itself)", [c] { call(c, "push", {c}); });
            add(path, ".clear()", [c] {
                for (int32_t n = c.arr().length(); n > 0; --n) call(c, "pop", {});
            });
        } else if (c.isMap()) {
            if (const std::vector<Dynamic> keys = mapKeys(c); !keys.empty()) {
                const Dynamic key = keys.front();
                const std::string at = "[" + keyText(key) + "]";
                add(path, at + " <- null", [c, key] { call(c, "set", {key, Dynamic()}); });
                add(path, at + " <- function", [c, key] { call(c, "set", {key, scriptFunction()}); });
                add(path, at + " <- itself", [c, key] { call(c, "set", {key, c}); });
            }
            if (c.kind() != Kind::ObjectMap) {
                const Dynamic added = c.kind() == Kind::StringMap ? Dynamic("sweep") : Dynamic(987654);
                add(path, "[" + keyText(added) + "] <- function",
                    [c, added] { call(c, "set", {added, scriptFunction()}); });
            }
            add(path, ".clear()", [c] {
                for (const Dynamic& k : mapKeys(c)) call(c, "remove", {k});
            });
        }
    }

    std::vector<Case>& cases_;
    std::set<const void*> seen_;
    int depth_ = 0;
};

std::vector<Case> walkLiveGame() {
    std::vector<Case> cases;
    Walker walker(cases);
    walker.walk(Dynamic::instance(playing()), "PlayState", kScreenDepth);
    for (const ClassInfo* c : runtime::registry::allClasses())
        walker.walk(Dynamic::classValue(c), c->name(), kStaticsDepth);
    return cases;
}

// ---- a case, in its child ----

// The next start of the game, and a new play screen.
void restart() {
    bmtest::startAgain("saves", "saves-next");
    enterPlayScreen(kFramesAfterRestart);
}

void runCase(const Case& c) {
    const std::string name = c.name(), log = game().folder + "/why.log";
    bmtest::survive([&] { bmtest::asScript(c.apply); });
    auto gameWork = [&](const char* stage, const std::function<void()>& work) { bmtest::gameWork(stage, name, log, work); };
    gameWork("a frame", [] { frames(kFramesAfterWrite); });
    // The menu the end asks for is not waited for: the restart's screen takes its place.
    gameWork("the song's end", [] {
        if (PlayState* play = playing()) play->endSong();
    });
    gameWork("the save", [] { ClientPrefs::saveSettings(); });
    gameWork("the restart", restart);
    // Only a failed case's folder is left, to be looked at until the test ends.
    const fs::path own = fs::current_path();
    std::error_code ec;
    if (chdir(game().folder.c_str()) == 0) fs::remove_all(own, ec);
}

// Each case's child works in a folder of its own beside the zygote's.
void enterOwnFolder(size_t i) {
    const fs::path own = fs::path(game().folder) / ("c" + std::to_string(i));
    std::error_code ec;
    fs::create_directories(own, ec);
    for (const char* name : {"assets", "manifest"}) fs::create_directory_symlink(fs::path(BM_SOURCE_DIR) / name, own / name, ec);
    fs::create_directory_symlink(fs::path(game().folder) / "mods", own / "mods", ec);
    fs::copy(fs::path(game().folder) / "saves", own / "saves", fs::copy_options::recursive, ec);
    if (ec || chdir(own.c_str()) != 0) _exit(4);
}

// A case's stable number: the same name picks the same case in every run, however many notes
// the screen had spawned when it was walked (the silent song runs on the wall clock).
uint64_t nameHash(const std::string& name) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char ch : name) h = (h ^ ch) * 1099511628211ull;
    return h;
}

// The cases this build runs: the ones named; else, as the whole walk is far more than the
// time allows, the writes into lists and maps down to the deepest depth that keeps within
// half the build's case budget, then of the rest those whose name's number is kSubsetOffset
// modulo k, k the smallest stride that keeps to the budget.
std::vector<size_t> chosenCases(const std::vector<Case>& cases) {
    std::vector<size_t> chosen;
    if (const std::set<std::string> only = bmtest::onlyNames(); !only.empty()) {
        for (size_t i = 0; i < cases.size(); ++i)
            if (only.count(cases[i].path)) chosen.push_back(i);
        return chosen;
    }
    const size_t budget = bmtest::sanitized() ? kSanitizedCases : kPlainCases;
    std::vector<size_t> atDepth(size_t(kScreenDepth) + 1);
    for (const Case& c : cases)
        if (c.intoContainer) ++atDepth[size_t(c.depth)];
    int deepest = -1;
    for (size_t d = 0, sum = 0; d < atDepth.size() && (sum += atDepth[d]) <= budget / 2; ++d) deepest = int(d);
    std::vector<size_t> rest;
    for (size_t i = 0; i < cases.size(); ++i)
        (cases[i].intoContainer && cases[i].depth <= deepest ? chosen : rest).push_back(i);
    const size_t left = budget - chosen.size();
    const size_t step = std::max<size_t>(1, (rest.size() + left - 1) / left);
    for (size_t i : rest)
        if (nameHash(cases[i].name()) % step == kSubsetOffset % step) chosen.push_back(i);
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// ---- the zygote, and what it tells the test ----

void say(int out, const std::string& kind, const std::string& text) {
    std::string line = kind + "\t" + text;
    for (char& ch : line)
        if (ch == '\n') ch = ' ';
    line += '\n';
    (void)!write(out, line.data(), line.size());
}

[[noreturn]] void zygote(int out, const std::string& folder, bool quiet) {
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
    const std::vector<Case> cases = walkLiveGame();
    const std::vector<size_t> chosen = chosenCases(cases);
    std::vector<std::string> names;
    for (size_t i : chosen) names.push_back(cases[i].name());
    say(out, "walked", std::to_string(cases.size()));
    say(out, "chosen", std::to_string(chosen.size()));

    bmtest::SweepLimits limits;
    limits.lastStart = std::chrono::steady_clock::now() + sweepBudget() - limits.perChild;
    limits.enter = [&](size_t i) { enterOwnFolder(chosen[i]); };
    const bmtest::SweepOutcome outcome =
        bmtest::sweepInChildren(names, quiet, [&](size_t i) { runCase(cases[chosen[i]]); }, limits);
    for (const std::string& c : outcome.crashed) say(out, "crashed", c);
    for (const std::string& h : outcome.hung) say(out, "hung", h);
    for (const std::string& u : outcome.unrun) say(out, "unrun", u);
    for (const std::string& line : bmtest::gameWorkReasons(folder + "/why.log")) say(out, "why", line);
    _exit(0);
}

}  // namespace

TEST(LiveFieldSweep, EveryWriteIntoTheLivePlayScreenLeavesTheGameRunningSavingAndRestarting) {
    const std::string folder = bmtest::makeTempFolder("bm_live_sweep");
    ASSERT_FALSE(folder.empty());
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const bool quiet = bmtest::onlyNames().empty();
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeEnds[0]);
        zygote(pipeEnds[1], folder, quiet);
    }
    close(pipeEnds[1]);

    // Read what it tells until it ends, or past the budget and the boot's time.
    const auto deadline = std::chrono::steady_clock::now() + sweepBudget() + std::chrono::seconds(60);
    std::string text;
    bool late = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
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
    if (late) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    fs::remove_all(folder, ec);

    bmtest::SweepOutcome outcome;
    std::vector<std::string> errors, reasons;
    size_t walked = 0, chosen = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab), rest = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (kind == "walked") walked = std::stoul(rest);
        else if (kind == "chosen") chosen = std::stoul(rest);
        else if (kind == "crashed") outcome.crashed.push_back(rest);
        else if (kind == "hung") outcome.hung.push_back(rest);
        else if (kind == "unrun") outcome.unrun.push_back(rest);
        else if (kind == "why") reasons.push_back(rest);
        else if (kind == "error") errors.push_back(rest);
    }
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(late) << "the sweep outlived its time";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the play screen's sweep ended abnormally";
    std::printf("walked %zu cases of the live play screen, chose %zu, ran %zu\n", walked, chosen,
                chosen - outcome.unrun.size());
    if (quiet) {
        EXPECT_GT(walked, 5000u) << "the walk reached too little";
    }
    for (auto* list : {&outcome.crashed, &outcome.hung}) std::sort(list->begin(), list->end());
    std::string why;
    for (const std::string& r : reasons) why += "\n  " + r;
    EXPECT_TRUE(outcome.clean()) << outcome.report() << (why.empty() ? "" : "\nwhat the game raised:" + why);
}
