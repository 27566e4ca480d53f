// A play screen's script hands the engine an argument it cannot use: the call is a traced
// script error naming the method, and the song goes on.
#include <gtest/gtest.h>

#include "game/play/lua/LuaPlayFixture.hpp"
#include "lumen/LumG.hpp"
#include "source/Conductor.hpp"

using runtime::Dynamic;

namespace {

class ScriptBadArguments : public luaplaytest::LuaPlayWindow {};

TEST_F(ScriptBadArguments, ANullToTheCollisionHelpersIsATracedErrorAndTheSongGoesOn) {
    ASSERT_NE(enterWith("sandbox.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    for (int i = 0; i < 10; ++i) frame();
    const double before = Conductor::songPosition;

    EXPECT_EQ(text("try", {Dynamic("luaDebugMode = true addHaxeLibrary('LumObject', 'lumen') "
                                   "return runHaxeCode('LumObject.separate(null, null); return 1;')")}),
              "ok nil nil");
    EXPECT_TRUE(tracedLine("LumObject.separate: null object for argument"));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(lumen::LumG::get_state(), play);
    EXPECT_GT(Conductor::songPosition, before);
    EXPECT_EQ(text("try", {Dynamic("return runHaxeCode('return 2 + 3;')")}), "ok 5 nil");
}

}  // namespace
