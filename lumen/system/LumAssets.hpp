#pragma once
// The engine's built-in defaults (font family names, the default sound extension), the logo
// drawing, and the small operations that turn a value naming an image into a bitmap or a
// cache key. Static only. A "graphic" argument is a bitmap, a class value (whose instances are
// bitmaps) or a string asset key; anything else resolves to nothing.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}
namespace runtime {
class ClassInfo;
class Dynamic;
}  // namespace runtime

namespace lumen {

class LumAtlasFrames;
class VectorGraphics;

class LumAssets {
public:
    LumAssets() = delete;
    static runtime::ClassInfo& staticClass();

    static std::string defaultSoundExtension;
    static std::string FONT_DEFAULT;
    static std::string FONT_DEBUGGER;

    // The sound subsystem installs the registry's sound loader here; until then getSound
    // gives null.
    using SoundLoader = runtime::Ref<runtime::Object> (*)(const std::string& id);
    static SoundLoader soundLoader;

    // Piece i of the logo (0 the centre, then upper left, upper right, lower left, lower
    // right): its closed outline within (0, 0) to (100, 100), and its colour (RGB).
    static std::vector<std::pair<double, double>> logoPiece(int piece);
    static uint32_t logoColor(int piece);
    // Adds the five pieces of the logo to the surface, spanning (0, 0) to (100, 100).
    static void drawLogo(VectorGraphics& graphics);
    // The registry's bitmap, uncached; null for an id the registry does not know.
    static runtime::Ref<platform::BitmapData> getBitmapData(const std::string& id);
    // A new instance of the class when it is a bitmap, else null.
    static runtime::Ref<platform::BitmapData> getBitmapFromClass(const runtime::ClassInfo* source);
    static runtime::Ref<platform::BitmapData> resolveBitmapData(const runtime::Dynamic& graphic);
    // A given key (even empty) wins; a class gives its dotted name, a string itself.
    static std::optional<std::string> resolveKey(const runtime::Dynamic& graphic,
                                                 const std::optional<std::string>& key = std::nullopt);
    // The id the registry is asked for: unchanged when it ends in ".mp3", ".ogg" or ".wav",
    // else with "." and defaultSoundExtension appended.
    static std::string soundId(const std::string& id);
    static runtime::Ref<runtime::Object> getSound(const std::string& id);
    // Eleven frames of a new virtual-input sheet, cut by its packer text.
    static runtime::Ref<LumAtlasFrames> getVirtualInputFrames();
};

}  // namespace lumen
