// Writes by name that would leave the live screen or the engine holding null, or a value of
// another kind, where they follow an object: each is a script error naming the field,
// what the field held stays, and the song, the frames after it and a state switch go on.

#include <gtest/gtest.h>

#include "LuaPlayFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "source/Conductor.hpp"
#include "source/Controls.hpp"
#include "source/MainMenuState.hpp"
#include "source/PlayerSettings.hpp"

using runtime::Dynamic;

namespace {

// The player has the default controls, as the title screen sets them up.
class ScriptFieldWrites : public luaplaytest::LuaPlayWindow {
protected:
    void SetUp() override {
        LuaPlayWindow::SetUp();
        if (!game) return;
        PlayerSettings::init();
        ClientPrefs::reloadControls();
    }
};

TEST_F(ScriptFieldWrites, EngineAndScreenFieldsRefuseNullAndOtherKindsAndTheGameGoesOn) {
    ASSERT_NE(enterWith("sandbox.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    host->set("luaDebugMode", true);
    settle(240);  // past the countdown: the song is playing
    ASSERT_FALSE(play->startingSong);
    ASSERT_NE(play->get_controls(), nullptr);
    lumen::LumGame* const theGame = lumen::LumG::game.get();
    lumen::CameraFrontEnd* const cameras = lumen::LumG::cameras.get();
    const size_t cameraCount = cameras->list->size();

    const std::string G = "setPropertyFromClass('lumen.LumG', ";
    const struct {
        std::string code;  // Lua, as a mod writes it
        const char* traced;
    } cases[] = {
        // The engine's machinery is read-only by name.
        {G + "'cameras.list', nil)", "Invalid field:list"},
        {G + "'cameras.list', 'x')", "Invalid field:list"},
        {G + "'cameras.defaults', 1)", "Invalid field:defaults"},
        {G + "'cameras.cameraAdded', nil)", "Invalid field:cameraAdded"},
        {G + "'cameras.cameraRemoved', nil)", "Invalid field:cameraRemoved"},
        {G + "'signals.preUpdate', nil)", "Invalid field:preUpdate"},
        {G + "'signals.postUpdate', nil)", "Invalid field:postUpdate"},
        {G + "'signals.preDraw', nil)", "Invalid field:preDraw"},
        {G + "'signals.postDraw', nil)", "Invalid field:postDraw"},
        {G + "'signals.preStateSwitch', nil)", "Invalid field:preStateSwitch"},
        {G + "'signals.postStateSwitch', nil)", "Invalid field:postStateSwitch"},
        {G + "'signals.preStateCreate', nil)", "Invalid field:preStateCreate"},
        {G + "'sound.defaultMusicGroup', nil)", "Invalid field:defaultMusicGroup"},
        {G + "'sound.defaultSoundGroup', nil)", "Invalid field:defaultSoundGroup"},
        {G + "'game.getTimer', nil)", "Invalid field:getTimer"},
        {G + "'game.getTimer', 'x')", "Invalid field:getTimer"},
        {G + "'game._state', nil)", "Invalid field:_state"},
        {G + "'game._requestedState', nil)", "Invalid field:_requestedState"},
        {"setPropertyFromClass('lumen.math.LumBasePoint', 'pool', nil)", "Invalid field:pool"},
        {"setPropertyFromClass('lumen.math.LumRect', '_pool', nil)", "Invalid field:_pool"},
        {"setProperty('controls._note_up', nil)", "Invalid field:_note_up"},
        {"setProperty('controls._left', nil)", "Invalid field:_left"},
        {"setProperty('controls._right', nil)", "Invalid field:_right"},
        {"setProperty('controls._down', nil)", "Invalid field:_down"},
        {"setProperty('controls._pause', nil)", "Invalid field:_pause"},
        {"setProperty('controls._reset', nil)", "Invalid field:_reset"},
        // An object field takes an object of its class, and null only where the engine expects it.
        {"setProperty('eventHandler.shaders', nil)", "EventHandler.shaders: null object for the field"},
        {"setProperty('eventHandler.shaders.noise', nil)", "ModShaders.noise: null object for the field"},
        {"setProperty('eventHandler.shaders.noise.iTime', nil)", "NoiseShader.iTime: null object for the field"},
        {"setProperty('camVideo.scroll', nil)", "LumCamera.scroll: null object for the field (expected LumBasePoint)"},
        {"setProperty('boyfriendGroup.acceleration', nil)",
         "LumObject.acceleration: null object for the field (expected LumBasePoint)"},
        {"setProperty('boyfriendGroup.acceleration', 'x')",
         "LumObject.acceleration: wrong type for the field: expected LumBasePoint, got String"},
        {"setProperty('boyfriendGroup.drag', nil)", "LumObject.drag: null object for the field"},
        {"setProperty('boyfriendGroup.maxVelocity', 'x')", "LumObject.maxVelocity: wrong type for the field"},
        {"setProperty('boyfriendGroup.camera', nil)", "LumBasic.camera: null object for the field (expected LumCamera)"},
        {G + "'scaleMode.scale', nil)", "BaseScaleMode.scale: null object for the field (expected LumBasePoint)"},
        // The program makes the one game.
        {"addHaxeLibrary('LumGame', 'lumen') runHaxeCode('new LumGame(null, null, null, null);')",
         "Class lumen.LumGame has no constructor"},
        {"addHaxeLibrary('LumGame', 'lumen') runHaxeCode('new LumGame(640, 480);')",
         "Class lumen.LumGame has no constructor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        traces.clear();
        const double before = Conductor::songPosition;
        // The script's own error (it may catch it), or one traced for it: either names the field.
        const std::string said = text("try", {Dynamic(c.code)});
        EXPECT_TRUE(said.find(c.traced) != std::string::npos || tracedLine(c.traced)) << said;
        settle(10);
        EXPECT_EQ(state<PlayState>(), play);
        EXPECT_GT(Conductor::songPosition, before + 50) << "the song plays on";
    }
    // What the fields held is still there.
    EXPECT_EQ(lumen::LumG::game.get(), theGame);
    EXPECT_EQ(lumen::LumG::cameras.get(), cameras);
    EXPECT_EQ(cameras->list->size(), cameraCount);
    EXPECT_NE(lumen::LumG::signals->preUpdate, nullptr);
    EXPECT_NE(lumen::LumG::sound->defaultMusicGroup, nullptr);
    EXPECT_NE(play->get_controls()->_note_up, nullptr);
    EXPECT_NE(lumen::LumPoint::pool(), nullptr);
    EXPECT_NE(lumen::LumRect::_pool(), nullptr);
    EXPECT_NE(lumen::LumG::scaleMode->scale, nullptr);
    EXPECT_EQ(text("try", {Dynamic("return getProperty('boyfriendGroup.acceleration.x')")}), "ok 0 nil");

    // A state switch and the frames after it.
    traces.clear();
    lumen::LumG::switchState(runtime::make<MainMenuState>().get());
    EXPECT_GE(waitFor<MainMenuState>(120), 0);
    settle(10);
    EXPECT_EQ(lumen::LumG::game.get(), theGame);
}

}  // namespace
