// What the game made and still uses, ended or emptied under it (by its own code or a script's
// call), and methods a script calls by name with what they do not work on: the play screen
// goes on through its notes, the song's end and a new screen, with no freed memory read and no
// error raised by the game's own code; a refused call is a script error naming the method.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "LuaPlayFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/graphics/tile/LumDrawBaseItem.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/ui/LumBar.hpp"
#include "source/AttachedSprite.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/Conductor.hpp"
#include "source/HealthIcon.hpp"
#include "source/StrumNote.hpp"

using runtime::Dynamic;

namespace {

class EndedObjects : public luaplaytest::LuaPlayWindow {
protected:
    // The notes of both sides are hit and missed for a while, the song ends, a new screen
    // comes up and plays: none of it may raise or read what was ended.
    void playOn() {
        const double before = Conductor::songPosition;
        settle(240);
        EXPECT_EQ(state<PlayState>(), play);
        EXPECT_GT(Conductor::songPosition, before + 1500) << "the song goes on";
        play->endSong();
        for (int i = 0; i < 300 && state<PlayState>() == play; ++i) frame();
        EXPECT_NE(state<PlayState>(), play) << "the song's end leaves the screen";
        settle(5);
        ASSERT_NE(enterWith("sandbox.lua"), nullptr);
        settle(60);
        EXPECT_EQ(state<PlayState>(), play);
    }
};

// The game's own objects ended by the engine's own calls (the game's code ends things too).
struct Ending {
    const char* name;
    std::function<void(PlayState&)> end;
};

// Over a copy: a member may leave its group as it is destroyed.
template <class List>
void endEach(List members) {
    for (const auto& m : members)
        if (m) m->destroy();
}

const Ending kEndings[] = {
    {"Boyfriend", [](PlayState& p) { p.boyfriend->destroy(); }},
    {"DadKilledThenDestroyed",
     [](PlayState& p) {
         p.dad->kill();
         p.dad->destroy();
     }},
    {"BoyfriendGroup", [](PlayState& p) { p.boyfriendGroup->destroy(); }},
    {"EachOfDadGroup", [](PlayState& p) { endEach(p.dadGroup->get_members()); }},
    {"EachOpponentStrum", [](PlayState& p) { endEach(p.opponentStrums->members); }},
    {"EachPlayerStrum", [](PlayState& p) { endEach(p.playerStrums->members); }},
    {"PlayerIcon", [](PlayState& p) { p.iconP1->destroy(); }},
    {"OpponentIcon", [](PlayState& p) { p.iconP2->destroy(); }},
    {"TimeBar", [](PlayState& p) { p.timeBar->destroy(); }},
    {"HealthBar", [](PlayState& p) { p.healthBar->destroy(); }},
    {"HealthBarBackground", [](PlayState& p) { p.healthBarBG->destroy(); }},
    {"DadsShownFrame", [](PlayState& p) { p.dad->frame->destroy(); }},
    {"BoyfriendsFramesCollection", [](PlayState& p) { p.boyfriend->frames->destroy(); }},
    {"HealthBarFramesRegion", [](PlayState& p) { p.healthBarBG->frame->set_frame(nullptr); }},
    {"DrawnGraphic",
     [](PlayState& p) {
         if (p.camOther->_headOfDrawStack && p.camOther->_headOfDrawStack->graphics)
             p.camOther->_headOfDrawStack->graphics->destroy();
         if (p.camHUD->_headOfDrawStack && p.camHUD->_headOfDrawStack->graphics)
             p.camHUD->_headOfDrawStack->graphics->destroy();
     }},
};

class WhatTheGameEnds : public EndedObjects, public ::testing::WithParamInterface<Ending> {};

TEST_P(WhatTheGameEnds, LeavesTheScreenPlayingToItsEndAndTheNextOne) {
    ASSERT_NE(enterWith("sandbox.lua"), nullptr);
    settle(200);  // past the countdown, with something drawn on every camera
    ASSERT_FALSE(play->startingSong);
    GetParam().end(*play);
    playOn();
}

INSTANTIATE_TEST_SUITE_P(Objects, WhatTheGameEnds, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls a script makes by name, each refused with an error naming the method, or done
// without harm; the game goes on in every case.
struct ScriptCall {
    const char* name;
    const char* code;    // Lua, as a mod writes it
    const char* traced;  // in the script's error or a traced line; "" when the call may go through
};

#define HX(code) "runHaxeCode([[" code "]])"
#define SPRITE "addHaxeLibrary('Sprite', 'openfl.display') "
#define RUNNER "addHaxeLibrary('TambleLua') "
const ScriptCall kCalls[] = {
    {"TrayChildRemoved", HX("LumG.game.soundTray.removeChildAt(0);"), "LumSoundTray.removeChildAt: "},
    {"TrayChildOutOfRange", HX("LumG.game.soundTray.removeChildAt(-1);"), "LumSoundTray.removeChildAt: "},
    {"OwnChildRemoved",
     SPRITE HX("var s = new Sprite(); s.addChild(new Sprite()); return s.removeChildAt(0).numChildren;"), ""},
    {"NestedProgramFails", RUNNER HX("TambleLua.iscript.execute('x');"), ""},
    {"NestedProgramRuns", RUNNER HX("var a = 1; TambleLua.iscript.execute('1 + 1'); return a;"), ""},
    {"CamerasResetToTheCamera", HX("LumG.cameras.reset(LumG.camera);"), ""},
    {"InitAgain", HX("LumG.init(LumG.game, 1280, 720);"), "LumG.init: "},
    {"InitZero", HX("LumG.init(LumG.game, 0, 0);"), "LumG.init: "},
    {"InitNegative", HX("LumG.init(LumG.game, -2147483648, 720);"), "LumG.init: "},
    {"InitHuge", HX("LumG.init(LumG.game, 100000, 100000);"), "LumG.init: "},
    {"ResizeGameZero", HX("LumG.resizeGame(0, 0);"), "LumG.resizeGame: "},
    {"ResizeGameHuge", HX("LumG.resizeGame(100000, 100000);"), "LumG.resizeGame: "},
    {"ScaleModeMeasuresZero", HX("LumG.scaleMode.onMeasure(0, 0);"), ".onMeasure: "},
    {"ZoomNaN", HX("game.camGame.set_zoom(0/0);"), "LumCamera.zoom: out of range"},
    {"ZoomInfinite", HX("game.camHUD.set_zoom(1/0);"), "LumCamera.zoom: out of range"},
    {"ZoomEventNaN", HX("game.eventHandler.camZoomEvent(0/0, 1);"), "EventHandler.camZoomEvent: "},
};
#undef RUNNER
#undef SPRITE
#undef HX

class ScriptCalls : public EndedObjects, public ::testing::WithParamInterface<ScriptCall> {};

TEST_P(ScriptCalls, AreRefusedOrHarmlessAndTheGameGoesOn) {
    ASSERT_NE(enterWith("sandbox.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    host->set("luaDebugMode", true);
    settle(200);
    ASSERT_FALSE(play->startingSong);
    const ScriptCall& c = GetParam();
    const int width = lumen::LumG::width, height = lumen::LumG::height;
    const double scale = lumen::LumG::scaleMode->scale->x;
    traces.clear();
    const std::string said = text("try", {Dynamic(std::string(c.code))});
    if (*c.traced)
        EXPECT_TRUE(said.find(c.traced) != std::string::npos || tracedLine(c.traced))
            << said << "\n" << (traces.empty() ? "" : traces.back());
    // The game keeps its size, its scale and a camera it can draw with.
    EXPECT_EQ(lumen::LumG::width, width);
    EXPECT_EQ(lumen::LumG::height, height);
    EXPECT_DOUBLE_EQ(lumen::LumG::scaleMode->scale->x, scale);
    ASSERT_NE(lumen::LumG::camera, nullptr);
    EXPECT_TRUE(lumen::LumG::camera->exists);
    EXPECT_TRUE(std::isfinite(play->camGame->zoom));
    playOn();
}

INSTANTIATE_TEST_SUITE_P(Calls, ScriptCalls, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
