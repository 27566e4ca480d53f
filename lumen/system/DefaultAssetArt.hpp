#pragma once
// The pictures of the engine's built-in images, painted in code: the five-colour logo and the
// virtual-input sheet, and the packer text that names the sheet's regions. The embedded
// resources (EmbeddedResources) are made from these.

#include <string>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class DefaultAssetArt {
public:
    DefaultAssetArt() = delete;

    // 100 x 100: the logo as LumAssets::drawLogo draws it, the notches transparent.
    static runtime::Ref<platform::BitmapData> paintLogo();
    // 399 x 183: stick base and knob, and eleven buttons of three faces (44 x 45 each:
    // normal, highlighted, pressed) at the regions of virtualInputText().
    static runtime::Ref<platform::BitmapData> paintVirtualInput();
    // Eleven lines "name = x y width height\n".
    static std::string virtualInputText();
};

}  // namespace lumen
