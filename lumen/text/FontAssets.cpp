#include "lumen/text/FontAssets.hpp"

#include <set>

#include "lumen/graphics/GraphicAssets.hpp"
#include "platform/Font.hpp"

namespace lumen {

bool FontAssets::exists(const std::string& id) { return getFont(id) != nullptr; }

platform::Font* FontAssets::getFont(const std::string& id) {
    // Files that are no fonts are remembered, so asking again neither reloads nor warns again.
    static std::set<std::string> refused;
    if (!GraphicAssets::exists(id) || refused.count(id)) return nullptr;
    // Registered under the path itself: a family name shared by several files (regular and
    // bold faces, say) must keep meaning what it meant before.
    if (platform::Font::registeredName(id).empty() && platform::Font::registerFont(id, id).empty()) {
        refused.insert(id);
        return nullptr;
    }
    return platform::Font::find(id);
}

}  // namespace lumen
