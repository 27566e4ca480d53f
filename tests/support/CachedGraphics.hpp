#pragma once
// The pictures the path service and the engine's cache hold, destroyed rather than just
// dropped: a picture and its atlas frames hold each other.

#include <set>

#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "source/Paths.hpp"

namespace bmtest {

inline void destroyCachedGraphics() {
    std::set<lumen::LumGraphic*> graphics;
    for (auto& [key, graphic] : Paths::currentTrackedAssets) graphics.insert(graphic.get());
    for (auto& [key, graphic] : lumen::BitmapFrontEnd::current()._cache) graphics.insert(graphic.get());
    for (lumen::LumGraphic* graphic : graphics)
        if (graphic) graphic->destroy();
    Paths::currentTrackedAssets.clear();
    lumen::BitmapFrontEnd::current()._cache.clear();
    Paths::forgetUnreadImages();
}

}  // namespace bmtest
