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
#include "lumen/LumCameraDraws.hpp"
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
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/HealthIcon.hpp"
#include "source/Note.hpp"
#include "source/StrumNote.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"

using runtime::Dynamic;

namespace {

class EndedObjects : public luaplaytest::LuaPlayWindow {
protected:
    // The notes of both sides are hit and missed for a while, the song ends, a new screen
    // comes up and plays: none of it may raise or read what was ended.
    void playOn(int frames = 240) {
        const double before = Conductor::songPosition;
        settle(frames);
        EXPECT_EQ(state<PlayState>(), play);
        EXPECT_GT(Conductor::songPosition, before + frames * 6.25) << "the song goes on";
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
#define CAMERA "addHaxeLibrary('LumCamera', 'lumen') "
#define MENU "addHaxeLibrary('MainMenuState') "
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
    // An ended object is no argument either, but to what lets go of it.
    {"EndedCameraMeasuredAgainst", CAMERA HX("var k = new LumCamera(); k.destroy(); game.boyfriend.isOnScreen(k);"),
     "LumObject.isOnScreen: argument \"camera\": the LumCamera was destroyed"},
    {"EndedSpriteLetGo",
     HX("var s = new LumSprite(); game.add(s); s.destroy(); game.remove(s, true); return game.members.indexOf(s);"), ""},
    // A screen a script made runs its frame and builds itself only once the game opens it.
    {"UnopenedScreenUpdated", MENU HX("new MainMenuState().tryUpdate(1);"), "MainMenuState.tryUpdate: this screen is not open"},
    {"UnopenedScreenDrawn", MENU HX("new MainMenuState().draw();"), "MainMenuState.draw: this screen is not open"},
    {"UnopenedScreenCreated", MENU HX("var m = new MainMenuState(); m.destroy(); m.create();"),
     "MainMenuState.create: this screen is not open"},
    {"SecondPlayScreenCreated", HX("var p = new PlayState(); p.create();"), "PlayState.create: this screen is not open"},
};
#undef MENU
#undef CAMERA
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

// Calls on objects after their destroy, as a mod's code makes them: each is refused with an
// error naming the class and the method, or does nothing; a refused switch leaves the screen and
// its cameras as they were; what the game destroyed cannot be turned back on. The song plays on
// after each, then to its end and the next screen, and the game saves.
TEST_F(EndedObjects, CallsOnDestroyedObjectsAreRefusedBeforeAnythingChanges) {
    ASSERT_NE(enterWith("sandbox.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    host->set("luaDebugMode", true);
    settle(200);
    ASSERT_FALSE(play->startingSong);
    call("try", {Dynamic("addHaxeLibrary('LumText', 'lumen.text') addHaxeLibrary('LumUIText', 'lumen.addons.ui') "
                         "addHaxeLibrary('FontDef', 'lumen.addons.ui') addHaxeLibrary('Note') "
                         "addHaxeLibrary('NoteSplash') addHaxeLibrary('Boyfriend') "
                         "addHaxeLibrary('LumTypedGroup', 'lumen.group') addHaxeLibrary('LumDestroyUtil', 'lumen.util') "
                         "")});
    const auto cameras = *lumen::LumG::cameras->list;
    lumen::LumTypedGroup<Note>* const notes = play->notes.get();

    const struct {
        std::string code;  // Lua, as a mod writes it
        const char* traced;  // null: nothing is traced
    } cases[] = {
#define ENDED(make, then) "runHaxeCode([[var o = " make "; o.destroy(); " then ";]])"
        {ENDED("new LumText()", "o.set_font('x')"), "LumText.set_font: the LumText was destroyed"},
        {ENDED("new LumText()", "o.set_color(0xFF0000)"), "LumText.set_color: the LumText was destroyed"},
        {ENDED("new LumText()", "o.set_size(20)"), "LumText.set_size: the LumText was destroyed"},
        {ENDED("new LumText()", "o.set_bold(true)"), "LumText.set_bold: the LumText was destroyed"},
        {ENDED("new LumText()", "o.set_italic(true)"), "LumText.set_italic: the LumText was destroyed"},
        {ENDED("new LumText()", "o.set_systemFont('x')"), "LumText.set_systemFont: the LumText was destroyed"},
        {ENDED("new LumText()", "o.set_wordWrap(false)"), "LumText.set_wordWrap: the LumText was destroyed"},
        {ENDED("new LumText()", "o.set_alignment('center')"), "LumText.set_alignment: the LumText was destroyed"},
        {ENDED("new LumText()", "o.copyTextWithOffset(1, 1)"), "LumText.copyTextWithOffset: the LumText was destroyed"},
        {ENDED("new LumText()", "o.size = 20"), "LumText.size: the LumText was destroyed"},
        {ENDED("new LumText()", "o.text = 'x'"), "LumText.text: the LumText was destroyed"},
        {ENDED("new LumUIText()", "o.updateDefaultFormat()"), "LumUIText.updateDefaultFormat: the LumUIText was destroyed"},
        {ENDED("new LumUIText()", "o.dtfCopy()"), "LumUIText.dtfCopy: the LumUIText was destroyed"},
        {ENDED("new LumUIText()", "o.resize(10, 10)"), "LumUIText.resize: the LumUIText was destroyed"},
        {ENDED("new LumText()", "new FontDef('x').applyLum(o)"), nullptr},
        {ENDED("new Note(0, 0)", "o.loadNoteAnims()"), "Note.loadNoteAnims: the Note was destroyed"},
        {ENDED("new Note(0, 1)", "o.loadPixelNoteAnims()"), "Note.loadPixelNoteAnims: the Note was destroyed"},
        {ENDED("new NoteSplash()", "o.update(0.016)"), "NoteSplash.update: the NoteSplash was destroyed"},
        {ENDED("new NoteSplash()", "o.loadAnims('noteSplashes')"), "NoteSplash.loadAnims: the NoteSplash was destroyed"},
        {ENDED("new Character(0, 0, 'bf')", "o.update(0.016)"), "Character.update: the Character was destroyed"},
        {ENDED("new Character(0, 0, 'dad')", "o.recalculateDanceIdle()"),
         "Character.recalculateDanceIdle: the Character was destroyed"},
        {ENDED("new Boyfriend()", "o.update(0.016)"), "Boyfriend.update: the Boyfriend was destroyed"},
        {ENDED("new LumCamera()", "o.updateBlitMatrix()"), "LumCamera.updateBlitMatrix: the LumCamera was destroyed"},
        {ENDED("new LumCamera()", "o.revive()"), "LumCamera.revive: the LumCamera was destroyed"},
        {ENDED("new LumSprite()", "o.destroy()"), nullptr},
        {ENDED("new LumSprite()", "return o.exists"), nullptr},
#undef ENDED
        // A refusal before anything changes: the screen, its cameras and its tweens stay.
        {"runHaxeCode('LumG.game.switchState();')", "LumGame.switchState: the screen is running"},
        {"runHaxeCode('LumG.game.create();')", "LumGame.create: the game is running"},
        {"runHaxeCode('game.camVideo.set_exists(true); game.camVideo.exists = false;')", nullptr},
        {"runHaxeCode('setVar(\"mine\", new LumSprite()); LumDestroyUtil.destroyArray([getVar(\"mine\"), game.iconP2]);')",
         "the game made this HealthIcon"},
        {"runHaxeCode('getVar(\"mine\").set_visible(true); LumDestroyUtil.destroyArray([getVar(\"mine\")]);')", nullptr},
        // What differs is named.
        {"runHaxeCode('game.notes = new LumTypedGroup();')",
         "wrong type for the field: expected LumTypedGroup<Note>, got LumTypedGroup<LumBasic>"},
        // The game's cameras ended by a reset stay ended, whichever way a script turns them on.
        {"runHaxeCode('LumG.cameras.reset(LumG.camera);')", nullptr},
        {"runHaxeCode('game.camVideo.set_exists(true);')", "LumCamera.set_exists: the LumCamera was destroyed"},
        {"runHaxeCode('game.camHUD.exists = true;')", "LumCamera.exists: the LumCamera was destroyed"},
        {"runHaxeCode('game.camOther.visible = true; game.camOther.revive();')",
         "LumCamera.visible: the LumCamera was destroyed"},
        {"setProperty('camHUD.alive', true)", "LumCamera.alive: the LumCamera was destroyed"},
        {"runHaxeCode('var g = new LumTypedGroup(); g.add(game.camHUD); g.revive(); g.remove(game.camHUD);')", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        traces.clear();
        const std::string said = text("try", {Dynamic(c.code)});
        if (c.traced) {
            EXPECT_TRUE(said.find(c.traced) != std::string::npos || tracedLine(c.traced))
                << said << "\n" << (traces.empty() ? "" : traces.back());
        } else {
            for (const std::string& t : traces) ADD_FAILURE() << "traced " << t;
        }
        const double before = Conductor::songPosition;
        settle(12);
        ASSERT_EQ(state<PlayState>(), play);
        EXPECT_GT(Conductor::songPosition, before + 50) << "the song plays on";
        if (lumen::LumG::cameras->list->size() == cameras.size()) {
            // Until the reset: the screen's cameras are the ones it started with, all live.
            EXPECT_TRUE(std::equal(cameras.begin(), cameras.end(), lumen::LumG::cameras->list->begin()));
            for (const auto& k : cameras) EXPECT_FALSE(runtime::isEnded(k.get()));
        }
    }
    EXPECT_EQ(play->notes.get(), notes);
    for (lumen::LumCamera* k : {play->camHUD.get(), play->camOther.get(), play->camVideo.get()}) {
        EXPECT_TRUE(runtime::isEnded(k));
        EXPECT_FALSE(lumen::cameraDraws(k)) << "a destroyed camera draws nothing, whatever its flags say";
    }
    playOn(60);  // the song is near its end by now
    EXPECT_NO_THROW(ClientPrefs::saveSettings());
    settle(5);
}

// Host functions reaching an object by its tag after inline code destroyed it, as a mod writes
// them: each is refused with the error a call by name gets, naming the function, and never
// acts on the object; what lets go of it or asks whether it is there still does.
TEST_F(EndedObjects, HostFunctionsByTagRefuseAnObjectDestroyedByInlineCode) {
    ASSERT_NE(enterWith("sandbox.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    host->set("luaDebugMode", true);
    settle(200);
    ASSERT_FALSE(play->startingSong);
#define TEXT "makeLuaText('t', 'hi', 200, 100, 100) runHaxeCode([[game.modchartTexts.get('t').destroy();]]) "
#define SPRITE "makeLuaSprite('s', '', 100, 100) runHaxeCode([[game.modchartSprites.get('s').destroy();]]) "
    const struct {
        const char* code;    // Lua, as a mod writes it
        const char* traced;  // null: nothing is traced
    } cases[] = {
        {TEXT "setTextString('t', 'x')", "setTextString: the ModchartText was destroyed"},
        {TEXT "setTextSize('t', 30)", "setTextSize: the ModchartText was destroyed"},
        {TEXT "setTextColor('t', 'FF0000')", "setTextColor: the ModchartText was destroyed"},
        {TEXT "setTextFont('t', 'vcr.ttf')", "setTextFont: the ModchartText was destroyed"},
        {TEXT "setTextBorder('t', 2, '000000')", "setTextBorder: the ModchartText was destroyed"},
        {TEXT "setTextAlignment('t', 'center')", "setTextAlignment: the ModchartText was destroyed"},
        {TEXT "return getTextString('t')", "getTextString: the ModchartText was destroyed"},
        {TEXT "addLuaText('t')", "addLuaText: the ModchartText was destroyed"},
        {TEXT "setProperty('t.text', 'x')", "ModchartText.text: the ModchartText was destroyed"},
        {SPRITE "addLuaSprite('s', true)", "addLuaSprite: the ModchartSprite was destroyed"},
        {SPRITE "playAnim('s', 'idle', true)", "playAnim: the ModchartSprite was destroyed"},
        {SPRITE "objectPlayAnimation('s', 'idle', true)", "objectPlayAnimation: the ModchartSprite was destroyed"},
        {SPRITE "addAnimationByPrefix('s', 'idle', 'idle', 24, true)", "addAnimationByPrefix: the ModchartSprite was destroyed"},
        {SPRITE "scaleObject('s', 2, 2)", "scaleObject: the ModchartSprite was destroyed"},
        {SPRITE "setGraphicSize('s', 20, 20)", "setGraphicSize: the ModchartSprite was destroyed"},
        {SPRITE "updateHitbox('s')", "updateHitbox: the ModchartSprite was destroyed"},
        {SPRITE "screenCenter('s')", "screenCenter: the ModchartSprite was destroyed"},
        {SPRITE "setObjectCamera('s', 'hud')", "setObjectCamera: the ModchartSprite was destroyed"},
        {SPRITE "setBlendMode('s', 'add')", "setBlendMode: the ModchartSprite was destroyed"},
        {SPRITE "setScrollFactor('s', 0, 0)", "setScrollFactor: the ModchartSprite was destroyed"},
        {SPRITE "setProperty('s.alpha', 0.5)", "ModchartSprite.alpha: the ModchartSprite was destroyed"},
        {SPRITE "setObjectOrder('s', 0)", "setObjectOrder: the ModchartSprite was destroyed"},
        {SPRITE "doTweenX('tw', 's', 300, 1)", "doTweenX: the ModchartSprite was destroyed"},
        {SPRITE "return objectsOverlap('s', 'boyfriend')", "objectsOverlap: the ModchartSprite was destroyed"},
        // A read that never fails the script finds no sprite; what lets go of the object or asks
        // for it still works.
        {SPRITE "return getMidpointX('s')", nullptr},
        {SPRITE "return luaSpriteExists('s')", nullptr},
        {SPRITE "removeLuaSprite('s', true)", nullptr},
        {TEXT "removeLuaText('t', true)", nullptr},
    };
#undef SPRITE
#undef TEXT
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        traces.clear();
        const std::string said = text("try", {Dynamic(std::string(c.code))});
        if (c.traced) {
            EXPECT_TRUE(said.find(c.traced) != std::string::npos || tracedLine(c.traced))
                << said << "\n" << (traces.empty() ? "" : traces.back());
        } else {
            EXPECT_EQ(said.rfind("error", 0), std::string::npos) << said;
            for (const std::string& t : traces) ADD_FAILURE() << "traced " << t;
        }
        EXPECT_EQ(said.find("Null Object Reference"), std::string::npos) << said;
        EXPECT_FALSE(tracedLine("Null Object Reference"));
        for (const char* map : {"modchartTexts", "modchartSprites"})
            for (const auto& [tag, o] : runtime::Reflect::field(Dynamic(play), map).smap().items)
                if (const auto* b = o.as<lumen::LumBasic>(); b && runtime::isEnded(b))
                    EXPECT_LT(play->indexOf(b), 0) << tag << ": a destroyed object is never added to the screen";
        songPlaysOn(c.code);
    }
    aLaterNoteIsHit("after the host functions");
    theSongEnds();
}

}  // namespace
