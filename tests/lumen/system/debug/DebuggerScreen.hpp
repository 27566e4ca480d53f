#pragma once
// A whole game in a real window with a display container over it, as a script would add
// one, for the debugger kit's drawn tests. The game is as large as the window, so stage,
// window and container coordinates are the same; the pointer is fed as SDL events.

#include <filesystem>
#include <string>

#include "lumen/GameWindow.hpp"
#include "lumen/system/debug/TooltipOverlay.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TestWindow.hpp"

namespace lumen::test {

class DebuggerScreen : public WidgetGameWindow {
protected:
    static constexpr uint32_t kBackground = 0xFF204060;

    DebuggerScreen() : WidgetGameWindow(kBackground) {}
    void SetUp() override {
        WidgetGameWindow::SetUp();
        if (!game) return;
        container = runtime::make<platform::DisplaySprite>();
        game->addChild(container.get());
    }
    void TearDown() override {
        Tooltip::_tooltips.clear();
        Tooltip::_container = nullptr;
        if (game && container) game->removeChild(container.get());
        container = nullptr;
        WidgetGameWindow::TearDown();
    }

    void move(int x, int y) {
        bmtest::pushMotion(x, y);
        frame();
    }
    void press(int x, int y) {
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, x, y);
        frame();
    }
    void release(int x, int y) {
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, x, y);
        frame();
    }
    void click(int x, int y) {
        move(x, y);
        press(x, y);
        release(x, y);
    }
    // The drawn picture, also kept under the build folder for a look (the folder the test
    // started in, whatever folder it works in later).
    runtime::Ref<platform::BitmapData> keepShot(const std::string& name) {
        runtime::Ref<platform::BitmapData> s = shot();
        std::filesystem::create_directories(shots_);
        EXPECT_TRUE(s->savePng((shots_ / (name + ".png")).string()));
        return s;
    }

    runtime::Ref<platform::DisplaySprite> container;

private:
    const std::filesystem::path shots_ = std::filesystem::current_path() / "screenshots";
};

inline int red(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int blue(uint32_t c) { return int(c & 0xFF); }

}  // namespace lumen::test
