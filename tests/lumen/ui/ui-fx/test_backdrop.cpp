// The backdrop: its layout of copies in tile mode and blit mode, where the first copy starts
// for a position and a camera scroll, scale and resize relayouts, the use count it holds, and
// the quads one draw queues.

#include <gtest/gtest.h>

#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/display/LumBackdrop.hpp"
#include "lumen/camera/CameraFixture.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumCallbackPoint.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumBackdrop;
using lumen::LumCamera;
using lumen::LumG;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The fixture supplies a camera, two-coloured pictures in the shared cache and a way to count one
// draw's quads, and the tests read the backdrop's layout fields against them. Constructing,
// loading, scaling or a resize signal works out the layout; drawing then only wraps the position
// into one step, stores it in _ppoint and queues or blits the copies. So layout is checked
// straight after a change, while _ppoint means something only after a draw. The tests share LumG's
// game size, camera list, bitmap cache and resize signal, which is why listeners and use counts
// are compared with a baseline taken in the same test.
class Backdrop : public lumen::test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        camera = make<LumCamera>(0, 0, 1280, 720, 1);
        LumG::cameras->add(camera.get());
    }
    // A w x h picture in the cache under `key`: left half red, right half blue.
    Ref<lumen::LumGraphic> picture(int w, int h, const std::string& key) {
        // The key is what lets a test name the picture later, as in Dynamic("tile"), without
        // passing the bitmap itself.
        auto bmp = make<platform::BitmapData>(w, h, true, 0xFFFF0000);
        // The blue width is the remainder, so an odd width leaves no uncovered column: 33 gives 16
        // red and 17 blue.
        bmp->fillRect(platform::Rect{w / 2, 0, w - w / 2, h}, 0xFF0000FF);
        return LumG::bitmap->add(Dynamic(bmp), false, key);
    }
    // Draws once and gives the quads the camera queued.
    size_t drawQuads(LumBackdrop& b) {
        // Quads pile up on the camera from draw to draw, so the stack is emptied first; otherwise
        // the count would include earlier draws and index 0 would be an old quad.
        camera->clearDrawStack();
        b.draw();
        return camera->_drawnQuads.size();
    }
    Ref<LumCamera> camera;
};

TEST_F(Backdrop, TheLayoutCoversTheGamePlusOneStep) {
    picture(100, 50, "tile");
    auto b = make<LumBackdrop>(Dynamic("tile"));
    EXPECT_EQ(b->_scrollW, 100);
    EXPECT_EQ(b->_scrollH, 50);
    // The layout spans the game plus one step and rounds up: (1280 + 100) / 100 = 13.8 gives 14
    // columns, (720 + 50) / 50 = 15.4 gives 16 rows.
    EXPECT_EQ(b->_numTiles, 14 * 16);
    ASSERT_TRUE(b->_tileInfo);
    // Positions are stored as flat x, y pairs, row by row, so copy n has its x at 2n and its y at
    // 2n + 1.
    ASSERT_EQ(b->_tileInfo->size(), size_t(2 * 14 * 16));
    EXPECT_EQ((*b->_tileInfo)[2], 100);  // second column
    EXPECT_EQ((*b->_tileInfo)[2 * 14 + 1], 50);  // second row
    EXPECT_EQ(b->frameWidth, 1380);
    EXPECT_EQ(b->frameHeight, 770);
    EXPECT_EQ(b->get_width(), 1380);
    EXPECT_EQ(b->graphic, nullptr);  // the tile is not the sprite's own graphic
    EXPECT_EQ(drawQuads(*b), size_t(14 * 16));
    EXPECT_EQ(camera->_drawnQuads[0].frame->parent.get(), b->_tileFrame->parent.get());

    struct Case {
        bool repeatX, repeatY;
        int spaceX, spaceY;
        int columns, rows;
    };
    // A gap is part of the step. With 28 and 10 the steps are 128 and 60, so 1408 / 128 = 11
    // columns and 780 / 60 = 13 rows. An axis that does not repeat has one copy.
    const Case cases[] = {{false, true, 0, 0, 1, 16}, {true, false, 0, 0, 14, 1}, {false, false, 0, 0, 1, 1},
                          {true, true, 28, 10, 11, 13}};
    for (const Case& c : cases) {
        auto one = make<LumBackdrop>(Dynamic("tile"), 1.0, 1.0, c.repeatX, c.repeatY, c.spaceX, c.spaceY);
        EXPECT_EQ(one->_numTiles, c.columns * c.rows) << c.repeatX << c.repeatY << " gap " << c.spaceX;
        EXPECT_EQ(one->frameWidth, 100 + c.spaceX + (c.repeatX ? 1280 : 0));
    }
}

TEST_F(Backdrop, TheFirstCopyStartsWithinOneStepBeforeTheEdge) {
    picture(100, 50, "tile");
    auto b = make<LumBackdrop>(Dynamic("tile"));
    struct Case {
        double x, scrollX, factor, expected;
    };
    // The position less scroll times factor is reduced to its remainder by the step of 100, and a
    // positive remainder goes back one step so that the left edge is covered: 30 becomes -70. A
    // remainder of zero stays, as for 200, and a negative one already lies before the edge, as
    // -250 gives -50.
    const Case cases[] = {{30, 0, 1, -70},  {200, 0, 1, 0},    {-250, 0, 1, -50},
                          {0, 30, 1, -30},  {0, 30, 0.5, -15}, {10, 1000, 0, -90}};
    for (const Case& c : cases) {
        b->x = c.x;
        b->scrollFactor->set(c.factor, 1);
        camera->scroll->set(c.scrollX, 0);
        drawQuads(*b);
        EXPECT_DOUBLE_EQ(b->_ppoint->x, c.expected) << c.x << " scrolled " << c.scrollX << " * " << c.factor;
        EXPECT_DOUBLE_EQ(camera->_drawnQuads[0].tx, c.expected);  // the first quad is the first copy
    }
    // Without repeating, the one copy stands exactly where the position puts it.
    auto single = make<LumBackdrop>(Dynamic("tile"), 1.0, 1.0, false, false);
    // Wrapping would have turned 345.5 into -54.5, so this value tells the two paths apart, and
    // its fraction shows that nothing is rounded.
    single->x = 345.5;
    single->y = -20;
    camera->scroll->set(0, 0);
    EXPECT_EQ(drawQuads(*single), 1u);
    EXPECT_DOUBLE_EQ(single->_ppoint->x, 345.5);
    EXPECT_DOUBLE_EQ(single->_ppoint->y, -20);
}

TEST_F(Backdrop, ScaleLaysOutAtWholePixelsAndWrapsAtTheExactStep) {
    picture(33, 33, "small");
    auto b = make<LumBackdrop>(Dynamic("small"));
    // Setting one axis is enough to lay out again, with no explicit call. The scaled width 49.5 is
    // floored to 49 for the stored positions.
    b->scale->set_x(1.5);
    EXPECT_EQ((*b->_tileInfo)[2], 49);  // laid out again for x alone
    EXPECT_EQ(b->frameWidth, 49 + 1280);
    EXPECT_EQ(b->frameHeight, 33 + 720);
    b->scale->set_y(1.5);
    EXPECT_EQ(b->frameHeight, 49 + 720);
    b->x = 60;
    drawQuads(*b);
    // The wrap uses the unrounded step of 49.5: 60 leaves 10.5, and one step back gives -39.
    // Wrapping by the floored 49 would give -38 instead.
    EXPECT_DOUBLE_EQ(b->_ppoint->x, 60 - 49.5 - 49.5);

    b->scale->set(-1, 1);
    EXPECT_EQ((*b->_tileInfo)[2], 33);  // the absolute value lays out
    drawQuads(*b);
    EXPECT_LT(camera->_drawnQuads[0].a, 0);  // each quad keeps the mirror
    // The flag takes effect at the next draw, without a new layout.
    b->useScaleHack = false;
    drawQuads(*b);
    EXPECT_DOUBLE_EQ(camera->_drawnQuads[0].a, -1);
    b->useScaleHack = true;
    drawQuads(*b);
    // The hack adds one pixel's share of the 33 pixel picture to the horizontal scale. It is added
    // with its sign, so a mirrored copy ends up at -32/33.
    EXPECT_DOUBLE_EQ(camera->_drawnQuads[0].a, -1 + 1.0 / 33);
}

TEST_F(Backdrop, AStepOfZeroLaysOutNothingAndEnds) {
    picture(20, 20, "tile20");
    auto b = make<LumBackdrop>(Dynamic("tile20"));
    // A step of zero would never advance across the game, so the count must drop to zero rather
    // than be divided out or looped over.
    b->scale->set_x(0);
    EXPECT_EQ(b->_numTiles, 0);
    EXPECT_EQ(drawQuads(*b), 0u);
    // A gap of -20 cancels the 20 pixel width and gives the same zero step without any scaling.
    auto gap = make<LumBackdrop>(Dynamic("tile20"), 1.0, 1.0, true, true, -20, 0);
    EXPECT_EQ(gap->_numTiles, 0);
    EXPECT_EQ(drawQuads(*gap), 0u);
    auto empty = make<LumBackdrop>();
    EXPECT_EQ(drawQuads(*empty), 0u);
}

TEST_F(Backdrop, ResizesRelayoutUntilDestroyed) {
    picture(100, 50, "tile");
    auto b = make<LumBackdrop>(Dynamic("tile"));
    // The game size is changed before the signal goes out, so the field and the signal's arguments
    // agree. The width 640 + 100 gives 7.4, rounded up to 8 columns.
    LumG::width = 640;
    LumG::signals->gameResized->dispatch(640, 720);
    EXPECT_EQ(b->_numTiles, 8 * 16);
    // This baseline still counts the backdrop's own listener, so one less is expected once it is
    // destroyed.
    const size_t listeners = LumG::signals->gameResized->handlers.size();
    b->destroy();
    EXPECT_EQ(LumG::signals->gameResized->handlers.size(), listeners - 1);
    LumG::width = 1280;
    LumG::signals->gameResized->dispatch(1280, 720);  // reaches nothing
    // One let go of without destroy leaves the signal as well.
    {
        // The new listener takes the place of the destroyed one, which brings the count back to
        // the baseline until the scope ends.
        auto dropped = make<LumBackdrop>(Dynamic("tile"));
        EXPECT_EQ(LumG::signals->gameResized->handlers.size(), listeners);
    }
    EXPECT_EQ(LumG::signals->gameResized->handlers.size(), listeners - 1);
    LumG::signals->gameResized->dispatch(1280, 720);
}

TEST_F(Backdrop, ItHoldsOneUseOfTheSharedGraphic) {
    Ref<lumen::LumGraphic> g = picture(100, 50, "tile");
    // Keeps the graphic usable when its count falls back, so the count can still be read after the
    // backdrop moves on to another picture.
    g->set_destroyOnNoUse(false);
    const int32_t uses = g->get_useCount();
    auto b = make<LumBackdrop>();
    b->loadGraphic(Dynamic("tile"), false, 0, 0, true);  // unique has no effect
    EXPECT_EQ(b->_tileFrame->parent.get(), g.get());
    EXPECT_EQ(g->get_useCount(), uses + 1);
    // Loading the same picture again must not add a second use, or a single release would leave
    // the count one too high.
    b->loadGraphic(Dynamic("tile"));
    EXPECT_EQ(g->get_useCount(), uses + 1);
    Ref<lumen::LumGraphic> other = picture(10, 10, "other");
    // Taking a new frame gives back the use of the old graphic and takes one of the new, so both
    // counts have to move.
    b->loadFrame(other->get_imageFrame()->get_frame());
    EXPECT_EQ(g->get_useCount(), uses);
    EXPECT_EQ(b->_scrollW, 10);
    b->destroy();
    EXPECT_EQ(other->get_useCount(), 0);
    EXPECT_EQ(b->_tileFrame, nullptr);
    EXPECT_EQ(b->scale, nullptr);
    EXPECT_EQ(drawQuads(*b), 0u);
}

TEST_F(Backdrop, BlitModePreRendersTheCopiesIntoOneBitmap) {
    // Blitting is switched on before the camera and the backdrop are made, since both are built
    // for the render mode in force. The fixture's tile camera is then replaced in the list.
    useBlitting();
    auto blitCamera = make<LumCamera>(0, 0, 1280, 720, 1);
    LumG::cameras->reset(blitCamera.get());
    picture(100, 50, "tile");
    auto b = make<LumBackdrop>(Dynamic("tile"));
    ASSERT_NE(b->graphic, nullptr);
    // In this mode the sprite has its own graphic holding the finished layout, and no position
    // list is kept.
    const platform::BitmapData& layout = *b->get_pixels();
    EXPECT_EQ(layout.width(), 1380);
    EXPECT_EQ(layout.height(), 770);
    EXPECT_EQ(layout.getPixel32(10, 10), 0xFFFF0000u);
    EXPECT_EQ(layout.getPixel32(60, 10), 0xFF0000FFu);
    EXPECT_EQ(layout.getPixel32(1310, 760), 0xFFFF0000u);  // the last column and row
    EXPECT_FALSE(b->_tileInfo);

    b->x = 30;  // the first copy starts at -70: screen x 10 shows the picture's x 80
    blitCamera->fill(int32_t(0xFF000000), false);
    b->draw();
    EXPECT_EQ(blitCamera->buffer->getPixel32(10, 5), 0xFF0000FFu);
    EXPECT_EQ(blitCamera->buffer->getPixel32(40, 5), 0xFFFF0000u);
    // Screen x 1215 is layout x 1285 after the shift of 70, which is x 85 in its copy and
    // therefore blue.
    EXPECT_EQ(blitCamera->buffer->getPixel32(1215, 719), 0xFF0000FFu);
    EXPECT_EQ(blitCamera->buffer->getPixel32(1279, 719), 0xFFFF0000u);  // the picture's x 49

    // Holding the old graphic keeps its address from being reused, so the comparison below really
    // shows that a new one was made.
    const Ref<lumen::LumGraphic> before = b->graphic;
    b->scale->set_x(2);
    EXPECT_EQ(b->get_pixels()->width(), 1480);
    EXPECT_NE(b->graphic, before);
    // At twice the width, layout x 150 comes from picture x 75, in the blue half, and x 90 from
    // 45, in the red half.
    EXPECT_EQ(b->get_pixels()->getPixel32(150, 10), 0xFF0000FFu);
    EXPECT_EQ(b->get_pixels()->getPixel32(90, 10), 0xFFFF0000u);
}

TEST_F(Backdrop, ScriptsMakeBackdropsByName) {
    picture(100, 50, "tile");
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.display.LumBackdrop");
    ASSERT_NE(c, nullptr);
    // Only the picture and the two scroll factors are given; the repeat flags and gaps fall back
    // to their defaults, which yields the same 224 copies as a direct construction.
    Dynamic b = runtime::Type::createInstance(c, std::vector<Dynamic>{Dynamic("tile"), Dynamic(1.0), Dynamic(0.0)});
    ASSERT_NE(b.as<LumBackdrop>(), nullptr);
    EXPECT_EQ(runtime::Reflect::field(b, "_numTiles").toInt(), 224);
    EXPECT_EQ(b.as<LumBackdrop>()->scrollFactor->y, 0);
    EXPECT_EQ(runtime::Reflect::field(b, "_tileInfo").arr().items.size(), 448u);
    // The scale has to be a point that calls back, because that is how a change to it causes a new
    // layout.
    EXPECT_NE(dynamic_cast<lumen::LumCallbackPoint*>(b.as<LumBackdrop>()->scale.get()), nullptr);
    b.as<LumBackdrop>()->destroy();
}

}  // namespace
