#pragma once
// The script host run from a scratch game folder: mods/luatest holds a copy of the fixture
// mod's scripts, the current mod is luatest, saves go to a scratch save folder, and a folder
// "outside" beside mods/ and assets/ stands for the rest of the disk.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "HostFixture.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "source/Paths.hpp"
#include "support/TempFolder.hpp"

struct ScriptModFixture : HostFixture {
    std::filesystem::path root;
    std::string savedMod;
    void SetUp() override {
        HostFixture::SetUp();
        root = bmtest::makeTempFolder("bm_luamod");
        ASSERT_FALSE(root.empty());
        namespace fs = std::filesystem;
        fs::create_directories(root / "mods/luatest");
        fs::copy(fs::path(BM_FIXTURES) / "mods/luatest/scripts", root / "mods/luatest/scripts");
        fs::create_directories(root / "assets");
        fs::create_directories(root / "outside");
        fs::create_directories(root / "saves");
        write("outside/secret.txt", "secret");
        setenv("BRIGHTMORROW_SAVE_DIR", (root / "saves").c_str(), 1);
        lumen::LumSharedObject::setApplicationMeta("Kestrelworks", "Brightmorrow");
        fs::current_path(root);
        savedMod = Paths::currentModDirectory;
        Paths::currentModDirectory = "luatest";
    }
    void TearDown() override {
        Paths::currentModDirectory = savedMod;
        lumen::LumSharedObject::setApplicationMeta("", "");
        unsetenv("BRIGHTMORROW_SAVE_DIR");
        HostFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    std::string readBack(const std::string& rel) const {
        std::ifstream in(root / rel);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool tracedWith(const std::string& part) const {
        for (const auto& t : traced)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::unique_ptr<TambleLua> host(const char* script) {
        return std::make_unique<TambleLua>(std::string("mods/luatest/scripts/") + script);
    }
};

// The fixture mod's sandbox.lua host, started once the test's own files are in place: its
// `try` runs a line of Lua and answers what came of it.
struct SandboxFixture : ScriptModFixture {
    std::unique_ptr<TambleLua> script;
    void startSandbox() {
        script = host("sandbox.lua");
        ASSERT_TRUE(script->lua);
    }
    void TearDown() override {
        script.reset();
        ScriptModFixture::TearDown();
    }
    std::string attempt(const std::string& code) { return script->call("try", {runtime::Dynamic(code)}).toString(); }
};
