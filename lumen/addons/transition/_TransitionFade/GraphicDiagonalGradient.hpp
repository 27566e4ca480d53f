#pragma once
// The picture the diagonal fade is made from: 128 x 128 greys, white in the top-left corner,
// black in the bottom-right, with a soft S-shaped edge along the anti-diagonal. Decoded from
// the embedded resource named by resourceName on every construction; the size arguments are
// ignored.

#include <cstdint>
#include <string>

#include "platform/BitmapData.hpp"

namespace lumen {

class GraphicDiagonalGradient : public platform::BitmapData {
    RT_CLASS(GraphicDiagonalGradient)
public:
    explicit GraphicDiagonalGradient(int32_t width = 0, int32_t height = 0, bool transparent = true,
                                     uint32_t fillColor = 0xFFFFFFFF);

    static std::string resourceName;

    // The grey of a pixel whose column plus row is s.
    static uint8_t level(int s);
    // The embedded picture, painted from the levels.
    static runtime::Ref<platform::BitmapData> paint();

private:
    GraphicDiagonalGradient(const runtime::Ref<platform::BitmapData>& image, bool transparent, uint32_t fillColor);
};

}  // namespace lumen
