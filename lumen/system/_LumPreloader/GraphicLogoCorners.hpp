#pragma once
// The preloader's corner vignette: a 64 x 64 image decoded from its resource on every
// construction (the size arguments are ignored), black with its alpha highest near the corners.

#include <cstdint>
#include <string>

#include "platform/BitmapData.hpp"

namespace lumen {

class GraphicLogoCorners : public platform::BitmapData {
    RT_CLASS(GraphicLogoCorners)
public:
    explicit GraphicLogoCorners(int32_t width = 0, int32_t height = 0, bool transparent = true,
                                uint32_t fillColor = 0xFFFFFFFF);
    static std::string resourceName;
    static runtime::Ref<platform::BitmapData> paint();
};

}  // namespace lumen
