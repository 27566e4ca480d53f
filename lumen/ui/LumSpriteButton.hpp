#pragma once
// A button whose label is any sprite, or a text rendered once into a plain sprite.

#include <optional>
#include <string>

#include "lumen/ui/LumTypedButton.hpp"

namespace lumen {

class LumSpriteButton : public LumTypedButton {
    RT_CLASS(LumSpriteButton)
public:
    LumSpriteButton(double x = 0, double y = 0, runtime::Ref<LumSprite> label = nullptr,
                    LumButtonEvent::Callback onClick = nullptr);

    LumSpriteButton* createTextLabel(const std::optional<std::string>& text,
                                     const std::optional<std::string>& font = std::nullopt, int32_t size = 8,
                                     int32_t color = 0x333333, const std::optional<std::string>& align = std::nullopt);
};

}  // namespace lumen
