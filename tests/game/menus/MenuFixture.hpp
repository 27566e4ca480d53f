#pragma once
// The menus' window fixture.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "platform/BitmapData.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/DiscordClient.hpp"
#include "source/FlashingState.hpp"
#include "source/MainMenuState.hpp"
#include "source/ManifestResources.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/TitleState.hpp"
#include "source/WeekData.hpp"
#include "support/GameFolderWindow.hpp"

namespace menutest {

namespace fs = std::filesystem;
using lumen::LumG;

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
// Records the path service's requests afresh, until stopRecording.
inline void recordRequests() {
    requests().clear();
    Paths::requestHook = &record;
}
inline void stopRecording() { Paths::requestHook = nullptr; }
// Sounds whose key holds `name` asked of the path service while recording.
inline int soundsAsked(const std::string& name) {
    int n = 0;
    for (const Request& r : requests()) n += r.kind == "sound" && r.key.find(name) != std::string::npos;
    return n;
}

// A 1280 x 720 game over the game's own assets (linked into a scratch working folder), its
// globals reset around each test and every trace line collected.
class MenuWindow : public bmtest::GameFolderWindow {
protected:
    explicit MenuWindow(const runtime::ClassInfo* initialState = nullptr) : GameFolderWindow("bm_menus", initialState) {}

    void fillFolder() override {
        linkSource("assets");
        linkSource("manifest");
        // The four asset libraries, as the game's start registers them.
        ManifestResources::init(runtime::Dynamic());
        ManifestResources::loadLibraries();
    }
    void clearGlobals() override {
        GameFolderWindow::clearGlobals();
        WeekData::staticInit();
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
    // The time the test clock moves on in that many frames.
    double seconds(int frames) const { return frames * 0.017; }
    // A frame's picture (at the game's own size with `fullSize`), also kept as
    // artefacts/menus/NAME.png under the build folder.
    runtime::Ref<platform::BitmapData> keep(const char* name, bool fullSize = false) {
        const fs::path folder = home_ / "artefacts" / "menus";
        fs::create_directories(folder);
        runtime::Ref<platform::BitmapData> s = fullSize ? fullShot() : shot();
        s->savePng((folder / (std::string(name) + ".png")).string());
        return s;
    }
};

// A menu window whose player has the default controls, as the title screen sets them up.
class ControlledMenuWindow : public MenuWindow {
protected:
    void SetUp() override {
        MenuWindow::SetUp();
        if (!game) return;
        PlayerSettings::init();
        ClientPrefs::reloadControls();
    }
};

}  // namespace menutest
