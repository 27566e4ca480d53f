#pragma once
// A 1280 x 720 game in a real window (xvfb-run) run from a scratch working folder of its own:
// the path service's caches emptied around it, the game's statics at their start-up value
// and every trace line collected. A fixture fills the folder before the game exists; keys
// arrive as SDL events.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/GameTree.hpp"
#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Sound.hpp"
#include "platform/TestWindow.hpp"
#include "source/ClientPrefs.hpp"
#include "source/PlayerSettings.hpp"
#include "support/GameStatics.hpp"
#include "support/TempFolder.hpp"
#include "support/TraceCapture.hpp"

namespace bmtest {

class GameFolderWindow : public lumen::test::GameWindow {
protected:
    // The folder is named after `prefix`.
    explicit GameFolderWindow(std::string prefix, const runtime::ClassInfo* initialState = nullptr)
        : GameWindow(1280, 720, initialState), prefix_(std::move(prefix)) {}

    void SetUp() override {
        BM_REQUIRE_DISPLAY();
        home_ = std::filesystem::current_path();
        folder_ = makeTempFolder(prefix_);
        ASSERT_FALSE(folder_.empty());
        std::filesystem::current_path(folder_);
        resetPaths();
        traceCapture_.emplace(traces, TraceCapture::Lines::WithParams);
        fillFolder();
        if (HasFatalFailure()) return;
        beforeGame();
        if (HasFatalFailure()) return;
        GameWindow::SetUp();
    }
    void TearDown() override {
        GameWindow::TearDown();
        traceCapture_.reset();
        resetPaths();
        if (!home_.empty()) std::filesystem::current_path(home_);
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    void clearGlobals() override { resetGameStatics(); }

    // The fixture's files, written in the working folder.
    virtual void fillFolder() {}
    // Runs once the folder is filled, before the game (and its sound device) exists.
    virtual void beforeGame() {}

    // A folder of the game's sources seen at that name in the working folder.
    void linkSource(const char* name) const {
        std::filesystem::create_directory_symlink(std::filesystem::path(BM_SOURCE_DIR) / name,
                                                  std::filesystem::path(folder_) / name);
    }
    static void resetPaths() {
        struct Tree : GameTree {
            using GameTree::resetPaths;
        };
        Tree::resetPaths();
    }

    // The shipped assets, with an empty mods folder beside them.
    void shippedAssets() const {
        linkSource("assets");
        std::filesystem::create_directories(std::filesystem::path(folder_) / "mods");
    }

    // What the title screen does at a start: the main slot bound, the player's controls read.
    void bindMainSlot() { ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42")); }
    static void loadControls() {
        PlayerSettings::init();
        ClientPrefs::reloadControls();
    }
    void titleStart() {
        ASSERT_NO_FATAL_FAILURE(bindMainSlot());
        loadControls();
    }
    // The main slot's file as written to disk; empty before the first flush.
    std::string mainSlotText() const {
        for (const auto& e : std::filesystem::recursive_directory_iterator(saveDir))
            if (e.path().filename() == "tamble.sol") {
                std::ifstream in(e.path());
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return {};
    }

    // A key as the window system sends it: pressed in one frame, released in the next.
    void tap(const char* key, uint16_t mod = 0) {
        pushNamedKeyDown(key, mod);
        frame();
        pushNamedKeyUp(key, mod);
        frame();
    }
    void settle(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The window pixel over a point of the game.
    std::pair<int, int> window(double gx, double gy) const {
        const auto& mode = *lumen::LumG::scaleMode;
        return {int(mode.offset->x + gx * mode.scale->x), int(mode.offset->y + gy * mode.scale->y)};
    }
    uint32_t at(const platform::BitmapData& shot, double gx, double gy) const {
        const auto [wx, wy] = window(gx, gy);
        return shot.getPixel32(wx, wy);
    }
    // A left click on a point of the game's picture, a frame after the move, the press and the release.
    void clickAt(double gx, double gy) {
        const auto [wx, wy] = window(gx, gy);
        pushMotion(wx, wy);
        frame();
        pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, wx, wy);
        frame();
        pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, wx, wy);
        frame();
    }
    // A click in the middle of a widget fixed to the screen, and a frame for what it set off.
    void clickWidget(const lumen::LumObject& w) {
        clickAt(w.x + w.get_width() / 2, w.y + w.get_height() / 2);
        frame();
    }
    // The window at that size, with frames run until the game's scale is `scale`.
    void resizeTo(int width, int height, double scale) {
        const auto& mode = *lumen::LumG::scaleMode;
        app->resizeWindow(width, height);
        pushWindow(sdl::WINDOWEVENT_SIZE_CHANGED, width, height);
        for (int tries = 0; tries < 200 && mode.scale->x != scale; ++tries) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(mode.scale->x, scale) << "the window did not take the size " << width << " x " << height;
    }
    // A frame's picture at the game's own size, pixel for pixel: the window grows to 1280 x 720
    // for it and goes back to its own size after (large frames are slow to draw). `atFullSize`
    // runs once the picture is taken, before the window shrinks back: what is laid out by the
    // window's scale reads there as it stood in the picture.
    runtime::Ref<platform::BitmapData> fullShot(const std::function<void()>& atFullSize = {}) {
        constexpr int w = 1280, h = 720;
        const double ownScale = lumen::LumG::scaleMode->scale->x;
        resizeTo(w, h, 1);
        frame();  // the first frame drawn at the new size
        runtime::Ref<platform::BitmapData> pixels;
        const platform::ListenerId id = app->stage().addRenderCallback(
            [&](platform::Renderer& r) { pixels = r.readPixels(platform::Rect{0, 0, w, h}); });
        frame();
        app->stage().removeRenderCallback(id);
        if (atFullSize) atFullSize();
        resizeTo(kWidth, kHeight, ownScale);
        return pixels;
    }
    bool traced(const std::string& part) const { return anyLineHas(traces, part); }
    // Sounds of the front end's list playing now whose file path holds `name`.
    static int soundsPlaying(const std::string& name) {
        int n = 0;
        auto* list = lumen::LumG::sound->get_list();
        for (size_t i = 0; list && i < list->members.size(); ++i) {
            lumen::LumSound* s = list->members[i].get();
            if (s && s->get_playing() && s->platformSound() && s->platformSound()->path().find(name) != std::string::npos)
                ++n;
        }
        return n;
    }

    std::vector<std::string> traces;
    std::filesystem::path home_;
    std::string folder_;

private:
    std::string prefix_;
    std::optional<TraceCapture> traceCapture_;
};

}  // namespace bmtest
