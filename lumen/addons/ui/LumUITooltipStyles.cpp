// The tooltip's style functions: completing a style from a default style and the built-in
// defaults, copying one, and completing font definitions and text formats.

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/TextFormat.hpp"

namespace lumen {

using runtime::make;
using runtime::Ref;

namespace {

// A negative number means "not set" just as an empty optional does, while zero is a real value: a
// padding of 0 is kept, a padding of -1 is replaced.
bool missingOrNegative(const std::optional<int32_t>& v) { return !v || *v < 0; }

// Tests whether a value is present, not what it holds, so an optional flag explicitly set to false
// counts as filled and survives. References are assigned, not cloned.
template <class T>
void fillMissing(T& target, const T& source) {
    if (!target) target = source;
}

// The source may itself be missing or negative; the target then still counts as unset, and a later
// fillNumberWith catches it.
void fillNumber(std::optional<int32_t>& target, const std::optional<int32_t>& source) {
    if (missingOrNegative(target)) target = source;
}

void fillNumberWith(std::optional<int32_t>& target, int32_t value) {
    if (missingOrNegative(target)) target = value;
}

// Builds a new definition on each call, so the title and body fonts of one style are separate
// objects and changing one leaves the other alone.
Ref<FontDef> defaultFont() {
    return make<FontDef>(std::string(), std::nullopt, std::nullopt,
                         make<platform::TextFormat>(std::nullopt, 8.0, 0xFF000000u));
}

// Merges field by field into a font the style already had. The text formats are merged only when
// both fonts carry one.
void completeFont(const Ref<FontDef>& target, const Ref<FontDef>& source) {
    if (!target || !source) return;
    LumUITooltip::fillFontDefNulls(*target, *source);
    if (target->format && source->format) LumUITooltip::fillFormatNulls(*target->format, *source->format);
}

}  // namespace

// Completes the given style in place and returns it; a null style yields a new one. The default
// style is consulted first and the built-in values last, so the order decides precedence: a
// titleWidth of -1 with a default of 150 becomes 150, and with no usable default it becomes 100.
Ref<TooltipStyle> LumUITooltip::styleFix(Ref<TooltipStyle> style, TooltipStyle* defaults) {
    if (!style) {
        style = make<TooltipStyle>();
        // Marks the numbers as unset, whatever the constructor left in them, so that the steps
        // below fill them.
        style->titleWidth = style->bodyWidth = style->borderSize = -1;
        style->leftPadding = style->rightPadding = style->topPadding = style->bottomPadding = -1;
    }
    TooltipStyle& s = *style;
    if (defaults) {
        const TooltipStyle& d = *defaults;
        fillMissing(s.titleFormat, d.titleFormat);
        fillMissing(s.bodyFormat, d.bodyFormat);
        fillMissing(s.titleBorder, d.titleBorder);
        fillMissing(s.bodyBorder, d.bodyBorder);
        fillMissing(s.titleOffset, d.titleOffset);
        fillMissing(s.bodyOffset, d.bodyOffset);
        fillMissing(s.background, d.background);
        fillMissing(s.borderColor, d.borderColor);
        // The arrow is a dynamic value, so absence is tested with isNull instead of through
        // fillMissing.
        if (s.arrow.isNull()) s.arrow = d.arrow;
        fillNumber(s.borderSize, d.borderSize);
        fillNumber(s.titleWidth, d.titleWidth);
        fillNumber(s.bodyWidth, d.bodyWidth);
        fillMissing(s.autoSizeHorizontal, d.autoSizeHorizontal);
        fillMissing(s.autoSizeVertical, d.autoSizeVertical);
        fillNumber(s.leftPadding, d.leftPadding);
        fillNumber(s.rightPadding, d.rightPadding);
        fillNumber(s.topPadding, d.topPadding);
        fillNumber(s.bottomPadding, d.bottomPadding);
        // Comes after the whole fonts were filled in: a font that was absent is by now the
        // default's own, and only one supplied with gaps gains anything here.
        completeFont(s.titleFormat, d.titleFormat);
        completeFont(s.bodyFormat, d.bodyFormat);
    }
    // From here on each field still unset gets a fixed value, so the returned style has no missing
    // part and no negative number.
    if (!s.titleFormat) s.titleFormat = defaultFont();
    if (!s.bodyFormat) s.bodyFormat = defaultFont();
    if (!s.titleBorder) s.titleBorder = make<BorderDef>(LumTextBorderStyle::NONE, 0, 0, 1);
    if (!s.bodyBorder) s.bodyBorder = make<BorderDef>(LumTextBorderStyle::NONE, 0, 0, 1);
    if (!s.titleOffset) s.titleOffset = make<LumPoint>(0, 0);
    if (!s.bodyOffset) s.bodyOffset = make<LumPoint>(0, 0);
    // Alpha byte 0 on purpose: the box bitmap is opaque, so this shows pale yellow.
    if (!s.background) s.background = 0x00FFFFCA;
    // The cast is needed because 0xFF000000, opaque black, is above the largest signed 32-bit
    // value.
    if (!s.borderColor) s.borderColor = int32_t(0xFF000000);
    if (s.arrow.isNull()) s.arrow = runtime::Dynamic(std::string(DEFAULT_ARROW));
    // A border size of 0 passes through unchanged, so a style can ask for no border.
    fillNumberWith(s.borderSize, 1);
    fillNumberWith(s.titleWidth, 100);
    fillNumberWith(s.bodyWidth, 100);
    if (!s.autoSizeHorizontal) s.autoSizeHorizontal = true;
    if (!s.autoSizeVertical) s.autoSizeVertical = true;
    fillNumberWith(s.leftPadding, 0);
    fillNumberWith(s.rightPadding, 0);
    fillNumberWith(s.topPadding, 0);
    fillNumberWith(s.bottomPadding, 0);
    return style;
}

// Fonts, borders and offsets are duplicated, so running styleFix on the copy, which completes
// fonts in place, does not write into the original. Parts missing in the source stay missing in
// the copy.
Ref<TooltipStyle> LumUITooltip::cloneStyle(const TooltipStyle& s) {
    auto c = make<TooltipStyle>();
    if (s.titleFormat) c->titleFormat = s.titleFormat->clone();
    if (s.bodyFormat) c->bodyFormat = s.bodyFormat->clone();
    if (s.titleBorder) c->titleBorder = s.titleBorder->clone();
    if (s.bodyBorder) c->bodyBorder = s.bodyBorder->clone();
    if (s.titleOffset) c->titleOffset = LumPoint::get(s.titleOffset->x, s.titleOffset->y);
    if (s.bodyOffset) c->bodyOffset = LumPoint::get(s.bodyOffset->x, s.bodyOffset->y);
    c->borderSize = s.borderSize;
    c->titleWidth = s.titleWidth;
    c->bodyWidth = s.bodyWidth;
    c->background = s.background;
    c->borderColor = s.borderColor;
    c->autoSizeVertical = s.autoSizeVertical;
    c->autoSizeHorizontal = s.autoSizeHorizontal;
    c->leftPadding = s.leftPadding;
    c->rightPadding = s.rightPadding;
    c->topPadding = s.topPadding;
    c->bottomPadding = s.bottomPadding;
    c->arrow = s.arrow;
    return c;
}

// Size 0 and empty strings count as missing here. The border is cloned so that the two fonts do
// not share one; the text format is left to fillFormatNulls.
void LumUITooltip::fillFontDefNulls(FontDef& t, const FontDef& f) {
    if (t.get_size() == 0) t.set_size(f.get_size());
    if (t.name.empty()) t.name = f.name;
    if (t.file.empty()) t.file = f.file;
    if (t.extension.empty()) t.extension = f.extension;
    if (!t.border && f.border) t.border = f.border->clone();
}

// Only absent fields are taken over, so a format that sets bold to false stays non-bold under a
// bold default.
void LumUITooltip::fillFormatNulls(platform::TextFormat& t, const platform::TextFormat& f) {
    // The platform's format has no block indent, bullet, kerning or tab stops to fill.
    fillMissing(t.align, f.align);
    fillMissing(t.bold, f.bold);
    fillMissing(t.color, f.color);
    fillMissing(t.font, f.font);
    fillMissing(t.indent, f.indent);
    fillMissing(t.italic, f.italic);
    fillMissing(t.leading, f.leading);
    fillMissing(t.leftMargin, f.leftMargin);
    fillMissing(t.letterSpacing, f.letterSpacing);
    fillMissing(t.rightMargin, f.rightMargin);
    fillMissing(t.size, f.size);
    fillMissing(t.target, f.target);
    fillMissing(t.underline, f.underline);
    fillMissing(t.url, f.url);
}

}  // namespace lumen
