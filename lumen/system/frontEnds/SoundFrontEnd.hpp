#pragma once
// The sound front end (LumG::sound), as far as the engine loop calls it. Music, the
// default sound group and the volume keys come with the sound subsystem.

#include "runtime/Object.hpp"

namespace lumen {

class SoundFrontEnd : public runtime::Object {
    RT_CLASS(SoundFrontEnd)
public:
    // Once per step, after the inputs.
    virtual void update(double elapsed) {}
    // Destroys the music and sounds that are not persistent; force ignores persistence.
    virtual void destroy(bool forceDestroy = false) {}
    // Focus lost: every sound remembers whether it was paused, then pauses.
    virtual void onFocusLost() {}
    // Focus back: sounds resume unless they were paused before.
    virtual void onFocus() {}
};

}  // namespace lumen
