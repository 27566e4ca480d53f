/*
 * Keeps built-in resources as named makers and turns each into bytes when it is first asked for.
 * Makers come in through provide, or through provideImage, which wraps a painter in PNG encoding.
 * get runs the maker and keeps its bytes for later calls, and bitmap decodes those bytes into a
 * picture. The engine's own makers are registered on the first get.
 */
#include "lumen/system/EmbeddedResources.hpp"

#include <map>
#include <optional>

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

// Being static inside a function, the map is built at the first call, so other files can register
// makers while their own statics are initialised, in whatever order.
std::map<std::string, EmbeddedResources::Maker>& makers() {
    static std::map<std::string, EmbeddedResources::Maker> all;
    return all;
}

Bytes png(const runtime::Ref<platform::BitmapData>& image) {
    std::string error;
    Bytes bytes = image->encodePng(&error);
    if (bytes.empty()) throw runtime::Exception("Built-in image not encoded: " + error);
    return bytes;
}

// The engine's own resources; the add-ons register theirs from their own files.
bool provideEngineResources() {
    EmbeddedResources::provideImage(GraphicLogo::resourceName, &DefaultAssetArt::paintLogo);
    EmbeddedResources::provideImage(GraphicVirtualInput::resourceName, &DefaultAssetArt::paintVirtualInput);
    EmbeddedResources::provideImage(GraphicLogoLight::resourceName, &GraphicLogoLight::paint);
    EmbeddedResources::provideImage(GraphicLogoCorners::resourceName, &GraphicLogoCorners::paint);
    EmbeddedResources::provide(VirtualInputData::resourceName, [] {
        const std::string text = DefaultAssetArt::virtualInputText();
        return Bytes(text.begin(), text.end());
    });
    return true;
}

}  // namespace

const std::vector<uint8_t>* EmbeddedResources::get(const std::string& name) {
    static const bool engineProvided = provideEngineResources();
    (void)engineProvided;
    static std::map<std::string, Bytes> made;
    auto it = made.find(name);
    if (it != made.end()) return &it->second;
    auto maker = makers().find(name);
    if (maker == makers().end()) return nullptr;
    // A maker that throws leaves nothing stored, so the next call tries again. Map entries do not
    // move, so the returned pointer stays valid as other names are added.
    return &made.emplace(name, maker->second()).first->second;
}

bool EmbeddedResources::provide(const std::string& name, Maker make) {
    // emplace keeps the first maker given for a name; a later one is dropped, as is an empty one,
    // and the result is true all the same.
    if (make) makers().emplace(name, std::move(make));
    return true;
}

bool EmbeddedResources::provideImage(const std::string& name, Painter paint) {
    if (paint) provide(name, [paint] { return png(paint()); });
    return true;
}

runtime::Ref<platform::BitmapData> EmbeddedResources::bitmap(const std::string& name) {
    const std::vector<uint8_t>* bytes = get(name);
    if (!bytes) return nullptr;
    return platform::BitmapData::fromPngBytes(bytes->data(), bytes->size(), nullptr, name);
}

}  // namespace lumen
