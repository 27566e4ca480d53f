#pragma once
// The box that pops up beside a widget: a filled background with an optional border, a title,
// a body and an arrow pointing from the box toward the widget, styled by a TooltipStyle. The
// tooltip anchor puts the box beside its target; an arrow anchor derived from it puts the
// arrow on the box edge that faces the target. Box and arrow-outline bitmaps are cached by
// keys made of the style, so equal tooltips share them. Does not scroll with the camera.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/addons/ui/LumUIGroup.hpp"

namespace platform {
class TextFormat;
}

namespace lumen {

class Anchor;
class FontDef;
class LumObject;
class LumUIText;
class TooltipStyle;

class LumUITooltip : public LumUIGroup {
    RT_CLASS(LumUITooltip)
public:
    static constexpr const char* DEFAULT_ARROW = "lumen/lumen-ui/img/tooltip_arrow.png";

    LumUITooltip(int32_t width, int32_t height, runtime::Ref<Anchor> anchor = nullptr,
                 runtime::Ref<TooltipStyle> style = nullptr);
    ~LumUITooltip() override;

    runtime::Ref<TooltipStyle> style;  // written through set_style
    runtime::Ref<Anchor> anchor;       // written through set_anchor
    std::string title;                 // written through set_title
    std::string body;                  // written through set_body
    runtime::Ref<LumSprite> _bkg;
    runtime::Ref<LumUIText> _titleText;
    runtime::Ref<LumUIText> _bodyText;
    runtime::Ref<LumSprite> _arrow;
    runtime::Ref<LumSprite> _arrowBkg;
    runtime::Ref<Anchor> _anchorArrow;

    // Lays the box out for the texts and places it at the target.
    void show(LumObject* target, const std::optional<std::string>& title = std::string(),
              const std::optional<std::string>& body = std::string(), bool autoSizeVertical = true,
              bool autoSizeHorizontal = true, bool showArrow = true);
    void hide();
    void refresh(int32_t width, int32_t height, const std::string& title, const std::string& body,
                 runtime::Ref<Anchor> anchor, runtime::Ref<TooltipStyle> style);
    void refreshBkg(int32_t width, int32_t height, TooltipStyle* style);
    std::string getStyleKey(int32_t width, int32_t height, const TooltipStyle* style) const;
    runtime::Ref<LumSprite> makeArrowBkg(runtime::Ref<LumSprite> outline);
    runtime::Ref<Anchor> getArrowAnchor(Anchor* tooltipAnchor, runtime::Ref<Anchor> reuse = nullptr);

    TooltipStyle* set_style(TooltipStyle* value);
    Anchor* set_anchor(Anchor* value);
    const std::string& set_title(const std::string& value) { return title = value; }
    const std::string& set_body(const std::string& value) { return body = value; }

    // The box, the arrow and its outline only: the texts never count.
    double get_height() const override;

    // ---- styles ----
    // Fills the missing (and negative) fields of the style from the default style, then from
    // the built-in defaults; a missing style becomes a new record. Returns the style.
    static runtime::Ref<TooltipStyle> styleFix(runtime::Ref<TooltipStyle> style,
                                               TooltipStyle* defaultStyle = nullptr);
    // An independent copy of a completed style.
    static runtime::Ref<TooltipStyle> cloneStyle(const TooltipStyle& style);
    static void fillFontDefNulls(FontDef& target, const FontDef& source);
    static void fillFormatNulls(platform::TextFormat& target, const platform::TextFormat& source);

private:
    std::string arrowBkgKey() const;
};

}  // namespace lumen
