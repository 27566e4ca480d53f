#pragma once
// The toolkit's text button: a typed button whose label is a UI text, with a label style per
// state (and per state while toggled), one-call label formatting, icons stamped into its
// frames, and copies of itself or of its style.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/interfaces/ILabeled.hpp"

namespace lumen {

class ButtonLabelStyle;
class LumText;
enum class LumTextBorderStyle;

class LumUIButton : public LumUITypedButton, public ILabeled {
    RT_CLASS(LumUIButton)
public:
    LumUIButton(double x = 0, double y = 0, std::optional<std::string> label = std::nullopt,
                LumButtonEvent::Callback onClick = nullptr, bool loadDefault = true, bool loadBlank = false,
                int32_t color = int32_t(0xFFFFFFFF));
    ~LumUIButton() override;

    runtime::Ref<platform::BitmapData> _noIconGraphicsBkup;
    runtime::Ref<ButtonLabelStyle> up_style, over_style, down_style;
    runtime::Ref<ButtonLabelStyle> up_toggle_style, over_toggle_style, down_toggle_style;

    LumUIText* setLabel(LumUIText* text) override;
    LumUIText* getLabel() const override;
    LumText* setLabelFormat(std::optional<std::string> font = std::nullopt, int32_t size = 8,
                            int32_t color = int32_t(0xFFFFFFFF), std::optional<std::string> align = std::nullopt,
                            std::optional<LumTextBorderStyle> borderStyle = std::nullopt, int32_t borderColor = 0,
                            bool embeddedFont = true);
    void addIcon(LumSprite* icon, int32_t x = 0, int32_t y = 0, bool center = true);
    void removeIcon();
    void changeIcon(LumSprite* icon);

    runtime::Ref<LumSprite> clone() override;
    void copyStyle(LumUITypedButton* other) override;
    void loadDefaultGraphic() override;
    void resetHelpers() override;
    void onUpHandler() override;
    void onDownHandler() override;
    void onOverHandler() override;
    void onOutHandler() override;
    void destroy() override;

private:
    void applyStyle(ButtonLabelStyle* style);
};

}  // namespace lumen
