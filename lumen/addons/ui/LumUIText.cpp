/*
 * Fits text to a box by trial: resize changes the font size one step at a time, redraws and
 * measures the bitmap until the height suits. clone builds a fresh widget and carries over the
 * size, format, border and text. Both rely on the text field and default format that the base
 * class holds.
 */
#include "lumen/addons/ui/LumUIText.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/addons/ui/FontFixer.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"

namespace lumen {

LumUIText::LumUIText(double x, double y, double fieldWidth, std::optional<std::string> text, int32_t size,
                     bool embeddedFont)
    : LumText(x, y, fieldWidth, std::move(text), size, embeddedFont) {
    minimumHeight = 1;
    broadcastToLumUI = true;
}

LumUIText::~LumUIText() = default;

// Clamps to at least 1; a direct write to the field skips this.
double LumUIText::set_minimumHeight(double value) { return minimumHeight = std::max(1.0, value); }

namespace {

double bitmapHeight(const LumText& t) { return t.graphic && t.graphic->bitmap ? t.graphic->bitmap->height() : 0; }

}  // namespace

void LumUIText::resize(double w, double h) {
    if (!textField || !_defaultFormat) return;  // let go of by destroy
    const double H = std::max(minimumHeight, h);
    // The direction is settled before the box changes: a box now taller than H shrinks the font,
    // otherwise it grows. Reading the height after set_height would lose that difference.
    const int32_t d = get_height() > H ? -1 : 1;
    set_width(w);
    set_height(H);
    textField->set_width(get_width());

    const int32_t s0 = get_size();
    // Counted after the new width is set, so wrapping caused by the width itself is not taken for
    // growth.
    const int32_t startLines = textField->get_numLines();
    double diff = get_height() - bitmapHeight(*this);
    int32_t steps = 0;
    // Multiplying by d lets one test serve both directions. Growing from a bitmap of 12 to H 30
    // starts with diff 18 and stops at the first size whose bitmap is 30 or more; shrinking stops
    // at the first that is 30 or less.
    while (d * diff > 0 && steps < MAX_RESIZE_STEPS) {
        ++steps;
        set_size(get_size() + d);
        // A larger font that wraps into another line is taken back by one step, even if the box is
        // not yet filled.
        if (d > 0 && textField->get_numLines() > startLines) {
            set_size(get_size() - d);
            break;
        }
        // Forces a redraw, since diff has to be measured on a bitmap of the new size.
        _regen = true;
        calcFrame(true);
        diff = H - bitmapHeight(*this);
    }
    if (steps == MAX_RESIZE_STEPS) set_size(s0);

    set_width(w);
    set_height(H);
    _regen = true;
    calcFrame(true);
    // Redrawing at a changed font size fits the sprite to its new bitmap: the box is w by H.
    if (width != w) set_width(w);
    if (height != H) set_height(H);
}

// Position, name, params and minimumHeight are not carried over; the copy has the values of a new
// widget there.
runtime::Ref<LumSprite> LumUIText::clone() {
    runtime::Ref<LumUIText> copy = runtime::make<LumUIText>();
    copy->set_width(get_width());
    copy->set_height(get_height());
    copy->setFormat(FontFixer::fix(_font.value_or(std::string())), get_size(), color);
    if (_defaultFormat && _defaultFormat->align) copy->set_alignment(LumTextAlign::fromOpenFL(_defaultFormat->align));
    copy->set_borderStyle(borderStyle);
    copy->set_borderColor(borderColor);
    copy->set_borderSize(borderSize);
    copy->set_borderQuality(borderQuality);
    copy->set_text(text);
    return copy;
}

}  // namespace lumen

#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"

RT_REFLECT(lumen::LumUIText, "lumen.addons.ui.LumUIText", lumen::LumText) {
    using namespace lumen;
    using T = LumUIText;
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
        arg("X", 0.0), arg("Y", 0.0), arg("FieldWidth", 0.0), opt("Text"), arg("size", 8), arg("EmbeddedFont", true));
    reflect::widgetBroadcast<T>(b);
    reflect::widgetName<T>(b);
    reflect::widgetParams<T>(b);
    b.field("minimumHeight", &T::minimumHeight)
        .property("minimumHeight", nullptr, &T::set_minimumHeight)
        .method("set_minimumHeight", &T::set_minimumHeight, arg("H"))
        .method("set_params", &T::set_params, arg("p"))
        .method("resize", &T::resize, arg("w"), arg("h"));
}
