#pragma once
// What the three built-in tile strips share: 544 x 32 pixels, 17 frames of 32 x 32 side by
// side, white pixels either opaque or clear. Frame 0 is clear, frame 16 opaque, and in between
// a shape centred on the tile grows frame by frame. Each strip class decodes its own embedded
// PNG (named by its resourceName); the PNGs are painted here the first time they are asked for.

#include <cstdint>

#include "platform/BitmapData.hpp"

namespace lumen {

class TransTileBitmap : public platform::BitmapData {
public:
    enum class Shape { Square, Circle, Diamond };

    static constexpr int kFrames = 17;
    static constexpr int kSide = 32;

    // Whether the pixel (x, y) of a tile is opaque in frame k (0 .. 16).
    static bool opaque(Shape shape, int frame, int x, int y);
    static runtime::Ref<platform::BitmapData> paint(Shape shape);

protected:
    // The decoded resource, or a 0 x 0 bitmap when there is none.
    TransTileBitmap(const std::string& resourceName, bool transparent, uint32_t fillColor);

private:
    TransTileBitmap(const runtime::Ref<platform::BitmapData>& image, bool transparent, uint32_t fillColor);
};

}  // namespace lumen
