#pragma once
// The toolkit's button whose label is any sprite (a sprite group with a text among its
// members, say). So far only what label styles need.

#include "lumen/ui/LumTypedButton.hpp"

namespace lumen {

class LumUISpriteButton : public LumTypedButton {
    RT_CLASS(LumUISpriteButton)
public:
    LumUISpriteButton(double x = 0, double y = 0, LumSprite* label = nullptr,
                      LumButtonEvent::Callback onClick = nullptr);
    ~LumUISpriteButton() override;
};

}  // namespace lumen
