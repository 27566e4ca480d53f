#pragma once
// Camera lists are shared by identity: an object without its own list draws to the very list
// object the camera front end keeps as its default draw targets.

#include <memory>
#include <vector>

#include "runtime/Object.hpp"

namespace lumen {

class LumCamera;

using LumCameraList = std::vector<runtime::Ref<LumCamera>>;
using LumCameraListRef = std::shared_ptr<LumCameraList>;

}  // namespace lumen
