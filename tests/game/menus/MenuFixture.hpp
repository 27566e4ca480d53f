#pragma once
// The menus' window fixture.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameTree.hpp"
#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "platform/BitmapData.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/DiscordClient.hpp"
#include "source/FlashingState.hpp"
#include "source/Highscore.hpp"
#include "source/MainMenuState.hpp"
#include "source/ManifestResources.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/TitleState.hpp"
#include "source/WeekData.hpp"
#include "support/TempFolder.hpp"

namespace menutest {

namespace fs = std::filesystem;
using lumen::LumG;

struct PathsReset : GameTree {
    using GameTree::resetPaths;
};

// Every asset asked of the path service while a test records them (Paths::requestHook).
struct Request {
    std::string kind, key;
    bool found;
};
inline std::vector<Request>& requests() {
    static std::vector<Request> list;
    return list;
}
inline void record(const std::string& kind, const std::string& key, bool found) {
    requests().push_back({kind, key, found});
}

// A 1280 x 720 game over the game's own assets (linked into a scratch working folder), its
// globals reset around each test and every trace line collected.
class MenuWindow : public lumen::test::GameWindow {
protected:
    explicit MenuWindow(const runtime::ClassInfo* initialState = nullptr) : GameWindow(1280, 720, initialState) {}

    void SetUp() override {
        BM_REQUIRE_DISPLAY();
        home_ = fs::current_path();
        folder_ = bmtest::makeTempFolder("bm_menus");
        ASSERT_FALSE(folder_.empty());
        fs::create_directory_symlink(BM_SOURCE_DIR "/assets", fs::path(folder_) / "assets");
        fs::create_directory_symlink(BM_SOURCE_DIR "/manifest", fs::path(folder_) / "manifest");
        fs::current_path(folder_);
        PathsReset::resetPaths();
        // The four asset libraries, as the game's start registers them.
        ManifestResources::init(runtime::Dynamic());
        ManifestResources::loadLibraries();
        savedHook_ = runtime::traceHook();
        runtime::setTraceHook(runtime::Dynamic::function([this](runtime::Args a) {
            traces.push_back(traceLine(a));
            return runtime::Dynamic();
        }));
        beforeGame();
        GameWindow::SetUp();
    }
    // Runs once the working folder is in place, before the game exists.
    virtual void beforeGame() {}
    void TearDown() override {
        GameWindow::TearDown();
        runtime::setTraceHook(savedHook_);
        PathsReset::resetPaths();
        fs::current_path(home_);
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    void clearGlobals() override {
        ClientPrefs::staticInit();
        Conductor::staticInit();
        Highscore::staticInit();
        Achievements::staticInit();
        WeekData::staticInit();
        PlayerSettings::reset();
        TitleState::initialized = false;
        TitleState::closedState = false;
        FlashingState::leftState = false;
        MainMenuState::curSelected = 0;
        PlayState::SONG = runtime::Dynamic();
        PlayState::isStoryMode = false;
        PlayState::storyWeek = 0;
        DiscordClient::isInitialized = false;
        lumen::LumTransitionableState::skipNextTransIn = false;
        lumen::LumTransitionableState::skipNextTransOut = false;
        CustomFadeTransition::finishCallback = nullptr;
    }
    template <class T>
    T* open() {
        LumG::switchState(runtime::make<T>().get());
        frame();
        return dynamic_cast<T*>(game->_state.get());
    }
    void press(std::initializer_list<const char*> keys) {
        for (const char* k : keys) bmtest::pushNamedKeyDown(k);
        frame();
        for (const char* k : keys) bmtest::pushNamedKeyUp(k);
        frame();
    }
    void tap(const char* key) { press({key}); }
    template <class T>
    T* state() const {
        return dynamic_cast<T*>(game->_state.get());
    }
    // Frames until the running state is a T (at most `limit`); -1 when it never came.
    template <class T>
    int waitFor(int limit) {
        for (int n = 0; n <= limit; ++n) {
            if (dynamic_cast<T*>(game->_state.get())) return n;
            frame();
        }
        return -1;
    }
    void settle(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool traced(const std::string& part) const {
        for (const std::string& t : traces)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    // The time the test clock moves on in that many frames.
    double seconds(int frames) const { return frames * 0.017; }
    // The window pixel showing game point (gx, gy).
    uint32_t at(const platform::BitmapData& shot, double gx, double gy) const {
        const auto& mode = *LumG::scaleMode;
        return shot.getPixel32(int(mode.offset->x + gx * mode.scale->x), int(mode.offset->y + gy * mode.scale->y));
    }
    // A frame's picture, also kept as artefacts/menus/NAME.png under the build folder.
    runtime::Ref<platform::BitmapData> keep(const char* name) {
        const fs::path folder = home_ / "artefacts" / "menus";
        fs::create_directories(folder);
        runtime::Ref<platform::BitmapData> s = shot();
        s->savePng((folder / (std::string(name) + ".png")).string());
        return s;
    }

    std::vector<std::string> traces;
    std::string folder_;
    fs::path home_;
    runtime::Dynamic savedHook_;
};

}  // namespace menutest
