#pragma once
// The replay front end as far as the frame loop needs it: its pause flag and the
// single-step request, both read by the game object every frame. There is no replay player.

#include "runtime/Object.hpp"

namespace lumen {

class VCRFrontEnd : public runtime::Object {
    RT_CLASS(VCRFrontEnd)
public:
    // While set, frames do nothing unless a step is requested or a switch is pending.
    bool paused = false;
    // While paused, lets exactly one frame run; cleared by the game object.
    bool stepRequested = false;

    // Shows the platform cursor while paused, unless the game uses the system cursor anyway.
    void pause();
    void resume();
};

}  // namespace lumen
