/*
 * Keeps a camera's view of the world and brings what is drawn to the stage by one of two paths,
 * chosen by LumG::renderBlit. The blit path paints at once into buffer; the other queues batches
 * in a linked draw stack that render walks and clearDrawStack empties into pools shared between
 * cameras. update follows the target, clamps the scroll, steps the effects and places the sprite.
 * Changes of size or zoom recompute the view offsets before the clip rectangle and inner
 * positions. destroy drops many parts, so methods that may run afterwards test them for null.
 */
#include "lumen/LumCamera.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumCameraRasterizer.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/tile/DrawItemReflect.hpp"
#include "lumen/graphics/tile/LumDrawQuadsItem.hpp"
#include "lumen/graphics/tile/LumDrawTrianglesItem.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/util/LumColorTransformUtil.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumSignal.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

namespace {

// The scale mode's factors from game pixels to stage pixels.
double stageScaleX() { return LumG::scaleMode && LumG::scaleMode->scale ? LumG::scaleMode->scale->x : 1.0; }
double stageScaleY() { return LumG::scaleMode && LumG::scaleMode->scale ? LumG::scaleMode->scale->y : 1.0; }

// Effects end when what is left is below this: repeated subtraction of a step that divides the
// duration must end the effect on that step, not one step later.
constexpr double kEffectEnd = LumMath::EPSILON;

// Takes the child out of the parent when both exist and it is one of the parent's children.
void detach(DisplaySprite* parent, DisplaySprite* child) {
    if (parent && child && parent->getChildIndex(child) >= 0) parent->removeChild(child);
}

// The casts cut toward zero, so 10.9 becomes 10 and -0.5 becomes 0.
platform::Rect pixelRect(const LumRect& r) {
    return platform::Rect{int(r.x), int(r.y), int(r.width), int(r.height)};
}

}  // namespace

const runtime::EnumInfo* cameraFollowStyleEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.LumCameraFollowStyle", {{"LOCKON", 0},
                                       {"PLATFORMER", 0},
                                       {"TOPDOWN", 0},
                                       {"TOPDOWN_TIGHT", 0},
                                       {"SCREEN_BY_SCREEN", 0},
                                       {"NO_DEAD_ZONE", 0}});
    return info;
}

// ---- statics ----

double LumCamera::defaultZoom = 1.0;
// Scratch space for the blit path of drawTriangles, refilled on each call; its contents mean
// nothing between calls.
std::vector<double> LumCamera::drawVertices;
// Head of the spare quad batches, chained through nextTyped. It is static, so a batch freed by one
// camera may be reused by another.
runtime::Ref<LumDrawQuadsItem> LumCamera::_storageTilesHead;
runtime::Ref<LumDrawTrianglesItem> LumCamera::_storageTrianglesHead;
// Starts as an empty list, not null; until a camera is added, get_camera on an object without
// cameras of its own returns null.
LumCameraListRef LumCamera::_defaultCameras = std::make_shared<LumCameraList>();

// Built on the first call, not during static initialization, so it does not depend on the order in
// which other source files set up their statics.
runtime::Ref<DisplaySprite>& LumCamera::trianglesSprite() {
    static runtime::Ref<DisplaySprite> s = runtime::make<DisplaySprite>();
    return s;
}
runtime::Ref<LumPoint>& LumCamera::renderPoint() {
    static runtime::Ref<LumPoint> p = LumPoint::get();
    return p;
}
runtime::Ref<LumRect>& LumCamera::renderRect() {
    static runtime::Ref<LumRect> r = LumRect::get(0, 0, 0, 0);
    return r;
}

// ---- construction and the display tree ----

LumCamera::LumCamera(int32_t X, int32_t Y, int32_t Width, int32_t Height, double Zoom)
    : targetOffset(LumPoint::get()),
      followLerp(60.0 / LumG::updateFramerate),
      scroll(LumPoint::get()),
      flashSprite(runtime::make<DisplaySprite>()),
      _blitMatrix(runtime::make<LumMatrix>()),
      followLead(LumPoint::get()),
      _flashPoint(LumPoint::_new()),
      _flashOffset(LumPoint::get()),
      _scrollTarget(LumPoint::get()),
      _point(LumPoint::get()),
      _scrollRect(runtime::make<DisplaySprite>()),
      _bounds(LumRect::get(0, 0, 0, 0)),
      _helperMatrix(runtime::make<LumMatrix>()),
      _helperPoint(LumPoint::_new()) {
    // These setters already place flashSprite, so the sprites and points they use have to be made
    // in the initializer list.
    set_x(X);
    set_y(Y);
    // A width or height of zero or less takes the size of the game.
    set_width(Width <= 0 ? LumG::width : Width);
    set_height(Height <= 0 ? LumG::height : Height);
    _flashRect = runtime::make<LumRect>(0, 0, width, height);

    flashSprite->addChild(_scrollRect.get());
    // The empty rectangle matters: updateScrollRect returns early while the sprite has no scroll
    // rectangle, and the clip would then never get its size.
    _scrollRect->set_scrollRect(DisplayRect{0, 0, 0, 0});

    pixelPerfectRender = LumG::renderBlit;

    if (LumG::renderBlit) {
        screen = runtime::make<LumSprite>(0, 0);
        buffer = runtime::make<platform::BitmapData>(std::max(width, 0), std::max(height, 0), true, 0u);
        screen->set_pixels(buffer.get());
        screen->origin.set(0, 0);
        _flashBitmap = runtime::make<DisplayBitmap>(buffer, false);
        _scrollRect->addChild(_flashBitmap.get());
        _fill = runtime::make<platform::BitmapData>(std::max(width, 0), std::max(height, 0), true, 0u);
    } else {
        canvas = runtime::make<DisplaySprite>();
        _scrollRect->addChild(canvas.get());
    }

    // Has to follow the making of the canvas or bitmap, because set_color writes its multipliers
    // there. White sets each of them to 1.
    set_color(int32_t(0xFFFFFFFF));

    // initialZoom comes before set_zoom because the view offsets, the clip size and the choice of
    // blit matrix are all measured against it. The layout calls below then replace what the size
    // setters worked out before it was known.
    initialZoom = Zoom == 0 ? defaultZoom : Zoom;
    set_zoom(Zoom);

    updateScrollRect();
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();

    bgColor = LumG::cameras ? LumG::cameras->get_bgColor() : int32_t(0xFF000000);
}

LumCamera::~LumCamera() = default;

void LumCamera::destroy() {
    // Asked while the camera is still whole, before the first part is taken away.
    LumDestroyUtil::refuseInUse(this);
    detach(flashSprite.get(), _scrollRect.get());
    if (LumG::renderBlit) {
        detach(_scrollRect.get(), _flashBitmap.get());
        screen = LumDestroyUtil::destroy(screen);
        buffer = nullptr;
        _flashBitmap = nullptr;
        _fill = LumDestroyUtil::dispose(_fill);
    } else {
        detach(_scrollRect.get(), canvas.get());
        if (canvas) {
            // The count is read once and the first child removed that many times; stepping an
            // index upward would skip children as the rest move down.
            for (int32_t i = canvas->numChildren(); i > 0; --i) canvas->removeChildAt(0);
            canvas = nullptr;
        }
        // Returns the queued batches to the shared pools, where other cameras can use them.
        if (_headOfDrawStack) clearDrawStack();
        _blitMatrix = nullptr;
        _helperMatrix = nullptr;
        _helperPoint = nullptr;
    }
    // A null scroll is what updateFollow, updateScroll, focusOn and transformObject check before
    // they touch a destroyed camera.
    scroll = LumDestroyUtil::put(scroll);
    targetOffset = LumDestroyUtil::put(targetOffset);
    deadzone = LumDestroyUtil::put(deadzone);

    target = nullptr;
    flashSprite = nullptr;
    _scrollRect = nullptr;
    _flashRect = nullptr;
    _flashPoint = nullptr;
    _fxFlashComplete = nullptr;
    _fxFadeComplete = nullptr;
    _fxShakeComplete = nullptr;
    _bounds = nullptr;

    LumBasic::destroy();
    // Its scroll, canvas and matrices are gone: calls by name are refused, nothing draws on it.
    runtime::markEnded(this);
}

double LumCamera::set_x(double value) {
    x = value;
    updateFlashSpritePosition();
    return value;
}

double LumCamera::set_y(double value) {
    y = value;
    updateFlashSpritePosition();
    return value;
}

bool LumCamera::set_visible(bool value) {
    if (flashSprite) flashSprite->visible = value;
    return visible = value;
}

bool LumCamera::set_antialiasing(bool value) {
    antialiasing = value;
    if (LumG::renderBlit && _flashBitmap) _flashBitmap->smoothing = value;
    return value;
}

// flashSprite stands at the camera's centre, so the offset of half its size is added to the
// position in stage pixels. With x 100, width 640, stage scale 2 and initial zoom 1 it lands at
// 200 + 640 = 840; _scrollRect hangs 640 to the left of that, which puts the left edge at 200.
void LumCamera::updateFlashSpritePosition() {
    if (!flashSprite) return;
    flashSprite->x = x * stageScaleX() + _flashOffset->x;
    flashSprite->y = y * stageScaleY() + _flashOffset->y;
}

void LumCamera::updateFlashOffset() {
    _flashOffset->set_x(width * 0.5 * stageScaleX() * initialZoom);
    _flashOffset->set_y(height * 0.5 * stageScaleY() * initialZoom);
}

// ---- viewport, zoom and transforms ----

double LumCamera::set_zoom(double value) {
    if (!std::isfinite(value)) {
        // The camera's view, and the fades sized from it, would have no size.
        if (runtime::ScriptRun::active() || runtime::ScriptBudget::open())
            throw runtime::Exception("LumCamera.set_zoom: " + runtime::formatFloat(value) +
                                     " is not a zoom (a finite number; 0 takes the default)");
        value = zoom;  // the engine's own step (a tween, an easing) keeps the zoom it had
    }
    // Zero stands for defaultZoom, and the zoom in force is returned, not the argument. setScale
    // runs even when the zoom is unchanged, so the layout is always refreshed.
    zoom = value == 0 ? defaultZoom : value;
    setScale(zoom, zoom);
    return zoom;
}

void LumCamera::setScale(double X, double Y) {
    scaleX = X;
    scaleY = Y;
    totalScaleX = stageScaleX() * scaleX;
    totalScaleY = stageScaleY() * scaleY;
    if (LumG::renderBlit) {
        updateBlitMatrix();
        if (_flashBitmap) {
            // When the camera is zoomed out, the blit matrix has already shrunk the picture inside
            // buffer, so the bitmap is shown at the initial zoom only. Using the total scale as
            // well would apply the zoom twice.
            _flashBitmap->scaleX = _useBlitMatrix ? stageScaleX() * initialZoom : totalScaleX;
            _flashBitmap->scaleY = _useBlitMatrix ? stageScaleY() * initialZoom : totalScaleY;
        }
    }
    calcOffsetX();
    calcOffsetY();
    updateScrollRect();
    updateInternalSpritePositions();
    // Dispatched last, so listeners read offsets, clip and positions that already fit the new
    // scale.
    if (LumG::cameras && LumG::cameras->cameraResized) LumG::cameras->cameraResized->dispatch(this);
}

int32_t LumCamera::set_width(int32_t value) {
    // A size that is equal, zero or negative changes nothing and sends no signal, yet the argument
    // is still returned. On the blit path the buffer keeps its old size until checkResize runs.
    if (value == width || value <= 0) return value;
    width = value;
    calcOffsetX();
    updateFlashOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    if (LumG::cameras && LumG::cameras->cameraResized) LumG::cameras->cameraResized->dispatch(this);
    return value;
}

int32_t LumCamera::set_height(int32_t value) {
    if (value == height || value <= 0) return value;
    height = value;
    calcOffsetY();
    updateFlashOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    if (LumG::cameras && LumG::cameras->cameraResized) LumG::cameras->cameraResized->dispatch(this);
    return value;
}

void LumCamera::setSize(int32_t w, int32_t h) {
    set_width(w);
    set_height(h);
}

void LumCamera::setPosition(double X, double Y) {
    set_x(X);
    set_y(Y);
}

// For a change of the stage scale: the camera's own scale stays, but passing it through setScale
// recomputes the totals and positions that include the stage factor.
void LumCamera::onResize() {
    updateFlashOffset();
    setScale(scaleX, scaleY);
}

void LumCamera::checkResize() {
    if (!LumG::renderBlit) return;
    if (buffer && (buffer->width() != width || buffer->height() != height)) {
        // The old graphic is remembered before set_pixels replaces it. It is offered to
        // removeIfNoUse only at the end, when the screen sprite no longer holds it.
        runtime::Ref<LumGraphic> old = screen ? screen->graphic : nullptr;
        buffer = runtime::make<platform::BitmapData>(width, height, true, 0u);
        if (screen) {
            screen->set_pixels(buffer.get());
            screen->origin.set(0, 0);
        }
        if (_flashBitmap) _flashBitmap->bitmapData = buffer;
        if (_flashRect) {
            _flashRect->width = width;
            _flashRect->height = height;
        }
        if (_fill) _fill->dispose();
        _fill = runtime::make<platform::BitmapData>(width, height, true, 0u);
        if (LumG::bitmap) LumG::bitmap->removeIfNoUse(old.get());
    }
    // Done even when the buffer already fits, because the matrix depends on the view offsets and
    // scale as well as on the size.
    updateBlitMatrix();
}

void LumCamera::updateScrollRect() {
    if (!_scrollRect) return;
    std::optional<DisplayRect> rect = _scrollRect->get_scrollRect();
    if (!rect) return;
    rect->x = 0;
    rect->y = 0;
    // The clip is sized by initialZoom, not zoom, so zooming changes what shows inside the window
    // but not the window. Width 640 at stage scale 2 and initial zoom 1 gives 1280, placed at -640
    // so that it is centred on flashSprite.
    rect->width = initialZoom * width * stageScaleX();
    rect->height = initialZoom * height * stageScaleY();
    _scrollRect->set_scrollRect(rect);
    _scrollRect->x = rect->width * -0.5;
    _scrollRect->y = rect->height * -0.5;
}

void LumCamera::updateBlitMatrix() {
    if (!_blitMatrix) return;  // let go of by destroy
    _blitMatrix->identity();
    // The offset is taken off before scaling, which keeps the centre in place. With width 640,
    // initial zoom 1 and scale 0.5, viewOffsetX is -320: position 0 goes to 160 and 640 to 480, a
    // half-size picture in the middle.
    _blitMatrix->translate(-viewOffsetX, -viewOffsetY);
    _blitMatrix->scale(scaleX, scaleY);
    // True only when zoomed out on at least one axis. Zooming in is left to the scale of
    // _flashBitmap.
    _useBlitMatrix = initialZoom > scaleX || initialZoom > scaleY;
}

void LumCamera::updateInternalSpritePositions() {
    if (LumG::renderBlit) {
        if (_flashBitmap) {
            _flashBitmap->x = 0;
            _flashBitmap->y = 0;
        }
    } else if (canvas) {
        // Shifts the canvas so that scaling keeps the middle still. With width 640, initial zoom
        // 1, zoom 2 and stage scale 1, x is -320, and canvas point 320 lands at 320 * 2 - 320 =
        // 320, the centre.
        canvas->x = (scaleX - initialZoom) * (width * -0.5) * stageScaleX();
        canvas->y = (scaleY - initialZoom) * (height * -0.5) * stageScaleY();
        canvas->scaleX = totalScaleX;
        canvas->scaleY = totalScaleY;
    }
}

void LumCamera::calcOffsetX() {
    // The margin hidden on each side by the zoom. Width 640, initial zoom 1 and zoom 2 give an
    // offset of 160, a viewOffsetWidth of 480 and a viewWidth of 320. viewOffsetWidth is therefore
    // the right edge of the view, not its width. Zoomed out to 0.5 the offset is -320 and the view
    // 1280 wide. The scale must not be zero.
    viewOffsetX = (scaleX - initialZoom) * (width * 0.5) / scaleX;
    viewOffsetWidth = width - viewOffsetX;
    viewWidth = width - viewOffsetX * 2;
}

void LumCamera::calcOffsetY() {
    viewOffsetY = (scaleY - initialZoom) * (height * 0.5) / scaleY;
    viewOffsetHeight = height - viewOffsetY;
    viewHeight = height - viewOffsetY * 2;
}

runtime::Ref<LumRect> LumCamera::getViewRect(const runtime::Ref<LumRect>& rect) const {
    // Fills and returns the caller's rectangle, or one taken from the pool when none is given.
    runtime::Ref<LumRect> r = rect ? rect : LumRect::get(0, 0, 0, 0);
    r->x = viewOffsetX;
    r->y = viewOffsetY;
    r->width = viewOffsetWidth - viewOffsetX;
    r->height = viewOffsetHeight - viewOffsetY;
    return r;
}

bool LumCamera::containsPoint(const runtime::Ref<LumPoint>& point, double w, double h) const {
    if (!point) runtime::throwNullObject();
    // Compares with the view edges and not with scroll, so the point must already have the scroll
    // taken off. The comparisons are strict: a box that only touches an edge is outside.
    const bool inside = point->x + w > viewOffsetX && point->x < viewOffsetWidth && point->y + h > viewOffsetY &&
                        point->y < viewOffsetHeight;
    // Comes after the last read of the point, because a weak point goes back to the pool here and
    // may be reused.
    point->putWeak();
    return inside;
}

bool LumCamera::containsRect(const runtime::Ref<LumRect>& rect) const {
    if (!rect) runtime::throwNullObject();
    const bool inside = rect->x + rect->width > viewOffsetX && rect->x < viewOffsetWidth &&
                        rect->y + rect->height > viewOffsetY && rect->y < viewOffsetHeight;
    rect->putWeak();
    return inside;
}

LumRect* LumCamera::transformRect(LumRect* rect) const {
    if (!rect) runtime::throwNullObject();
    // Changes the caller's rectangle in place, and only on the blit path; otherwise the canvas's
    // own position and scale do this work.
    if (LumG::renderBlit) {
        rect->x -= viewOffsetX;
        rect->y -= viewOffsetY;
        if (_useBlitMatrix) {
            rect->x *= zoom;
            rect->y *= zoom;
            rect->width *= zoom;
            rect->height *= zoom;
        }
    }
    return rect;
}

LumPoint* LumCamera::transformPoint(LumPoint* point) const {
    if (!point) runtime::throwNullObject();
    if (LumG::renderBlit) {
        point->set_x(point->x - viewOffsetX);
        point->set_y(point->y - viewOffsetY);
        if (_useBlitMatrix) {
            point->set_x(point->x * zoom);
            point->set_y(point->y * zoom);
        }
    }
    return point;
}

LumPoint* LumCamera::transformVector(LumPoint* vector) const {
    if (!vector) runtime::throwNullObject();
    // A vector has no position, so it is scaled but, unlike a point, not shifted by the view
    // offset.
    if (LumG::renderBlit && _useBlitMatrix) {
        vector->set_x(vector->x * zoom);
        vector->set_y(vector->y * zoom);
    }
    return vector;
}

DisplaySprite* LumCamera::transformObject(DisplaySprite* object) const {
    if (!object) runtime::throwNullObject();
    if (!scroll) return object;
    // Applies on both drawing paths. The scroll is multiplied by the total scale because the
    // object's position is in stage pixels, and the last two lines add the same centring shift
    // that updateInternalSpritePositions gives the canvas.
    object->scaleX *= totalScaleX;
    object->scaleY *= totalScaleY;
    object->x -= scroll->x * totalScaleX;
    object->y -= scroll->y * totalScaleY;
    object->x -= width * 0.5 * (scaleX - initialZoom) * stageScaleX();
    object->y -= height * 0.5 * (scaleY - initialZoom) * stageScaleY();
    return object;
}

// ---- draw stack ----

void LumCamera::link(LumDrawBaseItem* item) {
    // The head and the current item must become null together, as clearDrawStack makes them; a
    // current item left over would have the new one chained behind a batch that is no longer
    // drawn.
    if (!_headOfDrawStack) _headOfDrawStack = item;
    if (_currentDrawItem) _currentDrawItem->next = item;
    _currentDrawItem = item;
}

LumDrawQuadsItem* LumCamera::startQuadBatch(LumGraphic* graphic, bool isColored, bool hasColorOffsets,
                                            std::optional<platform::BlendMode> blend, bool smooth,
                                            LumGraphicsShader* shader) {
    const int32_t blendInt = LumDrawBaseItem::blendToInt(blend);
    if (_currentDrawItem && _currentDrawItem->type == LumDrawItemType::TILES) {
        // New quad batches go to the front of _headTiles, so when the current item holds tiles
        // this is that item. Only the newest batch may be extended: adding to an older one would
        // draw the quad beneath things queued after it.
        LumDrawQuadsItem* last = _headTiles.get();
        if (last->graphics.get() == graphic && last->colored == isColored &&
            last->hasColorOffsets == hasColorOffsets && last->blending == blendInt && last->blend == blend &&
            last->antialiasing == smooth && last->shader.get() == shader)
            return last;
    }

    if (!_storageTilesHead) {
        // Spare items for a quarter more than were ever made (four at least): a frame a little
        // busier than the busiest so far then finds them ready instead of allocating.
        static int32_t made = 0;
        // The first refill makes 4, and once 40 have been made the next refill adds 10. The count
        // covers all cameras, like the pool.
        const int32_t more = std::max<int32_t>(4, made / 4);
        for (int32_t i = 0; i < more; ++i) {
            runtime::Ref<LumDrawQuadsItem> spare = runtime::make<LumDrawQuadsItem>();
            spare->nextTyped = _storageTilesHead;
            _storageTilesHead = spare;
        }
        made += more;
    }
    runtime::Ref<LumDrawQuadsItem> item = _storageTilesHead;
    // The rest of the pool is detached before reset and the new links, which would otherwise lose
    // or redirect the chain of spares.
    _storageTilesHead = runtime::Ref<LumDrawQuadsItem>(item->nextQuads());
    item->reset();
    item->graphics = graphic;
    item->antialiasing = smooth;
    item->colored = isColored;
    item->hasColorOffsets = hasColorOffsets;
    item->blending = blendInt;
    item->blend = blend;
    item->shader = shader;

    // nextTyped chains batches of one kind with the newest first, for recycling; next, set by
    // link, keeps the drawing order across both kinds.
    item->nextTyped = _headTiles;
    _headTiles = item;
    link(item.get());
    return item.get();
}

LumDrawTrianglesItem* LumCamera::startTrianglesBatch(LumGraphic* graphic, bool smoothing, bool isColored,
                                                     std::optional<platform::BlendMode> blend) {
    // Follows the same rule as the quads: only the newest item of the whole stack can be extended,
    // and only when its graphic, smoothing, colouring and blending match.
    if (_currentDrawItem && _currentDrawItem->type == LumDrawItemType::TRIANGLES) {
        LumDrawTrianglesItem* last = _headTriangles.get();
        if (last->graphics.get() == graphic && last->antialiasing == smoothing && last->colored == isColored &&
            last->blending == LumDrawBaseItem::blendToInt(blend))
            return last;
    }
    return getNewDrawTrianglesItem(graphic, smoothing, isColored, blend);
}

LumDrawTrianglesItem* LumCamera::getNewDrawTrianglesItem(LumGraphic* graphic, bool smoothing, bool isColored,
                                                         std::optional<platform::BlendMode> blend) {
    // Starts a batch even when the current one would fit. Spares are used first, and an empty pool
    // is met by allocating a single item.
    runtime::Ref<LumDrawTrianglesItem> item;
    if (_storageTrianglesHead) {
        item = _storageTrianglesHead;
        _storageTrianglesHead = runtime::Ref<LumDrawTrianglesItem>(item->nextTriangles());
        item->reset();
    } else {
        item = runtime::make<LumDrawTrianglesItem>();
    }
    item->graphics = graphic;
    item->antialiasing = smoothing;
    item->colored = isColored;
    item->blending = LumDrawBaseItem::blendToInt(blend);

    item->nextTyped = _headTriangles;
    _headTriangles = item;
    link(item.get());
    return item.get();
}

void LumCamera::drawPixels(LumFrame* frame, platform::BitmapData* pixels, const LumMatrix& matrix,
                           platform::ColorTransform* transform, std::optional<platform::BlendMode> blend,
                           bool smoothing, LumGraphicsShader* shader) {
    if (LumG::renderBlit) {
        if (!pixels || !buffer || !_helperMatrix) return;
        // Works on a copy, so the caller's matrix keeps its values.
        _helperMatrix->copyFrom(matrix);
        if (_useBlitMatrix) _helperMatrix->concat(*_blitMatrix);
        else _helperMatrix->translate(-viewOffsetX, -viewOffsetY);
        // The bitmap path blends normally whatever mode is asked for.
        drawBitmap(*buffer, *pixels, *_helperMatrix, smoothing || antialiasing);
        return;
    }
    if (!frame) runtime::throwNullObject();
    // A null transform counts as neither coloured nor offset. Both flags are part of the batch
    // match, so sprites with and without colour changes do not share a batch.
    const bool isColored = transform && LumColorTransformUtil::hasRGBMultipliers(transform);
    const bool hasOffsets = transform && LumColorTransformUtil::hasRGBAOffsets(transform);
    startQuadBatch(frame->parent.get(), isColored, hasOffsets, blend, smoothing, shader)->addQuad(frame, matrix, transform);
}

void LumCamera::copyPixels(LumFrame* frame, platform::BitmapData* pixels, const LumRect* sourceRect,
                           const LumPoint& destPoint, platform::ColorTransform* transform,
                           std::optional<platform::BlendMode> blend, bool smoothing, LumGraphicsShader* shader) {
    if (LumG::renderBlit) {
        if (!buffer) return;
        if (pixels && _useBlitMatrix) {
            _helperMatrix->identity();
            _helperMatrix->translate(destPoint.x, destPoint.y);
            _helperMatrix->concat(*_blitMatrix);
            drawBitmap(*buffer, *pixels, *_helperMatrix, smoothing || antialiasing);
        } else if (pixels) {
            // The view offset is cut to whole pixels first and the result again when it is copied:
            // destination 10.7 with offset 2.5 gives 8.7, drawn at 8.
            _helperPoint->x = destPoint.x - int32_t(viewOffsetX);
            _helperPoint->y = destPoint.y - int32_t(viewOffsetY);
            const platform::Rect source = sourceRect ? pixelRect(*sourceRect) : pixels->rect();
            buffer->copyPixels(*pixels, source, int(_helperPoint->x), int(_helperPoint->y), true);
        } else if (frame) {
            runtime::Ref<LumPoint> at = LumPoint::get(destPoint.x, destPoint.y);
            frame->paint(buffer, at.get(), true);
            at->put();
        }
        return;
    }
    if (!frame || !frame->offset) runtime::throwNullObject();
    if (!_helperMatrix) return;  // destroyed
    _helperMatrix->identity();
    // The quad is placed by the matrix alone, so the frame's own offset has to be added to the
    // destination here.
    _helperMatrix->translate(destPoint.x + frame->offset->x, destPoint.y + frame->offset->y);
    const bool isColored = transform && LumColorTransformUtil::hasRGBMultipliers(transform);
    const bool hasOffsets = transform && LumColorTransformUtil::hasRGBAOffsets(transform);
    startQuadBatch(frame->parent.get(), isColored, hasOffsets, blend, smoothing, shader)
        ->addQuad(frame, *_helperMatrix, transform);
}

void LumCamera::drawTriangles(LumGraphic* graphic, std::span<const double> vertices, std::span<const int32_t> indices,
                              std::span<const double> uvtData, const std::vector<int32_t>* colors,
                              LumPoint* position, std::optional<platform::BlendMode> blend, bool repeat,
                              bool smoothing) {
    if (!graphic) runtime::throwNullObject();
    if (!_bounds) return;  // destroyed
    if (!LumG::renderBlit) {
        _bounds->set(0, 0, width, height);
        const bool isColored = colors && !colors->empty();
        startTrianglesBatch(graphic, smoothing, isColored, blend)
            ->addTriangles(vertices, indices, uvtData, colors, position, _bounds.get());
        return;
    }

    // Without a position, the shared point is reset to 0, 0 and used; it must not be kept beyond
    // this call.
    LumPoint& pos = position ? *position : *renderPoint()->set(0, 0);
    _bounds->set(0, 0, width, height);
    LumRect& box = *renderRect();
    box.set(0, 0, 0, 0);
    drawVertices.clear();
    // Vertices are x, y pairs, and a trailing single number is ignored. The box starts at the
    // first vertex with no size, since growing it from 0, 0 would wrongly take in the origin.
    for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
        const double vx = pos.x + vertices[i];
        const double vy = pos.y + vertices[i + 1];
        drawVertices.push_back(vx);
        drawVertices.push_back(vy);
        if (i == 0) box.set(vx, vy, 0, 0);
        else LumDrawTrianglesItem::inflateBounds(&box, vx, vy);
    }
    // pos refers to this same point, so it may be released only after the loop has read it for the
    // last time.
    if (position) position->putWeak();

    const LumRect& b = *_bounds;
    const bool overlaps = !drawVertices.empty() && b.x + b.width > box.x && box.x + box.width > b.x &&
                          b.y + b.height > box.y && box.y + box.height > b.y;
    if (!overlaps || !buffer || !graphic->bitmap) {
        drawVertices.clear();
        return;
    }
    // This drawing surface is shared by all cameras, hence the clear both before the fill and
    // after rasterizing.
    DisplayGraphics& g = trianglesSprite()->graphics();
    g.clear();
    g.beginBitmapFill(graphic->bitmap, repeat, smoothing);
    g.drawTriangles(drawVertices, indices, uvtData);
    g.endFill();
    if (_useBlitMatrix) {
        _helperMatrix->copyFrom(*_blitMatrix);
    } else {
        _helperMatrix->identity();
        _helperMatrix->translate(-viewOffsetX, -viewOffsetY);
    }
    rasterizeTriangles(*buffer, g, *_helperMatrix);
    g.clear();
}

void LumCamera::render() {
    for (LumDrawBaseItem* item = _headOfDrawStack.get(); item; item = item->next.get()) item->render(this);
}

void LumCamera::clearDrawStack() {
    runtime::Ref<LumDrawQuadsItem> quads = _headTiles;
    while (quads) {
        // The successor is read before nextTyped is redirected into the pool; read afterwards, the
        // walk would run on into the spares.
        runtime::Ref<LumDrawQuadsItem> next(quads->nextQuads());
        quads->reset();
        quads->nextTyped = _storageTilesHead;
        _storageTilesHead = quads;
        quads = next;
    }
    runtime::Ref<LumDrawTrianglesItem> triangles = _headTriangles;
    while (triangles) {
        runtime::Ref<LumDrawTrianglesItem> next(triangles->nextTriangles());
        triangles->reset();
        triangles->nextTyped = _storageTrianglesHead;
        _storageTrianglesHead = triangles;
        triangles = next;
    }
    // All four are cleared because their items now belong to the pool. A current item left behind
    // could be extended by startQuadBatch while another camera is using it.
    _currentDrawItem = nullptr;
    _headOfDrawStack = nullptr;
    _headTiles = nullptr;
    _headTriangles = nullptr;
}

size_t LumCamera::QueuedQuads::size() const {
    size_t n = 0;
    for (const LumDrawBaseItem* item = camera_._headOfDrawStack.get(); item; item = item->next.get())
        if (item->type == LumDrawItemType::TILES) n += size_t(static_cast<const LumDrawQuadsItem*>(item)->numQuads());
    return n;
}

LumCamera::QueuedQuad LumCamera::QueuedQuads::operator[](size_t i) const {
    for (const LumDrawBaseItem* item = camera_._headOfDrawStack.get(); item; item = item->next.get()) {
        if (item->type != LumDrawItemType::TILES) continue;
        const LumDrawQuadsItem& q = *static_cast<const LumDrawQuadsItem*>(item);
        // Skips whole batches by taking their size off the index: with batches of 3 and 5 quads,
        // index 4 becomes quad 1 of the second. Each access walks from the head again, so a loop
        // over all quads costs more the more batches there are.
        if (i >= size_t(q.numQuads())) {
            i -= size_t(q.numQuads());
            continue;
        }
        const double* m = q.quad(i).transform;
        return QueuedQuad{m[0], m[1], m[2], m[3], m[4], m[5], QueuedQuad::Source{{q.graphics.get()}},
                          q.blend, q.antialiasing, q.shader.get()};
    }
    throw runtime::Exception("LumCamera: no queued quad " + std::to_string(i));
}

// ---- scrolling and following ----

void LumCamera::update(double elapsed) {
    // Following comes before updateScroll so that the scroll bounds have the last word over the
    // target.
    if (target) updateFollow();
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    if (flashSprite) flashSprite->filters = filtersEnabled ? _filters : nullptr;
    // Sets the resting position anew before updateShake adds its random offset; otherwise the
    // offsets would pile up from frame to frame and the camera would drift.
    updateFlashSpritePosition();
    updateShake(elapsed);
}

void LumCamera::follow(LumObject* newTarget, std::optional<LumCameraFollowStyle> newStyle,
                       std::optional<double> lerp) {
    const LumCameraFollowStyle chosen = newStyle.value_or(LumCameraFollowStyle::LOCKON);
    style = chosen;
    target = newTarget;
    set_followLerp(lerp.value_or(60.0 / LumG::updateFramerate));
    // Forgetting the old position keeps followLead from treating the distance between two targets
    // as movement.
    _lastTargetPosition = nullptr;

    const double W = width, H = height;
    switch (chosen) {
        case LumCameraFollowStyle::LOCKON: {
            const double w = target ? target->get_width() : 0;
            const double h = target ? target->get_height() : 0;
            // The zone is as large as the target, so any movement scrolls the view. A 40 by 80
            // target in a 640 by 480 camera gives x 300 and y 200 - 20 = 180, a quarter of its
            // height above centre. Without a target the zone is an empty one at the centre.
            deadzone = LumRect::get((W - w) / 2, (H - h) / 2 - h / 4, w, h);
            break;
        }
        case LumCameraFollowStyle::PLATFORMER: {
            // For 640 by 480 the zone is 80 by 160 at x 280 and y 160 - 40 = 120.
            const double w = W / 8, h = H / 3;
            deadzone = LumRect::get((W - w) / 2, (H - h) / 2 - h / 4, w, h);
            break;
        }
        case LumCameraFollowStyle::TOPDOWN: {
            // A square cut from the longer side: 640 by 480 gives 160, placed at 240, 160.
            const double s = std::max(W, H) / 4;
            deadzone = LumRect::get((W - s) / 2, (H - s) / 2, s, s);
            break;
        }
        case LumCameraFollowStyle::TOPDOWN_TIGHT: {
            const double s = std::max(W, H) / 8;
            deadzone = LumRect::get((W - s) / 2, (H - s) / 2, s, s);
            break;
        }
        case LumCameraFollowStyle::SCREEN_BY_SCREEN: deadzone = LumRect::get(0, 0, W, H); break;
        // A null zone sends updateFollow through focusOn, which centres the target's midpoint on
        // each update.
        case LumCameraFollowStyle::NO_DEAD_ZONE: deadzone = nullptr; break;
    }
}

void LumCamera::updateFollow() {
    if (!target || !scroll || !targetOffset) return;  // nothing to follow, or destroyed
    // focusOn writes scroll directly, so followLerp and followLead have no effect without a dead
    // zone.
    if (!deadzone) {
        target->getMidpoint(_point);
        _point->addPoint(targetOffset);
        focusOn(_point.get());
        return;
    }
    LumPoint& S = *scroll;
    LumPoint& T = *_scrollTarget;
    const LumRect& D = *deadzone;
    const double W = width, H = height;
    const double tx = target->x + targetOffset->x;
    const double ty = target->y + targetOffset->y;

    if (style == LumCameraFollowStyle::SCREEN_BY_SCREEN) {
        // The target scroll moves by one whole screen: at scroll 0 with W 640, a target at 650
        // sends it to 640.
        if (tx >= S.x + W) T.set_x(T.x + W);
        else if (tx < S.x) T.set_x(T.x - W);
        if (ty >= S.y + H) T.set_y(T.y + H);
        else if (ty < S.y) T.set_y(T.y - H);
    } else {
        // Each e is the scroll at which the target just touches one side of the zone, and T moves
        // only if the target is past that side. With the zone at 280 and 80 wide, a target at 500
        // that is 40 wide needs 500 + 40 - 280 - 80 = 180; its right edge then shows at 360, the
        // zone's right side.
        double e = tx - D.x;
        if (T.x > e) T.set_x(e);
        e = tx + target->get_width() - D.x - D.width;
        if (T.x < e) T.set_x(e);
        e = ty - D.y;
        if (T.y > e) T.set_y(e);
        e = ty + target->get_height() - D.y - D.height;
        if (T.y < e) T.set_y(e);
    }

    if (dynamic_cast<LumSprite*>(target.get())) {
        // On the first update with a sprite the stored position equals the current one, so the
        // lead adds nothing.
        if (!_lastTargetPosition) _lastTargetPosition = LumPoint::get(target->x, target->y);
        T.set_x(T.x + (target->x - _lastTargetPosition->x) * followLead->x);
        T.set_y(T.y + (target->y - _lastTargetPosition->y) * followLead->y);
        _lastTargetPosition->set(target->x, target->y);
    }

    const double R = LumG::updateFramerate;
    // At the cap the scroll jumps straight to its goal. Below it a part of the gap is closed: at
    // 120 updates a second, followLerp 0.1 closes 0.1 * 120 / 60 = 0.2 of it per update.
    if (followLerp >= 60 / R) {
        S.copyFrom(_scrollTarget);
    } else {
        S.set_x(((T.x - S.x) * followLerp * R) / 60 + S.x);
        S.set_y(((T.y - S.y) * followLerp * R) / 60 + S.y);
    }
}

void LumCamera::snapToTarget() {
    updateFollow();
    if (!scroll) return;
    // Overrides any easing done by updateFollow. Scroll bounds are not applied until the next
    // updateScroll.
    scroll->copyFrom(_scrollTarget);
}

void LumCamera::focusOn(LumPoint* point) {
    if (!point) runtime::throwNullObject();
    if (scroll) scroll->set(point->x - width * 0.5, point->y - height * 0.5);
    point->putWeak();
}

void LumCamera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                                std::optional<double> maxY) {
    // A side without a value stays open. The new limits take effect at once through updateScroll.
    minScrollX = minX;
    maxScrollX = maxX;
    minScrollY = minY;
    maxScrollY = maxY;
    updateScroll();
}

void LumCamera::setScrollBoundsRect(double X, double Y, double W, double H, bool updateWorld) {
    if (updateWorld && LumG::worldBounds) LumG::worldBounds->set(X, Y, W, H);
    setScrollBounds(X, X + W, Y, Y + H);
}

void LumCamera::updateScroll() {
    if (!scroll) return;
    // The bounds hold the world area that may show; the visible part of the surface is
    // narrower than the surface by the zoom relative to the zoom the camera was made with.
    const double z = zoom;
    // With width 640, initial zoom 1 and zoom 2, kx is 160. Bounds of 0 and 1000 widen to -160 and
    // 1160, and scroll may run from -160 to 1160 - 640 = 520. The visible part, 160 to 480 of the
    // surface, then covers exactly 0 to 1000.
    const double kx = (z - initialZoom) * width / (2 * z);
    const double ky = (z - initialZoom) * height / (2 * z);
    auto widen = [](const std::optional<double>& bound, double by) {
        return bound ? std::optional<double>(*bound + by) : std::nullopt;
    };
    const std::optional<double> minX = widen(minScrollX, -kx), maxX = widen(maxScrollX, kx);
    const std::optional<double> minY = widen(minScrollY, -ky), maxY = widen(maxScrollY, ky);
    scroll->set_x(LumMath::bound(scroll->x, minX, maxX ? std::optional<double>(*maxX - width) : std::nullopt));
    scroll->set_y(LumMath::bound(scroll->y, minY, maxY ? std::optional<double>(*maxY - height) : std::nullopt));
}

double LumCamera::set_followLerp(double value) {
    // The upper limit is the value at which updateFollow stops easing, 0.5 at 120 updates a
    // second, so larger requests simply follow without delay.
    followLerp = LumMath::bound(value, 0.0, 60.0 / LumG::updateFramerate);
    return followLerp;
}

LumCamera* LumCamera::copyFrom(LumCamera* camera) {
    if (!camera) runtime::throwNullObject();
    setScrollBounds(camera->minScrollX, camera->maxScrollX, camera->minScrollY, camera->maxScrollY);
    target = camera->target;
    if (target) {
        if (!camera->deadzone) {
            deadzone = nullptr;
        } else {
            // The numbers are copied into this camera's own rectangle, so later changes to one
            // camera's zone do not reach the other. Without a target the zone is left as it was.
            if (!deadzone) deadzone = LumRect::get(0, 0, 0, 0);
            deadzone->copyFrom(camera->deadzone);
        }
    }
    return this;
}

// ---- effects ----

void LumCamera::flash(int32_t c, double duration, Callback onComplete, bool force) {
    if (!force && _fxFlashAlpha > 0) return;
    _fxFlashColor = c;
    // Keeps the division in updateFlash finite; a flash of zero or negative length ends on the
    // next ordinary update.
    if (duration <= 0) duration = 0.000001;
    _fxFlashDuration = duration;
    _fxFlashComplete = std::move(onComplete);
    _fxFlashAlpha = 1.0;
}

void LumCamera::fade(int32_t c, double duration, bool fadeIn, Callback onComplete, bool force) {
    // The duration, not the alpha, marks a running fade, because a finished fade-out rests at
    // alpha 1 and would otherwise block the next fade.
    if (_fxFadeDuration > 0 && !force) return;
    _fxFadeColor = c;
    if (duration <= 0) duration = 0.000001;
    _fxFadeIn = fadeIn;
    _fxFadeDuration = duration;
    _fxFadeComplete = std::move(onComplete);
    // Starts just inside the range, so the alpha is above zero and drawFX paints from the first
    // frame in either direction.
    _fxFadeAlpha = fadeIn ? 0.999999 : 0.000001;
}

void LumCamera::shake(double intensity, double duration, Callback onComplete, bool force,
                      std::optional<LumAxes> axes) {
    const LumAxes chosen = axes.value_or(LumAxes::XY);
    if (!force && _fxShakeDuration > 0) return;
    _fxShakeIntensity = intensity;
    _fxShakeDuration = duration;
    _fxShakeComplete = std::move(onComplete);
    _fxShakeAxes = chosen;
}

void LumCamera::stopFX() {
    // Ends the effects without calling their completion callbacks, then puts the sprite back where
    // a shake may have moved it.
    _fxFlashAlpha = 0;
    _fxFadeAlpha = 0;
    _fxFadeDuration = 0;
    _fxShakeDuration = 0;
    updateFlashSpritePosition();
}

void LumCamera::updateFlash(double elapsed) {
    if (!(_fxFlashAlpha > 0)) return;
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    if (_fxFlashAlpha <= kEffectEnd) {
        // Set to zero before the callback, so that a flash started there without force is not
        // turned away as already running.
        _fxFlashAlpha = 0;
        if (_fxFlashComplete) {
            Callback done = _fxFlashComplete;  // the callback may start a new flash
            done();
        }
    }
}

void LumCamera::updateFade(double elapsed) {
    if (_fxFadeDuration == 0) return;
    const double step = elapsed / _fxFadeDuration;
    if (_fxFadeIn) {
        _fxFadeAlpha -= step;
        if (_fxFadeAlpha <= kEffectEnd) {
            _fxFadeAlpha = 0;
            completeFade();
        }
    } else {
        _fxFadeAlpha += step;
        if (_fxFadeAlpha >= 1 - kEffectEnd) {
            // The alpha stays at 1 after a fade-out, so drawFX goes on covering the view until
            // another fade or stopFX.
            _fxFadeAlpha = 1;
            completeFade();
        }
    }
}

void LumCamera::completeFade() {
    // Cleared first so the callback can start a new fade without force. That fade replaces
    // _fxFadeComplete, which is why a copy is called and not the member.
    _fxFadeDuration = 0;
    if (_fxFadeComplete) {
        Callback done = _fxFadeComplete;
        done();
    }
}

void LumCamera::updateShake(double elapsed) {
    if (!(_fxShakeDuration > 0)) return;
    _fxShakeDuration -= elapsed;
    if (_fxShakeDuration <= kEffectEnd) {
        _fxShakeDuration = 0;
        if (_fxShakeComplete) {
            Callback done = _fxShakeComplete;
            done();
        }
        // On the ending update no offset is added, so the sprite stays at the resting position
        // update has just set.
        return;
    }
    if (!flashSprite || !LumG::random) return;
    // The intensity is a fraction of the camera's size: 0.05 at width 640 shifts by up to 32
    // pixels either way, before zoom and stage scale.
    const double I = _fxShakeIntensity;
    if (_fxShakeAxes.get_x())
        flashSprite->x += LumG::random->float_(-I * width, I * width) * zoom * stageScaleX();
    if (_fxShakeAxes.get_y())
        flashSprite->y += LumG::random->float_(-I * height, I * height) * zoom * stageScaleY();
}

void LumCamera::drawFX() {
    auto paint = [this](int32_t c, double strength) {
        double A = double((uint32_t(c) >> 24) & 0xFF);
        // A colour without an alpha byte counts as opaque, so a plain RGB value still shows.
        // Colour 0x80FF0000 at strength 0.5 gives 128 * 0.5 = 64 on the blit path and 64 / 255,
        // about 0.25, on the canvas.
        if (A == 0) A = 255;
        if (LumG::renderBlit) {
            const uint32_t a = uint32_t(int32_t(A * strength)) & 0xFF;
            fill(int32_t(a << 24 | (uint32_t(c) & 0xFFFFFF)), true, 1.0, nullptr);
        } else if (canvas) {
            fill(int32_t(uint32_t(c) & 0xFFFFFF), true, A * strength / 255, &canvas->graphics());
        }
    };
    // The flash is painted first, so a fade running at the same time covers it.
    if (_fxFlashAlpha > 0) paint(_fxFlashColor, _fxFlashAlpha);
    if (_fxFadeAlpha > 0) paint(_fxFadeColor, _fxFadeAlpha);
}

void LumCamera::fill(int32_t c, bool blendAlpha, double fxAlpha, DisplayGraphics* graphics) {
    if (LumG::renderBlit) {
        if (!buffer || !_flashRect) return;
        const platform::Rect whole = pixelRect(*_flashRect);
        if (blendAlpha) {
            if (!_fill) return;
            // fillRect overwrites pixels, so a translucent colour is first put into _fill and then
            // copied over the buffer with blending.
            _fill->fillRect(whole, uint32_t(c));
            buffer->copyPixels(*_fill, whole, int(_flashPoint->x), int(_flashPoint->y), true);
        } else {
            buffer->fillRect(whole, uint32_t(c));
        }
        return;
    }
    if (fxAlpha == 0) return;
    DisplayGraphics* g = graphics ? graphics : (canvas ? &canvas->graphics() : nullptr);
    if (!g) return;
    g->beginFill(uint32_t(c) & 0xFFFFFF, fxAlpha);
    // Covers the visible part at the current zoom, with one extra pixel on each side so that no
    // uncovered edge shows.
    g->drawRect(viewOffsetX - 1, viewOffsetY - 1, viewWidth + 2, viewHeight + 2);
    g->endFill();
}

void LumCamera::setFilters(DisplayFilterListRef filters) { _filters = std::move(filters); }

double LumCamera::set_alpha(double value) {
    alpha = LumMath::bound(value, 0.0, 1.0);
    DisplaySprite* shown = LumG::renderBlit ? static_cast<DisplaySprite*>(_flashBitmap.get()) : canvas.get();
    if (shown) shown->set_alpha(value);
    return value;
}

double LumCamera::set_angle(double value) {
    angle = value;
    // The sprite's origin is the camera's centre, so the view turns about its middle.
    if (flashSprite) flashSprite->rotation = value;
    return value;
}

int32_t LumCamera::set_color(int32_t value) {
    color = value;
    DisplaySprite* shown = LumG::renderBlit ? static_cast<DisplaySprite*>(_flashBitmap.get()) : canvas.get();
    if (!shown) return value;
    // Only the three colour bytes are used: 0xFF8000 gives multipliers of 1, about 0.5 and 0. The
    // alpha byte is kept in color but does not affect the display.
    platform::ColorTransform& t = shown->colorTransform();
    const uint32_t c = uint32_t(value);
    t.redMultiplier = ((c >> 16) & 0xFF) / 255.0;
    t.greenMultiplier = ((c >> 8) & 0xFF) / 255.0;
    t.blueMultiplier = (c & 0xFF) / 255.0;
    return value;
}

// ---- script arrays ----

runtime::Dynamic LumCamera::listToDynamic(const LumCameraListRef& list) {
    // A null list becomes null and an empty list an empty array, so script code can tell the two
    // apart. The array is new, but its entries are the cameras themselves.
    if (!list) return runtime::Dynamic();
    std::vector<runtime::Dynamic> items;
    items.reserve(list->size());
    for (const runtime::Ref<LumCamera>& c : *list) items.push_back(runtime::Dynamic::instance(c.get()));
    return runtime::Dynamic::array(std::move(items));
}

LumCameraListRef LumCamera::listFromDynamic(const runtime::Dynamic& array, std::string_view where) {
    // Anything that is not an array gives a null list, which on an object means the default
    // cameras.
    if (!array.isArray() && !array.isList()) return nullptr;
    auto list = std::make_shared<LumCameraList>();
    for (const runtime::Dynamic& item : array.arr().items) {
        LumCamera* camera = item.as<LumCamera>();
        // A null or foreign entry raises an error naming `where`. The list is still local at this
        // point, so the caller's current one is left untouched.
        if (!camera) runtime::throwBadField(nullptr, where, item, "LumCamera");
        list->emplace_back(camera);
    }
    return list;
}

}  // namespace lumen
