#pragma once
// The game's script host on the fixture mod: run from the fixture folder, traces collected,
// and a stand-in screen with a sprite "hero" and a group "group" of three sprites.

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

struct HostFixture : ::testing::Test {
    std::vector<std::string> traced;
    runtime::Ref<lumen::LumSprite> hero = runtime::make<lumen::LumSprite>(10, 20);
    runtime::Ref<lumen::LumGroup> group = runtime::make<lumen::LumGroup>();
    std::filesystem::path previous = std::filesystem::current_path();
    void SetUp() override {
        std::filesystem::current_path(BM_FIXTURES);
        setenv("BRIGHTMORROW_HEADLESS", "1", 1);  // the load-error alert goes to stderr
        runtime::setTraceHook(runtime::Dynamic::function([this](runtime::Args a) {
            traced.push_back(a[0].toString());
            return runtime::Dynamic();
        }));
        for (int i = 0; i < 3; ++i) group->add(runtime::make<lumen::LumSprite>(i * 10, 0));
        TambleLua::instance =
            runtime::Dynamic::record({{"hero", runtime::Dynamic(hero)}, {"group", runtime::Dynamic(group)}});
        TambleLua::variables = runtime::Dynamic::stringMap();
        TambleLua::modchartSprites = runtime::Dynamic::stringMap();
        TambleLua::modchartTexts = runtime::Dynamic::stringMap();
        TambleLua::runtimeShaders = runtime::Dynamic::stringMap();
        TambleLua::iscript = nullptr;
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        runtime::setTraceHook(runtime::standardTraceHook());
        TambleLua::instance = runtime::Dynamic();
        TambleLua::instructionLimit = luaglue::Lua::kDefaultInstructionLimit;
        TambleLua::iscript = nullptr;
        TambleLua::modchartSprites = runtime::Dynamic::stringMap();
        TambleLua::modchartTexts = runtime::Dynamic::stringMap();
    }
    bool tracedStartsWith(const std::string& prefix) const {
        for (const auto& t : traced)
            if (t.rfind(prefix, 0) == 0) return true;
        return false;
    }
};
