#pragma once
// The engine's colour: one 32-bit value read as 0xAARRGGBB. It converts freely to and from
// int32_t, so colours live in plain integer fields and integers go where a colour is expected.
//
// Channel writes clamp to 0..255; a fractional channel f is written as floor(f * 255 + 0.5),
// and a fraction that is not a number writes 0. Property setters (set_red, set_hue...) return
// the value they were given; the other mutators return the changed colour.
//
// Scripts see a colour as its integer and reach the type as the class lumen.util.LumColor:
// the constants and constructors are statics, and each operation of one colour is a static
// that takes the colour first (setters there return the changed colour, since a script
// cannot change an integer in place).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ConvFwd.hpp"

namespace lumen {

struct ColorHarmonySet;
struct ColorTriad;

struct LumColor {
    using EaseFunction = double (*)(double);

    int32_t value = 0;

    constexpr LumColor() noexcept = default;
    constexpr LumColor(int32_t v) noexcept : value(v) {}
    constexpr LumColor(uint32_t v) noexcept : value(static_cast<int32_t>(v)) {}
    constexpr operator int32_t() const noexcept { return value; }
    constexpr uint32_t bits() const noexcept { return static_cast<uint32_t>(value); }

    static const LumColor TRANSPARENT, WHITE, GRAY, BLACK, GREEN, LIME, YELLOW, ORANGE, RED, PURPLE, BLUE, BROWN, PINK,
        MAGENTA, CYAN;

    struct NamedColor;
    // The fifteen named colours, in declaration order.
    static const std::vector<NamedColor>& colorLookup();

    // ---- construction ----
    static constexpr LumColor fromInt(int32_t v) noexcept { return LumColor(v); }
    static LumColor fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255) noexcept;
    static LumColor fromRGBFloat(double red, double green, double blue, double alpha = 1.0) noexcept;
    // "0x" or "#" followed by 6 or 8 hex digits, or one of the colour names (any case);
    // surrounding white space is ignored. No value for anything else.
    static std::optional<LumColor> fromString(std::string_view text);
    static LumColor fromHSB(double hue, double saturation, double brightness, double alpha = 1.0) noexcept;
    static LumColor fromHSL(double hue, double saturation, double lightness, double alpha = 1.0) noexcept;
    static LumColor fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1.0) noexcept;

    static constexpr int32_t boundChannel(int32_t v) noexcept { return v > 255 ? 255 : (v < 0 ? 0 : v); }

    // ---- channel-wise operations (results are always opaque) ----
    static LumColor multiply(LumColor lhs, LumColor rhs) noexcept;
    static LumColor add(LumColor lhs, LumColor rhs) noexcept;
    static LumColor subtract(LumColor lhs, LumColor rhs) noexcept;
    // Channels are truncated, not rounded; factors outside 0..1 extrapolate and clamp.
    static LumColor interpolate(LumColor color1, LumColor color2, double factor = 0.5) noexcept;
    // `ease` maps a fraction to a fraction; null is the identity.
    static std::vector<LumColor> gradient(LumColor color1, LumColor color2, int32_t steps, EaseFunction ease = nullptr);
    static std::vector<LumColor> getHSBColorWheel(int32_t alpha = 255);

    LumColor& setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255) noexcept;
    LumColor& setRGBFloat(double red, double green, double blue, double alpha = 1.0) noexcept;

    // ---- integer channels ----
    constexpr int32_t get_red() const noexcept { return (value >> 16) & 0xFF; }
    constexpr int32_t get_green() const noexcept { return (value >> 8) & 0xFF; }
    constexpr int32_t get_blue() const noexcept { return value & 0xFF; }
    constexpr int32_t get_alpha() const noexcept { return (value >> 24) & 0xFF; }
    int32_t set_red(int32_t v) noexcept {
        writeChannel(16, v);
        return v;
    }
    int32_t set_green(int32_t v) noexcept {
        writeChannel(8, v);
        return v;
    }
    int32_t set_blue(int32_t v) noexcept {
        writeChannel(0, v);
        return v;
    }
    int32_t set_alpha(int32_t v) noexcept {
        writeChannel(24, v);
        return v;
    }

    // ---- fractional channels ----
    double get_redFloat() const noexcept { return get_red() / 255.0; }
    double get_greenFloat() const noexcept { return get_green() / 255.0; }
    double get_blueFloat() const noexcept { return get_blue() / 255.0; }
    double get_alphaFloat() const noexcept { return get_alpha() / 255.0; }
    double set_redFloat(double f) noexcept {
        writeChannel(16, fractionToChannel(f));
        return f;
    }
    double set_greenFloat(double f) noexcept {
        writeChannel(8, fractionToChannel(f));
        return f;
    }
    double set_blueFloat(double f) noexcept {
        writeChannel(0, fractionToChannel(f));
        return f;
    }
    double set_alphaFloat(double f) noexcept {
        writeChannel(24, fractionToChannel(f));
        return f;
    }

    constexpr LumColor get_rgb() const noexcept { return LumColor(value & 0x00FFFFFF); }
    constexpr LumColor to24Bit() const noexcept { return get_rgb(); }
    // Replaces red, green and blue with those of `v`; alpha is kept.
    int32_t set_rgb(int32_t v) noexcept;

    LumColor getInverted() const noexcept;
    std::string toHexString(bool alpha = true, bool prefix = true) const;
    std::string toWebString() const;

    // ---- other colour models ----
    double maxColor() const noexcept;
    double minColor() const noexcept;
    double get_hue() const noexcept;         // degrees, 0 up to 360; greys read 0
    double get_saturation() const noexcept;  // the HSB saturation; NaN when brightness is 0
    double get_brightness() const noexcept;
    double get_lightness() const noexcept;
    double get_cyan() const noexcept;  // cyan, magenta, yellow: NaN when brightness is 0
    double get_magenta() const noexcept;
    double get_yellow() const noexcept;
    double get_black() const noexcept;

    LumColor& setHSB(double hue, double saturation, double brightness, double alpha) noexcept;
    LumColor& setHSL(double hue, double saturation, double lightness, double alpha) noexcept;
    // A hue that is not a number, or of -60 or less, leaves the colour unchanged.
    LumColor& setHSChromaMatch(double hue, double saturation, double chroma, double match, double alpha) noexcept;
    LumColor& setCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1.0) noexcept;

    double set_hue(double v) noexcept;
    double set_saturation(double v) noexcept;
    double set_brightness(double v) noexcept;
    double set_lightness(double v) noexcept;
    double set_cyan(double v) noexcept;
    double set_magenta(double v) noexcept;
    double set_yellow(double v) noexcept;
    double set_black(double v) noexcept;

    LumColor getDarkened(double factor = 0.2) const noexcept;
    LumColor getLightened(double factor = 0.2) const noexcept;
    LumColor getComplementHarmony() const noexcept;
    ColorHarmonySet getAnalogousHarmony(int32_t threshold = 30) const noexcept;
    ColorHarmonySet getSplitComplementHarmony(int32_t threshold = 30) const noexcept;
    ColorTriad getTriadicHarmony() const noexcept;
    std::string getColorInfo() const;

private:
    void writeChannel(int shift, int32_t v) noexcept {
        uint32_t b = bits() & ~(0xFFu << shift);
        value = static_cast<int32_t>(b | (static_cast<uint32_t>(boundChannel(v)) << shift));
    }
    static int32_t fractionToChannel(double f) noexcept;
};

inline constexpr LumColor LumColor::TRANSPARENT{0x00000000u};
inline constexpr LumColor LumColor::WHITE{0xFFFFFFFFu};
inline constexpr LumColor LumColor::GRAY{0xFF808080u};
inline constexpr LumColor LumColor::BLACK{0xFF000000u};
inline constexpr LumColor LumColor::GREEN{0xFF008000u};
inline constexpr LumColor LumColor::LIME{0xFF00FF00u};
inline constexpr LumColor LumColor::YELLOW{0xFFFFFF00u};
inline constexpr LumColor LumColor::ORANGE{0xFFFFA500u};
inline constexpr LumColor LumColor::RED{0xFFFF0000u};
inline constexpr LumColor LumColor::PURPLE{0xFF800080u};
inline constexpr LumColor LumColor::BLUE{0xFF0000FFu};
inline constexpr LumColor LumColor::BROWN{0xFF8B4513u};
inline constexpr LumColor LumColor::PINK{0xFFFFC0CBu};
inline constexpr LumColor LumColor::MAGENTA{0xFFFF00FFu};
inline constexpr LumColor LumColor::CYAN{0xFF00FFFFu};

struct LumColor::NamedColor {
    const char* name;
    LumColor color;
};

struct ColorHarmonySet {
    LumColor original;
    LumColor warmer;
    LumColor colder;
};

struct ColorTriad {
    LumColor color1;
    LumColor color2;
    LumColor color3;
};

}  // namespace lumen

// Reflection sees a colour as its 32-bit integer; floats up to 0xFFFFFFFF wrap into it.
template <>
struct runtime::Conv<lumen::LumColor, void> {
    static lumen::LumColor from(const runtime::Dynamic& d);
    static runtime::Dynamic to(lumen::LumColor c);
};
