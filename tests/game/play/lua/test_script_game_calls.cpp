// The play screen's own methods and the engine's called by a script's inline code with
// arguments they cannot use, or at a time they cannot run: each is a traced script error
// naming the method, or nothing, and the song keeps playing.

#include <gtest/gtest.h>

#include "LuaPlayFixture.hpp"
#include "source/Conductor.hpp"

using runtime::Dynamic;

namespace {

class ScriptGameCalls : public luaplaytest::LuaPlayWindow {};

TEST_F(ScriptGameCalls, BadCallsOnTheLiveScreenAreTracedAndTheSongPlaysOn) {
    ASSERT_NE(enterWith("inline.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    host->set("luaDebugMode", true);
    call("lib", {Dynamic("LumObject"), Dynamic("lumen")});
    settle(240);  // past the countdown: the song is playing
    ASSERT_FALSE(play->startingSong);

    const struct {
        const char* code;
        const char* traced;  // part of the traced error; none when the call does nothing
    } cases[] = {
        {"game.startCharacterPos(null);", "PlayState.startCharacterPos"},
        {"game.startCharacterPos([1]);", "PlayState.startCharacterPos"},
        {"game.startCharacterPos(null, true);", "PlayState.startCharacterPos"},
        {"game.create();", "PlayState.create: the screen is already created"},
        {"game.eventPushed(null);", nullptr},  // its names were let go after create
        {"game.eventPushed({event: 'x', value1: '', value2: ''});", nullptr},
        {"game.generateSong(null);", nullptr},  // the chart's notes come again
        {"LumObject.separate(null, null);", "LumObject.separate: null object for argument"},
    };
    for (const auto& c : cases) {
        traces.clear();
        const double before = Conductor::songPosition;
        call("run", {Dynamic(c.code)});
        if (c.traced) EXPECT_TRUE(tracedLine(c.traced)) << c.code;
        settle(10);
        EXPECT_EQ(state<PlayState>(), play) << c.code;
        EXPECT_GT(Conductor::songPosition, before + 50) << c.code << ": the song plays on";
    }
    EXPECT_FALSE(play->startingSong);
    EXPECT_FALSE(play->endingSong);
    keep("script_bad_calls", true);  // the red lines over the song still playing
}

}  // namespace
