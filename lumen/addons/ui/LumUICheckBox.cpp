#include "lumen/addons/ui/LumUICheckBox.hpp"

#include "lumen/addons/ui/LumUIButton.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumUICheckBox::LumUICheckBox(double x, double y, std::optional<std::string> label) : LumUIGroup(x, y) {
    button = runtime::make<LumUIButton>(0, 0, std::move(label));
    add(button.get());
}

LumUICheckBox::~LumUICheckBox() = default;

void LumUICheckBox::destroy() {
    LumUIGroup::destroy();
    button = nullptr;
}

}  // namespace lumen

RT_REFLECT(lumen::LumUICheckBox, "lumen.addons.ui.LumUICheckBox", lumen::LumUIGroup) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, double, std::optional<std::string>>(arg("X", 0.0), arg("Y", 0.0), opt("Label"))
        .field("button", &lumen::LumUICheckBox::button);
}
