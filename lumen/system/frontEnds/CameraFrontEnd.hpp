#pragma once
// The camera list (LumG::cameras) as far as the frame loop needs it: the list and the default
// draw targets, reset at every state switch, and the per-step and per-draw walks over them.

#include <cstdint>

#include "lumen/LumBasic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class CameraFrontEnd : public runtime::Object {
    RT_CLASS(CameraFrontEnd)
public:
    // Makes both lists and points the default draw targets of every object at `defaults`.
    CameraFrontEnd();
    ~CameraFrontEnd() override;

    LumCameraListRef list;      // every camera, in drawing order
    LumCameraListRef defaults;  // what objects without their own camera list draw to

    // Appends the camera (numbered by its position); a default draw target unless told otherwise.
    LumCamera* add(LumCamera* camera, bool defaultDrawTarget = true);
    // Takes the camera out of both lists and destroys it unless told otherwise.
    void remove(LumCamera* camera, bool destroy = true);
    // Removes every camera, then makes `newCamera` (null: a new game-sized one) the only one,
    // the default draw target and LumG::camera.
    void reset(LumCamera* newCamera = nullptr);
    void resize();

    // Run by the game object: each step, and at the start, middle and end of each draw.
    void update(double elapsed);
    void lock();
    void render();
    void unlock();

    // The main camera's background colour (opaque black without one); writing sets every camera's.
    int32_t get_bgColor() const;
    int32_t set_bgColor(int32_t color);
};

}  // namespace lumen
