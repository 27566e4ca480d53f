/*
 * Puts an optional font, border, colour and alignment onto a text, skipping the parts that are
 * absent.
 */
#include "lumen/addons/ui/ButtonLabelStyle.hpp"

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

ButtonLabelStyle::ButtonLabelStyle(runtime::Ref<FontDef> fontArg, std::optional<std::string> alignArg,
                                   std::optional<int32_t> colorArg, runtime::Ref<BorderDef> borderArg)
    : font(std::move(fontArg)), border(std::move(borderArg)), color(colorArg), align(std::move(alignArg)) {}

// Defined here, where FontDef and BorderDef are complete types; the header only declares them.
ButtonLabelStyle::~ButtonLabelStyle() = default;

void ButtonLabelStyle::apply(LumText* text) {
    if (!text) return;
    if (font) font->apply(nullptr, text);
    if (border) border->apply(text);
    // Comes after the font, so a colour given here has the last word. The test is for presence,
    // not value, so colour 0 is applied too.
    if (color) text->set_color(*color);
    if (align) text->set_alignment(*align);
}

}  // namespace lumen

RT_REFLECT(lumen::ButtonLabelStyle, "lumen.addons.ui.ButtonLabelStyle", void) {
    using lumen::ButtonLabelStyle;
    using runtime::arg;
    using runtime::opt;
    b.constructor<runtime::Ref<lumen::FontDef>, std::optional<std::string>, std::optional<int32_t>,
                  runtime::Ref<lumen::BorderDef>>(opt("font"), opt("align"), opt("color"), opt("border"))
        .field("font", &ButtonLabelStyle::font)
        .field("border", &ButtonLabelStyle::border)
        .field("color", &ButtonLabelStyle::color)
        .field("align", &ButtonLabelStyle::align)
        .method("apply", &ButtonLabelStyle::apply, arg("f"));
}
