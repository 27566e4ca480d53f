/*
 * Extends a label style to a check box by colouring the box and then passing its button's label to
 * the inherited apply.
 */
#include "lumen/addons/ui/CheckStyle.hpp"

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace lumen {

// Two colours are kept apart: checkColorArg is for the box, while colorArg goes to the base class
// for the label text.
CheckStyle::CheckStyle(std::optional<int32_t> checkColorArg, runtime::Ref<FontDef> fontArg,
                       std::optional<std::string> alignArg, std::optional<int32_t> colorArg,
                       runtime::Ref<BorderDef> borderArg)
    : ButtonLabelStyle(std::move(fontArg), std::move(alignArg), colorArg, std::move(borderArg)),
      checkColor(checkColorArg) {}

CheckStyle::~CheckStyle() = default;

void CheckStyle::applyToCheck(LumUICheckBox* check) {
    if (!check) runtime::throwNullObject();
    // Happens before the button is checked, so a box without a button already has its new colour
    // when the error is raised.
    if (checkColor) check->set_color(*checkColor);
    if (!check->button) runtime::throwNullObject();
    // The cast gives null when the label is missing or is not a LumText, and apply then returns
    // without doing anything.
    apply(dynamic_cast<LumText*>(check->button->label.get()));
}

}  // namespace lumen

RT_REFLECT(lumen::CheckStyle, "lumen.addons.ui.CheckStyle", lumen::ButtonLabelStyle) {
    using lumen::CheckStyle;
    using runtime::arg;
    using runtime::opt;
    b.constructor<std::optional<int32_t>, runtime::Ref<lumen::FontDef>, std::optional<std::string>,
                  std::optional<int32_t>, runtime::Ref<lumen::BorderDef>>(opt("checkColor"), opt("font"), opt("align"),
                                                                          opt("color"), opt("border"))
        .field("checkColor", &CheckStyle::checkColor)
        .method("applyToCheck", &CheckStyle::applyToCheck, arg("c"));
}
