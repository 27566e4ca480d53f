// Frame animations on their own and through a sprite's controller: playing, stepping by
// frame rate and elapsed time, looping, reversing, ends, and the base animation's link to
// the controller.

#include <gtest/gtest.h>

#include <chrono>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/animation/LumBaseAnimation.hpp"
#include "lumen/animation/LumPrerotatedAnimation.hpp"
#include "lumen/graphics/frames/LumFrameName.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "support/AllocationCounter.hpp"

using lumen::LumAnimation;
using lumen::LumAnimationController;
using lumen::LumBaseAnimation;
using lumen::LumFrameIndices;
using lumen::LumFrameIndicesRef;
using lumen::LumPrerotatedAnimation;
using lumen::LumSprite;
using runtime::Ref;
using sprite_test::Reports;

namespace {

struct AnimationTest : sprite_test::SpriteTest {
    Ref<LumSprite> sprite;
    Reports reports;

    void SetUp() override {
        SpriteTest::SetUp();
        sprite = stripSprite(10);
        reports.attach(*sprite->animation);
    }

    // Adds frames 0 .. count-1 under "a" and makes it current.
    LumAnimation& current(int count, double rate, bool looped = true) {
        LumFrameIndices frames;
        for (int i = 0; i < count; ++i) frames.push_back(i);
        sprite->animation->add("a", frames, rate, looped);
        sprite->animation->play("a");
        return *sprite->animation->getByName("a");
    }
};

// ---- stepping: frame rate against elapsed time ----

struct StepCase {
    const char* what;
    int frames;
    double rate;
    bool looped;
    bool reversed;
    int loopPoint;
    std::vector<double> updates;
    std::vector<int32_t> positions;  // curFrame after each update
    int stepsShown;                  // frames shown by the updates (the play's own start not counted)
    bool finished;
    int ends;  // end reports, the play included
    double timerLeft;
};

const StepCase kStepCases[] = {
    {"one-shot, 3 steps in one update, the third ends it", 3, 4, false, false, 0, {0.875}, {2}, 3, true, 1, 0.125},
    {"time exactly one delay does not advance", 3, 4, false, false, 0, {0.25}, {0}, 0, false, 0, 0.25},
    {"one delay and a little advances once", 3, 4, false, false, 0, {0.2500001}, {1}, 1, false, 0, 0.0000001},
    {"exactly two delays advance once and keep a whole delay", 3, 4, false, false, 0, {0.5}, {1}, 1, false, 0, 0.25},
    {"two delays and a little advance twice", 3, 4, false, false, 0, {0.5000001}, {2}, 2, false, 0, 0.0000001},
    {"looping wraps to frame 0 and keeps one delay", 3, 4, true, false, 0, {1.0}, {0}, 3, false, 0, 0.25},
    {"looping to the loop point", 4, 4, true, false, 2, {0.26, 0.26, 0.26, 0.26, 0.26, 0.26, 0.26},
     {1, 2, 3, 2, 3, 2, 3}, 7, false, 0, 0.07},
    {"reversed looping wraps to the last frame", 4, 4, true, true, 0, {0.26, 0.26, 0.26, 0.26, 0.26},
     {2, 1, 0, 3, 2}, 5, false, 0, 0.05},
    {"reversed one-shot ends on frame 0", 4, 4, false, true, 0, {0.26, 0.26, 0.26, 0.26, 0.26}, {2, 1, 0, 0, 0}, 4,
     true, 1, 0.04},
    {"8 fps, 0.4 s is three steps", 4, 8, true, false, 0, {0.4}, {3}, 3, false, 0, 0.025},
    {"time gathers over updates", 4, 2, true, false, 0, {0.125, 0.125, 0.125, 0.125, 0.125}, {0, 0, 0, 0, 1}, 1,
     false, 0, 0.125},
    {"zero rate ends at once and never advances", 3, 0, false, false, 0, {1.0, 1.0}, {0, 0}, 0, true, 1, 0},
    {"negative rate is a zero rate", 3, -5, true, false, 0, {1.0}, {0}, 0, true, 1, 0},
    {"a finished one-shot ignores later time", 3, 4, false, false, 0, {0.26, 0.26, 0.26, 5.0}, {1, 2, 2, 2}, 3, true,
     1, 0.03},
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

// A table's case named by its words.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

class FrameRateTable : public AnimationTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FrameRateTable, StepsAsComputedByHand) {
    const StepCase& c = GetParam();
    LumFrameIndices frames;
    for (int i = 0; i < c.frames; ++i) frames.push_back(i);
    sprite->animation->add("a", frames, c.rate, c.looped);
    LumAnimation& anim = *sprite->animation->getByName("a");
    anim.loopPoint = c.loopPoint;
    sprite->animation->play("a", false, c.reversed);
    const size_t shownByPlay = reports.frames.size();
    ASSERT_EQ(shownByPlay, 1u) << c.what;

    for (size_t i = 0; i < c.updates.size(); ++i) {
        sprite->animation->update(c.updates[i]);
        EXPECT_EQ(anim.curFrame, c.positions[i]) << c.what << " after update " << i;
    }
    EXPECT_EQ(int(reports.frames.size() - shownByPlay), c.stepsShown) << c.what;
    EXPECT_EQ(anim.finished, c.finished) << c.what;
    EXPECT_EQ(int(reports.ends.size()), c.ends) << c.what;
    EXPECT_NEAR(anim._frameTimer, c.timerLeft, 1e-9) << c.what;
    EXPECT_EQ(sprite->animation->frameIndex, anim.frames->at(size_t(anim.curFrame))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Animation, FrameRateTable, ::testing::ValuesIn(kStepCases),
                         caseName<StepCase>);

// Turning the sprite gives its animation a step of no time. It moves nothing, except where
// the timer was left past its delay or the step would not keep it as it is.
struct TurnCase {
    const char* what;
    double timer;  // set by hand before the turn
    bool paused;
    double globalSpeed;
    int32_t curFrame;  // after the turn
    double timerAfter;  // bit for bit
    size_t shown;       // frames reported by the turn
};

constexpr double kInf = std::numeric_limits<double>::infinity();

const TurnCase kTurnCases[] = {
    {"time within the delay stays", 0.05, false, 1, 0, 0.05, 0},
    {"a timer past its delay steps", 0.25, false, 1, 2, 0.25 - 0.1 - 0.1, 2},
    {"an infinite timer starts again", kInf, false, 1, 0, 0.0, 0},
    {"an infinite global speed starts the timer again", 0.05, false, kInf, 0, 0.0, 0},
    {"a negative zero timer becomes zero", -0.0, false, 1, 0, 0.0, 0},
    {"a negative global speed keeps a negative zero", -0.0, false, -1, 0, -0.0, 0},
    {"paused, a timer past its delay stays", 0.25, true, 1, 0, 0.25, 0},
};

TEST_F(AnimationTest, ATurnStepsTheAnimationByNoTime) {
    const double speed = LumAnimationController::globalSpeed;
    for (const TurnCase& c : kTurnCases) {
        LumAnimation& anim = current(4, 10);
        if (c.paused) anim.pause();
        anim._frameTimer = c.timer;
        reports.clear();
        LumAnimationController::globalSpeed = c.globalSpeed;
        sprite->set_angle(sprite->angle + 30);
        LumAnimationController::globalSpeed = speed;
        EXPECT_EQ(anim.curFrame, c.curFrame) << c.what;
        EXPECT_EQ(sprite->animation->frameIndex, c.curFrame) << c.what;
        EXPECT_EQ(std::bit_cast<uint64_t>(anim._frameTimer), std::bit_cast<uint64_t>(c.timerAfter))
            << c.what << ": " << anim._frameTimer;
        EXPECT_EQ(reports.frames.size(), c.shown) << c.what;
        sprite->animation->remove("a");
    }
}

TEST_F(AnimationTest, EachStepShowsItsFrameThenReportsTheEnd) {
    sprite->animation->add("hit", LumFrameIndices{4, 5, 6}, 4, false);
    sprite->animation->play("hit");
    reports.clear();
    sprite->animation->update(0.875);
    // Frames 5 and 6 are shown, the third step ends it on 6 (shown again), then the end.
    EXPECT_EQ(reports.indices(), (std::vector<int32_t>{5, 6, 6}));
    EXPECT_EQ(reports.numbers(), (std::vector<int32_t>{1, 2, 2}));
    ASSERT_EQ(reports.ends, std::vector<std::string>{"hit"});
    EXPECT_EQ(reports.frames[0].name, std::optional<std::string>("hit"));
    EXPECT_EQ(sprite->frame.get(), sprite->frames->frames[6].get());
}

TEST_F(AnimationTest, ZeroRatePlayReportsItsEndOnce) {
    sprite->animation->add("still", LumFrameIndices{2, 3}, 0, false);
    sprite->animation->play("still");
    EXPECT_EQ(reports.ends, std::vector<std::string>{"still"});
    EXPECT_TRUE(sprite->animation->get_finished());
    EXPECT_EQ(sprite->animation->frameIndex, 2);
}

// ---- play ----

TEST_F(AnimationTest, PlayStartsFromTheStartOfItsDirection) {
    auto anim = runtime::make<LumAnimation>(nullptr, std::string("x"),
                                            LumFrameIndices{4, 5, 6}, 10);
    EXPECT_TRUE(anim->finished);
    EXPECT_TRUE(anim->paused);
    anim->play();
    EXPECT_EQ(anim->curFrame, 0);
    EXPECT_EQ(anim->curIndex, 4);
    EXPECT_FALSE(anim->finished);
    EXPECT_FALSE(anim->paused);

    auto back = runtime::make<LumAnimation>(nullptr, std::string("y"),
                                            LumFrameIndices{4, 5, 6}, 10);
    back->play(false, true);
    EXPECT_EQ(back->curFrame, 2);
    EXPECT_EQ(back->curIndex, 6);
}

TEST_F(AnimationTest, PlayFrameArgumentCountsInThePlayingDirectionAndClamps) {
    struct Case {
        bool reversed;
        int32_t frame;
        int32_t position;
    } cases[] = {{false, 7, 2}, {true, 2, 0}, {true, 0, 2}, {false, 1, 1}, {true, 1, 1}};
    for (const Case& c : cases) {
        auto anim = runtime::make<LumAnimation>(nullptr, std::string("x"),
                                                LumFrameIndices{0, 1, 2}, 10);
        anim->play(true, c.reversed, c.frame);
        EXPECT_EQ(anim->curFrame, c.position) << "reversed " << c.reversed << " frame " << c.frame;
    }
}

TEST_F(AnimationTest, NegativeStartFrameIsRandomWithinTheFrames) {
    std::set<int32_t> seen;
    for (int i = 0; i < 60; ++i) {
        auto anim = runtime::make<LumAnimation>(nullptr, std::string("x"),
                                                LumFrameIndices{0, 1, 2}, 10);
        anim->play(false, false, -1);
        ASSERT_GE(anim->curFrame, 0);
        ASSERT_LE(anim->curFrame, 2);
        seen.insert(anim->curFrame);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AnimationTest, PlayingARunningAnimationContinuesUnlessForcedOrTurned) {
    LumAnimation& anim = current(5, 4);
    sprite->animation->update(0.3);  // position 1, 0.05 s gathered
    anim.pause();
    anim.play();
    EXPECT_FALSE(anim.paused);
    EXPECT_EQ(anim.curFrame, 1);
    EXPECT_NEAR(anim._frameTimer, 0.05, 1e-12);

    anim.play(true, false, 3);
    EXPECT_EQ(anim.curFrame, 3);
    EXPECT_EQ(anim._frameTimer, 0);

    anim.play(false, true);  // a new direction restarts from its start
    EXPECT_TRUE(anim.reversed);
    EXPECT_EQ(anim.curFrame, 4);
}

TEST_F(AnimationTest, ReverseTurnsARunningAnimationAndRestartsAFinishedOne) {
    LumAnimation& anim = current(4, 4, false);
    sprite->animation->update(0.26);  // position 1
    anim.reverse();
    sprite->animation->update(0.26);
    EXPECT_EQ(anim.curFrame, 0);
    sprite->animation->update(0.26);
    EXPECT_TRUE(anim.finished);
    EXPECT_EQ(anim.curFrame, 0);

    LumAnimation& forward = current(4, 4, false);
    forward.finish();
    ASSERT_TRUE(forward.finished);
    forward.reverse();
    EXPECT_FALSE(forward.finished);
    EXPECT_TRUE(forward.reversed);
    EXPECT_EQ(forward.curFrame, 3);
}

TEST_F(AnimationTest, LoopingReverseWrapsAtTheLoopPoint) {
    LumAnimation& anim = current(4, 4, true);
    sprite->animation->update(0.26);  // 1
    anim.reverse();
    std::vector<int32_t> seen;
    for (int i = 0; i < 3; ++i) {
        sprite->animation->update(0.26);
        seen.push_back(anim.curFrame);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 3, 2}));
}

TEST_F(AnimationTest, StopResetAndFinish) {
    LumAnimation& anim = current(4, 4);
    sprite->animation->update(0.26);
    reports.clear();
    anim.stop();
    EXPECT_TRUE(anim.finished);
    EXPECT_TRUE(anim.paused);
    EXPECT_TRUE(reports.ends.empty());

    anim.finish();  // stops and shows the last frame; being finished, that reports the end
    EXPECT_EQ(anim.curFrame, 3);
    EXPECT_EQ(reports.ends.size(), 1u);

    anim.reset();
    EXPECT_EQ(anim.curFrame, 0);
    EXPECT_EQ(reports.ends.size(), 2u);

    anim.reversed = true;
    anim.reset();
    EXPECT_EQ(anim.curFrame, 3);
    anim.finish();
    EXPECT_EQ(anim.curFrame, 0);

    anim.restart();
    EXPECT_FALSE(anim.finished);
    EXPECT_TRUE(anim.reversed);
    EXPECT_EQ(anim.curFrame, 3);
}

TEST_F(AnimationTest, CurFrameWrites) {
    LumAnimation& anim = current(3, 4, false);
    anim.set_curFrame(-1);  // before the start: a random position
    EXPECT_GE(anim.curFrame, 0);
    EXPECT_LE(anim.curFrame, 2);

    LumAnimation& loop = current(3, 4, true);
    loop.set_curFrame(7);  // a looping animation keeps a position past the end
    EXPECT_EQ(loop.curFrame, 7);
    EXPECT_EQ(loop.curIndex, 0);  // which reads as frame index 0
    EXPECT_EQ(sprite->animation->frameIndex, 0);
}

TEST_F(AnimationTest, FrameRateSetsTheDelay) {
    struct Case {
        double rate;
        double delay;
    } cases[] = {{20, 0.05}, {4, 0.25}, {0, 0}, {-5, 0}, {std::nan(""), 0}};
    auto anim = runtime::make<LumAnimation>(nullptr, std::string("x"), LumFrameIndices{}, 30);
    EXPECT_DOUBLE_EQ(anim->delay, 1.0 / 30);
    for (const Case& c : cases) {
        anim->set_frameRate(c.rate);
        EXPECT_DOUBLE_EQ(anim->delay, c.delay) << c.rate;
    }
}

TEST_F(AnimationTest, NonFiniteTimeDoesNotHangOrFreeze) {
    LumAnimation& anim = current(3, 4, true);
    sprite->animation->update(std::numeric_limits<double>::infinity());
    sprite->animation->update(std::nan(""));
    EXPECT_EQ(anim._frameTimer, 0);
    sprite->animation->update(0.26);
    EXPECT_EQ(anim.curFrame, 1);
}

// A script's update(1e9) walks a looped animation only through its last loops: it returns at
// once on the frame that 4e9 steps would show.
TEST_F(AnimationTest, AHugeStepOfALoopedAnimationEndsAtOnceOnTheFrameItsStepsReach) {
    // 3 frames at 4 per second, from frame 0: 1e9 s is 4e9 - 1 steps (a step needs more than
    // its 0.25 s), leaving 0.25 s; the next 0.26 s then makes two steps.
    const struct {
        double elapsed;
        int32_t frame;
        int32_t next;  // after 0.26 s more
    } cases[] = {{1e9, 0, 2}, {1e9 + 0.3, 2, 0}, {1e9 + 0.55, 0, 1}};
    for (const auto& c : cases) {
        LumAnimation& anim = current(3, 4, true);
        const auto started = std::chrono::steady_clock::now();
        sprite->animation->update(c.elapsed);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500)) << c.elapsed;
        EXPECT_EQ(anim.curFrame, c.frame) << c.elapsed;
        sprite->animation->update(0.26);
        EXPECT_EQ(anim.curFrame, c.next) << "it goes on from there";
    }
}

// Rates and times at every edge: each update's steps are counted, not walked one delay at a
// time (a delay of 1e-300 taken from a second changes nothing), so an update shows a bounded
// number of frames and leaves the timer within one delay, with curFrame where the count puts
// it. Four frames; a rate of 2^20 gives a delay exact in binary, so 0.1 s is 104857 whole
// delays and a little.
struct EdgeCase {
    const char* what;
    double rate;
    std::optional<double> delay;  // written directly after the rate
    bool looped;
    bool reversed;
    int loopPoint;
    std::vector<double> updates;
    int32_t frame;  // after the updates; -1: any of the four (a count past a double's precision)
    bool finished;
    int ends;         // end reports, the play's own included
    size_t mostShown;  // frames the updates showed, at most
};

constexpr std::nullopt_t kNoDelay = std::nullopt;
constexpr double kRate2p20 = 1048576;

const EdgeCase kEdgeCases[] = {
    {"24 fps at 60 Hz steps once in three frames", 24, kNoDelay, true, false, 0, {1.0 / 60, 1.0 / 60, 1.0 / 60}, 1,
     false, 0, 1},
    {"60 fps at 60 Hz: one delay waits, the second frame steps", 60, kNoDelay, true, false, 0, {1.0 / 60, 1.0 / 60}, 1,
     false, 0, 1},
    {"2^20 fps, looped: 104857 steps", kRate2p20, kNoDelay, true, false, 0, {0.1}, 1, false, 0, 100},
    {"2^20 fps, loop point 2: 3 steps to the end, then 104854 round 2 and 3", kRate2p20, kNoDelay, true, false, 2,
     {0.1}, 3, false, 0, 100},
    {"2^20 fps, reversed looped", kRate2p20, kNoDelay, true, true, 0, {0.1}, 2, false, 0, 100},
    {"2^20 fps, reversed, loop point 1", kRate2p20, kNoDelay, true, true, 1, {0.1}, 2, false, 0, 100},
    {"2^20 fps, one-shot ends on its last frame", kRate2p20, kNoDelay, false, false, 0, {0.1, 0.1}, 3, true, 1, 100},
    {"2^20 fps, reversed one-shot ends on frame 0", kRate2p20, kNoDelay, false, true, 0, {0.1}, 0, true, 1, 100},
    {"1e300 fps, looped, many updates", 1e300, kNoDelay, true, false, 0, {1.0 / 60, 1.0 / 60, 1.0 / 7, 1e9}, -1, false,
     0, 400},
    {"1e300 fps, reversed, loop point 3", 1e300, kNoDelay, true, true, 3, {1.0 / 60, 0.3}, -1, false, 0, 200},
    {"1e300 fps, one-shot ends once", 1e300, kNoDelay, false, false, 0, {1.0 / 60, 1.0 / 60}, 3, true, 1, 100},
    {"1e-300 fps does not step in 1e250 s", 1e-300, kNoDelay, true, false, 0, {1e9, 1e250}, 0, false, 0, 0},
    {"a denormal rate never steps", 5e-324, kNoDelay, true, false, 0, {1e9}, 0, false, 0, 0},
    {"rate 0 ends at once", 0, kNoDelay, true, false, 0, {1.0 / 60}, 0, true, 1, 0},
    {"a negative rate is rate 0", -1e300, kNoDelay, false, false, 0, {1.0 / 60}, 0, true, 1, 0},
    {"a delay of 1e-300 written directly", 24, 1e-300, true, false, 1, {1.0 / 60, 1.0 / 60}, -1, false, 0, 200},
    {"a denormal delay written directly", 24, 5e-324, true, true, 0, {1.0 / 60, 2.0}, -1, false, 0, 200},
    {"a denormal delay, one-shot", 24, 5e-324, false, true, 0, {1.0 / 60}, 0, true, 1, 100},
    {"a negative delay written directly counts no time", 24, -1, true, false, 0, {1.0 / 60, 5}, 0, true, 1, 0},
    {"an undefined delay written directly counts no time", 24, std::nan(""), true, false, 0, {1.0 / 60}, 0, true, 1,
     0},
    {"1e9 s at 4 fps: 4e9 - 1 steps", 4, kNoDelay, true, false, 0, {1e9}, 3, false, 0, 100},
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.what; }

class FrameRateEdges : public AnimationTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(FrameRateEdges, EachUpdateShowsABoundedCountAndEndsWhereTheCountPutsIt) {
    const EdgeCase& c = GetParam();
    sprite->animation->add("a", LumFrameIndices{0, 1, 2, 3}, c.rate, c.looped);
    LumAnimation& anim = *sprite->animation->getByName("a");
    anim.loopPoint = c.loopPoint;
    if (c.delay) anim.delay = *c.delay;
    sprite->animation->play("a", false, c.reversed);
    reports.frames.clear();
    for (double elapsed : c.updates) {
        const size_t before = reports.frames.size();
        sprite->animation->update(elapsed);
        EXPECT_LE(reports.frames.size() - before, c.mostShown) << c.what << ": frames shown by one update";
        EXPECT_TRUE(anim.finished || !(anim._frameTimer > anim.delay) || !(anim.delay > 0))
            << c.what << ": " << anim._frameTimer << " s left of a delay of " << anim.delay;
    }
    if (c.frame >= 0) EXPECT_EQ(anim.curFrame, c.frame) << c.what;
    EXPECT_GE(anim.curFrame, 0) << c.what;
    EXPECT_LE(anim.curFrame, 3) << c.what;
    EXPECT_EQ(anim.finished, c.finished) << c.what;
    EXPECT_EQ(int(reports.ends.size()), c.ends) << c.what;
    EXPECT_LE(reports.frames.size(), c.mostShown * c.updates.size()) << c.what;
    // The sprite shows the frame the animation stands on, the last one reported.
    EXPECT_EQ(sprite->animation->frameIndex, anim.curFrame) << c.what;
    if (!reports.frames.empty()) EXPECT_EQ(reports.frames.back().frameNumber, anim.curFrame) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Animation, FrameRateEdges, ::testing::ValuesIn(kEdgeCases),
                         caseName<EdgeCase>);

// The frames shown by an update with more steps than it shows are its last ones, in order, and
// an ordinary update after it goes on from where they ended.
TEST_F(AnimationTest, AnUpdateOfManyStepsShowsItsLastStepsInOrder) {
    LumAnimation& anim = current(4, kRate2p20, true);
    reports.clear();
    sprite->animation->update(0.1);  // 104857 steps: 104857 is 1 modulo 4
    const std::vector<int32_t> shown = reports.numbers();
    ASSERT_FALSE(shown.empty());
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], (shown[i - 1] + 1) % 4) << "step " << i;
    EXPECT_EQ(shown.back(), 1);
    reports.clear();
    const double left = anim._frameTimer;
    sprite->animation->update(3.0 / kRate2p20 - left + 0.5 / kRate2p20);  // three more delays and a half
    EXPECT_EQ(reports.numbers(), (std::vector<int32_t>{2, 3, 0}));
}

// A frame callback that plays the animation again takes over: the steps left of the update
// are not walked on from the new start.
TEST_F(AnimationTest, ACallbackThatRestartsTheAnimationEndsTheUpdatesSteps) {
    LumAnimation& anim = current(6, 10, true);
    int calls = 0;
    sprite->animation->callback = [&](const std::optional<std::string>&, int32_t number, int32_t) {
        ++calls;
        if (number == 2) anim.play(true);
    };
    sprite->animation->update(0.55);  // five steps
    EXPECT_EQ(calls, 3);  // 1, 2, then the restart's own frame 0
    EXPECT_EQ(anim.curFrame, 0);
    EXPECT_EQ(anim._frameTimer, 0);
}

TEST_F(AnimationTest, CloneSharesTheFrameListAndStartsAfresh) {
    LumAnimation& anim = current(3, 12, false);
    anim.flipX = true;
    anim.loopPoint = 1;
    Ref<LumBaseAnimation> copy = anim.clone(sprite->animation.get());
    auto* c = dynamic_cast<LumAnimation*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->frames, anim.frames);
    EXPECT_EQ(c->name, anim.name);
    EXPECT_DOUBLE_EQ(c->frameRate, 12);
    EXPECT_FALSE(c->looped);
    EXPECT_TRUE(c->flipX);
    EXPECT_EQ(c->loopPoint, 0);
    EXPECT_TRUE(c->finished);
    anim.frames->push_back(9);
    EXPECT_EQ(c->get_numFrames(), 4);
}

TEST_F(AnimationTest, DestroyedAnimationHasNoFramesNameOrParent) {
    LumAnimation& anim = current(3, 12);
    Ref<LumAnimation> keep(&anim);
    anim.destroy();
    EXPECT_EQ(anim.frames, nullptr);
    EXPECT_FALSE(anim.name.has_value());
    EXPECT_EQ(anim.parent, nullptr);
    EXPECT_EQ(anim.get_numFrames(), 0);
    anim.set_curIndex(5);  // records only
    EXPECT_EQ(anim.curIndex, 5);
}

// Animations and controllers are destroyed by LumDestroyUtil as the interface's implementers are.
TEST_F(AnimationTest, DestroyUtilTakesAnimationsAndControllers) {
    Ref<LumAnimation> anim(&current(3, 12));
    auto pre = runtime::make<LumPrerotatedAnimation>(sprite->animation.get(), 45.0);
    auto other = runtime::make<LumAnimationController>(sprite.get());
    ASSERT_EQ(other->_sprite, sprite.get());
    for (runtime::Object* o : {static_cast<runtime::Object*>(anim.get()), static_cast<runtime::Object*>(pre.get()),
                               static_cast<runtime::Object*>(other.get())})
        EXPECT_TRUE(lumen::LumDestroyUtil::destroyAny(o));
    EXPECT_EQ(anim->frames, nullptr);
    EXPECT_EQ(pre->parent, nullptr);
    EXPECT_EQ(other->_sprite, nullptr);
    EXPECT_EQ(sprite->animation->_sprite, sprite.get());  // the sprite's own one is untouched
}

// ---- the base: the one way to the controller ----

TEST_F(AnimationTest, BaseIndexReachesTheControllerOnlyFromTheCurrentAnimation) {
    LumAnimationController& c = *sprite->animation;
    auto base = runtime::make<LumBaseAnimation>(&c, std::string("b"));
    EXPECT_EQ(base->curIndex, 0);
    EXPECT_EQ(base->clone(&c), nullptr);

    c.add("shown", LumFrameIndices{1, 2}, 10);
    c.add("other", LumFrameIndices{1, 2}, 10);
    c.play("shown");
    const int32_t before = c.frameIndex;
    c.getByName("other")->set_curIndex(5);
    EXPECT_EQ(c.frameIndex, before);
    c.getByName("shown")->set_curIndex(5);
    EXPECT_EQ(c.frameIndex, 5);
    base->set_curIndex(7);
    EXPECT_EQ(c.frameIndex, 5);
    base->destroy();
    EXPECT_EQ(base->parent, nullptr);
    EXPECT_FALSE(base->name.has_value());
}

// Animations leave a controller's list of links from its head, middle or end; the ones still
// on it lose the link when the controller goes, the one that left keeps its new controller.
TEST_F(AnimationTest, LinksLeaveTheirControllerFromAnyPlace) {
    for (size_t leaving = 0; leaving < 3; ++leaving) {
        auto other = runtime::make<LumAnimationController>(nullptr);
        std::vector<Ref<LumAnimation>> anims;
        {
            Ref<LumSprite> s = stripSprite(3);
            for (int i = 0; i < 3; ++i)
                anims.push_back(runtime::make<LumAnimation>(s->animation.get(), "a", LumFrameIndices{0, 1}, 10));
            anims[leaving]->parent = other.get();
            anims[(leaving + 1) % 3]->parent = s->animation.get();  // already there: stays once
        }
        for (size_t i = 0; i < anims.size(); ++i)
            EXPECT_EQ(anims[i]->parent.get(), i == leaving ? other.get() : nullptr) << leaving << " " << i;
        EXPECT_EQ(other->refCount(), 2);
        anims[leaving]->parent = nullptr;
        EXPECT_EQ(other->refCount(), 1);
    }
}

// Animation names are one text per name, made with the first holder and gone with the last:
// a second animation of a name keeps nothing more, and a name made anew reads right.
TEST_F(AnimationTest, AnimationsOfANameShareItsText) {
    using lumen::LumFrameName;
    auto first = runtime::make<LumAnimation>(nullptr, std::string("shared-name"), LumFrameIndices{0});
    const LumFrameIndicesRef list = first->frames;  // the list object a clone shares, made beforehand
    {
        bmtest::AllocationScope scope;
        const LumFrameName again = LumFrameName::shared("shared-name");
        const LumFrameName ofClone = first->clone(nullptr)->name;
        EXPECT_EQ(scope.allocations(), 1) << "only the clone itself";
        EXPECT_EQ(again, first->name);
        EXPECT_EQ(ofClone, first->name);
    }
    first = nullptr;
    for (const char* text : {"shared-name", "", "shared-name ", "prerotated_animation"}) {
        auto anim = runtime::make<LumAnimation>(nullptr, std::string(text), LumFrameIndices{0});
        ASSERT_TRUE(anim->name.has_value()) << text;
        EXPECT_EQ(*anim->name, text);
        EXPECT_EQ(LumFrameName::shared(text), anim->name);
    }
    EXPECT_FALSE(runtime::make<LumAnimation>(nullptr, std::nullopt, LumFrameIndices{0})->name.has_value());
}

// ---- the pre-rotated animation ----

TEST_F(AnimationTest, PrerotatedAngleChoosesTheRotationFrame) {
    Ref<LumSprite> s = stripSprite(16);
    s->setBakedRotationAngle(22.5);
    s->animation->createPrerotated();
    auto& pre = *s->animation->prerotated();
    EXPECT_EQ(pre.rotations, 16);
    EXPECT_EQ(pre.name, std::optional<std::string>("prerotated_animation"));
    struct Case {
        double angle;
        int32_t frame;
    } cases[] = {{0, 0}, {11, 0}, {11.9, 0}, {12, 1}, {350, 0}, {-10, 0}, {90, 4}, {-90, 12}, {720 + 45, 2}};
    for (const Case& c : cases) {
        s->set_angle(c.angle);
        EXPECT_EQ(s->animation->frameIndex, c.frame) << c.angle;
        EXPECT_EQ(s->frame.get(), s->frames->frames[size_t(c.frame)].get()) << c.angle;
    }
}

TEST_F(AnimationTest, PrerotatedAngleRejectsNaNAndSkipsUnchangedFrames) {
    Ref<LumSprite> s = stripSprite(16);
    s->setBakedRotationAngle(22.5);
    s->animation->createPrerotated();
    Reports r;
    r.attach(*s->animation);
    auto& pre = *s->animation->prerotated();
    pre.set_angle(90);
    pre.set_angle(91);  // still frame 4: the controller is not touched
    EXPECT_EQ(r.frames.size(), 1u);
    EXPECT_THROW(pre.set_angle(std::nan("")), runtime::Exception);
    EXPECT_DOUBLE_EQ(pre.angle, 91);
    EXPECT_EQ(pre.curIndex, 4);
}

TEST_F(AnimationTest, PrerotatedWithADegenerateStepShowsFrameZero) {
    auto pre = runtime::make<LumPrerotatedAnimation>(nullptr, 0.0);
    EXPECT_EQ(pre->rotations, 1);
    pre->set_angle(123);
    EXPECT_EQ(pre->curIndex, 0);
    pre->set_angle(std::numeric_limits<double>::infinity());
    EXPECT_EQ(pre->curIndex, 0);
}

// ---- the frame list ----

// A list keeps its indices inside it until it outgrows the room there, then on the heap,
// the same either way.
TEST(FrameList, GrowsPastTheRoomInsideIt) {
    for (int32_t count : {0, 1, 4, 5, 6, 7, 40}) {
        lumen::LumFrameList list;
        LumFrameIndices expected;
        for (int32_t i = 0; i < count; ++i) {
            list.push_back(i * 3);
            expected.push_back(i * 3);
        }
        EXPECT_EQ(list, expected) << count;
        lumen::LumFrameList copy(list);
        EXPECT_EQ(copy, expected) << count;
        copy.push_back(-1);
        EXPECT_EQ(list.size(), size_t(count));  // a copy is a list of its own
        list = copy;
        EXPECT_EQ(list.toIndices(), copy.toIndices()) << count;
        EXPECT_THROW(list.at(list.size()), std::out_of_range);
    }
}

// An animation made from indices keeps its list itself; the list object is made only when
// someone holds the list, and from then on it is the one storage both see, outliving the
// animation. A script's new list is the animation's own again, leaving the held one alone.
TEST_F(AnimationTest, AnOwnFrameListBecomesAnObjectOnlyWhenHeld) {
    for (int count : {0, 1, 4, 5, 9}) {
        LumFrameIndices expected;
        for (int i = 0; i < count; ++i) expected.push_back(i * 3 - 2);
        auto anim = runtime::make<LumAnimation>(nullptr, std::string("x"), LumFrameIndices{}, 10);
        {
            bmtest::AllocationScope scope;
            for (int32_t i : expected) anim->frames.push_back(i);
            if (count <= 4) {
                EXPECT_EQ(scope.liveBlocks(), 0) << count;  // a short list inside
            }
        }
        EXPECT_EQ(anim->frames.toIndices(), expected) << count;
        EXPECT_EQ(anim->get_numFrames(), count);

        LumFrameIndicesRef list = anim->frames;
        EXPECT_EQ(anim->frames, list) << count;
        anim->frames.push_back(7);
        expected.push_back(7);
        EXPECT_EQ(*list, expected) << count;
        EXPECT_EQ(anim->frames.toIndices(), expected) << count;

        runtime::Reflect::setField(runtime::Dynamic(anim), "frames", runtime::Dynamic::array({1, 2}));
        EXPECT_EQ(anim->frames.toIndices(), (LumFrameIndices{1, 2})) << count;
        EXPECT_NE(anim->frames, list);
        anim = nullptr;
        EXPECT_EQ(list->refCount(), 1);
        EXPECT_EQ(*list, expected) << count;
    }
}

}  // namespace
