// The colour swap: its numbers reach the program's uniforms, and the program's pixels as a
// window draws them (needs a display: xvfb-run).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CameraWindow.hpp"
#include "lumen/addons/display/LumRuntimeShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/Renderer.hpp"
#include "platform/ShaderParameter.hpp"
#include "runtime/Reflect.hpp"
#include "source/ColorSwap.hpp"

using bmtest::nearColor;
using lumen::test::Art;
using lumen::test::solidArt;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

std::vector<double> uTime(const ColorSwap& c) { return c.shader->uTime->value.value_or(std::vector<double>{}); }

class ColorSwapPixels : public CameraWindow {
protected:
    struct Draw {
        const Art* art;
        int x, y;
        ColorSwap* swap;
    };
    Ref<platform::BitmapData> frameOf(const std::vector<Draw>& draws) {
        return frame([&] {
            for (const Draw& d : draws) {
                lumen::LumMatrix m(1, 0, 0, 1, d.x, d.y);
                camera->drawPixels(d.art->frame, nullptr, m, nullptr, std::nullopt, false, d.swap->shader.get());
            }
        });
    }
};

}  // namespace

TEST(ColorSwap, SettersWriteTheUniformAndPlainWritesDoNot) {
    Ref<ColorSwap> owner = runtime::make<ColorSwap>();
    ColorSwap& c = *owner;
    EXPECT_EQ(uTime(c), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(c.shader->awesomeOutline->value, std::optional<std::vector<double>>(std::vector<double>{0}));
    EXPECT_EQ(c.set_saturation(0.3), 0.3);
    EXPECT_EQ(uTime(c), (std::vector<double>{0, 0.3, 0}));
    c.set_hue(-2.5);  // neither clamped nor wrapped
    c.set_brightness(7);
    EXPECT_EQ(uTime(c), (std::vector<double>{-2.5, 0.3, 7}));

    // By name: property access runs the setter, a plain write stores the field alone.
    const Dynamic d(&c);
    Reflect::setProperty(d, "brightness", Dynamic(0.25));
    EXPECT_EQ(uTime(c)[2], 0.25);
    Reflect::setField(d, "hue", Dynamic(0.75));
    EXPECT_EQ(c.hue, 0.75);
    EXPECT_EQ(uTime(c)[0], -2.5);
    EXPECT_EQ(Reflect::callMethod(d, Reflect::field(d, "set_hue"), std::vector<Dynamic>{Dynamic(0.5)}), Dynamic(0.5));
    EXPECT_EQ(uTime(c)[0], 0.5);

    // A shorter list grows to hold the element.
    c.shader->uTime->value = std::vector<double>{};
    c.set_brightness(0.1);
    EXPECT_EQ(uTime(c), (std::vector<double>{0, 0, 0.1}));

    // The shader field takes only colour-swap programs.
    const auto kept = c.shader;
    EXPECT_THROW(Reflect::setField(d, "shader", Dynamic(runtime::make<lumen::LumGraphicsShader>())), runtime::Exception);
    EXPECT_EQ(c.shader, kept);
    EXPECT_NE(Reflect::field(Dynamic(runtime::make<ColorSwapShader>()), "uTime"), Dynamic());
}

TEST_F(ColorSwapPixels, HueSaturationAndBrightnessOverATableOfTexels) {
    const struct {
        uint32_t texel;
        double hue, saturation, brightness;
        uint32_t drawn;
    } cases[] = {
        {0xFF3366CC, 0, 0, 0, 0xFF3366CC},      // the defaults draw the texture unchanged
        {0xFFFF0000, 0.5, 0, 0, 0xFF00FFFF},    // red half a turn round is cyan
        {0xFFFF0000, 1.0, 0, 0, 0xFFFF0000},    // whole turns wrap
        {0xFFFF0000, -1.0, 0, 0, 0xFFFF0000},
        {0xFFFF0000, 2.0, 0, 0, 0xFFFF0000},
        {0xFF804040, 0, -1, 0, 0xFF808080},     // no saturation: grey at the value
        {0xFF804040, 0, -3, 0, 0xFF808080},
        {0xFF808080, 0, 1, 0, 0xFF800000},      // grey at full saturation takes hue 0: red
        {0xFF808080, 1.0 / 3, 5, 0, 0xFF008000},
        {0xFF804040, 0, 0, -1, 0xFF000000},     // value times 0: black, alpha kept
        {0xFF804040, 0, 0, -2, 0xFF000000},
        {0xFF804040, 0, 0, 1, 0xFFFF8080},      // value doubled
        {0xFFFF8080, 0, 0, 1, 0xFFFFFFFF},      // bright channels saturate
    };
    const int n = int(std::size(cases));
    std::vector<Art> arts;
    std::vector<Ref<ColorSwap>> swaps;
    std::vector<Draw> draws;
    arts.reserve(n);
    for (int i = 0; i < n; ++i) {
        arts.push_back(solidArt(8, 8, cases[i].texel));
        auto s = runtime::make<ColorSwap>();
        s->set_hue(cases[i].hue);
        s->set_saturation(cases[i].saturation);
        s->set_brightness(cases[i].brightness);
        swaps.push_back(s);
    }
    for (int i = 0; i < n; ++i) draws.push_back(Draw{&arts[size_t(i)], 10 + 20 * i % 300, 20 + 20 * (i / 15), swaps[size_t(i)].get()});
    Ref<platform::BitmapData> shot = frameOf(draws);
    for (int i = 0; i < n; ++i) {
        const Draw& d = draws[size_t(i)];
        EXPECT_TRUE(nearColor(shot->getPixel32(d.x + 4, d.y + 4), cases[i].drawn, 2)) << "case " << i;
        EXPECT_TRUE(nearColor(shot->getPixel32(d.x + 9, d.y + 4), kBack)) << "case " << i;
    }
}

// A transparent texel stays transparent whatever the numbers; the outline turns texels of
// alpha 0.5 or less white where the texel three away has any alpha, and leaves opaque ones.
TEST_F(ColorSwapPixels, TransparentTexelsAndTheOutline) {
    Art art = solidArt(12, 12, 0x00000000);
    art.bitmap->setPixel32(5, 5, 0xFFFF0000);
    Art art2 = solidArt(12, 12, 0x00000000);
    art2.bitmap->setPixel32(5, 5, 0xFFFF0000);
    auto plain = runtime::make<ColorSwap>();
    plain->set_hue(0.3);
    plain->set_saturation(-0.5);
    plain->set_brightness(2);
    auto outlined = runtime::make<ColorSwap>();
    outlined->shader->awesomeOutline->value = std::vector<double>{1};
    Ref<platform::BitmapData> shot = frameOf({{&art, 20, 20, plain.get()}, {&art2, 100, 20, outlined.get()}});
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x != 5 || y != 5) {
                ASSERT_TRUE(nearColor(shot->getPixel32(20 + x, 20 + y), kBack)) << x << "," << y;
            }

    const int ox = 100, oy = 20;
    EXPECT_TRUE(nearColor(shot->getPixel32(ox + 5, oy + 5), 0xFFFF0000));  // opaque: untouched
    for (auto [x, y] : {std::pair{8, 5}, {2, 5}, {5, 8}, {5, 2}})
        EXPECT_TRUE(nearColor(shot->getPixel32(ox + x, oy + y), 0xFFFFFFFF)) << x << "," << y;
    for (auto [x, y] : {std::pair{6, 5}, {4, 5}, {5, 6}, {7, 7}, {8, 8}, {0, 0}})
        EXPECT_TRUE(nearColor(shot->getPixel32(ox + x, oy + y), kBack)) << x << "," << y;
}

namespace {

// Pure red turned `hue` round the colour wheel, as the program computes it.
uint32_t redTurned(double hue) {
    uint32_t argb = 0xFF000000u;
    const double k[3] = {1.0, 2.0 / 3.0, 1.0 / 3.0};
    for (int c = 0; c < 3; ++c) {
        const double f = hue + k[c] - std::floor(hue + k[c]);
        const double v = std::clamp(std::fabs(f * 6.0 - 3.0) - 1.0, 0.0, 1.0);
        argb |= uint32_t(std::lround(v * 255)) << (16 - 8 * c);
    }
    return argb;
}

uint64_t linked() { return platform::Renderer::current()->programsLinked(); }

}  // namespace

// Every note carries its own colour swap; fifty of them on screen at once still compile one
// program between them, and each draws in its own hue.
TEST_F(ColorSwapPixels, ManySwapsShareOneProgramAndKeepTheirOwnHues) {
    constexpr int kCount = 50;
    std::vector<Art> arts;
    arts.reserve(kCount);
    for (int i = 0; i < kCount; ++i) arts.push_back(solidArt(8, 8, 0xFFFF0000));
    frameOf({});  // the camera's own programs
    const uint64_t before = linked();
    std::vector<Ref<ColorSwap>> swaps;
    std::vector<Draw> draws;
    for (int i = 0; i < kCount; ++i) {
        swaps.push_back(runtime::make<ColorSwap>());
        swaps.back()->set_hue(double(i) / kCount);
        draws.push_back(Draw{&arts[size_t(i)], 10 + 30 * (i % 10), 20 + 30 * (i / 10), swaps.back().get()});
    }
    for (int pass = 0; pass < 2; ++pass) {
        Ref<platform::BitmapData> shot = frameOf(draws);
        for (int i = 0; i < kCount; ++i) {
            const Draw& d = draws[size_t(i)];
            EXPECT_TRUE(nearColor(shot->getPixel32(d.x + 4, d.y + 4), redTurned(double(i) / kCount), 3))
                << "pass " << pass << ", swap " << i;
        }
    }
    EXPECT_EQ(linked() - before, 1u);

    // A swap going while the others draw on: they keep drawing right, and new ones link nothing.
    swaps[0] = nullptr;
    swaps[1] = nullptr;
    draws.erase(draws.begin(), draws.begin() + 2);
    for (int i = 0; i < 2; ++i) {
        swaps.push_back(runtime::make<ColorSwap>());
        swaps.back()->setFromHSV(120.0 * i, 0, 0);
        draws.push_back(Draw{&arts[size_t(i)], 10 + 30 * i, 200, swaps.back().get()});
    }
    Ref<platform::BitmapData> shot = frameOf(draws);
    for (size_t i = 0; i + 2 < draws.size(); ++i)
        EXPECT_TRUE(nearColor(shot->getPixel32(draws[i].x + 4, draws[i].y + 4), redTurned(double(i + 2) / kCount), 3))
            << "swap " << i + 2;
    EXPECT_TRUE(nearColor(shot->getPixel32(14, 204), 0xFFFF0000, 3));
    EXPECT_TRUE(nearColor(shot->getPixel32(44, 204), 0xFF00FF00, 3));
    EXPECT_EQ(linked() - before, 1u);
}

// A mod's shader with a text of its own still compiles its own program; a second one of the
// same text shares it, with its own values.
TEST_F(ColorSwapPixels, ARuntimeShaderOfANewTextLinksItsOwn) {
    Art a = solidArt(8, 8, 0xFFFFFFFF), b = solidArt(8, 8, 0xFFFFFFFF), c = solidArt(8, 8, 0xFFFFFFFF);
    auto swap = runtime::make<ColorSwap>();
    swap->set_brightness(-0.5);
    frameOf({{&a, 20, 20, swap.get()}});
    const uint64_t before = linked();
    const std::string text = R"(
        #pragma header
        uniform vec3 tint;
        void main(void) {
            gl_FragColor = vec4(tint, 1.0) * lumen_texture2D(bitmap, openfl_TextureCoordv).a;
        }
    )";
    auto first = runtime::make<lumen::LumRuntimeShader>(text);
    auto second = runtime::make<lumen::LumRuntimeShader>(text);
    first->setFloatArray("tint", Dynamic::array({Dynamic(0.0), Dynamic(0.0), Dynamic(1.0)}));
    second->setFloatArray("tint", Dynamic::array({Dynamic(1.0), Dynamic(1.0), Dynamic(0.0)}));
    Ref<platform::BitmapData> shot = frame([&] {
        const std::pair<Art*, lumen::LumGraphicsShader*> items[] = {
            {&a, swap->shader.get()}, {&b, first.get()}, {&c, second.get()}};
        int x = 20;
        for (auto [art, shader] : items) {
            camera->drawPixels(art->frame, nullptr, lumen::LumMatrix(1, 0, 0, 1, x, 20), nullptr, std::nullopt, false,
                               shader);
            x += 40;
        }
    });
    EXPECT_TRUE(nearColor(shot->getPixel32(24, 24), 0xFF808080, 3));
    EXPECT_TRUE(nearColor(shot->getPixel32(64, 24), 0xFF0000FF, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(104, 24), 0xFFFFFF00, 2));
    EXPECT_EQ(linked() - before, 1u);
}
