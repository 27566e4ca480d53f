#pragma once
// SDL key symbols and scancodes to the engine's key codes, in one table.
// The symbol (layout-dependent) is tried first; keys whose symbol is not in the
// table (non-Latin layouts, accented keys) fall back to their physical scancode.

#include <cstdint>
#include <functional>

#include "platform/KeyboardEvent.hpp"

namespace platform {

class KeyMapping {
public:
    struct Key {
        int keyCode = 0;  // 0 for a key the engine has no code for
        KeyLocation location = KeyLocation::STANDARD;
    };

    // sym: an SDL_Keycode; scancode: an SDL_Scancode.
    static Key translate(int32_t sym, int32_t scancode);
    // The character the key types with the given SDL_Keymod, US layout for shifted
    // symbols; 0 for keys that type nothing.
    static int charCode(int32_t sym, uint16_t mod);
    // Visits every row of the table: SDL_Keycode, SDL_Scancode, key code.
    static void eachRow(const std::function<void(int32_t sym, int32_t scancode, int keyCode)>& visit);
    // The stage's event for an SDL key going down or up, as the window sends it (SDL_Keycode,
    // SDL_Scancode, SDL_Keymod); the caller stamps its arrival time.
    static KeyboardEvent event(bool down, int32_t sym, int32_t scancode, uint16_t mod);
};

}  // namespace platform
