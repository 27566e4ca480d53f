#pragma once
// The engine's display objects are the platform's; the engine uses them under its own names.

#include "platform/DisplaySprite.hpp"

namespace platform {
class DisplayBitmap;
}

namespace lumen {
using platform::DisplayBitmap;
using platform::DisplayGraphics;
using platform::DisplayFilterList;
using platform::DisplayFilterListRef;
using platform::DisplayRect;
using platform::DisplaySprite;
}  // namespace lumen
