// The packed vertex's half floats: rounding to nearest even, subnormals, overflow, NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/GpuVertex.hpp"

using platform::toHalf;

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
