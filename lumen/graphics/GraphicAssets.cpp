#include "lumen/graphics/GraphicAssets.hpp"

#include <cstdint>
#include <vector>

#include "lumen/system/EmbeddedResources.hpp"
#include "platform/Assets.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

namespace {

// Atlas readers ask about description texts too: multi-line texts are never ids.
bool plausibleId(const std::string& id) {
    if (id.empty() || id.size() > 4096) return false;
    for (char c : id)
        if (c == '\0' || c == '\n' || c == '\r') return false;
    return true;
}

// The program's own assets (the toolkit's images and layouts) answer for ids the registry
// does not hold, as the default library's built-in assets.
bool inRegistry(const std::string& id) { return plausibleId(id) && platform::Assets::exists(id); }
const std::vector<uint8_t>* builtIn(const std::string& id) {
    if (!plausibleId(id)) return nullptr;
    const std::vector<uint8_t>* bytes = EmbeddedResources::get(id);
    return bytes && !bytes->empty() ? bytes : nullptr;
}

}  // namespace

bool GraphicAssets::exists(const std::string& id) { return inRegistry(id) || builtIn(id); }

runtime::Ref<platform::BitmapData> GraphicAssets::getBitmapData(const std::string& id) {
    if (!inRegistry(id)) {
        const std::vector<uint8_t>* bytes = builtIn(id);
        return bytes ? platform::BitmapData::fromPngBytes(bytes->data(), bytes->size(), nullptr, id) : nullptr;
    }
    std::string error;
    runtime::Ref<platform::BitmapData> bitmap = platform::BitmapData::loadPng(platform::Assets::path(id), &error);
    if (!bitmap) RT_TRACE(runtime::Dynamic("[WARNING] image not loaded: " + error));
    return bitmap;
}

std::optional<std::string> GraphicAssets::getText(const std::string& id) {
    if (!inRegistry(id)) {
        const std::vector<uint8_t>* bytes = builtIn(id);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    return platform::Assets::getText(id);
}

void GraphicAssets::removeBitmapData(const std::string& id) { platform::Assets::removeBitmapData(id); }

}  // namespace lumen
