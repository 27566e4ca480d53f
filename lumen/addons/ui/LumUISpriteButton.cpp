#include "lumen/addons/ui/LumUISpriteButton.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumUISpriteButton::LumUISpriteButton(double x, double y, LumSprite* labelSprite, LumButtonEvent::Callback onClick)
    : LumTypedButton(x, y, std::move(onClick)) {
    if (labelSprite) set_label(labelSprite);
}

LumUISpriteButton::~LumUISpriteButton() = default;

}  // namespace lumen

#include "lumen/ui/ActionReflect.hpp"

RT_REFLECT(lumen::LumUISpriteButton, "lumen.addons.ui.LumUISpriteButton", lumen::LumTypedButton) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, double, lumen::LumSprite*, lumen::LumButtonEvent::Callback>(
        arg("X", 0.0), arg("Y", 0.0), opt("Label"), opt("OnClick"));
}
