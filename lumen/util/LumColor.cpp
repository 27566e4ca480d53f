/*
 * Builds, converts and mixes colours packed into one 32-bit integer, with alpha in the top byte
 * and then red, green and blue. The hue-based models are not stored: their getters derive values
 * from the channels, and their setters read the other components, replace one and write the
 * channels again through setHSChromaMatch or setCMYK. Each such round trip passes through whole
 * channels, so small rounding shifts are normal. The last part exposes this to scripts, which hold
 * a colour as a plain integer; its wrappers therefore change a copy and return it.
 */
#include "lumen/util/LumColor.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lumen/math/LumMath.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Regex.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

namespace {

// Truncation toward zero of a channel computed in floating point, clamped to a channel.
int32_t truncateChannel(double v) {
    // Not-a-number and out-of-range values are settled before the cast, which is undefined for
    // them. Interpolation relies on the zero for a factor that is not a number.
    if (std::isnan(v)) return 0;
    if (v >= 255) return 255;
    if (v <= 0) return 0;
    return static_cast<int32_t>(v);
}

// The hue as the harmonies use it: whole degrees. atan2 lands a hair below some whole hues
// (yellow reads 59.99999999999999), which must not drop a whole degree.
int32_t wholeHue(double hue) {
    // Other hues are cut, not rounded: 59.99999999999999 becomes 60, but 59.6 becomes 59.
    double nearest = std::round(hue);
    if (std::fabs(hue - nearest) < 1e-9) return static_cast<int32_t>(nearest);
    return static_cast<int32_t>(hue);
}

// Writes the low eight bits as two capital digits, so 171 gives AB and 5 gives 05.
void appendHexByte(std::string& out, int32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(v >> 4) & 0xF];
    out += digits[v & 0xF];
}

// Space and the control characters from tab to carriage return.
bool isTrimmed(char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

// The table is built on the first call and stays in place for the rest of the run. The script
// registration keeps pointers into its entries, so it must not be copied per call or changed
// afterwards.
const std::vector<LumColor::NamedColor>& LumColor::colorLookup() {
    static const std::vector<NamedColor> table = {
        {"TRANSPARENT", TRANSPARENT},
        {"WHITE", WHITE},
        {"GRAY", GRAY},
        {"BLACK", BLACK},
        {"GREEN", GREEN},
        {"LIME", LIME},
        {"YELLOW", YELLOW},
        {"ORANGE", ORANGE},
        {"RED", RED},
        {"PURPLE", PURPLE},
        {"BLUE", BLUE},
        {"BROWN", BROWN},
        {"PINK", PINK},
        {"MAGENTA", MAGENTA},
        {"CYAN", CYAN},
    };
    return table;
}

// Rounds to the nearest channel, halves upward: 0.5 gives 127.5 and so 128. Clamping happens on
// the double, so an infinite or huge fraction cannot overflow the cast.
int32_t LumColor::fractionToChannel(double f) noexcept {
    if (std::isnan(f)) return 0;
    double x = std::floor(f * 255 + 0.5);
    if (x >= 255) return 255;
    if (x <= 0) return 0;
    return static_cast<int32_t>(x);
}

// The starting value does not matter, since setRGB writes all four channels.
LumColor LumColor::fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) noexcept {
    return LumColor().setRGB(red, green, blue, alpha);
}

LumColor LumColor::fromRGBFloat(double red, double green, double blue, double alpha) noexcept {
    return LumColor().setRGBFloat(red, green, blue, alpha);
}

LumColor& LumColor::setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) noexcept {
    set_red(red);
    set_green(green);
    set_blue(blue);
    set_alpha(alpha);
    return *this;
}

LumColor& LumColor::setRGBFloat(double red, double green, double blue, double alpha) noexcept {
    set_redFloat(red);
    set_greenFloat(green);
    set_blueFloat(blue);
    set_alphaFloat(alpha);
    return *this;
}

// Accepts hexadecimal notation or a colour name, with blanks around it ignored, and returns
// nothing for other text. Three-digit shorthand such as #F80 is not accepted, as the pattern wants
// three or four pairs of digits.
std::optional<LumColor> LumColor::fromString(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isTrimmed(text[b])) ++b;
    while (e > b && isTrimmed(text[e - 1])) --e;
    std::string_view trimmed = text.substr(b, e - b);

    // One shared expression, as the colour type has always kept it: not re-entrant.
    static runtime::Regex colorRegex("^(0x|#)(([A-F0-9]{2}){3,4})$", "i");
    if (colorRegex.match(trimmed)) {
        // Group 2 is the digits without their prefix. It must be read before the shared expression
        // is matched again.
        std::string hex = "0x" + colorRegex.matched(2).value_or("");
        uint32_t bits = 0;
        for (size_t i = 2; i < hex.size(); ++i) {
            char c = hex[i];
            // Setting bit 0x20 turns A to F into lower case, so one subtraction serves both cases:
            // B becomes b, which gives 11.
            uint32_t d = c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
            bits = (bits << 4) | d;
        }
        LumColor color(bits);
        // Length 8 means 0x and six digits, so no alpha was written and the colour is made opaque.
        // #FF8000 becomes 0xFF8000 and then 0xFFFF8000, while 0x80FF0000 keeps its own alpha of
        // 0x80.
        if (hex.size() == 8) color.set_alpha(255);
        return color;
    }

    std::string upper = runtime::utf::toUpper(trimmed);
    for (const NamedColor& named : colorLookup())  // the names are written in capitals
        if (upper == named.name) return named.color;
    return std::nullopt;
}

// Works on channel fractions, so the product is still a fraction and is scaled to a channel once.
// Neither operand's alpha is used; the result takes the default of fromRGBFloat.
LumColor LumColor::multiply(LumColor lhs, LumColor rhs) noexcept {
    return fromRGBFloat(lhs.get_redFloat() * rhs.get_redFloat(), lhs.get_greenFloat() * rhs.get_greenFloat(),
                        lhs.get_blueFloat() * rhs.get_blueFloat());
}

// Sums can pass 255, as 200 + 100 does, and go to setRGB as they are. The alphas are not added;
// the default of fromRGB applies.
LumColor LumColor::add(LumColor lhs, LumColor rhs) noexcept {
    return fromRGB(lhs.get_red() + rhs.get_red(), lhs.get_green() + rhs.get_green(), lhs.get_blue() + rhs.get_blue());
}

// Differences may be negative when they reach setRGB. As in add, the operands' alphas play no
// part.
LumColor LumColor::subtract(LumColor lhs, LumColor rhs) noexcept {
    return fromRGB(lhs.get_red() - rhs.get_red(), lhs.get_green() - rhs.get_green(), lhs.get_blue() - rhs.get_blue());
}

// Moves each channel, alpha included, from color1 towards color2 and cuts the fraction: 0 to 255
// at 0.5 gives 127. A factor outside 0 to 1 extrapolates and is clamped, so 100 to 200 at 2 gives
// 300 and then 255.
LumColor LumColor::interpolate(LumColor color1, LumColor color2, double factor) noexcept {
    auto mix = [factor](int32_t a, int32_t b) { return truncateChannel((b - a) * factor + a); };
    return fromRGB(mix(color1.get_red(), color2.get_red()), mix(color1.get_green(), color2.get_green()),
                   mix(color1.get_blue(), color2.get_blue()), mix(color1.get_alpha(), color2.get_alpha()));
}

// Both end colours are included: three steps use the factors 0, 0.5 and 1. An ease function, when
// given, reshapes the factor before mixing.
std::vector<LumColor> LumColor::gradient(LumColor color1, LumColor color2, int32_t steps, EaseFunction ease) {
    std::vector<LumColor> out;
    // Tested before reserve, where a negative count would turn into an enormous unsigned size.
    if (steps <= 0) return out;
    out.reserve(static_cast<size_t>(steps));
    for (int32_t i = 0; i < steps; ++i) {
        // One step divides 0 by 0: the factor is not a number and the entry is 0.
        double t = static_cast<double>(i) / static_cast<double>(steps - 1);
        out.push_back(interpolate(color1, color2, ease ? ease(t) : t));
    }
    return out;
}

std::vector<LumColor> LumColor::getHSBColorWheel(int32_t alpha) {
    std::vector<LumColor> wheel;
    wheel.reserve(360);
    for (int i = 0; i < 360; ++i) {
        // The position in the list is the hue in degrees, so entry 120 is pure green. Alpha is set
        // separately because it comes as a channel, whereas fromHSB takes a fraction.
        LumColor c = fromHSB(i, 1.0, 1.0);
        c.set_alpha(alpha);
        wheel.push_back(c);
    }
    return wheel;
}

// Replaces the low 24 bits and keeps the alpha byte: 0x80112233 given 0xFF445566 becomes
// 0x80445566. The return value is the argument as passed, including its ignored top byte.
int32_t LumColor::set_rgb(int32_t v) noexcept {
    value = static_cast<int32_t>((bits() & 0xFF000000u) | (static_cast<uint32_t>(v) & 0x00FFFFFFu));
    return v;
}

// Flipping the low 24 bits turns each colour channel c into 255 - c and leaves alpha alone;
// inverting twice restores the colour.
LumColor LumColor::getInverted() const noexcept { return LumColor(bits() ^ 0x00FFFFFFu); }

// Alpha is written before red, the order in which fromString reads eight digits, so the prefixed
// form with alpha can be read back.
std::string LumColor::toHexString(bool alpha, bool prefix) const {
    std::string s;
    s.reserve(10);
    if (prefix) s += "0x";
    if (alpha) appendHexByte(s, get_alpha());
    appendHexByte(s, get_red());
    appendHexByte(s, get_green());
    appendHexByte(s, get_blue());
    return s;
}

// Alpha is dropped, so reading the text back with fromString gives an opaque colour.
std::string LumColor::toWebString() const {
    std::string s = "#";
    appendHexByte(s, get_red());
    appendHexByte(s, get_green());
    appendHexByte(s, get_blue());
    return s;
}

// ---- other colour models ----

double LumColor::maxColor() const noexcept {
    return std::max(get_redFloat(), std::max(get_greenFloat(), get_blueFloat()));
}
double LumColor::minColor() const noexcept {
    return std::min(get_redFloat(), std::min(get_greenFloat(), get_blueFloat()));
}

// Takes the hue as an angle on the colour circle, from 0 up to 360 degrees. Pure blue gives
// atan2(-1.732, -1), which is -120 and becomes 240.
double LumColor::get_hue() const noexcept {
    double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
    double theta = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
    // Greys have no direction on the circle: both arguments are zero and the hue reads 0. This
    // also turns a negative zero into a plain one.
    if (theta == 0) return 0;
    double hue = theta * 180 / std::numbers::pi;
    return hue < 0 ? hue + 360 : hue;
}

double LumColor::get_brightness() const noexcept { return maxColor(); }
// For black this is 0 divided by 0, which is not a number; the cyan, magenta and yellow getters
// divide by the same brightness.
double LumColor::get_saturation() const noexcept { return (maxColor() - minColor()) / get_brightness(); }
double LumColor::get_lightness() const noexcept { return (maxColor() + minColor()) / 2; }
double LumColor::get_black() const noexcept { return 1 - get_brightness(); }
// Since black is 1 - brightness, this is the red channel's shortfall from the brightest channel.
// With red 0.2 and a brightest channel of 0.8, black is 0.2 and cyan 0.75, and setCMYK gives back
// 0.25 * 0.8 = 0.2.
double LumColor::get_cyan() const noexcept { return (1 - get_redFloat() - get_black()) / get_brightness(); }
double LumColor::get_magenta() const noexcept { return (1 - get_greenFloat() - get_black()) / get_brightness(); }
double LumColor::get_yellow() const noexcept { return (1 - get_blueFloat() - get_black()) / get_brightness(); }

// Common last step of setHSB and setHSL. Chroma is the distance between the strongest and weakest
// channel, and match is the weakest one, added to all three. The saturation is not read, as the
// callers have already worked it into chroma.
LumColor& LumColor::setHSChromaMatch(double hue, double /*saturation*/, double chroma, double match,
                                     double alpha) noexcept {
    double h = std::fmod(hue, 360);
    // An infinite or not-a-number hue ends here, before the cast to int below, and leaves the
    // colour as it was.
    if (std::isnan(h)) return *this;
    double s = h / 60;
    // The middle channel rises and falls across the 60-degree sectors. Hue 90 with chroma 1 and
    // match 0 gives s = 1.5 and mid = 0.5, so sector 1 yields red 0.5, green 1 and blue 0.
    double mid = chroma * (1 - std::fabs(std::fmod(s, 2) - 1)) + match;
    double top = chroma + match;
    double r, g, b;
    switch (static_cast<int>(s)) {
        case 0:
            r = top, g = mid, b = match;
            break;
        case 1:
            r = mid, g = top, b = match;
            break;
        case 2:
            r = match, g = top, b = mid;
            break;
        case 3:
            r = match, g = mid, b = top;
            break;
        case 4:
            r = mid, g = match, b = top;
            break;
        case 5:
            r = top, g = match, b = mid;
            break;
        // fmod keeps the sign, so a remainder of -60 or lower lands here; the colour, alpha
        // included, is then returned unchanged.
        default:
            return *this;
    }
    set_redFloat(r);
    set_greenFloat(g);
    set_blueFloat(b);
    set_alphaFloat(alpha);
    return *this;
}

// Brightness is the strongest channel, so match is what remains under it. Brightness 0.8 and
// saturation 0.5 give chroma 0.4 and match 0.4, hence channels between 0.4 and 0.8.
LumColor& LumColor::setHSB(double hue, double saturation, double brightness, double alpha) noexcept {
    double chroma = brightness * saturation;
    return setHSChromaMatch(hue, saturation, chroma, brightness - chroma, alpha);
}

// Lightness is the midpoint of the strongest and weakest channel, so chroma shrinks to zero at 0
// and 1. Lightness 0.75 at full saturation gives chroma 0.5 and match 0.5, hence channels between
// 0.5 and 1.
LumColor& LumColor::setHSL(double hue, double saturation, double lightness, double alpha) noexcept {
    double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    return setHSChromaMatch(hue, saturation, chroma, lightness - chroma / 2, alpha);
}

LumColor& LumColor::setCMYK(double cyan, double magenta, double yellow, double black, double alpha) noexcept {
    set_redFloat((1 - cyan) * (1 - black));
    set_greenFloat((1 - magenta) * (1 - black));
    set_blueFloat((1 - yellow) * (1 - black));
    set_alphaFloat(alpha);
    return *this;
}

// When setHSChromaMatch refuses the hue, the result is simply the default LumColor.
LumColor LumColor::fromHSB(double hue, double saturation, double brightness, double alpha) noexcept {
    return LumColor().setHSB(hue, saturation, brightness, alpha);
}
LumColor LumColor::fromHSL(double hue, double saturation, double lightness, double alpha) noexcept {
    return LumColor().setHSL(hue, saturation, lightness, alpha);
}
LumColor LumColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) noexcept {
    return LumColor().setCMYK(cyan, magenta, yellow, black, alpha);
}

// The current components are read as arguments before setHSB writes a channel. Like the setters
// after it, it returns the value passed in, not what the rounded channels would read back.
double LumColor::set_hue(double v) noexcept {
    setHSB(v, get_saturation(), get_brightness(), get_alphaFloat());
    return v;
}
// A grey reads as hue 0, so giving it saturation turns it towards red.
double LumColor::set_saturation(double v) noexcept {
    setHSB(get_hue(), v, get_brightness(), get_alphaFloat());
    return v;
}
double LumColor::set_brightness(double v) noexcept {
    setHSB(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}
double LumColor::set_lightness(double v) noexcept {
    setHSL(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}
// The four ink setters rebuild the colour from the other inks and black, and pass the present
// alpha through so that it is kept.
double LumColor::set_cyan(double v) noexcept {
    setCMYK(v, get_magenta(), get_yellow(), get_black(), get_alphaFloat());
    return v;
}
double LumColor::set_magenta(double v) noexcept {
    setCMYK(get_cyan(), v, get_yellow(), get_black(), get_alphaFloat());
    return v;
}
double LumColor::set_yellow(double v) noexcept {
    setCMYK(get_cyan(), get_magenta(), v, get_black(), get_alphaFloat());
    return v;
}
double LumColor::set_black(double v) noexcept {
    setCMYK(get_cyan(), get_magenta(), get_yellow(), v, get_alphaFloat());
    return v;
}

// Scales lightness down in a copy: 0.5 with factor 0.2 becomes 0.4, and factor 1 reaches lightness
// 0. Clamping the factor keeps the lightness from going negative.
LumColor LumColor::getDarkened(double factor) const noexcept {
    factor = std::clamp(factor, 0.0, 1.0);
    LumColor c = *this;
    c.set_lightness(c.get_lightness() * (1 - factor));
    return c;
}

// Closes part of the gap to full lightness: 0.5 with factor 0.2 becomes 0.6. Factor 1 gives
// lightness 1.
LumColor LumColor::getLightened(double factor) const noexcept {
    factor = std::clamp(factor, 0.0, 1.0);
    LumColor c = *this;
    double l = c.get_lightness();
    c.set_lightness(l + (1 - l) * factor);
    return c;
}

// Turns the hue half-way round and keeps saturation, brightness and alpha, so hue 60 becomes 240.
LumColor LumColor::getComplementHarmony() const noexcept {
    return fromHSB(LumMath::wrap(wholeHue(get_hue()) + 180, 0, 350), get_saturation(), get_brightness(),
                   get_alphaFloat());
}

// Neighbours at equal distance on both sides of the hue: for hue 60 and threshold 30 the second
// colour has hue 30 and the third 90.
ColorHarmonySet LumColor::getAnalogousHarmony(int32_t threshold) const noexcept {
    int32_t h = wholeHue(get_hue());
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    return {*this, fromHSB(LumMath::wrap(h - threshold, 0, 350), s, b, a),
            fromHSB(LumMath::wrap(h + threshold, 0, 350), s, b, a)};
}

// The threshold spreads around the opposite hue, not the colour's own. Hue 60 has its opposite at
// 240, so threshold 30 gives 210 and 270.
ColorHarmonySet LumColor::getSplitComplementHarmony(int32_t threshold) const noexcept {
    int32_t o = LumMath::wrap(wholeHue(get_hue()) + 180, 0, 350);
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    return {*this, fromHSB(LumMath::wrap(o - threshold, 0, 350), s, b, a),
            fromHSB(LumMath::wrap(o + threshold, 0, 350), s, b, a)};
}

ColorTriad LumColor::getTriadicHarmony() const noexcept {
    int32_t h = wholeHue(get_hue());
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    LumColor t1 = fromHSB(LumMath::wrap(h + 120, 0, 359), s, b, a);
    // The third hue is taken from the second colour as stored, after its channels were rounded;
    // wholeHue absorbs tiny errors of the reading. Hue 60 gives 180 and then 300.
    LumColor t2 = fromHSB(LumMath::wrap(wholeHue(t1.get_hue()) + 120, 0, 359), s, b, a);
    return {*this, t1, t2};
}

// Three lines of text: the hexadecimal form, the four channels as whole numbers, and the derived
// values rounded to two decimals.
std::string LumColor::getColorInfo() const {
    auto num = [](double v) { return runtime::formatFloat(LumMath::roundDecimal(v, 2)); };
    std::string s = toHexString(true, true);
    s += "\nAlpha: " + std::to_string(get_alpha()) + " Red: " + std::to_string(get_red()) +
         " Green: " + std::to_string(get_green()) + " Blue: " + std::to_string(get_blue());
    s += "\nHue: " + num(get_hue()) + " Saturation: " + num(get_saturation()) +
         " Brightness: " + num(get_brightness()) + " Lightness: " + num(get_lightness());
    return s;
}

}  // namespace lumen

// ---- reflection ----

lumen::LumColor runtime::Conv<lumen::LumColor, void>::from(const runtime::Dynamic& d) {
    // The range test also turns away not-a-number, which fails both comparisons and gives 0. The
    // cast goes through a 64-bit integer so that negative values wrap to the right bits: -1.0 and
    // 4294967295.0 both become 0xFFFFFFFF.
    if (d.isFloat()) {
        double f = d.asFloat();
        // Colours written as unsigned literals arrive as floats above the Int range.
        if (f >= -2147483648.0 && f < 4294967296.0)
            return lumen::LumColor(static_cast<uint32_t>(static_cast<int64_t>(f)));
        return lumen::LumColor(0);
    }
    return lumen::LumColor(d.toInt());
}

// Scripts receive the signed value, so opaque white arrives as -1.
runtime::Dynamic runtime::Conv<lumen::LumColor, void>::to(lumen::LumColor c) { return runtime::Dynamic(c.value); }

namespace {

using lumen::LumColor;
using runtime::arg;
using runtime::Dynamic;

// Scripts see the colour as an integer, so its class is a set of statics: the colour
// operations take the colour first, and those that change it return the changed colour.
struct LumColorStatics {
    // Exists as a name to hang the script class on; no object of it can be made.
    LumColorStatics() = delete;
    static runtime::ClassInfo& staticClass();
};

Dynamic harmonyRecord(const lumen::ColorHarmonySet& h) {
    return Dynamic::record({{"original", h.original.value}, {"warmer", h.warmer.value}, {"colder", h.colder.value}});
}

// Unwraps the colours to integers, the form in which scripts hold them.
Dynamic colorList(const std::vector<LumColor>& colors) {
    std::vector<Dynamic> items;
    items.reserve(colors.size());
    for (LumColor c : colors) items.emplace_back(c.value);
    return Dynamic::array(std::move(items));
}

// Views and setters of one colour, listed by name so that each is one line.
using IntView = int32_t (*)(LumColor);
using FloatView = double (*)(LumColor);
using IntSetter = LumColor (*)(LumColor, int32_t);
using FloatSetter = LumColor (*)(LumColor, double);
using Derived = LumColor (*)(LumColor);

// Lambdas without captures convert to plain function pointers, so the entries share one type and a
// single loop registers them. A new view needs just an entry here.
const std::pair<const char*, IntView> kIntViews[] = {
    {"get_red", [](LumColor c) { return c.get_red(); }},
    {"get_green", [](LumColor c) { return c.get_green(); }},
    {"get_blue", [](LumColor c) { return c.get_blue(); }},
    {"get_alpha", [](LumColor c) { return c.get_alpha(); }},
};

const std::pair<const char*, FloatView> kFloatViews[] = {
    {"get_redFloat", [](LumColor c) { return c.get_redFloat(); }},
    {"get_greenFloat", [](LumColor c) { return c.get_greenFloat(); }},
    {"get_blueFloat", [](LumColor c) { return c.get_blueFloat(); }},
    {"get_alphaFloat", [](LumColor c) { return c.get_alphaFloat(); }},
    {"maxColor", [](LumColor c) { return c.maxColor(); }},
    {"minColor", [](LumColor c) { return c.minColor(); }},
    {"get_hue", [](LumColor c) { return c.get_hue(); }},
    {"get_saturation", [](LumColor c) { return c.get_saturation(); }},
    {"get_brightness", [](LumColor c) { return c.get_brightness(); }},
    {"get_lightness", [](LumColor c) { return c.get_lightness(); }},
    {"get_cyan", [](LumColor c) { return c.get_cyan(); }},
    {"get_magenta", [](LumColor c) { return c.get_magenta(); }},
    {"get_yellow", [](LumColor c) { return c.get_yellow(); }},
    {"get_black", [](LumColor c) { return c.get_black(); }},
};

// A script cannot change an integer in place, so the setters hand back the changed colour.
const std::pair<const char*, IntSetter> kIntSetters[] = {
    {"set_red", [](LumColor c, int32_t v) { return c.set_red(v), c; }},
    {"set_green", [](LumColor c, int32_t v) { return c.set_green(v), c; }},
    {"set_blue", [](LumColor c, int32_t v) { return c.set_blue(v), c; }},
    {"set_alpha", [](LumColor c, int32_t v) { return c.set_alpha(v), c; }},
    {"set_rgb", [](LumColor c, int32_t v) { return c.set_rgb(v), c; }},
};

// The colour parameter is a copy: the setter changes it, its own return value is dropped by the
// comma, and the changed copy is returned.
const std::pair<const char*, FloatSetter> kFloatSetters[] = {
    {"set_redFloat", [](LumColor c, double v) { return c.set_redFloat(v), c; }},
    {"set_greenFloat", [](LumColor c, double v) { return c.set_greenFloat(v), c; }},
    {"set_blueFloat", [](LumColor c, double v) { return c.set_blueFloat(v), c; }},
    {"set_alphaFloat", [](LumColor c, double v) { return c.set_alphaFloat(v), c; }},
    {"set_hue", [](LumColor c, double v) { return c.set_hue(v), c; }},
    {"set_saturation", [](LumColor c, double v) { return c.set_saturation(v), c; }},
    {"set_brightness", [](LumColor c, double v) { return c.set_brightness(v), c; }},
    {"set_lightness", [](LumColor c, double v) { return c.set_lightness(v), c; }},
    {"set_cyan", [](LumColor c, double v) { return c.set_cyan(v), c; }},
    {"set_magenta", [](LumColor c, double v) { return c.set_magenta(v), c; }},
    {"set_yellow", [](LumColor c, double v) { return c.set_yellow(v), c; }},
    {"set_black", [](LumColor c, double v) { return c.set_black(v), c; }},
};

const std::pair<const char*, Derived> kDerived[] = {
    {"get_rgb", [](LumColor c) { return c.get_rgb(); }},
    {"to24Bit", [](LumColor c) { return c.to24Bit(); }},
    {"getInverted", [](LumColor c) { return c.getInverted(); }},
    {"getComplementHarmony", [](LumColor c) { return c.getComplementHarmony(); }},
};

// Follows LumColor::gradient with an ease that is a script function. Arguments arrive unconverted,
// so missing ones are read as null, and a null ease leaves the factor linear.
Dynamic gradientOf(runtime::Args a) {
    auto at = [&](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
    LumColor c1 = runtime::ConvOf<LumColor>::from(at(0));
    LumColor c2 = runtime::ConvOf<LumColor>::from(at(1));
    int32_t steps = at(2).toInt();
    Dynamic ease = at(3);
    std::vector<Dynamic> items;
    for (int32_t i = 0; i < steps; ++i) {
        // As in the native version, a single step divides 0 by 0; without an ease its entry is 0.
        // A count of zero or less skips the loop and gives an empty array.
        double t = static_cast<double>(i) / static_cast<double>(steps - 1);
        if (!ease.isNull()) {
            Dynamic easeArgs[] = {Dynamic::floatExact(t)};
            t = runtime::callFunction(ease, easeArgs).toFloat();
        }
        items.emplace_back(LumColor::interpolate(c1, c2, t).value);
    }
    return Dynamic::array(std::move(items));
}

// Builds a new map on each read, so a script that alters it does not touch the native table.
Dynamic colorLookupMap() {
    Dynamic map = Dynamic::stringMap();
    for (const LumColor::NamedColor& named : LumColor::colorLookup())
        map.smap().items[named.name] = Dynamic(named.color.value);
    return map;
}

// The work is done by the argument conversion, which has already turned the script's number into a
// colour.
LumColor fromInt(LumColor c) { return c; }
int32_t boundChannel(int32_t v) { return LumColor::boundChannel(v); }
// The colour comes by value in these wrappers, so the setter's reference to itself is copied into
// the result before the parameter goes away.
LumColor setRGB(LumColor c, int32_t r, int32_t g, int32_t b, int32_t a) { return c.setRGB(r, g, b, a); }
LumColor setRGBFloat(LumColor c, double r, double g, double b, double a) { return c.setRGBFloat(r, g, b, a); }
LumColor setHSB(LumColor c, double h, double s, double b, double a) { return c.setHSB(h, s, b, a); }
LumColor setHSL(LumColor c, double h, double s, double l, double a) { return c.setHSL(h, s, l, a); }
LumColor setHSChromaMatch(LumColor c, double h, double s, double ch, double m, double a) {
    return c.setHSChromaMatch(h, s, ch, m, a);
}
LumColor setCMYK(LumColor c, double cy, double m, double y, double k, double a) { return c.setCMYK(cy, m, y, k, a); }
std::string toHexString(LumColor c, bool alpha, bool prefix) { return c.toHexString(alpha, prefix); }
std::string toWebString(LumColor c) { return c.toWebString(); }
std::string getColorInfo(LumColor c) { return c.getColorInfo(); }
LumColor getDarkened(LumColor c, double f) { return c.getDarkened(f); }
LumColor getLightened(LumColor c, double f) { return c.getLightened(f); }
Dynamic getAnalogousHarmony(LumColor c, int32_t t) { return harmonyRecord(c.getAnalogousHarmony(t)); }
Dynamic getSplitComplementHarmony(LumColor c, int32_t t) { return harmonyRecord(c.getSplitComplementHarmony(t)); }
Dynamic getTriadicHarmony(LumColor c) {
    lumen::ColorTriad t = c.getTriadicHarmony();
    return Dynamic::record({{"color1", t.color1.value}, {"color2", t.color2.value}, {"color3", t.color3.value}});
}
Dynamic getHSBColorWheel(int32_t alpha) { return colorList(LumColor::getHSBColorWheel(alpha)); }
// A missing or null argument and an unrecognised text all give null, so a script can tell failure
// from transparent black, which is the integer 0.
Dynamic fromString(runtime::Args a) {
    if (a.empty() || a[0].isNull()) return Dynamic();
    std::optional<LumColor> c = LumColor::fromString(a[0].toString());
    return c ? Dynamic(c->value) : Dynamic();
}

}  // namespace

RT_REFLECT(LumColorStatics, "lumen.util.LumColor", void) {
    // The loop variable must be a reference: the registered address has to point into the lasting
    // table, and a copy would be gone after its turn of the loop.
    for (const LumColor::NamedColor& named : LumColor::colorLookup()) b.staticField(named.name, &named.color.value);
    b.staticProperty("colorLookup", &colorLookupMap, nullptr)
        .staticMethod("fromInt", &fromInt, arg("value"))
        .staticMethod("fromRGB", &LumColor::fromRGB, arg("red"), arg("green"), arg("blue"), arg("alpha", 255))
        .staticMethod("fromRGBFloat", &LumColor::fromRGBFloat, arg("red"), arg("green"), arg("blue"), arg("alpha", 1.0))
        .rawStaticMethod("fromString", &fromString)
        .staticMethod("fromHSB", &LumColor::fromHSB, arg("hue"), arg("saturation"), arg("brightness"),
                      arg("alpha", 1.0))
        .staticMethod("fromHSL", &LumColor::fromHSL, arg("hue"), arg("saturation"), arg("lightness"), arg("alpha", 1.0))
        .staticMethod("fromCMYK", &LumColor::fromCMYK, arg("cyan"), arg("magenta"), arg("yellow"), arg("black"),
                      arg("alpha", 1.0))
        .staticMethod("boundChannel", &boundChannel, arg("value"))
        .staticMethod("multiply", &LumColor::multiply, arg("lhs"), arg("rhs"))
        .staticMethod("add", &LumColor::add, arg("lhs"), arg("rhs"))
        .staticMethod("subtract", &LumColor::subtract, arg("lhs"), arg("rhs"))
        .staticMethod("interpolate", &LumColor::interpolate, arg("color1"), arg("color2"), arg("factor", 0.5))
        .rawStaticMethod("gradient", &gradientOf)
        .staticMethod("getHSBColorWheel", &getHSBColorWheel, arg("alpha", 255));
    // The operations of one colour take it first.
    for (auto [name, fn] : kIntViews) b.staticMethod(name, fn, arg("color"));
    for (auto [name, fn] : kFloatViews) b.staticMethod(name, fn, arg("color"));
    // Names in these tables share one namespace with the methods registered by hand around them,
    // so a new entry needs a name not used there.
    for (auto [name, fn] : kIntSetters) b.staticMethod(name, fn, arg("color"), arg("value"));
    for (auto [name, fn] : kFloatSetters) b.staticMethod(name, fn, arg("color"), arg("value"));
    for (auto [name, fn] : kDerived) b.staticMethod(name, fn, arg("color"));
    b.staticMethod("setRGB", &setRGB, arg("color"), arg("red"), arg("green"), arg("blue"), arg("alpha", 255))
        .staticMethod("setRGBFloat", &setRGBFloat, arg("color"), arg("red"), arg("green"), arg("blue"),
                      arg("alpha", 1.0))
        .staticMethod("setHSB", &setHSB, arg("color"), arg("hue"), arg("saturation"), arg("brightness"), arg("alpha"))
        .staticMethod("setHSL", &setHSL, arg("color"), arg("hue"), arg("saturation"), arg("lightness"), arg("alpha"))
        .staticMethod("setHSChromaMatch", &setHSChromaMatch, arg("color"), arg("hue"), arg("saturation"), arg("chroma"),
                      arg("match"), arg("alpha"))
        .staticMethod("setCMYK", &setCMYK, arg("color"), arg("cyan"), arg("magenta"), arg("yellow"), arg("black"),
                      arg("alpha", 1.0))
        .staticMethod("toHexString", &toHexString, arg("color"), arg("alpha", true), arg("prefix", true))
        .staticMethod("toWebString", &toWebString, arg("color"))
        .staticMethod("getDarkened", &getDarkened, arg("color"), arg("factor", 0.2))
        .staticMethod("getLightened", &getLightened, arg("color"), arg("factor", 0.2))
        .staticMethod("getAnalogousHarmony", &getAnalogousHarmony, arg("color"), arg("threshold", 30))
        .staticMethod("getSplitComplementHarmony", &getSplitComplementHarmony, arg("color"), arg("threshold", 30))
        .staticMethod("getTriadicHarmony", &getTriadicHarmony, arg("color"))
        .staticMethod("getColorInfo", &getColorInfo, arg("color"));
}
