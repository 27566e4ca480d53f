/*
 * Shows a number between min and max as a partly filled bar, optionally reading it from a property
 * of a parent object on each update. Each change goes through set_value, which clamps it, runs the
 * callbacks and calls updateBar. In blit mode the empty and filled images are copied into the
 * sprite's own bitmap; in tile mode the empty image is the sprite's frames, and draw lays a
 * clipped front frame over it. The create methods supply both images for whichever mode is on. The
 * end of the code registers the class and its direction enum for scripts.
 */
#include "lumen/ui/LumBar.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraDraws.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumGradient.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::make;
using runtime::Ref;

namespace {
// Comparisons as the bar's clamping makes them: NaN on either side gives NaN.
double minNaN(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? std::nan("") : std::min(a, b); }
// std::min and std::max return their first argument when a NaN is involved, so without the test
// the result would depend on argument order.
double maxNaN(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? std::nan("") : std::max(a, b); }
}  // namespace

LumBar::LumBar(double x, double y, std::optional<LumBarFillDirection> direction, int32_t width, int32_t height,
               runtime::Dynamic parentRef, std::string variable, double min_, double max_, bool showBorder)
    : LumSprite(x, y) {
    // The size comes first because the images and the pixels-per-percent figure are worked out
    // from it.
    barWidth = width;
    barHeight = height;
    // Blit mode needs a bitmap of the bar's size to paint into; tile mode needs just a clip
    // rectangle, which comes from a pool and goes back in destroy.
    if (LumG::renderBlit) {
        makeGraphic(width, height, 0, true);
    } else {
        _filledLumRect = LumRect::get(0, 0, 0, 0);
    }
    if (!parentRef.isNull()) {
        parent = parentRef;
        parentVariable = variable;
    }
    // Must precede setRange, which picks width or height by `_fillHorizontal`.
    set_fillDirection(direction.value_or(LumBarFillDirection::LEFT_TO_RIGHT));
    createFilledBar(int32_t(0xFF005100), int32_t(0xFF00F400), showBorder);
    // Last, because it ends in set_value and so draws the first real value with both images in
    // place. It raises an error when max is not above min.
    setRange(min_, max_);
}

LumBar::~LumBar() = default;

// ---- value, range and parent ----

LumBarFillDirection LumBar::set_fillDirection(LumBarFillDirection d) {
    fillDirection = d;
    // Decides which side of the bar carries the fill length. Nothing is redrawn here; the new
    // direction shows at the next updateFilledBar.
    _fillHorizontal = d == LumBarFillDirection::LEFT_TO_RIGHT || d == LumBarFillDirection::RIGHT_TO_LEFT ||
                      d == LumBarFillDirection::HORIZONTAL_INSIDE_OUT || d == LumBarFillDirection::HORIZONTAL_OUTSIDE_IN;
    return fillDirection;
}

void LumBar::setRange(double min_, double max_) {
    // The range is a divisor later on, so equal bounds are refused too. The old range is still
    // intact when this raises.
    if (max_ <= min_) throw runtime::Exception("LumBar: max cannot be less than or equal to min");
    min = min_;
    max = max_;
    range = max - min;
    // The amount of value in one percent: with `_maxPercent` at 100, a range of 0 to 50 gives 0.5.
    pct = range / _maxPercent;
    pxPerPercent = double(_fillHorizontal ? barWidth : barHeight) / _maxPercent;
    // The current value is pulled into the new range through set_value, so callbacks can run from
    // here: a value of 80 under a new range of 0 to 50 becomes 50 and counts as filled. A value
    // that was never a number starts at min.
    if (std::isnan(value)) set_value(min);
    else set_value(std::max(min, std::min(value, max)));
}

double LumBar::set_value(double newValue) {
    // A NaN passes through the clamp and equals neither bound, so it sets off no callback and no
    // kill.
    value = maxNaN(min, minNaN(newValue, max));
    // Tested on each call, not just when the value changes, so setting min twice runs the callback
    // twice. The value is read afresh for each test because a callback may itself have set it.
    if (get_value() == min && emptyCallback) emptyCallback();
    if (get_value() == max && filledCallback) filledCallback();
    if (get_value() == min && killOnEmpty) kill();
    updateBar();
    // Returns what was passed in, not the clamped value.
    return newValue;
}

double LumBar::get_percent() const {
    // Can hold when `value` was written directly instead of through set_value. The result below is
    // a whole percentage, rounded down: 1 in a range of 0 to 3 reads as 33.
    if (value > max) return _maxPercent;
    // The tolerance keeps a percentage that was set reading back as itself (0.29 of 0..1 is
    // 28.999999999999996 percent in binary).
    return double(int32_t(std::floor((value - min) / range * _maxPercent + 1e-9)));
}

double LumBar::set_percent(double p) {
    // A percentage outside 0 to `_maxPercent`, or NaN, changes nothing. In a range of 20 to 70,
    // `pct` is 0.5 and 30 percent sets 20 + 15 = 35.
    if (p >= 0 && p <= _maxPercent) set_value(min + p * pct);
    return p;
}

int32_t LumBar::set_numDivisions(int32_t count) {
    // Zero or less falls back to 100 steps, which also keeps the division by this count in
    // updateFilledBar valid. The caller still gets its own number back.
    numDivisions = count > 0 ? count : 100;
    updateFilledBar();
    return count;
}

void LumBar::setParent(runtime::Dynamic parentRef, const std::string& variable, bool track, int32_t offsetX,
                       int32_t offsetY) {
    parent = parentRef;
    parentVariable = variable;
    // Passing false does not end tracking that is already on; stopTrackingParent does that.
    if (track) trackParent(offsetX, offsetY);
    updateValueFromParent();
}

void LumBar::trackParent(int32_t offsetX, int32_t offsetY) {
    fixedPosition = false;
    // Taken from the point pool and put back in destroy. update adds it to the parent's position
    // on each step.
    positionOffset = LumPoint::get(offsetX, offsetY);
    // The scroll factor is copied once, here; a later change to the parent's is not followed.
    if (!parent.isNull() && runtime::Reflect::hasField(parent, "scrollFactor"))
        if (LumPoint* p = runtime::Reflect::field(parent, "scrollFactor").as<LumPoint>())
            scrollFactor.set(p->x, p->y);
}

void LumBar::stopTrackingParent(int32_t posX, int32_t posY) {
    // Only the position is released. The parent stays set, so the value goes on following it.
    fixedPosition = true;
    set_x(posX);
    set_y(posY);
}

void LumBar::updateValueFromParent() {
    // With no parent, no variable or a null property the value becomes 0 and is then clamped: in a
    // range of 10 to 100 the bar drops to 10 and counts as empty.
    double v = 0;
    if (!parent.isNull() && parentVariable) {
        const runtime::Dynamic d = runtime::Reflect::getProperty(parent, *parentVariable);
        if (!d.isNull()) v = d.toFloat();
    }
    set_value(v);
}

void LumBar::setCallbacks(Callback onEmpty, Callback onFilled, bool kill_) {
    // A null callback keeps the one already set, so this method cannot clear one. The kill flag is
    // overwritten on each call.
    if (onEmpty) emptyCallback = std::move(onEmpty);
    if (onFilled) filledCallback = std::move(onFilled);
    killOnEmpty = kill_;
}

// ---- images ----

std::string LumBar::colorText(int32_t color) {
    char buf[16];
    // Fixed at eight digits so the alpha is part of the text; the cast gives a negative colour its
    // bit pattern, -1 becoming 0xFFFFFFFF.
    std::snprintf(buf, sizeof buf, "0x%08X", uint32_t(color));
    return buf;
}

Ref<platform::BitmapData> LumBar::flatBitmap(int32_t color, bool showBorder, int32_t border) const {
    // At least one pixel each way, even for a bar with no width or height.
    auto b = make<platform::BitmapData>(std::max(1, barWidth), std::max(1, barHeight), true, 0);
    if (!showBorder) {
        b->fillRect(b->rect(), uint32_t(color));
    } else {
        // The whole image is painted in the border colour and the inside laid over it, leaving a
        // frame one pixel wide: a 100 by 10 bar keeps 98 by 8 for its colour.
        b->fillRect(b->rect(), uint32_t(border));
        b->fillRect(platform::Rect{1, 1, barWidth - 2, barHeight - 2}, uint32_t(color));
    }
    return b;
}

Ref<platform::BitmapData> LumBar::gradientBitmap(const std::vector<int32_t>& colors, int32_t chunkSize,
                                                 int32_t rotation, bool showBorder, int32_t border) const {
    if (!showBorder)
        return LumGradient::createGradientBitmapData(uint32_t(barWidth), uint32_t(barHeight), colors,
                                                     uint32_t(chunkSize), rotation);
    // The bitmap starts out in the border colour and the gradient goes on top, one pixel in from
    // each side. The size is held at 0 or more because a negative one would turn into a huge
    // unsigned number.
    auto b = make<platform::BitmapData>(std::max(1, barWidth), std::max(1, barHeight), true, uint32_t(border));
    return LumGradient::overlayGradientOnBitmapData(b, uint32_t(std::max(0, barWidth - 2)),
                                                    uint32_t(std::max(0, barHeight - 2)), colors, 1, 1,
                                                    uint32_t(chunkSize), rotation);
}

std::string LumBar::gradientKey(const std::vector<int32_t>& colors, int32_t chunkSize, int32_t rotation) const {
    // The key has to name everything that shapes the picture, or two different gradients would
    // share one cached graphic. The border is appended by the callers, as it may be absent.
    std::string key = "Gradient:" + std::to_string(barWidth) + "x" + std::to_string(barHeight) + ",colors:[";
    for (int32_t c : colors) key += colorText(c) + ",";
    return key + "],chunkSize: " + std::to_string(chunkSize) + ",rotation: " + std::to_string(rotation);
}

template <class Make>
LumGraphic* LumBar::cached(const std::string& key, Make makeBitmap) {
    // The bitmap is built only when the key is not in the cache, so bars with the same look share
    // one graphic.
    if (LumGraphic* g = LumG::bitmap->get(key)) return g;
    return LumG::bitmap->add(runtime::Dynamic(makeBitmap()), false, key).get();
}

void LumBar::setEmptyImage(LumGraphic* g) {
    if (g) set_frames(g->get_imageFrame());
}
void LumBar::setFilledImage(LumGraphic* g) {
    if (g) set_frontFrames(g->get_imageFrame());
}

LumBar* LumBar::createFilledBar(int32_t empty, int32_t fill, bool showBorder, int32_t border) {
    // Empty before filled: in blit mode the empty image is painted over the whole bitmap and would
    // cover a fill drawn earlier.
    createColoredEmptyBar(empty, showBorder, border);
    createColoredFilledBar(fill, showBorder, border);
    return this;
}

LumBar* LumBar::createColoredEmptyBar(int32_t empty, bool showBorder, int32_t border) {
    if (LumG::renderTile) {
        std::string key = "empty: " + std::to_string(barWidth) + "x" + std::to_string(barHeight) + ":" + colorText(empty);
        // The border colour joins the key only when a border is drawn; otherwise it makes no
        // difference to the picture.
        if (showBorder) key += ",border: " + colorText(border);
        setEmptyImage(cached(key, [&] { return flatBitmap(empty, showBorder, border); }));
    } else {
        // In blit mode the bar keeps a bitmap of its own outside the cache, which destroy disposes
        // of.
        _emptyBar = flatBitmap(empty, showBorder, border);
        _emptyBarRect = platform::Rect{0, 0, barWidth, barHeight};
        updateEmptyBar();
    }
    return this;
}

LumBar* LumBar::createColoredFilledBar(int32_t fill, bool showBorder, int32_t border) {
    if (LumG::renderTile) {
        std::string key = "filled: " + std::to_string(barWidth) + "x" + std::to_string(barHeight) + ":" + colorText(fill);
        if (showBorder) key += ",border: " + colorText(border);
        setFilledImage(cached(key, [&] { return flatBitmap(fill, showBorder, border); }));
    } else {
        _filledBar = flatBitmap(fill, showBorder, border);
        _filledBarRect = platform::Rect{0, 0, barWidth, barHeight};
        updateFilledBar();
    }
    return this;
}

LumBar* LumBar::createGradientBar(const std::vector<int32_t>& empty, const std::vector<int32_t>& fill,
                                  int32_t chunkSize, int32_t rotation, bool showBorder, int32_t border) {
    // The same order as in createFilledBar, for the same reason.
    createGradientEmptyBar(empty, chunkSize, rotation, showBorder, border);
    createGradientFilledBar(fill, chunkSize, rotation, showBorder, border);
    return this;
}

LumBar* LumBar::createGradientEmptyBar(const std::vector<int32_t>& colors, int32_t chunkSize, int32_t rotation,
                                       bool showBorder, int32_t border) {
    if (LumG::renderTile) {
        // The key does not say empty or filled, so a filled gradient with equal settings uses the
        // same cached graphic.
        std::string key = gradientKey(colors, chunkSize, rotation);
        if (showBorder) key += ",border: " + colorText(border);
        setEmptyImage(cached(key, [&] { return gradientBitmap(colors, chunkSize, rotation, showBorder, border); }));
    } else {
        _emptyBar = gradientBitmap(colors, chunkSize, rotation, showBorder, border);
        _emptyBarRect = platform::Rect{0, 0, barWidth, barHeight};
        updateEmptyBar();
    }
    return this;
}

LumBar* LumBar::createGradientFilledBar(const std::vector<int32_t>& colors, int32_t chunkSize, int32_t rotation,
                                        bool showBorder, int32_t border) {
    if (LumG::renderTile) {
        std::string key = gradientKey(colors, chunkSize, rotation);
        if (showBorder) key += ",border: " + colorText(border);
        setFilledImage(cached(key, [&] { return gradientBitmap(colors, chunkSize, rotation, showBorder, border); }));
    } else {
        _filledBar = gradientBitmap(colors, chunkSize, rotation, showBorder, border);
        _filledBarRect = platform::Rect{0, 0, barWidth, barHeight};
        updateFilledBar();
    }
    return this;
}

LumBar* LumBar::createImageBar(const runtime::Dynamic& empty, const runtime::Dynamic& fill, int32_t emptyBackground,
                               int32_t fillBackground) {
    // The empty image goes first also because in blit mode it sets the size of the bar, which the
    // filled image is then fitted to.
    createImageEmptyBar(empty, emptyBackground);
    createImageFilledBar(fill, fillBackground);
    return this;
}

void LumBar::fitGraphic() {
    // The sprite's bitmap is made anew only when there is none or its size no longer matches the
    // bar.
    if (!graphic || !frame || int32_t(frame->sourceSize->x) != barWidth || int32_t(frame->sourceSize->y) != barHeight)
        makeGraphic(barWidth, barHeight, 0, true);
}

LumBar* LumBar::createImageEmptyBar(const runtime::Dynamic& empty, int32_t background) {
    if (empty.isNull()) return createColoredEmptyBar(background);
    const Ref<LumGraphic> g = LumG::bitmap->add(empty, false);
    // An image the cache cannot use falls back to the background colour.
    if (!g || !g->bitmap) return createColoredEmptyBar(background);
    if (LumG::renderTile) {
        setEmptyImage(g.get());
    } else {
        // A clone, because destroy disposes of `_emptyBar` and the cached bitmap may be in use
        // elsewhere.
        _emptyBar = g->bitmap->clone();
        // In blit mode the bar takes on the size of the image.
        barWidth = _emptyBar->width();
        barHeight = _emptyBar->height();
        _emptyBarRect = platform::Rect{0, 0, barWidth, barHeight};
        // Must run before the copy, which would otherwise go into a bitmap of the old size.
        fitGraphic();
        updateEmptyBar();
    }
    return this;
}

LumBar* LumBar::createImageFilledBar(const runtime::Dynamic& fill, int32_t background) {
    if (fill.isNull()) return createColoredFilledBar(background);
    const Ref<LumGraphic> g = LumG::bitmap->add(fill, false);
    // An unusable image gives a plain bar in the background colour here as well.
    if (!g || !g->bitmap) return createColoredFilledBar(background);
    if (LumG::renderTile) {
        setFilledImage(g.get());
    } else {
        _filledBar = g->bitmap->clone();
        // Unlike the empty image, the filled one leaves the bar's size alone; the rectangle
        // follows the bar, not the image.
        _filledBarRect = platform::Rect{0, 0, barWidth, barHeight};
        fitGraphic();
        // createImageEmptyBar may have changed the bar's size since setRange last worked this out.
        pxPerPercent = double(_fillHorizontal ? barWidth : barHeight) / _maxPercent;
        updateFilledBar();
    }
    return this;
}

void LumBar::updateBar() {
    // Repainting the empty image wipes the previous fill, which lets the bar shrink; the fill has
    // to follow it.
    updateEmptyBar();
    updateFilledBar();
}

void LumBar::updateEmptyBar() {
    // Tile mode has nothing to do here, since the sprite's own frames already show the empty part.
    if (!LumG::renderBlit || !_emptyBar || !graphic || !graphic->bitmap) return;
    graphic->bitmap->copyPixels(*_emptyBar, _emptyBarRect, 0, 0, false);
    dirty = true;
}

void LumBar::updateFilledBar() {
    // Starts from the full bar, because the previous call left one side shortened; only the side
    // along the fill is cut below.
    _filledBarRect.width = barWidth;
    _filledBarRect.height = barHeight;
    const double fraction = (value - min) / range;
    const double percentage = fraction * _maxPercent;
    const double L = _fillHorizontal ? barWidth : barHeight;
    // The fill grows in whole divisions. For a width of 100, 10 divisions and a value of 37 in 0
    // to 100, each part is 10 pixels, 3.7 steps are cut to 3, and the length is 30.
    const double part = L / numDivisions;
    // A value that is no number (or a bar without divisions) fills nothing.
    const double stepsExact = L * fraction / part;
    // Converting NaN or infinity to an integer is undefined in C++, hence the test before each
    // cast.
    const int32_t steps = std::isfinite(stepsExact) ? int32_t(stepsExact) : 0;
    // Rounded to the nearest pixel, as a part need not be a whole number of pixels: 3 steps of 3.5
    // make 10.5, which becomes 11.
    const double lengthExact = std::floor(steps * part + 0.5);
    const int32_t length = std::isfinite(lengthExact) ? int32_t(lengthExact) : 0;
    if (_fillHorizontal) _filledBarRect.width = length;
    else _filledBarRect.height = length;
    // At zero or with a NaN nothing is drawn; in blit mode updateBar has by then repainted the
    // empty image.
    if (percentage > 0) {
        const int32_t W = barWidth, H = barHeight, w = _filledBarRect.width, h = _filledBarRect.height;
        switch (fillDirection) {
            case LumBarFillDirection::LEFT_TO_RIGHT:
            case LumBarFillDirection::TOP_TO_BOTTOM: break;
            // The same offset serves as source and target, so the filled image stays still and is
            // uncovered from the right: a length of 30 in 100 starts at 70.
            case LumBarFillDirection::RIGHT_TO_LEFT: _filledBarRect.x = _filledBarPointX = W - w; break;
            case LumBarFillDirection::BOTTOM_TO_TOP: _filledBarRect.y = _filledBarPointY = H - h; break;
            case LumBarFillDirection::HORIZONTAL_INSIDE_OUT:
                // Centred: a length of 30 in a width of 100 starts at 35 and grows both ways.
                _filledBarRect.x = _filledBarPointX = int32_t(W * 0.5 - w * 0.5);
                break;
            case LumBarFillDirection::VERTICAL_INSIDE_OUT:
                _filledBarRect.y = _filledBarPointY = int32_t(H * 0.5 - h * 0.5);
                break;
            case LumBarFillDirection::HORIZONTAL_OUTSIDE_IN:
                // Here the drawn stretch is what the length leaves over, centred, so it narrows as
                // the value rises: a length of 30 in 100 draws 70 pixels starting at 15.
                _filledBarRect.width = int32_t(L - length);
                _filledBarPointX = int32_t((W - _filledBarRect.width) * 0.5);
                break;
            case LumBarFillDirection::VERTICAL_OUTSIDE_IN:
                _filledBarRect.height = int32_t(L - length);
                _filledBarPointY = int32_t((H - _filledBarRect.height) * 0.5);
                break;
        }
        if (LumG::renderBlit) {
            if (_filledBar && graphic && graphic->bitmap)
                graphic->bitmap->copyPixels(*_filledBar, _filledBarRect, _filledBarPointX, _filledBarPointY, true);
        } else if (frontFrames && _filledLumRect) {
            // The clip is also where the part is drawn: the centred stretches of the two
            // outside-in directions are taken from where blit mode puts them.
            if (fillDirection == LumBarFillDirection::HORIZONTAL_OUTSIDE_IN) _filledBarRect.x = _filledBarPointX;
            if (fillDirection == LumBarFillDirection::VERTICAL_OUTSIDE_IN) _filledBarRect.y = _filledBarPointY;
            _filledLumRect->set(std::floor(_filledBarRect.x + 0.5), std::floor(_filledBarRect.y + 0.5),
                                std::floor(_filledBarRect.width + 0.5), std::floor(_filledBarRect.height + 0.5));
            // Below one percent the old clip is left alone, as draw shows no fill when the
            // percentage reads 0. The previous front frame is offered to clipTo only while it
            // still has its size and offset.
            if (int32_t(percentage) >= 1 && frontFrames->get_frame() && frontFrames->get_frame()->hasParts())
                _frontFrame = frontFrames->get_frame()->clipTo(
                    _filledLumRect.get(), _frontFrame && _frontFrame->sourceSize && _frontFrame->offset ? _frontFrame : nullptr);
        }
    }
    if (LumG::renderBlit) dirty = true;
}

LumImageFrame* LumBar::get_frontFrames() const { return LumG::renderTile ? frontFrames.get() : nullptr; }

LumImageFrame* LumBar::set_frontFrames(LumImageFrame* v) {
    if (LumG::renderTile) {
        frontFrames = Ref<LumImageFrame>(v);
        // The front frame begins as a copy of the whole frame; the next updateFilledBar cuts it to
        // the value.
        if (v && v->get_frame()) _frontFrame = v->get_frame()->copyTo(_frontFrame);
        else _frontFrame = nullptr;
    } else if (v && v->get_frame()) {
        // Blit mode has no front frames, so the frame is painted to a bitmap and takes the same
        // path as a filled image.
        createImageFilledBar(runtime::Dynamic(v->get_frame()->paint()));
    }
    return v;
}

LumImageFrame* LumBar::get_backFrames() const {
    // The sprite's frames may be another kind of collection, in which case the cast gives null.
    return LumG::renderTile ? dynamic_cast<LumImageFrame*>(frames.get()) : nullptr;
}

LumImageFrame* LumBar::set_backFrames(LumImageFrame* v) {
    if (LumG::renderTile) set_frames(v);
    else if (v && v->get_frame()) createImageEmptyBar(runtime::Dynamic(v->get_frame()->paint()));
    return v;
}

// ---- re-implemented ----

void LumBar::update(double elapsed) {
    if (!parent.isNull()) {
        const runtime::Dynamic d =
            parentVariable ? runtime::Reflect::getProperty(parent, *parentVariable) : runtime::Dynamic();
        // An equal value skips set_value, so callbacks do not repeat while the bar rests at a
        // bound. A parent value outside the range never equals the clamped one and is passed on at
        // each update. The negated comparison makes NaN count as a change.
        if (d.isNull() || !(d.toFloat() == value)) updateValueFromParent();
        if (!fixedPosition && positionOffset) {
            // Set before the sprite's own update, so that the update works from the new position.
            set_x(runtime::Reflect::getProperty(parent, "x").toFloat() + positionOffset->x);
            set_y(runtime::Reflect::getProperty(parent, "y").toFloat() + positionOffset->y);
        }
    }
    LumSprite::update(elapsed);
}

void LumBar::draw() {
    // Draws the whole bar in blit mode and the empty part in tile mode; the fill has to come after
    // it to lie on top.
    LumSprite::draw();
    if (!LumG::renderTile || alpha == 0 || get_percent() <= 0 || !_frontFrame || _frontFrame->type == LumFrameType::EMPTY ||
        !_frontFrame->hasParts())
        return;
    const LumCameraListRef cameras = get_cameras();
    if (!cameras) return;
    for (size_t i = 0; i < cameras->size(); ++i) {
        LumCamera* camera = (*cameras)[i].get();
        if (!cameraDraws(camera) || !isOnScreen(camera)) continue;
        const runtime::Ref<LumPoint>& at = scratchPoint();
        // The scratch point is refilled for each camera, since the screen position differs between
        // them.
        getScreenPosition(at, camera)->subtractPoint(offset);
        LumMatrix m;
        _frontFrame->prepareMatrix(&m, LumFrameAngle::ANGLE_0, checkFlipX(), checkFlipY());
        // Scaling and rotation turn about the origin, so it is moved to 0,0 first and added back
        // through `at` below. With the origin at (50,5) and a scale of 2, the top left corner
        // lands 50 left and 5 above its unscaled place.
        m.translate(-origin.x(), -origin.y());
        m.scale(scale.x(), scale.y());
        if (angle != 0) m.rotateWithTrig(_cosAngle, _sinAngle);
        at->addPoint(origin);
        // Rounded down after the origin is added, so that the final translation is in whole
        // pixels.
        if (isPixelPerfectRender(camera)) at->floor();
        m.translate(at->x, at->y);
        platform::ColorTransform colors;
        camera->drawPixels(_frontFrame.get(), nullptr, m, drawnColorTransform(colors), blend, antialiasing,
                           shader());
    }
}

void LumBar::destroy() {
    positionOffset = LumDestroyUtil::put(positionOffset);
    if (LumG::renderTile) {
        // Only references and the pooled rectangle are released in tile mode; the graphics behind
        // them may be shared through the cache.
        _frontFrame = nullptr;
        _filledLumRect = LumDestroyUtil::put(_filledLumRect);
    } else {
        // These bitmaps were built or cloned for this bar alone, so it disposes of them itself.
        if (_emptyBar) _emptyBar->dispose();
        if (_filledBar) _filledBar->dispose();
    }
    _emptyBar = nullptr;
    _filledBar = nullptr;
    // Dropping the parent and the callbacks keeps a destroyed bar from holding on to other
    // objects, and update no longer reads the parent.
    parent = runtime::Dynamic();
    emptyCallback = nullptr;
    filledCallback = nullptr;
    LumSprite::destroy();
}

platform::BitmapData* LumBar::set_pixels(platform::BitmapData* pixels) {
    // In tile mode the call changes nothing and hands the argument back.
    if (LumG::renderTile) return pixels;
    return LumSprite::set_pixels(pixels);
}

std::string LumBar::toString() const {
    return LumStringUtil::getDebugString({LabelValuePair::weak("min", min), LabelValuePair::weak("max", max),
                                          LabelValuePair::weak("range", range), LabelValuePair::weak("%", pct),
                                          LabelValuePair::weak("px/%", pxPerPercent),
                                          LabelValuePair::weak("value", value)});
}

}  // namespace lumen

#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "lumen/util/EnumConv.hpp"
#include "runtime/ClassBuilder.hpp"

// Has to stand before the registration below, because a template specialisation must be declared
// before its first use.
template <>
struct runtime::Conv<lumen::LumBarFillDirection>
    : lumen::detail::EnumConv<lumen::LumBarFillDirection, &lumen::barFillDirectionEnum> {};


const runtime::EnumInfo* lumen::barFillDirectionEnum() {
    // The static local defines the enum once, on the first call; later calls get the same record
    // whoever makes them.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.ui.LumBarFillDirection",
        {{"LEFT_TO_RIGHT", 0}, {"RIGHT_TO_LEFT", 0}, {"TOP_TO_BOTTOM", 0}, {"BOTTOM_TO_TOP", 0},
         {"HORIZONTAL_INSIDE_OUT", 0}, {"HORIZONTAL_OUTSIDE_IN", 0}, {"VERTICAL_INSIDE_OUT", 0},
         {"VERTICAL_OUTSIDE_IN", 0}});
    return info;
}

namespace {
const runtime::Registrar barEnumRegistrar([] { lumen::barFillDirectionEnum(); });

std::vector<int32_t> colorList(const runtime::Dynamic& d) {
    std::vector<int32_t> out;
    // Null or anything else that is not a list gives no colours rather than an error.
    if (d.isArray() || d.isList())
        for (const runtime::Dynamic& c : d.arr().items) out.push_back(c.toInt());
    return out;
}
}  // namespace

RT_REFLECT(lumen::LumBar, "lumen.ui.LumBar", lumen::LumSprite) {
    using lumen::LumBar;
    using runtime::arg;
    using runtime::Args;
    using runtime::Dynamic;
    using runtime::opt;
    b.constructor<double, double, std::optional<lumen::LumBarFillDirection>, int32_t, int32_t, Dynamic, std::string,
                  double, double, bool>(arg("x", 0.0), arg("y", 0.0), opt("direction"), arg("width", 100),
                                        arg("height", 10), opt("parentRef"), arg("variable", std::string()),
                                        arg("min", 0.0), arg("max", 100.0), arg("showBorder", false))
        .field("fixedPosition", &LumBar::fixedPosition)
        .field("pxPerPercent", &LumBar::pxPerPercent)
        .field("positionOffset", &LumBar::positionOffset)
        .field("killOnEmpty", &LumBar::killOnEmpty)
        .field("value", &LumBar::value)
        .field("min", &LumBar::min)
        .field("max", &LumBar::max)
        .field("range", &LumBar::range)
        .field("pct", &LumBar::pct)
        .field("numDivisions", &LumBar::numDivisions)
        .field("emptyCallback", &LumBar::emptyCallback, runtime::mayBeNull)
        .field("filledCallback", &LumBar::filledCallback, runtime::mayBeNull)
        .field("parent", &LumBar::parent)
        .field("parentVariable", &LumBar::parentVariable)
        .field("barWidth", &LumBar::barWidth)
        .field("barHeight", &LumBar::barHeight)
        .field("frontFrames", &LumBar::frontFrames)
        .field("fillDirection", &LumBar::fillDirection)
        .field("_fillHorizontal", &LumBar::_fillHorizontal)
        .field("_frontFrame", &LumBar::_frontFrame)
        .field("_filledLumRect", &LumBar::_filledLumRect)
        .field("_emptyBar", &LumBar::_emptyBar)
        .field("_filledBar", &LumBar::_filledBar)
        .field("_maxPercent", &LumBar::_maxPercent)
        .property("value", &LumBar::get_value, &LumBar::set_value)
        .property("percent", &LumBar::get_percent, &LumBar::set_percent)
        .property("numDivisions", nullptr, &LumBar::set_numDivisions)
        .property("fillDirection", nullptr, &LumBar::set_fillDirection)
        .property("frontFrames", &LumBar::get_frontFrames, &LumBar::set_frontFrames, runtime::mayBeNull)
        .property("backFrames", &LumBar::get_backFrames, &LumBar::set_backFrames, runtime::mayBeNull)
        .method("setRange", &LumBar::setRange, arg("min"), arg("max"))
        .method("setParent", &LumBar::setParent, opt("parentRef"), arg("variable"), arg("track", false),
                arg("offsetX", 0), arg("offsetY", 0))
        .method("trackParent", &LumBar::trackParent, arg("offsetX"), arg("offsetY"))
        .method("stopTrackingParent", &LumBar::stopTrackingParent, arg("posX"), arg("posY"))
        .method("updateValueFromParent", &LumBar::updateValueFromParent)
        .method("setCallbacks", &LumBar::setCallbacks, opt("onEmpty"), opt("onFilled"), arg("killOnEmpty", false))
        .method("get_value", &LumBar::get_value)
        .method("set_value", &LumBar::set_value, arg("newValue"))
        .method("get_percent", &LumBar::get_percent)
        .method("set_percent", &LumBar::set_percent, arg("newPct"))
        .method("set_numDivisions", &LumBar::set_numDivisions, arg("newValue"))
        .method("set_fillDirection", &LumBar::set_fillDirection, arg("direction"))
        .method("createFilledBar", &LumBar::createFilledBar, arg("empty"), arg("fill"), arg("showBorder", false),
                arg("border", int32_t(-1)))
        .method("createColoredEmptyBar", &LumBar::createColoredEmptyBar, arg("empty"), arg("showBorder", false),
                arg("border", int32_t(-1)))
        .method("createColoredFilledBar", &LumBar::createColoredFilledBar, arg("fill"), arg("showBorder", false),
                arg("border", int32_t(-1)))
        .rawMethod("createGradientBar",
                   [](LumBar& bar, Args a) {
                       // Arguments left off the end read as null, so each gets its default below:
                       // chunk size 1, rotation 180, no border, and -1, opaque white, as the
                       // border colour.
                       auto at = [&](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
                       bar.createGradientBar(colorList(at(0)), colorList(at(1)), at(2).isNull() ? 1 : at(2).toInt(),
                                             at(3).isNull() ? 180 : at(3).toInt(), at(4).toBool(),
                                             at(5).isNull() ? int32_t(-1) : at(5).toInt());
                       // Hands back the bar itself, so that calls can be chained from scripts.
                       return Dynamic(runtime::Ref<LumBar>(&bar));
                   })
        .method("createImageBar", &LumBar::createImageBar, opt("empty"), opt("fill"), arg("emptyBackground", int32_t(0xFF000000)),
                arg("fillBackground", int32_t(0xFF00FF00)))
        .method("createImageEmptyBar", &LumBar::createImageEmptyBar, opt("empty"),
                arg("emptyBackground", int32_t(0xFF000000)))
        .method("createImageFilledBar", &LumBar::createImageFilledBar, opt("fill"),
                arg("fillBackground", int32_t(0xFF00FF00)))
        .method("updateBar", &LumBar::updateBar)
        .method("updateEmptyBar", &LumBar::updateEmptyBar)
        .method("updateFilledBar", &LumBar::updateFilledBar)
        .method("update", &LumBar::update, arg("elapsed"))
        .method("draw", &LumBar::draw)
        .method("destroy", &LumBar::destroy)
        .method("toString", &LumBar::toString);
}
