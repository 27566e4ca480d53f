#pragma once
// The preloader's glow: a 64 x 64 image decoded from its resource on every construction
// (the size arguments are ignored), blue with a soft circular alpha.

#include <cstdint>
#include <string>

#include "platform/BitmapData.hpp"

namespace lumen {

class GraphicLogoLight : public platform::BitmapData {
    RT_CLASS(GraphicLogoLight)
public:
    explicit GraphicLogoLight(int32_t width = 0, int32_t height = 0, bool transparent = true,
                              uint32_t fillColor = 0xFFFFFFFF);
    static std::string resourceName;
    // The image the resource holds.
    static runtime::Ref<platform::BitmapData> paint();
};

}  // namespace lumen
