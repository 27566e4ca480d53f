// Texts, fonts and colours of layouts.

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/U.hpp"

namespace lumen {

std::string LumUI::font(const std::string& name, const std::optional<std::string>& style,
                        const std::optional<std::string>& extension) {
    std::optional<std::string_view> styleView, extensionView;
    if (style) styleView = *style;
    if (extension) extensionView = *extension;
    return U::font(name, styleView, extensionView);
}

int32_t LumUI::fontSize(const std::string&, int32_t size) { return size; }

}  // namespace lumen
