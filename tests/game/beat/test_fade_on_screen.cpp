// Screen changes in a real window (xvfb-run): the fade-out darkens the old screen from the
// top, the change follows, and the new screen is uncovered from the top; the skip flags drop
// either half; a reset replaces the screen by one new object of its class.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/Conductor.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/MusicBeatState.hpp"

using lumen::LumG;
using lumen::LumTransitionableState;

namespace {

// Runs in every update of a test screen, as a key handled there would.
std::function<void()> onScreenUpdate;

// One screen filled with one colour.
template <uint32_t Color>
class Filled : public MusicBeatState {
public:
    static inline int made = 0;
    Filled() { ++made; }
    void create() override {
        auto fill = runtime::make<lumen::LumSprite>();
        fill->makeGraphic(LumG::width, LumG::height, int32_t(Color));
        add(fill.get());
        MusicBeatState::create();
    }
    void update(double elapsed) override {
        MusicBeatState::update(elapsed);
        if (onScreenUpdate) onScreenUpdate();
    }
};

class WhiteScreen : public Filled<0xFFFFFFFF> {
    RT_CLASS(WhiteScreen)
};
class RedScreen : public Filled<0xFFFF0000> {
    RT_CLASS(RedScreen)
};

int brightness(uint32_t c) { return int((c >> 16) & 0xFF); }  // the red channel: both screens have it full

class FadeOnScreen : public lumen::test::GameWindow {
protected:
    FadeOnScreen() : GameWindow(kWidth, kHeight, &WhiteScreen::staticClass()) {}
    void clearGlobals() override {
        LumTransitionableState::skipNextTransIn = false;
        LumTransitionableState::skipNextTransOut = false;
        CustomFadeTransition::finishCallback = nullptr;
        onScreenUpdate = nullptr;
        Conductor::staticInit();
    }
    CustomFadeTransition* fade() const {
        return game && game->_state ? dynamic_cast<CustomFadeTransition*>(game->_state->subState.get()) : nullptr;
    }
    template <class T>
    T* screen() const {
        return dynamic_cast<T*>(game->_state.get());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until `target` is the screen, at most `limit`; the count, or -1.
    template <class T>
    int framesUntil(T* target, int limit = 120) {
        for (int waited = 0; waited <= limit; ++waited) {
            if (screen<T>() == target) return waited;
            frame();
        }
        return -1;
    }
    // Rows above the curtain's gradient are black; rows below its end show the screen; inside
    // it the darkness follows the gradient's direction.
    void expectCurtain(const platform::BitmapData& shot, bool fadeIn) {
        CustomFadeTransition* f = fade();
        ASSERT_NE(f, nullptr);
        const double top = f->transGradient->y, h = f->transGradient->height;
        for (int y = 2; y < kHeight; y += 6) {
            const int b = brightness(shot.getPixel32(kWidth / 2, y));
            const double into = (y + 0.5 - top) / h;  // 0 at the gradient's top, 1 at its bottom
            if (fadeIn) {
                // Screen above the gradient, black below it.
                if (into < -0.02) EXPECT_GT(b, 240) << "row " << y;
                else if (into > 1.02) EXPECT_LT(b, 16) << "row " << y;
                else EXPECT_NEAR(b, 255 * (1 - into), 24) << "row " << y;
            } else {
                if (into < -0.02) EXPECT_LT(b, 16) << "row " << y;
                else if (into > 1.02) EXPECT_GT(b, 240) << "row " << y;
                else EXPECT_NEAR(b, 255 * into, 24) << "row " << y;
            }
        }
    }
};

TEST_F(FadeOnScreen, SwitchFadesOutThenTheNewScreenFadesIn) {
    WhiteScreen* first = screen<WhiteScreen>();
    ASSERT_NE(first, nullptr);
    // The first screen's own fade-in: all black at once, uncovered from the top, then gone.
    {
        auto shot0 = shot();
        EXPECT_LT(brightness(shot0->getPixel32(160, 5)), 16);
        EXPECT_LT(brightness(shot0->getPixel32(160, 235)), 16);
    }
    frames(29);  // about half a second of 0.7: the gradient's top has passed the first rows
    {
        auto mid = shot();
        ASSERT_NE(fade(), nullptr);
        EXPECT_TRUE(fade()->isTransIn);
        EXPECT_GT(brightness(mid->getPixel32(160, 5)), 240);  // the top uncovered first
        expectCurtain(*mid, true);
    }
    frames(20);
    EXPECT_EQ(fade(), nullptr);  // a fade-in closes itself after its 0.7 seconds
    EXPECT_GT(brightness(shot()->getPixel32(160, 235)), 240);

    auto red = runtime::make<RedScreen>();
    MusicBeatState::switchState(red.get());
    frame();
    ASSERT_NE(fade(), nullptr);
    EXPECT_FALSE(fade()->isTransIn);
    frames(16);
    {
        auto mid = shot();
        EXPECT_EQ(screen<WhiteScreen>(), first);  // the old screen stays while the curtain falls
        EXPECT_LT(brightness(mid->getPixel32(160, 3)), 16);
        EXPECT_GT(brightness(mid->getPixel32(160, 236)), 200);
        expectCurtain(*mid, false);
        const double t = fade()->transGradient->y;
        EXPECT_GT(t, -140);  // well under way after ~0.29 s of 0.6 s (-240 to 290)
        EXPECT_LT(t, 120);
    }
    // The tween ends at 0.6 s: the change is asked for and made at the next step.
    int waited = 0;
    while (!screen<RedScreen>() && waited < 60) {
        frame();
        ++waited;
    }
    ASSERT_EQ(screen<RedScreen>(), red.get());
    EXPECT_GE(waited, 15);
    EXPECT_LE(waited, 22);
    ASSERT_NE(fade(), nullptr);
    EXPECT_TRUE(fade()->isTransIn);
    frames(29);
    {
        auto mid = shot();
        EXPECT_EQ(mid->getPixel32(160, 5), 0xFFFF0000u);
        expectCurtain(*mid, true);
    }
    frames(20);
    EXPECT_EQ(fade(), nullptr);
    EXPECT_EQ(shot()->getPixel32(160, 235), 0xFFFF0000u);
}

TEST_F(FadeOnScreen, SkipFlagsDropTheFadeOutAndTheFadeIn) {
    frames(50);
    ASSERT_EQ(fade(), nullptr);
    const struct {
        bool skipIn, skipOut;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        LumTransitionableState::skipNextTransIn = c.skipIn;
        LumTransitionableState::skipNextTransOut = c.skipOut;
        auto next = runtime::make<RedScreen>();
        MusicBeatState::switchState(next.get());
        EXPECT_FALSE(LumTransitionableState::skipNextTransIn);
        int waited = 0;
        while (screen<RedScreen>() != next.get() && waited < 60) {
            frame();
            ++waited;
        }
        ASSERT_EQ(screen<RedScreen>(), next.get());
        if (c.skipIn) EXPECT_LE(waited, 1);  // at once
        else EXPECT_GE(waited, 15);          // behind the fade-out
        EXPECT_FALSE(LumTransitionableState::skipNextTransOut);
        auto now = shot();
        if (c.skipOut) {
            EXPECT_EQ(fade(), nullptr);
            EXPECT_EQ(now->getPixel32(160, 5), 0xFFFF0000u);  // shown at once
        } else {
            ASSERT_NE(fade(), nullptr);
            EXPECT_TRUE(fade()->isTransIn);
            EXPECT_LT(brightness(now->getPixel32(160, 120)), 16);
        }
        frames(50);
        MusicBeatState::switchState(runtime::make<WhiteScreen>().get());
        LumTransitionableState::skipNextTransIn = false;
        frames(90);
        ASSERT_NE(screen<WhiteScreen>(), nullptr);
        ASSERT_EQ(fade(), nullptr);
    }
}

TEST_F(FadeOnScreen, ResetMakesOneNewScreenOfTheSameClass) {
    frames(50);
    WhiteScreen* first = screen<WhiteScreen>();
    ASSERT_NE(first, nullptr);
    const int before = WhiteScreen::made;
    MusicBeatState::resetState();
    int waited = 0;
    while (screen<WhiteScreen>() == first && waited < 60) {
        frame();
        ++waited;
    }
    EXPECT_GE(waited, 15);
    ASSERT_NE(screen<WhiteScreen>(), nullptr);
    EXPECT_NE(screen<WhiteScreen>(), first);
    EXPECT_EQ(WhiteScreen::made, before + 1);
}

TEST_F(FadeOnScreen, ASecondSwitchDuringTheFadeOutGoesAtOnce) {
    frames(50);
    screen<WhiteScreen>()->persistentUpdate = true;
    MusicBeatState::switchState(runtime::make<WhiteScreen>().get());
    frames(5);
    auto red = runtime::make<RedScreen>();
    MusicBeatState::switchState(red.get());
    frames(3);
    EXPECT_EQ(screen<RedScreen>(), red.get());
}

// Two changes asked for close together, in the orders a player can press Esc and Enter: the
// last one asked for is the screen that comes, and every fade's tween may end or be dropped
// without reaching a fade that is gone (the sanitized build reads freed memory otherwise).
TEST_F(FadeOnScreen, TwoChangesCloseTogetherEndOnTheLastOne) {
    using Ask = std::function<void(RedScreen*)>;
    const struct {
        const char* name;
        bool persistentUpdate;
        Ask ask;
        int minWait, maxWait;  // frames from the last request to the red screen
    } cases[] = {
        {"both in one frame", false,
         [](RedScreen* red) {
             MusicBeatState::switchState(runtime::make<WhiteScreen>().get());
             MusicBeatState::switchState(red);
         },
         34, 40},
        {"reset and a change in one frame", false,
         [](RedScreen* red) {
             MusicBeatState::resetState();
             MusicBeatState::switchState(red);
         },
         34, 40},
        {"the same change twice in one frame", false,
         [](RedScreen* red) {
             MusicBeatState::switchState(red);
             MusicBeatState::switchState(red);
         },
         34, 40},
        {"both in one update of the screen", true,
         [this](RedScreen* red) {
             bool asked = false;
             onScreenUpdate = [&asked, red] {
                 if (asked) return;
                 asked = true;
                 MusicBeatState::switchState(runtime::make<WhiteScreen>().get());
                 MusicBeatState::switchState(red);
             };
             frame();
             onScreenUpdate = nullptr;
         },
         34, 40},
        {"the second while the fade-out runs", false,
         [this](RedScreen* red) {
             MusicBeatState::switchState(runtime::make<WhiteScreen>().get());
             frames(8);
             MusicBeatState::switchState(red);
         },
         0, 3},
        {"the second in the frame the fade-out ends", true,
         [this](RedScreen* red) {
             MusicBeatState::switchState(runtime::make<WhiteScreen>().get());
             bool asked = false;
             onScreenUpdate = [this, &asked, red] {
                 CustomFadeTransition* f = fade();
                 if (asked || !f || !f->leTween || !f->leTween->finished) return;
                 asked = true;
                 MusicBeatState::switchState(red);
             };
             for (int i = 0; i < 60 && !asked; ++i) frame();
             onScreenUpdate = nullptr;
             ASSERT_TRUE(asked);
         },
         0, 3},
        {"a change in the first update of a new screen", true,
         [this](RedScreen* red) {
             // The new screen's fade-in is asked for but not yet open when the change comes.
             auto fresh = runtime::make<WhiteScreen>();
             bool asked = false;
             onScreenUpdate = [this, &asked, red, f = fresh.get()] {
                 if (asked || screen<WhiteScreen>() != f) return;
                 asked = true;
                 MusicBeatState::switchState(red);
             };
             LumTransitionableState::skipNextTransIn = true;
             MusicBeatState::switchState(fresh.get());
             for (int i = 0; i < 5 && !asked; ++i) frame();
             onScreenUpdate = nullptr;
             ASSERT_TRUE(asked);
         },
         34, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frames(50);
        WhiteScreen* first = screen<WhiteScreen>();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(fade(), nullptr);
        first->persistentUpdate = c.persistentUpdate;
        auto red = runtime::make<RedScreen>();
        const int redsBefore = RedScreen::made;
        c.ask(red.get());
        const int waited = framesUntil(red.get());
        ASSERT_GE(waited, 0) << "the change never came";
        EXPECT_GE(waited, c.minWait);
        EXPECT_LE(waited, c.maxWait);
        EXPECT_EQ(RedScreen::made, redsBefore);  // no reset built a screen of its own on top
        // Every tween of the earlier fades ends in here: the new screen stays, fades in, and
        // the fade-in closes.
        ASSERT_NE(fade(), nullptr);
        EXPECT_TRUE(fade()->isTransIn);
        frames(60);
        EXPECT_EQ(screen<RedScreen>(), red.get());
        EXPECT_EQ(fade(), nullptr);
        EXPECT_EQ(shot()->getPixel32(160, 120), 0xFFFF0000u);
        // Back to white for the next case, without fades.
        LumTransitionableState::skipNextTransIn = true;
        LumTransitionableState::skipNextTransOut = true;
        MusicBeatState::switchState(runtime::make<WhiteScreen>().get());
        frame();
    }
}

}  // namespace

RT_REFLECT(WhiteScreen, "test.beat.WhiteScreen", MusicBeatState) { b.constructor<>(); }
RT_REFLECT(RedScreen, "test.beat.RedScreen", MusicBeatState) { b.constructor<>(); }

namespace {

// Switching to the current screen itself without the fade-out would hand the engine the
// object it is about to destroy: a new one of its class takes its place instead.
TEST_F(FadeOnScreen, ImmediateSwitchToItselfMakesANewScreen) {
    frames(50);
    WhiteScreen* first = screen<WhiteScreen>();
    ASSERT_NE(first, nullptr);
    const int before = WhiteScreen::made;
    LumTransitionableState::skipNextTransIn = true;
    LumTransitionableState::skipNextTransOut = true;
    MusicBeatState::switchState(first);
    frame();
    ASSERT_NE(screen<WhiteScreen>(), nullptr);
    EXPECT_NE(screen<WhiteScreen>(), first);
    EXPECT_EQ(WhiteScreen::made, before + 1);
    EXPECT_EQ(shot()->getPixel32(160, 120), 0xFFFFFFFFu);
}

}  // namespace
