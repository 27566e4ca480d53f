// Flash, fade, shake, fill and the picture's alpha, angle and tint, stepped by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/math/LumRandom.hpp"

using lumen::DisplayGraphics;
using lumen::LumAxes;
using lumen::LumCamera;
using lumen::LumG;
using runtime::Ref;

namespace {

using CameraEffects = lumen::test::CameraTest;

// The solid fills recorded on the camera's canvas: colour and alpha of each.
struct Fill {
    // Packed as 0xRRGGBB with no alpha byte; the opacity is kept apart in alpha.
    uint32_t rgb;
    double alpha;
};
// Entries keep the order of the canvas's commands, so a later one was recorded later. Commands
// that are not solid fills are skipped, and the first vertex alone stands for the colour of the
// whole fill.
std::vector<Fill> fills(const LumCamera& c) {
    std::vector<Fill> out;
    for (const DisplayGraphics::Command& cmd : c.canvas->graphics().commands()) {
        if (cmd.kind != DisplayGraphics::FillKind::SOLID) continue;
        const platform::BatchVertex& v = cmd.batch.vertices()[0];
        // The vertex holds each channel as a fraction of one. Rounding rather than truncating
        // keeps a fraction a hair under 128 / 255 from reading back as 127.
        out.push_back({uint32_t(std::lround(v.mr * 255)) << 16 | uint32_t(std::lround(v.mg * 255)) << 8 |
                           uint32_t(std::lround(v.mb * 255)),
                       v.ma});
    }
    return out;
}

// Clears the canvas first, so the result holds just what this drawFX call records and not fills
// left from an earlier draw. Time moves only in update, so a test can draw between steps without
// moving an effect on.
std::vector<Fill> drawnEffects(LumCamera& c) {
    c.canvas->graphics().clear();
    c.drawFX();
    return fills(c);
}

TEST_F(CameraEffects, AFlashFadesOutOverItsDurationAndCallsBackOnce) {
    auto c = runtime::make<LumCamera>();
    int done = 0;
    c->flash(0xFFFFFFFF, 1, [&] { ++done; });
    c->update(0.25);
    auto f = drawnEffects(*c);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].rgb, 0xFFFFFFu);
    // A quarter of the one second has gone: 1 - 0.25 / 1 = 0.75.
    EXPECT_NEAR(f[0].alpha, 0.75, 1e-6);

    c->flash(0xFFFF0000, 1);  // ignored while one runs
    EXPECT_EQ(drawnEffects(*c)[0].rgb, 0xFFFFFFu);

    // Three more quarters bring the total to exactly one second, the step on which the callback is
    // due.
    for (int i = 0; i < 3; ++i) c->update(0.25);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(drawnEffects(*c).empty());
    // A step past the end shows that a finished flash does not call back again.
    c->update(0.25);
    EXPECT_EQ(done, 1);

    c->flash(0xFF00FF00, 2, nullptr, true);
    c->update(1);
    f = drawnEffects(*c);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].rgb, 0x00FF00u);
    EXPECT_NEAR(f[0].alpha, 0.5, 1e-6);
}

TEST_F(CameraEffects, AForcedFlashRestartsWithItsNewValues) {
    auto c = runtime::make<LumCamera>();
    int first = 0, second = 0;
    c->flash(0xFFFFFFFF, 1, [&] { ++first; });
    c->update(0.5);
    c->flash(0xFF0000FF, 1, [&] { ++second; }, true);
    // Read before any update: the forced flash starts again from full strength, not from the 0.5
    // the first had faded to.
    EXPECT_EQ(c->_fxFlashAlpha, 1.0);
    c->update(1);
    // The replaced flash's callback is dropped, though its own second has by now run out too.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Effects stepped by an exact share of their duration end on the last step, not one later.
TEST_F(CameraEffects, EffectsEndOnTheStepThatUsesUpTheirDuration) {
    auto c = runtime::make<LumCamera>();
    int flashes = 0, shakes = 0, fades = 0;
    c->flash(0xFFFFFFFF, 0.5, [&] { ++flashes; });
    c->shake(0.05, 0.5, [&] { ++shakes; });
    c->fade(0xFF000000, 0.3, false, [&] { ++fades; });
    // In doubles, taking 0.1 / 0.5 from 1 five times leaves a sliver above zero, so a plain
    // comparison with zero would end these effects a step late.
    for (int i = 0; i < 4; ++i) c->update(0.1);
    // The fade is left out of this sum because its 0.3 seconds are already used up by the third
    // step.
    EXPECT_EQ(flashes + shakes, 0);
    c->update(0.1);
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(shakes, 1);
    EXPECT_EQ(fades, 1);
    for (int i = 0; i < 5; ++i) c->update(0.1);
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(shakes, 1);
    EXPECT_EQ(fades, 1);
}

TEST_F(CameraEffects, AFadeOutStaysCoveredUntilStoppedOrFadedIn) {
    auto c = runtime::make<LumCamera>();
    int done = 0;
    // With no arguments the fade goes to black over one second, as the half-covered check after
    // 0.5 seconds shows.
    c->fade();
    c->update(0.5);
    auto f = drawnEffects(*c);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].rgb, 0u);
    EXPECT_NEAR(f[0].alpha, 0.5, 1e-5);
    c->update(0.5);
    // Far past the end, to show that a finished fade-out keeps covering the view where a finished
    // flash vanishes.
    c->update(5);
    f = drawnEffects(*c);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].alpha, 1.0);

    c->fade(0xFF000000, 1, true, [&] { ++done; });  // the first has ended: accepted
    c->update(0.75);
    // A fade-in runs the other way: 1 - 0.75 = 0.25 of the cover is left.
    EXPECT_NEAR(drawnEffects(*c)[0].alpha, 0.25, 1e-5);
    c->update(0.25);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(drawnEffects(*c).empty());

    c->fade(0xFF000000, 1, false, [&] { ++done; });
    c->update(0.5);
    // Stopping halfway removes the cover at once and drops the callback, so done keeps the 1 it
    // got from the fade-in.
    c->stopFX();
    EXPECT_TRUE(drawnEffects(*c).empty());
    c->update(1);
    EXPECT_EQ(done, 1);
}

// The colour's top byte scales the effect's opacity, 0x80 giving 128 / 255, but a top byte of zero
// counts as opaque, so a colour written without alpha still shows.
TEST_F(CameraEffects, EffectColoursTakeTheirAlphaByte) {
    const struct {
        uint32_t color;
        uint32_t rgb;
        double alpha;
    } cases[] = {{0x80FF0000, 0xFF0000, 128 / 255.0}, {0x00FF0000, 0xFF0000, 1.0}, {0xFF00FF00, 0x00FF00, 1.0}};
    for (const auto& k : cases) {
        auto c = runtime::make<LumCamera>();
        c->fade(int32_t(k.color), 0.1);
        // One step uses up the whole fade, so its own progress is 1 and the alpha that remains
        // comes from the colour alone.
        c->update(0.1);
        auto f = drawnEffects(*c);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].rgb, k.rgb);
        EXPECT_NEAR(f[0].alpha, k.alpha, 1e-6);
    }
    // A flash under a fade: both drawn, the fade last.
    auto c = runtime::make<LumCamera>();
    c->flash(0xFFFFFFFF, 10);
    c->fade(0xFF0000FF, 10);
    c->update(1);
    auto f = drawnEffects(*c);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].rgb, 0xFFFFFFu);
    EXPECT_EQ(f[1].rgb, 0x0000FFu);
}

// A duration of zero or less must neither hang an effect nor spoil its alpha: the flash and the
// fade still finish through update and call back once.
TEST_F(CameraEffects, ZeroDurationsEndWithinTheNextStep) {
    auto c = runtime::make<LumCamera>();
    int flashes = 0, fades = 0, shakes = 0;
    c->flash(0xFFFFFFFF, 0, [&] { ++flashes; });
    c->fade(0xFF000000, -1, false, [&] { ++fades; });
    c->shake(0.05, 0, [&] { ++shakes; });
    c->update(0.001);
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(fades, 1);
    EXPECT_EQ(shakes, 0);  // a shake of no time never runs
    auto f = drawnEffects(*c);
    ASSERT_EQ(f.size(), 1u);  // the fade-out ends fully covered
    EXPECT_EQ(f[0].alpha, 1.0);
}

TEST_F(CameraEffects, ShakeMovesTheDisplayFreshlyEachFrameWithinItsRange) {
    // A fixed seed makes the random offsets the same on every run.
    LumG::random->set_initialSeed(1234);
    auto c = runtime::make<LumCamera>();
    const double restX = c->flashSprite->x, restY = c->flashSprite->y;
    int done = 0;
    c->shake(0.05, 1, [&] { ++done; });
    bool movedX = false, movedY = false;
    double lastX = restX;
    for (int i = 0; i < 30; ++i) {
        c->update(0.01);
        const double dx = c->flashSprite->x - restX, dy = c->flashSprite->y - restY;
        // The range is the intensity times the camera's size: 0.05 * 1280 = 64 across and 0.05 *
        // 720 = 36 down.
        EXPECT_LE(std::abs(dx), 64);
        EXPECT_LE(std::abs(dy), 36);
        // Being off the rest position is not enough: x must also differ from the frame before,
        // which a single offset held for the whole shake would fail.
        movedX |= dx != 0 && c->flashSprite->x != lastX;
        movedY |= dy != 0;
        lastX = c->flashSprite->x;
    }
    EXPECT_TRUE(movedX);
    EXPECT_TRUE(movedY);

    c->shake(0.05, 1, nullptr, false);  // ignored: one runs
    c->shake(0.1, 0.2, nullptr, true, LumAxes::X);
    for (int i = 0; i < 10; ++i) {
        c->update(0.01);
        // The forced shake is limited to X, so y must be back at rest from its first step,
        // whatever offset the replaced shake had left there.
        EXPECT_EQ(c->flashSprite->y, restY);
        EXPECT_LE(std::abs(c->flashSprite->x - restX), 128);
    }
    // With the ten steps above this passes the 0.2 seconds, after which x must be back at rest
    // exactly.
    for (int i = 0; i < 20; ++i) c->update(0.01);
    c->update(0.01);
    EXPECT_EQ(c->flashSprite->x, restX);
    EXPECT_EQ(done, 0);  // replaced before it ended: its callback never runs

    // Zoom and stage scale scale the offsets.
    c->set_zoom(2);
    LumG::scaleMode->scale->set(2, 2);
    c->onResize();
    c->shake(0.05, 1);
    double widest = 0;
    for (int i = 0; i < 50; ++i) {
        c->update(0.01);
        // Measured from _flashOffset because restX was taken at zoom 1 and stage scale 1.
        widest = std::max(widest, std::abs(c->flashSprite->x - c->_flashOffset->x));
    }
    // An unscaled shake could not pass 64, so a wider one proves the scaling; the bound is 64 * 2
    // for the zoom * 2 for the stage scale.
    EXPECT_GT(widest, 64);
    EXPECT_LE(widest, 64 * 4);
}

TEST_F(CameraEffects, FillOnTheTilePathCoversTheViewWithAMargin) {
    auto c = runtime::make<LumCamera>();
    c->set_zoom(2);
    c->fill(0x123456, true, 0.0);
    // A fill with no opacity records no command at all.
    EXPECT_TRUE(c->canvas->graphics().empty());
    c->fill(0x123456, true, 0.5);
    const auto& cmds = c->canvas->graphics().commands();
    ASSERT_EQ(cmds.size(), 1u);
    // At zoom 2 the 1280 x 720 camera shows the middle 640 x 360, from 320, 180 to 960, 540; one
    // pixel of margin on each side gives these edges.
    EXPECT_EQ(cmds[0].minX, 319);
    EXPECT_EQ(cmds[0].minY, 179);
    EXPECT_EQ(cmds[0].maxX, 961);
    EXPECT_EQ(cmds[0].maxY, 541);
}

TEST_F(CameraEffects, FillOnTheBlitPathBlendsOrReplaces) {
    useBlitting();
    auto c = runtime::make<LumCamera>(0, 0, 4, 4);
    c->buffer->fillRect(c->buffer->rect(), 0xFF0000FF);
    c->fill(int32_t(0x80FF0000), true);
    // Red at 128 / 255 over opaque blue leaves about 128 of red and 127 of blue, and the buffer
    // stays opaque. The tolerance of one allows for rounding.
    const uint32_t blended = c->buffer->getPixel32(1, 1);
    EXPECT_EQ(blended >> 24, 0xFFu);
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(int(blended & 0xFF), 127, 1);
    c->fill(int32_t(0x80FF0000), false);
    // Without blending the colour is written as it stands, its alpha byte included.
    EXPECT_EQ(c->buffer->getPixel32(1, 1), 0x80FF0000u);
}

TEST_F(CameraEffects, AlphaAngleAndColourReachTheDisplay) {
    auto c = runtime::make<LumCamera>();
    // The setter returns the value it was given, while the stored alpha is clamped to between 0
    // and 1.
    EXPECT_EQ(c->set_alpha(2), 2);
    EXPECT_EQ(c->alpha, 1);
    EXPECT_EQ(c->set_alpha(-1), -1);
    EXPECT_EQ(c->alpha, 0);
    EXPECT_EQ(c->canvas->alpha, 0);
    c->set_alpha(0.4);
    EXPECT_EQ(c->canvas->alpha, 0.4);

    c->set_angle(90);
    EXPECT_EQ(c->flashSprite->rotation, 90);

    // Set beforehand so that a tint which overwrote the alpha multiplier would show; set_color may
    // touch only the colour channels.
    c->canvas->colorTransform().alphaMultiplier = 0.3;
    EXPECT_EQ(c->set_color(int32_t(0x00808080)), int32_t(0x00808080));
    EXPECT_DOUBLE_EQ(c->canvas->colorTransform().redMultiplier, 128 / 255.0);
    EXPECT_DOUBLE_EQ(c->canvas->colorTransform().blueMultiplier, 128 / 255.0);
    EXPECT_EQ(c->canvas->colorTransform().alphaMultiplier, 0.3);
}

TEST_F(CameraEffects, FiltersApplyFromTheNextUpdateWhileEnabled) {
    auto c = runtime::make<LumCamera>();
    auto filters = std::make_shared<lumen::DisplayFilterList>();
    c->setFilters(filters);
    // setFilters only keeps the list; the display gets it in update, where even a step of no time
    // is enough.
    EXPECT_EQ(c->flashSprite->filters, nullptr);
    c->update(0);
    EXPECT_EQ(c->flashSprite->filters.get(), filters.get());
    // Disabling also waits for an update, which then takes the list off the display.
    c->filtersEnabled = false;
    c->update(0);
    EXPECT_EQ(c->flashSprite->filters, nullptr);
}

}  // namespace
