#pragma once
// The UI layout engine's front door. For now only the font lookups that font definitions use:
// they will consult the innermost UI state's translation provider once UI states exist.

#include <cstdint>
#include <optional>
#include <string>

namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumUI {
public:
    LumUI() = delete;
    static runtime::ClassInfo& staticClass();

    // The asset path of a font name and style, through U.font.
    static std::string font(const std::string& name, const std::optional<std::string>& style = std::nullopt,
                            const std::optional<std::string>& extension = std::nullopt);
    // The size a font is shown at; a translation may replace it.
    static int32_t fontSize(const std::string& nameOrPath, int32_t size);
};

}  // namespace lumen
