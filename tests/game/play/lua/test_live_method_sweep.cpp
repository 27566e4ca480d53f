// The method sweep over the live play screen, beside the field sweep: every method of every
// object a script reaches by name from the running screen (to depth 3) and from every
// registered class's statics (to depth 2), every member of every list, and the lists' own
// methods (push, insert, remove...), called by name as a script calls it, each case in a child
// process of its own. After each case the game goes on as it would and the player plays on:
// frames, the next notes, a later note played by its key, the song's end and the menus, the
// settings' save and a restart from the saved files (see support/LivePlaySweep.hpp). A child
// that dies by a signal, exits non-zero or hangs fails its case, and so does one where the
// game's own code raised after the calls (what would end the game with a crash report), where
// the player would see the game go wrong, where the play screen stopped or lost its size, or
// where the restarted game's bindings, volume or options are not the player's as the game
// started. An error a call itself raises (a refused call) is what a bad call should give, and
// the case's next call still runs.
//
// The cases, of five kinds, each named as a script writes it:
//  - call: one method called with no arguments, and, when it takes some, with every argument
//    null, every argument one of the live objects (the object itself, the state, the main
//    camera, a character, a note, a group, a sound, the game), every argument one odd value
//    (NaN, -1, 0, a huge number, the smallest int, an empty and a long text), and, when it
//    takes two or more, a zero then a live object ("PlayState.boyfriend.destroy()").
//  - ended: an ender of an object (a method that ends or empties it: destroy, kill, put, clear,
//    dispose, close, cancel, remove...), then each method of the same object, twice in a row
//    ("PlayState.boyfriend.kill(); PlayState.boyfriend.update(1); PlayState.boyfriend.update(1)").
//  - pair: a method taking an object, given a live object or one the script made, before and
//    after each ender of that object ("<camera>.destroy(); PlayState.camFollow.put(<camera>)").
//  - made: an object of each class a script can make, made, ended, then each of its methods
//    twice ("var o = new lumen.text.LumText(); o.destroy(); o.set_font('x'); o.set_font('x')").
//  - door: a call of the screen's own methods, and of those that put or take members of its
//    lists and groups, made from inside one of the game's call-backs (see doors()): a Lua
//    handler of the screen's events, an event of the chart, the load, the countdown, the
//    player's hits, misses, pause and death, the song's end, a sub-screen of the script's own
//    whose script then ends, or an inline function the engine calls back (tweens, timers,
//    signals, sorts, animations, cameras), each call with one of its single call's argument
//    sets ("PlayState.set_playbackRate(0) from onBeatHit").
//
// The whole walk is far more than the time the suite gives a test: each build runs a fixed
// share of each kind (the same cases every run), fewer in the sanitized build, and counts those
// its time did not reach. By hand:
//  - BM_SWEEP_ONLY="PlayState.boyfriend.destroy,..." runs every case of those methods (or of
//    those keys, "LumText.set_font after destroy") and keeps what they print;
//  - BM_SWEEP_WHOLE=1 runs the whole walk (it takes hours), printing each failed case with the
//    crash report's places, BM_SWEEP_WHOLE=k/n its k-th of n slices;
//  - BM_SWEEP_KIND=ended,door keeps to those kinds (for either of the above); the door cases
//    are named by their keys ("PlayState.set_playbackRate from onBeatHit"), by their call's
//    ("PlayState.set_playbackRate") or by their door ("from onBeatHit");
//  - BM_SWEEP_LIST=<file> writes every case's kind, name and key there, and runs none.
// The cases of known faults are left out of the share a build runs (see
// bmtest::live::mendedElsewhere), never out of the whole walk.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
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
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/util/LumTimerManager.hpp"
#include "lumen/util/LumSave.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "source/Boyfriend.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/Note.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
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
// Every member of every list.
constexpr size_t kItemsWalked = std::numeric_limits<size_t>::max();
constexpr size_t kLongText = 1 << 16;
// No child starts after this (those left are counted, not failed); one still running at its
// own limit is hung.
std::chrono::seconds sweepBudget() {
    if (std::getenv("BM_SWEEP_WHOLE")) return std::chrono::hours(12);
    return std::chrono::seconds(bmtest::sanitized() ? 100 : 80);
}

enum class CaseKind { Call, Ended, Pair, Made, Door };
constexpr const char* kKindNames[] = {"call", "ended", "pair", "made", "door"};

// Cases of each kind each build gets through well inside that time at the sweep's width,
// beside the rest of the suite (the sum is what the single calls alone had).
constexpr size_t kPlainCases[] = {1800, 500, 350, 350, 400};
constexpr size_t kSanitizedCases[] = {720, 200, 140, 140, 160};
constexpr size_t kSubsetOffset = 3;

// Methods whose work is to block or to leave, called by no case: "Class.method" of the class
// that declares them. None so far: the children keep programs, dialogs and the clipboard away,
// and a call that ends the process by exit() fails its case (exit 6).
const std::set<std::string>& skipped() {
    static const std::set<std::string> names = {};
    return names;
}

// What ends or empties an object, by the method's name.
bool isEnder(const std::string& name) {
    static const std::set<std::string> exact = {"destroy", "kill", "put", "clear", "dispose", "empty",
                                                "close", "cancel", "cancelAll", "unload", "removeAll"};
    if (exact.count(name)) return true;
    for (const char* start : {"remove", "destroy", "clear", "kill", "dispose"})
        if (name.rfind(start, 0) == 0) return true;
    return false;
}

// Argument names of a method that takes an object (what a pair hands it).
bool takesAnObject(const std::string& arg) {
    static const std::set<std::string> names = {
        "Object", "ObjectOrGroup", "Camera", "NewCamera", "Group", "Sprite", "SubState", "Target", "Timer",
        "camera", "character", "child", "daNote", "frameObj", "item", "note", "obj", "object", "objectOrClass",
        "objectOrGroup", "prevNote", "sender", "sound", "sprite", "spriteA", "spriteB", "state", "nextState",
        "subState", "sub", "sustainNote", "target", "targetObject", "thing", "timer", "tween", "point",
        "worldPoint", "screenPoint", "DefaultDrawTarget", "group", "basic", "member", "text"};
    return names.count(arg) > 0;
}

std::string shortName(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string classOf(const Dynamic& v) {
    if (v.isInstance()) return shortName(v.object()->classInfo()->name());
    if (v.isClass()) return shortName(v.classInfo()->name());
    return runtime::kindName(v.kind());
}

// An argument, made in the child from the object whose method is called.
struct Arg {
    std::string label;
    std::function<Dynamic(const Dynamic& self)> make;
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

// An object as a script makes it: `new <name>()`.
Dynamic made(const char* name) {
    Dynamic v;
    bmtest::survive([&] { v = runtime::Type::createInstance(runtime::registry::resolveClass(name), runtime::Args()); });
    return v;
}

// A group of the script's own holding the game's machinery and objects (the tween and timer
// managers, the running screen, a character): its enders reach them through its walks.
Dynamic groupOfTheGames(const Dynamic&) {
    const Dynamic group = made("lumen.group.LumTypedGroup");
    PlayState* play = playing();
    for (runtime::Object* o : std::initializer_list<runtime::Object*>{
             lumen::LumTimer::globalManager.get(), lumen::LumTween::globalManager.get(), lumen::LumG::get_state(),
             play ? play->boyfriend.get() : nullptr})
        bmtest::survive([&] {
            const Dynamic member[] = {instanceOr(o)};
            runtime::Reflect::callMethod(group, "add", runtime::Args(member, 1));
        });
    return group;
}

const Arg kNull{"null", [](const Dynamic&) { return Dynamic(); }};
const Arg kZero{"0", [](const Dynamic&) { return Dynamic(0); }};
const Arg kOne{"1", [](const Dynamic&) { return Dynamic(1); }};
const Arg kText{"'x'", [](const Dynamic&) { return Dynamic("x"); }};
// What an ender that takes an argument is given: the object's first member, as a script that
// empties a group one member at a time gives it.
const Arg kFirstMember{"<its first member>", [](const Dynamic& self) {
                           Dynamic v;
                           bmtest::survive([&] { v = firstOf(runtime::Reflect::getProperty(self, "members")); });
                           return v;
                       }};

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

// What a pair hands a method that takes an object: the live ones (but the object itself),
// others of their classes, and ones the script made.
const std::vector<Arg>& pairArgs() {
    static const std::vector<Arg> args = [] {
        std::vector<Arg> a(liveArgs().begin() + 1, liveArgs().end());
        a.push_back({"<the other character>", [](const Dynamic&) { return instanceOr(playing() ? playing()->dad.get() : nullptr); }});
        a.push_back({"<the HUD camera>", [](const Dynamic&) { return instanceOr(playing() ? playing()->camHUD.get() : nullptr); }});
        for (const char* name : {"lumen.LumSprite", "lumen.LumCamera", "lumen.group.LumTypedSpriteGroup", "lumen.text.LumText",
                                 "lumen.system.LumSound", "lumen.LumState", "lumen.math.LumBasePoint"})
            a.push_back({"new " + std::string(name) + "()", [name](const Dynamic&) { return made(name); }});
        a.push_back({"<a script's group of the game's managers, screen and character>", groupOfTheGames});
        return a;
    }();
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

// The case's subject (what a pair hands round, what a made case made), as an argument.
Dynamic& subject() {
    static Dynamic s;
    return s;
}
const Arg kSubject{"", [](const Dynamic&) { return subject(); }};

// ---- the doors: the game's call-backs a script's code runs in ----

// What opens a door: the song playing on, the player's hits, a note let pass, a key pressed
// with no note near, the pause key, the pause menu's resume, the player's death, the
// game-over screen's retry, an event of the chart, the song's end, or the screen's load.
enum class Opening { Plays, Hits, Misses, Taps, Pauses, Resumes, Dies, Retries, Event, Ends, Loads };

// A door: its script, started in the running screen (put in the scripts' folder before a new
// screen loads, for a door the load opens), has a handler for the door that makes the case's
// call when it opens. The call is made by inline code, as a script's runHaxeCode makes it.
struct Door {
    std::string name;
    Opening opening;
    std::string script;
    std::string event;  // what an event's door waits for
};

// The case's call, from a handler's Lua and from an inline function.
constexpr const char* kLuaCall = "runHaxeCode(\"var f = getVar('sweepDoor'); if (f != null) f();\")";
constexpr const char* kInlineBody = "{ var f = getVar('sweepDoor'); if (f != null) f(); return 0; }";

std::string luaHandler(const std::string& name) { return "function " + name + "() " + kLuaCall + " end\n"; }
// Inline code the door's script runs as it starts, with CALLn for the inline function of n
// parameters (the engine calls it with as many).
std::string inlineListener(std::string code) {
    for (size_t at; (at = code.find("CALL")) != std::string::npos;) {
        const int n = code[at + 4] - '0';
        std::string f = "function(";
        for (int i = 0; i < n; ++i) f += (i ? ", p" : "p") + std::to_string(i);
        code.replace(at, 5, f + ") " + kInlineBody);
    }
    return "function onCreate() runHaxeCode([[" + code + "]]) end\n";
}

const std::vector<Door>& doors() {
    static const std::vector<Door> list = [] {
        std::vector<Door> d;
        auto lua = [&](const char* name, Opening o) { d.push_back({name, o, luaHandler(name), {}}); };
        for (const char* name : {"onUpdate", "onUpdatePost", "onBeatHit", "onStepHit", "onSectionHit", "onSpawnNote",
                                 "opponentNoteHit", "onMoveCamera"})
            lua(name, Opening::Plays);
        for (const char* name : {"goodNoteHit", "onUpdateScore", "onRecalculateRating", "onKeyPress", "onKeyRelease"})
            lua(name, Opening::Hits);
        lua("noteMiss", Opening::Misses);
        lua("onGhostTap", Opening::Taps);
        lua("onPause", Opening::Pauses);
        lua("onResume", Opening::Resumes);
        lua("onGameOver", Opening::Dies);
        lua("onGameOverStart", Opening::Dies);
        lua("onGameOverConfirm", Opening::Retries);
        lua("onEndSong", Opening::Ends);
        lua("onDestroy", Opening::Ends);
        for (const char* name : {"onCreate", "onCreatePost", "eventEarlyTrigger", "onStartCountdown", "onCountdownStarted",
                                 "onCountdownTick", "onSongStart"})
            lua(name, Opening::Loads);
        // Every kind of chart event, and one of a mod's own.
        for (const char* kind : {"Hey!", "Set GF Speed", "Add Camera Zoom", "Play Animation", "Camera Follow Pos",
                                 "Alt Idle Animation", "Screen Shake", "Change Character", "BG Freaks Expression",
                                 "Change Scroll Speed", "Set Property", "Dadbattle Spotlight", "Kill Henchmen", "a mod's own"})
            d.push_back({std::string("onEvent '") + kind + "'", Opening::Event,
                         std::string("function onEvent(n) if n == [[") + kind + "]] then " + kLuaCall + " end end\n", kind});
        // A script's tween and timer told by tag. (Sounds end only on a sound device, which
        // the sweep's children go without.)
        d.push_back({"onTimerCompleted", Opening::Plays,
                     "function onCreate() runTimer('door', 0.05) end\n" + luaHandler("onTimerCompleted"), {}});
        d.push_back({"onTweenCompleted", Opening::Plays,
                     "function onCreate() doTweenAlpha('door', 'boyfriend', 1, 0.05, 'linear') end\n" + luaHandler("onTweenCompleted"), {}});
        // A sub-screen of the script's own that pauses the song, the script ending after the
        // call: by its own close, or stopped as a runaway. Nothing but that script closes it.
        for (const auto& [name, end] : {std::pair<const char*, const char*>{"onCustomSubstateUpdate then close()", "close()"},
                                        {"onCustomSubstateUpdate then a runaway stopped", "while true do end"}})
            d.push_back({name, Opening::Plays,
                         std::string("function onCreate() openCustomSubstate('door', true) end\n"
                                     "function onCustomSubstateUpdate() ") +
                             kLuaCall + " " + end + " end\n",
                         {}});
        // Inline functions the engine calls back.
        auto listener = [&](const char* name, Opening o, const char* code) { d.push_back({name, o, inlineListener(code), {}}); };
        listener("a tween's onComplete", Opening::Plays, "LumTween.tween(game.boyfriend, {alpha: 1}, 0.05, {onComplete: CALL1});");
        listener("a tween's onStart", Opening::Plays, "LumTween.tween(game.boyfriend, {alpha: 1}, 0.05, {onStart: CALL1});");
        listener("a tween's onUpdate", Opening::Plays, "LumTween.tween(game.boyfriend, {alpha: 1}, 0.5, {onUpdate: CALL1});");
        listener("a timer's callback", Opening::Plays, "new LumTimer().start(0.05, CALL1);");
        listener("LumG.signals.preUpdate", Opening::Plays, "LumG.signals.preUpdate.add(CALL0);");
        listener("LumG.signals.postUpdate", Opening::Plays, "LumG.signals.postUpdate.add(CALL0);");
        listener("LumG.signals.preDraw", Opening::Plays, "LumG.signals.preDraw.add(CALL0);");
        listener("LumG.signals.postDraw", Opening::Plays, "LumG.signals.postDraw.add(CALL0);");
        listener("LumG.signals.preStateSwitch", Opening::Ends, "LumG.signals.preStateSwitch.add(CALL0);");
        listener("the screen's sort", Opening::Plays, "game.sort(CALL3);");
        listener("the strums' sort", Opening::Plays, "game.strumLineNotes.sort(CALL3);");
        listener("an animation's finishCallback", Opening::Plays, "game.boyfriend.animation.finishCallback = CALL1;");
        listener("an animation's callback", Opening::Plays, "game.boyfriend.animation.callback = CALL3;");
        listener("a camera's fade", Opening::Plays, "game.camGame.fade(0xFF000000, 0.05, false, CALL0);");
        listener("a camera's flash", Opening::Plays, "game.camHUD.flash(0xFFFFFFFF, 0.05, CALL0);");
        listener("a camera's shake", Opening::Plays, "game.camGame.shake(0.005, 0.05, CALL0);");
        return d;
    }();
    return list;
}

// One call of a case: of `method` on the case's holder, or on its subject.
struct Step {
    bool onSubject = false;
    std::string method;
    std::vector<const Arg*> args;
};

// A case: its calls in order, on `holder` (an object, or a class for its statics) reached by
// `path`, and on the subject `subject` makes in the child when there is one.
struct Case {
    CaseKind kind = CaseKind::Call;
    std::string path;
    Dynamic holder;
    const Arg* subject = nullptr;
    std::vector<Step> steps;
    // What names the fault the case shows, across the objects, classes and arguments it is
    // shown with, by the class whose code the later call runs: "LumText.set_font after
    // destroy" (an ended or made object's), "LumCamera.destroy before LumSprite.isOnScreen"
    // (a pair's), "LumSprite.draw" (a single call's).
    std::string key;
    // The same by the class of the object itself ("LumUIText.set_font after destroy"), for a
    // fault of one subclass; and what a made case makes ("new PluginFrontEnd"), for a fault of
    // the making.
    std::string also, makes;
    // A door's case: its door, and the key of its call alone ("PlayState.set_playbackRate"),
    // which names a fault of the call from whichever door.
    const Door* door = nullptr;
    std::string calls;
    bool hasKey(const std::set<std::string>& keys) const {
        return keys.count(key) || keys.count(also) || (!makes.empty() && keys.count(makes)) ||
               keys.count(path + "." + steps.front().method) ||
               (door && (keys.count(calls) || keys.count("from " + door->name)));
    }
    std::string callee() const { return path + "." + steps.back().method; }
    std::string name() const {
        if (door) {
            Case call = *this;
            call.door = nullptr;
            return call.name() + " from " + door->name;
        }
        // A subject the case makes is made once, and named as a script names what it made.
        std::string text, named = subject ? subject->label : "";
        if (named.rfind("new ", 0) == 0) {
            text = "var o = " + named + "; ";
            named = "o";
        }
        for (size_t s = 0; s < steps.size(); ++s) {
            const Step& st = steps[s];
            text += (s ? "; " : "") + (st.onSubject ? named : path) + "." + st.method + "(";
            for (size_t i = 0; i < st.args.size(); ++i)
                text += (i ? ", " : "") + (st.args[i] == &kSubject ? named : st.args[i]->label);
            text += ")";
        }
        return text;
    }
};

// Names of a holder's methods, each once, with the number of arguments it declares and the
// class that declares it.
struct MethodName {
    std::string name;
    const runtime::MethodInfo* info;
    const ClassInfo* owner;
    size_t arity() const { return info->args.size(); }
};
std::vector<MethodName> methodsOfClass(const ClassInfo* cls, bool statics) {
    std::vector<MethodName> out;
    std::set<std::string> seen;
    if (statics) {
        for (const runtime::MethodInfo& m : cls->staticMethods())
            if (seen.insert(m.name).second) out.push_back({m.name, &m, cls});
        return out;
    }
    for (const ClassInfo* c = cls; c; c = c->superClass())
        for (const runtime::MethodInfo& m : c->methods())
            if (seen.insert(m.name).second) out.push_back({m.name, &m, c});
    return out;
}
// A list's own methods, as a script calls them by name.
const std::vector<runtime::MethodInfo>& listMethods() {
    static const std::vector<runtime::MethodInfo> methods = {
        {"push", {{"x"}}, {}}, {"pop", {}, {}}, {"shift", {}, {}}, {"unshift", {{"x"}}, {}},
        {"insert", {{"pos"}, {"x"}}, {}}, {"remove", {{"x"}}, {}}};
    return methods;
}
std::vector<MethodName> methodsOf(const Dynamic& v) {
    if (v.isInstance()) return methodsOfClass(v.object()->classInfo(), false);
    if (v.isClass()) return methodsOfClass(v.classInfo(), true);
    std::vector<MethodName> out;
    if (v.isArray())
        for (const runtime::MethodInfo& m : listMethods()) out.push_back({m.name, &m, nullptr});
    return out;
}

// What a door's case calls on a list or group of the screen: what puts or takes its members.
bool putsOrTakes(const std::string& name) {
    static const std::set<std::string> names = {"add", "insert", "push", "unshift", "replace", "recycle", "sort", "pop", "shift"};
    return names.count(name) || isEnder(name);
}

std::vector<const Arg*> every(size_t arity, const Arg& a) { return std::vector<const Arg*>(arity, &a); }

// The arguments a method is given after an ender of its object: none when it takes none; else
// a number and a text in every place.
std::vector<std::vector<const Arg*>> laterArgs(const MethodName& m) {
    if (m.arity() == 0) return {{}};
    return {every(m.arity(), kOne), every(m.arity(), kText)};
}

std::vector<const Arg*> enderArgs(const MethodName& e) { return every(e.arity(), kFirstMember); }

// The walk: every case of every kind.
struct Walk {
    std::vector<Case> cases;
    size_t objects = 0, methods = 0, made = 0, calls = 0;
    std::deque<Arg> makers;  // the made cases' subjects
};

class Walker {
public:
    explicit Walker(Walk& w) : w_(w) {}

    void walk(const Dynamic& root, const std::string& name, int depth) {
        bmtest::live::walkReachable(
            root, name, depth, kItemsWalked, seen_,
            [&](const bmtest::live::Reached& node) { addCases(node.value, node.path, name == "PlayState" ? node.depth : -1); },
            [](const bmtest::live::Reached&, const bmtest::live::Member&, const std::string&) {});
    }

    // An object of each class a script can make, made then ended.
    void addMadeCases() {
        for (const ClassInfo* c : runtime::registry::allClasses()) {
            if (!c->canConstruct()) continue;
            const std::vector<MethodName> methods = usable(methodsOfClass(c, false));
            const std::string cls = shortName(c->name());
            const Arg& maker = w_.makers.emplace_back(
                Arg{"new " + c->name() + "()", [c](const Dynamic&) {
                        Dynamic v;
                        bmtest::survive([&] { v = runtime::Type::createInstance(c, runtime::Args()); });
                        return v;
                    }});
            ++w_.made;
            for (const MethodName& e : methods) {
                if (!isEnder(e.name)) continue;
                for (const MethodName& m : methods)
                    for (const auto& args : laterArgs(m)) {
                        Case k{CaseKind::Made, "o", Dynamic(), &maker, {}, later(m, e), {}, {}};
                        k.also = cls + "." + m.name + " after " + e.name;
                        k.makes = "new " + cls;
                        k.steps = {{true, e.name, enderArgs(e)}, {true, m.name, args}, {true, m.name, args}};
                        add(std::move(k));
                    }
            }
        }
    }

private:
    static std::string of(const MethodName& m) { return (m.owner ? shortName(m.owner->name()) : "Array") + "." + m.name; }
    static std::string later(const MethodName& m, const MethodName& ender) { return of(m) + " after " + ender.name; }

    std::vector<MethodName> usable(std::vector<MethodName> methods) {
        std::erase_if(methods, [](const MethodName& m) { return m.owner && skipped().count(m.owner->name() + "." + m.name) > 0; });
        return methods;
    }

    void add(Case c) {
        w_.calls += c.steps.size();
        w_.cases.push_back(std::move(c));
    }

    // The arguments a single call is given: none; and, when it takes some, every argument
    // null, one live object, one odd value, and a zero then a live object.
    static std::vector<std::vector<const Arg*>> callArgs(const MethodName& m) {
        std::vector<std::vector<const Arg*>> sets{{}};
        if (m.arity() == 0) return sets;
        sets.push_back(every(m.arity(), kNull));
        for (const Arg& a : liveArgs()) sets.push_back(every(m.arity(), a));
        for (const Arg& a : oddArgs()) sets.push_back(every(m.arity(), a));
        if (m.arity() >= 2)
            for (const Arg& a : liveArgs()) {
                std::vector<const Arg*> args(m.arity(), &a);
                args[0] = &kZero;
                sets.push_back(std::move(args));
            }
        return sets;
    }

    // `screenDepth`: how deep under the play screen the holder lies, -1 for one reached from a
    // class's statics.
    void addCases(const Dynamic& holder, const std::string& path, int screenDepth) {
        const std::vector<MethodName> methods = usable(methodsOf(holder));
        if (methods.empty()) return;
        ++w_.objects;
        const std::string cls = classOf(holder);
        for (const MethodName& m : methods) {
            ++w_.methods;
            for (std::vector<const Arg*>& args : callArgs(m)) {
                Case c{CaseKind::Call, path, holder, nullptr, {{false, m.name, std::move(args)}}, {}, {}, {}};
                c.key = of(m);
                c.also = cls + "." + m.name;
                add(std::move(c));
            }
        }
        // From each door: each method of the screen, and each that puts or takes members of its
        // own lists and groups, with one of the single call's argument sets (by the names).
        const bool listOrGroup = holder.isArray() || (holder.isInstance() && (dynamic_cast<lumen::LumTypedGroupBase*>(holder.object()) ||
                                                                             dynamic_cast<lumen::LumTypedSpriteGroup*>(holder.object())));
        if (screenDepth == 0 || (screenDepth == 1 && listOrGroup))
            for (const MethodName& m : methods) {
                if (screenDepth == 1 && !putsOrTakes(m.name)) continue;
                const std::vector<std::vector<const Arg*>> sets = callArgs(m);
                for (const Door& d : doors()) {
                    Case c{CaseKind::Door, path, Dynamic(), nullptr, {}, of(m) + " from " + d.name, cls + "." + m.name + " from " + d.name, {}};
                    c.steps = {{false, m.name, sets[nameHash(d.name + " " + of(m)) % sets.size()]}};
                    c.door = &d;
                    c.calls = of(m);
                    add(std::move(c));
                }
            }
        // An ender, then each method of the same object twice.
        for (const MethodName& e : methods) {
            if (!isEnder(e.name)) continue;
            for (const MethodName& m : methods)
                for (const auto& args : laterArgs(m)) {
                    Case c{CaseKind::Ended, path, holder, nullptr, {}, later(m, e), {}, {}};
                    c.also = cls + "." + m.name + " after " + e.name;
                    c.steps = {{false, e.name, enderArgs(e)}, {false, m.name, args}, {false, m.name, args}};
                    add(std::move(c));
                }
        }
        // A method taking an object, with each object a pair hands round, before and after
        // each of that object's enders: once for each class of holder.
        for (const MethodName& m : methods) {
            if (!pairedOnce_.insert(cls + "." + m.name + (holder.isClass() ? " statics" : "")).second) continue;
            std::vector<const Arg*> args;
            bool anObject = false;
            for (const runtime::ArgInfo& a : m.info->args) {
                const bool object = takesAnObject(a.name);
                anObject = anObject || object;
                args.push_back(object ? &kSubject : &kNull);
            }
            if (!anObject) continue;
            for (const Arg& x : pairArgs())
                for (const std::string& e : endersOf(x)) {
                    const std::string xcls = pairClass(x);
                    Case before{CaseKind::Pair, path, holder, &x, {}, xcls + "." + e + " before " + of(m), {}, {}};
                    before.also = xcls + "." + e + " before " + cls + "." + m.name;
                    before.steps = {{true, e, {}}, {false, m.name, args}};
                    add(std::move(before));
                    Case after{CaseKind::Pair, path, holder, &x, {}, xcls + "." + e + " after " + of(m), {}, {}};
                    after.also = xcls + "." + e + " after " + cls + "." + m.name;
                    after.steps = {{false, m.name, args}, {true, e, {}}};
                    add(std::move(after));
                }
        }
    }

    // The class of what a pair's argument makes, and its enders, as the booted game has them.
    const ClassInfo* pairClassInfo(const Arg& x) {
        auto [it, fresh] = pairClasses_.try_emplace(&x, nullptr);
        if (fresh) {
            Dynamic v;
            bmtest::asScript([&] { v = x.make(Dynamic()); });
            if (v.isInstance()) it->second = v.object()->classInfo();
        }
        return it->second;
    }
    std::string pairClass(const Arg& x) {
        const ClassInfo* c = pairClassInfo(x);
        return c ? shortName(c->name()) : "null";
    }
    std::vector<std::string> endersOf(const Arg& x) {
        std::vector<std::string> out;
        if (const ClassInfo* c = pairClassInfo(x))
            for (const MethodName& m : usable(methodsOfClass(c, false)))
                if (isEnder(m.name) && m.arity() == 0) out.push_back(m.name);
        return out;
    }

    Walk& w_;
    bmtest::live::Seen seen_;
    std::set<std::string> pairedOnce_;
    std::map<const Arg*, const ClassInfo*> pairClasses_;
};

Walk& walkLiveGame(Walk& w) {
    Walker walker(w);
    walker.walk(Dynamic::instance(playing()), "PlayState", kScreenDepth);
    for (const ClassInfo* c : runtime::registry::allClasses()) walker.walk(Dynamic::classValue(c), c->name(), kStaticsDepth);
    walker.addMadeCases();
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
    if (!play || play->paused || play->isDead || play->subState) return;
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

// The game and the player going on after a case, with what this sweep looks at itself; `last`
// (when given) once all that is done.
void goOnAfter(const std::string& name, const std::function<void()>& last = {}) {
    bmtest::live::goOn(name, [] {
        playNextNotes();
        finishSoundTray();
        checkGoingOn();
    }, checkSettingsKept, last);
}

void runCase(const Case& c) {
    // A case's child ends by _exit: anything that ends it by exit() is a call that ended the
    // game, which would pass as a clean end.
    std::atexit([] { _exit(6); });
    const std::string name = c.name();
    bmtest::survive([&] {
        bmtest::asScript([&] { subject() = c.subject ? c.subject->make(c.holder) : Dynamic(); });
    });
    // Each call as a line of its own: one refused does not keep the next from running.
    for (const Step& s : c.steps)
        bmtest::survive([&] {
            bmtest::asScript([&] {
                const Dynamic holder = s.onSubject ? subject() : c.holder;
                std::vector<Dynamic> args;
                for (const Arg* a : s.args) args.push_back(a->make(holder));
                try {
                    runtime::Reflect::callMethod(holder, std::string_view(s.method), runtime::Args(args.data(), args.size()));
                } catch (const std::exception& e) {
                    // Seen only when the case's output is kept (BM_SWEEP_ONLY).
                    std::fprintf(stderr, "%s: %s raised: %s\n", name.c_str(), s.method.c_str(), e.what());
                    throw;
                }
            });
        });
    goOnAfter(name);
}

// ---- a door's case, in its child ----

bool& doorOpened() {
    static bool opened = false;
    return opened;
}

// The holder of a door's call, by its path from the screen running when the door opens.
Dynamic screenHolder(const std::string& path) {
    const Dynamic screen = PlayState::instance ? Dynamic::instance(PlayState::instance) : Dynamic();
    if (path == "PlayState" || screen.isNull()) return screen;
    return runtime::Reflect::getProperty(screen, path.substr(std::string_view("PlayState.").size()));
}

// What the door's handler calls (kept in the screen's variables): the case's call, the first
// time it opens.
Dynamic doorCall(const Case& c) {
    return Dynamic::function([&c](runtime::Args) {
        if (doorOpened()) return Dynamic();
        doorOpened() = true;
        const Step& s = c.steps.front();
        const Dynamic holder = screenHolder(c.path);
        std::vector<Dynamic> args;
        for (const Arg* a : s.args) args.push_back(a->make(holder));
        try {
            runtime::Reflect::callMethod(holder, std::string_view(s.method), runtime::Args(args.data(), args.size()));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s raised: %s\n", c.name().c_str(), s.method.c_str(), e.what());
            throw;
        }
        return Dynamic();
    });
}

// The values an event's door is fired with: ordinary ones for each kind.
std::pair<std::string, std::string> eventValues(const std::string& kind) {
    static const std::map<std::string, std::pair<std::string, std::string>> values = {
        {"Hey!", {"bf", "0.5"}}, {"Set GF Speed", {"2", ""}}, {"Add Camera Zoom", {"0.015", "0.03"}},
        {"Play Animation", {"hey", "bf"}}, {"Camera Follow Pos", {"100", "100"}}, {"Alt Idle Animation", {"bf", "-alt"}},
        {"Screen Shake", {"0.1, 0.01", "0.1, 0.01"}}, {"Change Character", {"dad", "bf"}},
        {"Change Scroll Speed", {"1.5", "0"}}, {"Set Property", {"defaultCamZoom", "1"}}, {"Dadbattle Spotlight", {"1", ""}}};
    auto it = values.find(kind);
    return it == values.end() ? std::pair<std::string, std::string>{} : it->second;
}

// A chart as the case's own screen loads it: the sweep's, with an event to trigger early.
Dynamic doorChart() {
    Dynamic c = bmtest::live::chart();
    c.rec().set("events", Dynamic::array({Dynamic::array(
                              {Dynamic(2000), Dynamic::array({Dynamic::array({Dynamic("Add Camera Zoom"), Dynamic(""), Dynamic("")})})})}));
    return c;
}

// The door's script among the screen's own scripts, and a new play screen, whose load and
// count-in open the door, up to its song playing.
void loadWithDoor(const Case& c) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove("mods", ec);
    fs::create_directories("mods/scripts", ec);
    fs::copy_file(BM_SOURCE_DIR "/tests/fixtures/mods/luatest/scripts/scores.lua", "mods/scripts/scores.lua", ec);
    std::ofstream("mods/scripts/door.lua") << c.door->script;
    PlayState::SONG = doorChart();
    const runtime::Ref<PlayState> screen = runtime::make<PlayState>();
    screen->variables.smap().items.insert_or_assign("sweepDoor", doorCall(c));
    lumen::LumG::switchState(screen.get());
    for (int i = 0; i < 200 && !(playing() == screen.get() && !screen->startingSong); ++i) bmtest::live::framesOf(1, 50);
}

// The running screen starts the door's script, as a script's addLuaScript does.
void startDoorScript(const Case& c) {
    PlayState* play = playing();
    if (!play) bmtest::live::notice("no play screen to start the door's script in");
    std::ofstream("door.lua") << c.door->script;
    play->variables.smap().items.insert_or_assign("sweepDoor", doorCall(c));
    const runtime::Ref<TambleLua> host = runtime::make<TambleLua>("door.lua");
    if (playing() == play) play->luaArray.push_back(host);
}

// What the player or the song does until the door opens.
void openDoor(const Door& d) {
    using bmtest::live::framesOf;
    using bmtest::live::pressKey;
    PlayState* play = playing();
    auto playOn = [](int frames) {
        for (int i = 0; i < frames && !doorOpened(); ++i) framesOf(1, 50);
    };
    switch (d.opening) {
        case Opening::Plays: playOn(200); break;
        case Opening::Hits:
            for (int i = 0; i < 3 && !doorOpened(); ++i) bmtest::live::playLaterNote();
            break;
        case Opening::Misses: playOn(240); break;
        case Opening::Taps: pressKey(bmtest::live::laneKeys().front()); break;
        case Opening::Pauses: pressKey(bmtest::live::kEnter); break;
        case Opening::Resumes:
            pressKey(bmtest::live::kEnter);
            framesOf(3, 16);
            pressKey(bmtest::live::kEnter);
            break;
        case Opening::Dies:
        case Opening::Retries:
            if (play) play->health = 0;
            for (int i = 0; i < 100 && !(playing() && dynamic_cast<GameOverSubstate*>(playing()->subState.get())); ++i) framesOf(1, 50);
            if (d.opening == Opening::Retries) bmtest::live::click(true);
            playOn(20);
            break;
        case Opening::Event:
            if (play) {
                const auto [v1, v2] = eventValues(d.event);
                const EventNoteRecord e{Conductor::songPosition + 20, d.event, v1, v2};
                play->eventNotes.insert(0, e);
                play->eventPushed(e);
            }
            playOn(20);
            break;
        case Opening::Ends:
        case Opening::Loads: break;
    }
}

void runDoorCase(const Case& c) {
    std::atexit([] { _exit(6); });
    const std::string name = c.name();
    const std::string log = bmtest::live::game().folder + "/why.log";
    const bool atTheEnd = c.door->opening == Opening::Ends;
    auto opened = [&] {
        if (!doorOpened()) bmtest::live::notice("the door " + c.door->name + " never opened");
    };
    bmtest::gameWork("the door's opening", name, log, [&] {
        if (c.door->opening == Opening::Loads) loadWithDoor(c);
        else startDoorScript(c);
        openDoor(*c.door);
        if (!atTheEnd) opened();
    });
    goOnAfter(name, atTheEnd ? std::function<void()>(opened) : nullptr);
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

// The kinds BM_SWEEP_KIND names ("ended,made"); every kind when it names none.
std::set<CaseKind> kindsAsked() {
    std::set<CaseKind> kinds;
    if (const char* env = std::getenv("BM_SWEEP_KIND")) {
        std::stringstream ss(env);
        for (std::string item; std::getline(ss, item, ',');)
            for (size_t k = 0; k < std::size(kKindNames); ++k)
                if (item == kKindNames[k]) kinds.insert(CaseKind(k));
    }
    if (kinds.empty())
        for (size_t k = 0; k < std::size(kKindNames); ++k) kinds.insert(CaseKind(k));
    return kinds;
}

// The cases this build runs: the methods (or keys) named; else all, when the whole walk is
// asked for; else of each kind, those whose name's number is kSubsetOffset modulo k, k the
// smallest stride that keeps to the kind's share of the build's case budget, but for those of
// faults mended elsewhere.
std::vector<size_t> chosenCases(const std::vector<Case>& cases) {
    std::vector<size_t> chosen;
    const std::set<CaseKind> kinds = kindsAsked();
    if (const std::set<std::string> only = bmtest::onlyNames(); !only.empty()) {
        for (size_t i = 0; i < cases.size(); ++i)
            if (kinds.count(cases[i].kind) && (only.count(cases[i].callee()) || cases[i].hasKey(only))) chosen.push_back(i);
        return chosen;
    }
    if (wholeWalk()) {
        const auto [k, n] = wholeSlice();
        for (size_t i = 0; i < cases.size(); ++i)
            if (kinds.count(cases[i].kind) && nameHash(cases[i].name()) % n == k) chosen.push_back(i);
        return chosen;
    }
    size_t ofKind[std::size(kKindNames)] = {};
    for (const Case& c : cases) ++ofKind[size_t(c.kind)];
    std::vector<size_t> byKind[std::size(kKindNames)];
    for (size_t i = 0; i < cases.size(); ++i) {
        const size_t kind = size_t(cases[i].kind);
        const size_t budget = (bmtest::sanitized() ? kSanitizedCases : kPlainCases)[kind];
        const size_t step = std::max<size_t>(1, (ofKind[kind] + budget - 1) / budget);
        if (kinds.count(cases[i].kind) && !cases[i].hasKey(bmtest::live::mendedElsewhere()) &&
            nameHash(cases[i].name()) % step == kSubsetOffset % step)
            byKind[kind].push_back(i);
    }
    // The kinds in turn, each at its own pace, so that a time cut short on a loaded machine
    // leaves each kind its share.
    std::vector<std::pair<double, size_t>> order;
    for (const std::vector<size_t>& list : byKind)
        for (size_t j = 0; j < list.size(); ++j) order.push_back({(j + 0.5) / double(list.size()), list[j]});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, i] : order) chosen.push_back(i);
    return chosen;
}

// How many cases of each kind: "call 123, ended 45, ...".
std::string kindCounts(const std::vector<Case>& cases, const std::vector<size_t>* only = nullptr) {
    size_t n[std::size(kKindNames)] = {};
    if (only)
        for (size_t i : *only) ++n[size_t(cases[i].kind)];
    else
        for (const Case& c : cases) ++n[size_t(c.kind)];
    std::string text;
    for (size_t k = 0; k < std::size(kKindNames); ++k) text += (k ? ", " : "") + std::string(kKindNames[k]) + " " + std::to_string(n[k]);
    return text;
}

}  // namespace

TEST(LiveMethodSweep, EveryMethodCallOnTheLivePlayScreenLeavesTheGameRunningSavingAndRestarting) {
    const bool quiet = bmtest::onlyNames().empty();
    // Kept for the whole test: the booted child's cases refer into it.
    Walk walk;
    std::vector<size_t> chosen;
    const bmtest::live::Result r = bmtest::live::sweepLivePlayScreen(quiet, sweepBudget(), [&] {
        startingSettings() = playerSettings();
        walkLiveGame(walk);
        chosen = chosenCases(walk.cases);
        // BM_SWEEP_LIST=<file>: the whole walk's cases and keys written there, none run.
        if (const char* list = std::getenv("BM_SWEEP_LIST")) {
            if (FILE* out = std::fopen(list, "w")) {
                for (const Case& c : walk.cases) std::fprintf(out, "%s\t%s\t%s\t%s\n", kKindNames[size_t(c.kind)], c.name().c_str(), c.key.c_str(), c.also.c_str());
                std::fclose(out);
            }
            chosen.clear();
        }
        bmtest::live::Walked w;
        w.total = walk.cases.size();
        w.note = std::to_string(walk.objects) + " objects, " + std::to_string(walk.methods) + " methods, " +
                 std::to_string(walk.made) + " classes made, " + std::to_string(walk.calls) + " calls; " +
                 kindCounts(walk.cases) + "; chosen " + kindCounts(walk.cases, &chosen);
        for (size_t i : chosen) w.names.push_back(walk.cases[i].name() + "  [" + walk.cases[i].key + "]");
        if (!quiet)
            for (const std::string& name : w.names) std::printf("case: %s\n", name.c_str());
        w.run = [&](size_t i) {
            const Case& c = walk.cases[chosen[i]];
            if (c.door) runDoorCase(c);
            else runCase(c);
        };
        return w;
    });
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_FALSE(r.late) << "the sweep outlived its time";
    ASSERT_TRUE(r.ended) << "the play screen's sweep ended abnormally";
    std::printf("walked %zu cases (%s) of the live play screen, chose %zu, ran %zu in %llds\n", r.walked,
                r.note.c_str(), r.chosen, r.ran(), static_cast<long long>(r.took.count()));
    if (!quiet || wholeWalk()) {
        for (const std::string& c : r.outcome.crashed) std::printf("  crashed: %s\n", c.c_str());
        for (const std::string& h : r.outcome.hung) std::printf("  hung: %s\n", h.c_str());
        for (const std::string& w : r.reasons) std::printf("  why: %s\n", w.c_str());
    }
    if (quiet) {
        EXPECT_GT(r.walked, 20000u) << "the walk reached too little";
    }
    EXPECT_TRUE(r.outcome.clean()) << r.outcome.report() << r.why();
}
