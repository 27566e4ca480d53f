// The method sweep over the live play screen, beside the field sweep: every method of every
// object a script reaches by name from the running screen (to depth 3) and from every
// registered class's statics (to depth 2), called by name as a script calls it, each call in a
// child process of its own. After each call the game goes on as it would: frames, the song's
// end, the settings' save and a restart from the saved files (see support/LivePlaySweep.hpp).
// A child that dies by a signal, exits non-zero or hangs fails its case, and so does one where
// the game's own code raised after the call (what would end the game with a crash report), or
// where the play screen stopped or lost its size, or where the restarted game's bindings,
// volume or options are not the player's as the game started. An error the call itself raises
// (a refused call) is what a bad call should give. A case is named by the path, the method and its
// arguments ("PlayState.boyfriend.destroy()", "LumG.cameras.reset(<camera>)").
//
// Each method is called with no arguments, and, when it takes some, with every argument null,
// every argument one of the live objects (the object itself, the state, the main camera, a
// character, a note, a group, a sound, the game), every argument one odd value (NaN, -1, 0, a
// huge number, the smallest int, an empty and a long text), and, when it takes two or more, a
// zero then a live object (an index and what goes there).
//
// The whole walk is far more than the time the suite gives a test: each build runs a fixed
// share of it (the same cases every run), fewer in the sanitized build, and counts those its
// time did not reach. BM_SWEEP_ONLY="PlayState.boyfriend.destroy,..." runs every case of those
// methods and keeps what they print; BM_SWEEP_WHOLE=1 runs the whole walk (by hand: it takes
// well over an hour), printing each failed case, and BM_SWEEP_WHOLE=k/n its k-th of n slices.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "lumen/util/LumSave.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "source/Boyfriend.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Note.hpp"
#include "source/PlayState.hpp"
#include "support/ChildSweep.hpp"
#include "support/LivePlaySweep.hpp"

namespace {

using bmtest::live::nameHash;
using bmtest::live::playing;
using runtime::ClassInfo;
using runtime::Dynamic;
using runtime::Kind;

constexpr int kScreenDepth = 3;
constexpr int kStaticsDepth = 2;
constexpr size_t kItemsWalked = 3;
constexpr size_t kLongText = 1 << 16;
// No child starts after this (those left are counted, not failed); one still running at its
// own limit is hung.
std::chrono::seconds sweepBudget() {
    if (std::getenv("BM_SWEEP_WHOLE")) return std::chrono::hours(4);
    return std::chrono::seconds(bmtest::sanitized() ? 100 : 80);
}
// Cases each build gets through well inside that time at the sweep's width, beside the rest
// of the suite.
constexpr size_t kPlainCases = 3000;
constexpr size_t kSanitizedCases = 1200;
constexpr size_t kSubsetOffset = 3;

// Methods whose work is to block or to leave, called by no case: "Class.method" of the class
// that declares them. None so far: the children keep programs, dialogs and the clipboard away,
// and a call that ends the process by exit() fails its case (exit 6).
const std::set<std::string>& skipped() {
    static const std::set<std::string> names = {};
    return names;
}

// An argument, made in the child from the object whose method is called.
struct Arg {
    const char* label;
    Dynamic (*make)(const Dynamic& self);
};

Dynamic instanceOr(runtime::Object* o) { return o ? Dynamic::instance(o) : Dynamic(); }

Dynamic firstOf(const Dynamic& list) {
    if ((list.isArray() || list.isList()) && !list.arr().items.empty()) return list.arr().items.front();
    return Dynamic();
}

Dynamic aNote(const Dynamic&) {
    PlayState* play = playing();
    if (!play) return Dynamic();
    const Dynamic state = Dynamic::instance(play);
    Dynamic note;
    bmtest::survive([&] { note = firstOf(runtime::Reflect::getPath(state, "notes.members")); });
    if (note.isNull()) bmtest::survive([&] { note = firstOf(runtime::Reflect::getProperty(state, "unspawnNotes")); });
    return note;
}

Dynamic aSound(const Dynamic&) {
    if (lumen::LumG::sound && lumen::LumG::sound->music) return Dynamic::instance(lumen::LumG::sound->music.get());
    if (PlayState* play = playing(); play && play->vocals) return Dynamic::instance(play->vocals.get());
    return Dynamic::instance(runtime::make<lumen::LumSound>().get());
}

const Arg kNull{"null", [](const Dynamic&) { return Dynamic(); }};
const Arg kZero{"0", [](const Dynamic&) { return Dynamic(0); }};

const std::vector<Arg>& liveArgs() {
    static const std::vector<Arg> args = {
        {"<itself>", [](const Dynamic& self) { return self; }},
        {"<state>", [](const Dynamic&) { return instanceOr(lumen::LumG::get_state()); }},
        {"<camera>", [](const Dynamic&) { return instanceOr(lumen::LumG::camera.get()); }},
        {"<character>", [](const Dynamic&) { return instanceOr(playing() ? playing()->boyfriend.get() : nullptr); }},
        {"<note>", aNote},
        {"<group>", [](const Dynamic&) { return instanceOr(playing() ? playing()->boyfriendGroup.get() : nullptr); }},
        {"<sound>", aSound},
        {"<game>", [](const Dynamic&) { return instanceOr(lumen::LumG::game.get()); }},
    };
    return args;
}

const std::vector<Arg>& oddArgs() {
    static const std::vector<Arg> args = {
        {"NaN", [](const Dynamic&) { return Dynamic(std::numeric_limits<double>::quiet_NaN()); }},
        {"-1", [](const Dynamic&) { return Dynamic(-1); }},
        kZero,
        {"1e9", [](const Dynamic&) { return Dynamic(1e9); }},
        {"-2147483648", [](const Dynamic&) { return Dynamic(std::numeric_limits<int32_t>::min()); }},
        {"''", [](const Dynamic&) { return Dynamic(""); }},
        {"<long text>", [](const Dynamic&) { return Dynamic(std::string(kLongText, 'x')); }},
    };
    return args;
}

// One call: of `method` on `holder` (an object, or a class for its statics), reached by `path`.
struct Case {
    std::string path;
    std::string method;
    Dynamic holder;
    std::vector<const Arg*> args;
    int depth = 0;
    std::string callee() const { return path + "." + method; }
    std::string name() const {
        std::string text = callee() + "(";
        for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + std::string(args[i]->label);
        return text + ")";
    }
};

// Names of a holder's methods, each once, with the number of arguments it declares and the
// class that declares it.
struct MethodName {
    std::string name;
    size_t arity;
    const ClassInfo* owner;
};
std::vector<MethodName> methodsOf(const Dynamic& v) {
    std::vector<MethodName> out;
    std::set<std::string> seen;
    if (v.isInstance()) {
        for (const ClassInfo* c = v.object()->classInfo(); c; c = c->superClass())
            for (const runtime::MethodInfo& m : c->methods())
                if (seen.insert(m.name).second) out.push_back({m.name, m.args.size(), c});
    } else if (v.isClass()) {
        for (const runtime::MethodInfo& m : v.classInfo()->staticMethods())
            if (seen.insert(m.name).second) out.push_back({m.name, m.args.size(), v.classInfo()});
    }
    return out;
}

class Walker {
public:
    explicit Walker(std::vector<Case>& cases) : cases_(cases) {}

    void walk(const Dynamic& root, const std::string& name, int depth) {
        bmtest::live::walkReachable(
            root, name, depth, kItemsWalked, seen_,
            [&](const bmtest::live::Reached& node) { addMethodCases(node.value, node.path, node.depth); },
            [](const bmtest::live::Reached&, const bmtest::live::Member&, const std::string&) {});
    }

    size_t objects() const { return objects_; }
    size_t methods() const { return methods_; }

private:
    void addMethodCases(const Dynamic& holder, const std::string& path, int depth) {
        const std::vector<MethodName> methods = methodsOf(holder);
        if (methods.empty()) return;
        ++objects_;
        for (const MethodName& m : methods) {
            if (skipped().count(m.owner->name() + "." + m.name)) continue;
            ++methods_;
            auto add = [&](std::vector<const Arg*> args) { cases_.push_back({path, m.name, holder, std::move(args), depth}); };
            add({});
            if (m.arity == 0) continue;
            auto every = [&](const Arg& a) { return std::vector<const Arg*>(m.arity, &a); };
            add(every(kNull));
            for (const Arg& a : liveArgs()) add(every(a));
            for (const Arg& a : oddArgs()) add(every(a));
            if (m.arity >= 2)
                for (const Arg& a : liveArgs()) {
                    std::vector<const Arg*> args(m.arity, &a);
                    args[0] = &kZero;
                    add(std::move(args));
                }
        }
    }

    std::vector<Case>& cases_;
    bmtest::live::Seen seen_;
    size_t objects_ = 0, methods_ = 0;
};

struct Walk {
    std::vector<Case> cases;
    size_t objects = 0, methods = 0;
};

Walk walkLiveGame() {
    Walk w;
    Walker walker(w.cases);
    walker.walk(Dynamic::instance(playing()), "PlayState", kScreenDepth);
    for (const ClassInfo* c : runtime::registry::allClasses()) walker.walk(Dynamic::classValue(c), c->name(), kStaticsDepth);
    w.objects = walker.objects();
    w.methods = walker.methods();
    return w;
}

// ---- a case, in its child ----

// What the game going on needs that a raised error would not show: a play screen that still
// updates, and a game of a size that can be drawn.
// The volume tray a call showed, run to its end (its slide out saves what it shows), as the
// game's frames would in a few seconds.
void finishSoundTray() {
    lumen::LumSoundTray* tray = lumen::LumG::game ? lumen::LumG::game->soundTray.get() : nullptr;
    for (int i = 0; tray && tray->active && i < 400; ++i) tray->update(50);
}

void checkGoingOn() {
    if (PlayState* play = playing(); play && (!play->exists || !play->alive))
        throw runtime::Exception(runtime::Dynamic("the play screen no longer updates"));
    const int32_t w = lumen::LumG::width, h = lumen::LumG::height;
    if (w < 1 || h < 1 || w > 16384 || h > 16384)
        throw runtime::Exception(
            runtime::Dynamic("the game's size is " + std::to_string(w) + " x " + std::to_string(h)));
    if (lumen::LumG::camera) {
        if (lumen::LumG::camera->width < 1 || lumen::LumG::camera->height < 1) throw runtime::Exception(runtime::Dynamic("the main camera has no size"));
    }
}

// The game's own work at the next notes, which a few frames may not reach: a note of each side
// hit, and a miss.
void playNextNotes() {
    PlayState* play = playing();
    if (!play) return;
    Note *mine = nullptr, *theirs = nullptr;
    auto consider = [&](Note* n) {
        if (!n || !n->exists || n->wasGoodHit || n->tooLate) return;
        if (n->mustPress && !mine) mine = n;
        if (!n->mustPress && !theirs) theirs = n;
    };
    const Dynamic spawned = runtime::Reflect::getPath(Dynamic::instance(play), "notes.members");
    if (spawned.isArray())
        for (const Dynamic& n : spawned.arr().items)
            if (n.isInstance()) consider(dynamic_cast<Note*>(n.object()));
    for (const auto& n : play->unspawnNotes) consider(n.get());
    if (theirs) play->opponentNoteHit(theirs);
    if (mine) play->goodNoteHit(mine);
    play->noteMissPress(0);
    bmtest::live::frames(2);
}

// What of the player's the game starts with: the bindings, the volume and mute kept in the
// save (none kept reads as the game's start-up ones), and the options.
using Settings = std::vector<std::pair<std::string, std::string>>;
Settings playerSettings() {
    const Dynamic data = lumen::LumG::save ? lumen::LumG::save->data : Dynamic();
    auto kept = [&](const char* name, const Dynamic& otherwise) {
        const Dynamic v = data.isNull() ? Dynamic() : runtime::Reflect::field(data, name);
        return (v.isNull() ? otherwise : v).toString();
    };
    return {{"keys", ClientPrefs::keyBinds.toString()},
            {"volume", kept("volume", Dynamic(1))},
            {"mute", kept("mute", Dynamic(false))},
            {"downScroll", std::to_string(ClientPrefs::downScroll)},
            {"middleScroll", std::to_string(ClientPrefs::middleScroll)},
            {"ghostTapping", std::to_string(ClientPrefs::ghostTapping)},
            {"framerate", std::to_string(ClientPrefs::framerate)},
            {"noteOffset", std::to_string(ClientPrefs::noteOffset)},
            {"changers", ClientPrefs::gameplaySettings.toString()}};
}
// As the booted game started.
Settings& startingSettings() {
    static Settings settings;
    return settings;
}

void checkSettingsKept() {
    const Settings now = playerSettings(),& was = startingSettings();
    std::string changed;
    for (size_t i = 0; i < now.size() && i < was.size(); ++i)
        if (now[i].second != was[i].second)
            changed += " " + now[i].first + " " + was[i].second + " -> " + now[i].second + ";";
    if (!changed.empty()) throw runtime::Exception("the player's settings changed:" + changed);
}

void runCase(const Case& c) {
    // A case's child ends by _exit: anything that ends it by exit() is a call that ended the
    // game, which would pass as a clean end.
    std::atexit([] { _exit(6); });
    bmtest::survive([&] {
        bmtest::asScript([&] {
            std::vector<Dynamic> args;
            for (const Arg* a : c.args) args.push_back(a->make(c.holder));
            try {
                runtime::Reflect::callMethod(c.holder, std::string_view(c.method), runtime::Args(args.data(), args.size()));
            } catch (const std::exception& e) {
                // Seen only when the case's output is kept (BM_SWEEP_ONLY).
                std::fprintf(stderr, "%s raised: %s\n", c.name().c_str(), e.what());
                throw;
            }
        });
    });
    bmtest::live::goOn(c.name(), [] {
        playNextNotes();
        finishSoundTray();
        checkGoingOn();
    }, checkSettingsKept);
}

bool wholeWalk() { return std::getenv("BM_SWEEP_WHOLE") != nullptr; }

// The slice of the whole walk asked for: BM_SWEEP_WHOLE="k/n" runs the k-th of n slices (by the
// case's name), so the walk can be run in parts; anything else, all of it.
std::pair<uint64_t, uint64_t> wholeSlice() {
    unsigned long long k = 0, n = 1;
    if (const char* env = std::getenv("BM_SWEEP_WHOLE"); env && std::sscanf(env, "%llu/%llu", &k, &n) == 2 && n > 0 && k < n)
        return {k, n};
    return {0, 1};
}

// The cases this build runs: the methods named; else all, when the whole walk is asked for;
// else those whose name's number is kSubsetOffset modulo k, k the smallest stride that keeps
// to the build's case budget.
std::vector<size_t> chosenCases(const std::vector<Case>& cases) {
    std::vector<size_t> chosen;
    if (const std::set<std::string> only = bmtest::onlyNames(); !only.empty()) {
        for (size_t i = 0; i < cases.size(); ++i)
            if (only.count(cases[i].callee())) chosen.push_back(i);
        return chosen;
    }
    if (wholeWalk()) {
        const auto [k, n] = wholeSlice();
        for (size_t i = 0; i < cases.size(); ++i)
            if (nameHash(cases[i].name()) % n == k) chosen.push_back(i);
        return chosen;
    }
    const size_t budget = bmtest::sanitized() ? kSanitizedCases : kPlainCases;
    const size_t step = std::max<size_t>(1, (cases.size() + budget - 1) / budget);
    for (size_t i = 0; i < cases.size(); ++i)
        if (nameHash(cases[i].name()) % step == kSubsetOffset % step) chosen.push_back(i);
    return chosen;
}

}  // namespace

TEST(LiveMethodSweep, EveryMethodCallOnTheLivePlayScreenLeavesTheGameRunningSavingAndRestarting) {
    const bool quiet = bmtest::onlyNames().empty();
    // Kept for the whole test: the booted child's cases refer into it.
    Walk walk;
    std::vector<size_t> chosen;
    const bmtest::live::Result r = bmtest::live::sweepLivePlayScreen(quiet, sweepBudget(), [&] {
        startingSettings() = playerSettings();
        walk = walkLiveGame();
        chosen = chosenCases(walk.cases);
        bmtest::live::Walked w;
        w.total = walk.cases.size();
        w.note = std::to_string(walk.objects) + " objects, " + std::to_string(walk.methods) + " methods";
        for (size_t i : chosen) w.names.push_back(walk.cases[i].name());
        w.run = [&](size_t i) { runCase(walk.cases[chosen[i]]); };
        return w;
    });
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_FALSE(r.late) << "the sweep outlived its time";
    ASSERT_TRUE(r.ended) << "the play screen's sweep ended abnormally";
    std::printf("walked %zu method calls (%s) of the live play screen, chose %zu, ran %zu in %llds\n", r.walked,
                r.note.c_str(), r.chosen, r.ran(), static_cast<long long>(r.took.count()));
    if (!quiet || wholeWalk())
        for (const std::string& c : r.outcome.crashed) std::printf("  crashed: %s\n", c.c_str());
    if (quiet) {
        EXPECT_GT(r.walked, 20000u) << "the walk reached too little";
    }
    EXPECT_TRUE(r.outcome.clean()) << r.outcome.report() << r.why();
}
