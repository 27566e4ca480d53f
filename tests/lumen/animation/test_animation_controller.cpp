// The animation controller: playing by name, putting frames on the sprite, the two
// callbacks, the global speed, the pre-rotated animation; and the builders that make
// animations from the sprite's frames by indices, names, index texts, numbers and prefix.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>
#include <memory>
#include <string>

#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/animation/LumPrerotatedAnimation.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumAnimation;
using lumen::LumAnimationController;
using lumen::LumAtlasFrames;
using lumen::LumFrame;
using lumen::LumFrameIndices;
using lumen::LumFrameIndicesRef;
using lumen::LumSprite;
using runtime::Dynamic;
using runtime::Ref;
using sprite_test::fixture;
using sprite_test::Reports;

namespace {

// Gives each test its own sprite with ten strip frames, numbered 0 to 9, and a Reports object
// hooked to its controller. Tests read what the two callbacks delivered from reports.frames and
// reports.ends.
struct ControllerTest : sprite_test::SpriteTest {
    Ref<LumSprite> sprite;
    Reports reports;

    // The order matters: anim() dereferences sprite, so the sprite must exist before the reports
    // can be attached.
    void SetUp() override {
        SpriteTest::SetUp();
        sprite = stripSprite(10);
        reports.attach(anim());
    }
    // Reaches the controller through the fixture's sprite and not through the controller's own
    // _sprite, so it still works in tests that point _sprite elsewhere or set it to null.
    LumAnimationController& anim() { return *sprite->animation; }
};

// Without an animation a controller counts as finished but not as paused, and frameIndex is -1
// because no frame has been chosen. The last check is the contrast: the frame count comes from the
// sprite, so the strip sprite reports 10.
TEST_F(ControllerTest, NewControllerState) {
    auto s = runtime::make<LumSprite>();
    LumAnimationController& c = *s->animation;
    EXPECT_EQ(c.frameIndex, -1);
    EXPECT_FALSE(c.get_name().has_value());
    EXPECT_TRUE(c.get_finished());
    EXPECT_FALSE(c.get_paused());
    EXPECT_EQ(c.get_frames(), 0);
    EXPECT_TRUE(c.followGlobalSpeed);
    EXPECT_EQ(anim().get_frames(), 10);
}

// The sprite a controller works on: the one it is embedded in, another one it is given (by a
// script too), none, or the one it was made for.
TEST_F(ControllerTest, TheSpriteIsWhereverTheControllerWasPointed) {
    EXPECT_EQ(anim()._sprite, sprite.get());
    Ref<LumSprite> other = stripSprite(3);
    // The write goes through reflection with a boxed Ref, the read on the typed field must give
    // the same sprite, and reading back through reflection must agree too.
    runtime::Reflect::setField(Dynamic(sprite->animation.get()), "_sprite", Dynamic(other));
    EXPECT_EQ(anim()._sprite, other.get());
    EXPECT_EQ(runtime::Reflect::field(Dynamic(sprite->animation.get()), "_sprite").as<LumSprite>(), other.get());
    EXPECT_EQ(anim().get_frames(), 3);
    // 2 is the last index of the three-frame sprite. The frame must land on the sprite _sprite
    // points to, not on the one that holds the controller.
    anim().set_frameIndex(2);
    EXPECT_EQ(other->frame.get(), other->frames->frames[2].get());
    anim()._sprite = sprite.get();  // its own one again
    EXPECT_EQ(anim().get_frames(), 10);
    anim()._sprite = nullptr;
    EXPECT_EQ(anim()._sprite, nullptr);
    EXPECT_EQ(anim().get_frames(), 0);
    // Without a sprite the frame count is simply 0, but choosing a random frame has nothing to
    // choose from and throws.
    EXPECT_THROW(anim().randomFrame(), runtime::Exception);

    // A controller made on its own belongs to no sprite's animation field. Its count still follows
    // _sprite, from 3 frames to 10.
    auto loose = runtime::make<LumAnimationController>(other.get());
    EXPECT_EQ(loose->_sprite, other.get());
    EXPECT_EQ(loose->get_frames(), 3);
    loose->_sprite = sprite.get();
    EXPECT_EQ(loose->get_frames(), 10);
}

TEST_F(ControllerTest, PlayByName) {
    anim().add("idle", LumFrameIndices{0, 1, 2}, 10);
    anim().add("sing", LumFrameIndices{5, 6}, 10);
    anim().play("idle");
    EXPECT_EQ(anim().get_name(), std::optional<std::string>("idle"));
    EXPECT_EQ(anim().frameIndex, 0);

    // At 10 frames a second each frame lasts 0.1 s, so 0.15 s makes exactly one step. Being at
    // position 1 lets the checks below tell a restart from going on.
    anim().update(0.15);
    ASSERT_EQ(anim().frameIndex, 1);
    anim().play("missing");  // unknown: the current one goes on
    EXPECT_EQ(anim().get_name(), std::optional<std::string>("idle"));
    EXPECT_FALSE(anim().get_finished());

    anim().play("idle");  // playing the current one again does not restart it
    EXPECT_EQ(anim().get_curAnim()->curFrame, 1);
    // The second argument forces a restart even of the current animation, and the last one picks
    // the position in its list to start from.
    anim().play("idle", true, false, 2);
    EXPECT_EQ(anim().get_curAnim()->curFrame, 2);

    // The pointer stays good after the switch, since "idle" is still held in the controller's
    // table.
    LumAnimation* idle = anim().get_curAnim();
    anim().play("sing");
    EXPECT_TRUE(idle->finished);  // the old one is stopped
    EXPECT_EQ(anim().frameIndex, 5);

    // Playing no name stops the current animation and leaves none current. The entry itself stays
    // in the table, so "sing" can still be looked up and is marked finished.
    anim().play(std::nullopt);
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    EXPECT_TRUE(anim().getByName("sing")->finished);
}

TEST_F(ControllerTest, SwitchingFlipsMarksTheSpriteDirty) {
    // The last two arguments are flipX and flipY. "left" has both set and the other two have
    // neither, so left to right changes the flips while right to right2 does not.
    anim().add("left", LumFrameIndices{0}, 10, true, true);
    anim().add("right", LumFrameIndices{1}, 10);
    anim().add("right2", LumFrameIndices{2}, 10);
    anim().play("left");
    // Running but not current: playing them by name later shows no new frame, so only the
    // flip rule can mark the sprite.
    anim().getByName("right")->play();
    anim().getByName("right2")->play();
    // Cleared by hand before each play, so that the flag read afterwards can only come from that
    // one call.
    sprite->dirty = false;
    anim().play("right");
    EXPECT_TRUE(sprite->dirty);
    sprite->dirty = false;
    anim().play("right2");
    EXPECT_FALSE(sprite->dirty);
    EXPECT_EQ(anim().get_name(), std::optional<std::string>("right2"));
}

TEST_F(ControllerTest, GlobalSpeedScalesTimeForFollowers) {
    // A rate of 4 gives 0.25 s per frame, the limit that the timer values below are measured
    // against.
    anim().add("a", LumFrameIndices{0, 1, 2, 3}, 4);
    anim().play("a");
    LumAnimationController::globalSpeed = 0.5;
    anim().update(0.3);  // 0.15 s: no step
    EXPECT_EQ(anim().get_curAnim()->curFrame, 0);
    EXPECT_NEAR(anim().get_curAnim()->_frameTimer, 0.15, 1e-12);
    anim().followGlobalSpeed = false;
    // No longer scaled, the full 0.3 s joins the 0.15 s already on the timer. 0.45 s passes one
    // limit of 0.25 s and leaves 0.2 s for the next step.
    anim().update(0.3);  // 0.45 s
    EXPECT_EQ(anim().get_curAnim()->curFrame, 1);
    EXPECT_NEAR(anim().get_curAnim()->_frameTimer, 0.2, 1e-12);
}

TEST_F(ControllerTest, FrameIndexWrapsIntoTheFrames) {
    // The stored index is the remainder by the frame count, and it keeps its sign: 23 becomes 3
    // and 10 becomes 0, but -13 becomes -3, not 7. Negative results name no frame, so the sprite
    // falls back to frame 0.
    struct Case {
        int32_t index;
        int32_t stored;
        int32_t shown;  // the frame the sprite shows
    } cases[] = {{23, 3, 3}, {10, 0, 0}, {9, 9, 9}, {-1, -1, 0}, {-13, -3, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(anim().set_frameIndex(c.index), c.stored) << c.index;
        EXPECT_EQ(anim().frameIndex, c.stored) << c.index;
        // An index outside the list gives the sprite no frame, and a sprite with frames
        // shows its first one instead.
        EXPECT_EQ(sprite->frame.get(), sprite->frames->frames[size_t(c.shown)].get()) << c.index;
    }
    auto bare = runtime::make<LumSprite>();
    // With no frames there is no count to wrap into, so the write gives -1 and not 4.
    EXPECT_EQ(bare->animation->set_frameIndex(4), -1);
}

TEST_F(ControllerTest, CallbackArgumentsWithAndWithoutAnAnimation) {
    // The indices start at 7 so that the two numbers in a report differ: frameNumber is the
    // position in the animation's list, 0, and frameIndex is the sprite's frame, 7.
    anim().add("a", LumFrameIndices{7, 8}, 4);
    anim().play("a");
    ASSERT_EQ(reports.frames.size(), 1u);
    EXPECT_EQ(reports.frames[0].name, std::optional<std::string>("a"));
    EXPECT_EQ(reports.frames[0].frameNumber, 0);
    EXPECT_EQ(reports.frames[0].frameIndex, 7);

    reports.clear();
    // Picking a random frame drops the current animation. The report then carries no name, and
    // with no list to have a position in, frameNumber is the frame index itself.
    anim().randomFrame();
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    ASSERT_EQ(reports.frames.size(), 1u);
    EXPECT_FALSE(reports.frames[0].name.has_value());
    EXPECT_EQ(reports.frames[0].frameNumber, anim().frameIndex);
    EXPECT_GE(anim().frameIndex, 0);
    EXPECT_LT(anim().frameIndex, 10);

    reports.clear();
    anim().fireCallback();
    ASSERT_EQ(reports.frames.size(), 1u);
    // The finish callback passes on the name it is handed; no animation called "x" has to exist.
    anim().fireFinishCallback(std::string("x"));
    EXPECT_EQ(reports.ends, std::vector<std::string>{"x"});
}

TEST_F(ControllerTest, FrameNameShowsANamedFrame) {
    Ref<LumAtlasFrames> atlas = LumAtlasFrames::fromSparrow(Dynamic(fixture("dance.png")), fixture("dance.xml"));
    ASSERT_TRUE(atlas);
    sprite->set_frames(atlas.get());
    reports.attach(anim());
    anim().addByPrefix("idle", "idle", 24);
    anim().play("idle");
    reports.clear();
    // Showing a frame by name also drops the current animation, so the report has no name and both
    // numbers are the frame's index, 10. An unknown name, tried below, leaves the index as it was.
    anim().set_frameName(std::string("hey01"));
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    EXPECT_EQ(anim().frameIndex, 10);
    EXPECT_EQ(anim().get_frameName(), std::optional<std::string>("hey01"));
    ASSERT_EQ(reports.frames.size(), 1u);
    EXPECT_FALSE(reports.frames[0].name.has_value());
    EXPECT_EQ(reports.frames[0].frameNumber, 10);

    anim().set_frameName(std::string("nothing"));
    EXPECT_EQ(anim().frameIndex, 10);
}

TEST_F(ControllerTest, PausedAndFinishedWrites) {
    // With no current animation there is nothing to receive these two writes, so both getters go
    // on giving the values of an idle controller.
    anim().set_finished(false);
    anim().set_paused(true);
    EXPECT_TRUE(anim().get_finished());
    EXPECT_FALSE(anim().get_paused());

    anim().add("a", LumFrameIndices{0, 1, 2}, 4, false);
    anim().play("a");
    anim().set_paused(true);
    // One second at 4 frames a second would be enough to run through all three frames; the pause
    // must hold it at position 0.
    anim().update(1.0);
    EXPECT_EQ(anim().get_curAnim()->curFrame, 0);
    anim().set_paused(false);
    // Writing true ends the animation properly: it jumps to its last position, 2, and the finish
    // callback hears of it once.
    anim().set_finished(true);
    EXPECT_EQ(anim().get_curAnim()->curFrame, 2);
    EXPECT_EQ(reports.ends, std::vector<std::string>{"a"});
}

// Unlike play(), this write does not put the new animation's first frame on the sprite.
TEST_F(ControllerTest, CurAnimWriteStartsTheNewOneButKeepsTheFrameUntilItsFirstStep) {
    anim().add("a", LumFrameIndices{1, 2}, 4);
    anim().add("b", LumFrameIndices{6, 7}, 4);
    anim().play("a");
    LumAnimation* a = anim().get_curAnim();
    LumAnimation* b = anim().getByName("b");
    anim().set_curAnim(b);
    EXPECT_TRUE(a->finished);
    EXPECT_FALSE(b->finished);
    EXPECT_EQ(anim().frameIndex, 1);  // still a's frame
    // 0.26 s is just over one frame of 0.25 s, so "b" steps from position 0 to position 1. The
    // index goes from 1 straight to 7, and frame 6 is not shown at this point.
    anim().update(0.26);
    EXPECT_EQ(anim().frameIndex, 7);
    // Empties the reports of the step above, so that the check below sees only what the repeated
    // write might cause.
    reports.clear();
    anim().set_curAnim(b);  // the current one again: nothing
    EXPECT_TRUE(reports.frames.empty());
    EXPECT_FALSE(b->finished);
}

TEST_F(ControllerTest, RemoveDestroysAndForgets) {
    anim().add("a", LumFrameIndices{1, 2}, 4);
    anim().play("a");
    // This Ref keeps the animation alive after the controller lets go of it, so its fields can
    // still be read below.
    Ref<LumAnimation> a(anim().getByName("a"));
    anim().remove("nothing");
    EXPECT_EQ(anim().getByName("a"), a.get());
    anim().remove("a");
    EXPECT_EQ(anim().getByName("a"), nullptr);
    // Removal destroys the animation as well as dropping the entry: its frame list is gone, and as
    // it was the current one, the controller has none left.
    EXPECT_EQ(a->frames, nullptr);
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    anim().update(1.0);  // nothing left to play
}

TEST_F(ControllerTest, ClearAndDestroy) {
    anim().add("a", LumFrameIndices{1, 2}, 4);
    Ref<LumAnimation> a(anim().getByName("a"));
    anim().play("a");
    // The baked angle is set before createPrerotated(), the order the other pre-rotation test uses
    // as well.
    sprite->setBakedRotationAngle(90);
    anim().createPrerotated();  // drops "a"
    EXPECT_EQ(a->frames, nullptr);
    EXPECT_TRUE(anim()._animations.empty());
    ASSERT_TRUE(anim().prerotated());
    // Held here so that its parent link can be checked after destroy() has cut it.
    Ref<lumen::LumPrerotatedAnimation> pre = anim().prerotated();
    anim().destroy();
    EXPECT_EQ(anim().prerotated(), nullptr);
    EXPECT_EQ(pre->parent, nullptr);
    EXPECT_EQ(anim()._sprite, nullptr);
    // The callback attached in SetUp must go as well, or whatever it captured would be held on by
    // a destroyed controller.
    EXPECT_FALSE(bool(anim().callback));
}

TEST_F(ControllerTest, PrerotatedFollowsTheSpriteAngleWhileNothingPlays) {
    // 360 / 36 = 10, one frame per rotation. The index is then the angle divided by 36: 72 gives 2
    // and 144 gives 4.
    sprite->setBakedRotationAngle(36);  // 10 rotations over the 10 frames
    anim().createPrerotated();
    sprite->set_angle(72);
    EXPECT_EQ(anim().frameIndex, 2);
    sprite->angle = 144;  // a direct write: the next update catches up
    // No time needs to pass: update() follows the sprite's angle, so an elapsed time of 0 is
    // enough.
    anim().update(0);
    EXPECT_EQ(anim().frameIndex, 4);

    // An ordinary animation takes over the frame while it plays.
    anim().add("a", LumFrameIndices{9}, 4);
    ASSERT_TRUE(anim().prerotated());  // adding keeps the pre-rotated animation
    anim().play("a");
    // An angle of 36 would select frame 1, but "a" is current and its frame 9 stays. Once nothing
    // plays, the angle decides again and 0 gives frame 0.
    sprite->set_angle(36);
    EXPECT_EQ(anim().frameIndex, 9);
    anim().play(std::nullopt);
    sprite->set_angle(0);
    EXPECT_EQ(anim().frameIndex, 0);
}

TEST_F(ControllerTest, CallbacksMayRemoveTheAnimationThatCalls) {
    anim().add("once", LumFrameIndices{1, 2}, 4, false);
    anim().add("loop", LumFrameIndices{3, 4}, 4);
    std::vector<std::string> seen;
    // Removing destroys the very animation whose end is being reported. The name arrives by
    // reference, so it must not refer to text that dies with the animation.
    anim().finishCallback = [this, &seen](const std::string& name) {
        anim().remove(name);
        seen.push_back(name);  // still readable after the removal
    };
    anim().play("once");
    // Two frames of 0.25 s end well within one second. The single entry in seen shows that the
    // rest of that second did not report the end again.
    anim().update(1.0);
    EXPECT_EQ(seen, std::vector<std::string>{"once"});
    EXPECT_EQ(anim().getByName("once"), nullptr);

    // Set only after "once" has ended, as it removes whichever animation reports a frame. The test
    // for an empty name is needed because reports without an animation carry none.
    anim().callback = [this, &seen](const std::optional<std::string>& name, int32_t, int32_t) {
        if (!name) return;
        anim().remove(*name);
        seen.push_back(*name);
    };
    // play() reports the first frame at once, so the removal already happens inside play(). The
    // update that follows must cope with having no current animation, and "loop" is seen only
    // once.
    anim().play("loop");
    anim().update(1.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"once", "loop"}));
    EXPECT_TRUE(anim()._animations.empty());
}

// A callback may replace or clear itself while it runs: it finishes with its own captures,
// and the one it set answers the next step.
TEST_F(ControllerTest, ACallbackMayReplaceItself) {
    anim().add("loop", LumFrameIndices{1, 2, 3, 4}, 4);
    // Played before the callback is set, so the report of the first frame is not counted among the
    // steps.
    anim().play("loop");
    std::vector<std::string> seen;
    // Captured by copy on purpose: the callback reads it after it has replaced itself, which fails
    // if the replacement destroys the running function's captures.
    const std::string tag = "first";
    anim().callback = [this, &seen, tag](const std::optional<std::string>&, int32_t, int32_t) {
        anim().callback = [this, &seen](const std::optional<std::string>&, int32_t, int32_t) {
            // The inner one clears itself first and then uses its captured reference to seen, the
            // same hazard with no successor.
            anim().callback = nullptr;
            seen.push_back("second");
        };
        seen.push_back(tag);
    };
    // Each 0.3 s passes one limit of 0.25 s and leaves 0.05, 0.10 and then 0.15 s, never enough
    // for a second step. The steps reach frames 2, 3 and 4; the third finds no callback.
    for (int i = 0; i < 3; ++i) anim().update(0.3);  // one step each
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(bool(anim().callback));
    EXPECT_EQ(anim().frameIndex, 4);
}

// ---- builders ----

TEST_F(ControllerTest, AddDropsIndicesPastTheFramesIntoACopy) {
    // The sprite has frames 0 to 9, so only 99 is past the end. Dropping it must not touch the
    // caller's list, hence the copy.
    auto callers = runtime::make<lumen::LumFrameList>(lumen::LumFrameList{0, 1, 99, 2, -1});
    anim().add("a", callers);
    LumAnimation* a = anim().getByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a->frames, (LumFrameIndices{0, 1, 2, -1}));  // negatives stay
    EXPECT_NE(a->frames, callers);
    EXPECT_EQ(*callers, (LumFrameIndices{0, 1, 99, 2, -1}));
    // The defaults when only a name and a list are given: 30 frames a second and looped. A new
    // animation is finished and paused until it is played.
    EXPECT_DOUBLE_EQ(a->frameRate, 30);
    EXPECT_TRUE(a->looped);
    EXPECT_TRUE(a->finished);
    EXPECT_TRUE(a->paused);

    // Nothing has to be dropped here, so the animation takes the caller's list object itself, and
    // a change made in place is seen through both.
    auto valid = runtime::make<lumen::LumFrameList>(lumen::LumFrameList{0, 1, 2});
    anim().add("b", valid, 12, false, true, true);
    LumAnimation* b = anim().getByName("b");
    EXPECT_EQ(b->frames, valid);  // shared
    EXPECT_FALSE(b->looped);
    EXPECT_TRUE(b->flipX);
    EXPECT_TRUE(b->flipY);
}

TEST_F(ControllerTest, AddWithNothingValidKeepsTheOldAnimation) {
    anim().add("a", LumFrameIndices{3});
    LumAnimation* old = anim().getByName("a");
    // Dropping 99 leaves an empty list, and an empty list stores nothing, so the earlier "a" is
    // not replaced. An empty list under a new name likewise makes no entry.
    anim().add("a", LumFrameIndices{99});
    EXPECT_EQ(anim().getByName("a"), old);
    anim().add("none", LumFrameIndices{});
    EXPECT_EQ(anim().getByName("none"), nullptr);
}

TEST_F(ControllerTest, AddUnderAUsedNameReplacesButTheCurrentStaysUntilTheNextPlay) {
    anim().add("a", LumFrameIndices{1, 2}, 4);
    anim().play("a");
    // The Ref keeps the replaced animation from being freed, so comparing addresses and reading
    // its frames stay valid after the table has moved on.
    Ref<LumAnimation> old(anim().get_curAnim());
    anim().add("a", LumFrameIndices{5, 6}, 4);
    EXPECT_EQ(anim().get_curAnim(), old.get());
    EXPECT_NE(anim().getByName("a"), old.get());
    EXPECT_NE(old->frames, nullptr);  // replaced, not destroyed
    // The current animation has the same name but is no longer the entry in the table. The play
    // must therefore start the new one, shown by frame 5, and not treat it as already playing.
    anim().play("a");
    EXPECT_EQ(anim().frameIndex, 5);
}

TEST_F(ControllerTest, AppendAddsOnlyIndicesWithinTheFrames) {
    // Appending extends an existing animation only; an unknown name does not create one.
    anim().append("missing", LumFrameIndices{1});
    EXPECT_EQ(anim().getByName("missing"), nullptr);
    anim().add("a", LumFrameIndices{1});
    // Taken before the append, so seeing the new indices through it proves that the same list
    // object grew. 50 is past the ten frames and is dropped, while -2 stays.
    LumFrameIndicesRef list = anim().getByName("a")->frames;
    anim().append("a", LumFrameIndices{5, 50, -2});
    EXPECT_EQ(*list, (LumFrameIndices{1, 5, -2}));  // in place
}

// Puts a sprite on the sixteen-frame dance atlas. The expected lists rest on the order of its
// cells: idle names in 0 to 4, with idle-alt at 3 and 4, sing in 5 to 7, walk in 8 and 9, hey01 at
// 10, left in 12 to 14 and spare at 15.
struct AtlasBuilderTest : sprite_test::SpriteTest {
    Ref<LumSprite> sprite;
    void SetUp() override {
        SpriteTest::SetUp();
        sprite = runtime::make<LumSprite>();
        Ref<LumAtlasFrames> atlas =
            LumAtlasFrames::fromSparrow(Dynamic(fixture("dance.png")), fixture("dance.xml"));
        ASSERT_TRUE(atlas);
        sprite->set_frames(atlas.get());
        ASSERT_EQ(sprite->numFrames, 16);
    }
    LumAnimationController& anim() { return *sprite->animation; }
    LumFrameIndices framesOf(const std::string& name) {
        LumAnimation* a = anim().getByName(name);
        // A missing animation gives 99999, an index outside the atlas, so it cannot pass for a
        // real list or for an empty one.
        return a && a->frames ? a->frames->toIndices() : LumFrameIndices{99999};
    }
};

TEST_F(AtlasBuilderTest, ByPrefixOrdersByTheNumberAfterThePrefix) {
    anim().addByPrefix("left", "left", 24, false);
    // left2, left0, left1 are cells 12, 13, 14
    EXPECT_EQ(framesOf("left"), (LumFrameIndices{13, 14, 12}));
    EXPECT_DOUBLE_EQ(anim().getByName("left")->frameRate, 24);
    EXPECT_FALSE(anim().getByName("left")->looped);

    // file-like names: ".png" is kept out of the number
    anim().addByPrefix("walk", "walk");
    // Cell 8 holds number 1 and cell 9 number 0, so ordering by number reverses the order of the
    // cells.
    EXPECT_EQ(framesOf("walk"), (LumFrameIndices{9, 8}));

    anim().addByPrefix("idle-alt", "idle-alt");
    EXPECT_EQ(framesOf("idle-alt"), (LumFrameIndices{4, 3}));
}

TEST_F(AtlasBuilderTest, ByPrefixCatchesLongerNamesAndMissesNothingElse) {
    anim().addByPrefix("idle", "idle");
    LumFrameIndices got = framesOf("idle");
    // Sorted because the test is about which frames are caught, not in what order two families of
    // names with overlapping numbers come out.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (LumFrameIndices{0, 1, 2, 3, 4}));  // idle000N and idle-alt000N alike

    anim().addByPrefix("none", "nothing");
    EXPECT_EQ(anim().getByName("none"), nullptr);
    anim().addByPrefix("caseSensitive", "IDLE");
    EXPECT_EQ(anim().getByName("caseSensitive"), nullptr);
}

TEST_F(AtlasBuilderTest, ByIndicesMatchesNumbersNotTexts) {
    // The result follows the order of the numbers asked for, not that of the cells: 3 is cell 5
    // and 1 is cell 6. A number without a frame is skipped and leaves no gap.
    anim().addByIndices("sing", "sing", {3, 1, 7}, "");
    EXPECT_EQ(framesOf("sing"), (LumFrameIndices{5, 6}));  // sing03 and sing1; no 7
    EXPECT_EQ(anim().findSpriteFrame("sing", 5, ""), 7);
    EXPECT_EQ(anim().findSpriteFrame("sing", 7, ""), -1);
    EXPECT_EQ(anim().findSpriteFrame("walk", 1, ".png"), 8);
    EXPECT_EQ(anim().findSpriteFrame("walk", 0, ""), 9);  // "0000.png" reads 0: the rest is ignored
    // The postfix must match, so the right number with another ending finds nothing.
    EXPECT_EQ(anim().findSpriteFrame("walk", 0, ".jpg"), -1);
}

TEST_F(AtlasBuilderTest, ByStringIndicesUsesTheTextsExactly) {
    // The name looked up is prefix, text and postfix joined. "hey1" does not exist even though
    // "hey01" has the same number, and with no match no animation is made.
    anim().addByStringIndices("hey", "hey", {"1"}, "");
    EXPECT_EQ(anim().getByName("hey"), nullptr);
    // "01" is asked for twice and gives cell 10 twice: repeats are kept, and only the unknown
    // "hey1" is left out.
    anim().addByStringIndices("hey", "hey", {"01", "1", "01"}, "");
    EXPECT_EQ(framesOf("hey"), (LumFrameIndices{10, 10}));
    anim().addByStringIndices("walk", "walk", {"0000", "0001"}, ".png");
    EXPECT_EQ(framesOf("walk"), (LumFrameIndices{9, 8}));
}

TEST_F(AtlasBuilderTest, ByNamesSkipsUnknownNames) {
    // The frames come in the order the names are given, 15 before 13, and appendByNames() puts its
    // own after them.
    anim().addByNames("mix", {"spare", "nope", "left0"}, 12);
    EXPECT_EQ(framesOf("mix"), (LumFrameIndices{15, 13}));
    anim().appendByNames("mix", {"hey01", "gone"});
    EXPECT_EQ(framesOf("mix"), (LumFrameIndices{15, 13, 10}));
}

TEST_F(AtlasBuilderTest, AppendersExtendInPlace) {
    anim().addByNames("a", {"spare"});
    LumFrameIndicesRef list = anim().getByName("a")->frames;
    anim().appendByPrefix("a", "left");
    anim().appendByIndices("a", "sing", {5}, "");
    anim().appendByStringIndices("a", "hey", {"01"}, "");
    anim().appendByPrefix("a", "nothing");
    // In order of the calls: 15 from the start, 13, 14, 12 by prefix, sorted only among
    // themselves, 7 for sing number 5 and 10 for hey01. The prefix without a match added nothing.
    EXPECT_EQ(*list, (LumFrameIndices{15, 13, 14, 12, 7, 10}));
    anim().appendByPrefix("missing", "left");
    EXPECT_EQ(anim().getByName("missing"), nullptr);
}

// A sprite without frames gives the builders nothing to search, so they must return without
// storing an empty animation.
TEST_F(AtlasBuilderTest, BuildersWithoutFramesDoNothing) {
    auto bare = runtime::make<LumSprite>();
    LumAnimationController& c = *bare->animation;
    c.addByPrefix("a", "idle");
    c.addByNames("b", {"idle0000"});
    c.addByIndices("c", "idle", {0}, "");
    c.addByStringIndices("d", "idle", {"0000"}, "");
    EXPECT_TRUE(c._animations.empty());
    c.add("e", LumFrameIndices{0});  // nothing is below a frame count of 0
    EXPECT_TRUE(c._animations.empty());
}

TEST_F(AtlasBuilderTest, CopyFromRebuildsOnTheOtherSpritesFrames) {
    anim().addByPrefix("left", "left", 24, false);
    anim().addByNames("far", {"spare", "idle0000"}, 6, true, true);
    anim().play("left");
    // Moves the shown frame away from the one "left" plays without ending it, so the copy has to
    // carry over the animation and the frame index separately.
    anim().set_frameIndex(7);

    // Frames 0 to 14 exist here. "left" uses 12 to 14 and fits whole, while "far" is {15, 1} and
    // loses its first index.
    Ref<LumSprite> small = stripSprite(15);  // frame 15 does not exist here
    small->animation->copyFrom(sprite->animation.get());
    LumAnimationController& c = *small->animation;
    ASSERT_NE(c.getByName("left"), nullptr);
    EXPECT_EQ(c.getByName("left")->frames, anim().getByName("left")->frames);  // all valid: shared
    EXPECT_EQ(*c.getByName("far")->frames, (LumFrameIndices{1}));
    EXPECT_TRUE(c.getByName("far")->flipX);
    EXPECT_DOUBLE_EQ(c.getByName("far")->frameRate, 6);
    EXPECT_EQ(c.get_name(), std::optional<std::string>("left"));
    EXPECT_EQ(c.get_curAnim()->curFrame, 0);  // played from its start
    // Playing "left" from its start would show frame 13, so 7 must have been taken over from the
    // source after the play. The frame object itself comes from this sprite's own list.
    EXPECT_EQ(c.frameIndex, 7);
    EXPECT_EQ(small->frame.get(), small->frames->frames[7].get());
}

// ---- the table ----

// The table keeps the order entries came in, through growth, removal and swaps, and a name
// put in again replaces its entry where it is.
TEST(AnimationTable, KeepsItsOrderThroughEveryChange) {
    // Writes the table as text in iteration order, "+" for an entry with an animation and "-" for
    // a null one, so one comparison checks names, order and values together.
    auto names = [](const lumen::LumAnimationTable& t) {
        std::string out;
        for (const auto& [name, anim] : t) out += *name + (anim ? "+" : "-") + " ";
        return out;
    };
    auto anim = [] { return runtime::make<LumAnimation>(nullptr, std::string("x"), LumFrameIndices{0}); };
    for (int count : {1, 2, 5}) {
        lumen::LumAnimationTable t;
        std::string expected;
        for (int i = 0; i < count; ++i) {
            t["n" + std::to_string(i)] = anim();
            expected += "n" + std::to_string(i) + "+ ";
        }
        EXPECT_EQ(names(t), expected);
        // Holding the first animation keeps its memory in use, so the new one cannot get the same
        // address and the inequality below means something.
        Ref<LumAnimation> first = t["n0"];
        t["n0"] = anim();
        EXPECT_NE(t["n0"], first);
        EXPECT_EQ(names(t), expected);
        EXPECT_EQ(t.find("none"), t.end());

        lumen::LumAnimationTable other;
        // A name may hold a null animation and still counts as an entry, as the "o- " after the
        // swap shows.
        other["o"] = nullptr;
        t.swap(other);
        EXPECT_EQ(names(t), "o- ");
        EXPECT_EQ(names(other), expected);
        t.swap(other);
        t.erase(t.find("n0"));
        // Putting the erased name back in front must give the full text again, so the entries
        // after it have closed up in order. With a single entry the rest is empty.
        EXPECT_EQ("n0+ " + names(t), expected);
        t.clear();
        EXPECT_TRUE(t.empty());
    }
}

}  // namespace

// ---- atlases of many frames ----

namespace {

// A sprite on an atlas of `count` frames named "walk<number>", filed in the reverse order of
// their numbers, with a "stand" frame between every hundred.
Ref<LumSprite> walkingSprite(lumen::BitmapFrontEnd& cache, int count) {
    // The cache is passed in because the atlas needs a graphic; every frame covers the same 4 by 4
    // corner, since only names and positions matter to these tests.
    auto s = runtime::make<LumSprite>();
    Ref<lumen::LumGraphic> g = cache.create(16, 16, int32_t(0xFF336699), true);
    auto atlas = runtime::make<LumAtlasFrames>(g);
    // Counting down makes a frame's position differ from its number: with 1000 frames walk999 sits
    // at 0, and walk0 at 1008 behind nine stand frames. A builder that kept the file order would
    // be caught.
    for (int i = count - 1; i >= 0; --i) {
        atlas->addAtlasFrame(lumen::LumRect::get(0, 0, 4, 4), lumen::LumPoint::get(4, 4), lumen::LumPoint::get(0, 0),
                             "walk" + std::to_string(i));
        if (i % 100 == 0)
            atlas->addAtlasFrame(lumen::LumRect::get(0, 0, 4, 4), lumen::LumPoint::get(4, 4),
                                 lumen::LumPoint::get(0, 0), "stand" + std::to_string(i));
    }
    s->set_frames(atlas.get());
    return s;
}

double secondsToBuild(LumSprite& s, const std::function<void(LumAnimationController&)>& build) {
    // The steady clock cannot be set back or forward during a run, so the difference is real
    // elapsed time. The sprite is built beforehand and is not part of it.
    const auto start = std::chrono::steady_clock::now();
    build(*s.animation);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST_F(ControllerTest, ByPrefixNamesAndNumbersOnALargeAtlasPickTheFramesInOrder) {
    Ref<LumSprite> s = walkingSprite(cache(), 1000);
    LumAnimationController& c = *s->animation;
    const auto& list = s->frames->frames;
    c.addByPrefix("walk", "walk");
    ASSERT_NE(c.getByName("walk"), nullptr);
    const auto& frames = c.getByName("walk")->frames;
    ASSERT_EQ(frames.size(), 1000u);
    // Follows each index back to the frame's name: position k of the animation must show walk k,
    // though the atlas files them the other way round and mixes in stand frames.
    for (size_t k = 0; k < frames.size(); ++k)
        ASSERT_EQ(*list[size_t(frames[k])]->name, "walk" + std::to_string(k)) << k;
    // 123456 has no frame and is skipped, the repeated 5 is kept, so five numbers give four frames
    // and walk0 moves up to position 3.
    c.addByIndices("some", "walk", {999, 5, 5, 123456, 0}, "");
    ASSERT_NE(c.getByName("some"), nullptr);
    ASSERT_EQ(c.getByName("some")->frames.size(), 4u);
    EXPECT_EQ(*list[size_t(c.getByName("some")->frames[0])]->name, "walk999");
    EXPECT_EQ(*list[size_t(c.getByName("some")->frames[1])]->name, "walk5");
    EXPECT_EQ(*list[size_t(c.getByName("some")->frames[3])]->name, "walk0");
    // Positions are looked up here before the list is reordered, so an answer remembered from this
    // order would show as wrong further down.
    EXPECT_EQ(c.findSpriteFrame("stand", 300, ""), c.getFrameIndex(s->frames->getByName("stand300")));
    c.addByNames("names", {"stand0", "nothing", "walk7"});
    ASSERT_EQ(c.getByName("names")->frames.size(), 2u);
    EXPECT_EQ(list[size_t(c.getByName("names")->frames[1])].get(), s->frames->getByName("walk7"));

    // Reordered by name: the positions are read again.
    std::vector<Dynamic> reversed;
    // The index is unsigned, so the test runs before the decrement; counting down with i >= 0
    // would never end.
    for (size_t i = list.size(); i-- > 0;) reversed.emplace_back(list[i]);
    LumFrame* first = list.front().get();
    runtime::Reflect::setField(Dynamic(s->frames.get()), "frames", Dynamic::array(std::move(reversed)));
    // The frame that was first is now last, at the count minus one, 1009 here. The list is read
    // from the sprite again, as the old reference may not outlive the write.
    EXPECT_EQ(c.getFrameIndex(first), int32_t(s->frames->frames.size()) - 1);
    EXPECT_EQ(s->frames->getFrameIndex(nullptr), -1);
}

// An atlas of many frames by prefix used to walk the frame list once per frame. Sizes that
// stay in the processor's caches, and the best of several runs, keep a busy machine's noise out
// of the ratio; ten times the frames would take a hundred times as long with a walk per frame.
TEST_F(ControllerTest, AnAnimationOfManyFramesIsBuiltInTimeInProportionToThem) {
    // A factor of ten between the sizes, so the ratio of the times shows directly how the cost
    // grows.
    constexpr int32_t kFew = 2000, kMany = 20000;
    Ref<LumSprite> few = walkingSprite(cache(), kFew);
    Ref<LumSprite> many = walkingSprite(cache(), kMany);
    const auto byPrefix = [](LumAnimationController& c) { c.addByPrefix("walk", "walk"); };
    const auto best = [](LumSprite& sprite, const auto& build) {
        // Five runs in all. Repeating is fair because adding under the same name replaces the
        // entry, so each run builds the whole animation again.
        double out = secondsToBuild(sprite, build);
        for (int i = 0; i < 4; ++i) out = std::min(out, secondsToBuild(sprite, build));
        return out;
    };
    // The floor of 10 microseconds keeps the divisor away from zero, where the clock's resolution
    // would decide the ratio.
    const double small = std::max(best(*few, byPrefix), 1e-5);
    const double large = best(*many, byPrefix);
    // Guards the timing: a build that quietly did nothing would be fast and pass the ratio.
    EXPECT_EQ(many->animation->getByName("walk")->frames.size(), size_t(kMany));
    // Growth in proportion gives about 10 and a walk per frame about 100. 35 lies between them,
    // with room for noise and slower memory on the larger atlas.
    EXPECT_LT(large / small, 35.0) << small << " s for " << kFew << " frames, " << large << " s for " << kMany;

    std::vector<int32_t> numbers(kMany);
    for (int32_t i = 0; i < kMany; ++i) numbers[size_t(i)] = i;
    // The small atlas is asked for the first 2000 numbers only, so the list and the atlas both
    // grow tenfold. Searching the atlas once per number would then cost a hundred times as much.
    const std::vector<int32_t> tenth(numbers.begin(), numbers.begin() + kFew);
    const double smallByNumber =
        std::max(best(*few, [&](LumAnimationController& c) { c.addByIndices("n", "walk", tenth, ""); }), 1e-5);
    const double largeByNumber =
        best(*many, [&](LumAnimationController& c) { c.addByIndices("n", "walk", numbers, ""); });
    EXPECT_EQ(many->animation->getByName("n")->frames.size(), size_t(kMany));
    EXPECT_LT(largeByNumber / smallByNumber, 35.0) << smallByNumber << " s, " << largeByNumber << " s";
}
