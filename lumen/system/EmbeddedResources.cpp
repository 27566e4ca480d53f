#include "lumen/system/EmbeddedResources.hpp"

#include <map>
#include <optional>

#include "lumen/addons/text/TypeSound.hpp"
#include "lumen/system/DefaultAssetArt.hpp"
#include "lumen/system/GraphicLogo.hpp"
#include "lumen/system/GraphicVirtualInput.hpp"
#include "lumen/system/VirtualInputData.hpp"
#include "lumen/system/_LumPreloader/GraphicLogoCorners.hpp"
#include "lumen/system/_LumPreloader/GraphicLogoLight.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {

using Bytes = std::vector<uint8_t>;

// The add-ons' resources, registered by their own classes.
std::map<std::string, EmbeddedResources::Painter>& provided() {
    static std::map<std::string, EmbeddedResources::Painter> painters;
    return painters;
}

Bytes png(const runtime::Ref<platform::BitmapData>& image) {
    std::string error;
    Bytes bytes = image->encodePng(&error);
    if (bytes.empty()) throw runtime::Exception("Built-in image not encoded: " + error);
    return bytes;
}

Bytes make(const std::string& name) {
    if (name == GraphicLogo::resourceName) return png(DefaultAssetArt::paintLogo());
    if (name == GraphicVirtualInput::resourceName) return png(DefaultAssetArt::paintVirtualInput());
    if (name == GraphicLogoLight::resourceName) return png(GraphicLogoLight::paint());
    if (name == GraphicLogoCorners::resourceName) return png(GraphicLogoCorners::paint());
    if (name == TypeSound::resourceName) return TypeSound::oggBytes();
    const std::string text = DefaultAssetArt::virtualInputText();
    return Bytes(text.begin(), text.end());
}

bool known(const std::string& name) {
    return name == GraphicLogo::resourceName || name == GraphicVirtualInput::resourceName ||
           name == VirtualInputData::resourceName || name == GraphicLogoLight::resourceName ||
           name == GraphicLogoCorners::resourceName || name == TypeSound::resourceName;
}

}  // namespace

const std::vector<uint8_t>* EmbeddedResources::get(const std::string& name) {
    static std::map<std::string, Bytes> made;
    auto it = made.find(name);
    if (it != made.end()) return &it->second;
    if (auto p = provided().find(name); p != provided().end())
        return &made.emplace(name, png(p->second())).first->second;
    if (!known(name)) return nullptr;
    return &made.emplace(name, make(name)).first->second;
}

bool EmbeddedResources::provideImage(const std::string& name, Painter paint) {
    if (paint) provided().emplace(name, paint);
    return true;
}

runtime::Ref<platform::BitmapData> EmbeddedResources::bitmap(const std::string& name) {
    const std::vector<uint8_t>* bytes = get(name);
    if (!bytes) return nullptr;
    return platform::BitmapData::fromPngBytes(bytes->data(), bytes->size(), nullptr, name);
}

}  // namespace lumen
