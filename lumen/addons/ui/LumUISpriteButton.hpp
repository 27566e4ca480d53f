#pragma once
// The toolkit's button whose label is any sprite, a sprite group included; it keeps the label
// centred on itself, untinted in every state.

#include "lumen/addons/ui/LumUITypedButton.hpp"

namespace lumen {

class LumUISpriteButton : public LumUITypedButton {
    RT_CLASS(LumUISpriteButton)
public:
    LumUISpriteButton(double x = 0, double y = 0, LumSprite* label = nullptr,
                      LumButtonEvent::Callback onClick = nullptr);
    ~LumUISpriteButton() override;

    // A group label's members are centred on each other first, then the label on the button.
    void autoCenterLabel() override;
    void resize(double w, double h) override;
};

}  // namespace lumen
