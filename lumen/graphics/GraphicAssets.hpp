#pragma once
// What the graphics cache and the atlas readers need of the asset registry. Until the
// registry exists, an asset id is a file path relative to the working folder.

#include <optional>
#include <string>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class GraphicAssets {
public:
    // True for an existing regular file; texts that cannot be paths (atlas XML, say) give false.
    static bool exists(const std::string& id);
    // The decoded image, uncached; null (with a traced reason) when it cannot be had.
    static runtime::Ref<platform::BitmapData> getBitmapData(const std::string& id);
    // The whole file as text; nothing when it cannot be read.
    static std::optional<std::string> getText(const std::string& id);
    // The registry keeps no bitmap cache yet: nothing to drop.
    static void removeBitmapData(const std::string& id) {}
};

}  // namespace lumen
