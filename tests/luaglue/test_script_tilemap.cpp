// A mod's Lua script reaching the tilemap classes by name through inline code: a tilemap
// subclass made by class name, loaded with auto-tiling (the mode by its index or its name),
// asked for tiles and for routes under the diagonal policies and the simplifiers, through the
// shared and through its own pathfinder.
#include <lua.hpp>

#include <gtest/gtest.h>

#include <string>

#include "luaglue/Convert.hpp"
#include "source/TambleLua.hpp"
#include "HostFixture.hpp"
#include "lumen/tile/GridMap.hpp"

using runtime::Dynamic;

namespace {

struct ScriptTilemap : HostFixture {
    void SetUp() override {
        HostFixture::SetUp();
        tiletest::registerGridMap();
    }
    std::string tracedText() const {
        std::string all;
        for (const std::string& t : traced) all += "\n" + t;
        return all;
    }
    // Runs `lua` in the host, its inline-code errors traced, and reads the global `result` back.
    static Dynamic run(TambleLua& host, const std::string& lua) {
        // Inline code errors are traced only in debug mode.
        const std::string chunk = "luaDebugMode = true\naddHaxeLibrary('LumBaseTilemap', 'lumen.tile')\n" + lua;
        if (luaL_dostring(host.lua, chunk.c_str()) != 0) {
            std::string e = lua_tostring(host.lua, -1) ? lua_tostring(host.lua, -1) : "?";
            lua_pop(host.lua, 1);
            return Dynamic("<lua error> " + e);
        }
        lua_getglobal(host.lua, "result");
        Dynamic v = luaglue::Convert::fromLua(host.lua, -1);
        lua_pop(host.lua, 1);
        return v;
    }
};

const std::string kScript = "mods/luatest/scripts/hooks.lua";

}  // namespace

TEST_F(ScriptTilemap, AScriptMakesAMapAndAsksItForRoutes) {
    TambleLua host(kScript);
    ASSERT_NE(host.lua, nullptr);
    const Dynamic routes = run(host, R"LUA(
result = runHaxeCode([[
var map = new tests.GridMap();
map.loadMapFromCSV('0,0,0,0\n1,1,1,0\n0,0,0,0', null);
var show = function(route) {
    if (route == null) return 'none';
    var out = [];
    for (p in route) out.push(p.x + ':' + p.y);
    return out.join(' ');
};
var a = new lumen.math.LumBasePoint(8, 8);
var b = new lumen.math.LumBasePoint(8, 40);
[
    show(map.findPath(a, b)),
    show(map.findPath(new lumen.math.LumBasePoint(8, 8), new lumen.math.LumBasePoint(8, 40), null,
                      LumBaseTilemap.ORTHOGONAL_ONLY)),
    '' + map.findPathCustom(new lumen.path.LumDiagonalPathfinder(1), new lumen.math.LumBasePoint(8, 8),
                            new lumen.math.LumBasePoint(8, 40)).length,
    show(map.findPath(new lumen.math.LumBasePoint(8, 8), new lumen.math.LumBasePoint(24, 24))),
    '' + LumBaseTilemap.diagonalPathfinder.diagonalPolicy,
    map.computePathDistance(0, 3).join(','),
    '' + map.getTileInstances(1),
    '' + map.auto
];
]])
)LUA");
    ASSERT_TRUE(routes.isArray()) << routes.toString() << tracedText();
    const auto& items = routes.arr().items;
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].toString(), "8:8 56:8 56:40 8:40");
    EXPECT_EQ(items[1].toString(), "8:8 56:8 56:40 8:40");
    EXPECT_EQ(items[2].toString(), "4");
    EXPECT_EQ(items[3].toString(), "none");  // onto a wall
    EXPECT_EQ(items[4].toString(), "2");
    EXPECT_EQ(items[5].toString(), "0,1,2,3,-1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_EQ(items[6].toString(), "[4,5,6]");
    EXPECT_EQ(items[7].toString(), "LumTilemapAutoTiling.OFF");
}

TEST_F(ScriptTilemap, AScriptAutoTilesAndWritesTiles) {
    TambleLua host(kScript);
    ASSERT_NE(host.lua, nullptr);
    const Dynamic out = run(host, R"LUA(
result = runHaxeCode([[
var map = new tests.GridMap();
map.loadMapFromArray([1, 1, 1, 1, 0, 1, 1, 1, 1], 3, 3, null, 0, 0, 3);
var full = map.getData().join(',');
map.loadMapFromArray([1, 0], 2, 1, null, 0, 0, 1);
var auto = map.getData().join(',');
var wrote = map.setTile(1, 0, 1);
[full, auto, '' + wrote, map.getData().join(','), '' + map.setTile(5, 0, 1), '' + map.auto];
]])
)LUA");
    ASSERT_TRUE(out.isArray()) << out.toString() << tracedText();
    const auto& items = out.arr().items;
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].toString(), "45,37,42,43,0,13,46,32,34");
    EXPECT_EQ(items[1].toString(), "14,0");
    EXPECT_EQ(items[2].toString(), "true");
    EXPECT_EQ(items[3].toString(), "16,16");  // both cells redone: each has the other beside it
    EXPECT_EQ(items[4].toString(), "false");
    EXPECT_EQ(items[5].toString(), "LumTilemapAutoTiling.AUTO");
}

TEST_F(ScriptTilemap, ABadMapIsAScriptErrorNotACrash) {
    TambleLua host(kScript);
    ASSERT_NE(host.lua, nullptr);
    traced.clear();
    const Dynamic out = run(host, R"LUA(
result = runHaxeCode([[
var map = new tests.GridMap();
map.loadMapFromCSV('1,2\n3,oops', null);
'loaded';
]])
)LUA");
    EXPECT_TRUE(out.isNull()) << out.toString();
    bool named = false;
    for (const std::string& t : traced) named = named || t.find("String in row 1, column 1 is not a valid integer: \"oops\"") != std::string::npos;
    EXPECT_TRUE(named) << tracedText();
    // The base class named by a script says what it lacks.
    traced.clear();
    run(host, R"LUA(
result = runHaxeCode([[
var base = new lumen.tile.LumBaseTilemap();
base.loadMapFromCSV('1', null);
]])
)LUA");
    bool lacks = false;
    for (const std::string& t : traced) lacks = lacks || t.find("cacheGraphics must be implemented") != std::string::npos;
    EXPECT_TRUE(lacks) << tracedText();
}

// Auto-tiling modes and simplifiers named by their constructors, in inline code and from Lua,
// behave as the numbers that scripts gave before.
TEST_F(ScriptTilemap, AScriptNamesAutoTilingModesAndSimplifiers) {
    TambleLua host(kScript);
    ASSERT_NE(host.lua, nullptr);
    const Dynamic out = run(host, R"LUA(
addHaxeLibrary('LumTilemapAutoTiling', 'lumen.tile')
addHaxeLibrary('LumPathSimplifier', 'lumen.path')
local loaded = runHaxeCode([[
var cells = [1, 1, 1, 1, 0, 1, 1, 1, 1];
var named = new tests.GridMap();
named.loadMapFromArray(cells, 3, 3, null, 0, 0, LumTilemapAutoTiling.FULL);
var numbered = new tests.GridMap();
numbered.loadMapFromArray(cells, 3, 3, null, 0, 0, 3);
setVar('named', named);
setVar('numbered', numbered);
var map = new tests.GridMap();
map.loadMapFromCSV('0,0,0,0\n0,0,0,0\n0,0,0,0', null);
var route = function(simplifier) {
    var points = map.findPath(new lumen.math.LumBasePoint(8, 8), new lumen.math.LumBasePoint(56, 40), simplifier);
    var out = [];
    for (p in points) out.push(p.x + ':' + p.y);
    return out.join(' ');
};
[named.getData().join(','), numbered.getData().join(','),
 route(LumPathSimplifier.NONE), route(0),
 route(LumPathSimplifier.RAY), route(2),
 route(LumPathSimplifier.LINE), route(null),
 route(LumPathSimplifier.RAY_STEP(4))];
]])
local named = getProperty('named.auto.tag')
local fullIndex = getPropertyFromClass('lumen.tile.LumTilemapAutoTiling', 'FULL.index')
setProperty('named.auto', 'AUTO')
setProperty('numbered.auto', 1)
local rewritten = runHaxeCode([[
getVar('named').setTile(1, 1, 1);
getVar('numbered').setTile(1, 1, 1);
[getVar('named').getData().join(','), getVar('numbered').getData().join(',')];
]])
result = {}
for _, v in ipairs(loaded) do table.insert(result, v) end
table.insert(result, named)
table.insert(result, tostring(fullIndex))
table.insert(result, getProperty('named.auto.tag'))
table.insert(result, rewritten[1])
table.insert(result, rewritten[2])
)LUA");
    ASSERT_TRUE(out.isArray()) << out.toString() << tracedText();
    std::vector<std::string> items;
    for (const Dynamic& v : out.arr().items) items.push_back(v.toString());
    ASSERT_EQ(items.size(), 14u) << tracedText();
    EXPECT_EQ(items[0], "45,37,42,43,0,13,46,32,34");  // FULL by name auto-tiles
    EXPECT_EQ(items[1], items[0]);                   // as FULL by number
    EXPECT_EQ(items[2], items[3]) << "NONE";
    EXPECT_EQ(items[4], items[5]) << "RAY";
    EXPECT_EQ(items[6], items[7]) << "LINE";
    // Each really thins differently: every tile, the turn kept, one line across the open map.
    EXPECT_EQ(items[2], "8:8 24:24 40:40 56:40");
    EXPECT_EQ(items[6], "8:8 40:40 56:40");
    EXPECT_EQ(items[4], "8:8 56:40");
    EXPECT_EQ(items[8], items[4]) << "RAY_STEP(4)";
    EXPECT_EQ(items[9], "FULL");
    EXPECT_EQ(items[10], "3");
    EXPECT_EQ(items[11], "AUTO");
    // Writing the middle tile after the switch redoes it and its neighbours in the 16-value mode
    // (the map's edge counts as solid); with the mode left off they would keep their values.
    EXPECT_EQ(items[12], "16,16,16,16,16,16,16,16,16");
    EXPECT_EQ(items[13], items[12]);
}
