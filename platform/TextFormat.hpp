/*
 * Holds text attributes as optionals, so one type serves both as a complete format and as a
 * partial change. TextField merges partial formats over complete ones and uses sameAs to avoid
 * storing equal ones twice.
 */
#pragma once
// Character attributes of a text field. Every attribute may be unset: laying a format over a
// range of text changes only the attributes it sets.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.hpp"

namespace platform {

// In TextField's layout END places a line as RIGHT does and START as LEFT; JUSTIFY stretches only
// wrapped lines, not the last of a paragraph.
enum class TextFormatAlign { CENTER, END, JUSTIFY, LEFT, RIGHT, START };

class TextFormat : public runtime::Object {
    RT_CLASS(TextFormat)
public:
    TextFormat() = default;
    // letterSpacing is not a parameter: it starts unset and is assigned afterwards.
    TextFormat(std::optional<std::string> font, std::optional<double> size = std::nullopt,
               std::optional<uint32_t> color = std::nullopt, std::optional<bool> bold = std::nullopt,
               std::optional<bool> italic = std::nullopt, std::optional<bool> underline = std::nullopt,
               std::optional<std::string> url = std::nullopt, std::optional<std::string> target = std::nullopt,
               std::optional<TextFormatAlign> align = std::nullopt, std::optional<double> leftMargin = std::nullopt,
               std::optional<double> rightMargin = std::nullopt, std::optional<double> indent = std::nullopt,
               std::optional<double> leading = std::nullopt)
        : font(std::move(font)), size(size), color(color), bold(bold), italic(italic), underline(underline),
          url(std::move(url)), target(std::move(target)), align(align), leftMargin(leftMargin),
          rightMargin(rightMargin), indent(indent), leading(leading) {}

    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<uint32_t> color;  // 24-bit RGB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;
    std::optional<std::string> target;
    std::optional<TextFormatAlign> align;
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    // Added to the left margin on a paragraph's first line only.
    std::optional<double> indent;
    // Space below a line; the text height leaves it out after the last line.
    std::optional<double> leading;
    // Widens the advance of each glyph.
    std::optional<double> letterSpacing;

    // Sets in this format every attribute that `over` sets.
    void merge(const TextFormat& over);
    bool sameAs(const TextFormat& other) const;
    runtime::Ref<TextFormat> clone() const;
};

}  // namespace platform
