#pragma once
// The text button: a button whose label is a text sprite, dark grey 8-point centred text over
// the default button image.

#include <optional>
#include <string>

#include "lumen/ui/LumTypedButton.hpp"

namespace lumen {

class LumText;

class LumButton : public LumTypedButton {
    RT_CLASS(LumButton)
public:
    LumButton(double x = 0, double y = 0, std::optional<std::string> text = std::nullopt,
              LumButtonEvent::Callback onClick = nullptr);

    LumText* textLabel() const;
    std::optional<std::string> get_text() const;
    std::optional<std::string> set_text(const std::optional<std::string>& value);
    void initLabel(const std::optional<std::string>& text);
    void resetHelpers() override;
};

}  // namespace lumen
