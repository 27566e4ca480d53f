#pragma once
// The engine's logo as a bitmap (100 x 100), decoded from the embedded resource named by
// resourceName on every construction. The size arguments are ignored.

#include <cstdint>
#include <string>

#include "platform/BitmapData.hpp"

namespace lumen {

class GraphicLogo : public platform::BitmapData {
    RT_CLASS(GraphicLogo)
public:
    explicit GraphicLogo(int32_t width = 0, int32_t height = 0, bool transparent = true,
                         uint32_t fillColor = 0xFFFFFFFF);

    static std::string resourceName;

private:
    GraphicLogo(const runtime::Ref<platform::BitmapData>& image, bool transparent, uint32_t fillColor);
};

}  // namespace lumen
