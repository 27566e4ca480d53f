// The curtain's size and travel for each camera zoom, the one-camera setting, and which
// finish action a fade-out runs when.

#include <gtest/gtest.h>

#include <memory>

#include "game/GameFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "source/CustomFadeTransition.hpp"

using lumen::LumG;

namespace {

// Builds fades directly, with no screen around them, and checks the numbers their constructor and
// tween leave behind. The finish action and the next camera are statics, so a test that needs one
// sets it before making its fade, and the fixture clears both afterwards. Time is advanced by hand
// through the tween manager.
class FadeGeometry : public gametest::GameTest {
protected:
    void TearDown() override {
        // The tests store lambdas that capture a local counter by reference, so the static must
        // not keep one past its test.
        CustomFadeTransition::finishCallback = nullptr;
        CustomFadeTransition::nextCamera = nullptr;
        GameTest::TearDown();
    }
};

TEST_F(FadeGeometry, CurtainCoversTheZoomedOutViewAndStartsWhereItShould) {
    // Size is the screen divided by the zoom, cut to whole pixels, and x centres it: zoom 0.8
    // gives 1280 / 0.8 = 1600 and (1280 - 1600) / 2 = -160. Zoom 2 expects the plain screen size,
    // and 0.01 the size for 0.05: 1280 / 0.05 = 25600.
    const struct {
        double zoom;
        int32_t w, h;
        double x;
    } cases[] = {
        {1, 1280, 720, 0}, {0.8, 1600, 900, -160}, {0.7, 1828, 1028, -274}, {2, 1280, 720, 0}, {0.01, 25600, 14400, -12160},
    };
    for (const auto& c : cases) {
        LumG::camera->zoom = c.zoom;
        for (bool in : {true, false}) {
            auto fade = runtime::make<CustomFadeTransition>(0.5, in);
            EXPECT_EQ(fade->transGradient->width, c.w) << c.zoom;
            EXPECT_EQ(fade->transGradient->height, c.h) << c.zoom;
            EXPECT_EQ(fade->transBlack->width, c.w) << c.zoom;
            EXPECT_EQ(fade->transBlack->height, c.h + 400) << c.zoom;
            EXPECT_DOUBLE_EQ(fade->transGradient->x, c.x) << c.zoom;
            EXPECT_DOUBLE_EQ(fade->transBlack->x, c.x) << c.zoom;
            if (in) {
                EXPECT_DOUBLE_EQ(fade->transGradient->y, -(c.h + 400.0));
            } else {
                EXPECT_DOUBLE_EQ(fade->transGradient->y, -c.h);
                // The black overlaps the gradient by 50 pixels: at zoom 1 it starts at -1790, is
                // 1120 high and reaches -670, while the gradient starts at -720.
                EXPECT_DOUBLE_EQ(fade->transBlack->y, -c.h - (c.h + 400.0) + 50);
            }
            fade->destroy();
        }
    }
    LumG::camera->zoom = 1;
}

TEST_F(FadeGeometry, FadeOutEndsBlackOverTheScreenAndFadeInBelowIt) {
    for (bool in : {true, false}) {
        int finished = 0;
        CustomFadeTransition::finishCallback = [&finished] { ++finished; };
        auto fade = runtime::make<CustomFadeTransition>(0.3, in);
        // 40 steps of 0.01 make 0.4 seconds, past the fade's 0.3, so the tween has ended in both
        // directions.
        for (int i = 0; i < 40; ++i) {
            lumen::LumTween::globalManager->update(0.01);
            fade->update(0.01);
        }
        EXPECT_DOUBLE_EQ(fade->transGradient->y, 770) << in;
        if (in) {
            EXPECT_DOUBLE_EQ(fade->transBlack->y, 770 + 720);
            EXPECT_EQ(finished, 0);
            EXPECT_FALSE(fade->leTween);
        } else {
            EXPECT_DOUBLE_EQ(fade->transBlack->y, -350);  // its bottom 50 pixels under the screen
            EXPECT_EQ(finished, 1);
        }
        fade->destroy();
        // The change already ran: the screen going with it does not run it again.
        EXPECT_EQ(finished, in ? 0 : 1);
    }
}

TEST_F(FadeGeometry, AFadeOutReplacedBeforeItsEndCarriesOutTheChange) {
    int finished = 0;
    CustomFadeTransition::finishCallback = [&finished] { ++finished; };
    auto fade = runtime::make<CustomFadeTransition>(0.6, false);
    lumen::LumTween::globalManager->update(0.1);
    EXPECT_EQ(finished, 0);
    // Only a sixth of the tween has run, so the action has to come from destroy().
    fade->destroy();
    EXPECT_EQ(finished, 1);
    CustomFadeTransition::finishCallback = nullptr;
    auto unset = runtime::make<CustomFadeTransition>(0.6, false);
    unset->destroy();  // no action: only the tween goes
}

TEST_F(FadeGeometry, NextCameraServesOneFadeOnly) {
    auto only = runtime::make<lumen::LumCamera>(0, 0, 1280, 720, 1);
    CustomFadeTransition::nextCamera = only;
    auto first = runtime::make<CustomFadeTransition>(0.5, true);
    // Making the fade empties the static, which is why the second fade below gets no camera list.
    EXPECT_FALSE(CustomFadeTransition::nextCamera);
    ASSERT_TRUE(first->transGradient->_cameras);
    ASSERT_EQ(first->transGradient->_cameras->size(), 1u);
    EXPECT_EQ((*first->transGradient->_cameras)[0].get(), only.get());
    ASSERT_TRUE(first->transBlack->_cameras);
    EXPECT_EQ((*first->transBlack->_cameras)[0].get(), only.get());
    auto second = runtime::make<CustomFadeTransition>(0.5, true);
    EXPECT_FALSE(second->transGradient->_cameras);
    first->destroy();
    second->destroy();
}

}  // namespace
