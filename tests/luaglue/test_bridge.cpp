// The rest of the script host: every published global, the whole host-function table called
// with wrong arguments, tag lookups, script sprites and debug lines, shader sources found in the
// mod folders (and refused outside them), the shared inline-code runner, and Lua functions kept
// past their script.
#include <lua.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "iscript/Interp.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "luaglue/Convert.hpp"
#include "luaglue/Lua.hpp"
#include "luaglue/LuaCallback.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CoolUtil.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "HostFixture.hpp"
#include "support/CachedGraphics.hpp"

using runtime::Dynamic;
namespace fs = std::filesystem;

namespace {
// The path is relative, so it resolves only once SetUp has moved into the fixture folder. The same
// text is expected back as the global scriptName and in the inline runner's trace.
const std::string kBridge = "mods/luatest/scripts/bridge.lua";

// Values compare by content here: texts, numbers, Booleans, null and arrays of them.
std::string shown(const Dynamic& v) { return v.isNull() ? "<null>" : v.toString(); }

// Both helpers work directly on the host's Lua stack and leave it at the height they found it, so
// a test can mix them freely with its own stack work on the same state.
struct Bridge : HostFixture {
    static Dynamic global(TambleLua& host, const std::string& name) {
        // A name that was never set reads as nil, just like a global set to nil. A null answer
        // therefore cannot tell a missing global from an empty one.
        lua_getglobal(host.lua, name.c_str());
        Dynamic v = luaglue::Convert::fromLua(host.lua, -1);
        lua_pop(host.lua, 1);
        return v;
    }
    // Calls host function `name` from the script with `args`; the Lua error text, if any, in *error.
    static Dynamic callHost(TambleLua& host, const std::string& name, const std::vector<Dynamic>& args,
                            std::string* error = nullptr) {
        // The function goes on the stack first and the arguments after it in order, since
        // lua_pcall takes the top args.size() values as arguments and the one below them as the
        // function.
        lua_State* L = host.lua;
        lua_getglobal(L, name.c_str());
        for (const Dynamic& a : args) luaglue::Convert::toLua(L, a);
        // When the call fails, lua_pcall has already removed the function and its arguments and
        // left one error value. That value need not be text, in which case lua_tostring gives null
        // and "?" stands for it. On success *error is not touched, so a caller must pass in an
        // empty string.
        if (lua_pcall(L, int(args.size()), 1, 0) != 0) {
            if (error) *error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            // A caller that passes no error pointer sees only this text, so a failed call shows up
            // when its result is compared. Where the result is ignored, the check on the call's
            // effect has to show it.
            return Dynamic("<error>");
        }
        // The result is converted while it is still on the stack; after the pop the slot no longer
        // belongs to it.
        Dynamic v = luaglue::Convert::fromLua(L, -1);
        lua_pop(L, 1);
        return v;
    }
};
}  // namespace

TEST_F(Bridge, EveryGlobalIsPublishedWithItsValue) {
    // These three are static and the fixture does not reset them, so they are saved here and put
    // back at the end for the tests that follow.
    const Dynamic song = PlayState::SONG;
    const auto difficulties = CoolUtil::difficulties.toVector();
    const int32_t story = PlayState::storyDifficulty;
    // The title mixes capitals, a space, "#" and "?" so that songName and songPath differ: the
    // name stays "Tea#Time? Now" while the path form becomes "tea-time-now", with "? " giving one
    // dash and not two.
    PlayState::SONG = Dynamic::record({{"song", Dynamic("Tea#Time? Now")},
                                       {"bpm", Dynamic(150)},
                                       {"speed", Dynamic(2.5)},
                                       {"stage", Dynamic("stage")},
                                       {"player1", Dynamic("bf")},
                                       {"player2", Dynamic("dad")},
                                       {"gfVersion", Dynamic("gf")}});
    CoolUtil::difficulties = {"Easy", "Normal", "Hard"};
    // The difficulty is an index from 0 into the list above, so 2 picks "Hard", published as
    // difficultyName "Hard" and difficultyPath "hard".
    PlayState::storyDifficulty = 2;
    // The song and difficulty have to be in place before the host is built, because its globals
    // are checked straight after construction.
    TambleLua host(kBridge);
    ASSERT_NE(host.lua, nullptr);
    // Entries that name a static, such as Conductor::bpm, are read when this table is built and so
    // follow whatever the game holds. That is why curBpm is compared with the conductor while bpm
    // is the song's own 150.
    const struct {
        const char* name;
        Dynamic value;
    } cases[] = {
        {"Function_StopLua", Dynamic(2)},   {"Function_Stop", Dynamic(1)},
        {"Function_Continue", Dynamic(0)},  {"luaDebugMode", Dynamic(false)},
        {"luaDeprecatedWarnings", Dynamic(true)}, {"inChartEditor", Dynamic(false)},
        {"curBpm", Dynamic(Conductor::bpm)}, {"bpm", Dynamic(150)},
        {"scrollSpeed", Dynamic(2.5)},      {"crochet", Dynamic(Conductor::crochet)},
        {"stepCrochet", Dynamic(Conductor::stepCrochet)}, {"songLength", Dynamic(0)},
        {"songName", Dynamic("Tea#Time? Now")}, {"songPath", Dynamic("tea-time-now")},
        {"startedCountdown", Dynamic(false)}, {"curStage", Dynamic("stage")},
        {"isStoryMode", Dynamic(false)},    {"difficulty", Dynamic(2)},
        {"difficultyName", Dynamic("Hard")}, {"difficultyPath", Dynamic("hard")},
        {"weekRaw", Dynamic(0)},            {"week", Dynamic()},
        {"seenCutscene", Dynamic(false)},   {"cameraX", Dynamic(0)},
        {"cameraY", Dynamic(0)},            {"curBeat", Dynamic(0)},
        {"curDecStep", Dynamic(0)},         {"score", Dynamic(0)},
        {"misses", Dynamic(0)},             {"hits", Dynamic(0)},
        {"rating", Dynamic(0)},             {"ratingName", Dynamic("")},
        {"ratingFC", Dynamic("")},          {"version", Dynamic("0.6.2")},
        {"inGameOver", Dynamic(false)},     {"gfSection", Dynamic(false)},
        {"healthGainMult", Dynamic(1)},     {"healthLossMult", Dynamic(1)},
        {"playbackRate", Dynamic(1)},       {"instakillOnMiss", Dynamic(false)},
        {"botPlay", Dynamic(false)},        {"practice", Dynamic(false)},
        {"defaultPlayerStrumX0", Dynamic(0)}, {"defaultOpponentStrumY3", Dynamic(0)},
        {"defaultBoyfriendX", Dynamic(770)},  {"defaultGirlfriendY", Dynamic(130)},  // a fresh screen's holders
        {"boyfriendName", Dynamic("bf")},   {"dadName", Dynamic("dad")},
        {"gfName", Dynamic("gf")},          {"downscroll", Dynamic(ClientPrefs::downScroll)},
        {"middlescroll", Dynamic(ClientPrefs::middleScroll)}, {"framerate", Dynamic(ClientPrefs::framerate)},
        {"noResetButton", Dynamic(ClientPrefs::noReset)}, {"shadersEnabled", Dynamic(ClientPrefs::shaders)},
        {"scriptName", Dynamic(kBridge)},   {"currentModDirectory", Dynamic(Paths::currentModDirectory)},
        {"buildTarget", Dynamic("windows")},
    };
    for (const auto& c : cases) {
        const Dynamic got = global(host, c.name);
        // Numbers are compared as doubles, so it does not matter whether 150 comes back from Lua
        // as a whole number or a fraction. The rest is compared as text, with null shown as
        // "<null>" so that the null of week is not taken for an empty text like ratingName.
        if (c.value.isNumber())
            EXPECT_DOUBLE_EQ(got.toFloat(), c.value.toFloat()) << c.name;
        else
            EXPECT_EQ(shown(got), shown(c.value)) << c.name;
    }
    // The sixteen receptor defaults, one per lane and side.
    for (int lane = 0; lane < 4; ++lane)
        for (const char* n : {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            EXPECT_TRUE(global(host, n + std::to_string(lane)).isNumber()) << n << lane;
    EXPECT_TRUE(host.getBool("sawHostFunctions"));  // onCreate runs after registration
    PlayState::SONG = song;
    CoolUtil::difficulties = difficulties;
    PlayState::storyDifficulty = story;
}

TEST_F(Bridge, PlayScreenFieldsAreReadWhenTheScreenHasThem) {
    {
        // The block ends this host before the screen is dropped, so the two hosts never overlap
        // and the second is built with no screen at all.
        TambleLua host(kBridge);  // a play screen just made: its start values
        EXPECT_DOUBLE_EQ(global(host, "playbackRate").toFloat(), 1.0);
        EXPECT_EQ(global(host, "botPlay"), Dynamic(false));
    }
    dropScreen();  // none at all: the same start values
    TambleLua host(kBridge);
    EXPECT_DOUBLE_EQ(global(host, "playbackRate").toFloat(), 1.0);
    EXPECT_EQ(global(host, "botPlay"), Dynamic(false));
}

TEST_F(Bridge, EveryCatalogueNameIsRegisteredAndSurvivesWrongArguments) {
    const auto& catalogue = TambleLua::catalogue();
    // The size is pinned, so adding or removing a host function means changing this number and the
    // count of distinct names below.
    ASSERT_EQ(catalogue.size(), 202u);
    std::set<std::string> names;
    // The set folds repeated names together, which is how 202 entries come down to 201 names.
    for (const auto& info : catalogue) names.insert(info.name);
    EXPECT_EQ(names.size(), 201u);  // noteTweenAngle twice
    // The screen goes before the host is built, so the functions run with no play screen and are
    // expected to give their failure values.
    dropScreen();
    TambleLua host(kBridge);
    ASSERT_NE(host.lua, nullptr);
    // The nine values mix arrays, records, Booleans, fractions, a negative number, a text and
    // null. The order matters: the first is an array, so a function that wants a name first is
    // handed an array in its place.
    const std::vector<Dynamic> wrong = {Dynamic::array({Dynamic(1), Dynamic(2)}), Dynamic(true), Dynamic(3.5),
                                        Dynamic::record({{"a", Dynamic(1)}}), Dynamic(), Dynamic(-7),
                                        Dynamic("x"), Dynamic(false), Dynamic(0.25)};
    // Walking a path may end in a script error with these arguments. A call that returns without
    // one is not excused and goes on to the ordinary checks further down.
    const std::set<std::string> pathFunctions = {"getProperty", "setProperty", "getObjectOrder", "setObjectOrder",
                                                 "getPropertyFromClass", "setPropertyFromClass"};
    // These answer real results whatever the arguments: random numbers and string pieces, and
    // the default of a save slot that no screen has opened, colours read from text.
    const std::set<std::string> answering = {"getRandomInt", "getRandomFloat", "getRandomBool", "stringStartsWith",
                                             "stringEndsWith", "stringSplit", "stringTrim", "getDataFromSave",
                                             "runHaxeCode", "close", "getColorFromHex"};
    // These refuse a missing name with an argument error in the calling script.
    const std::set<std::string> namesRequired = {"callOnLuas", "callScript", "getGlobalFromScript"};
    // The calls all run on one host, so each function also meets whatever the earlier ones left
    // behind. A name listed twice is simply tried twice.
    for (const auto& info : catalogue) {
        lua_getglobal(host.lua, info.name);
        EXPECT_TRUE(lua_isfunction(host.lua, -1)) << info.name;
        lua_pop(host.lua, 1);
        // Each function is called bare and then with all nine values; with n at 0 the range
        // begin() to begin() + 0 is empty.
        for (size_t n : {size_t(0), wrong.size()}) {
            // The text is made anew for every call because callHost writes it only on failure; one
            // kept across calls would carry an old error into the next check.
            std::string error;
            const Dynamic got = callHost(host, info.name, std::vector<Dynamic>(wrong.begin(), wrong.begin() + n), &error);
            // A path through a null value is the runtime's null-access error, as a script error.
            if (!error.empty() && pathFunctions.count(info.name)) {
                // Searching backwards from position 0 can match only at the start, so this asks
                // for the prefix and leaves the rest of the message open.
                EXPECT_EQ(error.rfind("CALLBACK ERROR! ", 0), 0u) << info.name;
                continue;
            }
            // Only the bare call must fail this way. With the nine values the first argument is an
            // array, and these functions then have to pass the ordinary checks, starting with no
            // error at all.
            if (n == 0 && namesRequired.count(info.name)) {
                EXPECT_EQ(error, "bad argument #1 to '" + std::string(info.name) + "' (string expected, got nil)")
                    << info.name;
                continue;
            }
            // This stands before the test for answering functions, so those are excused from the
            // failure value but not from running without an error.
            EXPECT_EQ(error, "") << info.name;
            if (answering.count(info.name)) continue;
            // As the script sees it: the failure value through Lua and back.
            luaglue::Convert::toLua(host.lua, info.failure());
            const Dynamic expected = luaglue::Convert::fromLua(host.lua, -1);
            lua_pop(host.lua, 1);
            EXPECT_EQ(shown(got), shown(expected)) << info.name << " with " << n << " arguments";
        }
    }
    // Every name has its body now.
    for (const std::string& t : traced) EXPECT_EQ(t.find("not built yet"), std::string::npos) << t;
    // The state has to outlast the whole sweep; a function that closed it would leave the later
    // calls nothing to run on.
    EXPECT_NE(host.lua, nullptr);
}

TEST_F(Bridge, ArgumentsTakeTheirDeclaredKinds) {
    screen->variables.smap().items.insert_or_assign("5", Dynamic("five"));
    TambleLua host(kBridge);
    // The group's sprites stand at x 0, 10 and 20, so the answer tells which index was used.
    // Cutting 2.9 gives member 2 and 20, where rounding would ask for a member 3 that does not
    // exist; -0.9 cuts to member 0 and 0.
    const struct {
        const char* fn;
        std::vector<Dynamic> args;
        Dynamic expected;
    } cases[] = {
        {"getProperty", {Dynamic(5)}, Dynamic("five")},                            // a number as its text
        {"getPropertyFromGroup", {Dynamic("group"), Dynamic(2.9), Dynamic("x")}, Dynamic(20)},  // cut to 2
        {"getPropertyFromGroup", {Dynamic("group"), Dynamic(-0.9), Dynamic("x")}, Dynamic(0)},  // cut to 0
        {"getProperty", {Dynamic("hero.x"), Dynamic("ignored"), Dynamic(1)}, Dynamic(10)},     // extras dropped
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(callHost(host, c.fn, c.args).toFloat(), c.expected.toFloat()) << c.fn;
}

TEST_F(Bridge, TagsResolveFirstSegmentsOnly) {
    auto sprite = runtime::make<ModchartSprite>(5, 6);
    auto label = runtime::make<lumen::LumText>(1, 2, 0, std::string("hi"));
    screen->modchartSprites.smap().items.insert_or_assign("mySprite", Dynamic(sprite));
    screen->modchartTexts.smap().items.insert_or_assign("label", Dynamic(label));
    // A sprite is put among the texts on purpose, so that a lookup by key alone can be told from
    // one that also looks at what the entry is.
    screen->modchartTexts.smap().items.insert_or_assign("notText", Dynamic(sprite));
    TambleLua host(kBridge);
    // A path of one segment is not tried as a sprite tag: "mySprite" gives null, while
    // "mySprite.x" finds the sprite and gives its 5.
    EXPECT_TRUE(callHost(host, "getProperty", {Dynamic("mySprite")}).isNull());
    EXPECT_DOUBLE_EQ(callHost(host, "getProperty", {Dynamic("mySprite.x")}).toFloat(), 5);
    EXPECT_DOUBLE_EQ(callHost(host, "getProperty", {Dynamic("label.y")}).toFloat(), 2);
    // The write goes through a middle segment, and the check on the sprite itself shows that the
    // walk reached the real scale point and not a copy.
    callHost(host, "setProperty", {Dynamic("mySprite.scale.x"), Dynamic(4)});
    EXPECT_DOUBLE_EQ(sprite->scale->x, 4);
    // Every later segment looks in the variables first.
    screen->variables.smap().items.insert_or_assign("x", Dynamic(99));
    // The variable named "x" hides the sprite's own x, so the path gives 99 although the sprite is
    // still at 5.
    EXPECT_DOUBLE_EQ(callHost(host, "getProperty", {Dynamic("mySprite.x")}).toFloat(), 99);
    // The variable is removed at once, since it would go on hiding the x of whatever object a
    // later path reaches.
    screen->variables.smap().items.erase("x");
    // A sprite kept in the variables counts as a tag; texts only when asked for.
    screen->variables.smap().items.insert_or_assign("kept", Dynamic(hero));
    EXPECT_EQ(TambleLua::getObjectDirectly("kept"), Dynamic(hero));
    EXPECT_EQ(TambleLua::getObjectDirectly("label"), Dynamic(label));
    // The false leaves the texts out of the search, so the tag that was found one line above now
    // gives null.
    EXPECT_TRUE(TambleLua::getObjectDirectly("label", false).isNull());
    EXPECT_EQ(TambleLua::getTextObject("label"), Dynamic(label));
    // Being in the text map is not enough: the entry is found by its key but is a sprite, so the
    // answer is null.
    EXPECT_TRUE(TambleLua::getTextObject("notText").isNull());
    // The deprecated sprite functions walk plain fields from the tag.
    EXPECT_EQ(callHost(host, "setPropertyLuaSprite", {Dynamic("mySprite"), Dynamic("scale.y"), Dynamic(3)}), Dynamic(true));
    EXPECT_DOUBLE_EQ(sprite->scale->y, 3);
    EXPECT_DOUBLE_EQ(callHost(host, "getPropertyLuaSprite", {Dynamic("mySprite"), Dynamic("scale.y")}).toFloat(), 3);
    // An unknown tag is answered with false and raises no error, so the calling script carries on.
    EXPECT_EQ(callHost(host, "setPropertyLuaSprite", {Dynamic("nobody"), Dynamic("x"), Dynamic(3)}), Dynamic(false));
    // tweenShit: one piece through the tags, more through the walker.
    EXPECT_EQ(host.tweenShit("t", "mySprite"), Dynamic(sprite));
    // The last piece of the path is resolved as well: what comes back is the scale point that
    // belongs to the hero, not the hero.
    EXPECT_EQ(host.tweenShit("t", "hero.scale"), Dynamic(hero->scale));
    EXPECT_TRUE(host.tweenShit("t", "nothing").isNull());
}

TEST_F(Bridge, ObjectOrderAndTagResetOnTheScreen) {
    auto a = runtime::make<ModchartSprite>();
    auto b = runtime::make<ModchartSprite>();
    auto c = runtime::make<lumen::LumSprite>();
    // The order of these calls gives the indexes the test relies on: a at 0, b at 1 and c at 2.
    screen->add(a);
    screen->add(b);
    screen->add(c);
    screen->modchartSprites.smap().items.insert_or_assign("b", Dynamic(b));
    TambleLua host(kBridge);
    // The missing-object message checked below is a debug message, so debug mode is switched on
    // before any of the calls.
    host.set("luaDebugMode", true);
    EXPECT_EQ(callHost(host, "getObjectOrder", {Dynamic("b")}), Dynamic(1));
    EXPECT_EQ(callHost(host, "getObjectOrder", {Dynamic("ghost")}), Dynamic(-1));
    EXPECT_TRUE(tracedStartsWith("getObjectOrder: Object ghost doesn't exist!"));
    callHost(host, "setObjectOrder", {Dynamic("b"), Dynamic(99)});
    // An index past the end means the last place. Taking b out leaves a and c, and putting it back
    // at 99 lands it behind them at index 2, without growing the list.
    EXPECT_EQ(screen->indexOf(b.get()), 2);
    // A tag reused: the old sprite leaves the screen only when it was added, and is destroyed.
    b->wasAdded = true;
    host.resetSpriteTag("b");
    EXPECT_EQ(screen->indexOf(b.get()), -1);
    EXPECT_FALSE(b->exists);
    // The tag itself goes too, so the name is free for a new sprite.
    EXPECT_TRUE(screen->modchartSprites.smap().items.empty());
    screen->modchartSprites.smap().items.insert_or_assign("a", Dynamic(a));
    host.resetSpriteTag("a");  // never added: stays a member
    // With b gone the screen holds a and c, so a is still found at index 0 after its tag is reset.
    EXPECT_EQ(screen->indexOf(a.get()), 0);
    host.resetSpriteTag("missing");  // nothing to do
}

TEST_F(Bridge, DebugLinesFadeInTheirSixthSecond) {
    auto list = runtime::make<lumen::LumGroup>();
    // The literal is too large for a signed 32-bit number, so the cast is needed to pass the same
    // bits as a negative value.
    auto line = runtime::make<DebugLuaText>("ERROR", Dynamic(list), int32_t(0xFFFF0000));
    EXPECT_DOUBLE_EQ(line->x, 10);
    EXPECT_DOUBLE_EQ(line->scrollFactor->x, 0);
    EXPECT_EQ(line->get_size(), 20);
    // The time that has passed after each step is 2.5, 5, 5.5, 6.25 and 9.25 seconds. The line is
    // solid up to 5, half faded at 5.5 and gone from 6.25 on; the last two steps show that alpha
    // stops at 0 and does not turn negative.
    const struct {
        double step, alpha;
    } steps[] = {{2.5, 1}, {2.5, 1}, {0.5, 0.5}, {0.75, 0}, {3, 0}};
    for (const auto& s : steps) {
        line->update(s.step);
        EXPECT_NEAR(line->alpha, s.alpha, 1e-9);
    }
    // The steps run 3.25 seconds past the sixth, so a remaining time that was not held at zero
    // would be negative here.
    EXPECT_DOUBLE_EQ(line->disableTime, 0);
}

TEST_F(Bridge, OneInlineRunnerServesEveryScript) {
    TambleLua first(kBridge);
    // SetUp cleared the shared runner, so one that is present now came from building the first
    // host.
    ASSERT_TRUE(TambleLua::iscript);
    EXPECT_TRUE(tracedStartsWith("initializing haxe interp for: " + kBridge));
    // This pointer only borrows the runner, which TambleLua::iscript owns. It stays usable because
    // the runner is not cleared before TearDown.
    InlineScript* runner = TambleLua::iscript.get();
    TambleLua second(kBridge);
    EXPECT_EQ(TambleLua::iscript.get(), runner);
    // The preset names and the helpers that reach the play screen's variables.
    EXPECT_EQ(runner->execute("game"), Dynamic(screen));
    EXPECT_FALSE(runner->execute("Conductor").isNull());
    EXPECT_FALSE(runner->execute("LumSprite").isNull());
    EXPECT_EQ(runner->execute("setVar('fromInline', 41); getVar('fromInline') + 1"), Dynamic(42));
    // A value stored by inline code is read back through the second host's Lua, so the two
    // languages work on the same variables.
    EXPECT_EQ(shown(callHost(second, "getProperty", {Dynamic("fromInline")})), "41");
    // The answer tells whether there was anything to remove, which is why the same call gives
    // false the second time.
    EXPECT_EQ(runner->execute("removeVar('fromInline')"), Dynamic(true));
    EXPECT_EQ(runner->execute("removeVar('fromInline')"), Dynamic(false));
    EXPECT_TRUE(runner->execute("getVar('fromInline')").isNull());
    runner->execute("kept = 7");
    EXPECT_EQ(runner->execute("kept * 2"), Dynamic(14));  // globals last between runs
    EXPECT_TRUE(runner->get_variables().kind() == runtime::Kind::StringMap);
}

namespace {
// A scratch game folder: shaders in the mod folders, a secret outside them, a link that points out.
struct ShaderFolders : Bridge {
    // The process id keeps test programs that run at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("bm-shaders-" + std::to_string(::getpid()));
    void SetUp() override {
        HostFixture::SetUp();
        // Process ids are reused, so a folder left by an earlier run that broke off is cleared
        // before the new tree is written.
        fs::remove_all(root);
        auto write = [this](const std::string& rel, const std::string& text) {
            fs::create_directories((root / rel).parent_path());
            std::ofstream(root / rel) << text;
        };
        // The files are spread so that their contents tell which folder was used. The name wave
        // has both kinds in mods/ but only a .vert in the current mod, and tint has its .frag in A
        // and its .vert in B.
        write("game/mods/shaders/glow.frag", "base glow");
        write("game/mods/shaders/wave.frag", "base wave frag");
        write("game/mods/shaders/wave.vert", "base wave vert");
        write("game/mods/cur/shaders/wave.vert", "current wave vert");
        write("game/mods/A/shaders/tint.frag", "A tint");
        write("game/mods/B/shaders/tint.vert", "B tint");
        write("game/mods/B/shaders/empty/keep", "");
        write("game/assets/shaders/only.frag", "built-in");
        write("outside/evil.frag", "secret");
        // The link lies under mods/ by its spelling, but its target is the folder beside the game
        // folder, so only following the link shows where a path through it ends.
        fs::create_directory_symlink(root / "outside", root / "game/mods/shaders/link");
        // This has to come after the base SetUp, which moves into the fixture folder; from here on
        // "mods/..." means the scratch tree.
        fs::current_path(root / "game");
        Paths::currentModDirectory = "cur";
        Paths::globalMods = {"A", "B"};
    }
    void TearDown() override {
        bmtest::destroyCachedGraphics();  // the pictures the scripts loaded
        Paths::currentModDirectory = "";
        Paths::globalMods.clear();
        // The base teardown returns to the previous folder first, so the scratch tree is no longer
        // the working directory when it is deleted.
        HostFixture::TearDown();
        fs::remove_all(root);
    }
    // Null means that nothing was recorded under the name. A recorded shader is a pair, fragment
    // source first and vertex source second, in which either one may itself be null.
    Dynamic recorded(const std::string& name) {
        const auto& items = screen->runtimeShaders.smap().items;
        auto it = items.find(name);
        return it == items.end() ? Dynamic() : it->second;
    }
};
}  // namespace

TEST_F(ShaderFolders, ShadersAreFoundInTheModFoldersInOrder) {
    // The working folder is the scratch game, where the fixture mod's scripts do not exist, so the
    // test writes a small script of its own.
    fs::create_directories("mods/s");
    std::ofstream("mods/s/x.lua") << "function onCreate() end";
    TambleLua script("mods/s/x.lua");
    script.set("luaDebugMode", true);
    // The last global mod first, then the first, then the current mod, then mods/ itself.
    EXPECT_TRUE(script.initLuaShader("tint"));
    // B is searched before A, and the search ends at the first folder that has either file. A's
    // tint.frag is therefore not used to fill the gap, and the fragment source stays null.
    EXPECT_EQ(shown(recorded("tint")), shown(Dynamic::array({Dynamic(), Dynamic("B tint")})));
    EXPECT_TRUE(script.initLuaShader("wave"));
    // The current mod comes before mods/ in the same way: its lone .vert wins, and the base
    // wave.frag is not mixed in with it.
    EXPECT_EQ(shown(recorded("wave")), shown(Dynamic::array({Dynamic(), Dynamic("current wave vert")})));
    EXPECT_EQ(callHost(script, "initLuaShader", {Dynamic("glow")}), Dynamic(true));
    EXPECT_EQ(shown(recorded("glow")), shown(Dynamic::array({Dynamic("base glow"), Dynamic()})));
    // Asking for a shader that is already recorded still counts as success; the only difference
    // the script can see is the message.
    EXPECT_EQ(callHost(script, "initLuaShader", {Dynamic("glow")}), Dynamic(true));
    EXPECT_TRUE(tracedStartsWith("Shader glow was already initialized!"));
    // Missing: traced, false, and the script goes on.
    EXPECT_EQ(callHost(script, "initLuaShader", {Dynamic("only")}), Dynamic(false));  // built-in folders not searched
    EXPECT_TRUE(tracedStartsWith("Missing shader only .frag AND .vert files!"));
    EXPECT_EQ(callHost(script, "initLuaShader", {Dynamic("nothing")}), Dynamic(false));
    ClientPrefs::shaders = false;
    EXPECT_EQ(callHost(script, "initLuaShader", {Dynamic("fresh")}), Dynamic(false));
    // The preference is static and outlives the test, so it is switched back on for the tests that
    // follow.
    ClientPrefs::shaders = true;
    EXPECT_NE(script.lua, nullptr);
}

TEST_F(ShaderFolders, ShaderNamesThatLeaveTheGameFoldersAreRefused) {
    std::ofstream("mods/x.lua") << "function onCreate() end";
    TambleLua script("mods/x.lua");
    // The names cover different ways out: climbing with "..", climbing after a folder that looks
    // ordinary, an absolute path, a link, and backslashes used as separators.
    const char* refused[] = {"../../outside/evil", "../shaders/glow/../../../outside/evil",
                             "/etc/passwd", "link/evil", "..\\..\\outside\\evil"};
    for (const char* name : refused) {
        // The traces are emptied for each name, so a warning about one name cannot satisfy the
        // check for the next.
        traced.clear();
        EXPECT_EQ(callHost(script, "initLuaShader", {Dynamic(name)}), Dynamic(false)) << name;
        // The warning tells a refusal from a file that was merely not found, which also answers
        // false but is traced as a missing shader.
        EXPECT_TRUE(tracedStartsWith("[WARNING]")) << name;
        EXPECT_TRUE(screen->runtimeShaders.smap().items.empty()) << name;
    }
    // Relative paths start from the game folder, and only mods/ and assets/ count as inside. For
    // "mods/../../outside/evil.frag" the first ".." returns to the game folder and the second
    // leaves it, so the leading "mods/" does not help. An empty path is not inside either.
    const struct {
        const char* path;
        bool inside;
    } paths[] = {{"mods/shaders/glow.frag", true}, {"assets/shaders/only.frag", true},
                 {"mods/shaders/link/evil.frag", false}, {"mods/../../outside/evil.frag", false},
                 {"outside/evil.frag", false}, {"", false}};
    for (const auto& p : paths) EXPECT_EQ(runtime::insideGameFolders(p.path).has_value(), p.inside) << p.path;
}

TEST_F(Bridge, KeptLuaFunctionsDoNothingAfterTheirScriptStops) {
    TambleLua host(kBridge);
    const Dynamic fn = host.call("keepFunction");
    // The pointer borrows from fn, which keeps the callback alive to the end of the test, even
    // after the script has stopped.
    auto* callback = fn.as<luaglue::LuaCallback>();
    ASSERT_NE(callback, nullptr);
    callback->call(Dynamic::array({Dynamic(3)}));
    // The first call runs while the state is open and sets the global to 3, which proves that the
    // callback works before its state is taken away.
    EXPECT_DOUBLE_EQ(global(host, "calledWith").toFloat(), 3);
    host.stop();
    callback->call(Dynamic::array({Dynamic(4)}));  // the state is gone: nothing runs
    callback->dispose();
    // The same for a state closed directly.
    lua_State* L = luaL_newstate();
    // Loading leaves the chunk on the stack, and running it replaces the chunk with the function
    // it returns, which is what gets converted.
    luaL_loadstring(L, "return function() end");
    lua_pcall(L, 0, 1, 0);
    const Dynamic raw = luaglue::Convert::fromLua(L, -1);
    // No host is involved here, so the callback has to learn from the closing of the state itself
    // that its function is gone.
    lua_close(L);
    raw.as<luaglue::LuaCallback>()->call();
    raw.as<luaglue::LuaCallback>()->dispose();
}

TEST_F(Bridge, AStoppedServingHostLeavesOlderScriptsWorking) {
    TambleLua older(kBridge);
    {
        TambleLua newer(kBridge);
    }
    // The newest host is gone; functions that need a host answer their failure value.
    EXPECT_EQ(callHost(older, "initLuaShader", {Dynamic("x")}), Dynamic(false));
    // Reading a path needs only the play screen, so the older script still gets the hero's x of
    // 10.
    EXPECT_DOUBLE_EQ(callHost(older, "getProperty", {Dynamic("hero.x")}).toFloat(), 10);
}

TEST_F(ShaderFolders, SpriteFramesFollowTheKindWord) {
    fs::create_directories("mods/images");
    fs::copy_file(fs::path(BM_FIXTURES) / "platform/palette2x2.png", "mods/images/atl.png",
                  fs::copy_options::overwrite_existing);
    std::ofstream("mods/images/atl.xml")
        << R"(<TextureAtlas imagePath="atl.png"><SubTexture name="a0000" x="0" y="0" width="1" height="1"/>)"
           R"(<SubTexture name="a0001" x="1" y="0" width="1" height="1"/></TextureAtlas>)";
    // The packer atlas on its own picture: frames are cached per picture.
    fs::copy_file("mods/images/atl.png", "mods/images/pk.png", fs::copy_options::overwrite_existing);
    // Each line gives a name and then x, y, width and height. Three entries, against two in the
    // XML atlas, let the frame count tell which reader was used.
    std::ofstream("mods/images/pk.txt") << "a = 0 0 1 1\nb = 1 0 1 1\nc = 0 1 1 1\n";
    std::ofstream("mods/x.lua") << "function onCreate() end";
    TambleLua script("mods/x.lua");
    // The kind word is matched without regard to capitals or surrounding spaces, so " PAC " means
    // the packer reader, and an empty word gives the same reader as "sparrow".
    const struct {
        const char* image;
        const char* kind;
        size_t frames;
    } kinds[] = {{"atl", "xml", 2},       {"atl", "", 2},           {"atl", "sparrow", 2},
                 {"pk", " PAC ", 3}, {"pk", "packeratlas", 3}, {"pk", "Packer", 3}};
    for (const auto& k : kinds) {
        // A new sprite is made for each row, so frames loaded for the row before cannot make this
        // one pass.
        auto sprite = runtime::make<ModchartSprite>();
        script.loadFrames(sprite.get(), k.image, k.kind);
        ASSERT_TRUE(sprite->frames) << k.kind;
        EXPECT_EQ(sprite->frames->frames.size(), k.frames) << k.kind;
    }
}

TEST_F(Bridge, ValuesAreTestedAgainstTypeLists) {
    auto sprite = runtime::make<ModchartSprite>();
    // The type lists hold class values looked up by their full names, not the names themselves.
    const Dynamic spriteClass = Dynamic::classValue(runtime::Type::resolveClass("lumen.LumSprite"));
    const Dynamic textClass = Dynamic::classValue(runtime::Type::resolveClass("lumen.text.LumText"));
    const struct {
        Dynamic value;
        Dynamic types;
        bool expected;
    } cases[] = {
        {Dynamic(sprite), Dynamic::array({textClass, spriteClass}), true},  // a subclass counts
        {Dynamic(sprite), Dynamic::array({textClass}), false},
        {Dynamic(sprite), Dynamic::array(), false},
        {Dynamic(3), Dynamic::array({spriteClass}), false},
        {Dynamic(), Dynamic::array({spriteClass}), false},
    };
    // One matching entry is enough, wherever it stands in the list. An empty list matches nothing,
    // and neither a number nor null is an instance of a class.
    for (const auto& c : cases) EXPECT_EQ(TambleLua::isOfTypes(c.value, c.types), c.expected);
}

TEST_F(Bridge, MessagesFollowTheNewestHostsFlags) {
    auto sprite = runtime::make<ModchartSprite>();
    screen->modchartSprites.smap().items.insert_or_assign("s", Dynamic(sprite));
    // The order of these two lines decides the outcome: the host built last is the one whose flags
    // are followed.
    TambleLua older(kBridge);
    TambleLua newer(kBridge);
    const std::string notice = "getPropertyLuaSprite is deprecated! Use getProperty instead";
    // The notice needs both flags at once. Each of the silent rows has just one of them on, so
    // neither flag is enough by itself.
    const struct {
        bool debug, deprecations, shown;
    } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const auto& c : cases) {
        older.set("luaDebugMode", true);  // the calling script's own flags do not count
        newer.set("luaDebugMode", c.debug);
        newer.set("luaDeprecatedWarnings", c.deprecations);
        traced.clear();
        // The sprite's x of 0 is returned in every row; the flags silence the message and do not
        // change what the function does.
        EXPECT_DOUBLE_EQ(callHost(older, "getPropertyLuaSprite", {Dynamic("s"), Dynamic("x")}).toFloat(), 0);
        EXPECT_EQ(tracedStartsWith(notice), c.shown);
    }
}

TEST_F(Bridge, GroupsAndArraysByIndex) {
    auto grid = Dynamic::array({Dynamic::array({Dynamic(1), Dynamic(2), Dynamic(3)}),
                                Dynamic::array({Dynamic(4), Dynamic(5), Dynamic(6)})});
    screen->grid = grid;
    TambleLua host(kBridge);
    host.set("luaDebugMode", true);
    const struct {
        std::vector<Dynamic> args;
        const char* expected;  // as text; "<null>" for no value
        bool message;
    } reads[] = {
        {{Dynamic("group"), Dynamic(1), Dynamic("x")}, "10", false},
        {{Dynamic("group"), Dynamic(1), Dynamic("scale.x")}, "1", false},  // a plain field walk
        {{Dynamic("group"), Dynamic(9), Dynamic("x")}, "<null>", false},   // past a group's end: quiet
        {{Dynamic("grid"), Dynamic(1), Dynamic(2)}, "6", false},          // an array of arrays
        {{Dynamic("grid"), Dynamic(1), Dynamic(300)}, "<null>", false},   // 300 names a field
        {{Dynamic("grid"), Dynamic(5), Dynamic(0)}, "<null>", true},      // past an array's end: told
        {{Dynamic("hero.scale"), Dynamic(0), Dynamic("x")}, "<null>", true},
    };
    for (const auto& r : reads) {
        // The traces are emptied before each read, because the rows that expect silence would
        // otherwise see the message of an earlier one.
        traced.clear();
        EXPECT_EQ(shown(callHost(host, "getPropertyFromGroup", r.args)), r.expected) << r.args[0].toString();
        EXPECT_EQ(tracedStartsWith("getPropertyFromGroup: Object #"), r.message) << r.args[0].toString();
    }
    callHost(host, "setPropertyFromGroup", {Dynamic("group"), Dynamic(2), Dynamic("y"), Dynamic(33)});
    EXPECT_DOUBLE_EQ(static_cast<lumen::LumSprite*>(group->members[2].get())->y, 33);
    callHost(host, "setPropertyFromGroup", {Dynamic("grid"), Dynamic(0), Dynamic(1), Dynamic(9)});
    // The write is visible through the test's own variable, so the screen's field and this
    // variable refer to the same array.
    EXPECT_EQ(grid.arr().items[0].arr().items[1].toInt(), 9);
    // Removing: killed and destroyed unless kept; the list closes up. The members stand for
    // sprites the script made (the game's own are not a script's to destroy).
    for (auto& m : group->members) m->takenByScript();
    // This reference keeps the sprite alive after the group lets go of it, so that its state can
    // still be checked.
    auto second = group->members[1];
    callHost(host, "removeFromGroup", {Dynamic("group"), Dynamic(1)});
    EXPECT_EQ(group->members.size(), 2u);
    EXPECT_FALSE(second->exists);
    auto first = group->members[0];
    // The third argument asks for the sprite to be kept: it leaves the group, whose size drops
    // from 2 to 1, but still exists.
    callHost(host, "removeFromGroup", {Dynamic("group"), Dynamic(0), Dynamic(true)});
    EXPECT_TRUE(first->exists);
    EXPECT_EQ(group->members.size(), 1u);
}

// The screen's native lists are its own, whichever way a script reaches them: by group index,
// by an index path, by removal, and from inline code; a table handed to Lua is a copy of the
// list, which a script stores back whole.
TEST_F(Bridge, NativeListsOfTheScreenTakeTheScriptsWrites) {
    // The screen's own key lists are thrown away, so the lanes hold exactly the codes that the
    // checks below count on.
    screen->keysArray.clear();
    for (const std::vector<int32_t>& lane : {std::vector<int32_t>{37, 65}, {40, 83}, {38, 87}, {39, 68}})
        screen->keysArray.push_back(runtime::TypedArray<int32_t>(lane));
    TambleLua host(kBridge);
    ASSERT_NE(host.lua, nullptr);

    callHost(host, "setPropertyFromGroup", {Dynamic("keysArray"), Dynamic(0), Dynamic(1), Dynamic(88)});
    EXPECT_EQ(screen->keysArray[0].toVector(), (std::vector<int32_t>{37, 88}));
    // The new code 88 is found in lane 0, and the 65 it replaced is no longer found in any lane,
    // which is answered with -1.
    EXPECT_EQ(screen->getKeyFromEvent(88), 0);
    EXPECT_EQ(screen->getKeyFromEvent(65), -1);
    EXPECT_EQ(callHost(host, "getPropertyFromGroup", {Dynamic("keysArray"), Dynamic(0), Dynamic(1)}).toInt(), 88);

    // Both indexes count from 0, so this replaces the 40 at the front of the second lane.
    EXPECT_EQ(callHost(host, "setProperty", {Dynamic("keysArray[1][0]"), Dynamic(77)}), Dynamic(true));
    EXPECT_EQ(screen->getKeyFromEvent(77), 1);
    EXPECT_EQ(callHost(host, "getProperty", {Dynamic("keysArray[1][0]")}).toInt(), 77);

    callHost(host, "removeFromGroup", {Dynamic("keysArray"), Dynamic(3), Dynamic(true)});
    // The whole lane goes and not just one key, so three lanes are left and 39 no longer belongs
    // to any of them.
    EXPECT_EQ(screen->keysArray.size(), 3u);
    EXPECT_EQ(screen->getKeyFromEvent(39), -1);

    // Inline code pushes onto the list it reads.
    callHost(host, "runHaxeCode", {Dynamic("game.keysArray[2].push(90); game.keysArray.push([91]);")});
    EXPECT_EQ(screen->getKeyFromEvent(90), 2);
    // The new list takes index 3, which the removal above had left free.
    EXPECT_EQ(screen->getKeyFromEvent(91), 3);

    // A table is the list's contents: inserting into it alone changes nothing, storing it does.
    ASSERT_EQ(luaL_dostring(host.lua, "local keys = getProperty('keysArray')\n"
                                      "table.insert(keys[1], 92)\n"
                                      "alone = getPropertyFromGroup('keysArray', 0, 2)\n"
                                      "setProperty('keysArray', keys)"),
              0)
        << lua_tostring(host.lua, -1);
    // Lua tables count from 1 and the host functions from 0, so keys[1] is lane 0 and the inserted
    // 92 would be its entry 2. The script reads that entry before storing the table, and the list
    // on the screen still ends at entry 1.
    EXPECT_TRUE(global(host, "alone").isNull());
    // Once stored, lane 0 holds 37, 88 and 92, so the new key is found and the older 88 has come
    // through the trip to Lua and back.
    EXPECT_EQ(screen->getKeyFromEvent(92), 0);
    EXPECT_EQ(screen->getKeyFromEvent(88), 0);
}
