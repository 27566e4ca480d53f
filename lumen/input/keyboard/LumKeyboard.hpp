#pragma once
// The engine's keyboard (LumG::keys): a key manager with a cell for every named key, the
// LumKeyList state lists, corrections of platform key codes, and a record/playback pair.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumen/input/LumKeyManager.hpp"
#include "lumen/input/keyboard/LumKeyList.hpp"

namespace lumen {

class CodeValuePair;

class LumKeyboard : public LumKeyManager {
    RT_CLASS(LumKeyboard)
public:
    LumKeyboard();

    // Key: charCode "_" keyCode in decimal; value: the code to use instead.
    std::map<std::string, int32_t, std::less<>> _nativeCorrection;

    void onKeyUp(platform::KeyboardEvent& event) override { LumKeyManager::onKeyUp(event); }
    void onKeyDown(platform::KeyboardEvent& event) override { LumKeyManager::onKeyDown(event); }
    int32_t resolveKeyCode(const platform::KeyboardEvent& event) override;

    // The keys that are down, as (code, state) in table order; none when no key is down.
    std::optional<std::vector<runtime::Ref<CodeValuePair>>> record() const;
    // Writes each pair's state into its key's cell; pairs without a cell are passed over.
    void playback(const std::vector<runtime::Ref<CodeValuePair>>& records);

    // The lists typed as the keyboard makes them.
    LumKeyList& pressedKeys() const { return static_cast<LumKeyList&>(*pressed); }
    LumKeyList& justPressedKeys() const { return static_cast<LumKeyList&>(*justPressed); }
    LumKeyList& releasedKeys() const { return static_cast<LumKeyList&>(*released); }
    LumKeyList& justReleasedKeys() const { return static_cast<LumKeyList&>(*justReleased); }
};

}  // namespace lumen
