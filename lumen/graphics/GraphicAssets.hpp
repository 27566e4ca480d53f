#pragma once
// What the graphics cache and the atlas readers need of the asset registry (platform::Assets):
// an id names an asset of a library, or a file of the working folder while no default
// library is loaded.

#include <optional>
#include <string>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class GraphicAssets {
public:
    // True for an id the registry knows; texts that cannot be ids (atlas XML, say) give false.
    static bool exists(const std::string& id);
    // The decoded image, uncached; null (with a traced reason when the asset exists but does
    // not decode) when it cannot be had.
    static runtime::Ref<platform::BitmapData> getBitmapData(const std::string& id);
    // The whole asset as text; nothing when it cannot be read.
    static std::optional<std::string> getText(const std::string& id);
    // Drops the registry's cached bitmap of the id.
    static void removeBitmapData(const std::string& id);
};

}  // namespace lumen
