// The display list as the player sees it: containers drawn in child order with their
// visibility, transforms, opacity and blend modes, pictures drawn into bitmaps and shown again,
// and the stage's own list drawn every frame. Read back from the window; needs a display.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestWindow.hpp"
#include "platform/BitmapData.hpp"
#include "platform/BlendMode.hpp"
#include "platform/Compositor.hpp"
#include "platform/DisplayBitmap.hpp"
#include "platform/DisplayGraphics.hpp"
#include "platform/DisplaySprite.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"

using bmtest::nearColor;
using platform::BitmapData;
using platform::BlendMode;
using platform::Compositor;
using platform::DisplayBitmap;
using platform::DisplaySprite;
using platform::Rect;
using platform::Renderer;
using runtime::Ref;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A sprite whose graphics fill one rectangle of its own space.
Ref<DisplaySprite> box(uint32_t rgb, double x, double y, double w, double h, double alpha = 1.0) {
    Ref<DisplaySprite> s = runtime::make<DisplaySprite>();
    s->graphics().beginFill(rgb, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

class DisplayListTest : public bmtest::WindowTest {
protected:
    // The whole window after the compositor drew `root`.
    Ref<BitmapData> show(DisplaySprite& root) {
        return drawAndRead([&](Renderer& r) { Compositor::render(r, root); }, Rect{0, 0, kWidth, kHeight});
    }
};

TEST_F(DisplayListTest, ChildrenDrawInOrderAndReorderingChangesWhatIsOnTop) {
    Ref<DisplaySprite> root = runtime::make<DisplaySprite>();
    Ref<DisplaySprite> red = box(0xFF0000, 10, 10, 40, 40);
    Ref<DisplaySprite> blue = box(0x0000FF, 30, 30, 40, 40);
    root->addChild(red.get());
    root->addChild(blue.get());

    Ref<BitmapData> shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(20, 20), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(40, 40), kBlue)) << "the later child is on top";
    EXPECT_TRUE(nearColor(shot->getPixel32(60, 60), kBlue));
    EXPECT_TRUE(nearColor(shot->getPixel32(5, 5), kBlack));

    // Moved to the bottom, the blue one goes under the red one.
    root->addChildAt(blue.get(), 0);
    ASSERT_EQ(root->getChildIndex(blue.get()), 0);
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(40, 40), kRed));

    // Adding a child again puts it on top once more, without a second copy.
    root->addChild(blue.get());
    EXPECT_EQ(root->numChildren(), 2);
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(40, 40), kBlue));

    // Removed, it is gone from the picture.
    root->removeChild(blue.get());
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(40, 40), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(60, 60), kBlack));
}

TEST_F(DisplayListTest, AHiddenContainerHidesItsWholeSubtree) {
    Ref<DisplaySprite> root = runtime::make<DisplaySprite>();
    Ref<DisplaySprite> group = box(0x00FF00, 0, 0, 20, 20);
    Ref<DisplaySprite> child = box(0xFF0000, 40, 0, 20, 20);
    group->addChild(child.get());
    root->addChild(group.get());

    Ref<BitmapData> shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(10, 10), kGreen));
    EXPECT_TRUE(nearColor(shot->getPixel32(50, 10), kRed));

    child->visible = false;
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(10, 10), kGreen)) << "a hidden child leaves its parent drawn";
    EXPECT_TRUE(nearColor(shot->getPixel32(50, 10), kBlack));

    child->visible = true;
    group->visible = false;
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(10, 10), kBlack));
    EXPECT_TRUE(nearColor(shot->getPixel32(50, 10), kBlack)) << "a hidden parent hides its children";
}

struct AlphaCase {
    const char* name;
    double parent, child, fill;
    uint32_t expected;  // red over black
};

class DisplayAlpha : public DisplayListTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(DisplayAlpha, OpacityMultipliesDownTheTree) {
    const AlphaCase& c = GetParam();
    Ref<DisplaySprite> root = runtime::make<DisplaySprite>();
    Ref<DisplaySprite> group = runtime::make<DisplaySprite>();
    Ref<DisplaySprite> child = box(0xFF0000, 0, 0, 30, 30, c.fill);
    group->set_alpha(c.parent);
    child->set_alpha(c.child);
    group->addChild(child.get());
    root->addChild(group.get());
    Ref<BitmapData> shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(15, 15), c.expected, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayAlpha,
    ::testing::Values(AlphaCase{"opaque", 1, 1, 1, kRed}, AlphaCase{"halfParent", 0.5, 1, 1, 0xFF800000u},
                      AlphaCase{"halfBoth", 0.5, 0.5, 1, 0xFF400000u},
                      AlphaCase{"halfFillQuarterParent", 0.25, 1, 0.5, 0xFF200000u},
                      AlphaCase{"clampedAboveOne", 3, 1, 1, kRed}, AlphaCase{"zeroParent", 0, 1, 1, kBlack},
                      AlphaCase{"negativeChild", 1, -2, 1, kBlack}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayListTest, TransformsComposeFromParentToChild) {
    Ref<DisplaySprite> root = runtime::make<DisplaySprite>();
    Ref<DisplaySprite> group = runtime::make<DisplaySprite>();
    Ref<DisplaySprite> child = box(0xFF0000, 0, 0, 10, 5);
    group->x = 100;
    group->y = 50;
    group->scaleX = 2;
    group->scaleY = 2;
    child->x = 5;  // 10 window pixels right of the group, after its scale
    group->addChild(child.get());
    root->addChild(group.get());

    Ref<BitmapData> shot = show(*root);
    // The child's 10 x 5 box lands at (110, 50) .. (130, 60).
    EXPECT_TRUE(nearColor(shot->getPixel32(110, 50), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(129, 59), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(109, 55), kBlack));
    EXPECT_TRUE(nearColor(shot->getPixel32(130, 55), kBlack));
    EXPECT_TRUE(nearColor(shot->getPixel32(120, 60), kBlack));

    // A quarter turn clockwise about the group's origin: x runs down, y runs left.
    group->rotation = 90;
    shot = show(*root);
    // Child-space (0..10, 0..5) after scale 2 and offset 10: x' in -10..0, y' in 10..30.
    EXPECT_TRUE(nearColor(shot->getPixel32(95, 65), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(91, 79), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(101, 70), kBlack));
    EXPECT_TRUE(nearColor(shot->getPixel32(95, 59), kBlack));
}

TEST_F(DisplayListTest, ABlendModeCombinesTheContainersFinishedPicture) {
    // Green below; above it a container of red with blue over part of it.
    Ref<DisplaySprite> root = runtime::make<DisplaySprite>();
    root->addChild(box(0x00FF00, 0, 0, 100, 40).get());
    Ref<DisplaySprite> group = runtime::make<DisplaySprite>();
    group->addChild(box(0xFF0000, 10, 10, 40, 20).get());
    group->addChild(box(0x0000FF, 30, 10, 40, 20).get());
    root->addChild(group.get());

    Ref<BitmapData> shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(20, 20), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(40, 20), kBlue));

    // Added as one picture: red + green, blue + green. Were the children added one by one,
    // the overlap would be white.
    group->blendMode = BlendMode::ADD;
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(20, 20), 0xFFFFFF00u, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(40, 20), 0xFF00FFFFu, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(60, 20), 0xFF00FFFFu, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(80, 20), kGreen, 2)) << "outside the picture the green stays";
    EXPECT_TRUE(nearColor(shot->getPixel32(200, 20), kBlack, 2));

    // Multiplied: red x green and blue x green are black; the picture's gaps leave green.
    group->blendMode = BlendMode::MULTIPLY;
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(20, 20), kBlack, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(80, 20), kGreen, 2));

    // Half opacity, drawn normally: each child is laid on at half strength, so the red shows
    // through the blue.
    group->blendMode = BlendMode::NORMAL;
    group->set_alpha(0.5);
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(40, 20), 0xFF404080u, 2));

    // As one LAYER picture at half opacity: the overlap is blue at half strength over green.
    group->blendMode = BlendMode::LAYER;
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(40, 20), 0xFF008080u, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(20, 20), 0xFF808000u, 2));
}

TEST_F(DisplayListTest, APictureDrawnIntoABitmapShowsUprightWhereverTheBitmapIsShown) {
    // Red across the top two rows, blue across the bottom two, nothing between.
    Ref<DisplaySprite> picture = runtime::make<DisplaySprite>();
    picture->addChild(box(0xFF0000, 0, 0, 16, 2).get());
    picture->addChild(box(0x0000FF, 0, 6, 16, 2).get());
    Ref<BitmapData> target = runtime::make<BitmapData>(16, 8, true, 0u);

    Ref<DisplaySprite> root = runtime::make<DisplaySprite>();
    Ref<DisplayBitmap> shown = runtime::make<DisplayBitmap>(target);
    shown->x = 40;
    shown->y = 20;
    shown->scaleX = 2;
    shown->scaleY = 2;
    root->addChild(shown.get());
    // Drawn after the bitmap, in the window: the window's own drawing is back in place.
    root->addChild(box(0x00FF00, 0, 0, 10, 10).get());

    bool drawn = false;
    Ref<BitmapData> shot = drawAndRead(
        [&](Renderer& r) {
            drawn = Compositor::renderToBitmap(r, *picture, *target);
            Compositor::render(r, *root);
        },
        Rect{0, 0, kWidth, kHeight});
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(nearColor(shot->getPixel32(41, 21), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(71, 23), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(50, 28), kBlack)) << "the transparent middle shows what is below";
    EXPECT_TRUE(nearColor(shot->getPixel32(41, 33), kBlue));
    EXPECT_TRUE(nearColor(shot->getPixel32(71, 35), kBlue));
    EXPECT_TRUE(nearColor(shot->getPixel32(73, 35), kBlack));
    EXPECT_TRUE(nearColor(shot->getPixel32(5, 5), kGreen));
    EXPECT_TRUE(nearColor(shot->getPixel32(15, 5), kBlack));
    // The bitmap's own pixels are untouched: the picture lives in its texture.
    EXPECT_EQ(target->getPixel32(0, 0), 0u);

    // Drawn into again, it is cleared first.
    picture->removeChildAt(0);
    shot = drawAndRead(
        [&](Renderer& r) {
            drawn = Compositor::renderToBitmap(r, *picture, *target);
            Compositor::render(r, *root);
        },
        Rect{0, 0, kWidth, kHeight});
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(nearColor(shot->getPixel32(41, 21), kBlack));
    EXPECT_TRUE(nearColor(shot->getPixel32(41, 33), kBlue));

    // Changing the bitmap's pixels shows them instead of the drawing.
    target->fillRect(target->rect(), 0xFF00FF00u);
    shot = show(*root);
    EXPECT_TRUE(nearColor(shot->getPixel32(41, 33), kGreen));
}

TEST_F(DisplayListTest, DrawingIntoAnEmptyOrDisposedBitmapFails) {
    Ref<DisplaySprite> picture = box(0xFF0000, 0, 0, 4, 4);
    Ref<BitmapData> empty = runtime::make<BitmapData>(0, 0, true, 0u);
    Ref<BitmapData> gone = runtime::make<BitmapData>(4, 4, true, 0u);
    gone->dispose();
    bool intoEmpty = true, intoGone = true;
    Ref<BitmapData> shot = drawAndRead(
        [&](Renderer& r) {
            intoEmpty = Compositor::renderToBitmap(r, *picture, *empty);
            intoGone = Compositor::renderToBitmap(r, *picture, *gone);
            Compositor::render(r, *picture);
        },
        Rect{0, 0, kWidth, kHeight});
    EXPECT_FALSE(intoEmpty);
    EXPECT_FALSE(intoGone);
    EXPECT_TRUE(nearColor(shot->getPixel32(2, 2), kRed)) << "the window still draws";
}

TEST_F(DisplayListTest, TheStagesDisplayListIsDrawnEveryFrameUnderTheRenderCallbacks) {
    platform::DisplaySprite& stageRoot = app->stage().root();
    Ref<DisplaySprite> red = box(0xFF0000, 0, 0, 40, 40);
    stageRoot.addChild(red.get());

    // The callback draws blue over part of it.
    Ref<DisplaySprite> blue = box(0x0000FF, 20, 20, 40, 40);
    Ref<BitmapData> shot = show(*blue);
    EXPECT_TRUE(nearColor(shot->getPixel32(10, 10), kRed));
    EXPECT_TRUE(nearColor(shot->getPixel32(30, 30), kBlue));

    red->x = 100;
    shot = show(*blue);
    EXPECT_TRUE(nearColor(shot->getPixel32(10, 10), kBlack));
    EXPECT_TRUE(nearColor(shot->getPixel32(110, 10), kRed)) << "each frame shows the list as it is now";

    stageRoot.removeChild(red.get());
    shot = show(*blue);
    EXPECT_TRUE(nearColor(shot->getPixel32(110, 10), kBlack));
}

}  // namespace

// Quads drawn in one call each show their own tint and alpha, where neighbours share a colour,
// change it, and where the per-quad values end and the fill's own colour takes over.
TEST_F(DisplayListTest, QuadsInOneCallEachShowTheirOwnColour) {
    Ref<DisplaySprite> s = runtime::make<DisplaySprite>();
    s->graphics().beginFill(0xFFFFFF, 1.0);
    const std::vector<double> rects = {0, 0, 4, 4, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, 4, 4};
    std::vector<double> transforms;
    for (int q = 0; q < 5; ++q) transforms.insert(transforms.end(), {1, 0, 0, 1, 10.0 * q, 0});
    const std::vector<double> alphas = {1, 1, 1, 0.5};
    const std::vector<double> multipliers = {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0};  // red, red, green, green
    platform::DisplayGraphics::QuadColors colors;
    colors.alphas = alphas;
    colors.multipliers = multipliers;
    s->graphics().drawQuads(rects, transforms, colors);
    s->graphics().endFill();
    Ref<BitmapData> shot = show(*s);
    const uint32_t expected[] = {kRed, kRed, kGreen, 0xFF008000u, 0xFFFFFFFFu};
    for (int q = 0; q < 5; ++q)
        EXPECT_TRUE(nearColor(shot->getPixel32(10 * q + 2, 2), expected[q]))
            << "quad " << q << ": " << std::hex << shot->getPixel32(10 * q + 2, 2);
}
