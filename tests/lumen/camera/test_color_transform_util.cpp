// The colour transform helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumen/LumSprite.hpp"
#include "lumen/util/LumColorTransformUtil.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumColorTransformUtil;
using platform::ColorTransform;

namespace {

// One row of the table: a transform and the answers expected from the four tests, each pair
// running from the narrower RGB test to the wider RGBA one. The name is printed when a row fails.
struct TransformCase {
    const char* what;
    ColorTransform transform;
    bool rgbMultipliers, rgbaMultipliers, rgbOffsets, rgbaOffsets;
};

TEST(ColorTransformUtil, TestsStopAtTheChannelsTheyCover) {
    // NaN is unequal to every number, so a multiplier of NaN counts as different from 1 and both
    // multiplier tests answer true.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TransformCase cases[] = {
        {"neutral", ColorTransform(), false, false, false, false},
        {"alpha_multiplier_only", ColorTransform(1, 1, 1, 0.5), false, true, false, false},
        {"alpha_offset_only", ColorTransform(1, 1, 1, 1, 0, 0, 0, 10), false, false, false, true},
        {"blue_multiplier", ColorTransform(1, 1, 0.2), true, true, false, false},
        {"green_offset", ColorTransform(1, 1, 1, 1, 0, -3), false, false, true, true},
        {"nan_differs", ColorTransform(nan), true, true, false, false},
    };
    for (const TransformCase& k : cases) {
        EXPECT_EQ(LumColorTransformUtil::hasRGBMultipliers(&k.transform), k.rgbMultipliers) << k.what;
        EXPECT_EQ(LumColorTransformUtil::hasRGBAMultipliers(&k.transform), k.rgbaMultipliers) << k.what;
        EXPECT_EQ(LumColorTransformUtil::hasRGBOffsets(&k.transform), k.rgbOffsets) << k.what;
        EXPECT_EQ(LumColorTransformUtil::hasRGBAOffsets(&k.transform), k.rgbaOffsets) << k.what;
    }
}

TEST(ColorTransformUtil, SettersFillInOrderAndReturnTheSameTransform) {
    auto t = runtime::make<ColorTransform>();
    // The inner call runs first and its result becomes the outer call's argument, so one
    // comparison with the original pointer shows that both setters hand back the transform they
    // were given.
    EXPECT_EQ(LumColorTransformUtil::setOffsets(LumColorTransformUtil::setMultipliers(t.get(), 0.1, 0.2, 0.3, 0.4),
                                                255, 0, 0, -7),
              t.get());
    EXPECT_EQ(t->redMultiplier, 0.1);
    EXPECT_EQ(t->alphaMultiplier, 0.4);
    EXPECT_EQ(t->redOffset, 255.0);
    EXPECT_EQ(t->alphaOffset, -7.0);
    EXPECT_TRUE(LumColorTransformUtil::hasRGBOffsets(t.get()));
    // A null transform raises an exception instead of counting as one without offsets.
    EXPECT_THROW(LumColorTransformUtil::hasRGBOffsets(nullptr), runtime::Exception);
}

TEST(ColorTransformUtil, CalledByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.util.LumColorTransformUtil");
    ASSERT_NE(cls, nullptr);
    // Only the alpha offset is set (4), so the two functions called below must give opposite
    // answers; a name resolved to the wrong one would show.
    auto t = runtime::make<ColorTransform>(1, 1, 1, 1, 0, 0, 0, 4);
    const runtime::Dynamic args[] = {runtime::Dynamic::instance(t.get())};
    const runtime::Dynamic klass = runtime::Dynamic::classValue(cls);
    EXPECT_EQ(runtime::Reflect::callMethod(klass, "hasRGBAOffsets", args), runtime::Dynamic(true));
    EXPECT_EQ(runtime::Reflect::callMethod(klass, "hasRGBOffsets", args), runtime::Dynamic(false));
}

}  // namespace
