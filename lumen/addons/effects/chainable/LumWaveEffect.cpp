/*
 * Shifts the rows or columns of a bitmap along a travelling sine wave. update only advances
 * `_time`; apply walks the lines, weights the result of calculateOffset by the mode, and copies
 * each line into `_pixels`, a work bitmap with room for the shift on both sides. That bitmap is
 * kept between calls, so the caller gets a clone, while the input is disposed. `offset` is set in
 * the same call and tells how far the output must move to lie over the input.
 */
#include "lumen/addons/effects/chainable/LumWaveEffect.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace lumen {

using runtime::Ref;

namespace {

// An even whole number of half-turns off, so that the phase lands in -1..1.
double foldHalfTurns(double n) {
    if (n > 1) {
        // 2.4 has the odd ceiling 3, so 2 comes off and 0.4 is left; 3.4 has the even ceiling 4,
        // which comes off whole and leaves -0.6. Both keep their sine.
        const double c = std::ceil(n);
        n -= c - std::fmod(c, 2.0);
    } else if (n < -1) {
        const double c = std::ceil(-n);
        n += c - std::fmod(c, 2.0);
    }
    return n;
}

// The engine's fast sine of a phase given in half-turns within -1..1.
double fastSine(double n) {
    // A polynomial that meets the sine at its main points: 0.5 gives 0.5 * 2.0 = 1, and 1 gives 0.
    // The second line is its mirror image, with -1 at -0.5.
    if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + n * 3.6)));
    return n * (3.1 - n * (0.5 + n * (7.2 + n * 3.6)));
}

// Shifted lines land on the nearest whole pixel.
int roundPixel(double v) { return int(std::lround(std::clamp(v, -1e9, 1e9))); }

}  // namespace

LumWaveEffect::LumWaveEffect(LumWaveMode mode, int32_t strength, double center, double speed, int32_t wavelength,
                             LumWaveDirection direction, double interlaceOffset)
    : offset(LumPoint::get()), _flashPoint(LumPoint::_new()), _flashRect(runtime::make<LumRect>()) {
    this->mode = mode;
    this->strength = strength;
    this->center = center;
    this->speed = speed;
    this->wavelength = wavelength;
    this->direction = direction;
    set_interlaceOffset(interlaceOffset);
}

LumWaveEffect::~LumWaveEffect() = default;

double LumWaveEffect::set_interlaceOffset(double value) {
    // NaN is caught first because clamp cannot order it.
    interlaceOffset = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    return interlaceOffset;
}

// The phase is in radians: at speed 3 a full cycle takes 2 pi / 3, about 2.09, of elapsed time.
void LumWaveEffect::update(double elapsed) { _time += speed * elapsed; }

double LumWaveEffect::calculateOffset(double p, int32_t) const {
    double w = 0;
    // Odd lines run ahead by this share of a full turn: 0.5 makes them swing against the even
    // ones. 0 and 1 are left out, as no turn and a whole turn look the same.
    if (interlaceOffset != 0 && interlaceOffset != 1 && std::fmod(std::trunc(p), 2.0) != 0)
        w = std::numbers::pi * 2 * interlaceOffset;
    // A wavelength of 5 spreads one cycle over 2 pi * 5, about 31 lines. At 0 all lines share one
    // phase instead of dividing by zero.
    const double along = wavelength != 0 ? p / wavelength : 0;
    // The factor is 1 / pi and turns radians into the half-turns that fastSine expects.
    double n = (along + _time + w) * 0.3183098862;
    // An infinite or NaN phase cannot be folded, so the line stays unshifted.
    if (!std::isfinite(n)) return 0;
    return fastSine(foldHalfTurns(n));
}

Ref<platform::BitmapData> LumWaveEffect::apply(platform::BitmapData* bitmap) {
    if (!bitmap) runtime::throwNullObject();
    Ref<platform::BitmapData> input(bitmap);
    const int w = input->width(), h = input->height();
    const bool horizontal = direction == LumWaveDirection::HORIZONTAL;
    const int hs = horizontal ? strength : 0;
    const int vs = horizontal ? 0 : strength;
    if (!offset) offset = LumPoint::get();
    // Minus the margin: with strength 10 a 50-pixel row gets a 70-pixel output, and the image
    // starts 10 pixels in.
    offset->set(-hs, -vs);

    const int outW = std::max(0, w + 2 * hs), outH = std::max(0, h + 2 * vs);
    // A larger work bitmap is kept, so the clone returned may exceed the size needed now; the
    // surplus at the right and bottom is transparent. All of it is cleared, or lines of the last
    // call would remain.
    if (_pixels && _pixels->width() >= outW && _pixels->height() >= outH) {
        _pixels->fillRect(_pixels->rect(), 0);
    } else {
        LumDestroyUtil::dispose(_pixels);
        _pixels = runtime::make<platform::BitmapData>(outW, outH, true, 0);
    }

    const int length = horizontal ? h : w;
    int p = 0;
    // Each turn handles `size` lines, at least 1, so the walk always ends. Lines without a wave
    // can go in one copy because their shift is the same.
    while (p < length) {
        const double split = length * center;
        int size = 1;
        double a = 0;
        switch (mode) {
            case LumWaveMode::ALL:
                a = strength;
                break;
            case LumWaveMode::START:
                if (split < p) {
                    size = length - p;  // the rest in one copy
                } else if (split > 0) {
                    a = (1 - p / split) * strength;
                }
                break;
            case LumWaveMode::END:
                if (p < split) {
                    size = std::max(1, int(std::ceil(split)) - p);  // the lines before the split in one copy
                } else {
                    a = (1 - (1 - double(p) / length) / (1 - center)) * strength;
                }
                break;
        }
        const double shift = calculateOffset(p) * a;
        if (horizontal) {
            _flashRect->set(0, p, w, size);
            // The margin is added to the shift, so a full swing of -10 to 10 lands at about 0 to
            // 20, inside the widened bitmap.
            _flashPoint->set(strength + shift, p);
            _pixels->copyPixels(*input, platform::Rect{0, p, w, size}, roundPixel(_flashPoint->x), p);
        } else {
            _flashRect->set(p, 0, size, h);
            _flashPoint->set(p, strength + shift);
            _pixels->copyPixels(*input, platform::Rect{p, 0, size, h}, p, roundPixel(_flashPoint->y));
        }
        p += size;
    }
    // The input belongs to the effect, so the caller must not use it after this call.
    input->dispose();
    return _pixels->clone();
}

// apply writes through `_flashPoint` and `_flashRect` untested, so the effect must not be applied
// after this.
void LumWaveEffect::destroy() {
    _flashPoint = nullptr;
    _flashRect = nullptr;
    offset = LumDestroyUtil::put(offset);
    _pixels = LumDestroyUtil::dispose(_pixels);
}

}  // namespace lumen

RT_REFLECT(lumen::LumWaveEffect, "lumen.addons.effects.chainable.LumWaveEffect", lumen::ILumEffect) {
    using lumen::LumWaveDirection;
    using lumen::LumWaveEffect;
    using lumen::LumWaveMode;
    using runtime::arg;
    using runtime::Dynamic;
    using T = LumWaveEffect;
    auto index = [](const Dynamic& v, int fallback) {
        if (v.isNull()) return fallback;
        return v.isEnumValue() ? v.enumData().index : v.toInt();
    };
    auto modeOf = [index](const Dynamic& v) {
        const int i = index(v, 0);
        // Indices other than 1 and 2 fall back to ALL, so a wrong number from a script still gives
        // a valid mode.
        return i == 1 ? LumWaveMode::START : i == 2 ? LumWaveMode::END : LumWaveMode::ALL;
    };
    auto directionOf = [index](const Dynamic& v) {
        return index(v, 0) == 1 ? LumWaveDirection::VERTICAL : LumWaveDirection::HORIZONTAL;
    };
    // The two enumerations arrive as their values (or indices), so the arguments are read by hand.
    T::staticClass().setConstructor([modeOf, directionOf](runtime::Args a) {
        auto at = [&](size_t i) -> const Dynamic& { return lumen::scriptArg(a, i); };
        auto number = [&](size_t i, double d) { return at(i).isNull() ? d : at(i).toFloat(); };
        auto integer = [&](size_t i, int32_t d) { return at(i).isNull() ? d : at(i).toInt(); };
        return runtime::Ref<runtime::Object>(runtime::make<T>(modeOf(at(0)), integer(1, 10), number(2, 0.5), number(3, 3.0),
                                                   integer(4, 5), directionOf(at(5)), number(6, 0)));
    });
    // Both entries for `interlaceOffset` write through its setter, which holds script values to
    // 0..1.
    b.field("active", &T::active)
        .field("offset", &T::offset)
        .field("mode", [](T& t) { return lumen::waveModeEnum()->value(int(t.mode)); },
               [modeOf](T& t, const Dynamic& v) { t.mode = modeOf(v); })
        .field("speed", &T::speed)
        .field("center", &T::center)
        .field("direction", [](T& t) { return lumen::waveDirectionEnum()->value(int(t.direction)); },
               [directionOf](T& t, const Dynamic& v) { t.direction = directionOf(v); })
        .field("wavelength", &T::wavelength)
        .field("strength", &T::strength)
        .field<double>("interlaceOffset", [](T& t) { return Dynamic(t.interlaceOffset); },
               [](T& t, const Dynamic& v) { t.set_interlaceOffset(v.toFloat()); })
        .field("_time", &T::_time)
        .field("_flashPoint", &T::_flashPoint)
        .field("_flashRect", &T::_flashRect)
        .field("_pixels", &T::_pixels)
        .property("interlaceOffset", &T::get_interlaceOffset, &T::set_interlaceOffset)
        .method("update", &T::update, arg("elapsed"))
        .method("apply", &T::apply, arg("bitmap"))
        .method("calculateOffset", &T::calculateOffset, arg("p"), arg("n", 0))
        .method("set_interlaceOffset", &T::set_interlaceOffset, arg("value"))
        .method("destroy", &T::destroy);
}
