#pragma once
// The game's cameras (LumG::cameras): the ordered list of live cameras, composited in list
// order, the default draw targets that every object without a camera list of its own draws
// into (the very list LumCamera::_defaultCameras points at), three signals, and the passes
// the frame loop runs: update after the state's update, lock before anything is drawn,
// render after the state queued its draw items, unlock last (flash and fade on top).
//
// Adding a camera puts its display tree into the game object's display list just below the
// input layer, so later cameras show above earlier ones.

#include <cstdint>
#include <optional>

#include "lumen/LumBasic.hpp"
#include "lumen/util/LumAxes.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

template <class... A>
class LumTypedSignal;

class CameraFrontEnd : public runtime::Object {
    RT_CLASS(CameraFrontEnd)
public:
    using CameraSignal = LumTypedSignal<LumCamera*>;
    using Callback = runtime::Callable<void()>;

    // Makes both lists and the signals and points the default draw targets at `defaults`.
    CameraFrontEnd();
    ~CameraFrontEnd() override;

    LumCameraListRef list;      // every camera, in drawing order; a camera's ID is its index
    LumCameraListRef defaults;  // the default draw targets, a subset of list
    runtime::Ref<CameraSignal> cameraAdded;
    runtime::Ref<CameraSignal> cameraRemoved;
    runtime::Ref<CameraSignal> cameraResized;  // dispatched by the cameras themselves
    bool useBufferLocking = false;  // blit rendering: lock each camera's buffer for the frame

    // The camera must not be null or in the list already; neither is tested.
    LumCamera* add(LumCamera* camera, bool defaultDrawTarget = true);
    // A camera that is not in the list is left alone (and nothing is dispatched).
    void remove(LumCamera* camera, bool destroy = true);
    // Removes and destroys every camera, then makes `newCamera` (null: a new game-sized one)
    // the only one, a default draw target and LumG::camera.
    void reset(LumCamera* newCamera = nullptr);
    // For a camera of the list: adds it to or removes it from the default draw targets.
    void setDefaultDrawTarget(LumCamera* camera, bool value);
    // Removes and destroys the cameras script code of the account `mark` made (not the main
    // camera, nor one whose ending would end the game's): its script is stopped.
    void dropScriptsCameras(uint32_t mark);
    void resize();

    // Run by the game object: each step, and at the start, middle and end of each draw.
    void update(double elapsed);
    void lock();
    void render();
    void unlock();

    // The same effect on every camera of the list, whatever its flags; the one callback runs
    // once for every camera that starts the effect.
    void flash(int32_t color = int32_t(0xFFFFFFFF), double duration = 1, Callback onComplete = nullptr,
               bool force = false);
    void fade(int32_t color = int32_t(0xFF000000), double duration = 1, bool fadeIn = false,
              Callback onComplete = nullptr, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = nullptr, bool force = true,
               std::optional<LumAxes> axes = std::nullopt);

    // The main camera's background colour (opaque black without one); writing sets every camera's.
    int32_t get_bgColor() const;
    int32_t set_bgColor(int32_t color);
};

}  // namespace lumen
