/*
 * Runs drawn tests in a real window: a game fixture steps the whole application, a camera fixture
 * renders one camera by hand, and both can return the window's pixels. Setup for a game goes from
 * save folder to globals to clock to game, and ends with one frame already run. Teardown drops the
 * game first, then the application, then the folder. Setup that stops early leaves `game` null,
 * which the game fixtures check before touching engine state.
 */
#include "lumen/GameWindow.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/camera/CameraFixture.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/LumSplash.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "platform/Renderer.hpp"
#include "platform/Timer.hpp"
#include "support/TempFolder.hpp"

namespace lumen::test {

GameWindow::GameWindow(int gameWidth, int gameHeight, const runtime::ClassInfo* initialState, int frameMs)
    : gameWidth_(gameWidth), gameHeight_(gameHeight), frameMs_(frameMs), initialState_(initialState) {}

void GameWindow::SetUp() {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    std::string pattern = bmtest::makeTempFolder("bm_window");
    ASSERT_FALSE(pattern.empty());
    saveDir = pattern;
    setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
    LumSplash::nextState = nullptr;
    LumG::staticInit();
    clearGlobals();
    // The clock reads `now` through this fixture at each call, so it must be reset before the
    // fixture is gone.
    platform::setTimerSource([this] { return now; });
    game = runtime::make<LumGame>(gameWidth_, gameHeight_, initialState_ ? initialState_ : &LumState::staticClass(),
                                  60, 60, true, false);
    game->addToStage(app->stage());
    gameMade();
    frame();
}

void GameWindow::TearDown() {
    // The early returns in SetUp come before the variable, globals and clock are changed, so after
    // one there is nothing here to undo.
    if (game) {
        LumG::staticInit();
        game = nullptr;
        clearGlobals();
        platform::resetTimerSource();
        unsetenv("BRIGHTMORROW_SAVE_DIR");
    }
    bmtest::sdl::showCursor();
    WindowTest::TearDown();
    // Only now: closing the application writes the open saves into the folder.
    if (!saveDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(saveDir, ec);
    }
}

void GameWindow::frame() {
    now += frameMs_;
    // A paced game never runs two frames in one millisecond of its clock, and input actions
    // keep one answer per millisecond: on a real clock, wait for the next one. A test's own
    // clock that stands still is left alone.
    if (game) {
        // The limit is just over one millisecond: a running clock ticks within it, and a stopped
        // one costs no more than a short wait.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::microseconds(1100);
        while (game->getTicks() == game->ticks && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    app->step();
}

runtime::Ref<platform::BitmapData> GameWindow::shot() {
    runtime::Ref<platform::BitmapData> pixels;
    // The callback writes to a local by reference, so it is removed before returning. The result
    // stays null if the step draws nothing.
    const platform::ListenerId id = app->stage().addRenderCallback(
        [&](platform::Renderer& r) { pixels = r.readPixels(platform::Rect{0, 0, kWidth, kHeight}); });
    frame();
    app->stage().removeRenderCallback(id);
    return pixels;
}

void WidgetGameWindow::SetUp() {
    GameWindow::SetUp();
    if (!game) return;
    // The base setup has already run a frame, so this colour first shows in the next one.
    LumG::camera->bgColor = int32_t(background_);
    // The engine's cursor would stand wherever an earlier test left the pointer.
    if (LumG::mouse) LumG::mouse->set_visible(false);
    LumUI9SliceSprite::sectionCache.reset();
    LumUI9SliceSprite::cacheCounter.reset();
}

void WidgetGameWindow::TearDown() {
    if (game) {
        LumUI9SliceSprite::sectionCache.reset();
        LumUI9SliceSprite::cacheCounter.reset();
    }
    GameWindow::TearDown();
}

void CameraWindow::SetUp() {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    CameraTest::resetGlobals(kWidth, kHeight);
    camera = runtime::make<LumCamera>(0, 0, kWidth, kHeight, 1);
    camera->bgColor = int32_t(0xFF000000);
    LumG::cameras->add(camera.get());
}

void CameraWindow::TearDown() {
    camera = nullptr;
    LumG::staticInit();
    WindowTest::TearDown();
}

runtime::Ref<platform::BitmapData> CameraWindow::frame(const std::function<void()>& draw) {
    // Drawing happens between lock and render. The cameras' flash sprites then become the display
    // roots, in list order, and are held by reference while the window is drawn and read.
    LumG::cameras->lock();
    draw();
    LumG::cameras->render();
    LumG::cameras->unlock();
    std::vector<runtime::Ref<runtime::Object>> roots;
    for (const runtime::Ref<LumCamera>& c : *LumG::cameras->list) roots.emplace_back(c->flashSprite.get());
    return drawAndRead([&](platform::Renderer& r) { DisplayRenderer::render(r, roots); },
                       platform::Rect{0, 0, kWidth, kHeight});
}

}  // namespace lumen::test
