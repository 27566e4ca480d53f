/*
 * Checks a seeded random generator: the exact sequences that fixed seeds must give, then what
 * holds for seeds and ranges in general. The helpers that draw advance one stored state, so the
 * order of calls inside a test is part of its expected values, and an extra draw shifts everything
 * after it. That is why several tests read get_currentSeed() to show whether a call drew, and why
 * a new sequence starts with a new generator.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lumen/math/LumRandom.hpp"
#include "runtime/Exception.hpp"

using lumen::LumColor;
using lumen::LumRandom;

// Expected numbers below were computed by hand from the recurrence
// state = (state * 48271) mod 2147483647 and the mapping formulas, outside this code.

namespace {

TEST(LumRandomSeq, SeedOneGivesTheRecurrence) {
    LumRandom r(1);
    EXPECT_EQ(r.generate(), 48271);
    EXPECT_EQ(r.generate(), 182605794);
    // int_() without bounds gives the raw state as generate() does, so a second generator from the
    // same seed must walk the same numbers.
    LumRandom again(1);
    EXPECT_EQ(again.int_(), 48271);
    EXPECT_EQ(again.int_(), 182605794);
    EXPECT_EQ(again.int_(), 1291394886);
}

TEST(LumRandomSeq, Seed42) {
    LumRandom r(42);
    const double expect[] = {2027382, 1226992407, 551494037, 961371815, 1404753842};
    for (double e : expect) EXPECT_EQ(r.generate(), e);
    EXPECT_EQ(r.initialSeed, 42);
    EXPECT_EQ(r.get_currentSeed(), 1404753842);
}

// The first roll by hand: 12345 * 48271 = 595905495, about 0.277 of the modulus, which falls in
// the second of six equal parts, hence 2.
TEST(LumRandomSeq, DiceFromSeed12345) {
    LumRandom r(12345);
    const int32_t expect[] = {2, 5, 5, 6, 3, 5, 3, 3};
    for (int32_t e : expect) EXPECT_EQ(r.int_(1, 6), e);
}

TEST(LumRandomSeq, FloatsFromSeed7) {
    LumRandom r(7);
    const double expect[] = {-0.9996853088958586, 0.19045428800883446, -0.5810635255561506, -0.5174421209457527};
    // The first value: 7 * 48271 = 337897, about 0.000157 of the modulus, stretched over the width
    // 2 from -1, gives -0.999685.
    for (double e : expect) EXPECT_DOUBLE_EQ(r.float_(-1, 1), e);
}

TEST(LumRandomSeq, NormalPairDrawsTwiceThenUsesTheSpare) {
    LumRandom r(99);
    EXPECT_DOUBLE_EQ(r.floatNormal(), 1.0407152095031929);
    EXPECT_EQ(r.get_currentSeed(), 898104430);
    EXPECT_TRUE(r._hasFloatNormalSpare);
    EXPECT_DOUBLE_EQ(r.floatNormal(), 0.014552301956729963);
    EXPECT_EQ(r.get_currentSeed(), 898104430);  // no draw for the spare

    // Mean and deviation are applied to the same pair as above: 5 + 2 * 1.0407 = 7.0814, then 5 +
    // 2 * 0.01455 = 5.0291.
    LumRandom scaled(99);
    EXPECT_DOUBLE_EQ(scaled.floatNormal(5, 2), 7.081430419006386);
    EXPECT_DOUBLE_EQ(scaled.floatNormal(5, 2), 5.02910460391346);
}

TEST(LumRandomSeq, FlagsWeightsPicksAndColours) {
    LumRandom b(3);
    const bool flags[] = {true, true, false, false, false, false};
    for (bool f : flags) EXPECT_EQ(b.bool_(), f);

    LumRandom w(11);
    // The weights add up to 6 with steps at 1, 3 and 6. The first draw is near 0, so index 0; the
    // second is about 0.935 of the modulus, 5.6 of 6, so index 2.
    const std::vector<double> weights{1, 2, 3};
    const int32_t picks[] = {0, 2, 2, 2, 2};
    for (int32_t p : picks) EXPECT_EQ(w.weightedPick(weights), p);

    LumRandom g(5);
    const std::vector<std::string> objects{"a", "b", "c", "d"};
    std::string picked;
    for (int i = 0; i < 6; ++i) picked += *g.getObject(objects, nullptr, 2, 1);  // start above end: 1..2
    EXPECT_EQ(picked, "bbbbcc");

    LumRandom c(5);
    EXPECT_EQ(uint32_t(c.color().value), 0x75006c01u);
    LumRandom both(1000);
    EXPECT_EQ(uint32_t(both.color(LumColor(0x80102030u), LumColor(0xFF405060u)).value), 0xce112141u);
    // Red may lie in 16..64, green in 32..80, blue in 48..96. The grey level 0x11 is 17, which
    // fits red's bounds alone, so the red range decides the level for the three channels.
    LumRandom grey(1000);
    EXPECT_EQ(uint32_t(grey.color(LumColor(0xFF102030u), LumColor(0xFF405060u), std::nullopt, true).value),
              0xff111111u);
}

// The state must stay in 1..2147483646. Zero would multiply to zero for ever, and the modulus
// itself is congruent to zero, so both ends are pulled inside.
TEST(LumRandomSeeds, OutOfRangeSeedsAreBounded) {
    struct Case {
        int32_t seed, stored;
    } cases[] = {{0, 1}, {-5, 1}, {2147483647, 2147483646}, {77, 77}};
    for (const Case& c : cases) {
        LumRandom r(c.seed);
        EXPECT_EQ(r.initialSeed, c.stored);
        EXPECT_EQ(r.get_currentSeed(), c.stored);
    }
    LumRandom r(5);
    EXPECT_EQ(r.set_currentSeed(-3), 1);
    EXPECT_EQ(r.initialSeed, 5);  // only the state moves
}

TEST(LumRandomSeeds, RestoringTheCurrentSeedReplays) {
    LumRandom r(2024);
    r.int_(0, 100);
    // The mark is taken after a draw, so the replay starts in the middle of a sequence and not at
    // the initial seed.
    const int32_t mark = r.get_currentSeed();
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) first.push_back(r.float_(-3, 3));
    r.set_currentSeed(mark);
    for (double v : first) EXPECT_EQ(r.float_(-3, 3), v);
}

TEST(LumRandomSeeds, FreshSeedsDifferAndStayInRange) {
    std::set<int32_t> seen;
    for (int i = 0; i < 8; ++i) {
        LumRandom r;
        EXPECT_GE(r.initialSeed, 1);
        EXPECT_LE(r.initialSeed, 2147483646);
        seen.insert(r.initialSeed);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST(LumRandomRanges, EqualBoundsReturnWithoutDrawing) {
    LumRandom r(31);
    // The excluded value is the sole one in the range. Equal bounds win over the exclusion, so the
    // call returns instead of looking for another number.
    const std::vector<int32_t> excl{5};
    const std::vector<double> fexcl{2.5};
    EXPECT_EQ(r.int_(5, 5, &excl), 5);
    EXPECT_EQ(r.float_(2.5, 2.5, &fexcl), 2.5);
    EXPECT_EQ(r.weightedPick({}), 0);
    EXPECT_EQ(r.weightedPick({0, 0}), 0);
    EXPECT_EQ(r.getObject(std::vector<int>{}), nullptr);
    // One check for the calls above: the state is still the seed, so none of them drew.
    EXPECT_EQ(r.get_currentSeed(), 31);
}

TEST(LumRandomRanges, BoundsExclusionsAndChances) {
    LumRandom r(8);
    const std::vector<int32_t> ends{0, 2};
    const std::vector<int32_t> some{7};
    const std::vector<double> zeroOneZero{0, 1, 0};
    for (int i = 0; i < 300; ++i) {
        const int32_t swapped = r.int_(10, 1);
        EXPECT_TRUE(swapped >= 1 && swapped <= 10) << swapped;
        const double f = r.float_(1, 0);
        EXPECT_TRUE(f > 0 && f < 1) << f;
        EXPECT_EQ(r.int_(0, 2, &ends), 1);
        // The full int32_t span holds 2^32 values, more than an int32_t difference can express, so
        // the width has to be worked out in a wider type.
        const int32_t wide = r.int_(-2147483647 - 1, 2147483647, &some);
        EXPECT_NE(wide, 7);
        EXPECT_FALSE(r.bool_(0));
        EXPECT_TRUE(r.bool_(100));
        EXPECT_EQ(r.sign(100), 1);
        EXPECT_EQ(r.weightedPick(zeroOneZero), 1);
        EXPECT_EQ(r.color(std::nullopt, std::nullopt, 128).get_alpha(), 128);
        EXPECT_EQ(r.color(std::nullopt, std::nullopt, 300).get_alpha(), 255);
        const LumColor grey = r.color(LumColor(0xFF000000u), std::nullopt, std::nullopt, true);
        EXPECT_TRUE(grey.get_red() == grey.get_green() && grey.get_green() == grey.get_blue());
    }
}

TEST(LumRandomRanges, ShortWeightListsEndTheRange) {
    LumRandom r(17);
    const std::vector<int> objects{10, 20, 30, 40};
    // Two weights for four objects: indexes 2 and 3 have none and must not come up, though the
    // requested end is 3.
    const std::vector<double> two{1, 1};
    for (int i = 0; i < 100; ++i) {
        const int* p = r.getObject(objects, &two, 0, 3);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(*p == 10 || *p == 20) << *p;
    }
    const std::vector<double> none;
    EXPECT_EQ(*r.getObject(objects, &none, 2), 30);  // no weights left: the start element
}

}  // namespace
