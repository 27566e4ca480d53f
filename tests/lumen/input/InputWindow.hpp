#pragma once
// A running game in a real window, fed by SDL events pushed into that window: the whole
// input path from the window system to the engine's managers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "platform/TestWindow.hpp"

namespace lumen::test {

using namespace bmtest;

// A 160 x 90 game in the 320 x 240 window: scaled by 2 and letterboxed 30 pixels down.
class InputWindow : public GameWindow {
protected:
    InputWindow() : GameWindow(160, 90) {}
    void gameMade() override {
        LumG::signals->postUpdate->add(lumen::LumSignal::Listener([this] {
            for (const auto& s : LumG::swipes) swipes.push_back({s->ID, s->get_distance(), s->get_degrees()});
        }));
    }
    void key(uint32_t type, int32_t sym, int32_t scancode) { pushKey(type, sym, scancode); }

    struct SwipeSeen {
        int32_t id;
        double distance, degrees;
    };
    std::vector<SwipeSeen> swipes;
};

}  // namespace lumen::test
