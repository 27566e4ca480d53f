#include "lumen/addons/ui/LumUI.hpp"

#include "lumen/addons/ui/U.hpp"
#include "runtime/ClassBuilder.hpp"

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

RT_REFLECT(lumen::LumUI, "lumen.addons.ui.LumUI", void) {
    using lumen::LumUI;
    using runtime::arg;
    using runtime::opt;
    b.staticMethod("font", &LumUI::font, arg("str"), opt("style"), opt("extension"))
        .staticMethod("fontSize", &LumUI::fontSize, arg("str"), arg("size"));
}
