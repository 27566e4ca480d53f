#include "lumen/addons/ui/LumUIButton.hpp"

#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumUIButton::LumUIButton(double x, double y, std::optional<std::string> labelText, LumButtonEvent::Callback onClick)
    : LumTypedButton(x, y, std::move(onClick)) {
    auto text = runtime::make<LumUIText>(0, 0, 80, labelText.value_or(std::string()));
    text->setFormat(std::nullopt, 8, 0x333333, LumTextAlign::CENTER);
    set_label(text.get());
}

LumUIButton::~LumUIButton() = default;

LumUIText* LumUIButton::textLabel() const { return dynamic_cast<LumUIText*>(label.get()); }

}  // namespace lumen

#include "lumen/ui/ActionReflect.hpp"

RT_REFLECT(lumen::LumUIButton, "lumen.addons.ui.LumUIButton", lumen::LumTypedButton) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, double, std::optional<std::string>, lumen::LumButtonEvent::Callback>(
        arg("X", 0.0), arg("Y", 0.0), opt("Label"), opt("OnClick"));
}
