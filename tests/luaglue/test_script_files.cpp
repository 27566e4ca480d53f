// A mod script's save slots, files and strings, checked by what lands on disk and what the
// script reads back; paths that leave the game's folders are refused.
#include <filesystem>

#include "ScriptModFixture.hpp"
#include "platform/Assets.hpp"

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
