/*
 * Checks how a scale mode turns a window size into a picture size, a scale and an offset, for a
 * logical game of 1280 x 720. Each test makes a mode, calls onMeasure with a window size and reads
 * back deviceSize, gameSize, scale and offset. The game size lives in the statics of LumG, which
 * the fixture sets before a test and zeroes after it. Alignment may be set before or after
 * measuring: a setter call after it moves the offset and leaves the size alone. The last tests
 * reach the same members by name through reflection.
 */
#include <gtest/gtest.h>

#include "lumen/LumG.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/system/scaleModes/RatioScaleMode.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::BaseScaleMode;
using lumen::LumG;
using lumen::LumHorizontalAlign;
using lumen::LumVerticalAlign;
using lumen::RatioScaleMode;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

// A 1280 x 720 logical game; the game object is left out (the picture is only measured).
class ScaleModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        LumG::initialWidth = 1280;
        LumG::initialHeight = 720;
        LumG::width = LumG::height = 0;  // every measurement restores the size given at start
    }
    // The sizes are statics and outlive the fixture, so they go back to zero for whatever test
    // runs next in the process.
    void TearDown() override { LumG::initialWidth = LumG::initialHeight = LumG::width = LumG::height = 0; }
};

// One window and the result expected for it. The picture keeps 1280:720, its derived side is
// floored, and the offset is half of what is left over, rounded up. For 1000 x 1000 the height is
// 1000 * 720 / 1280 = 562.5, so 562, and the offset is (1000 - 562) / 2 = 219. With fillScreen the
// picture may exceed the window and the offset turns negative: (1000 - 1777) / 2 = -388.5 rounds
// up to -388.
struct FitCase {
    int windowW, windowH;
    bool fillScreen;
    double gameW, gameH;
    double scaleX, scaleY;
    double offsetX, offsetY;
};

// Centred on both axes (the default alignment).
const FitCase kFits[] = {
    {1920, 1080, false, 1920, 1080, 1.5, 1.5, 0, 0},
    {1280, 720, false, 1280, 720, 1.0, 1.0, 0, 0},
    {3840, 2160, false, 3840, 2160, 3.0, 3.0, 0, 0},
    {1000, 1000, false, 1000, 562, 0.78125, 562.0 / 720, 0, 219},   // fit to width, floor of 562.5
    {1600, 720, false, 1280, 720, 1.0, 1.0, 160, 0},                 // fit to height
    {1366, 768, false, 1365, 768, 1365.0 / 1280, 768.0 / 720, 1, 0},  // floor 1365.33, ceil of 0.5
    {1381, 720, false, 1280, 720, 1.0, 1.0, 51, 0},                  // a 101-pixel band: half rounded up
    {640, 720, false, 640, 360, 0.5, 0.5, 0, 180},
    {2560, 1080, false, 1920, 1080, 1.5, 1.5, 320, 0},
    {1280, 1024, false, 1280, 720, 1.0, 1.0, 0, 152},
    {800, 600, false, 800, 450, 0.625, 0.625, 0, 75},
    {720, 1280, false, 720, 405, 0.5625, 0.5625, 0, 438},
    {1600, 720, true, 1600, 900, 1.25, 1.25, 0, -90},                 // fill: cut above and below
    {1000, 1000, true, 1777, 1000, 1777.0 / 1280, 1000.0 / 720, -388, 0},
    {0, 0, false, 0, 0, 0, 0, 0, 0},
};

TEST_F(ScaleModeTest, RatioModeFitsTheLogicalPictureIntoEachWindow) {
    for (const FitCase& c : kFits) {
        SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << (c.fillScreen ? " fill" : ""));
        // A new mode for each row, so no size or offset carries over from the window before.
        auto mode = runtime::make<RatioScaleMode>(c.fillScreen);
        mode->onMeasure(c.windowW, c.windowH);
        // Both were zero before the first row, so there these values can only come from the
        // measurement.
        EXPECT_EQ(LumG::width, 1280);
        EXPECT_EQ(LumG::height, 720);
        EXPECT_EQ(mode->deviceSize->x, c.windowW);
        EXPECT_EQ(mode->deviceSize->y, c.windowH);
        EXPECT_EQ(mode->gameSize->x, c.gameW);
        EXPECT_EQ(mode->gameSize->y, c.gameH);
        // The scale comes from the floored size, so the axes can differ slightly: 1000 / 1280 =
        // 0.78125 but 562 / 720 is about 0.7806. The 0 x 0 window must give plain zeros, since a
        // NaN would fail each comparison.
        EXPECT_DOUBLE_EQ(mode->scale->x, c.scaleX);
        EXPECT_DOUBLE_EQ(mode->scale->y, c.scaleY);
        EXPECT_EQ(mode->offset->x, c.offsetX);
        EXPECT_EQ(mode->offset->y, c.offsetY);
    }
}

TEST_F(ScaleModeTest, AlignmentPlacesTheBandsOnOneSide) {
    struct Case {
        LumHorizontalAlign h;
        LumVerticalAlign v;
        double x1600, y1000;  // offsets for 1600x720 (band left/right) and 1000x1000 (band top/bottom)
    };
    // The band is 1600 - 1280 = 320 pixels wide or 1000 - 562 = 438 high. LEFT and TOP put none of
    // it before the picture, CENTER half, RIGHT and BOTTOM all.
    const Case cases[] = {
        {LumHorizontalAlign::LEFT, LumVerticalAlign::TOP, 0, 0},
        {LumHorizontalAlign::CENTER, LumVerticalAlign::CENTER, 160, 219},
        {LumHorizontalAlign::RIGHT, LumVerticalAlign::BOTTOM, 320, 438},
    };
    for (const Case& c : cases) {
        auto mode = runtime::make<RatioScaleMode>();
        // Both setters run before anything is measured, so they must cope with sizes that are not
        // known yet.
        mode->set_horizontalAlign(c.h);
        mode->set_verticalAlign(c.v);
        mode->onMeasure(1600, 720);
        EXPECT_EQ(mode->offset->x, c.x1600);
        EXPECT_EQ(mode->offset->y, 0);
        // The same mode is measured again: the x offset of the first window, up to 320, must be
        // replaced by 0.
        mode->onMeasure(1000, 1000);
        EXPECT_EQ(mode->offset->x, 0);
        EXPECT_EQ(mode->offset->y, c.y1000);
    }
}

TEST_F(ScaleModeTest, ChangingTheAlignmentMovesThePictureWithoutResizingIt) {
    auto mode = runtime::make<RatioScaleMode>();
    mode->onMeasure(1600, 720);
    EXPECT_EQ(mode->offset->x, 160);
    // No onMeasure follows, so the setter itself must work out the offset again from the sizes
    // already held: 1600 - 1280 = 320.
    mode->set_horizontalAlign(LumHorizontalAlign::RIGHT);
    EXPECT_EQ(mode->offset->x, 320);
    EXPECT_EQ(mode->gameSize->x, 1280);
    EXPECT_EQ(mode->scale->x, 1.0);
    mode->set_verticalAlign(LumVerticalAlign::BOTTOM);  // no band vertically: nothing moves
    EXPECT_EQ(mode->offset->y, 0);
}

// The proportions are not kept here: 640 / 1280 gives 0.5 across while 720 / 720 gives 1 down, and
// no band is left to place.
TEST_F(ScaleModeTest, BaseModeStretchesOverTheWholeWindow) {
    auto mode = runtime::make<BaseScaleMode>();
    mode->onMeasure(640, 720);
    EXPECT_EQ(mode->gameSize->x, 640);
    EXPECT_EQ(mode->gameSize->y, 720);
    EXPECT_EQ(mode->scale->x, 0.5);
    EXPECT_EQ(mode->scale->y, 1.0);
    EXPECT_EQ(mode->offset->x, 0);
    EXPECT_EQ(mode->offset->y, 0);
}

TEST_F(ScaleModeTest, ReflectedAlignmentWritesGoThroughTheSetterOnlyAsProperties) {
    auto mode = runtime::make<RatioScaleMode>();
    mode->onMeasure(1600, 720);
    Dynamic d = Dynamic::instance(mode.get());
    // The enum values are taken by index from the registry: 0 is LEFT, 1 is CENTER, 2 is RIGHT.
    const runtime::EnumInfo* align = runtime::registry::resolveEnum("lumen.util.LumHorizontalAlign");
    ASSERT_NE(align, nullptr);

    EXPECT_EQ(Reflect::getProperty(d, "horizontalAlign"), align->value(1));  // CENTER
    Reflect::setField(d, "horizontalAlign", align->value(2));
    EXPECT_EQ(mode->horizontalAlign, LumHorizontalAlign::RIGHT);
    EXPECT_EQ(mode->offset->x, 160);  // a plain field write re-places nothing

    // LEFT goes through the setter, so the offset falls from 160 to 0 at once.
    Reflect::setProperty(d, "horizontalAlign", align->value(0));
    EXPECT_EQ(mode->offset->x, 0);
    EXPECT_EQ(Reflect::getProperty(d, "fillScreen"), Dynamic(false));
    EXPECT_EQ(Reflect::getPath(d, "gameSize.x"), Dynamic(1280));
}

TEST_F(ScaleModeTest, RatioModeIsMadeByNameWithItsFillFlag) {
    Dynamic args[] = {Dynamic(true)};
    Dynamic m = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.system.scaleModes.RatioScaleMode"),
                                              runtime::Args(args, 1));
    // Fatal on failure, because the next lines dereference the same cast.
    ASSERT_NE(m.as<RatioScaleMode>(), nullptr);
    EXPECT_TRUE(m.as<RatioScaleMode>()->fillScreen);
    EXPECT_EQ(m.as<RatioScaleMode>()->horizontalAlign, LumHorizontalAlign::CENTER);
}

}  // namespace
