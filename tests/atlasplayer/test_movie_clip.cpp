// The movie clip: elapsed time to frame steps, its own frame rate or the library's, and the
// player's frame and label through it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AtlasTestData.hpp"
#include "atlasplayer/displayobject/SpriteMovieClip.hpp"
#include "atlasplayer/displayobject/SpriteSymbol.hpp"

using namespace atlastest;

namespace {

runtime::Ref<atlasplayer::SpriteMovieClip> clip(const std::string& metadata = R"({"framerate":24})") {
    auto lib = library(animation(symbol("Main", layer(keyframe(0, 12, "", "A") + "," + keyframe(12, 88, "", "B"))), "",
                                 metadata));
    return lib->createAnimation();
}

}  // namespace

TEST(AtlasMovieClip, ElapsedTimeStepsFramesStrictly) {
    auto c = clip();
    c->update(100);
    EXPECT_EQ(c->get_currentFrame(), 2);
    EXPECT_NEAR(c->frameElapsed, 100 - 2000.0 / 24, 1e-9);
    c->update(30);
    EXPECT_EQ(c->get_currentFrame(), 3);
    EXPECT_NEAR(c->frameElapsed, 130 - 3000.0 / 24, 1e-9);

    auto back = clip();
    back->update(-50);
    EXPECT_EQ(back->get_currentFrame(), 99);
    EXPECT_NEAR(back->frameElapsed, -50 + 1000.0 / 24, 1e-9);

    auto slow = clip();
    slow->update(41);
    EXPECT_EQ(slow->get_currentFrame(), 0);
    slow->set_framerate(25);
    slow->frameElapsed = 0;
    slow->update(40);
    EXPECT_EQ(slow->get_currentFrame(), 0);
    slow->update(1);
    EXPECT_EQ(slow->get_currentFrame(), 1);
}

TEST(AtlasMovieClip, OwnFrameRateOrTheLibrarys) {
    auto lib = library(animation(symbol("Main", layer(keyframe(0, 10))), "", "{}"));
    auto a = lib->createAnimation(), b = lib->createAnimation();
    EXPECT_EQ(a->get_framerate(), 24);
    a->set_framerate(12);
    a->update(80);
    b->update(80);
    EXPECT_EQ(a->get_currentFrame(), 0);
    EXPECT_EQ(b->get_currentFrame(), 1);
    a->set_framerate(0);
    a->update(100000);
    EXPECT_EQ(a->get_currentFrame(), 0);
    EXPECT_EQ(a->frameElapsed, 100080);
}

// Rates and times that no timeline holds end at once: the clip of 100 frames lands where that
// many single steps would have left it, and a rate that is negative, endless or not a number
// steps nothing while the time is still added.
TEST(AtlasMovieClip, HugeRatesAndTimesEndAtOnceOnTheFrameTheStepsReach) {
    struct Case {
        double rate, frames;
        int32_t frame;
    };
    const Case cases[] = {
        {1e9, 4.2e7 + 37.5, 37},
        {1e9, -(4.2e7 + 37.5), 63},
        {24, 1e12 + 37.5, 37},
    };
    for (const Case& t : cases) {
        auto c = clip();
        c->set_framerate(t.rate);
        c->frameElapsed = t.frames * 1000 / t.rate;
        c->update(0);
        EXPECT_EQ(c->get_currentFrame(), t.frame) << t.rate << " " << t.frames;
        EXPECT_NEAR(c->frameElapsed, 500 / t.rate * (t.frames > 0 ? 1 : -1), 10 / t.rate);  // a hundredth of a frame
    }
    // Past 2^53 ms taking a frame's time away changes nothing.
    auto late = clip();
    late->frameElapsed = 1e19;
    late->update(0);
    EXPECT_LE(late->frameElapsed, 1000.0 / 24);
    for (double rate : {-24.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        auto c = clip();
        c->set_framerate(rate);
        c->update(100);
        EXPECT_EQ(c->get_currentFrame(), 0) << rate;
        EXPECT_EQ(c->frameElapsed, 100) << rate;
    }
}

TEST(AtlasMovieClip, LabelsAndFramesReachThePlayer) {
    auto c = clip();
    c->set_currentLabel("B");
    EXPECT_EQ(c->get_currentFrame(), 12);
    EXPECT_EQ(c->get_currentLabel(), "B");
    c->set_currentLabel("missing");
    EXPECT_EQ(c->get_currentFrame(), 99);
    EXPECT_EQ(c->getFrame("missing"), -1);
    EXPECT_EQ(c->getFrameLabels(), (std::vector<std::string>{"A", "B"}));
    c->set_loopMode("playonce");
    c->update(1000);
    EXPECT_EQ(c->get_currentFrame(), 99);
    EXPECT_EQ(c->numChildren(), 1);
    EXPECT_EQ(library(animation(symbol("Main", "")))->createAnimation()->get_numFrames(), 1);
}
