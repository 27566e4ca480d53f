#pragma once
// The story menu and the list free-play menu in a real window over the game's assets, with
// weeks of a test's own under mods/, every asset request recorded, the player's controls
// bound and screenshots kept under the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "platform/BitmapData.hpp"
#include "source/ClientPrefs.hpp"
#include "source/CoolUtil.hpp"
#include "source/FreeplayState.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/StoryMenuState.hpp"

namespace listmenu {

namespace fs = std::filesystem;
using lumen::LumG;

using menutest::Request;
using menutest::requests;

inline int red(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int blue(uint32_t c) { return int(c & 0xFF); }

class ListMenuWindow : public menutest::MenuWindow {
protected:
    void beforeGame() override {
        fs::create_directories("mods");
        requests().clear();
        Paths::requestHook = &menutest::record;
    }
    void SetUp() override {
        MenuWindow::SetUp();
        if (!game) return;
        loadControls();
    }
    void TearDown() override {
        FreeplayState::destroyFreeplayVocals();
        MenuWindow::TearDown();
        Paths::requestHook = nullptr;
    }
    void clearGlobals() override {
        MenuWindow::clearGlobals();
        StoryMenuState::weekCompleted = runtime::Dynamic::stringMap();
        StoryMenuState::curWeek = 0;
        StoryMenuState::lastDifficultyName.clear();
        FreeplayState::curSelected = 0;
        FreeplayState::lastDifficultyName.clear();
        FreeplayState::vocals = nullptr;
        CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
        PlayState::storyPlaylist = runtime::Dynamic();
        PlayState::storyDifficulty = 1;
        PlayState::campaignScore = 0;
        PlayState::campaignMisses = 0;
    }

    // A file of the scratch game folder.
    void put(const std::string& rel, const std::string& text) {
        if (fs::path(rel).has_parent_path()) fs::create_directories(fs::path(rel).parent_path());
        std::ofstream(rel, std::ios::binary) << text;
    }
    void picture(const std::string& rel, uint32_t color, int w = 200, int h = 60) {
        fs::create_directories(fs::path(rel).parent_path());
        ASSERT_TRUE(runtime::make<platform::BitmapData>(w, h, true, color)->savePng(rel));
    }
    // A week under mods/ with its title picture; `fields` is the rest of the JSON object.
    void week(const std::string& name, const std::string& fields, bool withTitle = true) {
        put("mods/weeks/" + name + ".json", "{" + fields + "}");
        if (withTitle) picture("mods/images/storymenu/" + name + ".png", 0xFF20A040);
    }
    void weekOrder(const std::string& lines) { put("mods/weeks/weekList.txt", lines); }

    int soundsNamed(const std::string& key) const {
        int n = 0;
        for (const Request& r : requests()) n += r.kind == "sound" && r.key.find(key) != std::string::npos;
        return n;
    }
    void expectEveryAssetFound() const {
        for (const Request& r : requests()) EXPECT_TRUE(r.found) << r.kind << " \"" << r.key << "\" is missing";
    }

    void hold(const char* key, int frames) {
        bmtest::pushNamedKeyDown(key);
        for (int i = 0; i < frames; ++i) frame();
        bmtest::pushNamedKeyUp(key);
        frame();
    }
};

}  // namespace listmenu
