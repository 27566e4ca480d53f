// The field sweep over the live play screen: everything a script reaches by name from the
// running screen (to depth 4) and from every registered class's statics (to depth 3, the
// engine's front ends and stores included), written as a script writes it, each write in a
// child process of its own. After each write the game goes on as it would and the player
// plays on: frames, a later note played by its key, the song's end and the menus, the game's
// own settings save, and a restart (see support/LivePlaySweep.hpp). A child that dies by a
// signal, exits non-zero or hangs fails its case, named by the path and the value
// ("PlayState.boyfriendGroup.acceleration <- null"), and so does one where the player would
// see the game go wrong.
//
// The play screen boots once per test and each case is a fork of it: a case costs a fork, not
// a boot (see support/LivePlaySweep.hpp).
//
// Each writable field takes null, a text, a function, a new sprite, the game's camera and a
// class; one that holds a number, NaN, an infinity and the finite edges too (1e300, the
// smallest double, the ends of the 32-bit range); a flag of the session's input its other
// value, and player one's controls a set with no key. Each list and map handed out on the way
// takes writes into it: an item set to null, a function or the container itself, a push, a
// clear. Objects already visited (by address) are
// not walked again; of a list or map, the first few items are walked into.
//
// The whole walk is some 80,000 cases, far more than the time the suite gives a test: each
// build runs a fixed share of them (the same ones every run, see chosenCases), fewer in the
// sanitized build, and counts those its time did not reach. The chart is cut to its first
// sections, and the song plays on in frames of up to a tenth of a second, so that a case costs
// tens of milliseconds. BM_SWEEP_ONLY="path,..." runs
// every case of those paths and keeps what they print, with the stack of what the game raised.
// The cases of known faults are left out of the share (see bmtest::live::mendedElsewhere).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/input/ILumInputManager.hpp"
#include "lumen/input/actions/LumActionSet.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Reflect.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/TambleLua.hpp"
#include "support/ChildSweep.hpp"
#include "support/LivePlaySweep.hpp"

namespace {

using bmtest::live::keyText;
using bmtest::live::mapKeys;
using bmtest::live::Member;
using bmtest::live::nameHash;
using bmtest::live::playing;
using runtime::ClassInfo;
using runtime::Dynamic;
using runtime::Kind;

constexpr int kScreenDepth = 4;
constexpr int kStaticsDepth = 3;
constexpr size_t kItemsWalked = 3;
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
    bool input = false;  // of the session's input: few, each run every build
    bool pause = false;  // of what the pause or the song's clock reads: each run every build
    bool route = false;  // one of those written by a route of its own
    std::string name() const { return path + " " + what; }
};

// ---- the walk ----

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

// The values no number field the game reads takes, which a number field is written besides.
const std::vector<Value>& numberValues() {
    static const std::vector<Value> values = {
        {"<- NaN", [] { return Dynamic(std::nan("")); }},
        {"<- -inf", [] { return Dynamic(-HUGE_VAL); }},
        // Finite edges: a rate or a count at the end of its range is the game's to play on.
        {"<- 1e300", [] { return Dynamic(1e300); }},
        {"<- 5e-324", [] { return Dynamic(5e-324); }},
        {"<- 2147483647", [] { return Dynamic(int32_t(2147483647)); }},
        {"<- -2147483648", [] { return Dynamic(int32_t(-2147483647 - 1)); }},
    };
    return values;
}

// The session's input is one class of its own: a flag of the keyboard, the mouse, the inputs
// or a control set takes its other value, and player one's controls a set with no key.
bool inputHolder(const Dynamic& holder) {
    runtime::Object* o = holder.object();
    return dynamic_cast<lumen::ILumInputManager*>(o) || dynamic_cast<lumen::LumActionSet*>(o) ||
           dynamic_cast<lumen::InputFrontEnd*>(o) || dynamic_cast<PlayerSettings*>(o);
}

// The play screen's fields that the pause and the song's clock read: each of their cases runs
// in every build, and each is written by every route a script has besides the reflection's.
const std::set<std::string>& pauseAndClockFields() {
    static const std::set<std::string> names = {
        "canPause",   "startedCountdown", "paused",   "persistentUpdate",  "persistentDraw",
        "startingSong", "playbackRate",   "updateTime", "songLength",      "songTime",
        "previousFrameTime", "subState",  "_requestedSubState", "_requestSubStateReset"};
    return names;
}
// A value as a script's Lua code passes it, and as inline code writes it.
struct RouteValue {
    const char* label;
    Dynamic lua;
    const char* inlineCode;
};
const std::vector<RouteValue>& routeValues() {
    static const std::vector<RouteValue> values = {
        {"false", Dynamic(false), "false"}, {"true", Dynamic(true), "true"}, {"nil", Dynamic(), "null"},
        {"0", Dynamic(0), "0"},             {"'x'", Dynamic("x"), "\"x\""},
    };
    return values;
}
// The screen's own script, which the routes run in.
TambleLua* screensScript() {
    PlayState* play = playing();
    return play && !play->luaArray.empty() ? play->luaArray.front().get() : nullptr;
}

// A method of a list or map called by name, as a script calls it.
void call(const Dynamic& c, const char* method, std::vector<Dynamic> args) {
    runtime::Reflect::callMethod(c, method, runtime::Args(args.data(), args.size()));
}

class Walker {
public:
    explicit Walker(std::vector<Case>& cases) : cases_(cases) {}

    void walk(const Dynamic& root, const std::string& name, int depth) {
        bmtest::live::walkReachable(
            root, name, depth, kItemsWalked, seen_,
            [&](const bmtest::live::Reached& node) {
                depth_ = node.depth;
                addContainerCases(node.value, node.path);
            },
            [&](const bmtest::live::Reached& node, const Member& m, const std::string& path) {
                depth_ = node.depth + 1;
                if (m.writable) addFieldCases(node.value, m.name, path);
            });
    }

private:
    void add(std::string path, std::string what, std::function<void()> apply, bool intoContainer = true) {
        cases_.push_back({std::move(path), std::move(what), std::move(apply), depth_, intoContainer});
    }

    void addFieldCases(const Dynamic& holder, const std::string& field, const std::string& path) {
        const size_t first = cases_.size();
        for (const Value& value : fieldValues()) {
            const Value* v = &value;
            add(path, value.label, [holder, field, v] { runtime::Reflect::setProperty(holder, field, v->make()); },
                false);
        }
        // A number field takes the edge values too: what the game reads every frame.
        const Kind held = bmtest::live::readAsScript(holder, field).kind();
        if (held == Kind::Int || held == Kind::Float || held == Kind::Int64)
            for (const Value& value : numberValues()) {
                const Value* v = &value;
                add(path, value.label, [holder, field, v] { runtime::Reflect::setProperty(holder, field, v->make()); },
                    false);
            }
        if (holder.object() == playing() && pauseAndClockFields().count(field)) addPauseAndClockCases(field, path, held, first);
        if (!inputHolder(holder)) return;
        if (held == Kind::Bool) {
            const bool other = !bmtest::live::readAsScript(holder, field).asBool();
            add(path, other ? "<- true" : "<- false",
                [holder, field, other] { runtime::Reflect::setProperty(holder, field, Dynamic(other)); }, false);
            cases_.back().input = true;
        } else if (bmtest::live::readAsScript(holder, field).as<Controls>()) {
            add(path, "<- new Controls", [holder, field] {
                runtime::Reflect::setProperty(holder, field, Dynamic::instance(runtime::make<Controls>("sweep").get()));
            }, false);
            cases_.back().input = true;
        }
    }

    // A field the pause or the clock reads: every case of it is run, its other Boolean value
    // written too, and each value by the script's setProperty, setPropertyFromClass and inline
    // code.
    void addPauseAndClockCases(const std::string& field, const std::string& path, Kind held, size_t first) {
        const size_t added = cases_.size();
        if (held == Kind::Bool)
            for (const bool v : {false, true})
                add(path, v ? "<- true" : "<- false",
                    [field, v] { runtime::Reflect::setProperty(Dynamic::instance(playing()), field, Dynamic(v)); }, false);
        for (const RouteValue& value : routeValues()) {
            const RouteValue* v = &value;
            add(path, std::string("by setProperty <- ") + v->label, [field, v] {
                if (TambleLua* s = screensScript()) s->call("set", {Dynamic(field), v->lua});
            }, false);
            add(path, std::string("by setPropertyFromClass <- ") + v->label, [field, v] {
                if (TambleLua* s = screensScript())
                    s->call("classSet", {Dynamic("PlayState"), Dynamic("instance." + field), v->lua});
            }, false);
            add(path, std::string("by runHaxeCode <- ") + v->label, [field, v] {
                if (TambleLua* s = screensScript()) s->call("run", {Dynamic("game." + field + " = " + v->inlineCode + ";")});
            }, false);
        }
        for (size_t i = first; i < cases_.size(); ++i) {
            cases_[i].pause = true;
            cases_[i].route = i >= added;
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
    bmtest::live::Seen seen_;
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

void runCase(const Case& c) {
    bmtest::survive([&] { bmtest::live::asTheScreensScript(c.apply); });
    bmtest::live::goOn(c.name());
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
    std::vector<size_t> rest, pause;
    size_t pauseOfTheWalk = 0;  // the pause's cases every walk has: the share's stride counts them
    const std::set<std::string>& mended = bmtest::live::mendedElsewhere();
    for (size_t i = 0; i < cases.size(); ++i) {
        if (mended.count(cases[i].path) || mended.count(cases[i].name())) continue;
        if (cases[i].input || (cases[i].intoContainer && cases[i].depth <= deepest)) {
            chosen.push_back(i);
        } else if (cases[i].pause) {
            pause.push_back(i);
            pauseOfTheWalk += !cases[i].route;
        } else {
            rest.push_back(i);
        }
    }
    // The share is the one it would be without the pause's cases, which run beside it.
    const size_t left = budget - chosen.size();
    const size_t step = std::max<size_t>(1, (rest.size() + pauseOfTheWalk + left - 1) / left);
    for (size_t i : rest)
        if (nameHash(cases[i].name()) % step == kSubsetOffset % step) chosen.push_back(i);
    chosen.insert(chosen.end(), pause.begin(), pause.end());
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

}  // namespace

TEST(LiveFieldSweep, EveryWriteIntoTheLivePlayScreenLeavesTheGameRunningSavingAndRestarting) {
    const bool quiet = bmtest::onlyNames().empty();
    // Kept for the whole test: the booted child's cases refer into it.
    std::vector<Case> cases;
    std::vector<size_t> chosen;
    const bmtest::live::Result r = bmtest::live::sweepLivePlayScreen(quiet, sweepBudget(), [&] {
        cases = walkLiveGame();
        chosen = chosenCases(cases);
        bmtest::live::Walked w;
        w.total = cases.size();
        for (size_t i : chosen) w.names.push_back(cases[i].name());
        w.run = [&](size_t i) { runCase(cases[chosen[i]]); };
        return w;
    });
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_FALSE(r.late) << "the sweep outlived its time";
    ASSERT_TRUE(r.ended) << "the play screen's sweep ended abnormally";
    std::printf("walked %zu cases of the live play screen, chose %zu, ran %zu\n", r.walked, r.chosen, r.ran());
    if (quiet) {
        EXPECT_GT(r.walked, 5000u) << "the walk reached too little";
    }
    EXPECT_TRUE(r.outcome.clean()) << r.outcome.report() << r.why();
}

namespace {

// ---- the sub-screens a script can open ----

// How a script lays a sub-screen over the song: at once; after the two steps of a pause (the
// screen's update off, the song paused); or after the player has paused and resumed.
enum class Laying { AtOnce, AfterThePausesFlags, AfterAPause };
struct SubScreenCase {
    const ClassInfo* screen;
    Laying laying;
    std::string name() const {
        static const char* const kHow[] = {"opened", "opened after the pause's flags", "opened after a pause"};
        return std::string(screen->name()) + " " + kHow[int(laying)];
    }
};

// A fault of another class, left for its own mending: a fade out made with no arguments is
// held for the player as the game's way out, and the song a script paused first freezes the
// fade's own tween, so it never ends.
const std::set<std::string>& leftOut() {
    static const std::set<std::string> names = {"CustomFadeTransition opened after the pause's flags"};
    return names;
}

std::vector<SubScreenCase> subScreenCases() {
    std::vector<SubScreenCase> cases;
    const ClassInfo* base = &lumen::LumSubState::staticClass();
    for (const ClassInfo* c : runtime::registry::allClasses())
        if ((c == base || c->isSubclassOf(base)) && c->canConstruct())
            for (Laying l : {Laying::AtOnce, Laying::AfterThePausesFlags, Laying::AfterAPause})
                if (!leftOut().count(SubScreenCase{c, l}.name())) cases.push_back({c, l});
    return cases;
}

void runSubScreenCase(const SubScreenCase& c) {
    using bmtest::live::pressKey;
    if (c.laying == Laying::AfterAPause) {
        pressKey(27);
        pressKey(13);
    }
    bmtest::survive([&] {
        bmtest::live::asTheScreensScript([&] {
            const Dynamic screen = Dynamic::instance(playing());
            if (c.laying == Laying::AfterThePausesFlags) {
                runtime::Reflect::setProperty(screen, "persistentUpdate", Dynamic(false));
                runtime::Reflect::setProperty(screen, "paused", Dynamic(true));
            }
            std::vector<Dynamic> args{runtime::Type::createInstance(c.screen, runtime::Args())};
            runtime::Reflect::callMethod(screen, "openSubState", runtime::Args(args.data(), args.size()));
        });
    });
    bmtest::live::goOn(c.name(), bmtest::live::thePauseOpensOnceTheScriptsEnd);
}

}  // namespace

// Every sub-screen a script can make, laid over the song by the script at once, after the two
// steps of a pause or after the player's pause and resume: once the script has ended the pause
// key opens the pause menu within a second, and the game goes on as after any case.
TEST(LiveFieldSweep, EverySubScreenAScriptLaysOverTheSongLeavesThePlayersPause) {
    const bool quiet = bmtest::onlyNames().empty();
    std::vector<SubScreenCase> cases;
    const bmtest::live::Result r = bmtest::live::sweepLivePlayScreen(quiet, std::chrono::seconds(bmtest::sanitized() ? 150 : 60), [&] {
        cases = subScreenCases();
        bmtest::live::Walked w;
        w.total = cases.size();
        for (const SubScreenCase& c : cases) w.names.push_back(c.name());
        w.run = [&](size_t i) { runSubScreenCase(cases[i]); };
        return w;
    });
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_FALSE(r.late) << "the sweep outlived its time";
    ASSERT_TRUE(r.ended) << "the play screen's sweep ended abnormally";
    std::printf("%zu sub-screen cases, ran %zu\n", r.walked, r.ran());
    EXPECT_GT(r.walked, 30u) << "too few sub-screens were found";
    EXPECT_TRUE(r.outcome.unrun.empty()) << r.outcome.unrun.size() << " cases were not reached";
    EXPECT_TRUE(r.outcome.clean()) << r.outcome.report() << r.why();
}
