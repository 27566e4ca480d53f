// LumSprite: putting the current frame on every camera that sees it, the screen bounds
// behind the culling, and the baked copy of the frame (framePixels).

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraDraws.hpp"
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
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"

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

// Where the sprite is on the camera's screen: a plain sprite's own numbers, with no point
// object; a subclass's getScreenPosition may give another place.
LumPlainPoint drawnScreenPosition(LumSprite& s, LumCamera* camera) {
    if (camera && typeid(s) == typeid(LumSprite)) return s.ownScreenPosition(*camera);
    return s.screenPositionOn(camera);
}

}  // namespace

bool LumSprite::regeneratedForDraw(void (*regenerate)(LumSprite&)) {
    try {
        regenerate(*this);
    } catch (const runtime::Exception& e) {
        if (!_undrawableTold) {
            _undrawableTold = true;
            RT_TRACE(runtime::Dynamic(runtime::callLabel(classInfo(), "draw") + ": " + e.value().toString() +
                                      " (left out of the frame until it can be drawn)"));
        }
        return false;
    }
    _undrawableTold = false;
    return true;
}

void LumSprite::draw() {
    checkEmptyFrame();
    // A frame destroyed or emptied under the sprite (a script's call) has nothing to draw.
    if (alpha == 0 || !_frame || _frame->type == LumFrameType::EMPTY || !_frame->frame) return;
    if (dirty && !regeneratedForDraw([](LumSprite& s) { s.calcFrame(s.useFramePixels); })) return;
    const LumCameraListRef& list = get_cameras();
    if (!list) return;
    // Indexed: a camera list may be swapped by a group while we draw, never resized here.
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* camera = (*list)[i].get();
        if (!camera) runtime::throwNullObject();
        if (!cameraDraws(camera) || !isOnScreen(camera)) continue;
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
    if (!unrotated || !unscaled || blend) return false;
    return camera ? isPixelPerfectRender(camera) : pixelPerfectRender.value_or(false);
}

LumPlainPoint LumSprite::simpleDrawPoint(LumCamera* camera) {
    if (!camera) runtime::throwNullObject();
    const LumPlainPoint at = drawnScreenPosition(*this, camera);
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
    const double ox = origin.x(), oy = origin.y(), sx = scale.x(), sy = scale.y();
    bool turned = false;
    if (const double baked = bakedRotationAngle(); !(baked > 0)) {
        // NaN counts as pre-rotated: nothing is turned here.
        if (baked == baked) {
            updateTrig();
            turned = angle != 0;
        }
    }
    const LumPlainPoint at = drawnScreenPosition(*this, camera);
    const double dx = at.x - offset.x() + ox, dy = at.y - offset.y() + oy;
    // translate(-origin), scale, turn, translate(dx, dy), worked out in that order on the
    // entries at hand rather than through the matrix in memory.
    double a = m.a * sx, b = m.b * sy, c = m.c * sx, d = m.d * sy;
    double tx = (m.tx + -ox) * sx, ty = (m.ty + -oy) * sy;
    if (turned) {
        const double cs = _cosAngle, sn = _sinAngle;
        const double na = a * cs - b * sn, nb = b * cs + a * sn, nc = c * cs - d * sn, nd = d * cs + c * sn;
        const double ntx = tx * cs - ty * sn, nty = ty * cs + tx * sn;
        a = na, b = nb, c = nc, d = nd, tx = ntx, ty = nty;
    }
    tx += dx;
    ty += dy;
    if (isPixelPerfectRender(camera)) {
        tx = floorInt(tx);
        ty = floorInt(ty);
    }
    m.setTo(a, b, c, d, tx, ty);
}

namespace {

bool meetsView(const LumPlainRect& r, const LumCamera& k) {
    return r.x + r.width > k.viewOffsetX && k.viewOffsetWidth > r.x && r.y + r.height > k.viewOffsetY &&
           k.viewOffsetHeight > r.y;
}

// Whether the box, turned by any angle about its pivot, surely meets the view or surely misses
// it, judged by the square every turn of it stays in; nothing when that square is too close to
// an edge to tell. Saves working out the turned box, and its trigonometry past a whole turn.
std::optional<bool> anyTurnMeetsView(const LumPlainRect& r, double pivotX, double pivotY, const LumCamera& k) {
    const double cx = r.x + pivotX, cy = r.y + pivotY;
    const double reach = std::max(std::abs(pivotX), std::abs(r.width - pivotX)) +
                         std::max(std::abs(pivotY), std::abs(r.height - pivotY));
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(reach)) return std::nullopt;
    // Far above the rounding of the turned box's own arithmetic.
    const double slack = 1e-9 * (std::abs(cx) + std::abs(cy) + reach + 1);
    const double left = cx - reach - slack, right = cx + reach + slack;
    const double top = cy - reach - slack, bottom = cy + reach + slack;
    if (right < k.viewOffsetX || left > k.viewOffsetWidth || bottom < k.viewOffsetY || top > k.viewOffsetHeight)
        return false;
    if (left > k.viewOffsetX && right < k.viewOffsetWidth && top > k.viewOffsetY && bottom < k.viewOffsetHeight)
        return true;
    return std::nullopt;
}

}  // namespace

bool LumSprite::isOnScreen(LumCamera* camera) {
    LumCamera* k = camera ? camera : LumG::camera.get();
    if (!k) runtime::throwNullObject();
    double pivotX, pivotY;
    LumPlainRect r = unturnedScreenBounds(*k, pivotX, pivotY);
    if (angle != 0) {
        // The trigonometry the turned box would have worked out: drawing reads it.
        if (angle > 0 && angle < 360) updateTrig();
        if (const std::optional<bool> seen = anyTurnMeetsView(r, pivotX, pivotY, *k)) return *seen;
        rotateBounds(r, pivotX, pivotY);
    }
    return meetsView(r, *k);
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
    double pivotX, pivotY;
    LumPlainRect r = unturnedScreenBounds(k, pivotX, pivotY);
    rotateBounds(r, pivotX, pivotY);
    return r;
}

LumPlainRect LumSprite::unturnedScreenBounds(LumCamera& k, double& pivotX, double& pivotY) {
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
    pivotX = scaledOriginX;
    pivotY = scaledOriginY;
    if (sx < 0) {
        r.x -= r.width;
        pivotX += r.width;
    }
    if (sy < 0) {
        r.y -= r.height;
        pivotY += r.height;
    }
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
    double sine, cosine;
    sinCosDegrees(degrees, sine, cosine);
    LumRect::rotateBox(r.x, r.y, r.width, r.height, pivotX, pivotY, degrees, cosine, sine);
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
