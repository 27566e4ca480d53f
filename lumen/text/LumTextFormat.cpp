/*
 * Builds the format objects that scripts attach to parts of a text, and registers them with the
 * runtime's reflection. A LumTextFormat wraps a platform format it creates itself; ranges and
 * marker pairs only hold a reference to one, so a later change to it shows through all its
 * holders.
 */
#include "lumen/text/LumTextFormat.hpp"

#include "platform/TextFormat.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumTextFormat::LumTextFormat(std::optional<int32_t> fontColor, std::optional<bool> bold, std::optional<bool> italic,
                             std::optional<int32_t> borderColor)
    : borderColor(borderColor.value_or(0)) {
    // Unset arguments stay unset in the platform format, so unset bold differs from false. The
    // colour loses its top byte: 0xFF336699 is stored as 0x336699. borderColor is kept unmasked,
    // and unset becomes 0, the same as an explicit 0.
    format = runtime::make<platform::TextFormat>();
    if (fontColor) format->color = uint32_t(*fontColor) & 0xFFFFFFu;
    format->bold = bold;
    format->italic = italic;
}

int32_t LumTextFormat::set_leading(int32_t value) {
    // Both copies must change together: assigning the field alone would leave the platform format
    // with the old leading.
    format->leading = value;
    return leading = value;
}

// The bounds are passed on as given, with no ordering or length check here.
LumTextFormatRange::LumTextFormatRange(runtime::Ref<LumTextFormat> format, int32_t start, int32_t end)
    : range(runtime::make<LumRange<int32_t>>(start, end)), format(std::move(format)) {}

LumTextFormatMarkerPair::LumTextFormatMarkerPair(runtime::Ref<LumTextFormat> format, std::optional<std::string> marker)
    : format(std::move(format)), marker(std::move(marker)) {}

}  // namespace lumen

RT_REFLECT(lumen::LumTextFormat, "lumen.text.LumTextFormat", void) {
    using lumen::LumTextFormat;
    using runtime::opt;
    // The leading property pairs no getter with set_leading, the setter that also updates the
    // platform format.
    b.constructor<std::optional<int32_t>, std::optional<bool>, std::optional<bool>, std::optional<int32_t>>(
         opt("FontColor"), opt("Bold"), opt("Italic"), opt("BorderColor"))
        .field("leading", &LumTextFormat::leading)
        .field("borderColor", &LumTextFormat::borderColor)
        .field("format", &LumTextFormat::format)
        .property("leading", nullptr, &LumTextFormat::set_leading)
        .method("set_leading", &LumTextFormat::set_leading, runtime::arg("value"));
}

RT_REFLECT(lumen::LumTextFormatRange, "lumen.text.LumTextFormatRange", void) {
    using lumen::LumTextFormatRange;
    using runtime::arg;
    b.constructor<runtime::Ref<lumen::LumTextFormat>, int32_t, int32_t>(arg("format"), arg("start"), arg("end"))
        .field("range", &LumTextFormatRange::range)
        .field("format", &LumTextFormatRange::format);
}

RT_REFLECT(lumen::LumTextFormatMarkerPair, "lumen.text.LumTextFormatMarkerPair", void) {
    using lumen::LumTextFormatMarkerPair;
    using runtime::arg;
    using runtime::opt;
    b.constructor<runtime::Ref<lumen::LumTextFormat>, std::optional<std::string>>(arg("format"), opt("marker"))
        .field("format", &LumTextFormatMarkerPair::format)
        .field("marker", &LumTextFormatMarkerPair::marker);
}
