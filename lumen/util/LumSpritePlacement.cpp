// LumSpriteUtil's placement, masking and fading half.

#include <algorithm>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/effects/LumFlicker.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/util/LumSpriteUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Need.hpp"

namespace lumen {

namespace {

using runtime::need;

// One bit for each edge, to be combined with |: 0x0011 stands for left and right.
constexpr int32_t kLeft = 0x0001, kRight = 0x0010, kUp = 0x0100, kDown = 0x1000;

// The mask's alpha over (0, 0, width, height) of the copy; everything else stays.
void copyAlpha(platform::BitmapData& target, const platform::BitmapData& mask, int width, int height) {
    // The size asked for may exceed the bitmap, as alphaMaskLumSprite passes the sprite's size and
    // not the copy's.
    width = std::min(width, target.width());
    height = std::min(height, target.height());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t alpha = mask.getPixel32(x, y) & 0xFF000000u;
            // The mask's alpha replaces the old one and its colour is ignored: 0xFF336699 under
            // 0x80FFFFFF becomes 0x80336699.
            target.setPixel32(x, y, (target.getPixel32(x, y) & 0x00FFFFFFu) | alpha);
        }
}

// The shared frame of cameraBound and cameraWrap: the sprite's screen box S, the view V and
// the offset O from the box to the position.
template <class Move>
LumSprite* onCamera(LumSprite* sprite, LumCamera* camera, Move&& move) {
    LumSprite& s = need(sprite);
    LumCamera& cam = need(camera ? camera : LumG::camera.get());
    runtime::Ref<LumRect> box = s.getScreenBounds(LumRect::get(), &cam);
    runtime::Ref<LumRect> view = cam.getViewRect(LumRect::get());
    // Adding scroll and this offset to a screen position gives the sprite position that puts the
    // box there. With x 500, scroll 400 and box at 95 the offset is 5; to bring the box to 100, x
    // becomes 100 + 400 + 5 = 505.
    runtime::Ref<LumPoint> off = LumPoint::get(s.x - box->x - cam.scroll->x, s.y - box->y - cam.scroll->y);
    move(s, *box, *view, *off, *cam.scroll);
    // The rects and the point are handed back here, so `move` must not hold on to them.
    box->put();
    view->put();
    off->put();
    return sprite;
}

}  // namespace

LumSprite* LumSpriteUtil::screenWrap(LumSprite* sprite, bool left, bool right, bool top, bool bottom) {
    LumSprite& s = need(sprite);
    // With a frame 20 wide, x of -10 or less goes to the right side. The else matters: that new x
    // equals LumG::width and would at once pass the right-hand test and be sent to 0.
    if (left && s.x + s.frameWidth * 0.5 <= 0) s.set_x(LumG::width);
    else if (right && s.x >= LumG::width) s.set_x(0);
    if (top && s.y + s.frameHeight * 0.5 <= 0) s.set_y(LumG::height);
    else if (bottom && s.y >= LumG::height) s.set_y(0);
    return sprite;
}

LumSprite* LumSpriteUtil::bound(LumSprite* sprite, double minX, double maxX, double minY, double maxY) {
    LumSprite& s = need(sprite);
    // A maximum of 0 or less stands for the game's own size.
    if (maxX <= 0) maxX = LumG::width;
    if (maxY <= 0) maxY = LumG::height;
    // The limits apply to the sprite's top left corner, so its frame size comes off: 320 with a
    // frame of 20 lets x reach 300.
    maxX -= s.frameWidth;
    maxY -= s.frameHeight;
    // The maximum is applied last and wins when the sprite does not fit: a range of 0 to 10 with a
    // frame of 20 gives -10.
    s.set_x(std::min(s.x < minX ? minX : s.x, maxX));
    s.set_y(std::min(s.y < minY ? minY : s.y, maxY));
    return sprite;
}

LumSprite* LumSpriteUtil::cameraBound(LumSprite* sprite, LumCamera* camera, int32_t edges) {
    return onCamera(sprite, camera, [edges](LumSprite& s, LumRect& b, LumRect& v, LumPoint& o, LumPoint& scroll) {
        // Moves the box flush with the edge it crossed. If it sticks out on both sides and both
        // bits are set, the left edge decides, as the top does below.
        if ((edges & kLeft) && v.x > b.x) s.set_x(v.x + scroll.x + o.x);
        else if ((edges & kRight) && b.x + b.width > v.x + v.width) s.set_x(v.x + v.width + scroll.x + o.x - b.width);
        if ((edges & kUp) && v.y > b.y) s.set_y(v.y + scroll.y + o.y);
        else if ((edges & kDown) && b.y + b.height > v.y + v.height) s.set_y(v.y + v.height + scroll.y + o.y - b.height);
    });
}

LumSprite* LumSpriteUtil::cameraWrap(LumSprite* sprite, LumCamera* camera, int32_t edges) {
    return onCamera(sprite, camera, [edges](LumSprite& s, LumRect& b, LumRect& v, LumPoint& o, LumPoint& scroll) {
        // Wraps only once the box is wholly out of view, and places it just outside the opposite
        // edge. There it touches the view, which the strict comparisons do not count as outside,
        // so it is not sent straight back.
        if ((edges & kLeft) && b.x + b.width < v.x) s.set_x(v.x + v.width + scroll.x + o.x);
        else if ((edges & kRight) && v.x + v.width < b.x) s.set_x(scroll.x + v.x + o.x - b.width);
        if ((edges & kUp) && b.y + b.height < v.y) s.set_y(v.y + v.height + scroll.y + o.y);
        else if ((edges & kDown) && v.y + v.height < b.y) s.set_y(scroll.y + v.y + o.y - b.height);
    });
}

void LumSpriteUtil::space(const std::vector<runtime::Ref<LumObject>>& objects, double startX, double startY,
                          std::optional<double> spaceX, std::optional<double> spaceY, bool fromBounds,
                          const PositionCallback& callback) {
    // An empty list is treated like a null first object.
    LumObject& first = need(objects.empty() ? nullptr : objects.front().get());
    double prevWidth = 0, prevHeight = 0;
    double runX = first.x, runY = first.y;
    if (spaceX) {
        runX = startX;
        if (fromBounds) prevWidth = first.get_width();
    }
    if (spaceY) {
        runY = startY;
        if (fromBounds) prevHeight = first.get_height();
    }
    auto place = [&](LumObject& o, double px, double py) {
        // A callback gets the position and the object is not moved here. Later positions build on
        // the computed ones, so a callback that moves its object gradually does not upset the row.
        if (callback) {
            callback(&o, px, py);
        } else {
            o.set_x(px);
            o.set_y(py);
        }
    };
    place(first, runX, runY);
    for (size_t i = 1; i < objects.size(); ++i) {
        LumObject& o = need(objects[i].get());
        // An axis without spacing keeps each object's own coordinate.
        double px = o.x, py = o.y;
        // Start 10, spacing 5 and widths 20 and 30 give 10, 35, 70 with fromBounds; without it the
        // widths stay 0 and the result is 10, 15, 20.
        if (spaceX) px = runX += prevWidth + *spaceX;
        if (spaceY) py = runY += prevHeight + *spaceY;
        place(o, px, py);
        if (fromBounds) {
            prevWidth = o.get_width();
            prevHeight = o.get_height();
        }
    }
}

LumSprite* LumSpriteUtil::alphaMask(LumSprite* output, const runtime::Dynamic& source, const runtime::Dynamic& mask) {
    runtime::Ref<platform::BitmapData> data = LumAssets::resolveBitmapData(source);
    runtime::Ref<platform::BitmapData> maskData = LumAssets::resolveBitmapData(mask);
    // If either bitmap cannot be resolved, the output is left as it was.
    if (!data || !maskData) return nullptr;
    // The mask is written into a copy, so the source bitmap keeps its own alpha.
    runtime::Ref<platform::BitmapData> copy = data->clone();
    copyAlpha(*copy, *maskData, copy->width(), copy->height());
    need(output).set_pixels(copy.get());
    return output;
}

LumSprite* LumSpriteUtil::alphaMaskLumSprite(LumSprite* sprite, LumSprite* mask, LumSprite* output) {
    LumSprite& s = need(sprite);
    s.drawFrame();
    runtime::Ref<platform::BitmapData> pixels = s.get_pixels();
    runtime::Ref<platform::BitmapData> maskPixels = need(mask).get_pixels();
    if (!pixels || !maskPixels) runtime::throwNullObject();
    // Working on a copy also lets `output` be the same sprite as `sprite` or `mask`.
    runtime::Ref<platform::BitmapData> copy = pixels->clone();
    // Fractions are cut off: a width of 20.7 covers 20 columns.
    copyAlpha(*copy, *maskPixels, int(s.get_width()), int(s.get_height()));
    need(output).set_pixels(copy.get());
    return output;
}

runtime::Ref<LumFlicker> LumSpriteUtil::flicker(LumObject* object, double duration, double interval,
                                                bool endVisibility, bool forceRestart,
                                                FlickerCallback completionCallback, FlickerCallback progressCallback) {
    return LumFlicker::flicker(&need(object), duration, interval, endVisibility, forceRestart,
                               std::move(completionCallback), std::move(progressCallback));
}

bool LumSpriteUtil::isFlickering(LumObject* object) { return LumFlicker::isFlickering(&need(object)); }

LumObject* LumSpriteUtil::stopFlickering(LumObject* object) {
    LumFlicker::stopFlickering(&need(object));
    return object;
}

namespace {

void startFade(LumSprite* sprite, double to, double duration, LumSpriteUtil::FadeCallback onComplete) {
    TweenOptions options;
    if (onComplete) options.onComplete = TweenCallback([onComplete](LumTween* t) { onComplete(t); });
    // The tween calls back after this function has returned; the captured reference keeps the
    // sprite alive for as long as the callback exists.
    runtime::Ref<LumSprite> keep(sprite);
    // Starts from the present alpha, so fading out a sprite at 0.4 runs from 0.4 to 0. The sprite
    // is read without a null test, which both callers make first.
    LumTween::num(sprite->alpha, to, duration, options,
                  runtime::Callable<void(double)>([keep](double v) { LumSpriteUtil::alphaTween(keep.get(), v); }));
}

}  // namespace

LumSprite* LumSpriteUtil::fadeIn(LumSprite* sprite, double duration, std::optional<bool> resetAlpha,
                                 FadeCallback onComplete) {
    LumSprite& s = need(sprite);
    // Must precede startFade, which reads the alpha to start from. Without a reset, a sprite at
    // 0.3 fades from 0.3 to 1.
    if (resetAlpha.value_or(false)) s.set_alpha(0);
    startFade(sprite, 1, duration, std::move(onComplete));
    return sprite;
}

LumSprite* LumSpriteUtil::fadeOut(LumSprite* sprite, double duration, FadeCallback onComplete) {
    need(sprite);
    startFade(sprite, 0, duration, std::move(onComplete));
    return sprite;
}

void LumSpriteUtil::alphaTween(LumSprite* sprite, double value) { need(sprite).set_alpha(value); }

}  // namespace lumen
