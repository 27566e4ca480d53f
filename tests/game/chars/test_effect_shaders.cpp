// The wiggle effect and the camera effect shaders: the holders' numbers reach the uniforms,
// and the programs' pixels as a window draws them (needs a display: xvfb-run).

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/CameraWindow.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/DisplaySprite.hpp"
#include "platform/ShaderFilter.hpp"
#include "platform/ShaderParameter.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/WiggleEffect.hpp"
#include "source/utils/Bloom.hpp"
#include "source/utils/ChromaticAberration.hpp"
#include "source/utils/ContrastShader.hpp"
#include "source/utils/ModShaders.hpp"
#include "source/utils/NoiseShader.hpp"

using bmtest::nearColor;
using lumen::test::Art;
using lumen::test::solidArt;
using runtime::Dynamic;
using runtime::Ref;
using runtime::make;

namespace {

using Values = std::optional<std::vector<double>>;
// Wraps a number in the type a parameter's value has, so one comparison checks presence, length
// and number together. A parameter never set holds no list at all and so differs from one(0).
Values one(double v) { return std::vector<double>{v}; }

// The shift picks the byte of an ARGB colour: 16 red, 8 green, 0 blue. channel(0xFF406080, 16) is
// 0x40.
uint32_t channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

}  // namespace

// A new effect sends its clock at once but not its type: the holder already says DREAMY while the
// type's uniform has no value until the setter runs. The rest of the test depends on that order,
// setters first, then the clock.
TEST(WiggleEffect, ItsNumbersReachTheUniforms) {
    auto w = make<WiggleEffect>();
    EXPECT_EQ(w->shader->uTime->value, one(0));
    EXPECT_EQ(w->effectType, WiggleEffectType::DREAMY);
    EXPECT_FALSE(w->shader->effectType->value.has_value());
    for (auto* p : {&w->shader->uSpeed, &w->shader->uFrequency, &w->shader->uWaveAmplitude})
        EXPECT_FALSE((*p)->value.has_value());

    // The setter returns the type it was given even when it has no such type; the shader is then
    // sent -1 instead of the stray number, so 7 comes back as 7 but reaches the uniform as -1.
    const struct {
        WiggleEffectType type;
        double sent;
    } types[] = {{WiggleEffectType::DREAMY, 0}, {WiggleEffectType::WAVY, 1}, {WiggleEffectType::FLAG, 4},
                 {WiggleEffectType(7), -1}, {WiggleEffectType(-3), -1}};
    for (const auto& t : types) {
        EXPECT_EQ(w->set_effectType(t.type), t.type);
        EXPECT_EQ(w->shader->effectType->value, one(t.sent));
    }
    EXPECT_EQ(w->set_waveSpeed(2), 2);
    EXPECT_EQ(w->set_waveFrequency(5), 5);
    EXPECT_EQ(w->set_waveAmplitude(0.1), 0.1);
    EXPECT_EQ(w->shader->uSpeed->value, one(2));
    EXPECT_EQ(w->shader->uFrequency->value, one(5));
    EXPECT_EQ(w->shader->uWaveAmplitude->value, one(0.1));

    // Two updates bring the clock to 1, and setValue replaces that instead of adding to it: 3, not
    // 4. The next update goes on from the new time, 3 + 0.5 = 3.5.
    w->update(0.5);
    w->update(0.5);
    w->setValue(3.0);
    EXPECT_EQ(w->shader->uTime->value, one(3));
    w->update(0.5);
    EXPECT_EQ(w->shader->uTime->value, one(3.5));
    // A list that is present but empty counts as time zero, so the update must not read its first
    // element: 0 + 0.25 = 0.25.
    w->shader->uTime->value = std::vector<double>{};
    w->update(0.25);
    EXPECT_EQ(w->shader->uTime->value, one(0.25));

    // By name: the properties go through their setters; the types by their enumeration.
    const Dynamic d(w.get());
    runtime::Reflect::setProperty(d, "waveAmplitude", Dynamic(0.5));
    EXPECT_EQ(w->shader->uWaveAmplitude->value, one(0.5));
    const runtime::EnumInfo* types2 = runtime::Type::resolveEnum("WiggleEffectType");
    ASSERT_NE(types2, nullptr);
    runtime::Reflect::setProperty(d, "effectType", types2->value(types2->indexOf("HEAT_WAVE_VERTICAL")));
    EXPECT_EQ(w->shader->effectType->value, one(3));
    // The plain number 2 lies among the numbers that are sent for real types, yet it arrives as
    // -1. Through reflection a type has to come as a value of the enumeration, as in the step
    // before.
    runtime::Reflect::setProperty(d, "effectType", Dynamic(2));  // not one of the five
    EXPECT_EQ(w->shader->effectType->value, one(-1));
}

// The holder starts its shaders from zeroes, and its update adds the elapsed time to the noise
// shader's iTime alone. The other amounts belong to whoever sets them and must survive each
// update.
TEST(ModShaders, TheHolderZeroesItsShadersAndOnlyAdvancesTheNoiseClock) {
    auto m = make<utils::ModShaders>();
    EXPECT_EQ(m->noise->iTime->value, one(0));
    EXPECT_EQ(m->bloom->intensity->value, one(0));
    EXPECT_EQ(m->chroma->aberrationAmount->value, one(0));
    EXPECT_EQ(m->contrast->intensity->value, one(0));
    // Values other than zero are set before the updates, so an update that zeroed the amounts
    // again would be noticed.
    m->contrast->intensity->value = one(1);
    m->chroma->aberrationAmount->value = one(0.041);
    m->update(0.25);
    m->update(0.5);
    EXPECT_EQ(m->noise->iTime->value, one(0.75));
    EXPECT_EQ(m->contrast->intensity->value, one(1));
    EXPECT_EQ(m->chroma->aberrationAmount->value, one(0.041));
    EXPECT_EQ(m->bloom->intensity->value, one(0));
    EXPECT_FALSE(m->contrast->getParameter("iTime")->value.has_value());  // its own clock stays
    // The image-function texts also have the biased sampling form.
    EXPECT_NE(m->noise->glFragmentSource.find("lumen_texture2D(sampler2D bitmap, vec2 coord, float bias)"),
              std::string::npos);
    EXPECT_NE(m->noise->glFragmentSource.find("texture2D(bitmap, coord, bias)"), std::string::npos);
    // With the value taken away the clock starts over from zero: 0.5, not 0.75 + 0.5 = 1.25.
    m->noise->iTime->value.reset();
    m->update(0.5);
    EXPECT_EQ(m->noise->iTime->value, one(0.5));

    // The parameter is looked up by its name on the given shader. An unknown name and a null
    // shader have no expectation of their own: those calls pass by returning normally.
    m->setValue(m->bloom.get(), "intensity", 0.7);
    EXPECT_EQ(m->bloom->intensity->value, one(0.7));
    m->setValue(m->bloom.get(), "nosuch", 0.7);  // nothing
    m->setValue(nullptr, "intensity", 0.7);

    // Scripts reach the parameters by name, the image-function names too.
    const Dynamic noise(m->noise.get());
    EXPECT_TRUE(runtime::Reflect::field(noise, "iTime").isInstance());
    EXPECT_TRUE(runtime::Reflect::field(noise, "iMouse").isInstance());
    EXPECT_TRUE(runtime::Reflect::field(noise, "iChannel1").isInstance());
    EXPECT_TRUE(runtime::Reflect::field(Dynamic(m->contrast.get()), "iTime").isInstance());
    // The lookup by text needs the package in front for the classes in utils, while the wiggle
    // classes stand without one.
    for (const char* name : {"utils.ModShaders", "utils.Effect", "utils.NoiseShader", "utils.Bloom",
                             "utils.ChromaticAberration", "utils.ContrastShader", "WiggleEffect", "WiggleShader"})
        EXPECT_NE(runtime::Type::resolveClass(name), nullptr) << name;
}

namespace {

// Two ways to see a shader's pixels: drawn() gives it to the draw call of one picture, filtered()
// draws the picture plainly and lets the camera's filters change the result. Both return the
// finished frame for reading single pixels.
class EffectPixels : public CameraWindow {
protected:
    static constexpr int kArt = 64;
    // Left half red, right half blue.
    static Art halves() {
        Art a = solidArt(kArt, kArt, 0xFFFF0000);
        a.bitmap->fillRect(platform::Rect{kArt / 2, 0, kArt / 2, kArt}, 0xFF0000FF);
        return a;
    }
    // The matrix only moves the picture, so picture pixel (px, py) lands at window pixel (x + px,
    // y + py). With the default place, reading (20 + 4, 40) looks at picture pixel (4, 20).
    Ref<platform::BitmapData> drawn(const Art& art, lumen::LumGraphicsShader* shader, int x = 20, int y = 20) {
        return frame([&] {
            lumen::LumMatrix m(1, 0, 0, 1, x, y);
            camera->drawPixels(art.frame, nullptr, m, nullptr, std::nullopt, false, shader);
        });
    }
    // The whole camera covered by one picture, seen through the filters.
    Ref<platform::BitmapData> filtered(const Art& art, std::vector<Ref<lumen::LumGraphicsShader>> shaders) {
        // The list keeps the order of the shaders given, one filter each. The draw call below
        // passes no shader, so whatever differs from the art comes from the filters.
        platform::DisplayFilterList list;
        for (auto& s : shaders) list.push_back(make<platform::ShaderFilter>(s));
        camera->setFilters(std::make_shared<platform::DisplayFilterList>(list));
        camera->update(0);
        return frame([&] {
            lumen::LumMatrix m(1, 0, 0, 1, 0, 0);
            camera->drawPixels(art.frame, nullptr, m, nullptr, std::nullopt, false, nullptr);
        });
    }
};

}  // namespace

TEST_F(EffectPixels, TheWiggleMovesPixelsByItsTypeAndTime) {
    Art art = halves();
    auto w = make<WiggleEffect>();
    // Never changed: the plain picture.
    auto shot = drawn(art, w->shader.get());
    EXPECT_TRUE(nearColor(shot->getPixel32(20 + 20, 40), 0xFFFF0000));
    EXPECT_TRUE(nearColor(shot->getPixel32(20 + 40, 40), 0xFF0000FF));

    // sin(t x s) = 1: a quarter of the picture's width to the sampled x for the sideways types.
    w->set_waveSpeed(1);
    // At frequency 0 the wave is the same for the whole picture, so the shift is 0.25 x 64 = 16
    // pixels everywhere. Pixel 20 samples 36, in the blue half from 32 on; pixel 4 samples 20 and
    // stays red.
    w->set_waveFrequency(0);
    w->set_waveAmplitude(0.25);
    w->setValue(M_PI / 2);
    const struct {
        WiggleEffectType type;
        uint32_t at20, at4;
    } cases[] = {{WiggleEffectType::DREAMY, 0xFF0000FF, 0xFFFF0000},
                 {WiggleEffectType::WAVY, 0xFFFF0000, 0xFFFF0000},  // moves up and down only
                 {WiggleEffectType::HEAT_WAVE_HORIZONTAL, 0xFF0000FF, 0xFFFF0000},
                 {WiggleEffectType::HEAT_WAVE_VERTICAL, 0xFFFF0000, 0xFFFF0000},
                 {WiggleEffectType(9), 0xFFFF0000, 0xFFFF0000}};
    for (const auto& c : cases) {
        w->set_effectType(c.type);
        shot = drawn(art, w->shader.get());
        EXPECT_TRUE(nearColor(shot->getPixel32(20 + 20, 40), c.at20)) << int(c.type);
        EXPECT_TRUE(nearColor(shot->getPixel32(20 + 4, 40), c.at4)) << int(c.type);
    }
    // The clock moves the waves: at sin = -1 the sampled x goes the other way.
    w->set_effectType(WiggleEffectType::DREAMY);
    // Now the shift is -16: pixel 44, blue in the plain picture, samples 28 and turns red, and
    // pixel 20 samples 4 and stays red.
    w->setValue(-M_PI / 2);
    shot = drawn(art, w->shader.get());
    EXPECT_TRUE(nearColor(shot->getPixel32(20 + 44, 40), 0xFFFF0000));
    EXPECT_TRUE(nearColor(shot->getPixel32(20 + 20, 40), 0xFFFF0000));

    // The flag moves both ways, each from the undisplaced coordinate: rows differ.
    w->set_effectType(WiggleEffectType::FLAG);
    w->set_waveFrequency(0);
    w->setValue(0);
    shot = drawn(art, w->shader.get());
    // One column is read over the picture's full height, 4 pixels left of the colour border at 32.
    // The set keeps different colours only, so a second entry means that some rows were shifted
    // across the border and others were not.
    std::set<uint32_t> column;
    for (int y = 0; y < kArt; ++y) column.insert(shot->getPixel32(20 + 28, 20 + y));
    EXPECT_GT(column.size(), 1u);
}

// Each channel's distance from the middle is multiplied by the intensity. At 2, 0x60 is about 32
// below the middle and goes to about 64 below, 0x40; 0x40 goes down to 0. At 0 all channels meet
// at 0x80, and at -1 the colours are inverted, 0x40 to 0xBF.
TEST_F(EffectPixels, ContrastAroundMidGrey) {
    Art art = solidArt(kWidth, kHeight, 0xFF406080);
    auto contrast = make<utils::ContrastShader>();
    const struct {
        double intensity;
        uint32_t drawn;
    } cases[] = {{0, 0xFF808080}, {1, 0xFF406080}, {2, 0xFF004080}, {-1, 0xFFBF9F80}};
    for (const auto& c : cases) {
        contrast->intensity->value = one(c.intensity);
        auto shot = filtered(art, {contrast});
        EXPECT_TRUE(nearColor(shot->getPixel32(160, 120), c.drawn, 2)) << c.intensity << " " << std::hex
                                                                      << shot->getPixel32(160, 120);
        // A corner is read as well as the centre, since the filter has to cover the whole camera.
        EXPECT_TRUE(nearColor(shot->getPixel32(3, 3), c.drawn, 2)) << c.intensity;
    }
}

// A single flat colour makes the result one factor per channel, which can be worked out by hand;
// the three channels differ so that one of them reaches the clamp.
TEST_F(EffectPixels, BloomBrightensFlatAreasAndZeroKeepsThePicture) {
    Art art = solidArt(kWidth, kHeight, 0xFF204060);
    auto bloom = make<utils::Bloom>();
    bloom->intensity->value = one(0);
    auto shot = filtered(art, {bloom});
    EXPECT_TRUE(nearColor(shot->getPixel32(160, 120), 0xFF204060, 2));
    bloom->intensity->value = one(1);
    shot = filtered(art, {bloom});
    // 2.96 times: 0x20 -> 0x5F, 0x40 -> 0xBD, 0x60 -> 0xFF (clamped)
    EXPECT_TRUE(nearColor(shot->getPixel32(160, 120), 0xFF5FBDFF, 3)) << std::hex << shot->getPixel32(160, 120);
}

TEST_F(EffectPixels, ChromaticAberrationPullsRedAndBlueApartTowardTheEdges) {
    // Left half red, right half green.
    Art art = solidArt(kWidth, kHeight, 0xFFFF0000);
    art.bitmap->fillRect(platform::Rect{kWidth / 2, 0, kWidth / 2, kHeight}, 0xFF00FF00);
    auto chroma = make<utils::ChromaticAberration>();
    // Amount 0 gives the reference: the same two edge pixels show their own halves' colours before
    // the channels are pulled apart.
    chroma->aberrationAmount->value = one(0);
    auto shot = filtered(art, {chroma});
    EXPECT_TRUE(nearColor(shot->getPixel32(288, 120), 0xFF00FF00));
    EXPECT_TRUE(nearColor(shot->getPixel32(30, 120), 0xFFFF0000));

    // At x 288 the pixel keeps its own green and gains red from the other half, which makes
    // yellow. At x 30 the red is fetched from the green half, where there is none, and the pixel's
    // own green and blue are 0, so black is left.
    chroma->aberrationAmount->value = one(8);
    shot = filtered(art, {chroma});
    // Near the right edge the red sample comes from the red half; near the centre nothing moves.
    EXPECT_TRUE(nearColor(shot->getPixel32(288, 120), 0xFFFFFF00, 2)) << std::hex << shot->getPixel32(288, 120);
    EXPECT_TRUE(nearColor(shot->getPixel32(170, 120), 0xFF00FF00, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(150, 120), 0xFFFF0000, 2));
    // Near the left edge the red sample comes from the green half: red is lost there too.
    EXPECT_TRUE(nearColor(shot->getPixel32(30, 120), 0xFF000000, 2)) << std::hex << shot->getPixel32(30, 120);
}

// The grain is not compared with fixed pixels: the test asks for variety along a row, for a change
// when the clock moves, and for limits on how far the colours may stray.
TEST_F(EffectPixels, NoiseIsGrainyAndMovesWithItsClock) {
    Art art = solidArt(kWidth, kHeight, 0xFF404040);
    auto holder = make<utils::ModShaders>();
    auto first = filtered(art, {holder->noise});
    std::set<uint32_t> colours;
    for (int x = 0; x < 64; ++x) {
        const uint32_t c = first->getPixel32(100 + x, 100);
        colours.insert(c);
        // The art's red is 0x40; one step lower is let through for rounding.
        EXPECT_GE(channel(c, 16), 0x3F);  // grain only adds
    }
    EXPECT_GT(colours.size(), 4u);
    holder->update(0.3);
    auto later = filtered(art, {holder->noise});
    int changed = 0;
    // Each comparison adds 0 or 1, so this counts the pixels that differ at the same place. More
    // than a quarter of the 64 must change after 0.3 seconds.
    for (int x = 0; x < 64; ++x) changed += later->getPixel32(100 + x, 100) != first->getPixel32(100 + x, 100);
    EXPECT_GT(changed, 16);

    // The game-over screen's pair with the holder's zeroes: the colours stay near the picture.
    auto both = filtered(art, {holder->noise, holder->chroma});
    // The red may rise by at most 0x20 above the picture's 0x40, and the alpha must stay full
    // after both filters.
    for (int x = 0; x < 64; x += 8) {
        const uint32_t c = both->getPixel32(100 + x, 100);
        EXPECT_LE(channel(c, 16), 0x60) << std::hex << c;
        EXPECT_EQ(c >> 24, 0xFFu);
    }
}
