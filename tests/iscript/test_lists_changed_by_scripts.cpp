// Script code that the engine calls while it walks one of its lists, changing that very list:
// a sort's comparison, a group's walk, a signal's listeners, timers' and tweens' callbacks that
// empty the list, refill it or destroy what holds it. The walk ends safely (the sanitized build
// checks every read) and what was walked is still usable after.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"

namespace {

struct ScriptCase {
    const char* name;
    const char* code;      // ends with the value the test reads
    const char* expected;
};

std::string run(const std::string& src) {
    iscript::Interp in;
    iscript::Parser p;
    return in.execute(p.parseString(src)).toString();
}

// A group of 300 sprites (the merge then runs long past the change), sorted by a comparison
// that does what the case says; then the group's length and the members a walk meets, and the
// same after one more is added and the group updated.
std::string sortCase(const char* groupClass, const char* comparison) {
    return std::string("var g = new ") + groupClass + "(); for (i in 0...300) g.add(new lumen.LumSprite(i, i)); " +
           "var once = true; var n = 0; g.sort(function(o, a, b) { " + comparison + " }, -1); " +
           "function count() { var seen = 0; if (g.exists) g.forEach(function(m) { seen++; }); return seen; } " +
           "var before = (g.exists ? g.length + ':' : 'gone:') + count(); if (g.exists) { g.add(new lumen.LumSprite()); g.update(0); } " +
           "before + '/' + count();";
}

struct Comparison {
    const char* name;
    const char* body;
    const char* expected;  // for both kinds of group
};

const Comparison kComparisons[] = {
    {"Empties", "if (once) { once = false; g.clear(); } return 1;", "0:0/1"},
    {"Refills", "if (once) { once = false; g.clear(); for (i in 0...7) g.add(new lumen.LumSprite(0, -i)); } return 1;",
     "7:7/8"},
    {"Destroys", "if (once) { once = false; g.destroy(); } return 1;", "gone:0/0"},
    {"SplicesOutWhatItCompares", "if (a != null && g.length > 250) g.remove(a, true); return 1;", "250:250/251"},
    {"AnswersAtRandom", "n++; return n % 3 - 1;", "300:300/301"},
};

std::vector<ScriptCase> sortCases() {
    static std::vector<std::string> texts;  // the cases point into it
    static const char* const kinds[][2] = {{"Group", "lumen.group.LumTypedGroup"},
                                           {"SpriteGroup", "lumen.group.LumTypedSpriteGroup"}};
    if (texts.empty())
        for (const auto& k : kinds)
            for (const Comparison& c : kComparisons) {
                texts.push_back(std::string(k[0]) + c.name);
                texts.push_back(sortCase(k[1], c.body));
            }
    std::vector<ScriptCase> out;
    for (size_t i = 0; i < texts.size(); i += 2)
        out.push_back({texts[i].c_str(), texts[i + 1].c_str(), kComparisons[(i / 2) % std::size(kComparisons)].expected});
    return out;
}

class ScriptSorts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptSorts, AComparisonThatChangesItsListEndsTheSortSafely) {
    EXPECT_EQ(run(GetParam().code), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Comparisons, ScriptSorts, ::testing::ValuesIn(sortCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Walks that call script code: the first call does what the case says to the list being
// walked (or to what holds it); the value read after shows the walk ended and the container
// still works (or, destroyed, stays quiet).
const ScriptCase kWalks[] = {
    // A group's walk with a function.
    {"GroupWalkEmpties",
     "var g = new lumen.group.LumTypedGroup(); for (i in 0...50) g.add(new lumen.LumSprite()); var calls = 0; "
     "g.forEach(function(m) { calls++; g.clear(); }); g.add(new lumen.LumSprite()); calls + ':' + g.length;",
     "1:1"},
    {"GroupWalkRefills",
     "var g = new lumen.group.LumTypedGroup(); for (i in 0...50) g.add(new lumen.LumSprite()); var calls = 0; "
     "g.forEachAlive(function(m) { calls++; if (calls == 1) { g.clear(); for (i in 0...3) g.add(new lumen.LumSprite()); } }); "
     "calls + ':' + g.length;",
     "3:3"},
    {"GroupWalkDestroys",
     "var g = new lumen.group.LumTypedGroup(); for (i in 0...50) g.add(new lumen.LumSprite()); var calls = 0; "
     "g.forEachExists(function(m) { calls++; g.destroy(); }); g.forEach(function(m) { calls++; }); calls + ':' + g.exists;",
     "1:false"},
    {"NestedWalkEmptiesTheOnlyHolderOfTheInnerGroup",
     "var g = new lumen.group.LumTypedGroup(); var inner = new lumen.group.LumTypedGroup(); "
     "for (i in 0...5) inner.add(new lumen.LumSprite()); g.add(inner); inner = null; var calls = 0; "
     "g.forEach(function(m) { calls++; g.clear(); }, true); calls + ':' + g.length;",
     "6:0"},
    {"NestedGroupWalkEmptiesTheOuter",
     "var g = new lumen.group.LumTypedGroup(); var inner = new lumen.group.LumTypedGroup(); "
     "for (i in 0...5) inner.add(new lumen.LumSprite()); g.add(inner); g.add(new lumen.LumSprite()); var calls = 0; "
     "g.forEach(function(m) { calls++; g.clear(); inner.clear(); }, true); calls + ':' + g.length + ':' + inner.length;",
     "2:0:0"},  // the inner group's first member, then the inner group itself
    // A signal's dispatch: its listeners change the signal.
    {"SignalListenerRemovesAll",
     "var g = new lumen.group.LumTypedGroup(); var s = g.memberAdded; var calls = 0; "
     "for (i in 0...20) s.add(function(m) { calls++; s.removeAll(); }); g.add(new lumen.LumSprite()); "
     "s.add(function(m) { calls += 100; }); g.add(new lumen.LumSprite()); calls;",
     "101"},
    {"SignalListenerAddsListeners",
     "var g = new lumen.group.LumTypedGroup(); var s = g.memberAdded; var calls = 0; var added = 0; "
     "s.add(function(m) { calls++; if (added < 30) { added++; s.add(function(m) { calls++; }); } }); "
     "g.add(new lumen.LumSprite()); calls;",
     "2"},
    {"SignalListenerDestroysTheSignal",
     "var g = new lumen.group.LumTypedGroup(); var s = g.memberAdded; var calls = 0; "
     "for (i in 0...20) s.add(function(m) { calls++; s.destroy(); }); g.add(new lumen.LumSprite()); "
     "s.add(function(m) { calls += 100; }); g.add(new lumen.LumSprite()); calls;",
     "1"},
    {"SignalListenerDestroysItsGroup",
     "var g = new lumen.group.LumTypedGroup(); var s = g.memberAdded; var calls = 0; "
     "for (i in 0...20) s.add(function(m) { calls++; g.destroy(); g = null; }); s = null; "
     "var keep = new lumen.LumSprite(); var add = g.add; add(keep); calls;",
     "1"},
    // Timers: a callback cancels, starts, clears or destroys while the manager steps them.
    {"TimerCallbackCancelsTheOthers",
     "var m = new lumen.util.LumTimerManager(); var timers = []; var calls = 0; "
     "for (i in 0...50) timers.push(new lumen.util.LumTimer(m).start(0.1, function(t) { calls++; "
     "for (o in timers) o.cancel(); }, 1)); m.update(0.2); "
     "new lumen.util.LumTimer(m).start(0.1, function(t) { calls += 100; }, 1); m.update(0.2); calls;",
     "150"},
    {"TimerCallbackStartsTimers",
     "var m = new lumen.util.LumTimerManager(); var calls = 0; "
     "for (i in 0...50) new lumen.util.LumTimer(m).start(0.1, function(t) { calls++; "
     "new lumen.util.LumTimer(m).start(0.1, function(t) { calls += 100; }, 1); }, 1); "
     "m.update(0.2); var first = calls; m.update(0.2); first + ':' + calls;",
     "50:5050"},
    {"TimerCallbackClearsTheManager",
     "var m = new lumen.util.LumTimerManager(); var calls = 0; "
     "for (i in 0...50) new lumen.util.LumTimer(m).start(0.1, function(t) { calls++; m.clear(); }, 1); "
     "m.update(0.2); new lumen.util.LumTimer(m).start(0.1, function(t) { calls += 100; }, 1); m.update(0.2); calls;",
     "150"},
    {"TimerCallbackDestroysTheManager",
     "var m = new lumen.util.LumTimerManager(); var calls = 0; "
     "for (i in 0...50) new lumen.util.LumTimer(m).start(0.1, function(t) { calls++; if (m != null) { m.destroy(); m = null; } }, 1); "
     "var step = m.update; step(0.2); calls;",
     "50"},
    // Tweens: a callback cancels, adds, clears or destroys while the manager steps them.
    {"TweenCallbackCancelsTheOthers",
     "var m = new lumen.tweens.LumTweenManager(); var tweens = []; var calls = 0; "
     "for (i in 0...50) tweens.push(m.num(0, 1, 0.1, {onUpdate: function(t) { calls++; for (o in tweens) o.cancel(); }})); "
     "m.update(0.05); var first = calls; m.num(0, 1, 0.1, {onComplete: function(t) { calls += 100; }}); m.update(0.2); "
     "var out = first + ':' + calls + ':' + m._tweens.length; m.clear(); out;",
     "1:101:0"},
    {"TweenCallbackAddsTweens",
     "var m = new lumen.tweens.LumTweenManager(); var calls = 0; "
     "for (i in 0...50) m.num(0, 1, 0.1, {onComplete: function(t) { calls++; "
     "m.num(0, 1, 0.1, {onComplete: function(t) { calls += 100; }}); }}); "
     "m.update(0.2); var first = calls; m.update(0.2); var out = first + ':' + calls; m.clear(); out;",
     "50:5050"},
    {"TweenCallbackClearsTheManager",
     "var m = new lumen.tweens.LumTweenManager(); var calls = 0; "
     "for (i in 0...50) m.num(0, 1, 0.1, {onUpdate: function(t) { calls++; m.clear(); }}); m.update(0.05); "
     "m.num(0, 1, 0.1, {onComplete: function(t) { calls += 100; }}); m.update(0.2); var out = calls + ':' + m._tweens.length; "
     "m.clear(); out;",
     "101:0"},
    {"TweenCallbackDestroysTheManager",
     "var m = new lumen.tweens.LumTweenManager(); var calls = 0; "
     "for (i in 0...50) m.num(0, 1, 0.1, {onComplete: function(t) { calls++; m.destroy(); }}); m.update(0.2); "
     "var out = calls + ':' + m._tweens.length; m.clear(); out;",
     "50:0"},
};

class ScriptWalks : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptWalks, ACallbackThatChangesTheWalkedListEndsTheWalkSafely) {
    EXPECT_EQ(run(GetParam().code), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, ScriptWalks, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
