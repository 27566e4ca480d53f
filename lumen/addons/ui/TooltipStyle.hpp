#pragma once
// How a tooltip box looks: fonts and text borders of its title and body, text widths and
// offsets, fill and border colours, border size, arrow image, paddings and the two auto-size
// flags. Every field may be missing. Shared by reference: completing a style (styleFix of
// LumUITooltip) changes that very record, and only cloneStyle copies.

#include <cstdint>
#include <optional>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class BorderDef;
class FontDef;
class LumPoint;

class TooltipStyle : public runtime::Object {
    RT_CLASS(TooltipStyle)
public:
    TooltipStyle();
    ~TooltipStyle() override;

    runtime::Ref<FontDef> titleFormat;
    runtime::Ref<FontDef> bodyFormat;
    runtime::Ref<BorderDef> titleBorder;
    runtime::Ref<BorderDef> bodyBorder;
    runtime::Ref<LumPoint> titleOffset;
    runtime::Ref<LumPoint> bodyOffset;
    // 0 or less leaves the text's width as it is.
    std::optional<int32_t> titleWidth;
    std::optional<int32_t> bodyWidth;
    std::optional<int32_t> background;  // ARGB
    std::optional<int32_t> borderSize;
    std::optional<int32_t> borderColor;  // ARGB
    // An image path or a bitmap; null when missing.
    runtime::Dynamic arrow;
    std::optional<bool> autoSizeVertical;
    std::optional<bool> autoSizeHorizontal;
    std::optional<int32_t> leftPadding;
    std::optional<int32_t> rightPadding;
    std::optional<int32_t> topPadding;
    std::optional<int32_t> bottomPadding;

    // A style given by a script or layout: an instance as it is, a record read into a new
    // style (its fields by name), anything else none.
    static runtime::Ref<TooltipStyle> fromDynamic(const runtime::Dynamic& value);
};

}  // namespace lumen
