/*
 * Resolves font ids through the asset registry; exists goes through getFont, so asking also loads
 * the font.
 */
#include "lumen/text/FontAssets.hpp"

#include "platform/Assets.hpp"

namespace lumen {

bool FontAssets::exists(const std::string& id) { return getFont(id) != nullptr; }

platform::Font* FontAssets::getFont(const std::string& id) {
    // Empty ids and ids with a line break are turned away before the registry is asked.
    if (id.empty() || id.find_first_of("\n\r") != std::string::npos) return nullptr;
    return platform::Assets::getFont(id);
}

}  // namespace lumen
