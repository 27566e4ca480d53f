// Scripts that keep the play screen below five frames a second, alone or together, each call
// far under the limit: once the frames they slowed add up to the limit, the costliest are
// stopped and named until the game plays at speed again, while the ordinary scripts beside them
// are never stopped and get their every-frame events all along; a later note scores and the
// pause menu answers.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "game/play/lua/LuaPlayFixture.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "luaglue/Lua.hpp"
#include "runtime/ScriptBudget.hpp"
#include "source/PauseSubState.hpp"
#include "support/ChildSweep.hpp"
#include "support/ThreadClock.hpp"

using runtime::Dynamic;
using runtime::ScriptBudget;

namespace {

// The scripts' time limit, and so what slow frames may add up to: short, for a quick test.
constexpr double kLimit = 1.5;
// Beside the limit: the frames that find the game slow, the stop and the frames that show it
// back at speed, on a loaded or sanitized machine.
const double kMargin = bmtest::sanitized() ? 4.0 : 2.0;
// Frames that tell the game plays at speed: their mean.
constexpr size_t kAtSpeedFrames = 10;

#define SPIN "local function spin(t) local t0 = os.clock() while os.clock() - t0 < t do end end\n"

struct Slow {
    const char* name;
    const char* code;  // each copy's
    int copies;
};

const Slow kSlow[] = {
    {"FourHundredShort", SPIN "function onUpdate() spin(0.0008) end", 400},
    {"OneOf240ms", SPIN "function onUpdate() spin(0.24) end", 1},
    {"TwentyOf15ms", SPIN "function onUpdate() spin(0.015) end", 20},
    // The strums' sort runs the script's comparator, which grows a group of the script's own
    // and walks it: each frame slower than the last.
    {"GrowingComparator",
     "function onCreate() addHaxeLibrary('LumTypedGroup', 'lumen.group') addHaxeLibrary('LumBasic', 'lumen') "
     "runHaxeCode(\"setVar('mine', new LumTypedGroup());\") end\n"
     "function onUpdate() runHaxeCode(\"var g = getVar('mine'); game.strumLineNotes.sort(function(o, a, b) { "
     "for (i in 0...1000) g.add(new LumBasic()); var n = 0; for (m in g.members) n++; return 0; });\") end",
     1},
};

// Ordinary scripts, one before the slow ones and one after: what they heard counts.
const char* const kOrdinary =
    "function onUpdatePost() local n = 0 for i = 1, 2000 do n = n + i end posts = (posts or 0) + 1 end\n"
    "function onStepHit() steps = (steps or 0) + 1 end";
const char* const kOrdinaries[] = {"a_ordinary.lua", "z_ordinary.lua"};

class SlownessWindow : public luaplaytest::LuaPlayWindow {
protected:
    void SetUp() override {
        LuaPlayWindow::SetUp();
        luaglue::Lua::timeLimit = kLimit;
    }
    void TearDown() override {
        PlayState::startOnTime = 0;
        luaglue::Lua::timeLimit = luaglue::Lua::kDefaultTimeLimit;
        LuaPlayWindow::TearDown();
    }
    static std::string copyName(int i) {
        char name[32];
        std::snprintf(name, sizeof name, "m_slow_%03d.lua", i);
        return name;
    }
    TambleLua* hostOf(const std::string& file) const {
        for (const auto& h : play->luaArray)
            if (h && h->scriptName == "mods/scripts/" + file) return h.get();
        return nullptr;
    }
    double number(const std::string& file, const char* name) const {
        TambleLua* h = hostOf(file);
        if (!h || !h->lua) return -1;
        lua_getglobal(h->lua, name);
        const double v = lua_tonumber(h->lua, -1);
        lua_pop(h->lua, 1);
        return v;
    }
    int stopsOf(const std::string& file) const {
        int n = 0;
        for (const std::string& t : traces)
            n += t.find("mods/scripts/" + file) != std::string::npos && t.find("script ran too long") != std::string::npos;
        return n;
    }
    int stopped(const Slow& s) const {
        int n = 0;
        for (int i = 0; i < s.copies; ++i) n += hostOf(copyName(i)) && hostOf(copyName(i))->closed;
        return n;
    }
    // The built-in song under another name, from near the player's first note (which the song
    // plays on to at the end), with the ordinary scripts beside those written before.
    PlayState* enterSong(const char* name) {
        for (const char* file : kOrdinaries) write("mods/scripts/" + std::string(file), kOrdinary);
        Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic(name));
        chart.rec().set("needsVoices", Dynamic(false));
        PlayState::startOnTime = 7000;
        return enter(chart, 1);
    }
    // The pause menu answers, and its Resume plays on.
    void pausesAndResumes() {
        tap("Escape");
        ASSERT_NE(dynamic_cast<PauseSubState*>(play->subState.get()), nullptr) << "Escape opens the pause menu";
        tap("Return");
        for (int i = 0; i < 60 && (play->paused || play->subState); ++i) frame();
        EXPECT_FALSE(play->paused) << "Resume plays on";
        songPlaysOn("after the pause");
    }
    // A frame, its song moved on as a slow machine's frames move it; its time the game thread's.
    double timedFrame() {
        now += 50;
        const double t0 = bmtest::threadSeconds();
        frame();
        return bmtest::threadSeconds() - t0;
    }
    // Each member of the screen's groups, however deeply they nest.
    template <class Each>
    static void eachMember(lumen::LumTypedGroupBase& root, Each each) {
        std::vector<lumen::LumTypedGroupBase*> pending{&root};
        while (!pending.empty()) {
            lumen::LumTypedGroupBase* g = pending.back();
            pending.pop_back();
            if (!g->hasMembers()) continue;
            for (size_t i = 0; i < g->slotCount(); ++i)
                if (lumen::LumBasic* m = g->slotAt(i)) {
                    each(m);
                    if (lumen::LumTypedGroupBase* inner = lumen::LumTypedGroupBase::resolveGroup(m)) pending.push_back(inner);
                }
        }
    }
    // A script's objects' frames: each one's time, how long the game played below five frames a
    // second, and the most objects the script held at once.
    struct Played {
        std::vector<double> took;
        double slowFor = 0;
        size_t mostMade = 0;
        bool atSpeed() const {
            if (took.size() < kAtSpeedFrames) return false;
            return std::accumulate(took.end() - kAtSpeedFrames, took.end(), 0.0) / kAtSpeedFrames < ScriptBudget::kAtSpeed;
        }
    };
    // Frames timed by `timed`, the slow ones (`slows`) until `host`'s script is stopped and the
    // game is back at speed, the others for as many frames as the slow ones would take; `made`
    // counts what the script holds. Slow frames stop by `within` seconds and two more.
    template <class Timed, class Made>
    Played playOn(TambleLua* host, bool slows, Timed timed, Made made, double within = kLimit + kMargin) {
        Played p;
        play->cpuControlled = true;
        const size_t frames = slows ? 1000 : 60;
        while (p.took.size() < frames && p.slowFor < within + 2) {
            p.took.push_back(timed());
            if (p.took.back() >= ScriptBudget::kAtSpeed) p.slowFor += p.took.back();
            p.mostMade = std::max(p.mostMade, made());
            if (state<PlayState>() != play) {
                ADD_FAILURE() << "the song's screen went";
                break;
            }
            if (slows && host->closed && p.atSpeed()) break;
        }
        return p;
    }
    void tell(const char* name, const Played& p, size_t left, const std::string& file) const {
        std::cerr << name << ": made " << p.mostMade << ", left " << left << ";";
        for (double t : p.took) std::cerr << " " << t;
        std::cerr << "\n";
        for (const std::string& t : traces)
            if (t.find(file) != std::string::npos) std::cerr << t << "\n";
    }
};

class ScriptSlowness : public SlownessWindow, public ::testing::WithParamInterface<Slow> {};

TEST_P(ScriptSlowness, TheCostliestAreStoppedUntilTheGamePlaysAtSpeed) {
    const Slow& s = GetParam();
    loadControls();
    for (int i = 0; i < s.copies; ++i) write("mods/scripts/" + copyName(i), s.code);
    play = enterSong("Script Slowness");
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->luaArray.size(), size_t(s.copies) + 2);

    // Frames until some are stopped and the last few play at speed: how long the game played
    // below five frames a second, on its thread's clock.
    std::vector<double> took;
    double slowFor = 0;
    auto atSpeed = [&] {
        if (took.size() < kAtSpeedFrames || stopped(s) == 0) return false;
        return std::accumulate(took.end() - kAtSpeedFrames, took.end(), 0.0) / kAtSpeedFrames < ScriptBudget::kAtSpeed;
    };
    // Played for the player meanwhile: misses would end the song.
    play->cpuControlled = true;
    while (!atSpeed() && slowFor < kLimit + kMargin + 2 && took.size() < 1000) {
        took.push_back(timedFrame());
        if (took.back() >= ScriptBudget::kAtSpeed) slowFor += took.back();
        ASSERT_EQ(state<PlayState>(), play);
    }
    const auto tell = [&] {
        std::cerr << s.name << ": " << stopped(s) << " stopped;";
        for (double t : took) std::cerr << " " << t;
        std::cerr << "\n";
        for (const std::string& t : traces)
            if (t.find("m_slow_") != std::string::npos || t.find("ordinary") != std::string::npos) std::cerr << t << "\n";
    };
    EXPECT_TRUE(atSpeed()) << s.name << ": " << stopped(s) << " of " << s.copies << " stopped";
    if (HasFailure()) tell();
    EXPECT_LT(slowFor, kLimit + kMargin) << s.name << ": slow for " << took.size() << " frames";

    // The stopped ones are named once each; what was left plays at speed on its own.
    const int closed = stopped(s);
    EXPECT_GT(closed, 0);
    for (int i = 0; i < s.copies; ++i)
        if (TambleLua* h = hostOf(copyName(i)); h && h->closed) EXPECT_EQ(stopsOf(copyName(i)), 1) << copyName(i);
    // So many short ones: enough of them, not all.
    if (s.copies == 400) EXPECT_LT(closed, s.copies) << "only as many as the game's speed needs";

    // The ordinary scripts are never stopped, and heard their every-frame event at least every
    // other frame, the slow ones included.
    for (const char* file : kOrdinaries) {
        TambleLua* h = hostOf(file);
        ASSERT_NE(h, nullptr) << file;
        EXPECT_FALSE(h->closed) << file;
        EXPECT_EQ(stopsOf(file), 0) << file;
        EXPECT_GE(number(file, "posts"), double(took.size()) / 2) << file << " over " << took.size() << " frames";
    }
    // What was put off is told once a script.
    std::map<std::string, int> told;
    for (const std::string& t : traces)
        if (const size_t at = t.find(": events put off:"); at != std::string::npos) ++told[t.substr(0, at)];
    for (const auto& [script, lines] : told) EXPECT_EQ(lines, 1) << script;

    play->cpuControlled = false;
    const double posts = number(kOrdinaries[1], "posts");
    for (int i = 0; i < 6; ++i) timedFrame();
    // Every frame at speed; every other one at least where a loaded machine stretches a frame
    // past its slow mark.
    EXPECT_GE(number(kOrdinaries[1], "posts"), posts + 3) << "at speed";

    // The song plays on to a later note of the player's, which is hit and scores; the one-time
    // events on the way reach the ordinary scripts.
    aLaterNoteIsHit(s.name);
    EXPECT_GT(number(kOrdinaries[0], "steps"), 0);
    EXPECT_GT(number(kOrdinaries[1], "steps"), 0);

    pausesAndResumes();
    if (HasFailure()) tell();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptSlowness, ::testing::ValuesIn(kSlow),
                         [](const auto& info) { return std::string(info.param.name); });

// Scripts whose calls are short but whose objects keep the game slow: the engine's update and
// drawing of what each made count with it, so it is stopped with its traced line, what it made
// leaves the screen and is ended, and the game plays at speed again. A script's thousands of
// sprites keep the game at speed and stay.
struct Crowd {
    const char* name;
    const char* code;
    bool slows;
};

#define LIBS                                                                                           \
    "function onCreate() addHaxeLibrary('LumTypedGroup', 'lumen.group') addHaxeLibrary('LumSprite', 'lumen') " \
    "addHaxeLibrary('LumText', 'lumen.text') end\n"
// Inline code run once, in the first frame's update.
#define ONCE(code) LIBS "function onUpdate() if done then return end done = true runHaxeCode([[" code "]]) end"

// Objects whose update and drawing cost the frame far more than they hold: each is looked at
// by a thousand cameras (one list), off every one's screen.
#define CAMERAS "var cams = []; for (i in 0...1000) cams.push(game.camHUD);"
#define MAKER CAMERAS "var mk = function() { var s = new LumSprite(-9000, -9000).makeGraphic(4, 4); s.cameras = cams; return s; };"
#define SPRITE "mk()"

const Crowd kCrowds[] = {
    {"TheSortThatAdds",
     ONCE(MAKER "var g = new LumTypedGroup(); game.add(g); for (i in 0...16) g.add(" SPRITE ");"
          "g.sort(function(o, a, b) { for (i in 0...1000) g.add(" SPRITE "); return 1; }, -1);"),
     true},
    {"SpritesMadeEachFrame",
     LIBS "function onUpdate() for i = 1, 4000 do n = (n or 0) + 1 makeLuaSprite('c' .. n, '', 0, 0) "
          "addLuaSprite('c' .. n, true) end end",
     true},
    {"TextsMadeEachFrame",
     LIBS "function onUpdate() runHaxeCode([[" CAMERAS "for (i in 0...400) { var t = new LumText(-9000, -9000, 0, 'x');"
          "t.cameras = cams; game.add(t); }]]) end",
     true},
    {"AGroupNestedInGroups",
     ONCE(MAKER "var a = new LumTypedGroup(); var b = new LumTypedGroup(); var c = new LumTypedGroup();"
          "game.add(a); a.add(b); b.add(c); for (i in 0...40000) c.add(" SPRITE ");"),
     true},
    {"ThousandsOfSprites", ONCE(MAKER "for (i in 0...3000) game.add(new LumSprite(0, 0));"), false},
};

void PrintTo(const Crowd& c, std::ostream* os) { *os << c.name; }

class ScriptObjects : public SlownessWindow, public ::testing::WithParamInterface<Crowd> {
protected:
    // Objects of the script's in the screen's groups, however deeply they nest.
    static size_t madeBy(lumen::LumTypedGroupBase& root, uint32_t mark) {
        size_t n = 0;
        eachMember(root, [&](lumen::LumBasic* m) { n += m->scriptMark() == mark; });
        return n;
    }
};

TEST_P(ScriptObjects, KeepingTheGameSlowStopsTheScriptAndWhatItMadeGoes) {
    const Crowd& c = GetParam();
    loadControls();
    write("mods/scripts/m_crowd.lua", c.code);
    play = enterSong("Script Crowds");
    ASSERT_NE(play, nullptr);
    TambleLua* crowdHost = hostOf("m_crowd.lua");
    ASSERT_NE(crowdHost, nullptr);
    const uint32_t mark = crowdHost->scriptOwner()->account().mark();
    ASSERT_NE(mark, 0u);

    // The slow ones until the script is stopped and the game is back at speed; the others for as
    // many frames as the slow ones would take.
    const Played p = playOn(crowdHost, c.slows, [this] { return timedFrame(); }, [&] { return madeBy(*play, mark); });
    const std::vector<double>& took = p.took;
    const double slowFor = p.slowFor;
    const size_t mostMade = p.mostMade;
    const auto atSpeed = [&] { return p.atSpeed(); };
    const auto tell = [&] { SlownessWindow::tell(c.name, p, madeBy(*play, mark), "m_crowd"); };
    EXPECT_GE(mostMade, size_t(3000)) << c.name;
    EXPECT_TRUE(atSpeed()) << c.name;
    if (c.slows) {
        EXPECT_TRUE(crowdHost->closed) << c.name;
        EXPECT_LT(slowFor, kLimit + kMargin) << c.name << ": slow for " << took.size() << " frames";
        EXPECT_TRUE(tracedLine("mods/scripts/m_crowd.lua: " + std::string(ScriptBudget::kSlowText))) << c.name;
        EXPECT_EQ(madeBy(*play, mark), 0u) << c.name << ": what it made left the screen";
    } else {
        EXPECT_FALSE(crowdHost->closed) << c.name;
        EXPECT_EQ(stopsOf("m_crowd.lua"), 0) << c.name;
        EXPECT_EQ(madeBy(*play, mark), mostMade) << c.name << ": what it made stays";
    }
    // The ordinary scripts go on.
    for (const char* file : kOrdinaries) {
        TambleLua* h = hostOf(file);
        ASSERT_NE(h, nullptr) << file;
        EXPECT_FALSE(h->closed) << file;
    }
    if (HasFailure()) tell();

    play->cpuControlled = false;
    aLaterNoteIsHit(c.name);
    pausesAndResumes();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptObjects, ::testing::ValuesIn(kCrowds),
                         [](const auto& info) { return std::string(info.param.name); });

// Cameras a script adds draw the scene again, and programs of its shaders are compiled in the
// frame's drawing, after its calls: that is its cost too. Kept slow by them, it is stopped with
// its traced line, its cameras and shaders go, and the game plays at speed again; a script's own
// few show as ever.
struct Drawn {
    const char* name;
    const char* code;
    bool slows;
    size_t made;  // cameras and shaders it makes at least
    bool fullSize;  // drawn in a window of the game's own size, where each camera's pixels cost
};

// Inline code run each frame, with the frame's number `n` in it.
#define EACH(code) LIBS "function onUpdate() n = (n or 0) + 1 runHaxeCode([[var n = ]] .. n .. [[;" code "]]) end"
// A program of 200 lines of its own, `k` telling it from the others.
#define PROGRAM                                                                                        \
    "var src = '#pragma header\\nvoid main(void) { vec4 c = lumen_texture2D(bitmap, openfl_TextureCoordv);" \
    "float v = ' + k + '.0;\\n';"                                                                       \
    "for (l in 0...200) src += 'v = fract(sin(v * ' + (l + 1) + '.37 + ' + k + '.0) * 43758.5);\\n';"   \
    "src += 'gl_FragColor = c * (0.5 + 0.5 * v); }';"

const Drawn kDrawn[] = {
    // Here a camera that draws the scene again costs its frame about a millisecond with the
    // machine to itself, so it takes far more than the 60 that kept a slower machine below five
    // frames a second: enough that a quiet machine is well below too. See-through, each is
    // shaded over the whole screen (an opaque one is only cleared).
    {"CamerasDrawingTheScene",
     ONCE("for (i in 0...400) { var c = new LumCamera(); c.bgColor = 0x40FFFFFF; LumG.cameras.add(c, true); }"),
     true, 400, true},
    {"SixHundredScreenSizedCameras",
     ONCE("for (i in 0...600) { var c = new LumCamera(0, 0, 1280, 720); c.bgColor = 0x40FFFFFF; LumG.cameras.add(c, false); }"),
     true, 600, true},
    {"TenNewShadersEachFrame",
     EACH("for (j in 0...10) { var k = n * 10 + j;" PROGRAM
          "var s = new LumSprite(j * 24, 0).makeGraphic(20, 20); s.cameras = [game.camOther];"
          "s.shader = new LumRuntimeShader(src); game.add(s); }"),
     false, 30, false},
    // Its own camera over the top left corner, red, and a sprite with a shader of its own.
    {"ACameraAndAShaderOfItsOwn",
     ONCE("var c = new LumCamera(0, 0, 100, 100); c.bgColor = 0xFFFF0000; LumG.cameras.add(c, false);"
          "var src = '#pragma header\\nvoid main(void) { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }';"
          "var s = new LumSprite(600, 300).makeGraphic(40, 40); s.cameras = [game.camOther];"
          "s.shader = new LumRuntimeShader(src); game.add(s);"),
     false, 2, true},
};

void PrintTo(const Drawn& d, std::ostream* os) { *os << d.name; }

class ScriptDrawing : public SlownessWindow, public ::testing::WithParamInterface<Drawn> {
protected:
    // A frame, its song moved on as a slow machine's frames move it, timed as the game counts it.
    double drawnFrame() {
        now += 50;
        return bmtest::drawnFrameSeconds([this] { frame(); });
    }
    // The script's cameras in the game's list, and its shaders on the screen's sprites.
    static size_t madeBy(lumen::LumTypedGroupBase& root, uint32_t mark) {
        size_t n = 0;
        for (const runtime::Ref<lumen::LumCamera>& c : *lumen::LumG::cameras->list) n += c && c->scriptMark() == mark;
        eachMember(root, [&](lumen::LumBasic* m) {
            if (auto* s = dynamic_cast<lumen::LumSprite*>(m); s && s->shader()) n += s->shader()->scriptMark() == mark;
        });
        return n;
    }
};

TEST_P(ScriptDrawing, KeepingTheGameSlowStopsTheScriptAndItsCamerasAndShadersGo) {
    const Drawn& d = GetParam();
    loadControls();
    write("mods/scripts/m_drawn.lua", d.code);
    play = enterSong("Script Drawing");
    ASSERT_NE(play, nullptr);
    TambleLua* drawnHost = hostOf("m_drawn.lua");
    ASSERT_NE(drawnHost, nullptr);
    const uint32_t mark = drawnHost->scriptOwner()->account().mark();
    ASSERT_NE(mark, 0u);
    const double ownScale = lumen::LumG::scaleMode->scale->x;
    if (d.fullSize) resizeTo(1280, 720, 1);

    // The script's part of a frame slow to draw is its part of the drawing, about half of it
    // here: its slow frames add up to the limit in about twice the time.
    const double within = 2 * kLimit + kMargin;
    const Played p = playOn(drawnHost, d.slows, [this] { return drawnFrame(); }, [&] { return madeBy(*play, mark); }, within);
    const std::vector<double>& took = p.took;
    const double slowFor = p.slowFor;
    const size_t mostMade = p.mostMade;
    const auto atSpeed = [&] { return p.atSpeed(); };
    const auto tell = [&] { SlownessWindow::tell(d.name, p, madeBy(*play, mark), "m_drawn"); };
    EXPECT_GE(mostMade, d.made) << d.name;
    EXPECT_TRUE(atSpeed()) << d.name;
    if (d.slows) {
        EXPECT_TRUE(drawnHost->closed) << d.name;
        EXPECT_LT(slowFor, within) << d.name << ": slow for " << took.size() << " frames";
        EXPECT_TRUE(tracedLine("mods/scripts/m_drawn.lua: " + std::string(ScriptBudget::kSlowText))) << d.name;
        EXPECT_EQ(madeBy(*play, mark), 0u) << d.name << ": its cameras and shaders went";
    } else {
        EXPECT_FALSE(drawnHost->closed) << d.name;
        EXPECT_EQ(stopsOf("m_drawn.lua"), 0) << d.name;
        EXPECT_EQ(madeBy(*play, mark), mostMade) << d.name << ": its cameras and shaders stay";
        // Its camera shows its colour over the corner.
        const runtime::Ref<platform::BitmapData> picture = shot();
        if (d.fullSize) EXPECT_TRUE(near(pixel(*picture, 50, 50), 255, 0, 0)) << std::hex << pixel(*picture, 50, 50);
        // Its programs were compiled as they were first drawn; so many new ones each frame are
        // compiled a few a frame, and no frame stands long for them.
        size_t shaders = 0, compiled = 0;
        for (size_t i = 0; i < play->slotCount(); ++i)
            if (auto* s = dynamic_cast<lumen::LumSprite*>(play->slotAt(i)); s && s->shader() && s->shader()->scriptMark() == mark) {
                ++shaders;
                compiled += s->shader()->built();
            }
        if (d.fullSize) EXPECT_EQ(compiled, shaders) << d.name;
        else EXPECT_GT(compiled, size_t(0)) << d.name;
        EXPECT_LT(*std::max_element(took.begin(), took.end()), 1.0) << d.name;
    }
    for (const char* file : kOrdinaries) {
        TambleLua* h = hostOf(file);
        ASSERT_NE(h, nullptr) << file;
        EXPECT_FALSE(h->closed) << file;
    }
    if (HasFailure()) tell();

    if (d.fullSize) resizeTo(kWidth, kHeight, ownScale);
    play->cpuControlled = false;
    aLaterNoteIsHit(d.name);
    pausesAndResumes();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptDrawing, ::testing::ValuesIn(kDrawn),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
