#pragma once
// What the font users need of the asset registry (platform::Assets): a font asset is one that
// loads as a font. Loaded fonts stay registered with the platform under their file path for
// the run.

#include <string>

namespace platform {
class Font;
}

namespace lumen {

class FontAssets {
public:
    FontAssets() = delete;

    // True when the id names a file that loads as a font.
    static bool exists(const std::string& id);
    // The font of the id, loaded once and kept; null when the id names no font asset.
    static platform::Font* getFont(const std::string& id);
};

}  // namespace lumen
