/*
 * Ages one bitmap and stamps the group's members into it, then shows it as the sprite's own image.
 * draw counts calls and starts redraw when enough have passed; redraw fades `_areaPixels`, lets
 * stamp add each existing member, and hands the bitmap to the sprite before LumSprite::draw puts
 * it on screen. The size setters share `_areaPixels` with redraw: a new size replaces the bitmap
 * at once, but the sprite takes it up only at the next redraw. `_showingArea` keeps that hand-over
 * from being taken for a resize. The block at the end opens the class to scripts.
 */
#include "lumen/addons/effects/LumTrailArea.hpp"

#include <cmath>
#include <numbers>

#include "lumen/LumG.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/tile/DrawItemReflect.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::Ref;

LumTrailArea::LumTrailArea(int32_t x, int32_t y, int32_t width, int32_t height, double alphaMultiplier,
                           int32_t delay, bool simpleRender, bool antialiasing,
                           std::optional<platform::BlendMode> trailBlendMode)
    : LumSprite(x, y) {
    // The object's constructor sizes it through the setters; in C++ it cannot reach these.
    set_width(0);
    // In a 640 by 480 game the two calls first make a 640 by 1 bitmap, then a 640 by 480 one;
    // setSize(100, 0) below then replaces it with 100 by 480.
    set_height(0);
    group = runtime::make<Group>();
    this->delay = delay;
    this->simpleRender = simpleRender;
    blendMode = trailBlendMode;
    set_antialiasing(antialiasing);
    this->alphaMultiplier = alphaMultiplier;
    setSize(width, height);
    // Comes last because the size is settled only now; the sprite starts on the very bitmap that
    // redraw will stamp into.
    set_pixels(_areaPixels.get());
}

LumTrailArea::~LumTrailArea() = default;

LumSprite* LumTrailArea::add(LumSprite* sprite) {
    // destroy leaves the group null, so adding to a destroyed area throws instead of being
    // ignored.
    if (!group) runtime::throwNullObject();
    return group->add(sprite);
}

// Clears the bitmap in place to full transparency. Size, counter and members stay, so the next
// redraw that falls due stamps onto an empty area.
void LumTrailArea::resetTrail() {
    if (_areaPixels) _areaPixels->fillRect(_areaPixels->rect(), 0);
}

// Fractions are cut off for the bitmap only: a width of 100.7 gives 100 pixels, while `_width`
// keeps 100.7.
void LumTrailArea::newArea(double width, double height) {
    // The old bitmap is dropped, not disposed: the sprite may still show it until the next redraw.
    _areaPixels = runtime::make<platform::BitmapData>(int(std::trunc(width)), int(std::trunc(height)), true, 0);
}

// Compares both sides before acting, so a change of width and height together costs one new
// bitmap, not two, and an unchanged size keeps the trail collected so far.
void LumTrailArea::setSize(double width, double height) {
    if (width <= 0) width = LumG::width;
    if (height <= 0) height = LumG::height;
    if (width != _width || height != _height) {
        _width = width;
        _height = height;
        newArea(width, height);
    }
}

// A different size drops the trail, the same size keeps it. During the hand-over in redraw the
// call changes nothing and returns the area's size.
double LumTrailArea::set_width(double value) {
    if (_showingArea) return _width;
    if (value <= 0) value = LumG::width;
    if (value != _width) newArea(value, _height);
    _width = value;
    return value;
}

double LumTrailArea::set_height(double value) {
    if (_showingArea) return _height;
    if (value <= 0) value = LumG::height;
    if (value != _height) newArea(_width, value);
    _height = value;
    return value;
}

void LumTrailArea::draw() {
    ++_counter;
    // With a delay of 2 the first draw only counts and the second redraws, and so on in pairs; a
    // delay of 1 or less redraws every time. Without a bitmap, as after destroy, no redraw is
    // tried.
    if (_counter >= delay && _areaPixels) {
        _counter = 0;
        redraw();
    }
    LumSprite::draw();
}

void LumTrailArea::redraw() {
    platform::BitmapData& area = *_areaPixels;
    const platform::ColorTransform fade(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier, redOffset,
                                        greenOffset, blueOffset, alphaOffset);
    // The fade has to come before the stamps, so that new images enter at full strength. With an
    // alpha multiplier of 0.8 and no offset, a stamped alpha of 200 falls to 160 at the next
    // redraw and to 128 at the one after.
    applyColorTransform(area, area.rect(), fade);
    if (group) {
        // Indexed and re-read: a member's frame refresh must not be able to shift the walk.
        for (size_t i = 0; i < group->members.size(); ++i) {
            // The reference keeps the member alive through its stamp even if it leaves the group
            // meanwhile.
            Ref<LumSprite> member = group->members[i];
            if (member && member->exists) stamp(*member);
        }
    }
    // A fractional area would otherwise be cut to whole pixels here, and its stamped bitmap
    // swapped for an empty one.
    _showingArea = true;
    // Repeated at each redraw, since this is also how the sprite gets a bitmap that newArea has
    // made since the last one.
    set_pixels(_areaPixels.get());
    _showingArea = false;
}

void LumTrailArea::stamp(LumSprite& member) {
    if (!member.offset || !member.scale || !member.origin) return;  // destroyed
    // Positions are taken relative to the area's corner: a member at x 120 with offset 5, in an
    // area at x 100, is stamped at 15.
    const double finalX = member.x - x - member.offset.x();
    const double finalY = member.y - y - member.offset.y();
    Ref<platform::BitmapData> pixels = member.updateFramePixels();
    if (!pixels) return;
    // The plain copy needs whole pixels. Rounding down keeps the steps even across the area's
    // edge: -0.5 goes to -1, where cutting the fraction would give 0 for everything between -1 and
    // 1.
    if (simpleRender) {
        _areaPixels->copyPixels(*pixels, platform::Rect{0, 0, member.frameWidth, member.frameHeight},
                                int(std::floor(finalX)), int(std::floor(finalY)), true);
        return;
    }
    const bool scaled = member.scale.x() != 1 || member.scale.y() != 1;
    // A positive baked angle means the frame pixels are already turned, so turning them again
    // would double the rotation.
    const bool rotated = member.angle != 0 && member.bakedRotationAngle() <= 0;
    LumMatrix m;
    // Scale and rotation work around the origin, which is moved to zero first and back afterwards.
    // With origin (8, 8) and scale 2, the corner (0, 0) goes to (-8, -8), (-16, -16) and back to
    // (-8, -8), so a 16-pixel frame grows evenly on all sides. Scaling must precede the rotation,
    // or unequal scales would skew the image.
    if (rotated || scaled) {
        m.translate(-member.origin.x(), -member.origin.y());
        if (scaled) m.scale(member.scale.x(), member.scale.y());
        if (rotated) m.rotate(member.angle * std::numbers::pi / 180);
        m.translate(member.origin.x(), member.origin.y());
    }
    m.translate(finalX, finalY);
    // Frame pixels that carry the member's colour transform already must not get it twice.
    platform::ColorTransform colors;
    platform::ColorTransform* tint = member.useColorTransform ? nullptr : member.drawnColorTransform(colors);
    drawBitmap(*_areaPixels, *pixels, m, antialiasing, nullptr, blendMode.value_or(platform::BlendMode::NORMAL), tint);
}

void LumTrailArea::destroy() {
    group = LumDestroyUtil::destroy(group);
    blendMode = std::nullopt;
    // Disposed here only if the sprite shows another bitmap, as after a resize with no redraw
    // since. The test needs the sprite's pixels, so it must run before LumSprite::destroy.
    if (get_pixels() != _areaPixels) LumDestroyUtil::dispose(_areaPixels);
    _areaPixels = nullptr;
    LumSprite::destroy();
}

}  // namespace lumen

RT_REFLECT(lumen::LumTrailArea, "lumen.addons.effects.LumTrailArea", lumen::LumSprite) {
    using lumen::LumTrailArea;
    using lumen::reflect::blendFromDynamic;
    using lumen::reflect::blendToDynamic;
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    using T = LumTrailArea;
    // The blend mode arrives by name (or index), so the arguments are read by hand.
    T::staticClass().setConstructor([](runtime::Args a) {
        auto at = [&](size_t i) -> const Dynamic& { return lumen::scriptArg(a, i); };
        auto integer = [&](size_t i, int32_t d) { return at(i).isNull() ? d : at(i).toInt(); };
        auto flag = [&](size_t i) { return !at(i).isNull() && at(i).toBool(); };
        // Null arguments take the defaults of the C++ constructor, here 0.8, and 2 for the delay
        // below; the two must be kept in step.
        const double alpha = at(4).isNull() ? 0.8 : at(4).toFloat();
        return runtime::Ref<runtime::Object>(runtime::make<T>(integer(0, 0), integer(1, 0), integer(2, 0), integer(3, 0), alpha,
                                                   integer(5, 2), flag(6), flag(7), blendFromDynamic(at(8))));
    });
    // `width` and `height` go through the setters and may start a new bitmap, whereas writing
    // `_width` or `_height` changes the number alone.
    b.field("delay", &T::delay)
        .field("simpleRender", &T::simpleRender)
        .field("blendMode", [](T& t) { return blendToDynamic(t.blendMode); },
               [](T& t, const Dynamic& v) { t.blendMode = blendFromDynamic(v); })
        .field("group", &T::group)
        .field("redMultiplier", &T::redMultiplier)
        .field("greenMultiplier", &T::greenMultiplier)
        .field("blueMultiplier", &T::blueMultiplier)
        .field("alphaMultiplier", &T::alphaMultiplier)
        .field("redOffset", &T::redOffset)
        .field("greenOffset", &T::greenOffset)
        .field("blueOffset", &T::blueOffset)
        .field("alphaOffset", &T::alphaOffset)
        .field("_counter", &T::_counter)
        .field("_width", &T::_width)
        .field("_height", &T::_height)
        .field("_areaPixels", &T::_areaPixels)
        .property("width", &T::get_width, &T::set_width)
        .property("height", &T::get_height, &T::set_height)
        .method("add", &T::add, arg("Sprite"))
        .method("resetTrail", &T::resetTrail)
        .method("setSize", &T::setSize, arg("Width"), arg("Height"))
        .method("set_width", &T::set_width, arg("Value"))
        .method("set_height", &T::set_height, arg("Value"))
        .method("get_width", &T::get_width)
        .method("get_height", &T::get_height)
        .method("draw", &T::draw)
        .method("destroy", &T::destroy);
}
