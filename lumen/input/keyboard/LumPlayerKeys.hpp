#pragma once
// The keys as the player presses them: fed by the window's own key events before any listener
// sees them, and stepped once per game step by the game itself. Nothing script code reaches
// writes them (the keyboard's switches, its reset, its cells' states, the stage's listeners),
// so the player's way out of a screen reads them.

#include <cstdint>
#include <vector>

namespace platform {
class Stage;
}

namespace lumen {

class LumPlayerKeys {
public:
    // Takes the stage's key events from now on; every key starts up.
    static void watch(platform::Stage& stage);
    static void keyEvent(int32_t code, bool down);
    // The game's step: a key that went down since the last step reads just pressed in this one.
    static void step();
    // Every key up, as when the window loses focus.
    static void reset();
    static bool anyJustPressed(const std::vector<int32_t>& codes);
    // Whether any key went down for this step: most steps none did, and nothing is looked up.
    static bool anyJustPressed();
};

}  // namespace lumen
