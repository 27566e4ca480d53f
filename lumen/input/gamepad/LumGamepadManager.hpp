#pragma once
// The gamepad manager.
// Only what the engine loop needs so far: the input-manager calls, which do nothing yet.

#include "lumen/input/ILumInputManager.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumGamepadManager : public runtime::Object, public ILumInputManager {
    RT_CLASS(LumGamepadManager)
public:
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};

}  // namespace lumen
