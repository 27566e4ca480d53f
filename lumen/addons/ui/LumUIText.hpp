#pragma once
// The text widget: a text sprite that stands in a layout like every other widget. It has a
// name, layout parameters, and a resize that fits the font size to the height of a box.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"
#include "lumen/text/LumText.hpp"

namespace lumen {

class LumUIText : public LumText, public ILumUIWidget, public IResizable, public IHasParams {
    RT_CLASS(LumUIText)
public:
    // A resize gives up after this many font-size steps and keeps the size it started with.
    static constexpr int32_t MAX_RESIZE_STEPS = 999;

    LumUIText(double x = 0, double y = 0, double fieldWidth = 0, std::optional<std::string> text = std::nullopt,
              int32_t size = 8, bool embeddedFont = true);
    ~LumUIText() override;

    // Lower bound of the height resize gives the text; written through set_minimumHeight.
    double minimumHeight = 1;

    LUM_UI_SIZE_ACCESSORS(LumText)

    double set_minimumHeight(double value);
    // Keeps the box at w by max(minimumHeight, h) and steps the font size until the drawn
    // text reaches that height without gaining a line, or fits into it.
    void resize(double w, double h) override;
    runtime::Ref<LumSprite> clone() override;
};

}  // namespace lumen
