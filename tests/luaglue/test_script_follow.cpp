// A mod script makes a path by class name, hands it to a sprite of the play screen and lets the
// sprite's own update carry it along, as a mod would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/path/LumPath.hpp"
#include "ScriptModFixture.hpp"

using runtime::Dynamic;

namespace {

const char* kScript = R"(
function follow()
  addHaxeLibrary('LumPath', 'lumen.path')
  runHaxeCode([[
    turns = 0;
    var path = new LumPath();
    path.add(0, 0).add(20, 0);
    path.autoCenter = false;
    path.onComplete = function(p) { turns = turns + 1; };
    game.hero.setPosition(0, 0);
    game.hero.path = path;
    path.start(null, 100, LumPath.YOYO, true);
  ]])
end
function turns() return runHaxeCode('turns') end
function heading() return getProperty('hero.path.nodeIndex') end
)";

struct ScriptFollow : ScriptModFixture {};

TEST_F(ScriptFollow, AScriptMakesAPathAndTheSpriteFollowsIt) {
    write("mods/luatest/scripts/follow.lua", kScript);
    auto script = host("follow.lua");
    ASSERT_TRUE(script->lua);
    script->call("follow", {});
    ASSERT_NE(hero->path(), nullptr) << (traced.empty() ? "" : traced.back());
    EXPECT_EQ(hero->path()->object, hero.get());
    EXPECT_EQ(hero->path()->_mode, lumen::LumPath::YOYO);

    // Back and forth between the two nodes, 10 pixels a step.
    const double xs[] = {10, 20, 10, 0, 10};
    const int turns[] = {0, 0, 1, 1, 2};
    const double angles[] = {0, 0, 180, 180, 0};
    for (size_t i = 0; i < std::size(xs); ++i) {
        hero->update(0.1);
        EXPECT_NEAR(hero->x, xs[i], 1e-9) << "step " << i + 1;
        EXPECT_EQ(hero->y, 0);
        EXPECT_EQ(script->call("turns", {}).toInt(), turns[i]) << "step " << i + 1;
        EXPECT_EQ(hero->angle, angles[i]) << "step " << i + 1;
    }
    EXPECT_EQ(script->call("heading", {}).toInt(), 1);
    hero->path()->destroy();
    hero->set_path(nullptr);
}

}  // namespace
