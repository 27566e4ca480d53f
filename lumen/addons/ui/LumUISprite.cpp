/*
 * Shows an image at whatever size a layout asks for by swapping in scaled copies of it.
 * loadGraphic records the key of the loaded image; resize settles the target size against the
 * ratio, asks U for a copy of that key at that size, and shows it through loadFromScaledGraphic.
 * The sprite is then shifted so that the chosen point stays in place. A sprite without a recorded
 * key keeps its graphic on resize.
 */
#include "lumen/addons/ui/LumUISprite.hpp"

#include <cmath>

#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

LumUISprite::LumUISprite(double x, double y, const Dynamic& graphic) : LumSprite(x, y) {
    // Loaded here rather than by the base constructor, so that this class's loadGraphic runs
    // and remembers the key.
    if (!graphic.isNull()) loadGraphic(graphic);
}

LumUISprite::~LumUISprite() = default;

LumSprite* LumUISprite::loadGraphic(const Dynamic& graphic, bool animated, int32_t frameWidth, int32_t frameHeight,
                                    bool unique, std::optional<std::string> key) {
    // The base class loads first, because the key is read from the graphic that results and not
    // from the argument.
    LumSprite::loadGraphic(graphic, animated, frameWidth, frameHeight, unique, std::move(key));
    if (this->graphic) {
        // The assets key wins over the graphic's own key. If neither is set, the empty string is
        // stored, which resize treats as having no image to scale.
        const std::optional<std::string>& k = this->graphic->assetsKey ? this->graphic->assetsKey : this->graphic->key;
        _originalKey = k.value_or(std::string());
    } else {
        _originalKey.clear();
    }
    return this;
}

// The load has to come first: it records the new key, and resize scales from whatever key is
// recorded at that moment.
void LumUISprite::loadGraphicAtScale(const Dynamic& graphic, double w, double h) {
    loadGraphic(graphic, false);
    resize(w, h);
}

void LumUISprite::loadFromScaledGraphic(const Dynamic& graphic, bool animated, int32_t frameWidth,
                                        int32_t frameHeight, bool unique, std::optional<std::string> key) {
    LumSprite::loadGraphic(graphic, animated, frameWidth, frameHeight, unique, std::move(key));
}

void LumUISprite::resize(double w, double h) {
    const double oldWidth = get_width(), oldHeight = get_height();
    // With a ratio of 2, resize(100, 100) gives 1, which is off by more than the tolerance. On the
    // Y axis setting h becomes 100 / 2 = 50; on any other setting w becomes 100 * 2 = 200. The
    // tolerance stops rounding noise from triggering a correction.
    if (resize_ratio > 0 && std::fabs(w / h - resize_ratio) > 0.0001) {
        if (resize_ratio_axis == RESIZE_RATIO_Y) h = w / resize_ratio;
        else w = h * resize_ratio;
    }
    if (!_originalKey.empty()) {
        // Always from the remembered image, so repeated resizes never scale a scaled copy.
        std::optional<std::string> scaled = U::loadScaledImage(_originalKey, w, h);
        // When no scaled image comes back, the current graphic stays, both differences below are 0
        // and the sprite does not move.
        if (scaled && !scaled->empty()) loadFromScaledGraphic(Dynamic(*scaled));
    }
    // Measured from the size actually reached, not from the w and h requested. Growing from 100 to
    // 140 wide with resize_point x at 0.5 gives dw = 40, so x moves left by 20 and the centre
    // stays where it was.
    const double dw = get_width() - oldWidth, dh = get_height() - oldHeight;
    if (resize_point) {
        set_x(x - dw * resize_point->x);
        set_y(y - dh * resize_point->y);
    }
}

double LumUISprite::set_resize_ratio(double ratio) { return resize_ratio = ratio; }

LumPoint* LumUISprite::set_resize_point(LumPoint* point) {
    if (point) {
        // Read first: the caller's point may be the current one.
        const double px = point->x, py = point->y;
        resize_point = LumPoint::get(0, 0);
        resize_point->set_x(px);
        resize_point->set_y(py);
    }
    // After a null argument this is the point already held, or null if none was ever set.
    return resize_point.get();
}

// Just marks the sprite; the data argument is ignored and the graphic, key and size stay as they
// are.
void LumUISprite::recycle(const Dynamic&) { recycled = true; }

void LumUISprite::destroy() {
    ptr_owner = Dynamic();
    LumSprite::destroy();
}

RT_REFLECT(LumUISprite, "lumen.addons.ui.LumUISprite", lumen::LumSprite) {
    using namespace lumen;
    using S = LumUISprite;
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, double, Dynamic>(arg("X", 0.0), arg("Y", 0.0), opt("SimpleGraphic"))
        .staticField("RESIZE_RATIO_X", &S::RESIZE_RATIO_X)
        .staticField("RESIZE_RATIO_Y", &S::RESIZE_RATIO_Y)
        .staticField("RESIZE_RATIO_UNKNOWN", &S::RESIZE_RATIO_UNKNOWN);
    reflect::widgetBroadcast<S>(b);
    reflect::widgetName<S>(b);
    b.field("ptr_owner", &S::ptr_owner)
        .field("recycled", &S::recycled)
        .field("resize_ratio", &S::resize_ratio)
        .field("resize_ratio_axis", &S::resize_ratio_axis)
        .field("resize_point", &S::resize_point)
        .field("_originalKey", &S::_originalKey)
        .property("resize_ratio", nullptr, &S::set_resize_ratio)
        .property("resize_point", nullptr, &S::set_resize_point, runtime::mayBeNull)
        .method("resize", &S::resize, arg("w"), arg("h"))
        .method("loadGraphic", &S::loadGraphic, arg("Graphic"), arg("Animated", false), arg("Width", 0),
                arg("Height", 0), arg("Unique", false), opt("Key"))
        .method("loadGraphicAtScale", &S::loadGraphicAtScale, arg("Graphic"), arg("W"), arg("H"))
        .method("loadFromScaledGraphic", &S::loadFromScaledGraphic, arg("Graphic"), arg("Animated", false),
                arg("Width", 0), arg("Height", 0), arg("Unique", false), opt("Key"))
        .method("set_resize_ratio", &S::set_resize_ratio, arg("r"))
        .method("set_resize_point", &S::set_resize_point, arg("p"))
        .method("recycle", &S::recycle, opt("data"))
        .method("destroy", &S::destroy);
}

}  // namespace lumen
