// Drawing bitmaps with a colour transform and a blend mode, and colour transforms applied in
// place: what the trail area's fade and stamps stand on.

#include <gtest/gtest.h>

#include <chrono>

#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"

using platform::BitmapData;
using platform::BlendMode;
using runtime::make;

namespace {

TEST(BitmapBlend, ModesMixOpaqueColoursChannelByChannel) {
    struct Case {
        std::optional<BlendMode> mode;
        uint32_t source, below, result;
    };
    const Case cases[] = {
        {std::nullopt, 0xFF804020, 0xFF2040C0, 0xFF804020},
        {BlendMode::NORMAL, 0xFF804020, 0xFF2040C0, 0xFF804020},
        {BlendMode::ADD, 0xFF804020, 0xFF9040C0, 0xFFFF80E0},
        {BlendMode::MULTIPLY, 0xFFFF8000, 0xFF80FF40, 0xFF808000},
        {BlendMode::SCREEN, 0xFF000080, 0xFF808080, 0xFF8080C0},
        {BlendMode::SUBTRACT, 0xFF204080, 0xFF8040FF, 0xFF60007F},
        {BlendMode::DIFFERENCE, 0xFF204080, 0xFF80FF00, 0xFF60BF80},
        {BlendMode::LIGHTEN, 0xFF204080, 0xFF80FF00, 0xFF80FF80},
        {BlendMode::DARKEN, 0xFF204080, 0xFF80FF00, 0xFF204000},
        {BlendMode::ERASE, 0xFF204080, 0xFF80FF00, 0x0080FF00},  // the source takes the alpha away
        {BlendMode::ADD, 0xFF804020, 0x00000000, 0xFF804020},  // nothing below: the source
        {BlendMode::ADD, 0x00FFFFFF, 0xFF102030, 0xFF102030},  // a clear source changes nothing
    };
    const lumen::LumMatrix identity;
    for (const Case& c : cases) {
        auto target = make<BitmapData>(2, 2, true, c.below);
        auto source = make<BitmapData>(2, 2, true, c.source);
        lumen::drawBitmap(*target, *source, identity, false, nullptr, c.mode.value_or(BlendMode::NORMAL));
        EXPECT_EQ(target->getPixel32(1, 1), c.result) << std::hex << c.source << " on " << c.below;
    }
    // Half a source added: the result lies halfway between the pixel below and the sum.
    auto below = make<BitmapData>(1, 1, true, 0xFF400000);
    auto half = make<BitmapData>(1, 1, true, 0x80400000);
    lumen::drawBitmap(*below, *half, identity, false, nullptr, BlendMode::ADD);
    EXPECT_NEAR(double((below->getPixel32(0, 0) >> 16) & 0xFF), 0x40 + 0x20, 1);
}

TEST(BitmapBlend, TheTransformChangesTheSourceBeforeItLands) {
    auto target = make<BitmapData>(4, 4, true, 0xFF000000);
    auto source = make<BitmapData>(2, 2, true, 0xFF8040FF);
    const platform::ColorTransform t(0.5, 1, 1, 1, 0, 10, -300, 0);
    lumen::LumMatrix at(1, 0, 0, 1, 1, 1);
    lumen::drawBitmap(*target, *source, at, false, nullptr, BlendMode::NORMAL, &t);
    EXPECT_EQ(target->getPixel32(1, 1), 0xFF404A00u);
    EXPECT_EQ(target->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(source->getPixel32(0, 0), 0xFF8040FFu);  // the source is left as it was
}

// Bounds far beyond any int (an atlas element placed at y 6.7e16), infinite or not a number
// are clamped before they become pixels: what misses the target draws nothing at once, and what
// covers it fills it; walking the unclamped columns took half a minute.
TEST(BitmapBlend, FarOffOrUnboundedBoundsDrawOnlyWhatLandsOnTheTargetAtOnce) {
    constexpr double kHuge = 66666666666666664.0;
    struct Case {
        const char* what;
        lumen::LumMatrix m;
        uint32_t result;
    };
    const Case cases[] = {
        {"far below", lumen::LumMatrix(1, 0, 0, 1, 0, kHuge), 0xFF000000},
        {"far above", lumen::LumMatrix(1, 0, 0, 1, 0, -kHuge), 0xFF000000},
        {"far right", lumen::LumMatrix(1, 0, 0, 1, kHuge, 0), 0xFF000000},
        {"far left", lumen::LumMatrix(1, 0, 0, 1, -kHuge, 0), 0xFF000000},
        {"corners not a number", lumen::LumMatrix(1e308, 0, -1e308, 1e-308, 0, 0), 0xFF000000},
        {"stretched over the target", lumen::LumMatrix(1e12, 0, 0, 1e12, -4e12, -4e12), 0xFF8040FF},
        {"stretched to infinity", lumen::LumMatrix(1e308, 0, 0, 1, -1e308, 0), 0xFF8040FF},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        auto target = make<BitmapData>(8, 8, true, 0xFF000000);
        auto source = make<BitmapData>(8, 8, true, 0xFF8040FF);
        lumen::drawBitmap(*target, *source, c.m, false, nullptr, BlendMode::NORMAL);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(target->getPixel32(x, y), c.result) << c.what << " at " << x << "," << y;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(BitmapBlend, ColourTransformsInPlaceFloorClampAndClip) {
    auto bmp = make<BitmapData>(4, 4, true, 0xC8FF8001);
    lumen::applyColorTransform(*bmp, platform::Rect{2, 2, 10, 10}, platform::ColorTransform(1, 0.5, 2, 0.8, 0, 0, 300, 0));
    EXPECT_EQ(bmp->getPixel32(3, 3), 0xA0FF40FFu);  // alpha 200 * 0.8, green floored, blue clamped
    EXPECT_EQ(bmp->getPixel32(1, 1), 0xC8FF8001u);  // outside the rectangle
    const platform::ColorTransform fade(1, 1, 1, 0.8);
    for (int i = 0; i < 3; ++i) lumen::applyColorTransform(*bmp, platform::Rect{0, 0, 1, 1}, fade);
    EXPECT_EQ(bmp->getPixel32(0, 0) >> 24, 102u);  // 200, 160, 128, 102.4: each step floored
    auto solid = make<BitmapData>(2, 2, false, 0xFF102030);
    lumen::applyColorTransform(*solid, solid->rect(), platform::ColorTransform(1, 1, 1, 0));
    EXPECT_EQ(solid->getPixel32(0, 0), 0xFF102030u);  // an opaque bitmap stays opaque
    const uint32_t version = solid->version();
    lumen::applyColorTransform(*solid, platform::Rect{5, 5, 2, 2}, fade);
    EXPECT_EQ(solid->version(), version);  // nothing inside: nothing changed
}

}  // namespace
