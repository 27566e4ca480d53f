#pragma once
// The interface of every input manager (keyboard, mouse, touch, gamepads, actions);
// the input front end forwards the engine's calls to each one. None may fail.

#include "lumen/util/ILumDestroyable.hpp"

namespace lumen {

struct ILumInputManager : ILumDestroyable {
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

}  // namespace lumen
