#pragma once
// The built-in tile strip of the square (see TransTileBitmap), decoded from the embedded resource
// named by resourceName on every construction; the size arguments are ignored.

#include <cstdint>
#include <string>

#include "lumen/addons/transition/TransTileBitmap.hpp"

namespace lumen {

class GraphicTransTileSquare : public TransTileBitmap {
    RT_CLASS(GraphicTransTileSquare)
public:
    explicit GraphicTransTileSquare(int32_t width = 0, int32_t height = 0, bool transparent = true,
                               uint32_t fillColor = 0xFFFFFFFF);

    static std::string resourceName;
};

}  // namespace lumen
