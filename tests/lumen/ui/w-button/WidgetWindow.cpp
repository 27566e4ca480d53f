#include "lumen/ui/w-button/WidgetWindow.hpp"

#include <filesystem>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/LumSplash.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassBuilder.hpp"

RT_REFLECT(wbutton::EventState, "tests.wbutton.EventState", lumen::LumState) {}

namespace wbutton {

using lumen::LumG;

void WidgetWindow::SetUp() {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "bm_wbutton_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    saveDir = pattern;
    setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
    lumen::LumSplash::nextState = nullptr;
    LumG::staticInit();
    platform::setTimerSource([this] { return now; });
    game = runtime::make<lumen::LumGame>(kWidth, kHeight, &EventState::staticClass(), 60, 60, true, false);
    game->addToStage(app->stage());
    frame();
    LumG::camera->bgColor = int32_t(0xFF000000);
    if (LumG::mouse) LumG::mouse->set_visible(false);
    lumen::LumUI9SliceSprite::sectionCache.reset();
    lumen::LumUI9SliceSprite::cacheCounter.reset();
}

void WidgetWindow::TearDown() {
    if (game) {
        lumen::LumUI9SliceSprite::sectionCache.reset();
        lumen::LumUI9SliceSprite::cacheCounter.reset();
        LumG::staticInit();
        game = nullptr;
        platform::resetTimerSource();
        unsetenv("BRIGHTMORROW_SAVE_DIR");
        std::error_code ec;
        std::filesystem::remove_all(saveDir, ec);
    }
    bmtest::sdl::showCursor();
    WindowTest::TearDown();
}

void WidgetWindow::frame() {
    now += 17;
    app->step();
}

void WidgetWindow::moveTo(int x, int y) {
    bmtest::pushMotion(x, y);
    frame();
}

void WidgetWindow::click(int x, int y) {
    moveTo(x, y);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, x, y);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, x, y);
    frame();
}

void WidgetWindow::add(lumen::LumBasic* b) { state().addBasic(b); }

EventState& WidgetWindow::state() { return *dynamic_cast<EventState*>(game->_state.get()); }

std::string WidgetWindow::takeNames() {
    std::string s;
    for (const SentEvent& e : state().events) s += (s.empty() ? "" : " ") + e.name;
    state().events.clear();
    return s;
}

std::vector<SentEvent> WidgetWindow::take() {
    std::vector<SentEvent> out = std::move(state().events);
    state().events.clear();
    return out;
}

runtime::Ref<platform::BitmapData> WidgetWindow::screen() {
    runtime::Ref<platform::BitmapData> pixels;
    const platform::ListenerId id = app->stage().addRenderCallback(
        [&](platform::Renderer& r) { pixels = r.readPixels(platform::Rect{0, 0, kWidth, kHeight}); });
    frame();
    app->stage().removeRenderCallback(id);
    return pixels;
}

}  // namespace wbutton
