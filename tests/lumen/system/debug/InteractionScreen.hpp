#pragma once
// An interaction window in a running game, made as a script makes it: tooltips get the
// display container first, then the window is made with it and shown in it, and the debugger
// front end is visible. The game renders by blitting into its camera's buffer, where the
// window and its tools draw. The owner's per-frame update of the window is the test's `turn`.

#include "DebuggerScreen.hpp"
#include "lumen/system/debug/interaction/tools/Tool.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/debug/interaction/Interaction.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"

namespace lumen::test {

// A game in blit rendering, the way the interaction window's drawing needs it.
class BlitDebuggerScreen : public DebuggerScreen {
protected:
    void gameMade() override {
        LumG::renderTile = false;
        LumG::renderBlit = true;
        LumG::cameras->reset();
    }
    void TearDown() override {
        if (LumG::debugger) LumG::debugger->set_visible(false);
        if (LumG::mouse) LumG::mouse->enabled = true;
        DebuggerScreen::TearDown();
    }
    // Clicks a tool's button in the window (at the window's place on the stage).
    void clickButton(const Window& window, Tool& t) {
        const int x = int(window.x + t.button->x + 4), y = int(window.y + t.button->y + 4);
        click(x, y);
        move(300, 220);  // off the button again
    }
};

class InteractionScreen : public BlitDebuggerScreen {
protected:
    void SetUp() override {
        BlitDebuggerScreen::SetUp();
        if (!game) return;
        Tooltip::init(container.get());
        window = runtime::make<Interaction>(container.get());
        container->addChild(window.get());
        LumG::debugger->set_visible(true);
        frame();
    }
    void TearDown() override {
        if (window) {
            window->destroy();
            if (window->parent()) window->parent()->removeChild(window.get());
        }
        window = nullptr;
        sprites.clear();
        BlitDebuggerScreen::TearDown();
    }
    // The owner's update, then a frame.
    void turn() {
        window->update();
        frame();
    }
    void clickButton(Tool& t) { BlitDebuggerScreen::clickButton(*window, t); }
    // A solid sprite of the game's current state.
    LumSprite& sprite(double x, double y, int w, int h, uint32_t color = 0xFFE0C020) {
        runtime::Ref<LumSprite> s = runtime::make<LumSprite>(x, y);
        s->makeGraphic(w, h, int32_t(color));
        LumG::get_state()->add(s.get());
        sprites.push_back(s);
        return *s;
    }

    runtime::Ref<Interaction> window;
    std::vector<runtime::Ref<LumSprite>> sprites;
};

// Whether a pixel near (x, y), one pixel either way, is red (a thin line drawn over the
// test's blue background or over a yellow sprite).
inline bool redNear(const platform::BitmapData& s, int x, int y) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const uint32_t c = s.getPixel32(x + dx, y + dy);
            if (red(c) > 60 && red(c) > green(c) * 8 / 5 && red(c) > blue(c) + 20) return true;
        }
    return false;
}

}  // namespace lumen::test
