// A mod script's save slots, files and strings, checked by what lands on disk and what the
// script reads back; paths that leave the game's folders are refused.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "ScriptModFixture.hpp"
#include "lumen/LumG.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/Assets.hpp"
#include "runtime/Unserializer.hpp"
#include "support/ChildProcess.hpp"

using runtime::Dynamic;

namespace {
struct ScriptFiles : ScriptModFixture {
    std::unique_ptr<TambleLua> script;
    void SetUp() override {
        ScriptModFixture::SetUp();
        script = host("files.lua");
        ASSERT_TRUE(script->lua);
    }
    void TearDown() override {
        platform::Assets::reset();
        script.reset();
        ScriptModFixture::TearDown();
    }
    Dynamic call(const char* f, std::vector<Dynamic> args = {}) { return script->call(f, args); }
};
}  // namespace

TEST_F(ScriptFiles, SaveWrittenAndReadBackAcrossANewHost) {
    call("writeSave", {Dynamic(42)});
    EXPECT_TRUE(tracedWith("initSaveData: Save file already initialized: filetest"));
    const auto stored = lumen::LumSharedObject::getData("filetest", "vireoenginemods");
    ASSERT_TRUE(stored) << "flushed to the slot's file";
    EXPECT_FALSE(lumen::LumSharedObject::exists("filetest", "elsewhere")) << "the slot keeps its first folder";

    // A new play screen: the slots are opened again, the data is still there.
    script.reset();
    screen = runtime::make<StandInScreen>();
    script = host("files.lua");
    traced.clear();
    EXPECT_EQ(call("unopened"), Dynamic("fallback"));
    for (const char* f : {"flushSaveData", "setDataFromSave", "getDataFromSave"})
        EXPECT_TRUE(tracedWith(std::string(f) + ": Save file not initialized: nosuch")) << f;
    EXPECT_EQ(call("readSave", {Dynamic("default")}), Dynamic(42));
    EXPECT_EQ(call("readMissingField"), Dynamic("nil")) << "an open slot's missing field gives nothing";
}

// A value the save cannot hold (a Lua function is no data) is refused where the script stores
// it, with a warning; the rest is stored and flushed, and the file reads back.
TEST_F(ScriptFiles, AValueTheSaveCannotHoldIsRefusedWhereItIsStored) {
    EXPECT_EQ(call("storeFunction").toString(), "nil");
    EXPECT_TRUE(tracedWith("setDataFromSave: filetest.fn: refused, a save cannot hold the value (Cannot serialize "
                           "luaglue.LuaCallback: not a class of saved data)"));
    const auto stored = lumen::LumSharedObject::getData("filetest", "vireoenginemods");
    ASSERT_TRUE(stored);
    const Dynamic saved = runtime::Unserializer::run(*stored);
    EXPECT_EQ(saved.rec().get("best").toInt(), 7);
    EXPECT_FALSE(saved.rec().has("fn"));
}

// The player's save against a mod: the slots the game opened are out of a script's reach,
// through the save host functions and through inline code, with a traced warning each time.
TEST_F(ScriptFiles, TheGamesSlotsAreRefusedToScriptsAndTheirOwnWork) {
    const runtime::Ref<lumen::LumSave> previous = lumen::LumG::save;
    // What the title screen and the settings do at start-up, outside any script.
    lumen::LumG::save = runtime::make<lumen::LumSave>();
    ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42"));
    lumen::LumG::save->data.rec().set("marker", Dynamic("player"));
    ASSERT_TRUE(lumen::LumG::save->flush());
    auto controls = runtime::make<lumen::LumSave>();
    ASSERT_TRUE(controls->bind("controls_v2", "saltmarsh42"));
    controls->data.rec().set("marker", Dynamic("player"));
    ASSERT_TRUE(controls->flush());
    const std::string mainFile = "saves/saltmarsh42/tamble.sol", controlsFile = "saves/saltmarsh42/controls_v2.sol";
    const std::string kept = readBack(mainFile), keptControls = readBack(controlsFile);

    const struct {
        const char* function;
        std::vector<Dynamic> args;
        const char* answer;
        const char* refused;  // the operation the warning names
    } cases[] = {
        {"touchSave", {Dynamic("tamble"), Dynamic("saltmarsh42")}, "nil", "open"},
        {"touchSave", {Dynamic("controls_v2"), Dynamic("saltmarsh42")}, "nil", "open"},
        {"inline", {Dynamic("LumG.save.erase();")}, "false", "erase"},
        {"inline", {Dynamic("LumG.save.data = {marker: 'mod'}; LumG.save.flush();")}, "false", "write"},
        {"inline", {Dynamic("LumG.save.bind('elsewhere');")}, "false", "bind"},
    };
    for (const auto& c : cases) {
        traced.clear();
        EXPECT_EQ(call(c.function, c.args).toString(), c.answer) << c.args[0].toString();
        EXPECT_TRUE(tracedWith(std::string("refused to a script (") + c.refused + "): it is the game's own"))
            << c.args[0].toString();
        EXPECT_EQ(readBack(mainFile), kept) << c.args[0].toString();
        EXPECT_EQ(readBack(controlsFile), keptControls) << c.args[0].toString();
    }
    // Its destroy is refused before it runs: the game made the slot.
    traced.clear();
    EXPECT_EQ(call("inline", {Dynamic("LumG.save.destroy(); LumG.save.isBound;")}).toString(), "nil");
    EXPECT_TRUE(tracedWith("LumSave.destroy: the game made this LumSave"));
    EXPECT_EQ(readBack(mainFile), kept);
    EXPECT_TRUE(lumen::LumG::save->isBound());
    EXPECT_EQ(lumen::LumG::save->data.rec().get("marker"), Dynamic("player"));

    // The data reads as a copy: what the script writes into it stays its own.
    traced.clear();
    EXPECT_EQ(call("inline", {Dynamic("var d = LumG.save.data; d.marker = 'mod'; LumG.save.data.marker;")}).toString(),
              "player");
    EXPECT_FALSE(tracedWith("refused"));
    EXPECT_EQ(lumen::LumG::save->data.rec().get("marker"), Dynamic("player"));
    EXPECT_EQ(readBack(mainFile), kept);

    // A mod's own slot, under the default folder, works as before.
    traced.clear();
    EXPECT_EQ(call("touchSave", {Dynamic("modslot")}), Dynamic("nil"));
    EXPECT_NE(readBack("saves/vireoenginemods/modslot.sol").find("marker"), std::string::npos);
    EXPECT_FALSE(tracedWith("refused"));

    // The game's own code still saves.
    lumen::LumG::save->data.rec().set("after", Dynamic(1));
    EXPECT_TRUE(lumen::LumG::save->flush());
    EXPECT_NE(readBack(mainFile).find("after"), std::string::npos);
    lumen::LumG::save = previous;
}

TEST_F(ScriptFiles, FilesListedWrittenReadAndDeletedInsideTheMod) {
    write("mods/luatest/data/own.txt", "mod copy");
    write("assets/data/base.txt", "base copy");
    write("assets/data/listed.txt", "built");
    write("manifest/default.json", R"({"rootPath":"../","assets":[)"
                                   R"({"id":"assets/data/listed.txt","path":"assets/data/listed.txt","type":"TEXT"}]})");
    ASSERT_TRUE(platform::Assets::loadLibrary("default", "manifest/default.json"));
    std::filesystem::create_directories(root / "mods/data");
    // saveFile writes under mods/ itself; the reader prefers the current mod's copy.
    EXPECT_EQ(call("writeFile", {Dynamic("data/own.txt"), Dynamic("top copy")}), Dynamic(true));
    EXPECT_EQ(readBack("mods/data/own.txt"), "top copy");
    EXPECT_EQ(call("read", {Dynamic("data/own.txt")}), Dynamic("mod copy"));
    EXPECT_EQ(call("read", {Dynamic("data/base.txt")}), Dynamic("base copy"));
    EXPECT_EQ(call("read", {Dynamic("data/own.txt"), Dynamic(true)}), Dynamic("nil")) << "mods ignored, no asset";
    EXPECT_EQ(call("writeFile", {Dynamic("mods/luatest/data/new.txt"), Dynamic("n"), Dynamic(true)}), Dynamic(true));
    EXPECT_EQ(readBack("mods/luatest/data/new.txt"), "n");

    EXPECT_EQ(call("exists", {Dynamic("data/new.txt")}), Dynamic(true));
    EXPECT_EQ(call("exists", {Dynamic("data/base.txt")}), Dynamic(true));
    EXPECT_EQ(call("exists", {Dynamic("data/none.txt")}), Dynamic(false));
    EXPECT_EQ(call("exists", {Dynamic("mods/luatest/data"), Dynamic(true)}), Dynamic(true)) << "a folder too";

    EXPECT_EQ(call("list", {Dynamic("mods/luatest/data")}), Dynamic("2:new.txt|own.txt"));
    EXPECT_EQ(call("list", {Dynamic("mods/luatest/none")}), Dynamic("0:"));

    EXPECT_EQ(call("remove", {Dynamic("data/new.txt")}), Dynamic(true));
    EXPECT_FALSE(std::filesystem::exists(root / "mods/luatest/data/new.txt"));
    EXPECT_EQ(call("remove", {Dynamic("data/listed.txt")}), Dynamic(true)) << "one of the build's assets";
    EXPECT_FALSE(std::filesystem::exists(root / "assets/data/listed.txt"));
    // Only in the base folder and not among the build's assets: kept.
    EXPECT_EQ(call("remove", {Dynamic("data/base.txt")}), Dynamic(false));
    EXPECT_TRUE(std::filesystem::exists(root / "assets/data/base.txt"));

    traced.clear();
    EXPECT_EQ(call("writeFile", {Dynamic("missing/folder/a.txt"), Dynamic("x")}), Dynamic(false));
    EXPECT_TRUE(tracedWith("saveFile: Error trying to save missing/folder/a.txt: "));
}

// Run only as a child: past the file-size limit every write fails part-way (SIGXFSZ ignored,
// as a full disk would), so saveFile answers false and the file it would replace stays whole.
TEST_F(ScriptFiles, ChildWritesPastTheFileSizeLimit) {
    if (!std::getenv("BM_SAVEFILE_LIMIT")) GTEST_SKIP() << "runs only as a child of ScriptFileLimit";
    const std::string old = "the mod's old settings\n";
    write("mods/data/keep.txt", old);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = 64 * 1024;  // room for this test's own log
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    EXPECT_EQ(call("writeFile", {Dynamic("data/keep.txt"), Dynamic(std::string(1 << 20, 'x'))}), Dynamic(false));
    EXPECT_TRUE(tracedWith("saveFile: Error trying to save data/keep.txt: ")) << testing::PrintToString(traced);
    EXPECT_EQ(readBack("mods/data/keep.txt"), old);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(root / "mods/data")) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"keep.txt"}) << "no temporary file is left";
    // Under the limit it writes.
    EXPECT_EQ(call("writeFile", {Dynamic("data/keep.txt"), Dynamic("new")}), Dynamic(true));
    EXPECT_EQ(readBack("mods/data/keep.txt"), "new");
}

TEST(ScriptFileLimit, AWriteCutShortLeavesTheOldFileWhole) {
    const std::string folder = bmtest::makeTempFolder("bm_fsize");
    ASSERT_FALSE(folder.empty());
    const bmtest::ChildResult r = bmtest::runTestInChild("ScriptFiles.ChildWritesPastTheFileSizeLimit", "BM_SAVEFILE_",
                                                         {"BM_SAVEFILE_LIMIT=1"}, folder + "/child.log");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("[  PASSED  ] 1 test."), std::string::npos) << r.output;
    std::filesystem::remove_all(folder);
}

TEST_F(ScriptFiles, StringsSplitTrimAndCompare) {
    EXPECT_EQ(call("strings"), Dynamic("true false true false 4[a|b||c] 1 <in  side>"));
}

TEST_F(ScriptFiles, PathsLeavingTheGameFoldersAreRefused) {
    namespace fs = std::filesystem;
    const std::string secret = (root / "outside/secret.txt").string();
    fs::create_symlink(root / "outside/secret.txt", root / "mods/luatest/link.txt");
    fs::create_directory_symlink(root / "outside", root / "mods/luatest/away");
    struct Case {
        const char* what;
        const char* function;
        std::vector<Dynamic> args;
        Dynamic answer;
    };
    const Case cases[] = {
        {"..", "read", {Dynamic("../outside/secret.txt")}, Dynamic("nil")},
        {"absolute", "read", {Dynamic(secret)}, Dynamic("nil")},
        {"link out", "read", {Dynamic("link.txt")}, Dynamic("nil")},
        {"..", "exists", {Dynamic("../outside/secret.txt")}, Dynamic(false)},
        {"absolute", "exists", {Dynamic(secret), Dynamic(true)}, Dynamic(false)},
        {"link out", "exists", {Dynamic("link.txt")}, Dynamic(false)},
        {"..", "writeFile", {Dynamic("../outside/new.txt"), Dynamic("x")}, Dynamic(false)},
        {"absolute", "writeFile", {Dynamic((root / "outside/new.txt").string()), Dynamic("x"), Dynamic(true)}, Dynamic(false)},
        {"link out", "writeFile", {Dynamic("luatest/away/new.txt"), Dynamic("x")}, Dynamic(false)},
        {"..", "remove", {Dynamic("../outside/secret.txt")}, Dynamic(false)},
        {"absolute", "remove", {Dynamic(secret)}, Dynamic(false)},
        {"link out", "remove", {Dynamic("link.txt")}, Dynamic(false)},
        {"..", "list", {Dynamic("mods/../outside")}, Dynamic("0:")},
        {"absolute", "list", {Dynamic((root / "outside").string())}, Dynamic("0:")},
        {"link out", "list", {Dynamic("mods/luatest/away")}, Dynamic("0:")},
    };
    for (const Case& c : cases) {
        traced.clear();
        EXPECT_EQ(call(c.function, c.args), c.answer) << c.function << " " << c.what;
        EXPECT_TRUE(tracedWith("refused")) << c.function << " " << c.what;
    }
    EXPECT_EQ(readBack("outside/secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(root / "outside/new.txt"));
}
