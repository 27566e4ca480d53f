/*
 * Maps alignment strings to platform alignment values and back, with left as the fallback in both
 * directions. A round trip can therefore lose information: a platform start value becomes "left"
 * and returns as LEFT.
 */
#include "lumen/text/LumTextAlign.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Built during static initialization, so another file's static initializers must not rely on them.
const std::string LumTextAlign::LEFT = "left";
const std::string LumTextAlign::CENTER = "center";
const std::string LumTextAlign::RIGHT = "right";
const std::string LumTextAlign::JUSTIFY = "justify";

platform::TextFormatAlign LumTextAlign::toOpenFL(const std::string& align) {
    using platform::TextFormatAlign;
    if (align == CENTER) return TextFormatAlign::CENTER;
    if (align == RIGHT) return TextFormatAlign::RIGHT;
    if (align == JUSTIFY) return TextFormatAlign::JUSTIFY;
    return TextFormatAlign::LEFT;
}

std::string LumTextAlign::fromOpenFL(std::optional<platform::TextFormatAlign> align) {
    using platform::TextFormatAlign;
    if (!align) return LEFT;
    switch (*align) {
        case TextFormatAlign::CENTER: return CENTER;
        case TextFormatAlign::RIGHT: return RIGHT;
        case TextFormatAlign::JUSTIFY: return JUSTIFY;
        default: return LEFT;
    }
}

}  // namespace lumen
