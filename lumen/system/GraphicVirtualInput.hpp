#pragma once
// The virtual-input sheet (399 x 183: stick base and knob, and eleven three-face buttons),
// decoded from the embedded resource named by resourceName on every construction. Its regions
// are listed by VirtualInputData. The size arguments are ignored.

#include <cstdint>
#include <string>

#include "platform/BitmapData.hpp"

namespace lumen {

class GraphicVirtualInput : public platform::BitmapData {
    RT_CLASS(GraphicVirtualInput)
public:
    explicit GraphicVirtualInput(int32_t width = 0, int32_t height = 0, bool transparent = true,
                                 uint32_t fillColor = 0xFFFFFFFF);

    static std::string resourceName;

private:
    GraphicVirtualInput(const runtime::Ref<platform::BitmapData>& image, bool transparent, uint32_t fillColor);
};

}  // namespace lumen
