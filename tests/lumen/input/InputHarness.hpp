#pragma once
// A running game on a plain stage whose input managers listen to that stage. The engine's
// managers are made before the game is on a stage (LumG.init runs in the game's
// constructor), so with no application they have nothing to listen to; the harness puts
// listening ones in their places through the input front end, as LumG's mouse setter does.

#include "lumen/EngineHarness.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/touch/LumTouchManager.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"

namespace lumen::test {

class InputHarness : public EngineHarness {
protected:
    void startListening(const runtime::ClassInfo* state = &LumState::staticClass()) {
        start(state);
        auto keyboard = runtime::make<LumKeyboard>();
        ASSERT_TRUE(LumG::inputs->replace(LumG::keys.get(), keyboard.get()));
        LumG::keys = keyboard;
        auto touches = runtime::make<LumTouchManager>();
        ASSERT_TRUE(LumG::inputs->replace(LumG::touches.get(), touches.get()));
        LumG::touches = touches;
        LumG::set_mouse(runtime::make<LumMouse>(game->_inputContainer.get()).get());
    }
    void step() { frame(17); }
};

}  // namespace lumen::test
