#include "lumen/input/keyboard/LumPlayerKeys.hpp"

#include <unordered_map>

#include "lumen/LumG.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Stage.hpp"

namespace lumen {

namespace {

struct Key {
    bool down = false;
    bool wentDown = false;  // since the last step; a quick tap is not lost by its release
    bool justPressed = false;
};

std::unordered_map<int32_t, Key>& table() {
    static std::unordered_map<int32_t, Key> keys;
    return keys;
}
bool someJustPressed = false;

}  // namespace

void LumPlayerKeys::watch(platform::Stage& stage) {
    reset();
    stage.setKeyWatcher([](const platform::KeyboardEvent& event) {
        // The keyboard's code corrections are the engine's own; scripts do not reach them.
        const int32_t code = LumG::keys ? LumG::keys->resolveKeyCode(event) : event.keyCode;
        keyEvent(code, event.type == platform::KeyboardEvent::KEY_DOWN);
    });
}

void LumPlayerKeys::keyEvent(int32_t code, bool down) {
    Key& key = table()[code];
    if (down && !key.down) key.wentDown = true;  // the system's repeats of a held key are no new press
    key.down = down;
}

void LumPlayerKeys::step() {
    someJustPressed = false;
    for (auto& [code, key] : table()) {
        key.justPressed = key.wentDown;
        key.wentDown = false;
        someJustPressed = someJustPressed || key.justPressed;
    }
}

void LumPlayerKeys::reset() {
    table().clear();
    someJustPressed = false;
}

bool LumPlayerKeys::anyJustPressed() { return someJustPressed; }

bool LumPlayerKeys::anyJustPressed(const std::vector<int32_t>& codes) {
    if (!someJustPressed) return false;
    const auto& keys = table();
    for (int32_t code : codes)
        if (auto it = keys.find(code); it != keys.end() && it->second.justPressed) return true;
    return false;
}

}  // namespace lumen
