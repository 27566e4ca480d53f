// The play screen as its scripts' host: every event reaches the running scripts in the order
// they were started and their answers fold into one; objects by tag; shader texts from the mod
// folders, compiled and drawn; the on-screen message list.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/CameraWindow.hpp"
#include "luaglue/Convert.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/display/LumRuntimeShader.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "support/TempFolder.hpp"

namespace fs = std::filesystem;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A null is spelled out, so it can't be mistaken for an empty text when an answer or a shader text
// is compared.
std::string shown(const Dynamic& v) { return v.isNull() ? "<null>" : v.toString(); }

// Goes through the script's own Lua stack: the value is pushed, converted while on top (index -1)
// and popped again, so the stack is as deep afterwards as before.
Dynamic global(TambleLua& script, const char* name) {
    lua_getglobal(script.lua, name);
    const Dynamic v = luaglue::Convert::fromLua(script.lua, -1);
    lua_pop(script.lua, 1);
    return v;
}

// A scratch game folder, the trace output collected, and a play screen that is the running one.
struct ScriptScreen {
    // Initialised before the constructor body changes the working directory. The destructor needs
    // this path to get back.
    fs::path home = fs::current_path();
    std::string root = bmtest::makeTempFolder("bm_hooks");
    std::vector<std::string> traced;
    std::function<void(const std::string&)> onTrace;
    Ref<PlayState> screen = runtime::make<PlayState>();

    // The body makes the scratch folder the working directory, so relative paths such as
    // "mods/scripts/x.lua" land in it. The trace hook captures this, so the object must stay where
    // it was built until the destructor takes the hook out.
    ScriptScreen() {
        fs::current_path(root);
        PlayState::instance = screen.get();
        TambleLua::iscript = nullptr;
        runtime::setTraceHook(Dynamic::function([this](runtime::Args a) {
            traced.push_back(a[0].toString());
            // Runs in the middle of whatever traced the line, so a test can act while a script's
            // handler is still going. The callback gets a reference into traced and must be done
            // with it before it causes another trace, as push_back may move the strings.
            if (onTrace) onTrace(traced.back());
            return Dynamic();
        }));
    }
    // Undoes the constructor in an order that matters: the hook goes first because it points at
    // this object, then the scripts, then the screen. The static settings are put back to fixed
    // values so that the next test doesn't inherit a mod folder or disabled shaders.
    ~ScriptScreen() {
        runtime::setTraceHook(runtime::standardTraceHook());
        for (auto& script : screen->luaArray)
            if (script) script->stop();
        // Emptied before destroy(), so the screen is torn down with no scripts left in its list.
        screen->luaArray.clear();
        screen->destroy();
        screen = nullptr;
        TambleLua::iscript = nullptr;
        Paths::currentModDirectory = "";
        Paths::globalMods.clear();
        ClientPrefs::shaders = true;
        // The scratch folder is left before it is deleted, since some platforms refuse to remove
        // the current directory. The error_code form keeps a failed removal from throwing out of
        // the destructor.
        fs::current_path(home);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Callers pass a path with a folder in it, because the parent path is what gets created.
    // Writing the same path again replaces the text.
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories(fs::path(rel).parent_path());
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before a script or shader is read from it.
        std::ofstream(rel) << text;
    }
    // A script that tells each event it hears and answers "onTest" with `answer` (Lua code).
    Ref<TambleLua> start(const std::string& rel, const std::string& answer = "nil") {
        // Both strings are pasted into Lua source: rel inside single quotes, so it must hold no
        // quote or backslash, and answer as an expression after return. The debugPrint comes
        // first, so a script whose answer is error('boom') is still recorded as having heard the
        // event.
        write(rel, "function onTest(n)\n  debugPrint('" + rel + " heard ' .. tostring(n))\n  return " + answer +
                       "\nend\nfunction onCreatePost()\n  debugPrint('" + rel + " created')\nend\n");
        auto script = runtime::make<TambleLua>(rel);
        // Being in luaArray is what makes the script part of the screen's walks, and its position
        // there is the starting order that the tests compare.
        screen->luaArray.push_back(script);
        return script;
    }
    // Picks the lines that end in a space plus what and returns the part before it, in the order
    // traced. With "heard 1", the line "mods/scripts/s0.lua heard 1" gives "mods/scripts/s0.lua",
    // while a line ending in "heard 11" is passed over.
    std::vector<std::string> heard(const std::string& what) const {
        std::vector<std::string> out;
        const std::string tail = " " + what;
        for (const auto& t : traced)
            if (t.size() > tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0)
                out.push_back(t.substr(0, t.size() - tail.size()));
        return out;
    }
};

// The starting order of a song's scripts: global, stage, the three characters, note types,
// events, the song folder.
const std::vector<std::string> kStartOrder = {
    "mods/scripts/global.lua",        "mods/stages/stage.lua",         "mods/characters/gf.lua",
    "mods/characters/dad.lua",        "mods/characters/bf.lua",        "mods/custom_notetypes/Hurt.lua",
    "mods/custom_events/Flash.lua",   "mods/data/song/modchart.lua",
};

TEST(ScriptHooks, EveryHookAndGlobalReachesTheScriptsInStartOrder) {
    ScriptScreen s;
    for (const auto& rel : kStartOrder) ASSERT_TRUE(s.start(rel)->lua) << rel;
    // Drops whatever was traced while the scripts started, so that the lists below hold only what
    // the explicit calls cause.
    s.traced.clear();
    // The handlers return nothing, and the folded answer is then 0 rather than null.
    EXPECT_EQ(s.screen->callOnLuas("onCreatePost", {}), Dynamic(0));
    EXPECT_EQ(s.heard("created"), kStartOrder);
    s.screen->callOnLuas("onTest", {Dynamic(7)});
    EXPECT_EQ(s.heard("heard 7"), kStartOrder);
    s.screen->setOnLuas("playbackRate", Dynamic(1.5));
    for (const auto& script : s.screen->luaArray)
        EXPECT_EQ(global(*script, "playbackRate"), Dynamic(1.5)) << script->scriptName;
}

TEST(ScriptHooks, AnswersFoldIntoOneAsTheVetoRulesSay) {
    // Each row gives the scripts' answers, how they are called and the outcome. The fold starts at
    // 0, and a later answer replaces the earlier one unless it is nil or counts as 0: {"1", "5"}
    // gives 5, but {"1", "0"} stays 1. The field called counts the scripts reached, leaving out
    // excluded ones.
    const struct Case {
        std::vector<std::string> answers;  // Lua code, one script each
        bool ignoreStops;
        std::vector<int> excluded;  // script positions
        const char* result;
        size_t called;
    } cases[] = {
        {{}, true, {}, "0", 0},
        {{"nil", "1", "nil"}, true, {}, "1", 3},
        {{"1", "5"}, true, {}, "5", 2},
        {{"1", "0"}, true, {}, "1", 2},
        {{"Function_Stop", "Function_Continue"}, true, {}, "1", 2},
        {{"2", "1"}, false, {}, "0", 1},                  // a stop ends the walk and is not the answer
        {{"1", "Function_StopLua", "5"}, false, {}, "1", 2},
        {{"2", "nil"}, true, {}, "2", 2},                 // not honoured: an answer like any other
        {{"2", "1"}, true, {}, "1", 2},
        {{"1", "false"}, true, {}, "1", 2},
        {{"1", "true"}, true, {}, "true", 2},
        {{"1", "'0 left'"}, true, {}, "1", 2},            // a text reads as the number it starts with
        {{"1", "'7 up'"}, true, {}, "7 up", 2},
        {{"1", "error('boom')"}, true, {}, "1", 2},       // a failing script counts as going on
        {{"1", "5"}, true, {1}, "1", 1},
        {{"3", "5", "nil"}, true, {0, 1}, "0", 1},
    };
    for (const Case& c : cases) {
        // A new screen for every row, so no script or trace line carries over from the row before.
        ScriptScreen s;
        std::vector<std::string> exclusions, expectedCalled;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            const std::string rel = "mods/scripts/s" + std::to_string(i) + ".lua";
            s.start(rel, c.answers[i]);
            bool out = false;
            // Rows name excluded scripts by position, while callOnLuas is given their paths, so
            // the position is turned into rel here.
            for (int e : c.excluded) out = out || size_t(e) == i;
            if (out) exclusions.push_back(rel);
            else if (expectedCalled.size() < c.called) expectedCalled.push_back(rel);
        }
        s.traced.clear();
        const Dynamic result = s.screen->callOnLuas("onTest", {Dynamic(1)}, c.ignoreStops, exclusions);
        const std::string label = ::testing::PrintToString(c.answers) + (c.ignoreStops ? "" : " honouring stops");
        EXPECT_EQ(shown(result), c.result) << label;
        EXPECT_EQ(s.heard("heard 1"), expectedCalled) << label;
    }
}

TEST(ScriptHooks, AScriptStartedDuringAWalkHearsTheSameEvent) {
    ScriptScreen s;
    s.start("mods/scripts/first.lua");
    s.start("mods/scripts/second.lua");
    s.write("mods/scripts/late.lua", "function onCreatePost() debugPrint('late created') end\n");
    bool started = false;
    // Fires inside the first script's onCreatePost, while callOnLuas is still walking luaArray.
    // The list grows from two to three under the walk, so the walk has to notice the new length
    // and must not rely on iterators taken at the start.
    s.onTrace = [&](const std::string& line) {
        if (line != "mods/scripts/first.lua created" || started) return;
        // Set before the script is made, so lines traced during its start can't start another one.
        started = true;
        s.screen->luaArray.push_back(runtime::make<TambleLua>("mods/scripts/late.lua"));
    };
    s.screen->callOnLuas("onCreatePost", {});
    // The new script stands at the end of the list and is heard last. Its line is "late created",
    // which heard() cuts down to "late".
    EXPECT_EQ(s.heard("created"),
              (std::vector<std::string>{"mods/scripts/first.lua", "mods/scripts/second.lua", "late"}));
}

TEST(ScriptHooks, ScriptObjectsByTag) {
    ScriptScreen s;
    auto sprite = runtime::make<ModchartSprite>(40, 50);
    auto text = runtime::make<lumen::LumText>(0, 0, 100, "hi");
    auto other = runtime::make<ModchartSprite>();
    // The entries overlap on purpose. "both" is a sprite and a text, so the expected sprite shows
    // which map comes first. "odd" is a plain number among the sprites and a real object among the
    // variables; the expected null shows that an entry found in the first map ends the search even
    // when it is no object.
    s.screen->modchartSprites.smap().items.insert_or_assign("both", Dynamic(sprite));
    s.screen->modchartTexts.smap().items.insert_or_assign("both", Dynamic(text));
    s.screen->modchartTexts.smap().items.insert_or_assign("label", Dynamic(text));
    s.screen->modchartSprites.smap().items.insert_or_assign("odd", Dynamic(42));
    s.screen->variables.smap().items.insert_or_assign("odd", Dynamic(other));
    s.screen->variables.smap().items.insert_or_assign("kept", Dynamic(other));
    s.screen->variables.smap().items.insert_or_assign("number", Dynamic(3));
    // The flag text says whether the texts are searched too: "label" exists only there, so it is
    // found with the flag and gives null without it.
    const struct {
        const char* tag;
        bool text;
        runtime::Object* expected;
    } cases[] = {
        {"both", true, sprite.get()},  {"label", true, text.get()}, {"label", false, nullptr},
        {"kept", true, other.get()},   {"number", true, nullptr},   {"odd", true, nullptr},
        {"missing", true, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.screen->getLuaObject(c.tag, c.text).object(), c.expected) << c.tag << (c.text ? "" : " no texts");

    // A script reaches the screen's sprite by its tag.
    s.write("mods/scripts/find.lua",
            "function where() return getProperty('both.x') .. ',' .. getProperty('both.y') end\n"
            "function move() setProperty('both.x', 99) end\n");
    auto script = runtime::make<TambleLua>("mods/scripts/find.lua");
    s.screen->luaArray.push_back(script);
    // 40,50 is the sprite's position; the text with the same tag stands at 0,0, so the script's
    // lookup prefers the sprite as well.
    EXPECT_EQ(script->call("where").toString(), "40,50");
    script->call("move");
    EXPECT_DOUBLE_EQ(sprite->x, 99);
}

TEST(ScriptHooks, DebugLinesStackNewestOnTopAndKeepThirtyFive) {
    ScriptScreen s;
    // The list that addTextToDebug fills has to exist before the first line is added.
    s.screen->luaDebugGroup = runtime::make<lumen::LumTypedGroup<DebugLuaText>>();
    s.screen->add(s.screen->luaDebugGroup.get());  // as the set-up does; it goes with the screen
    for (int i = 0; i < 40; ++i) s.screen->addTextToDebug("line " + std::to_string(i), 0xFFFF0000);
    // A reference to the live list, so the checks after the script's message see the changed
    // contents without fetching it again.
    const auto& lines = s.screen->luaDebugGroup->members;
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines.front()->text, "line 39");
    EXPECT_DOUBLE_EQ(lines.front()->x, 10);
    EXPECT_DOUBLE_EQ(lines.front()->y, 10);
    EXPECT_EQ(lines.back()->text, "line 5");
    EXPECT_DOUBLE_EQ(lines.back()->y, 690);
    // A script's message in its debug mode lands on top.
    s.write("mods/scripts/say.lua", "\n");
    auto script = runtime::make<TambleLua>("mods/scripts/say.lua");
    s.screen->luaArray.push_back(script);
    // Set as a global of the script before luaTrace is called, as the message is to be shown in
    // debug mode.
    script->set("luaDebugMode", Dynamic(true));
    script->luaTrace("from the script", false, false, 0xFFFFFFFF);
    EXPECT_EQ(lines.front()->text, "from the script");
    // The list was already full, so the new message pushed out the oldest one.
    EXPECT_EQ(lines.size(), 35u);
}

TEST(ScriptHooks, ShaderTextsFromTheModFolders) {
    ScriptScreen s;
    // The same file name in four folders, each with its own text, so the text that comes back
    // tells which folder was read.
    s.write("mods/shaders/mix.frag", "root frag");
    s.write("mods/cur/shaders/mix.frag", "current frag");
    s.write("mods/A/shaders/mix.frag", "A frag");
    s.write("mods/B/shaders/mix.frag", "B frag");
    s.write("mods/cur/shaders/lonely.vert", "only vert");
    s.write("assets/shaders/base.frag", "base frag");
    Paths::currentModDirectory = "cur";
    Paths::globalMods = {"A", "B"};
    // The stored entry is a pair, fragment text first and vertex text second. at() throws for a
    // name that was never stored, so initLuaShader has to succeed before this is used.
    auto texts = [&](const char* name) {
        const Dynamic pair = s.screen->runtimeShaders.smap().items.at(name);
        return shown(pair.arr().items[0]) + "|" + shown(pair.arr().items[1]);
    };
    // With shaders switched off nothing is read or stored, yet createRuntimeShader still returns
    // an object, so a caller needs no null check for that case.
    ClientPrefs::shaders = false;
    EXPECT_FALSE(s.screen->initLuaShader("mix"));
    EXPECT_NE(s.screen->createRuntimeShader("mix"), nullptr);
    EXPECT_TRUE(s.screen->runtimeShaders.smap().items.empty());
    ClientPrefs::shaders = true;
    ASSERT_TRUE(s.screen->initLuaShader("mix"));
    EXPECT_EQ(texts("mix"), "B frag|<null>") << "the global mod listed last wins";
    // The file changes after the first read; the old text coming back shows that the stored pair
    // is used.
    s.write("mods/B/shaders/mix.frag", "changed");
    EXPECT_TRUE(s.screen->initLuaShader("mix"));
    EXPECT_EQ(texts("mix"), "B frag|<null>") << "read once";
    // One of the two files is enough for success. This one lies only in the current mod's folder,
    // so that folder is searched even though the global mods won above.
    ASSERT_TRUE(s.screen->initLuaShader("lonely"));
    EXPECT_EQ(texts("lonely"), "<null>|only vert");
    EXPECT_FALSE(s.screen->initLuaShader("base")) << "the base folders are not searched";
    // Followed from mods/shaders, this name would lead to mods/cur/shaders/mix.frag, which exists,
    // so the false result doesn't come from a missing file.
    EXPECT_FALSE(s.screen->initLuaShader("../cur/shaders/mix")) << "a name leaving the shader folders reads nothing";
}

// Drawn: a run-time shader from a mod folder on a sprite, and one the driver refuses.
class RuntimeShaderPixels : public CameraWindow {
protected:
    void SetUp() override {
        CameraWindow::SetUp();
        // A skip in the base leaves s null. TearDown still runs after a skipped SetUp, and
        // resetting an empty pointer there does nothing.
        if (IsSkipped()) return;
        s = std::make_unique<ScriptScreen>();
        s->write("mods/shaders/red.frag",
                 "#pragma header\nvoid main(void)\n{\n\tvec4 c = lumen_texture2D(bitmap, openfl_TextureCoordv);\n"
                 "\tgl_FragColor = vec4(c.a, 0.0, 0.0, c.a);\n}\n");
        // The undeclared name is there to make compiling fail and to be found again in the
        // driver's log.
        s->write("mods/shaders/broken.frag",
                 "#pragma header\nvoid main(void)\n{\n\tgl_FragColor = undeclaredColour;\n}\n");
        sprite->makeGraphic(20, 20, int32_t(0xFF808080));
    }
    // Released in reverse: the sprite with its shader and graphic first, then the play screen, and
    // the window last.
    void TearDown() override {
        sprite = nullptr;
        s.reset();
        CameraWindow::TearDown();
    }
    // The sprite covers 20 to 40 both ways, so the pixel at 30,30 is in its middle, away from the
    // edges.
    uint32_t drawn() {
        auto shot = frame([&] { sprite->draw(); });
        return shot->getPixel32(30, 30);
    }
    // Held by pointer so that it can be built in SetUp after the window, and dropped in TearDown
    // before it.
    std::unique_ptr<ScriptScreen> s;
    Ref<lumen::LumSprite> sprite = runtime::make<lumen::LumSprite>(20, 20);
};

TEST_F(RuntimeShaderPixels, AModShaderDrawsAndARefusedOneIsToldWhileTheSpriteDrawsWithoutIt) {
    EXPECT_TRUE(bmtest::nearColor(drawn(), 0xFF808080, 2));
    sprite->setShader(s->screen->createRuntimeShader("red").get());
    // The shader puts the texture's alpha into red. The grey graphic is opaque, so the result is
    // full red, which could not come from the graphic's own colour.
    EXPECT_TRUE(bmtest::nearColor(drawn(), 0xFFFF0000, 2));

    s->traced.clear();
    sprite->setShader(s->screen->createRuntimeShader("broken").get());
    ASSERT_NE(sprite->shader(), nullptr);
    bool told = false;
    // rfind with position 0 tests whether the line starts with the text. The message is looked for
    // before the next drawn(), so the refusal has to be reported without waiting for a frame.
    for (const auto& t : s->traced)
        told = told || (t.rfind("createRuntimeShader: Shader broken failed to compile: ", 0) == 0 &&
                        t.find("undeclaredColour") != std::string::npos);
    EXPECT_TRUE(told) << "the driver's log is in the message";
    EXPECT_TRUE(bmtest::nearColor(drawn(), 0xFF808080, 2)) << "drawn with the default program";

    // There are no files of this name, and the sprite is again drawn as if it had no shader.
    sprite->setShader(s->screen->createRuntimeShader("missing").get());
    EXPECT_TRUE(bmtest::nearColor(drawn(), 0xFF808080, 2));
}

}  // namespace
