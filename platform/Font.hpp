#pragma once
// A font face read from a file the game ships (FreeType for glyph pictures, HarfBuzz for
// shaping), and the registry that names fonts. Glyph pictures are cached per face, pixel
// size and style, so laying out changing text does not render its glyphs again.
//
// Lookup (find): a registered name or id resolves to its face; any other text is tried as a
// font file path (as given, then under each of `roots`) and registered under that path; when
// that fails too the default font is used and a warning is traced once per name. A missing
// or corrupt file never throws.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {

class Font : public runtime::Object {
public:
    struct Glyph {
        int width = 0, height = 0;
        int left = 0, top = 0;          // picture's top left from the pen position, y up
        std::vector<uint8_t> coverage;  // width * height, 0..255
    };
    struct ShapedGlyph {
        uint32_t index = 0;
        uint32_t cluster = 0;  // UTF-16 unit of the text the glyph comes from
        double advance = 0, xOffset = 0, yOffset = 0;
    };
    struct LineMetrics {
        double ascent = 0, descent = 0, lineGap = 0;
    };

    ~Font() override;

    // Null (with `error` filled when given) when the file is missing or not a font.
    static runtime::Ref<Font> load(const std::string& path, std::string* error = nullptr);

    // The family name the file declares.
    const std::string& familyName() const noexcept { return family_; }
    LineMetrics metrics(double size) const noexcept;
    // Appends the glyphs of text[begin, end) shaped at `size` pixels; clusters index `text`.
    void shape(std::u16string_view text, size_t begin, size_t end, double size, bool bold,
               std::vector<ShapedGlyph>& out);
    const Glyph& glyph(uint32_t index, double size, bool bold, bool italic);
    // Extra advance synthetic bold adds to each glyph.
    static double boldExtra(double size) noexcept { return size / 24.0; }

    // Glyph pictures rendered since the start, by all faces (tests and benchmarks read it).
    static uint64_t glyphsRendered() noexcept;

    // ---- registry ----
    static std::vector<std::string> roots;
    // Registers the file under `name` (its family name when empty) and under the path itself;
    // returns the name used, or empty (and a traced warning) when the file cannot be read.
    static std::string registerFont(const std::string& path, const std::string& name = {});
    static bool isRegistered(const std::string& name);
    // The name a font file was registered under, looked up by the path or id it was given
    // as (or by the name itself); empty when no font is registered under it.
    static std::string registeredName(const std::string& id);
    static void setDefaultFont(const std::string& name);
    static const std::string& defaultFontName();
    // Never null unless not even the default font can be had.
    static Font* find(const std::string& nameOrPath);
    static Font* defaultFont();

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string family_;
};

}  // namespace platform
