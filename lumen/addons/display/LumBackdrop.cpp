/*
 * Fills the view with copies of one frame, spaced by a fixed step along each repeating axis.
 * Loading stores the frame, takes the unscaled step from its size and spacing, then lays the
 * copies out, in that order, since each stage reads what the one before it stored. The layout is
 * one large bitmap under blit rendering and a list of x, y pairs under tile rendering, and it is
 * redone when the game's size or the scale changes. Drawing only shifts that layout for each
 * camera. Layout and drawing share _ppoint as scratch, so neither may rely on a value the other
 * left there.
 */
#include "lumen/addons/display/LumBackdrop.hpp"

#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraDraws.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/graphics/tile/DrawItemReflect.hpp"
#include "lumen/graphics/tile/LumDrawQuadsItem.hpp"
#include "lumen/math/LumCallbackPoint.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/util/LumColorTransformUtil.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace lumen {

using runtime::Ref;

namespace {

// Where the first copy starts along one axis: within (-step, 0] when the axis repeats.
double firstCopy(double position, double step, bool repeat) {
    if (!repeat || !(step > 0)) return position;
    // fmod keeps the sign of the position, so only a positive remainder is moved back one step.
    // With a step of 50, 130 gives 30 and then -20, while -130 gives -30 and stays.
    double start = std::fmod(position, step);
    if (start > 0) start -= step;
    return start;
}

}  // namespace

LumBackdrop::LumBackdrop(const runtime::Dynamic& graphic, double scrollX, double scrollY, bool repeatX, bool repeatY,
                         int32_t spaceX, int32_t spaceY)
    : LumSprite(0, 0) {
    if (scale) scale->put();
    auto callback = [this](LumPoint* point) { scaleCallback(point); };
    // Setting an axis of this point calls scaleCallback, which lays the copies out again. The two
    // calls below do nothing more than set the values, as no frame is loaded yet.
    scale = runtime::make<LumCallbackPoint>(callback, callback, callback);
    scale.setX(1);
    scale.setY(1);
    _repeatX = repeatX;
    _repeatY = repeatY;
    _spaceX = spaceX;
    _spaceY = spaceY;
    _ppoint = LumPoint::_new(0, 0);
    scrollFactor.set(scrollX, scrollY);
    // Comes after the repeat flags, the spacing and _ppoint are set, because the layout it starts
    // reads them all.
    if (!graphic.isNull()) loadGraphic(graphic);
    if (LumG::signals && LumG::signals->gameResized) {
        // The signal itself is kept, so that stopListening removes the listener from the object it
        // was added to, whatever LumG::signals holds by then.
        _resizeSignal = LumG::signals->gameResized;
        _resizeSignal->add(SizeSignal::Listener::method<&LumBackdrop::onGameResize>(this));
    }
}

LumBackdrop::~LumBackdrop() {
    stopListening();
    // The callback point calls back into this backdrop; a script may still hold it.
    if (auto* point = dynamic_cast<LumCallbackPoint*>(scale.get())) point->destroy();
    // Gives back the use count taken on the frame's graphic. After destroy() the frame is already
    // null and this changes nothing.
    setTileFrame(nullptr);
}

// Moving the signal out makes a second call harmless: destroy() and the destructor both come here.
void LumBackdrop::stopListening() {
    if (Ref<SizeSignal> signal = std::move(_resizeSignal))
        signal->remove(SizeSignal::Listener::method<&LumBackdrop::onGameResize>(this));
}

// Only the graphic counts here. The unnamed parameters are ignored, and the image is shown as one
// whole frame.
LumSprite* LumBackdrop::loadGraphic(const runtime::Dynamic& graphic, bool, int32_t, int32_t, bool,
                                    std::optional<std::string>) {
    Ref<LumGraphic> g = BitmapFrontEnd::current().add(graphic, false, std::nullopt);
    if (!g) return this;  // nothing the cache can use: the backdrop stays as it was
    setTileFrame(g->get_imageFrame()->get_frame());
    takeSteps();
    regenGraphic();
    return this;
}

LumBackdrop* LumBackdrop::loadFrame(LumFrame* frame) {
    if (!frame) runtime::throwNullObject();
    setTileFrame(frame);
    takeSteps();
    regenGraphic();
    return this;
}

// Needs _tileFrame set. A frame 64 wide with a spacing of 10 gives a step of 74; a spacing of -64
// gives 0, for which regenGraphic lays out no copies.
void LumBackdrop::takeSteps() {
    const LumPoint& size = *_tileFrame->sourceSize;
    _scrollW = int32_t(std::trunc(size.x + _spaceX));
    _scrollH = int32_t(std::trunc(size.y + _spaceY));
}

// Keeps the use count of the frame's graphic in line with the frame held here; null lets the frame
// go. It does not renew the steps or the layout, which its callers do afterwards.
LumFrame* LumBackdrop::setTileFrame(LumFrame* frame) {
    if (frame != _tileFrame.get()) {
        Ref<LumFrame> next(frame);
        // The new graphic is counted before the old one is let go: they may be the same.
        if (next && next->parent) next->parent->set_useCount(next->parent->get_useCount() + 1);
        if (Ref<LumFrame> old = std::move(_tileFrame))
            if (Ref<LumGraphic> parent = old->parent) parent->set_useCount(parent->get_useCount() - 1);
        _tileFrame = next;
    }
    return frame;
}

// The layout of a repeating axis spans the game's size, so a new size needs a new layout.
void LumBackdrop::onGameResize(int32_t, int32_t) {
    if (_tileFrame) regenGraphic();
}

void LumBackdrop::scaleCallback(LumPoint*) {
    if (_tileFrame) regenGraphic();
}

void LumBackdrop::regenGraphic() {
    if (!_tileFrame || !scale) return;
    const double sx = std::fabs(scale.x()), sy = std::fabs(scale.y());
    const double scaledW = std::trunc(_scrollW * sx), scaledH = std::trunc(_scrollH * sy);
    // A step of zero or less would never get past the first copy: lay out none.
    const bool steps = scaledW > 0 && scaledH > 0 && scaledW < 2147483647.0 && scaledH < 2147483647.0;
    // The limits above also keep this cast defined: a scale that is NaN or too large fails them
    // and gives 0.
    const int32_t ssw = steps ? int32_t(scaledW) : 0, ssh = steps ? int32_t(scaledH) : 0;
    // One step more than the screen, because drawing may start almost a whole step to the left of
    // it. With a step of 50 and a width of 640 the layout is 690 wide, so a start at -49 still
    // reaches 641. An axis that does not repeat gets exactly one copy.
    const int64_t w = int64_t(ssw) + (_repeatX ? LumG::width : 0);
    const int64_t h = int64_t(ssh) + (_repeatY ? LumG::height : 0);

    if (LumG::renderBlit) {
        if (!steps) {
            if (Ref<platform::BitmapData> pixels = get_pixels()) pixels->fillRect(pixels->rect(), 0);
            dirty = true;
            return;
        }
        // A bitmap of the right size is used again, which is why it is cleared before the copies
        // are painted.
        if (!graphic || graphic->width != w || graphic->height != h) makeGraphic(int32_t(w), int32_t(h), 0, true);
    } else {
        if (!_tileInfo) _tileInfo.emplace();
        _tileInfo->clear();
        _numTiles = 0;
        frameWidth = int32_t(w);
        set_width(double(w));
        frameHeight = int32_t(h);
        set_height(double(h));
    }
    _ppoint->set(0, 0);
    if (!steps) return;

    Ref<platform::BitmapData> pixels;
    Ref<platform::BitmapData> painted;
    LumMatrix m;
    if (LumG::renderBlit) {
        pixels = get_pixels();
        pixels->fillRect(pixels->rect(), 0);
        m.scale(sx, sy);
        painted = _tileFrame->paint();
    } else {
        // Rounds up to count the copies, two numbers each: 690 wide at a step of 50 gives 739 / 50
        // = 14 columns, at 0 to 650.
        _tileInfo->reserve(size_t((w + ssw - 1) / ssw) * size_t((h + ssh - 1) / ssh) * 2);
    }
    while (_ppoint->y < h) {
        while (_ppoint->x < w) {
            if (LumG::renderBlit) {
                drawBitmap(*pixels, *painted, m);
                // The matrix moves in step with _ppoint; tx goes back to 0 at the end of each row.
                m.tx += ssw;
            } else {
                _tileInfo->push_back(_ppoint->x);
                _tileInfo->push_back(_ppoint->y);
                ++_numTiles;
            }
            _ppoint->set_x(_ppoint->x + ssw);
        }
        if (LumG::renderBlit) {
            m.tx = 0;
            m.ty += ssh;
        }
        _ppoint->set(0, _ppoint->y + ssh);
    }
    if (LumG::renderBlit) {
        LumDestroyUtil::dispose(painted);
        dirty = true;
        calcFrame();
    }
}

void LumBackdrop::draw() {
    const bool isColored = alpha != 1 || color != 0xFFFFFF;
    platform::ColorTransform colors;
    platform::ColorTransform* const transform = drawnColorTransform(colors);
    const bool hasColorOffsets = transform && LumColorTransformUtil::hasRGBAOffsets(transform);
    const LumCameraListRef& list = get_cameras();
    // After destroy() _ppoint and scale are null, so nothing is drawn.
    if (!list || !_ppoint || !scale) return;
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* camera = (*list)[i].get();
        if (!camera) runtime::throwNullObject();
        if (!cameraDraws(camera)) continue;

        const double ssw = _scrollW * std::fabs(scale.x());
        const double ssh = _scrollH * std::fabs(scale.y());
        // A scroll factor of 0 pins the backdrop to the camera, and 1 moves it with the world. At
        // x 100, no offset, scroll 250 and factor 0.5 the copies start from -25.
        const double bx = x - offset.x() - camera->scroll->x * scrollFactor.x();
        const double by = y - offset.y() - camera->scroll->y * scrollFactor.y();
        _ppoint->x = firstCopy(bx, ssw, _repeatX);
        _ppoint->y = firstCopy(by, ssh, _repeatY);

        if (LumG::renderBlit) {
            if (!graphic) return;
            if (dirty) calcFrame(useFramePixels);
            const LumRect source(0, 0, graphic->width, graphic->height);
            camera->copyPixels(_frame.shown(), framePixels.get(), &source, *_ppoint, nullptr, std::nullopt, false,
                               nullptr);
            continue;
        }
        if (!_tileFrame) return;
        if (!_tileInfo) continue;  // not laid out yet
        LumDrawQuadsItem* batch = camera->startQuadBatch(_tileFrame->parent.get(), isColored, hasColorOffsets,
                                                         std::nullopt, false, nullptr);
        LumMatrix m;
        _tileFrame->prepareMatrix(&m, LumFrameAngle::ANGLE_0, false, false);
        double scaleX = scale.x(), scaleY = scale.y();
        if (useScaleHack) {
            // Widens each copy by one pixel in all without moving it, so neighbours overlap
            // slightly instead of leaving a seam. For a frame 64 wide and a totalScaleX of 2 this
            // adds 1/128, half a unit, which is one pixel at that scale.
            scaleX += 1 / (_tileFrame->sourceSize->x * camera->totalScaleX);
            scaleY += 1 / (_tileFrame->sourceSize->y * camera->totalScaleY);
        }
        m.scale(scaleX, scaleY);
        // The frame's own placement, already scaled; each copy's position is added to it afresh,
        // so nothing builds up over the loop.
        const double tx = m.tx, ty = m.ty;
        const std::vector<double>& info = *_tileInfo;
        // Both limits are needed, as scripts can write _tileInfo and _numTiles separately.
        for (int32_t j = 0; j < _numTiles && size_t(2 * j + 1) < info.size(); ++j) {
            m.tx = tx + (_ppoint->x + info[size_t(2 * j)]);
            m.ty = ty + (_ppoint->y + info[size_t(2 * j + 1)]);
            batch->addQuad(_tileFrame.get(), m, transform);
        }
    }
}

void LumBackdrop::destroy() {
    _tileInfo.reset();
    _ppoint = nullptr;
    // Scale is emptied before its point is destroyed: should the point call back, regenGraphic
    // returns at once instead of using the _ppoint dropped above.
    if (Ref<LumPoint> s = std::move(scale)) LumDestroyUtil::destroy(s);
    setTileFrame(nullptr);
    stopListening();
    LumSprite::destroy();
}

}  // namespace lumen

RT_REFLECT(lumen::LumBackdrop, "lumen.addons.display.LumBackdrop", lumen::LumSprite) {
    using lumen::LumBackdrop;
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    using T = LumBackdrop;
    b.constructor<Dynamic, double, double, bool, bool, int32_t, int32_t>(opt("Graphic"), arg("ScrollX", 1.0),
                                                                         arg("ScrollY", 1.0), arg("RepeatX", true),
                                                                         arg("RepeatY", true), arg("SpaceX", 0),
                                                                         arg("SpaceY", 0))
        .field("_ppoint", &T::_ppoint)
        .field("_scrollW", &T::_scrollW)
        .field("_scrollH", &T::_scrollH)
        .field("_repeatX", &T::_repeatX)
        .field("_repeatY", &T::_repeatY)
        .field("_spaceX", &T::_spaceX)
        .field("_spaceY", &T::_spaceY)
        .field("_tileFrame", &T::_tileFrame)
        .field(
            "_tileInfo",
            [](T& t) {
                if (!t._tileInfo) return Dynamic();
                // Scripts get a copy, so changing the array has no effect until it is written
                // back.
                std::vector<Dynamic> out(t._tileInfo->begin(), t._tileInfo->end());
                return Dynamic::array(std::move(out));
            },
            [](T& t, const Dynamic& v) {
                if (!v.isArray()) {
                    // Any value but an array, null included, drops the layout; tile drawing then
                    // skips the backdrop until regenGraphic makes a new one.
                    t._tileInfo.reset();
                    return;
                }
                t._tileInfo.emplace();
                // Numbers are read as flat x, y pairs and _numTiles stays as it was: writing 0, 0,
                // 64, 0 while it is 1 draws only the first copy.
                for (const Dynamic& item : v.arr().items) t._tileInfo->push_back(item.toFloat());
            })
        .field("_numTiles", &T::_numTiles)
        .field("useScaleHack", &T::useScaleHack)
        .method("loadGraphic", &T::loadGraphic, arg("Graphic"), arg("Animated", false), arg("Width", 0),
                arg("Height", 0), arg("Unique", false), opt("Key"))
        .method("loadFrame", &T::loadFrame, arg("Frame"))
        .method("draw", &T::draw)
        .method("destroy", &T::destroy)
        .method("regenGraphic", &T::regenGraphic)
        .method("setTileFrame", &T::setTileFrame, opt("Frame"))
        .method("onGameResize", &T::onGameResize, arg("Width"), arg("Height"))
        .method("scaleCallback", &T::scaleCallback, opt("Scale"));
}
