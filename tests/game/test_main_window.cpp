// The main object on a real window: the title screen runs as the first state, and the
// counter is drawn over the game at (10, 3). Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "platform/TestWindow.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Main.hpp"
#include "source/TitleState.hpp"
#include "source/openfl/display/FPS.hpp"
#include "support/TempFolder.hpp"

namespace {

int64_t fixedMemory() { return 512300000; }

class MainWindow : public bmtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        std::string pattern = bmtest::makeTempFolder("bm_mainwin");
        ASSERT_FALSE(pattern.empty());
        saveDir = pattern;
        setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
        lumen::LumG::staticInit();
        ClientPrefs::staticInit();
        FPS::memoryReader = &fixedMemory;
    }
    void TearDown() override {
        Main::current = nullptr;
        Main::fpsVar = nullptr;
        lumen::LumG::staticInit();
        lumen::LumG::game = nullptr;
        FPS::memoryReader = &platform::totalMemory;
        ClientPrefs::staticInit();
        if (!saveDir.empty()) unsetenv("BRIGHTMORROW_SAVE_DIR");
        WindowTest::TearDown();
        // Only now: closing the application writes the open saves into the folder.
        if (!saveDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(saveDir, ec);
        }
    }
    std::string saveDir;
};

TEST_F(MainWindow, TitleScreenFirstAndTheCounterOverTheGame) {
    Main::main(app->stage());
    ASSERT_TRUE(Main::current);
    lumen::LumGame* game = Main::current->game();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(dynamic_cast<TitleState*>(game->_state.get()), nullptr);
    // 320 x 240: zoom 0.25, so the game is 1280 wide and 960 high.
    EXPECT_EQ(Main::current->gameWidth, 1280);
    EXPECT_EQ(Main::current->gameHeight, 960);
    EXPECT_EQ(app->stage().align(), platform::StageAlign::TOP_LEFT);
    EXPECT_EQ(app->stage().scaleMode(), platform::StageScaleMode::NO_SCALE);
    ASSERT_TRUE(Main::fpsVar);
    EXPECT_EQ(Main::fpsVar->visible, ClientPrefs::showFPS);
    Main::fpsVar->visible = true;

    for (int i = 0; i < 3; ++i) app->step();
    const auto shot = drawAndRead([](platform::Renderer&) {}, platform::Rect{0, 0, kWidth, kHeight});
    const std::string text = Main::fpsVar->get_text();
    EXPECT_EQ(text.rfind("FPS: ", 0), 0u);
    EXPECT_NE(text.find("\nMemory: 512.3 MB\n"), std::string::npos) << text;

    // Lit text where the counter stands, black elsewhere.
    int lit = 0;
    for (int y = 3; y < 45; ++y)
        for (int x = 10; x < 150; ++x)
            if (((shot->getPixel32(x, y) >> 16) & 0xFF) > 160) ++lit;
    EXPECT_EQ(shot->getPixel32(300, 220), 0xFF000000u);

    // Hidden, it draws nothing but keeps counting.
    Main::fpsVar->visible = false;
    const auto hidden = drawAndRead([](platform::Renderer&) {}, platform::Rect{0, 0, kWidth, kHeight});
    int stillLit = 0;
    for (int y = 3; y < 45; ++y)
        for (int x = 10; x < 150; ++x)
            if (((hidden->getPixel32(x, y) >> 16) & 0xFF) > 160) ++stillLit;
    // (the engine's mouse pointer sits in that corner too)
    EXPECT_GT(lit - stillLit, 40);
    EXPECT_GE(Main::fpsVar->cacheCount, 5);
}

}  // namespace
