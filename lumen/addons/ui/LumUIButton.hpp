#pragma once
// The toolkit's text button. So far only what label styles need: a button whose label is a
// UI text.

#include <optional>
#include <string>

#include "lumen/ui/LumTypedButton.hpp"

namespace lumen {

class LumUIText;

class LumUIButton : public LumTypedButton {
    RT_CLASS(LumUIButton)
public:
    LumUIButton(double x = 0, double y = 0, std::optional<std::string> label = std::nullopt,
                LumButtonEvent::Callback onClick = nullptr);
    ~LumUIButton() override;

    // The label as the UI text it is; null when the label was replaced by another sprite.
    LumUIText* textLabel() const;
};

}  // namespace lumen
