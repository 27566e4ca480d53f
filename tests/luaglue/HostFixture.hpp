#pragma once
// The game's script host on the fixture mod: run from the fixture folder, traces collected,
// and a stand-in play screen with a sprite "hero" and a group "group" of three sprites; its
// script maps start empty with every test and go with it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "luaglue/Lua.hpp"
#include "runtime/Trace.hpp"
#include "source/TambleLua.hpp"
#include "StandInScreen.hpp"

struct HostFixture : ::testing::Test {
    std::vector<std::string> traced;
    runtime::Ref<lumen::LumSprite> hero = runtime::make<lumen::LumSprite>(10, 20);
    runtime::Ref<lumen::LumGroup> group = runtime::make<lumen::LumGroup>();
    runtime::Ref<StandInScreen> screen;
    std::filesystem::path previous = std::filesystem::current_path();
    void SetUp() override {
        std::filesystem::current_path(BM_FIXTURES);
        runtime::setTraceHook(runtime::Dynamic::function([this](runtime::Args a) {
            traced.push_back(a[0].toString());
            return runtime::Dynamic();
        }));
        for (int i = 0; i < 3; ++i) group->add(runtime::make<lumen::LumSprite>(i * 10, 0));
        screen = runtime::make<StandInScreen>();
        screen->hero = hero;
        screen->group = group;
        TambleLua::iscript = nullptr;
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        runtime::setTraceHook(runtime::standardTraceHook());
        TambleLua::instructionLimit = luaglue::Lua::kDefaultInstructionLimit;
        TambleLua::memoryLimit = luaglue::Lua::kDefaultMemoryLimit;
        TambleLua::iscript = nullptr;
        dropScreen();
    }
    // The play screen goes, and the script objects on it with it.
    void dropScreen() {
        if (screen) screen->destroy();
        screen = nullptr;
    }
    bool tracedStartsWith(const std::string& prefix) const {
        for (const auto& t : traced)
            if (t.rfind(prefix, 0) == 0) return true;
        return false;
    }
};
