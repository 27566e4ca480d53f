/*
 * Covers or uncovers the screen with one sprite, moved or faded by a tween. The direction decides
 * the picture in makeSprite and the animated property in setTweenValues, and the two must agree:
 * no direction fades a plain rectangle, one axis slides a band, both axes slide a large diagonal
 * gradient. start places the sprite, hooks finishTween into the shared tween options and starts
 * the tween; its end leads through delayThenFinish to the finish callback.
 */
#include "lumen/addons/transition/TransitionFade.hpp"

#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/addons/transition/TransitionStatus.hpp"
#include "lumen/addons/transition/_TransitionFade/GraphicDiagonalGradient.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/util/LumGradient.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {
constexpr double kTwoThirds = 0.6666666666666666;
constexpr const char* kBandKey = "TransitionFade.band";

// The alpha of `dest` at (dx, dy) onwards takes the red of the whole of `source`.
void redIntoAlpha(BitmapData& dest, const BitmapData& source, int dx, int dy) {
    // Clipped at the right and bottom edges only, so dx and dy must not be negative.
    const int w = std::min(source.width(), dest.width() - dx);
    const int h = std::min(source.height(), dest.height() - dy);
    if (w <= 0 || h <= 0) return;
    const uint32_t* from = source.data();
    uint32_t* to = dest.pixelsForWrite();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& p = to[(dy + y) * dest.width() + dx + x];
            const uint32_t red = (from[y * source.width() + x] >> 16) & 0xFF;
            // The colour bits stay and the old alpha is replaced: 0xFF102030 with a red of 0x80
            // becomes 0x80102030.
            p = (p & 0x00FFFFFFu) | red << 24;
        }
}
}  // namespace

namespace {
// Missing settings or a missing direction count as 0, which selects the plain fade.
double dirX(const TransitionData* d) { return d && d->direction ? d->direction->x : 0; }
double dirY(const TransitionData* d) { return d && d->direction ? d->direction->y : 0; }
}  // namespace

TransitionFade::TransitionFade(TransitionData* data) : TransitionEffect(data) {
    back = makeSprite(dirX(data), dirY(data), data ? data->region.get() : nullptr);
    back->scrollFactor.set(0, 0);
    add(back.get());
}

TransitionFade::~TransitionFade() = default;

Ref<LumSprite> TransitionFade::makeSprite(double dirX, double dirY, LumRect* region) {
    const Ref<LumRect> r = region ? Ref<LumRect>(region) : runtime::make<LumRect>(0, 0, LumG::width, LumG::height);
    Ref<LumSprite> sprite = runtime::make<LumSprite>(r->x, r->y);
    const int32_t color = _data ? _data->color : int32_t(0xFFFFFFFF);
    if (dirX == 0 && dirY == 0) {
        sprite->makeGraphic(int32_t(r->width), int32_t(r->height), color);
        return sprite;
    }
    // Of the region only the position is used here, as the gradient is sized from the whole game.
    // The picture is solid towards the top left, so a negative direction mirrors it to keep the
    // soft edge in front.
    if (dirX != 0 && dirY != 0) {
        sprite->loadGraphic(Dynamic(getGradient()));
        sprite->set_flipX(dirX < 0);
        sprite->set_flipY(dirY < 0);
        return sprite;
    }
    // A band: one solid half and one half fading out away from it, the soft edge leading.
    // Its graphic is painted, so it is one of its own under a key of its own, not the
    // cache's shared solid graphic of that size and colour.
    const std::vector<int32_t> colors = {color, 0x00000000};
    Ref<BitmapData> edge;
    int destX = 0, destY = 0;
    if (dirX == 0) {
        // One pixel wide and twice the region's height, to be stretched sideways below. For a
        // region of 640 x 480 and a downward sweep it is 1 x 960: rows 0 to 479 stay solid and the
        // gradient goes to destY = 480.
        sprite->makeGraphic(1, int32_t(2 * r->height), color, true, kBandKey);
        edge = LumGradient::createGradientBitmapData(1, uint32_t(int32_t(r->height)), colors, 1, dirY > 0 ? 90 : 270);
        if (dirY > 0) destY = int(r->height);
    } else {
        sprite->makeGraphic(int32_t(2 * r->width), 1, color, true, kBandKey);
        edge = LumGradient::createGradientBitmapData(uint32_t(int32_t(r->width)), 1, colors, 1, dirX > 0 ? 0 : 180);
        if (dirX > 0) destX = int(r->width);
    }
    Ref<BitmapData> pixels = sprite->get_pixels();
    // The edge has to replace the solid pixels; blended over them, its transparent end would leave
    // the band solid.
    pixels->copyPixels(*edge, edge->rect(), destX, destY, false);
    sprite->set_pixels(pixels.get());
    if (dirX == 0) sprite->scale.set(r->width, 1);
    else sprite->scale.set(1, r->height);
    // Brings the sprite's box in line with the new scale; setTweenValues later takes its distances
    // from the sprite's width and height.
    sprite->updateHitbox();
    return sprite;
}

// Builds a picture of three by three screens in the transition colour, whose lower right two by
// two screens take their alpha from the diagonal gradient. On a 640 x 480 game the result is 1920
// x 1440 and the gradient, 1280 x 960, starts at (640, 480). The top left screen therefore stays
// solid, and that is the part shown when the sweep has covered everything.
Ref<BitmapData> TransitionFade::getGradient() {
    const int w = LumG::width, h = LumG::height;
    Ref<GraphicDiagonalGradient> picture = runtime::make<GraphicDiagonalGradient>(128, 128);
    Ref<BitmapData> scaled = runtime::make<BitmapData>(2 * w, 2 * h, true);
    // An empty picture would make the scale below divide by zero.
    if (picture->width() > 0 && picture->height() > 0) {
        LumMatrix m;
        m.scale(2.0 * w / picture->width(), 2.0 * h / picture->height());
        drawBitmap(*scaled, *picture, m, true);
    }
    const uint32_t color = uint32_t(_data ? _data->color : int32_t(0xFFFFFFFF));
    Ref<BitmapData> result = runtime::make<BitmapData>(3 * w, 3 * h, true, color);
    redIntoAlpha(*result, *scaled, result->width() - scaled->width(), result->height() - scaled->height());
    // The result has its own pixels by now, so both helper bitmaps can go.
    picture->dispose();
    scaled->dispose();
    return result;
}

// Works out where the tween begins and ends, without touching the sprite. back must exist: start
// checks this before calling, and destroy clears it. tweenStr2 is written only for a diagonal, and
// its being empty tells start that there is one property to animate.
void TransitionFade::setTweenValues(int32_t status, double dirX, double dirY) {
    const bool covering = status == TransitionStatus::IN;
    const double bw = back->get_width(), bh = back->get_height();
    const bool diagonal = dirX != 0 && dirY != 0;
    // One axis: from off-screen on the side the sweep comes from to where it covers.
    auto axis = [&](double dir, double size, double screen, double& from, double& to) {
        // At the end of the covering sweep the solid part must lie over the screen. With a
        // full-screen region on a game 640 wide, a band of 1280 goes from -1280 to 0 for a
        // positive direction, and from 640 to -640 for a negative one, where its right half is the
        // solid one. The mirrored diagonal, 1920 wide, has its solid third last and so stops near
        // -1280.
        double start, end;
        if (dir > 0) start = -size, end = 0;
        else start = screen, end = -size * (diagonal ? kTwoThirds : 0.5);
        // Uncovering runs the same path backwards, so the sprite leaves on the side it came from.
        from = covering ? start : end;
        to = covering ? end : start;
    };
    if (dirX == 0 && dirY == 0) {
        tweenStr = "alpha";
        tweenValStart = covering ? 0 : 1;
        tweenValEnd = covering ? 1 : 0;
    } else if (dirY == 0) {
        tweenStr = "x";
        axis(dirX, bw, LumG::width, tweenValStart, tweenValEnd);
    } else if (dirX == 0) {
        tweenStr = "y";
        axis(dirY, bh, LumG::height, tweenValStart, tweenValEnd);
    } else {
        tweenStr = "x";
        tweenStr2 = "y";
        axis(dirX, bw, LumG::width, tweenValStart, tweenValEnd);
        axis(dirY, bh, LumG::height, tweenValStart2, tweenValEnd2);
    }
}

namespace {
// Uses the property names that also go into the tween's record. An unknown or empty name does
// nothing, which lets start pass tweenStr2 unconditionally.
void setByName(LumSprite& sprite, const std::string& name, double value) {
    if (name == "alpha") sprite.set_alpha(value);
    else if (name == "x") sprite.set_x(value);
    else if (name == "y") sprite.set_y(value);
}
}  // namespace

void TransitionFade::start(int32_t status) {
    TransitionEffect::start(status);
    // After destroy, or without settings, only the base state is set: no tween starts and no
    // finish is reported.
    if (!_data || !back) return;
    setTweenValues(status, dirX(_data.get()), dirY(_data.get()));
    setByName(*back, tweenStr, tweenValStart);
    setByName(*back, tweenStr2, tweenValStart2);

    Dynamic values = Dynamic::record({{tweenStr, Dynamic::floatExact(tweenValEnd)}});
    if (!tweenStr2.empty()) values.rec().set(tweenStr2, Dynamic::floatExact(tweenValEnd2));

    if (!_data->tweenOptions.isRecord()) _data->tweenOptions = Dynamic::record();
    // The function holds the effect, so the effect lives until the tween has ended. The effect
    // also holds the function, a ring that destroy breaks by clearing _finishTweenFn.
    Ref<TransitionFade> self(this);
    _finishTweenFn = Dynamic::function([self](std::span<const Dynamic> a) {
        self->finishTween(a.empty() ? nullptr : a[0].as<LumTween>());
        return Dynamic();
    });
    // Has to be in the record before resolveTweenOptions gets it. The record belongs to the shared
    // settings, so an onComplete already there is replaced.
    _data->tweenOptions.rec().set("onComplete", _finishTweenFn);
    LumTween::tween(Dynamic(back), values, _data->duration, LumTween::resolveTweenOptions(_data->tweenOptions));
}

// The end of the tween is not yet the finish; the timer of delayThenFinish reports that.
void TransitionFade::finishTween(LumTween*) { delayThenFinish(); }

void TransitionFade::destroy() {
    TransitionEffect::destroy();
    back = nullptr;
    // The settings outlive the effect: they must not keep it (or call it) through the options.
    if (!_finishTweenFn.isNull() && _data && _data->tweenOptions.isRecord()) {
        runtime::RecordData& options = _data->tweenOptions.rec();
        // Only this effect's own function is removed. Another effect started later with the same
        // settings may have put its function there, and clearing that one would lose its finish.
        if (options.get("onComplete").identity() == _finishTweenFn.identity()) options.set("onComplete", Dynamic());
    }
    _finishTweenFn = Dynamic();
}

}  // namespace lumen

using lumen::TransitionFade;
using runtime::arg;

// _finishTweenFn is not registered here, while the tween's names and its start and end values are.
RT_REFLECT(TransitionFade, "lumen.addons.transition.TransitionFade", lumen::TransitionEffect) {
    b.constructor<lumen::TransitionData*>(arg("data"))
        .field("back", &TransitionFade::back)
        .field("tweenStr", &TransitionFade::tweenStr)
        .field("tweenStr2", &TransitionFade::tweenStr2)
        .field("tweenValStart", &TransitionFade::tweenValStart)
        .field("tweenValStart2", &TransitionFade::tweenValStart2)
        .field("tweenValEnd", &TransitionFade::tweenValEnd)
        .field("tweenValEnd2", &TransitionFade::tweenValEnd2)
        .method("destroy", &TransitionFade::destroy)
        .method("start", &TransitionFade::start, arg("status"))
        .method("setTweenValues", &TransitionFade::setTweenValues, arg("status"), arg("dirX"), arg("dirY"))
        .method("makeSprite", &TransitionFade::makeSprite, arg("dirX"), arg("dirY"), arg("region"))
        .method("getGradient", &TransitionFade::getGradient)
        .method("finishTween", &TransitionFade::finishTween, arg("tween"));
}
