// A mod's script on the live play screen cannot stop the game's machinery by any route: the
// tween, timer and mouse-event managers and the running screen, held in a group of the script's
// own and killed, destroyed, emptied or walked with a function that kills, turned off through
// the group's member list, tweened to off, or handed to a signal or timer to stop later. Each
// case is a script that does it from its onUpdate, in a child of one booted play screen (see
// support/LivePlaySweep.hpp), and ends with its traced refusal (or nothing, where nothing
// stops) and the game going on as the player sees it: the machinery still on, the pause menu
// answering, the next song started through the loading screen (which waits on a timer) with its
// count-in cleared (its pictures fade by tweens), a later note of it spawned, hit and scored,
// the song's end, the menus, the save and a restart.
// A script's own group still kills its own sprites and the game's (which a script may kill).
//
// BM_SWEEP_ONLY="<case>,..." runs the cases named, with their output.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "source/LoadingState.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "support/ChildSweep.hpp"
#include "support/LivePlaySweep.hpp"
#include "support/TraceCapture.hpp"

namespace {

using bmtest::live::notice;
using bmtest::live::playing;

constexpr const char* kPlugin = "the game runs this plugin for every screen";
constexpr const char* kScreen = "the screen is running";

// What a case stops: named as a script names it, with the refusal that names it.
struct Target {
    const char* name;
    const char* code;
    const char* className;
    const char* why;
};
const Target kTargets[] = {
    {"the timer manager", "LumTimer.globalManager", "LumTimerManager", kPlugin},
    {"the tween manager", "LumTween.globalManager", "LumTweenManager", kPlugin},
    {"the mouse-event manager", "LumG.plugins.list[2]", "LumMouseEventManager", kPlugin},
    {"the running screen", "game", "PlayState", kScreen},
};

// A route: inline code with X for the target, and what its refusal says beside the target's
// class (null: the target's own reason; "": nothing is refused, since nothing stops).
struct Route {
    const char* code;
    const char* said = nullptr;
};
const Route kRoutes[] = {
    {"var g = new LumTypedGroup(); g.add(X); g.kill();"},
    {"var g = new LumTypedGroup(); g.add(new LumSprite()); g.add(X); g.add(new LumSprite()); g.kill();"},
    {"var g = new LumTypedGroup(); g.add(X); g.destroy();", ".destroy: "},
    {"var g = new LumTypedGroup(); g.add(X); g.clear(); g.kill();", ""},
    {"var g = new LumTypedGroup(); g.add(X); g.forEach(function(m) m.kill());"},
    {"var g = new LumTypedGroup(); g.add(X); g.forEachAlive(function(m) { m.exists = false; });"},
    {"var g = new LumTypedGroup(); g.add(X); g.forEachExists(function(m) m.set_active(false));"},
    {"var g = new LumTypedGroup(); g.add(X); g.members[0].exists = false;"},
    {"var g = new LumTypedGroup(); g.add(X); g.members[0].active = false;"},
    {"var g = new LumTypedGroup(); g.add(X); g.members[0].revive(); g.remove(X, true);", ""},
    {"LumTween.tween(X, {exists: 0}, 0.05);"},
    {"LumTween.tween(X, {active: 0}, 0.05);"},
    {"LumTween.num(1, 0, 0.05, null, X.set_exists);"},
    {"new LumTimer().start(0.05, function(t) X.kill());"},
    {"LumG.signals.postUpdate.add(X.kill);"},
    {"var s = new LumSignal0(); s.add(function() X.set_active(false)); s.dispatch();"},
    {"var g = new LumTypedGroup(); g.add(X); LumG.signals.preUpdate.add(g.kill);"},
};

std::string replaced(std::string code, const std::string& x) {
    for (size_t at; (at = code.find('X')) != std::string::npos;) code.replace(at, 1, x);
    return code;
}

struct Case {
    std::string name;     // the inline code, as the script runs it
    std::string script;   // the Lua that runs it
    std::vector<std::string> said;  // what a traced line holds; none: nothing is refused
};

std::string scriptRunning(const std::string& code) {
    return "ran = false\n"
           "function onUpdate()\n"
           "  if ran then return end\n"
           "  ran = true\n"
           "  addHaxeLibrary('LumG', 'lumen') addHaxeLibrary('LumSprite', 'lumen')\n"
           "  addHaxeLibrary('LumTypedGroup', 'lumen.group') addHaxeLibrary('LumTween', 'lumen.tweens')\n"
           "  addHaxeLibrary('LumTimer', 'lumen.util') addHaxeLibrary('LumSignal0', 'lumen.util')\n"
                      "  runHaxeCode([[" + code + "]])\n"
           
           "end\n";
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const Target& t : kTargets)
        for (const Route& r : kRoutes) {
            const std::string code = replaced(r.code, t.code);
            Case c{code, scriptRunning(code), {}};
            if (!r.said) c.said = {t.className, t.why};
            else if (*r.said) c.said = {t.className, r.said};
            out.push_back(std::move(c));
        }
    // A manager in a group of the script's that the screen holds, or in the screen itself: the
    // screen's teardown at the song's end passes over it.
    for (const Target& t : kTargets) {
        if (t.why != kPlugin) continue;
        for (const char* route : {"var g = new LumTypedGroup(); g.add(X); game.add(g);", "game.add(X);"}) {
            const std::string code = replaced(route, t.code);
            out.push_back({code, scriptRunning(code), {}});
        }
    }
    // The plugins' own list walked.
    const std::string plugins = "for (p in LumG.plugins.list) p.kill();";
    out.push_back({plugins, scriptRunning(plugins), {"LumTimerManager", kPlugin}});
    // A script's own group kills the script's sprites and the game's, as before.
    const std::string own =
        "var g = new LumTypedGroup(); var s = new LumSprite(); g.add(s); g.add(game.iconP1); g.kill();"
        "if (s.exists || s.alive || game.iconP1.exists || game.iconP1.alive) throw 'not killed';"
        "g.revive(); if (!s.exists || !game.iconP1.exists) throw 'not revived';";
    out.push_back({own, scriptRunning(own), {}});
    // A front end is no member of a group at all.
    out.push_back({"var g = new LumTypedGroup(); g.add(LumG.sound);",
                   scriptRunning("var g = new LumTypedGroup(); g.add(LumG.sound);"),
                   {"LumTypedGroup", "SoundFrontEnd"}});
    return out;
}

// ---- what the player notices, in the case's child ----

void machineryOn() {
    for (const auto& plugin : lumen::LumG::plugins->list)
        if (!plugin->exists || !plugin->active) notice(plugin->classInfo()->name() + " was stopped");
    PlayState* play = playing();
    if (!play) notice("the play screen was left");
    if (!play->exists || !play->alive || !play->active) notice("the play screen was stopped");
}

// The player's pause key opens the pause menu, and its Resume (Enter) plays on.
void pauseMenuAnswers() {
    PlayState* play = playing();
    if (!play || play->paused || play->subState) return;
    bmtest::live::pressKey(bmtest::live::kEnter);
    bmtest::live::framesOf(3, 16);
    if (!dynamic_cast<PauseSubState*>(play->subState.get())) notice("the pause key opens no pause menu");
    if (bmtest::live::playingAgain() != play) notice("the pause menu's Resume does not play on");
}

// The next song through the loading screen: its load waits on a timer, its count-in pictures
// fade by tweens; up, playing, with its count-in gone, within the game's 20 s.
void nextSongStarts() {
    PlayState::SONG = bmtest::live::chart();
    const runtime::Ref<PlayState> next = runtime::make<PlayState>();
    lumen::LumG::switchState(runtime::make<LoadingState>(next.get(), true, std::nullopt).get());
    int i = 0;
    for (; i < 200 && !(playing() == next.get() && !next->startingSong); ++i) bmtest::live::framesOf(1, 100);
    if (i == 200) {
        const lumen::LumState* s = lumen::LumG::get_state();
        notice(std::string("the next song does not start: 20 s on, the screen is ") + (s ? s->classInfo()->name() : "none"));
    }
    auto shown = [&] {
        for (const runtime::Ref<lumen::LumSprite>& p : {next->countdownReady, next->countdownSet, next->countdownGo})
            if (p && std::find(next->members.begin(), next->members.end(), runtime::Ref<lumen::LumBasic>(p.get())) != next->members.end())
                return true;
        return false;
    };
    for (i = 0; i < 100 && shown(); ++i) bmtest::live::framesOf(1, 100);
    if (shown()) notice("the count-in's pictures stay on screen 10 s into the next song");
}

void runCase(const Case& c, std::vector<std::string>& traces) {
    std::atexit([] { _exit(6); });
    const std::string log = bmtest::live::game().folder + "/why.log";
    bmtest::gameWork("the script", c.name, log, [&] {
        PlayState* play = playing();
        if (!play) notice("no play screen to start the script in");
        std::ofstream("groups.lua") << c.script;
        const runtime::Ref<TambleLua> host = runtime::make<TambleLua>("groups.lua");
        host->set("luaDebugMode", true);  // its errors traced
        play->luaArray.push_back(host);
        for (int i = 0; i < 100 && !host->getBool("ran"); ++i) bmtest::live::framesOf(1, 16);
        if (!host->getBool("ran")) notice("the script's onUpdate never ran");
        bmtest::live::framesOf(10, 16);
    });
    // What the player notices first; then the refusal the script's author is shown.
    bmtest::live::goOn(c.name, [&] {
        pauseMenuAnswers();
        nextSongStarts();
        machineryOn();
        if (c.said.empty()) {
            for (const std::string& t : traces)
                if (t.find("groups.lua:") != std::string::npos) notice("the script's code raised: " + t);
        } else {
            bool found = false;
            for (const std::string& t : traces)
                found = found || std::all_of(c.said.begin(), c.said.end(), [&](const std::string& s) { return t.find(s) != std::string::npos; });
            if (!found) {
                std::string seen;
                for (const std::string& t : traces) seen += " | " + t;
                notice("no traced refusal holding \"" + c.said.back() + "\":" + seen.substr(0, 800));
            }
        }
    });
}

}  // namespace

TEST(ScriptGroupsMachinery, NoGroupTweenSignalOrTimerOfAScriptStopsTheGamesManagersOrItsRunningScreen) {
    const std::set<std::string> only = bmtest::onlyNames();
    const bool quiet = only.empty();
    const std::vector<Case> all = cases();
    std::vector<size_t> chosen;
    for (size_t i = 0; i < all.size(); ++i)
        if (only.empty() || only.count(all[i].name)) chosen.push_back(i);
    const bmtest::live::Result r = bmtest::live::sweepLivePlayScreen(quiet, std::chrono::seconds(bmtest::sanitized() ? 240 : 120), [&] {
        bmtest::live::Walked w;
        w.total = all.size();
        for (size_t i : chosen) w.names.push_back(all[i].name);
        w.run = [&](size_t i) {
            std::vector<std::string> traces;
            const bmtest::TraceCapture capture(traces);
            runCase(all[chosen[i]], traces);
        };
        return w;
    });
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_FALSE(r.late) << "the sweep outlived its time";
    ASSERT_TRUE(r.ended) << "the play screen's sweep ended abnormally";
    EXPECT_EQ(r.ran(), chosen.size()) << r.outcome.report();
    EXPECT_TRUE(r.outcome.clean()) << r.outcome.report() << r.why();
}
