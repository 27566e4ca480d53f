#pragma once
// The key reads and the typing guard the editors share.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "runtime/Object.hpp"

namespace lumen {
class LumUIInputText;
}

namespace editors {

// Whether the key is down, or went down this frame.
bool held(int32_t key);
bool tapped(int32_t key);

// The first of `inputs` that has the keyboard focus, or null. While one has it the volume
// keys are silenced, as they type there.
lumen::LumUIInputText* focusedInput(const std::vector<runtime::Ref<lumen::LumUIInputText>>& inputs);

// Whether one of `inputs` has the keyboard focus, silencing the volume keys as above; Enter
// takes the focus away again.
bool typingGuard(const std::vector<runtime::Ref<lumen::LumUIInputText>>& inputs);
bool typingGuard(std::initializer_list<lumen::LumUIInputText*> inputs);

}  // namespace editors
