#pragma once
// The toolkit's check box. So far only what check styles need: a widget group holding the
// button whose label is the check box's text; its colour setter colours the whole box.

#include <optional>
#include <string>

#include "lumen/addons/ui/LumUIGroup.hpp"

namespace lumen {

class LumUIButton;

class LumUICheckBox : public LumUIGroup {
    RT_CLASS(LumUICheckBox)
public:
    LumUICheckBox(double x = 0, double y = 0, std::optional<std::string> label = std::nullopt);
    ~LumUICheckBox() override;

    runtime::Ref<LumUIButton> button;

    void destroy() override;
};

}  // namespace lumen
