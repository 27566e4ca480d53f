#pragma once
// Formats of parts of a text: a format (colour, bold, italic and a border colour), a format
// laid over a range of character positions, and a marker pair that applies a format to the
// stretches of text between two occurrences of a marker.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/util/helpers/LumRange.hpp"
#include "runtime/Object.hpp"

namespace platform {
class TextFormat;
}

namespace lumen {

class LumTextFormat : public runtime::Object {
    RT_CLASS(LumTextFormat)
public:
    explicit LumTextFormat(std::optional<int32_t> fontColor = std::nullopt, std::optional<bool> bold = std::nullopt,
                           std::optional<bool> italic = std::nullopt,
                           std::optional<int32_t> borderColor = std::nullopt);

    int32_t leading = 0;  // written through set_leading
    int32_t borderColor = 0;
    runtime::Ref<platform::TextFormat> format;

    int32_t set_leading(int32_t value);
};

class LumTextFormatRange : public runtime::Object {
    RT_CLASS(LumTextFormatRange)
public:
    LumTextFormatRange(runtime::Ref<LumTextFormat> format, int32_t start, int32_t end);

    runtime::Ref<LumRange<int32_t>> range;
    runtime::Ref<LumTextFormat> format;
};

class LumTextFormatMarkerPair : public runtime::Object {
    RT_CLASS(LumTextFormatMarkerPair)
public:
    LumTextFormatMarkerPair(runtime::Ref<LumTextFormat> format, std::optional<std::string> marker);

    runtime::Ref<LumTextFormat> format;
    std::optional<std::string> marker;
};

}  // namespace lumen
