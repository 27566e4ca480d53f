/*
 * Turns a style record into bar graphics and carries that record between C++ and scripts. Script
 * objects enter through BarStyleRecord::fromDynamic and leave through toDynamic. Storing a style
 * through set_style runs resize at the current size, and resize does the building: size first,
 * then graphics, then range and value again. The reflection block at the end offers the same path
 * to scripts, with its own handling of missing constructor arguments.
 */
#include "lumen/addons/ui/LumUIBar.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumBasicReflect.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// A missing field and a field holding null both give no value, so a record may spell out null for
// "not set". Also reads the plain integers chunkSize and gradRotation.
std::optional<int32_t> colorField(const Dynamic& r, const char* name) {
    if (!runtime::Reflect::hasField(r, name)) return std::nullopt;
    const Dynamic v = runtime::Reflect::field(r, name);
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

// Anything but an array or list gives no value. An empty array still gives a present, empty
// vector, and presence is what resize tests.
std::optional<std::vector<int32_t>> colorsField(const Dynamic& r, const char* name) {
    const Dynamic v = runtime::Reflect::field(r, name);
    if (!v.isArray() && !v.isList()) return std::nullopt;
    std::vector<int32_t> out;
    for (const Dynamic& c : v.arr().items) out.push_back(c.toInt());
    return out;
}

Dynamic colorsValue(const std::vector<int32_t>& colors) {
    std::vector<Dynamic> items(colors.begin(), colors.end());
    return Dynamic::array(std::move(items));
}

}  // namespace

std::optional<BarStyleRecord> BarStyleRecord::fromDynamic(const Dynamic& r) {
    if (r.isNull()) return std::nullopt;
    BarStyleRecord s;
    s.filledColor = colorField(r, "filledColor");
    s.emptyColor = colorField(r, "emptyColor");
    s.borderColor = colorField(r, "borderColor");
    s.filledColors = colorsField(r, "filledColors");
    s.emptyColors = colorsField(r, "emptyColors");
    s.chunkSize = colorField(r, "chunkSize");
    s.gradRotation = colorField(r, "gradRotation");
    s.filledImgSrc = runtime::Reflect::field(r, "filledImgSrc");
    s.emptyImgSrc = runtime::Reflect::field(r, "emptyImgSrc");
    return s;
}

Dynamic BarStyleRecord::toDynamic() const {
    Dynamic r = Dynamic::record();
    // Null values are left out instead of written, so a missing image source stays a missing field
    // in the record.
    auto put = [&](const char* name, const Dynamic& v) {
        if (!v.isNull()) runtime::Reflect::setField(r, name, v);
    };
    if (filledColor) put("filledColor", Dynamic(*filledColor));
    if (emptyColor) put("emptyColor", Dynamic(*emptyColor));
    if (borderColor) put("borderColor", Dynamic(*borderColor));
    if (filledColors) put("filledColors", colorsValue(*filledColors));
    if (emptyColors) put("emptyColors", colorsValue(*emptyColors));
    if (chunkSize) put("chunkSize", Dynamic(*chunkSize));
    if (gradRotation) put("gradRotation", Dynamic(*gradRotation));
    put("filledImgSrc", filledImgSrc);
    put("emptyImgSrc", emptyImgSrc);
    return r;
}

LumUIBar::LumUIBar(double x, double y, std::optional<LumBarFillDirection> direction, int32_t width, int32_t height,
                   Dynamic parentRef, std::string variable, double min, double max, bool showBorder)
    : LumBar(x, y, direction, width, height, std::move(parentRef), std::move(variable), min, max, showBorder) {
    broadcastToLumUI = false;
}

LumUIBar::~LumUIBar() = default;

void LumUIBar::resize(double w, double h) {
    set_width(w);
    set_height(h);
    // Read back after the setters and cut to whole pixels: a width of 100.7 gives a barWidth of
    // 100. set_style later passes these whole numbers to resize.
    barWidth = int32_t(get_width());
    barHeight = int32_t(get_height());
    if (LumG::renderBlit) makeGraphic(barWidth, barHeight, 0, true);
    if (style) {
        const BarStyleRecord& s = *style;
        const bool hasBorder = s.borderColor.has_value();
        // Colours are ARGB: opaque black for the empty part and opaque red for the filled part.
        // The red default can reach only the image bar, since the solid bar is built only when
        // filledColor is present.
        const int32_t empty = s.emptyColor.value_or(int32_t(0xFF000000));
        const int32_t filled = s.filledColor.value_or(int32_t(0xFFFF0000));
        const int32_t border = s.borderColor.value_or(int32_t(0xFF000000));
        // Each kind that applies replaces what the one before built: images win over
        // gradients, gradients over solid colours.
        if (s.filledColor) createFilledBar(empty, filled, hasBorder, border);
        // Only filledColors selects the gradient. Without emptyColors the empty side gets a single
        // black, and the chunk size and rotation default to 1 and 180.
        if (s.filledColors)
            createGradientBar(s.emptyColors.value_or(std::vector<int32_t>{int32_t(0xFF000000)}), *s.filledColors,
                              s.chunkSize.value_or(1), s.gradRotation.value_or(180), hasBorder, border);
        // An absent filled image counts as not empty.
        const bool emptyText = s.filledImgSrc.isString() && s.filledImgSrc.toString().empty();
        if (!emptyText) createImageBar(s.emptyImgSrc, s.filledImgSrc, empty, filled);
    }
    // The numbers are the bar's own, so range and value keep their meaning; the setters run again
    // now that the graphics may have been replaced.
    setRange(min, max);
    set_value(get_value());
}

const std::optional<BarStyleRecord>& LumUIBar::set_style(std::optional<BarStyleRecord> value) {
    style = std::move(value);
    // Resizing to the current size is what rebuilds the graphics. Passing no style clears the
    // record, and resize then skips its style block.
    resize(barWidth, barHeight);
    return style;
}

Ref<LumSprite> LumUIBar::clone() {
    int32_t w = int32_t(get_width()), h = int32_t(get_height());
    const bool border = style && style->borderColor;
    // With a border colour in the style, two pixels come off each dimension and the border flag is
    // passed on: a 100 by 10 bar is constructed as 98 by 8.
    if (border) {
        w -= 2;
        h -= 2;
    }
    auto copy = runtime::make<LumUIBar>(x, y, fillDirection, w, h, parent, parentVariable.value_or(std::string()), min,
                                        max, border);
    copy->set_style(style);
    // Comes after set_style, whose resize sets the copy's own earlier value again; this then puts
    // the source's value in place.
    copy->set_value(value);
    return copy;
}

RT_REFLECT(LumUIBar, "lumen.addons.ui.LumUIBar", lumen::LumBar) {
    using runtime::arg;
    using runtime::Args;
    using runtime::opt;
    using B = LumUIBar;
    // The direction arrives as the fill-direction enum's value (or its index).
    B::staticClass().setConstructor([](Args a) {
        // Arguments beyond the end of the list read as null, so a short call falls back to the
        // same defaults as one that passes null.
        auto at = [&](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
        auto num = [&](size_t i, double d) { return at(i).isNull() ? d : at(i).toFloat(); };
        std::optional<LumBarFillDirection> direction;
        if (at(2).isEnumValue()) direction = LumBarFillDirection(at(2).enumData().index);
        else if (!at(2).isNull()) direction = LumBarFillDirection(at(2).toInt());
        // Only 0 to 7 is kept. An index of 9, for example, becomes no direction, as if the
        // argument had been left out.
        if (direction && (int(*direction) < 0 || int(*direction) > 7)) direction.reset();
        return Ref<runtime::Object>(runtime::make<B>(num(0, 0), num(1, 0), direction, int32_t(num(3, 100)), int32_t(num(4, 10)),
                                          at(5), at(6).isNull() ? std::string() : at(6).toString(), num(7, 0),
                                          num(8, 100), !at(9).isNull() && at(9).toBool()));
    });
    reflect::widgetName<B>(b);
    // Writing through this field accessor stores the record without rebuilding the graphics; the
    // property registered below goes through set_style and does rebuild.
    b.field("style", [](B& bar) { return bar.style ? bar.style->toDynamic() : Dynamic(); },
            [](B& bar, const Dynamic& v) { bar.style = BarStyleRecord::fromDynamic(v); })
;
    reflect::widgetParams<B>(b);
    reflect::widgetBroadcast<B>(b);
    b.rawMethod("set_style",
                [](B& bar, Args a) {
                    // The caller gets back the argument it passed, not the parsed record.
                    bar.set_style(BarStyleRecord::fromDynamic(a.size() > 0 ? a[0] : Dynamic()));
                    return a.size() > 0 ? a[0] : Dynamic();
                })
        .method("set_params", &B::set_params, arg("p"))
        .method("resize", &B::resize, arg("w"), arg("h"))
        .rawMethod("clone", [](B& bar, Args) { return Dynamic::instance(bar.clone().get()); });
    lumen::reflect::property<B>(
        B::staticClass(), "style", [](B& bar) { return bar.style ? bar.style->toDynamic() : Dynamic(); },
        [](B& bar, const Dynamic& v) {
            bar.set_style(BarStyleRecord::fromDynamic(v));
            return v;
        });
}

}  // namespace lumen
