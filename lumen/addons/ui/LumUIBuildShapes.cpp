// The layout's plain shape elements: invisible regions, hollow boxes, lines and fill bars.
// Each builder reads the resolved element and returns a new widget at (0, 0); the loader
// names, places and adds it.

#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <string>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/LumUIBar.hpp"
#include "lumen/addons/ui/LumUILine.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/MaxMinSize.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumColor.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Builds regions, boxes, lines and bars straight from an element's attributes. Sizes come as
// doubles from the width and height loaders, are cut to whole numbers, and for boxes and lines
// pass through _clampSize, where infinite limits mean no limit. Boxes with equal looks share one
// cached bitmap. Bars collect their colours and images in a style record that is applied after the
// bar exists. Across the builders, -1 marks a size or value that was not given.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The frame colour of a box or a line: absent gives opaque black, an empty text transparent
// black, anything else must be a colour.
int32_t shapeColor(const pugi::xml_node& data) {
    // The attribute itself is tested first because an absent and an empty one both read as empty
    // text, yet they mean different colours here.
    if (data.attribute("color") && U::xml_str(data, "color").empty()) return 0;
    return U::xml_color(data, "color", true, LumColor(int32_t(0xFF000000)))->value;
}

// Finds the direction by exact, case-sensitive comparison with the table. A missing or unknown
// name gives left to right, so callers can pass an empty string for an absent attribute.
LumBarFillDirection fillDirection(const std::string& name) {
    static const std::pair<const char*, LumBarFillDirection> kNames[] = {
        {"left_to_right", LumBarFillDirection::LEFT_TO_RIGHT},
        {"right_to_left", LumBarFillDirection::RIGHT_TO_LEFT},
        {"top_to_bottom", LumBarFillDirection::TOP_TO_BOTTOM},
        {"bottom_to_top", LumBarFillDirection::BOTTOM_TO_TOP},
        {"horizontal_inside_out", LumBarFillDirection::HORIZONTAL_INSIDE_OUT},
        {"horizontal_outside_in", LumBarFillDirection::HORIZONTAL_OUTSIDE_IN},
        {"vertical_inside_out", LumBarFillDirection::VERTICAL_INSIDE_OUT},
        {"vertical_outside_in", LumBarFillDirection::VERTICAL_OUTSIDE_IN},
    };
    for (const auto& [word, direction] : kNames)
        if (name == word) return direction;
    return LumBarFillDirection::LEFT_TO_RIGHT;
}

// Keeps "no list" apart from an empty list, since _loadBar tests for an unset value when it
// decides on a fallback.
std::optional<std::vector<int32_t>> colorValues(const std::optional<std::vector<LumColor>>& colors) {
    if (!colors) return std::nullopt;
    std::vector<int32_t> out;
    out.reserve(colors->size());
    for (const LumColor& c : *colors) out.push_back(c.value);
    return out;
}

// An unset colour stays unset instead of becoming 0, because 0 is itself a valid colour,
// transparent black.
std::optional<int32_t> colorValue(const std::optional<LumColor>& color) {
    if (!color) return std::nullopt;
    return color->value;
}

}  // namespace

Ref<LumUIRegion> LumUI::_loadRegion(const pugi::xml_node& data) {
    const Ref<MaxMinSize> bounds = calcMaxMinSize(data);
    int32_t w = floatToInt(_loadWidth(data, 10));
    int32_t h = floatToInt(_loadHeight(data, 10));
    if (bounds) {
        Ref<LumPoint> p = LumPoint::_new(w, h);
        // The limits are applied to the point in place, so both sides have to be read back from it
        // and cut to whole numbers again.
        U::conformToBounds(p.get(), Dynamic::instance(bounds.get()));
        w = floatToInt(p->x);
        h = floatToInt(p->y);
    }
    auto region = runtime::make<LumUIRegion>(0, 0, w, h);
    region->set_visible(U::xml_bool(data, "visible", true));
    return region;
}

Ref<LumUISprite> LumUI::_loadBox(const pugi::xml_node& data) {
    const int32_t t = floatToInt(_loadWidth(data, 1, "thickness"));
    Ref<MaxMinSize> bounds = calcMaxMinSize(data);
    // Without limits of its own the box gets infinite ones. No size lies below minus infinity or
    // above plus infinity, so _clampSize then changes nothing and needs no special case.
    if (!bounds) bounds = runtime::make<MaxMinSize>(-kInfinity, -kInfinity, kInfinity, kInfinity);
    int32_t w = floatToInt(_loadWidth(data, 10));
    int32_t h = floatToInt(_loadHeight(data, 10));
    _clampSize(*bounds, w, h);
    const int32_t color = shapeColor(data);
    auto box = runtime::make<LumUISprite>(0, 0);
    // The key holds everything that decides the pixels. A 20 by 10 box with the default colour and
    // thickness gives "20x10:-16777216:1", the colour being printed as a signed number. A new
    // attribute that affects the drawing must be added here, or boxes that differ would share a
    // bitmap.
    const std::string key =
        std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(color) + ":" + std::to_string(t);
    // On a hit the stored bitmap is already hollowed out, so both the fill and the clearing are
    // skipped.
    if (BitmapFrontEnd::current().get(key)) {
        box->loadGraphic(Dynamic(key));
    } else {
        // A box too small for a bitmap still gets one pixel.
        box->makeGraphic(std::max(w, 1), std::max(h, 1), color, false, key);
        if (LumGraphic* g = box->graphic.get()) {
            g->set_destroyOnNoUse(false);  // later equal boxes find it again
            // The inside (t, t, w - 2t, h - 2t) is cleared; a thickness of 0 or less clears it all.
            const int64_t iw = int64_t(w) - 2 * int64_t(t), ih = int64_t(h) - 2 * int64_t(t);
            // For 20 by 10 with thickness 1 the inside is (1, 1, 18, 8). With thickness 5 its
            // height is 0, nothing is cleared and the box stays solid. The 64-bit sums keep a huge
            // thickness from overflowing when doubled, and the casts below lose nothing, as the
            // inside is smaller than the box when t is positive.
            if (iw > 0 && ih > 0) {
                const platform::Rect inside =
                    t > 0 ? platform::Rect{t, t, int(iw), int(ih)} : g->bitmap->rect();
                g->bitmap->fillRect(inside, 0);
            }
        }
    }
    return box;
}

Ref<LumUILine> LumUI::_loadLine(const pugi::xml_node& data) {
    const std::string axis = U::xml_str(data, "axis", true, std::string("horizontal"));
    const bool horizontal = axis == "h" || axis == "horizontal" || axis == "horz";
    const bool vertical = axis == "v" || axis == "vert" || axis == "vertical";
    int32_t t = floatToInt(_loadWidth(data, -1, "thickness"));
    Ref<MaxMinSize> bounds = calcMaxMinSize(data);
    // The default minimum of 1 keeps a line visible in both directions. Limits given by the
    // element replace these as a whole.
    if (!bounds) bounds = runtime::make<MaxMinSize>(1, 1, kInfinity, kInfinity);
    // Without a thickness the size across the line is left as the element gives it, so the
    // thickness below falls back to it.
    if (t != -1) {
        // Setting minimum and maximum to the same number forces the side across the line to the
        // thickness. A horizontal line with thickness 3 and the default height of 10 is clamped to
        // 3, while its width keeps its own limits.
        if (horizontal) bounds->min_height = bounds->max_height = t;
        else if (vertical) bounds->min_width = bounds->max_width = t;
    }
    int32_t w = floatToInt(_loadWidth(data, 10));
    int32_t h = floatToInt(_loadHeight(data, 10));
    _clampSize(*bounds, w, h);
    const int32_t color = shapeColor(data);
    // Whatever is not one of the horizontal words, an unknown word included, is treated as
    // vertical from here on.
    const double length = horizontal ? w : h;
    // A horizontal line of width 200 and height 2 without a thickness thus gets length 200 and
    // thickness 2. This must follow the clamping, so that the thickness respects the limits too.
    if (t == -1) t = horizontal ? h : w;
    return runtime::make<LumUILine>(0, 0, horizontal ? LineAxis::HORIZONTAL : LineAxis::VERTICAL, length, t, color);
}

Ref<LumUIBar> LumUI::_loadBar(const pugi::xml_node& data) {
    BarStyleRecord style;
    style.filledImgSrc = Dynamic(std::string());
    style.emptyImgSrc = Dynamic(std::string());
    const int32_t w = floatToInt(_loadWidth(data, -1));
    const int32_t h = floatToInt(_loadHeight(data, -1));
    const LumBarFillDirection direction = fillDirection(U::xml_str(data, "fill_direction", true));
    const std::string parentRef = U::xml_str(data, "parent_ref", true);
    Dynamic parent;
    if (!parentRef.empty())
        if (LumSprite* asset = getAsset(parentRef)) parent = Dynamic::instance(asset);
    const std::string variable = U::xml_str(data, "variable");
    double value = U::xml_f(data, "value", -1);
    const double min = U::xml_f(data, "min", 0);
    const double max = U::xml_f(data, "max", 100);
    // A bar without a value starts full: with the default range it shows 100. Since -1 is the
    // marker, an explicit -1 is also read as the maximum, even in a range that includes negative
    // numbers.
    if (value == -1) value = max;

    style.borderColor = colorValue(U::xml_color(data, "border_color"));
    // There is no separate switch for the border; giving a border colour is what turns it on.
    const bool showBorder = style.borderColor.has_value();
    style.filledColor = colorValue(U::xml_color(data, "filled_color"));
    // The general names "color", "colors" and "src" are fallbacks for the filled part. The empty
    // part has no such fallback and needs its own attributes.
    if (!style.filledColor) style.filledColor = colorValue(U::xml_color(data, "color"));
    style.emptyColor = colorValue(U::xml_color(data, "empty_color"));
    style.filledColors = colorValues(U::xml_colorArray(data, "filled_colors"));
    style.emptyColors = colorValues(U::xml_colorArray(data, "empty_colors"));
    if (!style.filledColors) style.filledColors = colorValues(U::xml_colorArray(data, "colors"));

    // A source that could not be loaded comes back unset and is treated like a missing one, which
    // lets "src" step in below.
    std::string filled = loadScaledSrc(data, "src_filled").value_or(std::string());
    const std::string empty = loadScaledSrc(data, "src_empty").value_or(std::string());
    if (filled.empty()) filled = loadScaledSrc(data, "src").value_or(std::string());
    style.filledImgSrc = Dynamic(filled);
    style.emptyImgSrc = Dynamic(empty);
    style.chunkSize = U::xml_i(data, "chunk_size", 1);
    style.gradRotation = U::xml_i(data, "rotation", 90);
    // Opaque red is the last resort, used when no image, colour or gradient describes the filled
    // part.
    if (filled.empty() && !style.filledColor && !style.filledColors) style.filledColor = int32_t(0xFFFF0000);

    // The default of 100 by 10 applies when both sides are missing. If one side is given, the
    // other is passed on as -1.
    const bool defaultSize = w == -1 && h == -1;
    auto bar = runtime::make<LumUIBar>(0, 0, direction, defaultSize ? 100 : w, defaultSize ? 10 : h, parent, variable,
                                       min, max, showBorder);
    bar->set_style(style);
    // The size is read back from the bar rather than taken from w and h, which may still hold -1.
    bar->resize(bar->barWidth, bar->barHeight);
    // Comes after the range, the style and the size have been set, so the value meets a fully
    // configured bar.
    bar->set_value(value);
    return bar;
}

}  // namespace lumen

LUM_UI_REFLECT_PART(shapes) {
    using lumen::LumUI;
    using runtime::arg;
    b.method("_loadRegion", &LumUI::_loadRegion, arg("data"))
        .method("_loadBox", &LumUI::_loadBox, arg("data"))
        .method("_loadLine", &LumUI::_loadLine, arg("data"))
        .method("_loadBar", &LumUI::_loadBar, arg("data"));
}
