#include "lumen/graphics/GraphicAssets.hpp"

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

}  // namespace

bool GraphicAssets::exists(const std::string& id) { return plausibleId(id) && platform::Assets::exists(id); }

runtime::Ref<platform::BitmapData> GraphicAssets::getBitmapData(const std::string& id) {
    if (!exists(id)) return nullptr;
    std::string error;
    runtime::Ref<platform::BitmapData> bitmap = platform::BitmapData::loadPng(platform::Assets::path(id), &error);
    if (!bitmap) RT_TRACE(runtime::Dynamic("[WARNING] image not loaded: " + error));
    return bitmap;
}

std::optional<std::string> GraphicAssets::getText(const std::string& id) {
    if (!exists(id)) return std::nullopt;
    return platform::Assets::getText(id);
}

void GraphicAssets::removeBitmapData(const std::string& id) { platform::Assets::removeBitmapData(id); }

}  // namespace lumen
