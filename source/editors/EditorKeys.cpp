/*
 * Reads key state for the editors and finds the text field being typed in.
 */
#include "source/editors/EditorKeys.hpp"

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "source/TitleState.hpp"

namespace editors {

using lumen::LumG;

bool held(int32_t key) { return LumG::keys && LumG::keys->pressedKeys().check(key); }
bool tapped(int32_t key) { return LumG::keys && LumG::keys->justPressedKeys().check(key); }

namespace {

// A template because callers hold either counted references or raw pointers; both come out as a
// raw pointer.
template <class Inputs>
lumen::LumUIInputText* firstFocused(const Inputs& inputs) {
    for (const auto& input : inputs)
        if (input && input->hasFocus) {
            TitleState::silenceVolumeKeys();
            return &*input;
        }
    return nullptr;
}

bool guard(lumen::LumUIInputText* input) {
    if (!input) return false;
    // The frame in which Enter drops the focus still returns true, so a caller that skips its
    // shortcuts on true does not act on that Enter too.
    if (tapped(lumen::LumKey::ENTER)) input->set_hasFocus(false);
    return true;
}

}  // namespace

lumen::LumUIInputText* focusedInput(const std::vector<runtime::Ref<lumen::LumUIInputText>>& inputs) {
    return firstFocused(inputs);
}

bool typingGuard(const std::vector<runtime::Ref<lumen::LumUIInputText>>& inputs) { return guard(firstFocused(inputs)); }
bool typingGuard(std::initializer_list<lumen::LumUIInputText*> inputs) { return guard(firstFocused(inputs)); }

}  // namespace editors
