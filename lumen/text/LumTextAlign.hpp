#pragma once
// Paragraph alignment as scripts and the UI toolkit pass it: one of four strings.

#include <string>

#include "platform/TextFormat.hpp"

namespace lumen {

struct LumTextAlign {
    static const std::string LEFT;     // "left"
    static const std::string CENTER;   // "center"
    static const std::string RIGHT;    // "right"
    static const std::string JUSTIFY;  // "justify"

    // Exact, case-sensitive; any other text is left.
    static platform::TextFormatAlign toOpenFL(const std::string& align);
    // Start, end and unset are left.
    static std::string fromOpenFL(std::optional<platform::TextFormatAlign> align);
};

}  // namespace lumen
