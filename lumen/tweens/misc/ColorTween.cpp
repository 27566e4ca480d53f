/*
 * Blends two packed ARGB colours and writes the result into a sprite. tween() stores both end
 * colours and starts the clock; update() lets the base step first, then blends anew from the
 * stored ends at the current scale, so rounding does not build up between steps. The registration
 * gives scripts the same fields and call.
 */
#include "lumen/tweens/misc/ColorTween.hpp"

#include <algorithm>

#include "lumen/LumSprite.hpp"
#include "lumen/tweens/TweenReflect.hpp"
#include "lumen/util/LumColor.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
// Works on one byte of each colour: 0x10 to 0x20 at scale 0.5 gives 0x18, and 0 to 255 at scale
// 1.2 gives 306, held at 255.
int32_t channel(int32_t from, int32_t to, int shift, double scale) {
    const int32_t a = (uint32_t(from) >> shift) & 0xFF, b = (uint32_t(to) >> shift) & 0xFF;
    const double c = double(b - a) * scale + a;
    // Truncated toward zero, then clamped (a NaN scale gives 0).
    if (!(c > 0)) return 0;
    // The upper bound is tested before the cast, as converting a double outside the int32_t range
    // is undefined.
    return c >= 255 ? 255 : int32_t(c);
}
}  // namespace

int32_t ColorTween::interpolate(int32_t from, int32_t to, double scale) {
    const uint32_t r = uint32_t(channel(from, to, 16, scale)), g = uint32_t(channel(from, to, 8, scale)),
                   b = uint32_t(channel(from, to, 0, scale)), a = uint32_t(channel(from, to, 24, scale));
    // Joined as unsigned, since an alpha of 0x80 or more would reach the sign bit.
    return int32_t(a << 24 | r << 16 | g << 8 | b);
}

ColorTween* ColorTween::tween(double duration, int32_t fromColor, int32_t toColor, LumSprite* sprite) {
    color = startColor = fromColor;
    endColor = toColor;
    this->duration = duration;
    this->sprite = sprite;
    start();
    return this;
}

void ColorTween::update(double elapsed) {
    LumTween::update(elapsed);
    color = interpolate(startColor, endColor, scale);
    if (sprite) {
        // The local reference keeps the sprite alive through both setters, even if the field is
        // cleared meanwhile.
        const runtime::Ref<LumSprite> s = sprite;
        s->set_color(color);
        // The alpha byte becomes a fraction: 0x80 gives 128 / 255, about 0.502.
        s->set_alpha(double((uint32_t(color) >> 24) & 0xFF) / 255);
    }
}

bool ColorTween::isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field) {
    // The sprite is tested first, or a value holding no object would equal an empty reference.
    return sprite && object.object() == sprite.get() && (!field || *field == "color");
}

void ColorTween::destroy() {
    LumTween::destroy();
    sprite = nullptr;
}

}  // namespace lumen

using lumen::ColorTween;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(ColorTween, "lumen.tweens.misc.ColorTween", lumen::LumTween) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<ColorTween>(ColorTween::staticClass());
    // Colours from scripts may come as floats up to 0xFFFFFFFF: they wrap as colours do.
    auto colorField = [&b](const char* name, int32_t ColorTween::*member) {
        b.field(name, [member](ColorTween& t) { return Dynamic(t.*member); },
                [member](ColorTween& t, const Dynamic& v) { t.*member = runtime::Conv<lumen::LumColor>::from(v); });
    };
    colorField("color", &ColorTween::color);
    colorField("startColor", &ColorTween::startColor);
    colorField("endColor", &ColorTween::endColor);
    b.field("sprite", &ColorTween::sprite)
        .rawMethod("tween", [](ColorTween& t, Args a) {
            return Dynamic::instance(t.tween(tr::numberAt(a, 0, 0), runtime::Conv<lumen::LumColor>::from(tr::scriptArg(a, 1)),
                                             runtime::Conv<lumen::LumColor>::from(tr::scriptArg(a, 2)),
                                             tr::scriptArg(a, 3).as<lumen::LumSprite>()));
        });
}
