#pragma once
// An interaction window in a running game, made as a script makes it: tooltips get the
// display container first, then the window is made with it and shown in it, and the debugger
// front end is visible. The owner's per-frame update of the window is the test's `turn`.

#include "DebuggerScreen.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/debug/interaction/Interaction.hpp"
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"

namespace lumen::test {

class InteractionScreen : public DebuggerScreen {
protected:
    void SetUp() override {
        DebuggerScreen::SetUp();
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
        if (LumG::debugger) LumG::debugger->set_visible(false);
        if (LumG::mouse) LumG::mouse->enabled = true;
        DebuggerScreen::TearDown();
    }
    // The owner's update, then a frame.
    void turn() {
        window->update();
        frame();
    }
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

}  // namespace lumen::test
