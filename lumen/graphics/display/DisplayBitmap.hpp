#pragma once
// The engine's bitmap display objects are the platform's.

#include "lumen/graphics/display/DisplaySprite.hpp"
#include "platform/DisplayBitmap.hpp"

namespace lumen {
using platform::DisplayBitmap;
}  // namespace lumen
