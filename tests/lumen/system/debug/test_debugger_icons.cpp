// The debugger's icons: each class gives its own picture at its own size, reachable by name,
// and the pictures show what they stand for.

#include <gtest/gtest.h>

#include <string>

#include "lumen/system/debug/DebuggerIcons.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"

using namespace lumen;
using platform::BitmapData;
using runtime::Dynamic;

namespace {

struct IconCase {
    const char* path;
    int width, height;
};

// The by-name test covers only the classes listed here. Path parts with a leading underscore, such
// as _Window, belong to the name and must be kept exactly.
const IconCase kIcons[] = {
    {"lumen.system.debug.GraphicArrowLeft", 11, 11},
    {"lumen.system.debug.GraphicArrowRight", 11, 11},
    {"lumen.system.debug.GraphicBitmapLog", 11, 11},
    {"lumen.system.debug.GraphicCloseButton", 8, 8},
    {"lumen.system.debug.GraphicConsole", 11, 11},
    {"lumen.system.debug.GraphicInteractive", 11, 11},
    {"lumen.system.debug.GraphicLog", 11, 11},
    {"lumen.system.debug.GraphicStats", 11, 11},
    {"lumen.system.debug.GraphicWatch", 11, 11},
    {"lumen.system.debug._LumDebugger.GraphicDrawDebug", 11, 11},
    {"lumen.system.debug._LumDebugger.GraphicLumen", 12, 12},
    {"lumen.system.debug._Window.GraphicWindowHandle", 10, 10},
    {"lumen.system.debug.interaction.tools.GraphicCursorCross", 11, 11},
    {"lumen.system.debug.interaction.tools._Eraser.GraphicEraserTool", 11, 11},
    {"lumen.system.debug.interaction.tools._Mover.GraphicMoverTool", 11, 11},
    {"lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault", 11, 11},
    {"lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate", 10, 10},
    {"lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX", 10, 10},
    {"lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY", 10, 10},
    {"lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY", 10, 10},
    {"lumen.system.debug.interaction.tools._Transform.GraphicTransformTool", 11, 11},
    {"lumen.system.debug.stats._Stats.GraphicMaximizeButton", 10, 10},
    {"lumen.system.debug.stats._Stats.GraphicMinimizeButton", 10, 10},
};

// The size is compared first, so the loops never read outside the smaller bitmap. Whole 32-bit
// values are compared, so a difference in alpha alone counts. Two bitmaps of size 0 by 0 are
// equal, as the loops do not run.
bool samePixels(const BitmapData& a, const BitmapData& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y)) return false;
    return true;
}

// Alpha is the top byte of the pixel: 0xA6FFFFFF >> 24 gives 0xA6, which is 166.
uint32_t alphaAt(const BitmapData& b, int x, int y) { return b.getPixel32(x, y) >> 24; }

}  // namespace

TEST(DebuggerIcons, EveryClassByNameHasItsPictureAtItsOwnSize) {
    for (const IconCase& icon : kIcons) {
        SCOPED_TRACE(icon.path);
        // The expected resource name is the path with each dot turned into an underscore:
        // "lumen.system.debug.GraphicLog" gives "__ASSET__:bitmap_lumen_system_debug_GraphicLog".
        // Underscores already in the path stay, so "debug._Window" becomes "debug__Window". The
        // prefix has no dot, so the loop can run over the whole string.
        std::string name = std::string("__ASSET__:bitmap_") + icon.path;
        for (char& ch : name)
            if (ch == '.') ch = '_';
        const runtime::ClassInfo* c = runtime::Type::resolveClass(icon.path);
        // A failed ASSERT leaves the test at once, as c is needed below; the rows after the
        // failing one are then not checked.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(c), "resourceName").toString(), name);
        const Dynamic empty = runtime::Type::createInstance(c, {});
        const Dynamic zeros = runtime::Type::createInstance(c, std::vector<Dynamic>{Dynamic(0), Dynamic(0)});
        BitmapData* a = empty.as<BitmapData>();
        BitmapData* b = zeros.as<BitmapData>();
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->width(), icon.width);
        EXPECT_EQ(a->height(), icon.height);
        EXPECT_TRUE(a->transparent());
        EXPECT_TRUE(samePixels(*a, *b));
        // A blank picture of the right size would pass the size and equality checks above, so at
        // least one pixel must have some alpha.
        bool drawn = false;
        for (int y = 0; y < a->height(); ++y)
            for (int x = 0; x < a->width(); ++x) drawn = drawn || alphaAt(*a, x, y) > 0;
        EXPECT_TRUE(drawn);
    }
}

TEST(DebuggerIcons, SizeArgumentsChangeNothingAndEachBitmapOwnsItsPixels) {
    GraphicCloseButton big(100, 50);
    GraphicCloseButton plain(0, 0);
    EXPECT_EQ(big.width(), 8);
    EXPECT_EQ(big.height(), 8);
    EXPECT_TRUE(samePixels(big, plain));
    // This runs after the comparison because it changes big. If both bitmaps shared one pixel
    // store, plain would show the green too.
    big.setPixel32(4, 4, 0xFF00FF00);
    EXPECT_NE(plain.getPixel32(4, 4), 0xFF00FF00u);
}

TEST(DebuggerIcons, OpaqueFlagKeepsTheDecodedAlpha) {
    GraphicCursorCross opaque(0, 0, false);
    GraphicCursorCross see(0, 0);
    EXPECT_FALSE(opaque.transparent());
    // Equality covers alpha too, so the false flag changes what transparent() reports but not the
    // stored pixels: the corner still reads alpha 0.
    EXPECT_TRUE(samePixels(opaque, see));
    EXPECT_EQ(alphaAt(opaque, 0, 0), 0u);
}

TEST(DebuggerIcons, ResourceNameIsReadOnEveryConstruction) {
    // resourceName is static, so a change outlives this test. The ASSERT below comes before the
    // first change, and a failing EXPECT does not return, so the restore at the end is still
    // reached.
    const std::string logName = GraphicLog::resourceName;
    GraphicLog lines;
    GraphicStats chart;
    ASSERT_FALSE(samePixels(lines, chart));
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.system.debug.GraphicLog");
    // A write through reflection must reach the same static that the constructor reads, so the
    // next GraphicLog comes out as the chart.
    runtime::Reflect::setField(Dynamic::classValue(c), "resourceName", Dynamic(GraphicStats::resourceName));
    GraphicLog nowChart;
    EXPECT_TRUE(samePixels(nowChart, chart));
    // A name with no picture behind it gives an empty 0 by 0 bitmap, not an exception.
    runtime::Reflect::setField(Dynamic::classValue(c), "resourceName", Dynamic("__ASSET__:bitmap_nothing"));
    GraphicLog none;
    EXPECT_EQ(none.width(), 0);
    EXPECT_EQ(none.height(), 0);
    GraphicLog::resourceName = logName;
    EXPECT_TRUE(samePixels(GraphicLog(), lines));
}

TEST(DebuggerIcons, PicturesShowWhatTheyStandFor) {
    // The camera marker and the transform cursor: one-pixel lines through the centre.
    GraphicCursorCross cross;
    EXPECT_TRUE(samePixels(cross, GraphicTransformCursorDefault()));
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(cross.getPixel32(5, i), 0xFFFFFFFFu);
        EXPECT_EQ(cross.getPixel32(i, 5), 0xFFFFFFFFu);
    }
    EXPECT_EQ(alphaAt(cross, 4, 4), 0u);
    EXPECT_EQ(alphaAt(cross, 6, 6), 0u);

    // The resize grip: black and white stripes at alpha 166 in the lower-right triangle only.
    GraphicWindowHandle handle;
    EXPECT_EQ(alphaAt(handle, 0, 0), 0u);
    // The samples fit a triangle where x + y is at least 9: (4, 4) sums to 8 and is clear, while
    // (9, 0) sums to 9 and is drawn.
    EXPECT_EQ(alphaAt(handle, 4, 4), 0u);
    EXPECT_EQ(handle.getPixel32(9, 9), 0xA6FFFFFFu);
    EXPECT_EQ(handle.getPixel32(8, 9), 0xA6000000u);
    EXPECT_EQ(handle.getPixel32(9, 0), 0xA6000000u);

    // The close button: an X, solid where its strokes cross, clear between its arms.
    GraphicCloseButton close;
    EXPECT_GT(alphaAt(close, 3, 3), 200u);
    EXPECT_GT(alphaAt(close, 1, 1), 150u);
    EXPECT_GT(alphaAt(close, 6, 1), 150u);
    EXPECT_EQ(alphaAt(close, 3, 0), 0u);
    EXPECT_EQ(alphaAt(close, 0, 3), 0u);

    // The arrows point their own way: the solid base on the far side.
    GraphicArrowLeft left;
    GraphicArrowRight right;
    // Columns 2 and 8 mirror each other in a width of 11 (10 - 2 = 8), so the right arrow's checks
    // are the left arrow's with the columns swapped.
    EXPECT_GT(alphaAt(left, 8, 2), 100u);
    EXPECT_EQ(alphaAt(left, 2, 2), 0u);
    EXPECT_GT(alphaAt(right, 2, 2), 100u);
    EXPECT_EQ(alphaAt(right, 8, 2), 0u);
}
