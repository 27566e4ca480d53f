#pragma once
// The vector graphics of the engine's display objects are the platform's.

#include "platform/DisplayGraphics.hpp"

namespace lumen {
using platform::DisplayGraphics;
}  // namespace lumen
