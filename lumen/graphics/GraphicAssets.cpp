#include "lumen/graphics/GraphicAssets.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/BitmapData.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

namespace {

// Atlas readers ask about description texts too: multi-line texts are never file names.
bool plausiblePath(const std::string& id) {
    if (id.empty() || id.size() > 4096) return false;
    for (char c : id)
        if (c == '\0' || c == '\n' || c == '\r') return false;
    return true;
}

}  // namespace

bool GraphicAssets::exists(const std::string& id) {
    if (!plausiblePath(id)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(id), ec) && !ec;
}

runtime::Ref<platform::BitmapData> GraphicAssets::getBitmapData(const std::string& id) {
    if (!exists(id)) return nullptr;
    std::string error;
    runtime::Ref<platform::BitmapData> bitmap = platform::BitmapData::loadPng(id, &error);
    if (!bitmap) RT_TRACE(runtime::Dynamic("[WARNING] image not loaded: " + error));
    return bitmap;
}

std::optional<std::string> GraphicAssets::getText(const std::string& id) {
    if (!exists(id)) return std::nullopt;
    std::ifstream in(id, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace lumen
