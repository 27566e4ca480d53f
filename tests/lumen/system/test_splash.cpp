// The splash state: the logo built piece by piece on the frame loop, the jingle, the fade,
// the settings it changes and restores, and the hand-over to the first state.

#include <gtest/gtest.h>

#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSplash.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/util/LumTimerManager.hpp"
#include "platform/Sound.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassBuilder.hpp"
#include "test_sound_fixture.hpp"

using namespace lumen;
using namespace lumen::test;

namespace {

class FirstState : public LumState {
    RT_CLASS(FirstState)
};

}  // namespace

RT_REFLECT(FirstState, "tests.splash.FirstState", lumen::LumState) {}

namespace {

class Splash : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        LumSplash::muted = false;
    }
    void TearDown() override {
        LumSplash::muted = false;
        SoundFixture::TearDown();
    }
    // A fresh game that shows the splash before FirstState.
    LumSplash* startWithSplash() {
        game = nullptr;
        LumSplash::nextState = nullptr;
        LumG::staticInit();
        start(&FirstState::staticClass(), 60, 60, false);
        return current<LumSplash>();
    }
    int pieces(const LumSplash& s) const {
        const DisplayGraphics* g = s._sprite->graphicsIfAny();
        return g ? int(g->commands().size()) : 0;
    }
    int jingles() const {
        int n = 0;
        for (const auto& s : LumG::sound->get_list()->members)
            if (s && s->get_playing() && s->platformSound()->path().find("lumen/sounds/lumen.ogg") != std::string::npos)
                ++n;
        return n;
    }
    // Frames of 17 ms until `seconds` have passed since the splash began.
    void until(double seconds) {
        while (elapsed_ < seconds) {
            frame(17);
            elapsed_ += 0.017;
        }
    }
    double elapsed_ = 0;
};

}  // namespace

TEST_F(Splash, BuildsTheLogoFadesAndHandsOver) {
    LumSplash* splash = startWithSplash();
    ASSERT_NE(splash, nullptr);
    // create() already ran with the game's first state switch.
    EXPECT_FALSE(LumG::fixedTimestep);
    EXPECT_FALSE(LumG::autoPause);
    EXPECT_EQ(jingles(), 1);
    EXPECT_EQ(LumG::cameras->get_bgColor(), int32_t(0xFF000000));
    splash->_cachedBgColor = int32_t(0xFF203040);  // as if the game had another colour before
    EXPECT_DOUBLE_EQ(splash->_sprite->x, 640);
    EXPECT_DOUBLE_EQ(splash->_sprite->y, 340);
    EXPECT_DOUBLE_EQ(splash->_text->y, 420);
    EXPECT_DOUBLE_EQ(splash->_text->get_width(), 1280);
    EXPECT_EQ(splash->_text->get_text(), LumSplash::NAME);
    EXPECT_EQ(splash->_text->get_defaultTextFormat()->color, 0xFFFFFFu) << "white before the first piece";
    EXPECT_TRUE(game->contains(splash->_sprite.get()));
    EXPECT_EQ(pieces(*splash), 0);

    // Piece k appears at the k-th time, in its colour.
    const double checks[] = {0.03, 0.06, 0.2, 0.35, 0.5, 0.65};
    const int want[] = {0, 1, 2, 3, 4, 5};
    for (size_t i = 0; i < std::size(checks); ++i) {
        until(checks[i]);
        EXPECT_EQ(splash->_curPart, want[i]) << "at " << checks[i] << " s";
        EXPECT_EQ(pieces(*splash), want[i]);
        if (want[i] > 0) {
            EXPECT_EQ(splash->_text->getTextFormat()->color, LumSplash::color(want[i] - 1));
        }
    }
    // A resize moves the logo, which keeps its pieces.
    stage->resize(1600, 900);
    EXPECT_DOUBLE_EQ(splash->_sprite->x, 800);
    EXPECT_DOUBLE_EQ(splash->_sprite->y, 430);
    EXPECT_EQ(pieces(*splash), 5);
    stage->resize(1280, 720);

    until(2.0);
    EXPECT_LT(splash->_sprite->alpha, 0.3) << "quad-out: most of the fade is early";
    EXPECT_GT(splash->_sprite->alpha, 0.0);
    until(3.55);
    EXPECT_EQ(current<LumSplash>(), splash);
    runtime::Ref<DisplaySprite> logo = splash->_sprite;
    // The fade's end restores the settings and requests the first state for the next step.
    while (!game->_requestedState || game->_requestedState.get() == splash) until(elapsed_ + 0.017);
    EXPECT_NEAR(elapsed_, 3.64, 0.04);
    EXPECT_TRUE(LumG::fixedTimestep);
    EXPECT_TRUE(LumG::autoPause);
    EXPECT_EQ(LumG::cameras->get_bgColor(), int32_t(0xFF203040));
    until(elapsed_ + 0.05);
    EXPECT_NE(current<FirstState>(), nullptr);
    EXPECT_FALSE(game->contains(logo.get()));
    EXPECT_EQ(jingles(), 0) << "the jingle was not persistent";
}

TEST_F(Splash, MutedItLooksTheSameAndPlaysNothing) {
    LumSplash::muted = true;
    LumSplash* splash = startWithSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(jingles(), 0);
    until(0.7);
    EXPECT_EQ(pieces(*splash), 5);
}

TEST_F(Splash, PieceOutlinesSpanTheLogo) {
    // The splash's pieces, in their order and colours.
    const uint32_t colors[] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    for (int p = 0; p < LumSplash::kParts; ++p) EXPECT_EQ(LumSplash::color(p), colors[p]);
    EXPECT_EQ(LumSplash::piecePoints(1).front(), std::make_pair(-50.0, -50.0));
    EXPECT_EQ(LumSplash::piecePoints(0)[2], std::make_pair(37.0, 0.0));
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int p = 0; p < LumSplash::kParts; ++p) {
        const auto& pts = LumSplash::piecePoints(p);
        EXPECT_EQ(pts.front(), pts.back()) << "closed";
        for (const auto& [x, y] : pts) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    EXPECT_EQ(minX, -50);
    EXPECT_EQ(maxX, 50);
    EXPECT_EQ(minY, -50);
    EXPECT_EQ(maxY, 50);
}

// A splash a script made and let go of, or destroyed, leaves no timer or fade calling into it:
// before, each fired into the freed splash.
TEST_F(Splash, NoTimerOrFadeOutlivesTheSplash) {
    start(&FirstState::staticClass());
    LumSplash::nextState = &FirstState::staticClass();  // a fade that ended would ask for a new one
    LumState* first = current<FirstState>();
    ASSERT_NE(first, nullptr);
    const auto timers = [] { return LumTimer::globalManager->_timers ? LumTimer::globalManager->_timers->size() : 0; };
    const size_t before = timers();
    const struct {
        const char* what;
        double runFor;  // seconds of frames before it goes: none, some pieces, into the fade
        bool destroyFirst;
    } cases[] = {
        {"let go of at once", 0, false},
        {"let go of after two pieces", 0.25, false},
        {"let go of while it fades", 1.0, false},
        {"destroyed after two pieces", 0.25, true},
        {"destroyed while it fades", 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            auto splash = runtime::make<LumSplash>();
            splash->create();
            EXPECT_EQ(timers(), before + LumSplash::kParts);
            elapsed_ = 0;
            until(c.runFor);
            if (c.destroyFirst) splash->destroy();
        }
        EXPECT_EQ(timers(), before);
        elapsed_ = 0;
        until(4.0);  // past every piece and the fade's end
        EXPECT_EQ(current<FirstState>(), first) << "the fade's end hands over nothing";
    }
    LumSplash::nextState = nullptr;
}
