#pragma once
// Whether a camera takes what is drawn this frame: existing and visible, and not destroyed
// (its destroy let go of its scroll, canvas and matrices for good, whatever its flags say).

#include "lumen/LumCamera.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

inline bool cameraDraws(const LumCamera* camera) {
    return camera && camera->exists && camera->visible && !runtime::isEnded(camera);
}

}  // namespace lumen
