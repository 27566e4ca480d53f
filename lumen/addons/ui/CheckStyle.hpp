#pragma once
// A button label style with a colour for the check box itself.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/addons/ui/ButtonLabelStyle.hpp"

namespace lumen {

class LumUICheckBox;

class CheckStyle : public ButtonLabelStyle {
    RT_CLASS(CheckStyle)
public:
    explicit CheckStyle(std::optional<int32_t> checkColor = std::nullopt, runtime::Ref<FontDef> font = nullptr,
                        std::optional<std::string> align = std::nullopt, std::optional<int32_t> color = std::nullopt,
                        runtime::Ref<BorderDef> border = nullptr);
    ~CheckStyle() override;

    std::optional<int32_t> checkColor;

    // Colours the check box (when checkColor is set) and styles its button's label.
    void applyToCheck(LumUICheckBox* check);
};

}  // namespace lumen
