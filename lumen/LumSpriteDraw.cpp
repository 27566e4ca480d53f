// LumSprite: putting the current frame on every camera that sees it, the screen bounds
// behind the culling, and the baked copy of the frame (framePixels).

#include <cmath>
#include <numbers>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

namespace {

constexpr const char* kDefaultGraphic = "lumen/images/logo/default.png";

int32_t floorInt(double v) {
    const double f = std::floor(v);
    if (!(f == f)) return 0;
    if (f >= 2147483647.0) return INT32_MAX;
    if (f <= -2147483648.0) return INT32_MIN;
    return int32_t(f);
}

double truncScroll(double v) { return std::trunc(v); }

// As LumRect::floor does it.
double floorPixel(double v) { return floatToInt(std::floor(v)); }

// Multipliers, then offsets, per channel, clamped: what the blit renderer bakes into a copy.
void bakeColorTransform(platform::BitmapData& bmp, const LumPlainRect& area, const platform::ColorTransform& t) {
    const int x0 = std::max(0, floorInt(area.x));
    const int y0 = std::max(0, floorInt(area.y));
    const int x1 = std::min(bmp.width(), floorInt(area.x + area.width));
    const int y1 = std::min(bmp.height(), floorInt(area.y + area.height));
    if (x1 > x0 && y1 > y0) applyColorTransform(bmp, platform::Rect{x0, y0, x1 - x0, y1 - y0}, t);
}

}  // namespace

void LumSprite::draw() {
    checkEmptyFrame();
    if (alpha == 0 || !_frame || _frame->type == LumFrameType::EMPTY) return;
    if (dirty) calcFrame(useFramePixels);
    const LumCameraListRef& list = get_cameras();
    if (!list) return;
    // Indexed: a camera list may be swapped by a group while we draw, never resized here.
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* camera = (*list)[i].get();
        if (!camera) runtime::throwNullObject();
        if (!camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        if (isSimpleRender(camera)) drawSimple(camera);
        else drawComplex(camera);
    }
}

bool LumSprite::isSimpleRender(LumCamera* camera) {
    if (LumG::renderTile) return false;
    return isSimpleRenderBlit(camera);
}

bool LumSprite::isSimpleRenderBlit(LumCamera* camera) {
    const bool unrotated = angle == 0 || bakedRotationAngle() > 0;
    const bool unscaled = scale && scale.x() == 1 && scale.y() == 1;
    const bool perfect = camera ? isPixelPerfectRender(camera) : pixelPerfectRender.value_or(false);
    return unrotated && unscaled && !blend && perfect;
}

LumPlainPoint LumSprite::simpleDrawPoint(LumCamera* camera) {
    if (!camera) runtime::throwNullObject();
    const LumPlainPoint at = screenPositionOn(camera);
    double px = at.x - offset.x();
    double py = at.y - offset.y();
    if (isPixelPerfectRender(camera)) {
        px = floorInt(px);
        py = floorInt(py);
    }
    return {px, py};
}

void LumSprite::drawSimple(LumCamera* camera) {
    const LumPlainPoint at = simpleDrawPoint(camera);
    _drawnSimple = true;
    // Read during the call only.
    const LumPoint destination(at.x, at.y);
    const LumPlainRect area = flashRect();
    const LumRect source(area.x, area.y, area.width, area.height);
    platform::ColorTransform colors;
    camera->copyPixels(_frame.shown(), framePixels.get(), &source, destination, drawnColorTransform(colors), blend,
                       antialiasing, nullptr);
}

void LumSprite::drawComplex(LumCamera* camera) {
    if (!camera) runtime::throwNullObject();
    LumMatrix m;
    prepareDrawMatrix(m, camera);
    _drawnComplex = true;
    platform::ColorTransform colors;
    camera->drawPixels(_frame.shown(), framePixels.get(), m, drawnColorTransform(colors), blend, antialiasing,
                       shader());
}

bool LumSprite::pixelsOverlapPoint(const runtime::Ref<LumPoint>& worldPoint, int32_t mask, LumCamera* camera) {
    if (!worldPoint) runtime::throwNullObject();
    LumCamera* cam = camera ? camera : LumG::camera.get();
    if (!cam) runtime::throwNullObject();
    const double sx = worldPoint->x - cam->scroll->x;
    const double sy = worldPoint->y - cam->scroll->y;
    worldPoint->putWeak();
    if (!_frame || !_frame->frame || !_frame->parent || !_frame->parent->bitmap) return false;
    // The drawing matrix taken back: from the camera's screen into the frame's region.
    LumMatrix m;
    prepareDrawMatrix(m, cam);
    m.invert();
    const double u = std::floor(m.transformX(sx, sy)), v = std::floor(m.transformY(sx, sy));
    const LumRect& region = *_frame->frame;
    if (!(u >= 0 && v >= 0 && u < region.width && v < region.height)) return false;
    const uint32_t pixel = _frame->parent->bitmap->getPixel32(floorInt(region.x + u), floorInt(region.y + v));
    return double(pixel >> 24) * alpha >= mask;
}

namespace {
// The sprite's flip combined with its current animation's; the drawn flip adds the frame's.
struct OwnFlip {
    bool x, y;
};
OwnFlip ownFlip(const LumSprite& s) {
    const LumAnimation* current = s.animation ? s.animation->get_curAnim() : nullptr;
    return {s.flipX != (current && current->flipX), s.flipY != (current && current->flipY)};
}
}  // namespace

bool LumSprite::checkFlipX() const {
    if (!_frame) runtime::throwNullObject();
    return ownFlip(*this).x != _frame->flipX;
}

bool LumSprite::checkFlipY() const {
    if (!_frame) runtime::throwNullObject();
    return ownFlip(*this).y != _frame->flipY;
}

void LumSprite::prepareDrawMatrix(LumMatrix& m, LumCamera* camera) {
    if (!_frame) runtime::throwNullObject();
    LumFrame& f = *_frame.shown();  // only read
    // prepareMatrix mirrors where its flags differ from the frame's own; handing it the drawn
    // flip combined with the frame's once more leaves the sprite's and the animation's.
    const OwnFlip own = ownFlip(*this);
    f.prepareMatrix(&m, LumFrameAngle::ANGLE_0, own.x, own.y);
    const double ox = origin.x(), oy = origin.y();
    m.translate(-ox, -oy);
    m.scale(scale.x(), scale.y());
    if (const double baked = bakedRotationAngle(); !(baked > 0)) {
        // NaN counts as pre-rotated: nothing is turned here.
        if (baked == baked) {
            updateTrig();
            if (angle != 0) m.rotateWithTrig(_cosAngle, _sinAngle);
        }
    }
    const LumPlainPoint at = screenPositionOn(camera);
    m.translate(at.x - offset.x() + ox, at.y - offset.y() + oy);
    if (isPixelPerfectRender(camera)) {
        m.tx = floorInt(m.tx);
        m.ty = floorInt(m.ty);
    }
}

bool LumSprite::isOnScreen(LumCamera* camera) {
    LumCamera* k = camera ? camera : LumG::camera.get();
    if (!k) runtime::throwNullObject();
    const LumPlainRect r = screenBounds(*k);
    return r.x + r.width > k->viewOffsetX && k->viewOffsetWidth > r.x && r.y + r.height > k->viewOffsetY &&
           k->viewOffsetHeight > r.y;
}

runtime::Ref<LumRect> LumSprite::getScreenBounds(const runtime::Ref<LumRect>& rect, LumCamera* camera) {
    runtime::Ref<LumRect> n = rect ? rect : LumRect::get(0, 0, 0, 0);
    LumCamera* k = camera ? camera : LumG::camera.get();
    if (!k) runtime::throwNullObject();
    const LumPlainRect r = screenBounds(*k);
    n->set(r.x, r.y, r.width, r.height);
    return n;
}

LumPlainRect LumSprite::screenBounds(LumCamera& k) {
    const double ox = origin.x(), oy = origin.y(), sx = scale.x(), sy = scale.y();
    const LumPoint& scroll = *k.scroll;
    LumPlainRect r{x, y, 0, 0};
    if (pixelPerfectPosition) r.set(floorPixel(r.x), floorPixel(r.y), 0, 0);
    const double scaledOriginX = ox * sx, scaledOriginY = oy * sy;
    _boundsTaken = true;
    r.x = r.x - truncScroll(scroll.x * scrollFactor.x()) - offset.x() + ox - scaledOriginX;
    r.y = r.y - truncScroll(scroll.y * scrollFactor.y()) - offset.y() + oy - scaledOriginY;
    if (isPixelPerfectRender(&k)) r.set(floorPixel(r.x), floorPixel(r.y), 0, 0);
    r.width = frameWidth * std::abs(sx);
    r.height = frameHeight * std::abs(sy);
    // A negative scale mirrors the frame about the pivot: the box then extends to the other
    // side of it, and the pivot sits that much further from the box's corner.
    double pivotX = scaledOriginX;
    double pivotY = scaledOriginY;
    if (sx < 0) {
        r.x -= r.width;
        pivotX += r.width;
    }
    if (sy < 0) {
        r.y -= r.height;
        pivotY += r.height;
    }
    rotateBounds(r, pivotX, pivotY);
    return r;
}

// What LumRect::getRotatedBounds gives.
void LumSprite::rotateBounds(LumPlainRect& r, double pivotX, double pivotY) {
    // An angle in [0, 360) is its own remainder: most angles are, and fmod is slow.
    double degrees = angle >= 0 && angle < 360 ? angle : std::fmod(angle, 360);
    if (degrees == 0) return;
    if (degrees < 0) degrees += 360;
    if (degrees == angle) {
        // The same radians as the drawing's own: its trigonometry serves both.
        updateTrig();
        LumRect::rotateBox(r.x, r.y, r.width, r.height, pivotX, pivotY, degrees, _cosAngle, _sinAngle);
        return;
    }
    // Outside 0..360 the remainder has trigonometry of its own. Worked out each time: a turning
    // sprite's remainder changes every frame, and keeping it would cost every sprite room.
    const double radians = (std::numbers::pi / 180) * degrees;
    LumRect::rotateBox(r.x, r.y, r.width, r.height, pivotX, pivotY, degrees, std::cos(radians), std::sin(radians));
}

runtime::Ref<LumRect> LumSprite::getRotatedBounds(const runtime::Ref<LumRect>& rect) {
    runtime::Ref<LumRect> n = rect ? rect : LumRect::get(0, 0, 0, 0);
    n->set(x, y, get_width(), get_height());
    return n->getRotatedBounds(angle, origin, n);
}

void LumSprite::checkEmptyFrame() {
    if (!_frame) loadGraphic(runtime::Dynamic(kDefaultGraphic));
}

void LumSprite::calcFrame(bool runOnCpp) {
    checkEmptyFrame();
    if (LumG::renderTile && !runOnCpp) return;
    updateFramePixels();
}

void LumSprite::drawFrame(bool force) {
    if (LumG::renderTile) {
        dirty = true;
        calcFrame(true);
    } else if (force || dirty) {
        dirty = true;
        calcFrame(false);
    }
}

runtime::Ref<platform::BitmapData> LumSprite::updateFramePixels() {
    if (!_frame || !dirty) return framePixels;
    if (LumG::renderTile && frameGraphic()) {
        dirty = false;
        return framePixels;
    }
    const bool fx = checkFlipX();
    const bool fy = checkFlipY();
    const LumPlainPoint paintAt = flashPointZero();
    LumPoint at(paintAt.x, paintAt.y);  // read during the call only
    if (!fx && !fy && _frame->type == LumFrameType::REGULAR) {
        framePixels = _frame.shown()->paint(framePixels, &at, false, true);
    } else {
        framePixels =
            _frame.shown()->paintRotatedAndFlipped(framePixels, &at, LumFrameAngle::ANGLE_0, fx, fy, false, true);
    }
    if (useColorTransform && framePixels) {
        platform::ColorTransform colors;
        if (const platform::ColorTransform* t = drawnColorTransform(colors))
            bakeColorTransform(*framePixels, flashRect(), *t);
    }
    if (LumG::renderTile && useFramePixels) {
        runtime::Ref<LumGraphic>& baked = ensureRare().frameGraphic;
        if (baked) baked->destroy();
        baked = LumGraphic::fromBitmapData(framePixels, false, std::nullopt, false);
        LumFrame* whole = baked ? baked->get_imageFrame()->get_frame() : nullptr;
        if (whole) _frame.copyOf(*whole);
    }
    dirty = false;
    return framePixels;
}

}  // namespace lumen
