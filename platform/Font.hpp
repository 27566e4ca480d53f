#pragma once
// A font face read from a file the game ships (FreeType for glyph pictures, HarfBuzz for
// shaping), and the registry that names fonts. Glyph pictures are cached per face, pixel
// size and style, so laying out changing text does not render its glyphs again.
//
// Lookup (find): a registered name or id resolves to its face; any other text is tried as a
// font file path (as given, then under each of `roots`) and registered under that path; when
// that fails too the default font is used and a warning is traced once per name and screen.
// A missing or corrupt file never throws.
//
// Memory: a face's file bytes and the glyph pictures of all faces count in the memory account
// as fonts. A mod's font file (found by a path outside `roots`) is asked of the account from
// its size before it is read, and refused past it; the game's own are counted and never
// refused. Glyph pictures together stay under kGlyphPictureBytes, the least recently drawn
// let go first; a glyph the account has no room for is drawn and not kept. At a screen's end
// (releaseUnused) every glyph picture goes, and so do a mod's fonts that no text holds.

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

    // Null (with `error` filled when given) when the file is missing, not a font or, when
    // `refusable`, past the memory account.
    static runtime::Ref<Font> load(const std::string& path, std::string* error = nullptr, bool refusable = true);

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
    // What the glyph pictures of all faces may hold together, and what they hold now.
    static constexpr int64_t kGlyphPictureBytes = int64_t(32) << 20;
    static int64_t glyphPictureBytes() noexcept;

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
    // One more each time fonts leave the registry: a face found before is found again.
    static uint64_t registryVersion() noexcept;
    // At a screen's end: lets go of every glyph picture and of the fonts a mod's path found that
    // no text holds; the fonts registered by name stay.
    static void releaseUnused();

private:
    Font() = default;
    void render(Glyph& g, uint32_t index, long size64, bool bold, bool italic);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string family_;
};

}  // namespace platform
