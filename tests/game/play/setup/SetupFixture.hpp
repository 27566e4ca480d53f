#pragma once
// A play screen entered through the engine's state switch in a real window, on the game's own
// assets and libraries, with a scratch mods/ folder for files a test adds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"

namespace playtest {

class PlayWindow : public menutest::MenuWindow {
protected:
    void clearGlobals() override {
        MenuWindow::clearGlobals();
        PlayState::isPixelStage = false;
        PlayState::curStage.clear();
        PlayState::seenCutscene = false;
        PlayState::prevCamFollow = nullptr;
        PlayState::prevCamFollowPos = nullptr;
        lumen::LumAnimationController::globalSpeed = 1;
    }

    // The file under the scratch folder (mods/..., data files a test writes).
    void write(const std::string& rel, const std::string& text) {
        const std::filesystem::path p = std::filesystem::path(folder_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(std::filesystem::path(folder_) / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The chart as the free-play menu loads it.
    static runtime::Dynamic builtInChart(const std::string& song) { return Song::loadFromJson(song, song); }

    // The chart goes to SONG, a new screen is switched to, and the frames run until it is up.
    PlayState* enter(const runtime::Dynamic& chart, int frames = 3) {
        PlayState::SONG = chart;
        lumen::LumG::switchState(runtime::make<PlayState>().get());
        for (int i = 0; i < frames; ++i) frame();
        return state<PlayState>();
    }
};

}  // namespace playtest
