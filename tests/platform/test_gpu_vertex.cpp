// The packed vertex's half floats: rounding to nearest even, subnormals, overflow, NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/GpuVertex.hpp"

using platform::toHalf;
using platform::toHalves;

TEST(GpuVertex, HalfFloatsOfKnownValues) {
    struct Case {
        float value;
        uint16_t bits;
    };
    const Case cases[] = {
        {1.0f, 0x3C00},          {0.5f, 0x3800},         {-2.0f, 0xC000},        {0.0f, 0x0000},
        {-0.0f, 0x8000},         {255.0f, 0x5BF8},       {-255.0f, 0xDBF8},      {0.1f, 0x2E66},
        {1.0f / 3, 0x3555},      {65504.0f, 0x7BFF},     {65520.0f, 0x7C00},     {1e6f, 0x7C00},
        {6.1035156e-05f, 0x0400}, {5.9604645e-08f, 0x0001}, {2.9802322e-08f, 0x0000}, {1e-9f, 0x0000},
        {1.0009765625f, 0x3C01}, {1.00048828125f, 0x3C00},  // a tie rounds to even
        {1.00146484375f, 0x3C02},                            // a tie rounds up to even
        {std::numeric_limits<float>::infinity(), 0x7C00},   {-std::numeric_limits<float>::infinity(), 0xFC00},
    };
    for (const Case& c : cases) EXPECT_EQ(toHalf(c.value), c.bits) << c.value;
    const uint16_t nan = toHalf(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}

#ifdef __FLT16_MAX__
// Against the compiler's own conversion, over every exponent range.
TEST(GpuVertex, HalfFloatsMatchTheCompilersConversion) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_int_distribution<int> exponent(-27, 16);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    for (int i = 0; i < 200000; ++i) {
        float f;
        if (i % 2) {  // any float at all
            const uint32_t b = bits(rng);
            std::memcpy(&f, &b, sizeof f);
        } else {  // the half range, subnormals included
            f = std::ldexp(mantissa(rng), exponent(rng)) * (bits(rng) & 1 ? -1.0f : 1.0f);
        }
        if (std::isnan(f)) continue;
        const _Float16 h = static_cast<_Float16>(f);
        uint16_t expected;
        std::memcpy(&expected, &h, sizeof expected);
        ASSERT_EQ(toHalf(f), expected) << f;
    }
}
#endif

// Eight at a time: the same bits as one at a time, or nothing written (and false) for a NaN.
TEST(GpuVertex, EightHalvesAtOnceMatchOneAtATime) {
    const float inf = std::numeric_limits<float>::infinity();
    const float groups[][8] = {
        {1.0f, 0.5f, -2.0f, 0.0f, -0.0f, 255.0f, -255.0f, 0.1f},
        {65504.0f, 65520.0f, 1e6f, -inf, inf, 6.1035156e-05f, 5.9604645e-08f, 2.9802322e-08f},
        {1.0009765625f, 1.00048828125f, 1.00146484375f, 1e-9f, 1.0f / 3, 128 / 255.0f, 3e-5f, -7e-8f},
    };
    for (const auto& values : groups) {
        uint16_t out[8];
        if (!toHalves(values, out)) continue;  // no such instruction here: toHalf serves
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], toHalf(values[i])) << values[i];
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint32_t> bits;
    for (int g = 0; g < 20000; ++g) {
        float values[8];
        for (float& f : values) {
            do {
                const uint32_t b = bits(rng) >> (g % 2 ? 0 : 3);  // every other group: small magnitudes
                std::memcpy(&f, &b, sizeof f);
            } while (std::isnan(f));
        }
        uint16_t out[8];
        if (!toHalves(values, out)) break;
        for (int i = 0; i < 8; ++i) ASSERT_EQ(out[i], toHalf(values[i])) << values[i];
    }
    float withNaN[8] = {1, 1, 1, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0};
    uint16_t untouched[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(toHalves(withNaN, untouched));
    for (uint16_t h : untouched) EXPECT_EQ(h, 7);
}
