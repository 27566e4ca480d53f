// LumSprite's pixel access: stamping, colour replacement and reading pixels at points.

#include <cmath>
#include <numbers>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumBitmapDataUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {

// Writes into a sprite's graphic and reads its pixels back. Stamping and colour replacement change
// the graphic's own bitmap, then set dirty so that the baked framePixels get rebuilt. Reading goes
// the other way: a world point has the camera's scroll taken off, the screen point is carried back
// through position, scale and angle into frame coordinates, and the pixel is fetched from
// framePixels. Where no camera is passed, LumG::camera stands in, and having neither throws.
LumCamera& cameraOr(LumCamera* camera) {
    LumCamera* c = camera ? camera : LumG::camera.get();
    if (!c) runtime::throwNullObject();
    return *c;
}

}  // namespace

void LumSprite::stamp(LumSprite* brush, int32_t atX, int32_t atY) {
    if (!brush) runtime::throwNullObject();
    // Brings the brush's framePixels up to date before they are taken as the source below.
    brush->drawFrame();
    if (!graphic || !brush->graphic) throw runtime::Exception("Cannot stamp to or from a LumSprite with no graphics.");
    runtime::Ref<platform::BitmapData> source = brush->framePixels;
    platform::BitmapData* target = graphic->bitmap.get();
    if (!source || !target || !frame || !frame->frame) return;
    // The target is the whole sheet, so the stamp position is shifted by the current frame's
    // region: with the region at x 64, atX 5 lands in column 69.
    const LumRect& region = *frame->frame;
    if (isSimpleRenderBlit()) {
        target->copyPixels(*source, platform::Rect{0, 0, source->width(), source->height()}, int(atX + region.x),
                           int(atY + region.y), true);
    } else {
        // The brush is scaled and turned about its origin, which stays in place. With origin 16,
        // scale 2, atX 10 and a region at 0, brush column 0 lands at (0 - 16) * 2 + 26 = -6 and
        // column 16 at 26.
        LumMatrix m;
        m.translate(-brush->origin.x(), -brush->origin.y());
        m.scale(brush->scale.x(), brush->scale.y());
        if (brush->angle != 0) m.rotate(brush->angle * std::numbers::pi / 180);
        m.translate(atX + region.x + brush->origin.x(), atY + region.y + brush->origin.y());
        drawBitmap(*target, *source, m, brush->antialiasing, nullptr, brush->blend.value_or(platform::BlendMode::NORMAL));
    }
    if (LumG::renderBlit) {
        // Must come before calcFrame: updateFramePixels hands back the old copy while dirty is
        // false.
        dirty = true;
        calcFrame();
    }
}

std::optional<std::vector<runtime::Ref<LumPoint>>> LumSprite::replaceColor(int32_t color, int32_t newColor,
                                                                           bool fetchPositions) {
    if (!graphic || !graphic->bitmap) runtime::throwNullObject();
    // The graphic's bitmap is edited in place, so whatever else draws from it shows the new colour
    // too.
    auto positions = LumBitmapDataUtil::replaceColor(*graphic->bitmap, color, newColor, fetchPositions);
    if (positions) dirty = true;
    return positions;
}

runtime::Ref<LumPoint> LumSprite::transformScreenToPixels(const runtime::Ref<LumPoint>& screenPoint, LumCamera* camera,
                                                          const runtime::Ref<LumPoint>& result) {
    if (!screenPoint) runtime::throwNullObject();
    runtime::Ref<LumPoint> r = getScreenPosition(result, &cameraOr(camera));
    // Until this call r holds the sprite's screen position. At angle 0 with position 100, offset
    // 0, origin 16 and scale 2, screen x 132 gives 16 here, 8 after the division and 24 once the
    // origin is added back.
    r->set(screenPoint->x - r->x + offset.x() - origin.x(), screenPoint->y - r->y + offset.y() - origin.y());
    r->set(r->x / scale.x(), r->y / scale.y());
    const double length = std::sqrt(r->x * r->x + r->y * r->y);
    // Turns the point back in polar form: at angle 90, (0, 10) has direction 90, which becomes 0
    // and gives (10, 0) before the origin is added.
    const double a = std::atan2(r->y, r->x) * 180 / std::numbers::pi - angle;
    r->set(length * std::cos(a * std::numbers::pi / 180) + origin.x(),
           length * std::sin(a * std::numbers::pi / 180) + origin.y());
    screenPoint->putWeak();
    return r;
}

runtime::Ref<LumPoint> LumSprite::transformWorldToPixels(const runtime::Ref<LumPoint>& worldPoint, LumCamera* camera,
                                                         const runtime::Ref<LumPoint>& result) {
    if (!worldPoint) runtime::throwNullObject();
    // Resolved once, so the scroll and the sprite's screen position come from the same camera.
    LumCamera& cam = cameraOr(camera);
    runtime::Ref<LumPoint> screen = LumPoint::weak(worldPoint->x - cam.scroll->x, worldPoint->y - cam.scroll->y);
    worldPoint->putWeak();
    return transformScreenToPixels(screen, &cam, result);
}

// The same arithmetic as transformScreenToPixels, but measured from the sprite's world position,
// so no camera or scroll takes part.
runtime::Ref<LumPoint> LumSprite::transformWorldToPixelsSimple(const runtime::Ref<LumPoint>& worldPoint,
                                                               const runtime::Ref<LumPoint>& result) {
    if (!worldPoint) runtime::throwNullObject();
    runtime::Ref<LumPoint> r = getPosition(result);
    r->set(worldPoint->x - r->x + offset.x() - origin.x(), worldPoint->y - r->y + offset.y() - origin.y());
    r->set(r->x / scale.x(), r->y / scale.y());
    const double length = std::sqrt(r->x * r->x + r->y * r->y);
    const double a = std::atan2(r->y, r->x) * 180 / std::numbers::pi - angle;
    r->set(length * std::cos(a * std::numbers::pi / 180) + origin.x(),
           length * std::sin(a * std::numbers::pi / 180) + origin.y());
    worldPoint->putWeak();
    return r;
}

namespace {

// NaN coordinates (a zero scale) fail both comparisons and count as outside.
std::optional<int32_t> readFramePixel(LumSprite& s, const LumPoint& p) {
    if (!(p.x >= 0 && p.x <= s.frameWidth && p.y >= 0 && p.y <= s.frameHeight)) return std::nullopt;
    // Rebakes only if the sprite is dirty, so repeated reads of an unchanged frame cost no
    // repaint.
    runtime::Ref<platform::BitmapData> pixels = s.updateFramePixels();
    if (!pixels) return 0;
    // Colours with a high alpha come out negative: opaque black, 0xFF000000, is -16777216. An
    // empty result means outside the frame, while 0 can be a real transparent pixel.
    return int32_t(pixels->getPixel32(int(p.x), int(p.y)));
}

}  // namespace

std::optional<int32_t> LumSprite::getPixelAt(const runtime::Ref<LumPoint>& worldPoint, LumCamera* camera) {
    const runtime::Ref<LumPoint>& p = scratchPoint();
    // The returned reference is ignored: the answer is read from p, which the transform fills as
    // its result.
    transformWorldToPixels(worldPoint, camera, p);
    return readFramePixel(*this, *p);
}

std::optional<int32_t> LumSprite::getPixelAtScreen(const runtime::Ref<LumPoint>& screenPoint, LumCamera* camera) {
    const runtime::Ref<LumPoint>& p = scratchPoint();
    transformScreenToPixels(screenPoint, camera, p);
    return readFramePixel(*this, *p);
}

}  // namespace lumen
