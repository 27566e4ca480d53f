// Colour texts as scripts give them to texts and colour tweens.
#include <gtest/gtest.h>

#include "source/TambleLuaBodies.hpp"

namespace {

// Expected values fit FF being put before a text without 0x, then hex read up to the first
// non-digit: 12zz34 gives FF12, and 0XFF0000 gives FF0 because a capital X is no prefix.
TEST(ScriptColourText, SixDigitsAreOpaqueA0xTextCarriesItsOwnAlphaReadingStopsAtANonDigit) {
    const struct {
        const char* text;
        uint32_t argb;
    } cases[] = {
        {"FF0000", 0xFFFF0000},     {"00ff00", 0xFF00FF00},   {"0xFFFF0000", 0xFFFF0000},
        {"0xFF0000", 0x00FF0000},   {"0x00FF0000", 0x00FF0000}, {"zz", 0x000000FF},
        {"12zz34", 0x0000FF12},  {"0x", 0},                {"0xzz", 0},
        {"", 0x000000FF},           {"0XFF0000", 0x000FF0},
    };
    // Compared as unsigned, since opaque colours set the top bit.
    for (const auto& c : cases) EXPECT_EQ(uint32_t(tamblelua::colorFromText(c.text)), c.argb) << c.text;
}

}  // namespace
