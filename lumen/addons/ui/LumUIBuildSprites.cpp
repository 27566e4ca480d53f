// The layout's image elements (nine-slice panels and sprites) and the image helpers other
// builders share: pre-scaled copies chosen by the screen's shape, their smoothing flag, slice
// lines moved onto a scaled copy, and rectangles cut out of an image.

#include <cmath>
#include <pugixml.hpp>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/MaxMinSize.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/graphics/GraphicAssets.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumColor.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// An attribute's image path: empty for an absent or empty attribute; a path that names no
// image is passed on as it is.
std::string imageSource(const pugi::xml_node& data, const char* att) {
    const std::string value = U::xml_str(data, att);
    return value.empty() ? std::string() : U::gfx(value);
}

// The first child named `name` that is meant for this screen's shape, or none.
pugi::xml_node matchingScaleChild(const pugi::xml_node& data, const char* name) {
    // The casts prevent integer division: 1280 by 720 gives about 1.78, not 1.
    const double actual = double(LumG::width) / double(LumG::height);
    for (pugi::xml_node child = data.child(name); child; child = child.next_sibling(name)) {
        const double ratio = U::xml_f(child, "screen_ratio", -1);
        const double tolerance = U::xml_f(child, "tolerance", 0.1);
        // A child without screen_ratio reads as -1 and fits any screen, and a ratio of 0 fits
        // none. On a 1280 by 720 screen a ratio of 1.77 is within the default tolerance of 0.1,
        // while 1.33 is not. As the first fit wins, a child without a ratio hides those after it
        // and belongs at the end.
        if (ratio < 0 || (ratio > 0 && std::fabs(ratio - actual) <= tolerance)) return child;
    }
    return pugi::xml_node();
}

// Checks the range, not whether the number is whole: 12.5 passes, while infinities, not-a-number
// and magnitudes from 2147483647 up fail. Sizes that pass fit into an int32_t.
bool wholeSize(double v) { return std::isfinite(v) && std::fabs(v) < 2147483647.0; }

// Gives null when the cache has no entry for the key, so callers must test the result.
Ref<platform::BitmapData> cachedBitmap(const std::string& key) {
    LumGraphic* g = BitmapFrontEnd::current().get(key);
    return g ? g->bitmap : nullptr;
}

}  // namespace

// Changes w and h in place, each on its own. The minimum is tested first and rules out the maximum
// test: with a minimum of 50 and a maximum of 20, a width of 10 becomes 50. A maximum of plus
// infinity or a minimum of minus infinity is never picked, so it does not reach floatToInt.
void LumUI::_clampSize(const MaxMinSize& bounds, int32_t& w, int32_t& h) {
    if (bounds.min_width > w) w = floatToInt(bounds.min_width);
    else if (bounds.max_width < w) w = floatToInt(bounds.max_width);
    if (bounds.min_height > h) h = floatToInt(bounds.min_height);
    else if (bounds.max_height < h) h = floatToInt(bounds.max_height);
}

bool LumUI::loadSmooth(const pugi::xml_node& data, bool default_) {
    // The default is carried as text so that it and the attribute go through the same conversion
    // at the end.
    const std::string t = default_ ? "true" : "false";
    std::string s = U::xml_str(data, "smooth", true, t);
    if (s.empty()) s = U::xml_str(data, "antialias", true, t);
    return U::boolify(s);
}

// Has three kinds of result. A plain image path means nothing had to be scaled, a key names the
// scaled copy that was made, and an unset value means the image could not be read or scaled.
// Callers that do not care about failure replace the unset value with an empty string.
std::optional<std::string> LumUI::loadScaledSrc(const pugi::xml_node& data, const std::string& att,
                                                const std::string& scaleName, int32_t tilesW, int32_t tilesH) {
    const std::string src = U::xml_str(data, att.c_str());
    const pugi::xml_node child = matchingScaleChild(data, scaleName.c_str());
    if (!child) return imageSource(data, att.c_str());

    // The suffix picks a variant of the image: "panel" with the suffix "_big" scales "panel_big".
    const std::string name = src + U::xml_str(child, "suffix");
    const bool smooth = loadSmooth(child, true);

    // Measured on the image without the suffix; read only when needed.
    Ref<platform::BitmapData> measured;
    // The flag is separate from the pointer because a failed read leaves the pointer null; without
    // it the read would be repeated on the next call.
    bool measuredRead = false;
    auto sourceImage = [&]() -> platform::BitmapData* {
        if (!measuredRead) {
            measured = GraphicAssets::getBitmapData(U::gfx(src));
            measuredRead = true;
        }
        return measured.get();
    };

    double s = -1;
    const double toHeight = _loadHeight(child, -1, "to_height");
    // A target height comes first, then the scale, then its alternative name "value". For an image
    // 60 high, a to_height of 90 gives 1.5. If the image cannot be read, s stays -1 and the
    // separate scales below are tried.
    if (toHeight != -1) {
        if (Ref<platform::BitmapData> bmp = U::getBmp(Dynamic(U::gfx(src)))) s = toHeight / bmp->height();
    } else {
        s = _loadScale(child, -1);
        if (s == -1) s = _loadScale(child, -1, "value");
    }
    double sx, sy;
    if (s != -1) {
        sx = sy = s;
    } else {
        sx = _loadScaleX(child, -1);
        sy = _loadScaleY(child, -1);
    }

    double tw, th;
    // With two positive scales the child's width and height are the base that gets scaled. If
    // either is missing, both are taken from the image: 100 by 40 at 1.5 gives 150 by 60.
    // Otherwise width and height are the target size itself, and a missing one stays -1.
    if (sx > 0 && sy > 0) {
        double w = _loadWidth(child, -1);
        double h = _loadHeight(child, -1);
        if (w == -1 || h == -1) {
            platform::BitmapData* image = sourceImage();
            if (!image) return std::nullopt;
            w = image->width();
            h = image->height();
        }
        tw = w * sx;
        th = h * sy;
    } else {
        tw = _loadWidth(child, -1);
        th = _loadHeight(child, -1);
    }
    // A zero side asks for no usable copy, so the unscaled image is used instead.
    if (tw == 0 || th == 0) return imageSource(data, att.c_str());
    // No bitmap has a size that is no number or beyond the whole numbers: no copy either.
    if (!wholeSize(tw) || !wholeSize(th)) return imageSource(data, att.c_str());

    std::optional<std::string> result;
    // An image split into two or more tiles in either direction is scaled tile by tile; anything
    // else is scaled as one picture.
    if (tilesW < 2 && tilesH < 2) {
        result = U::loadScaledImage(name, tw, th, smooth);
    } else {
        platform::BitmapData* image = sourceImage();
        if (!image) return std::nullopt;
        // The tile size is the image size divided by the tile count, before and after scaling. An
        // image 90 wide with 3 tiles, scaled to 180, goes from tiles of 30 to tiles of 60.
        result = U::scaleAndStoreTileset(U::gfx(name), sy, floatToInt(image->width() / tilesW),
                                         floatToInt(image->height() / tilesH), floatToInt(tw / tilesW),
                                         floatToInt(th / tilesH), smooth);
    }
    if (!result) return std::nullopt;
    // Reached by newly scaled results, not by the returns above that hand back a plain path, so
    // unscaled images are not registered.
    addToScaledAssets(*result);
    return result;
}

// Moves the four slice lines (left, top, right, bottom) from the original image onto its scaled
// copy. The factors are measured from the two bitmaps rather than taken from the layout, so they
// match the copy's real size in whole pixels. Lines come back unchanged when there is no copy or
// nothing to measure.
Slice9 LumUI::load9SliceSprite_scaleSub(Slice9 slices, const pugi::xml_node& data, const std::string& src,
                                         const std::string& att) {
    const std::string orig = imageSource(data, att.c_str());
    if (src == orig) return slices;
    Ref<platform::BitmapData> scaled = cachedBitmap(src);
    // With no cached copy the original is measured against itself; both factors are then 1 and the
    // lines stay where they are.
    if (!scaled) scaled = GraphicAssets::getBitmapData(orig);
    Ref<platform::BitmapData> origBmp = GraphicAssets::getBitmapData(orig);
    // Without both images there is nothing to measure the copy against.
    if (!scaled || !origBmp || origBmp->width() == 0 || origBmp->height() == 0) return slices;
    const double sx = double(scaled->width()) / origBmp->width();
    const double sy = double(scaled->height()) / origBmp->height();
    // Differences of up to a thousandth count as no scaling: 2001 pixels against 2000 leave the
    // lines alone.
    if (std::fabs(1 - sx) <= 0.001 && std::fabs(1 - sy) <= 0.001) return slices;
    if (!slices) return std::nullopt;
    std::vector<int32_t>& s = *slices;
    // A short list is padded with zeros, so the four indexed accesses below stay within the
    // vector.
    if (s.size() < 4) s.resize(4, 0);
    const int32_t s2 = s[2], s3 = s[3];
    s[0] = floatToInt(s[0] * sx);
    s[1] = floatToInt(s[1] * sy);
    // The right and bottom lines are measured from the far edge, so the corner's own size is what
    // gets scaled and rounded, as on the left and top. For 100 scaled to 150 with lines at 10 and
    // 90, the left becomes 15 and the right 150 - 15 = 135.
    s[2] = scaled->width() - floatToInt((origBmp->width() - s2) * sx);
    s[3] = scaled->height() - floatToInt((origBmp->height() - s3) * sy);
    return slices;
}

// Returns null for a panel with a zero side, so callers have to allow for that. A scale_src child
// switches on the scaling path even if it does not fit this screen; the source is then simply the
// plain path.
Ref<LumUI9SliceSprite> LumUI::_load9SliceSprite(const pugi::xml_node& data, const std::string& load_code) {
    Ref<LumPoint> ratio = getResizeRatio(data, LumUISprite::RESIZE_RATIO_Y);
    const int32_t color = _loadColor(data);
    const Ref<MaxMinSize> bounds = calcMaxMinSize(data);

    const bool hasScaleChild = bool(data.child("scale_src"));
    std::optional<std::string> src = imageSource(data, "src");
    if (hasScaleChild) {
        const std::optional<std::string> orig = src;
        src = loadScaledSrc(data, "src", "scale_src", 1, 1);
        // The original is handed to the cleanup when another source replaced it. This includes a
        // failed scaling, because an unset source differs from any string.
        if (src != orig) addToCleanup(*orig);
    }
    // Folds "empty" into "unset", so that the default for tab menus and the tests below need to
    // check one state.
    if (src && src->empty()) src.reset();
    if (!src && load_code == "tab_menu") src = LumUIImages::CHROME_FLAT;

    int32_t w = floatToInt(_loadWidth(data, 10));
    int32_t h = floatToInt(_loadHeight(data, 10));
    // Clamping precedes the zero test, so a minimum size can rescue a side of 0: with a min_width
    // of 5 the panel is built 5 wide.
    if (bounds) _clampSize(*bounds, w, h);
    if (w == 0 || h == 0) return nullptr;

    auto rect = runtime::make<LumRect>(0, 0, w, h);
    Slice9 slices = LumStringUtil::toIntArray(U::xml_str(data, "slice9"));

    Dynamic graphic;
    if (src) graphic = Dynamic(*src);
    if (hasScaleChild && src) {
        slices = load9SliceSprite_scaleSub(std::move(slices), data, *src, "src");
        // The scaled copy from the cache; a source that was not scaled (no child matched this
        // screen, or the copy is the image itself) is shown from its path.
        if (LumGraphic* g = BitmapFrontEnd::current().get(*src)) graphic = Dynamic(Ref<LumGraphic>(g));
    }
    const bool smooth = U::xml_bool(data, "smooth", false);
    const int32_t tile = _loadTileRule(data);
    Ref<LumPoint> resizePoint = _loadCompass(data, "resize_point");
    // The last string is the source used when a scale_src child exists, otherwise empty. The ratio
    // point carries two separate things: x is the ratio and y is the axis it applies to.
    auto panel = runtime::make<LumUI9SliceSprite>(0, 0, graphic, rect.get(), std::move(slices), tile, smooth,
                                                  hasScaleChild && src ? *src : std::string(), ratio->x,
                                                  resizePoint.get(), floatToInt(ratio->y), false, color);
    resizePoint->put();  // the panel keeps a copy
    return panel;
}

// Takes one of three ways: a filled rectangle when there is no image, the image at its own size
// when neither side is given, or a copy scaled to the requested size. The resize settings at the
// end apply to all three.
Ref<LumUISprite> LumUI::_loadSprite(const pugi::xml_node& data) {
    const std::string src = loadScaledSrc(data).value_or(std::string());
    const Ref<MaxMinSize> bounds = calcMaxMinSize(data);
    Ref<LumPoint> ratioPoint = getResizeRatio(data, LumUISprite::RESIZE_RATIO_UNKNOWN);
    const double ratio = ratioPoint->x;
    int32_t axis = floatToInt(ratioPoint->y);

    int32_t w = floatToInt(_loadWidth(data, -1));
    int32_t h = floatToInt(_loadHeight(data, -1));
    // A missing side takes part as -1, so a positive minimum lifts it to that minimum, and from
    // then on it counts as given.
    if (bounds) _clampSize(*bounds, w, h);

    Ref<LumUISprite> sprite;
    if (src.empty()) {
        const std::string text = U::xml_str(data, "color");
        // Without a colour the rectangle is fully transparent, yet still takes up its size.
        const int32_t color = text.empty() ? 0 : U::parseHex(text);
        sprite = runtime::make<LumUISprite>(0, 0);
        // A side left out (or below one pixel) is one pixel.
        sprite->makeGraphic(std::max(w, 1), std::max(h, 1), color);
    } else if (w == -1 && h == -1) {
        sprite = runtime::make<LumUISprite>(0, 0, Dynamic(src));
    } else {
        // The ratio is width / height, as the sprite keeps it on later resizes: the missing
        // side is made from the given one. No side is made from a ratio that is no number.
        if (ratio != -1 && (w == -1) != (h == -1)) {
            // If the element does not name an axis, the missing side decides it. This happens
            // before that side is filled in, since afterwards the two cases could no longer be
            // told apart.
            if (axis == LumUISprite::RESIZE_RATIO_UNKNOWN)
                axis = w == -1 ? LumUISprite::RESIZE_RATIO_X : LumUISprite::RESIZE_RATIO_Y;
            if (ratio > 0 && std::isfinite(ratio)) {
                // With a ratio of 2, a width of 100 gives a height of 50, and a height of 40 gives
                // a width of 80. The test above keeps the division away from zero.
                if (h == -1) h = floatToInt(w * (1 / ratio));
                else w = floatToInt(h * ratio);
            }
        }
        const bool smooth = loadSmooth(data, true);
        const std::optional<std::string> key = U::loadScaledImage(U::xml_str(data, "src"), w, h, smooth);
        // A failed scaling gives an unset key, and the sprite is created with an empty graphic
        // instead of being dropped.
        sprite = runtime::make<LumUISprite>(0, 0, key ? Dynamic(*key) : Dynamic());
    }
    Ref<LumPoint> resizePoint = _loadCompass(data, "resize_point");
    sprite->set_resize_point(resizePoint.get());
    resizePoint->put();  // the sprite keeps a copy
    sprite->set_resize_ratio(ratio);
    sprite->resize_ratio_axis = axis;
    return sprite;
}

// Cuts a rectangle, written as "x,y,w,h", out of an image into a new bitmap. The result is null
// when there is nothing to cut, so callers must check it.
Ref<platform::BitmapData> LumUI::_loadBitmapRect(const std::string& source_id, const std::string& rect_text) {
    Ref<platform::BitmapData> source = GraphicAssets::getBitmapData(U::gfx(source_id));
    const std::optional<std::vector<int32_t>> r = LumStringUtil::toIntArray(rect_text);
    // No image, or no rectangle of four numbers: nothing to cut.
    if (!source || !r || r->size() != 4) return nullptr;
    // Negative sizes become 0, while x and y are passed on as they are.
    const int32_t x = (*r)[0], y = (*r)[1], w = std::max((*r)[2], 0), h = std::max((*r)[3], 0);
    // The bitmap starts fully transparent, so pixels that the copy does not reach stay invisible.
    auto out = runtime::make<platform::BitmapData>(w, h, true, 0x00FFFFFFu);
    // The rectangle's corner lands at (0, 0), so positions in the result count from that corner
    // and not from the source image.
    out->copyPixels(*source, platform::Rect{x, y, w, h}, 0, 0);
    return out;
}

}  // namespace lumen

LUM_UI_REFLECT_PART(sprites) {
    using lumen::LumUI;
    using runtime::arg;
    b.method("_load9SliceSprite", &LumUI::_load9SliceSprite, arg("data"), arg("load_code", std::string()))
        .method("_loadSprite", &LumUI::_loadSprite, arg("data"))
        .method("loadScaledSrc", &LumUI::loadScaledSrc, arg("data"), arg("attName", std::string("src")),
                arg("scaleName", std::string("scale")), arg("tilesW", 1), arg("tilesH", 1))
        .staticMethod("loadSmooth", &LumUI::loadSmooth, arg("scaleNode"), arg("defaultValue"))
        .method("load9SliceSprite_scaleSub", &LumUI::load9SliceSprite_scaleSub, arg("slice9"), arg("data"),
                arg("src"), arg("srcString", std::string("src")))
        .staticMethod("_loadBitmapRect", &LumUI::_loadBitmapRect, arg("source_id"), arg("rect_string"));
}
