// The display add-ons drawn by a real camera into the window and read back (xvfb-run): the
// backdrop covering the view while it drifts and the camera scrolls, trail copies fading in
// behind a moving sprite, a waving effect sprite, the grid and a trail area.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "lumen/GameWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/display/LumBackdrop.hpp"
#include "lumen/addons/display/LumGridOverlay.hpp"
#include "lumen/addons/effects/LumTrail.hpp"
#include "lumen/addons/effects/LumTrailArea.hpp"
#include "lumen/addons/effects/chainable/LumEffectSprite.hpp"
#include "lumen/addons/effects/chainable/LumWaveEffect.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"

using bmtest::nearColor;
using lumen::LumG;
using lumen::LumSprite;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Scenes are drawn through the camera, read back as a bitmap and compared with colours worked out
// from the objects' positions. Each test sets up its objects, advances them with update or a move,
// and passes their draw calls to the frame helper, which returns the shot. Values that drawing
// itself computes, such as the backdrop's first copy, are read only after that call. Colours are
// compared with small tolerances because the result passes through the renderer, and the
// background counts as black.
constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// Adds a row scan to the camera window fixture, so that tests can find where a drawn shape begins
// without knowing its colour.
class FxOnScreen : public lumen::test::CameraWindow {
protected:
    // Where a row of the shot first leaves the background, or -1.
    static int leftEdge(const BitmapData& shot, int y) {
        // Alpha is masked out, so a background pixel counts as empty whatever alpha the read-back
        // gives it.
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.getPixel32(x, y) & 0xFFFFFF) != 0) return x;
        return -1;
    }
};

TEST_F(FxOnScreen, TheBackdropCoversTheViewWhileItDriftsAndScrolls) {
    auto bmp = make<BitmapData>(40, 30, true, kRed);
    bmp->fillRect(platform::Rect{20, 0, 20, 30}, kBlue);
    auto b = make<lumen::LumBackdrop>(Dynamic(bmp));
    // Velocity moves the backdrop only through update, so the positions depend on the seconds
    // given and not on real time.
    b->velocity->set(-60, 20);
    struct Step {
        double seconds, scrollX, scrollY;
    };
    // The seconds add up while the scroll values are absolute. In the last step x is -63 and the
    // scroll -90, giving 27, which wraps to a first copy at -13.
    for (const Step& s : {Step{0, 0, 0}, Step{0.25, 0, 0}, Step{0.5, 0, 0}, Step{0.2, 37, -11}, Step{0.1, -90, 400}}) {
        b->update(s.seconds);
        camera->scroll->set(s.scrollX, s.scrollY);
        Ref<BitmapData> shot = frame([&] { b->draw(); });
        // Drawing computes this point, so reading it before the frame would give the previous
        // step's start.
        const double startX = b->_ppoint->x;
        int wrong = 0, checked = 0;
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t p = shot->getPixel32(x, y);
                ASSERT_NE(p & 0xFFFFFF, 0u) << "uncovered at " << x << ", " << y << " after " << s.seconds;
                // Half a pixel is added to sample at the pixel's centre. The start is never right
                // of the edge, so the remainder is not negative. With a start of -13, screen x 0
                // gives 13.5 and must be red.
                const double u = std::fmod(x + 0.5 - startX, 40.0);
                if (std::fabs(u - 20) < 1.5 || u < 1.5 || u > 38.5) continue;  // seams may go either way
                ++checked;
                if (!nearColor(p, u < 20 ? kRed : kBlue, 2)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "at x " << b->x << " scrolled " << s.scrollX;
        // Guards against passing with nearly every pixel skipped as a seam.
        EXPECT_GT(checked, 5000);
    }
    EXPECT_DOUBLE_EQ(b->x, -60 * 1.05);
}

TEST_F(FxOnScreen, TrailCopiesFadeInBehindAMovingSprite) {
    auto target = make<LumSprite>(200, 100);
    target->makeGraphic(20, 20, int32_t(kRed), true);
    auto trail = make<lumen::LumTrail>(target.get(), Dynamic(), 3, 1, 0.5, 0.1);
    Ref<BitmapData> shot = frame([&] {
        trail->draw();
        target->draw();
    });
    EXPECT_EQ(leftEdge(*shot, 110), 200);  // no copy before the first record

    // Updating before moving records the position the sprite is about to leave: 200, 160, then
    // 120, with the sprite itself ending at 80.
    for (int step = 0; step < 3; ++step) {
        trail->update(1.0 / 60);
        target->setPosition(target->x - 40, 100);
    }
    shot = frame([&] {
        trail->draw();
        target->draw();
    });
    // The target at 80; copies of the last three records at 120, 160 and 200.
    EXPECT_TRUE(nearColor(shot->getPixel32(90, 110), kRed, 2));
    // Each sample lies 10 pixels into a 20 pixel copy, newest first. Alpha starts at 0.5 and falls
    // by 0.1 per copy, so over black the second shows a red of 255 * 0.4 = 102.
    const int xs[] = {130, 170, 210};
    const double alphas[] = {0.5, 0.4, 0.3};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(nearColor(shot->getPixel32(xs[i], 110), kBlack | uint32_t(std::lround(255 * alphas[i])) << 16, 3))
            << "copy " << i;
    EXPECT_TRUE(nearColor(shot->getPixel32(150, 110), kBlack, 1));  // gaps between the copies
}

TEST_F(FxOnScreen, AWavingSpriteMovesItsRowsAsTimeGoesOn) {
    auto source = make<LumSprite>(0, 0);
    source->makeGraphic(60, 40, int32_t(0xFF20C040), true);
    auto wave = make<lumen::LumWaveEffect>(lumen::LumWaveMode::ALL, 8, 0.5, 3.0, 5);
    auto s = make<lumen::LumEffectSprite>(source.get(), lumen::LumEffectSprite::Effects{wave});
    s->setPosition(100, 50);
    std::vector<int> before;
    for (int pass = 0; pass < 2; ++pass) {
        Ref<BitmapData> shot = frame([&] { s->draw(); });
        std::vector<int> edges;
        for (int y = 0; y < 40; ++y) {
            // The drawn picture starts 8 pixels, the wave's strength, left of the sprite to leave
            // room for rows that shift left. An offset of -1 therefore puts the edge at 92, 0 at
            // 100 and 1 at 108.
            const int expected = 100 - 8 + int(std::lround(8 + wave->calculateOffset(y) * 8));
            edges.push_back(leftEdge(*shot, 50 + y));
            EXPECT_NEAR(edges.back(), expected, 1) << "row " << y << " pass " << pass;
            // Thirty pixels past the edge is the middle of a 60 pixel row, so the row was moved
            // and not just cut.
            EXPECT_TRUE(nearColor(shot->getPixel32(edges.back() + 30, 50 + y), 0xFF20C040, 2));
        }
        if (pass == 1) { EXPECT_NE(edges, before); }  // the wave travelled
        before = edges;
        // Time advances only after the comparison, so calculateOffset above describes the same
        // moment as the shot.
        s->update(0.3);
    }
}

TEST_F(FxOnScreen, TheGridAndATrailAreaDraw) {
    Ref<LumSprite> grid = lumen::LumGridOverlay::create(16, 16, 64, 32);
    grid->setPosition(10, 10);
    auto area = make<lumen::LumTrailArea>(0, 100, 200, 100);
    // With a delay of 1 the area fades and stamps on every draw, so two frames are enough to see
    // one fade.
    area->delay = 1;
    auto dot = make<LumSprite>(20, 120);
    dot->makeGraphic(10, 10, int32_t(kBlue), true);
    area->add(dot.get());
    // This shot is not needed, but the draw is: it leaves the first stamp at x 20 for the next
    // frame to fade.
    frame([&] { area->draw(); });
    dot->setPosition(60, 120);
    Ref<BitmapData> shot = frame([&] {
        grid->draw();
        area->draw();
    });
    // Less the grid's position of 10, the three samples are (2, 2), (20, 2) and (2, 20): the first
    // cell, its right neighbour and the one below.
    EXPECT_TRUE(nearColor(shot->getPixel32(12, 12), 0xFFE7E6E6, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(30, 12), 0xFFD9D5D5, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(12, 30), 0xFFD9D5D5, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(65, 125), kBlue, 2));  // the stamp just made
    EXPECT_TRUE(nearColor(shot->getPixel32(25, 125), kBlack | uint32_t(std::lround(255 * 0.8)), 3));  // faded once
}

}  // namespace
