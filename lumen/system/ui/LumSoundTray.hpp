#pragma once
// The volume overlay, a child of the game object. The game updates it every frame while
// it is active (even while paused) and re-centres it on every resize; its box, bars and
// sliding come with the sound subsystem.

#include "runtime/Object.hpp"

namespace lumen {

class LumSoundTray : public runtime::Object {
    RT_CLASS(LumSoundTray)
public:
    bool active = false;  // shown and sliding; the game calls update only while true

    // The frame's duration in milliseconds.
    virtual void update(double elapsedMS) {}
    // Re-applies the default scale and centres the tray horizontally on the stage.
    virtual void screenCenter() {}
};

}  // namespace lumen
