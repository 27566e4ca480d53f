// Scripts of the fixture mod starting, listing, calling, steering and dropping one another on
// the play screen's script list, and running inline script code; checked by what the scripts
// print and answer.
#include <algorithm>

#include "ScriptModFixture.hpp"
#include "source/PlayState.hpp"

using runtime::Dynamic;

namespace {
const std::string kDir = "mods/luatest/scripts/";

struct ScriptManage : ScriptModFixture {
    runtime::Ref<TambleLua> manage;
    void SetUp() override {
        ScriptModFixture::SetUp();
        manage = start("manage.lua");
        ASSERT_TRUE(manage->lua);
    }
    void TearDown() override {
        for (auto& s : screen->luaArray)
            if (s) s->stop();
        screen->luaArray.clear();
        manage = nullptr;
        ScriptModFixture::TearDown();
    }
    // A host of the fixture mod's script, added to the end of the play screen's list.
    runtime::Ref<TambleLua> start(const std::string& file) {
        auto host = runtime::make<TambleLua>(kDir + file);
        screen->luaArray.push_back(host);
        return host;
    }
    std::string text(const char* f, std::vector<Dynamic> args = {}) {
        const Dynamic v = manage->call(f, args);
        return v.isNull() ? "<null>" : v.toString();
    }
    // The lines scripts printed that start with `who`, in order.
    std::vector<std::string> heard(const std::string& who) const {
        std::vector<std::string> out;
        for (const auto& t : traced)
            if (t.rfind(who, 0) == 0) out.push_back(t);
        return out;
    }
    static Dynamic list(std::vector<Dynamic> items) { return Dynamic::array(std::move(items)); }
};
}  // namespace

TEST_F(ScriptManage, ScriptsStartListCallAndDropOneAnother) {
    const std::string helper = kDir + "helper.lua";
    manage->call("start", {Dynamic("scripts/helper")});
    // While it runs its create event it is not listed yet: its own ping does not reach it.
    EXPECT_EQ(heard("helper "), (std::vector<std::string>{"helper created, listed false"}));
    EXPECT_EQ(heard("manage heard"), (std::vector<std::string>{"manage heard from helper create"}));
    EXPECT_EQ(text("list"), kDir + "manage.lua|" + helper);
    for (const char* name : {"scripts/helper", "scripts/helper.lua"})
        EXPECT_EQ(text("running", {Dynamic(name)}), "true") << name;
    EXPECT_EQ(text("running", {Dynamic("scripts/nothing")}), "false");

    // Globals of the other script, read by type and written.
    const struct {
        const char* global;
        const char* read;
    } reads[] = {{"answer", "number:12"}, {"word", "string:hello"}, {"flag", "boolean:true"},
                 {"tbl", "nil:nil"},      {"missing", "nil:nil"}};
    for (const auto& r : reads) EXPECT_EQ(text("ask", {Dynamic("scripts/helper"), Dynamic(r.global)}), r.read) << r.global;
    manage->call("give", {Dynamic("scripts/helper"), Dynamic("word"), Dynamic("bye")});
    EXPECT_EQ(text("ask", {Dynamic("scripts/helper"), Dynamic("word")}), "string:bye");
    EXPECT_EQ(text("ask", {Dynamic("scripts/nothing"), Dynamic("word")}), "nil:nil");

    traced.clear();
    manage->call("poke", {Dynamic("scripts/helper"), Dynamic("twice"), list({Dynamic(4), Dynamic("x")})});
    EXPECT_EQ(heard("helper twice"), (std::vector<std::string>{"helper twice 8 x"}));

    // Messages show in the serving host's debug mode (the helper, created last).
    manage->call("give", {Dynamic("scripts/helper"), Dynamic("luaDebugMode"), Dynamic(true)});
    traced.clear();
    manage->call("start", {Dynamic("scripts/helper")});
    manage->call("start", {Dynamic("scripts/nothing")});
    manage->call("drop", {Dynamic("scripts/nothing")});
    EXPECT_EQ(traced, (std::vector<std::string>{"addLuaScript: The script \"" + helper + "\" is already running!",
                                                "addLuaScript: Script doesn't exist!",
                                                "removeLuaScript: Script doesn't exist!"}));
    EXPECT_EQ(screen->luaArray.size(), 2u) << "nothing started twice";

    manage->call("drop", {Dynamic("scripts/helper"), Dynamic(true)});
    EXPECT_EQ(text("list"), kDir + "manage.lua|" + helper) << "the second flag removes nothing";
    manage->call("drop", {Dynamic("scripts/helper")});
    EXPECT_EQ(text("list"), kDir + "manage.lua");
    EXPECT_EQ(text("running", {Dynamic("scripts/helper")}), "false");
    traced.clear();
    screen->callOnLuas("onPing", {Dynamic("after")});
    EXPECT_EQ(heard("helper"), std::vector<std::string>{}) << "a dropped script hears nothing";

    // Started again on purpose: two hosts of one file, lookups find the first; a script that
    // fails to load stays listed under no name.
    manage->call("start", {Dynamic("scripts/helper")});
    manage->call("start", {Dynamic("scripts/helper"), Dynamic(true)});
    manage->call("start", {Dynamic("scripts/syntax")});
    EXPECT_EQ(text("list"), kDir + "manage.lua|" + helper + "|" + helper + "|");
    screen->luaArray[2]->set("word", Dynamic("second"));
    EXPECT_EQ(text("ask", {Dynamic("scripts/helper"), Dynamic("word")}), "string:hello");
    manage->call("give", {Dynamic("scripts/helper"), Dynamic("word"), Dynamic("both")});
    EXPECT_EQ(text("ask", {Dynamic("scripts/helper"), Dynamic("word")}), "string:both");
}

TEST_F(ScriptManage, EventsSentFromAScriptHonourSelfExclusionsAndStops) {
    auto helper = start("helper.lua");
    auto leaver = start("leaver.lua");
    const struct {
        const char* event;
        Dynamic ignoreStops, ignoreSelf, exclusions;
        std::vector<std::string> heard;
    } cases[] = {
        {"onPing", Dynamic(), Dynamic(), Dynamic(), {"helper heard p", "leaver heard p"}},
        {"onPing", Dynamic(false), Dynamic(false), Dynamic(), {"manage heard p", "helper heard p", "leaver heard p"}},
        {"onPing", Dynamic(false), Dynamic(false), list({Dynamic(kDir + "helper.lua"), Dynamic(kDir + "leaver.lua")}),
         {"manage heard p"}},
        {"onPing", Dynamic(false), Dynamic(true), Dynamic::stringMap(), {"helper heard p", "leaver heard p"}},
        {"onStopper", Dynamic(false), Dynamic(), Dynamic(), {"helper heard stopper"}},
        {"onStopper", Dynamic(true), Dynamic(), Dynamic(), {"helper heard stopper", "leaver heard stopper"}},
    };
    for (const auto& c : cases) {
        // The leaver drops itself on every ping: it goes back before each case.
        if (std::find(screen->luaArray.begin(), screen->luaArray.end(), leaver) == screen->luaArray.end())
            screen->luaArray.push_back(leaver);
        traced.clear();
        manage->call("send", {Dynamic(c.event), list({Dynamic("p")}), c.ignoreStops, c.ignoreSelf, c.exclusions});
        std::vector<std::string> got;
        for (const auto& t : traced)
            if (t.find(" heard ") != std::string::npos) got.push_back(t);
        EXPECT_EQ(got, c.heard) << c.event << " stops " << c.ignoreStops.toString() << " self "
                                << c.ignoreSelf.toString();
    }
}

TEST_F(ScriptManage, AScriptDroppingItselfMidEventLeavesTheNextOneHearingIt) {
    start("helper.lua");  // its create event pings, before the leaver is there to hear it
    auto leaver = runtime::make<TambleLua>(kDir + "leaver.lua");
    screen->luaArray.insert(screen->luaArray.begin() + 1, leaver);
    traced.clear();
    screen->callOnLuas("onPing", {Dynamic(1)});
    std::vector<std::string> got;
    for (const auto& t : traced)
        if (t.find(" heard 1") != std::string::npos) got.push_back(t);
    EXPECT_EQ(got, (std::vector<std::string>{"manage heard 1", "leaver heard 1", "helper heard 1"}));
    EXPECT_EQ(text("list"), kDir + "manage.lua|" + kDir + "helper.lua");
}

TEST_F(ScriptManage, MissingNamesFailInTheCallingScript) {
    // Lua's own form: the calling line, then the message, with no prefix of the bridge.
    const struct {
        const char* call;
        int line;
        const char* message;
    } cases[] = {
        {"callOnLuas", 20, "bad argument #1 to 'callOnLuas' (string expected, got nil)"},
        {"callScript1", 21, "bad argument #1 to 'callScript' (string expected, got nil)"},
        {"callScript2", 22, "bad argument #2 to 'callScript' (string expected, got nil)"},
        {"getGlobal1", 23, "bad argument #1 to 'getGlobalFromScript' (string expected, got nil)"},
        {"getGlobal2", 24, "bad argument #2 to 'getGlobalFromScript' (string expected, got nil)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text("fails", {Dynamic(c.call)}),
                  "false " + kDir + "manage.lua:" + std::to_string(c.line) + ": " + c.message);
    // An event that fails so is reported with the same text.
    manage->set("luaDebugMode", true);
    traced.clear();
    manage->call("failing");
    EXPECT_EQ(traced, (std::vector<std::string>{"ERROR (failing): " + kDir +
                                                 "manage.lua:30: bad argument #1 to 'callOnLuas' (string expected, got nil)"}));
}

TEST_F(ScriptManage, CloseStopsTheAskingScriptWhicheverHostServes) {
    auto helper = start("helper.lua");  // created last: it serves the host functions
    EXPECT_EQ(text("shut"), "true");
    EXPECT_TRUE(manage->closed);
    EXPECT_FALSE(helper->closed);
    traced.clear();
    screen->callOnLuas("onPing", {Dynamic("x")});
    EXPECT_EQ(traced, (std::vector<std::string>{"helper heard x"}));
    // Still listed and still running, its globals still reachable.
    EXPECT_EQ(screen->luaArray.size(), 2u);
    EXPECT_EQ(helper->call("shut"), Dynamic(true));
    EXPECT_TRUE(helper->closed);
}

TEST_F(ScriptManage, DebugLinesJoinTheirValuesAndAlwaysShow) {
    traced.clear();
    manage->call("shout");
    EXPECT_EQ(traced, (std::vector<std::string>{"", "ab", "1true2.5"}));
}

TEST_F(ScriptManage, InlineCodeRunsWithThePresetVariables) {
    auto inline_ = start("inline.lua");
    inline_->set("luaDebugMode", true);
    auto run = [&](const std::string& code) {
        const Dynamic v = inline_->call("run", {Dynamic(code)});
        return v.toString();
    };
    const struct {
        const char* code;
        const char* result;
        const char* error;  // part of the red line, or none
    } cases[] = {
        {"1 + 2", "number:3", nullptr},
        {"var a = [1, 2]; a.push(3); a", "table:1,2,3", nullptr},
        {"'ab' + 'c'", "string:abc", nullptr},
        {"game", "nil:nil", nullptr},  // an object does not come back
        {"game == PlayState.instance", "boolean:true", nullptr},
        {"kept = 5; kept", "number:5", nullptr},
        {"kept * 2", "number:10", nullptr},  // globals stay between runs
        {"var local = 1; local", "number:1", nullptr},
        {"local", "nil:nil", "Unknown variable: local"},  // locals do not
        {"break", "nil:nil", "Invalid break"},
        {"continue", "nil:nil", "Invalid continue"},
        {"1 +", "nil:nil", "iscript:1:"},
        {"\n\n1 +", "nil:nil", "iscript:3:"},
        {"1 +", "nil:nil", "iscript:1:"},  // line numbers count from each piece's start
        {"setVar('spot', 42); getVar('spot')", "number:42", nullptr},
        {"getVar('absent')", "nil:nil", nullptr},
        {"removeVar('absent')", "boolean:false", nullptr},
        {"LumG != null && LumSprite != null && Conductor != null && CustomSubstate != null", "boolean:true", nullptr},
        {"setVar != null && getVar != null && removeVar != null", "boolean:true", nullptr},
    };
    for (const auto& c : cases) {
        traced.clear();
        EXPECT_EQ(run(c.code), c.result) << c.code;
        if (c.error) {
            ASSERT_EQ(traced.size(), 1u) << c.code;
            EXPECT_EQ(traced[0].rfind(kDir + "inline.lua:run - ", 0), 0u) << traced[0];
            EXPECT_NE(traced[0].find(c.error), std::string::npos) << traced[0];
        } else {
            EXPECT_EQ(traced, std::vector<std::string>{}) << c.code;
        }
    }
    // A value stored by inline code is a property to the scripts.
    EXPECT_EQ(inline_->call("prop", {Dynamic("spot")}).toString(), "42");
    EXPECT_EQ(run("removeVar('spot')"), "boolean:true");
    EXPECT_NE(inline_->call("prop", {Dynamic("spot")}).toString(), "42");

    // Classes by name for every script's inline code; an unknown one is bound to nothing.
    traced.clear();
    inline_->call("lib", {Dynamic("LumText"), Dynamic("lumen.text")});
    inline_->call("lib", {Dynamic("Nothing"), Dynamic("no.such")});
    EXPECT_EQ(traced, std::vector<std::string>{});
    auto other = start("inline.lua");
    EXPECT_EQ(other->call("run", {Dynamic("new LumText(0, 0, 10, 'x').text")}).toString(), "string:x");
    EXPECT_EQ(other->call("run", {Dynamic("Nothing == null && kept == 5")}).toString(), "boolean:true");

    // The next play screen starts a fresh runner.
    TambleLua::iscript = nullptr;
    EXPECT_EQ(run("kept"), "nil:nil");
}

// Enumerations are reached by name like classes: by full path from Lua, bound by
// addHaxeLibrary for inline code; a value answers its constructors, its tag and its index.
TEST_F(ScriptManage, EnumerationValuesAreReadByNameFromLuaAndInlineCode) {
    auto inline_ = start("inline.lua");
    inline_->set("luaDebugMode", true);
    const std::string layout = "lumen.system.debug.LumDebuggerLayout";
    auto classProp = [&](const char* path) {
        return inline_->call("classProp", {Dynamic(layout), Dynamic(path)}).toString();
    };
    const struct {
        const char* path;
        const char* text;
    } fromClass[] = {
        {"RIGHT.tag", "RIGHT"},
        {"RIGHT.index", "5"},
        {"RIGHT.TOP.index", "3"},  // a constructor read off a value
        {"STANDARD.index", "0"},
        {"RIGHT", "nil"},  // the value itself has no Lua form
    };
    for (const auto& c : fromClass) EXPECT_EQ(classProp(c.path), c.text) << c.path;

    traced.clear();
    inline_->call("lib", {Dynamic("LumDebuggerLayout"), Dynamic("lumen.system.debug")});
    auto run = [&](const char* code) { return inline_->call("run", {Dynamic(code)}).toString(); };
    EXPECT_EQ(run("LumDebuggerLayout.RIGHT.tag + ' ' + LumDebuggerLayout.RIGHT.index"), "string:RIGHT 5");
    EXPECT_EQ(run("LumDebuggerLayout.RIGHT.TOP == LumDebuggerLayout.TOP"), "boolean:true");
    EXPECT_EQ(run("LumDebuggerLayout.RIGHT.nothing == null && LumDebuggerLayout.NOTHING == null"), "boolean:true");
    EXPECT_EQ(run("'' + LumDebuggerLayout.BIG"), "string:LumDebuggerLayout.BIG");
    EXPECT_EQ(run("setVar('layout', LumDebuggerLayout.RIGHT); 1"), "number:1");
    EXPECT_EQ(traced, std::vector<std::string>{});
    // The same value through the property path of a plain script.
    const struct {
        const char* path;
        const char* text;
    } fromVariable[] = {{"layout.tag", "RIGHT"}, {"layout.index", "5"}, {"layout.MICRO.tag", "MICRO"}};
    for (const auto& c : fromVariable)
        EXPECT_EQ(inline_->call("prop", {Dynamic(c.path)}).toString(), c.text) << c.path;
}

TEST_F(ScriptManage, TheRunnersParserInterpreterAndVariablesAreReachableByName) {
    auto inline_ = start("inline.lua");
    inline_->set("luaDebugMode", true);
    auto run = [&](const runtime::Ref<TambleLua>& host, const std::string& code) {
        return host->call("run", {Dynamic(code)}).toString();
    };
    auto other = start("inline.lua");
    inline_->call("lib", {Dynamic("InlineScript")});
    inline_->call("lib", {Dynamic("TambleLua")});
    traced.clear();
    // A defined name set on the shared parser holds for the conditional sections of later code,
    // also another script's.
    const std::string test = "#if SHOWN 'shown' #else 'not' #end";
    EXPECT_EQ(run(inline_, test), "string:not");
    EXPECT_EQ(run(inline_, "InlineScript.parser.preprocesorValues.set('SHOWN', true); 1"), "number:1");
    EXPECT_EQ(run(inline_, test), "string:shown");
    EXPECT_EQ(run(other, test), "string:shown");
    // The runner's interpreter and variables are the live ones.
    EXPECT_EQ(run(inline_, "kept = 5; TambleLua.iscript.variables.get('kept')"), "number:5");
    EXPECT_EQ(run(inline_, "TambleLua.iscript.interp.variables.set('made', 7); made"), "number:7");
    EXPECT_EQ(run(other, "TambleLua.iscript.interp.variables == TambleLua.iscript.variables && made == 7"),
              "boolean:true");
    EXPECT_EQ(traced, std::vector<std::string>{});
    // And from Lua by class path.
    EXPECT_EQ(inline_->call("classProp", {Dynamic("InlineScript"), Dynamic("parser.allowTypes")}), Dynamic("true"));
    EXPECT_EQ(inline_->call("classProp", {Dynamic("InlineScript"), Dynamic("parser.line")}), Dynamic("1"));
    EXPECT_EQ(inline_->call("classProp", {Dynamic("TambleLua"), Dynamic("iscript.interp.depth")}), Dynamic("0"));
    run(inline_, "InlineScript.parser.preprocesorValues.remove('SHOWN')");  // the parser outlives the test
}

TEST_F(ScriptManage, NamesResolveThroughTheModFoldersThenThePathThenTheAssets) {
    write("mods/scripts/foo.lua", "where = 'top'");
    write("mods/luatest/scripts/foo.lua", "where = 'mod'");
    write("assets/scripts/base.lua", "where = 'assets'");
    write("mods/scripts/own.lua", "where = 'own'");
    const struct {
        const char* name;
        std::string listed;  // the resolved path the new host is listed under
    } cases[] = {
        {"scripts/foo", "mods/luatest/scripts/foo.lua"},  // the current mod first
        {"scripts/base.lua", "assets/scripts/base.lua"},
        {"mods/scripts/own", "mods/scripts/own.lua"},  // the path itself
    };
    for (const auto& c : cases) {
        manage->call("start", {Dynamic(c.name)});
        ASSERT_FALSE(screen->luaArray.empty());
        EXPECT_EQ(screen->luaArray.back()->scriptName, c.listed) << c.name;
        EXPECT_EQ(text("running", {Dynamic(c.name)}), "true") << c.name;
    }
    // The same file under another path text is another script.
    screen->luaArray.resize(1);
    start("../../scripts/foo.lua");
    EXPECT_EQ(text("running", {Dynamic("mods/scripts/foo")}), "false");
    EXPECT_EQ(text("ask", {Dynamic("scripts/foo"), Dynamic("where")}), "nil:nil");
}
