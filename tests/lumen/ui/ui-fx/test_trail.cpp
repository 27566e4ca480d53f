// The trail: its copies and their alphas, when records are taken, what a record carries onto
// each copy, the full state's reuse of points, the graphic mode, resets and the points given
// back on destroy.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "lumen/LumG.hpp"
#include "lumen/addons/effects/LumTrail.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumSprite;
using lumen::LumTrail;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Drives a trail by hand through update() and checks the copies against the _recent lists it
// fills. An update that reaches the delay puts the target's position, angle, scale, frame, flips
// and animation at the front of those lists, and entry i is then laid onto copy i, so copy 0 shows
// the newest record. Order matters in the tests: the origin is captured when the trail is built,
// so it is set before, while the recorded values are read from the target at each record and may
// be changed between updates.
class Trail : public sprite_test::SpriteTest {
protected:
    // Gives the trail something to record in each list: four frames, and two animations that can
    // be told apart by name. The position (100, 50) is the base of the coordinates expected below,
    // and the default origin and offset are left for a test to change before it builds its trail.
    Ref<LumSprite> target() {
        Ref<LumSprite> t = stripSprite(4);
        t->animation->add("run", lumen::LumFrameIndices{0, 1, 2, 3}, 10);
        t->animation->add("idle", lumen::LumFrameIndices{3, 2}, 10);
        t->setPosition(100, 50);
        return t;
    }
    static LumSprite& copy(LumTrail& trail, size_t i) { return *trail.get_members()[i]; }
    // The delay is counted in updates, not in seconds, so the number of calls decides when a
    // record is taken; the step is just a plausible frame time.
    static void run(LumTrail& trail, int updates) {
        for (int i = 0; i < updates; ++i) trail.update(1.0 / 60);
    }
};

TEST_F(Trail, ThePlayScreensTrailFollowsEveryTwentyFourUpdates) {
    Ref<LumSprite> t = target();
    t->offset->set(5, 3);
    // The last four arguments are length, delay, first alpha and the alpha lost from one copy to
    // the next: 0.3, then 0.3 - 0.069 = 0.231, and so on down to 0.093.
    auto trail = make<LumTrail>(t.get(), Dynamic(), 4, 24, 0.3, 0.069);
    ASSERT_EQ(trail->get_members().size(), 4u);
    const double alphas[] = {0.3, 0.231, 0.162, 0.093};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(copy(*trail, i).alpha, alphas[i], 1e-9);
        // Copies are born hidden and come into being one by one, each when a record first reaches
        // its index.
        EXPECT_FALSE(copy(*trail, i).exists);
        EXPECT_FALSE(copy(*trail, i).get_solid());
        EXPECT_EQ(copy(*trail, i).frames.get(), t->frames.get());  // the target's frames
    }
    // One update short of the delay: nothing may be recorded yet, and the 24th update below takes
    // the first record.
    run(*trail, 23);
    EXPECT_TRUE(trail->_recentPositions.empty());
    run(*trail, 1);
    ASSERT_EQ(trail->_recentPositions.size(), 1u);
    EXPECT_TRUE(copy(*trail, 0).exists);
    EXPECT_FALSE(copy(*trail, 1).exists);
    // A record stores the position less the target's offset: 100 - 5 = 95 and 50 - 3 = 47. Copying
    // x and y alone would put the copy beside the picture.
    EXPECT_EQ(copy(*trail, 0).x, 95);
    EXPECT_EQ(copy(*trail, 0).y, 47);

    t->setPosition(200, 80);
    // The counter starts over after a record, so the second one needs another full 24 updates. It
    // pushes the first record on to copy 1.
    run(*trail, 24);
    EXPECT_EQ(copy(*trail, 0).x, 195);  // newest first
    EXPECT_EQ(copy(*trail, 1).x, 95);
    EXPECT_TRUE(copy(*trail, 1).exists);
    EXPECT_FALSE(copy(*trail, 2).exists);
}

TEST_F(Trail, TheDefaultsKillTheLastCopyAtBirth) {
    Ref<LumSprite> t = target();
    auto trail = make<LumTrail>(t.get());
    ASSERT_EQ(trail->_trailLength, 10);
    ASSERT_EQ(trail->delay, 3);
    LumSprite& eighth = copy(*trail, 8);
    // On paper the alpha is 0.4 - 8 * 0.05 = 0, but 0.05 has no exact binary form, and the
    // repeated subtraction leaves a tiny positive rest. That rest is enough to keep this copy
    // alive, so a change in how the alphas are computed can show up here.
    EXPECT_GT(eighth.alpha, 0);
    EXPECT_LT(eighth.alpha, 1e-15);
    EXPECT_TRUE(eighth.alive);
    LumSprite& ninth = copy(*trail, 9);
    EXPECT_EQ(ninth.alpha, 0);
    // An alpha of zero clears alive, which is separate from exists: the copy can still be placed
    // later.
    EXPECT_FALSE(ninth.alive);
    // With a delay of 3, 30 updates make ten records, just enough to reach index 9.
    run(*trail, 30);
    EXPECT_TRUE(ninth.exists);  // placed by the tenth record, showing nothing
    EXPECT_EQ(ninth.alpha, 0);
}

TEST_F(Trail, SmallDelaysRecordAtEveryUpdate) {
    // A delay of 0 must not stall the counter or skip updates; it behaves like 1.
    for (int delay : {0, 1}) {
        Ref<LumSprite> t = target();
        auto trail = make<LumTrail>(t.get(), Dynamic(), 3, delay);
        run(*trail, 2);
        EXPECT_EQ(trail->_recentPositions.size(), 2u) << delay;
        run(*trail, 5);
        // Seven records have been taken by now and the oldest four have dropped out. The lists are
        // trimmed together, or an index would stand for different moments in different lists.
        EXPECT_EQ(trail->_recentPositions.size(), 3u);  // never beyond the length
        EXPECT_EQ(trail->_recentAngles.size(), 3u);
    }
}

TEST_F(Trail, ARecordCarriesAngleScaleFrameFlipsAndAnimation) {
    Ref<LumSprite> t = target();
    // Set before the trail is built, because the constructor is where the trail takes its copy of
    // the origin.
    t->origin->set(5, 5);
    auto trail = make<LumTrail>(t.get(), Dynamic(), 2, 1);
    t->set_angle(30);
    t->scale->set(2, 0.5);
    t->animation->play("run");
    // The frame is set after play(), which chooses a frame of its own; 2 is neither the first nor
    // the last frame, so a default cannot pass for it.
    t->animation->set_frameIndex(2);
    t->set_flipX(true);
    run(*trail, 1);
    LumSprite& c0 = copy(*trail, 0);
    EXPECT_EQ(c0.angle, 30);
    EXPECT_EQ(c0.scale->x, 2);
    EXPECT_EQ(c0.scale->y, 0.5);
    EXPECT_EQ(c0.animation->frameIndex, 2);
    EXPECT_TRUE(c0.flipX);
    EXPECT_FALSE(c0.flipY);
    EXPECT_EQ(c0.animation->get_curAnim(), t->animation->get_curAnim());  // the target's own object
    EXPECT_EQ(c0.origin->x, 5);

    // Each recorded value now changes, so copy 1 must keep the first record while copy 0 takes the
    // second. A list that was not shifted would show the new value on both.
    t->set_angle(-10);
    t->set_flipX(false);
    t->set_flipY(true);
    t->animation->play("idle");
    t->origin->set(9, 9);  // later origins are not followed
    run(*trail, 1);
    LumSprite& c1 = copy(*trail, 1);
    EXPECT_EQ(c1.angle, 30);
    EXPECT_TRUE(c1.flipX);
    EXPECT_EQ(copy(*trail, 0).angle, -10);
    EXPECT_TRUE(copy(*trail, 0).flipY);
    EXPECT_EQ(copy(*trail, 0).origin->x, 5);
    EXPECT_EQ(*copy(*trail, 0).animation->get_curAnim()->name, "idle");
    EXPECT_EQ(*c1.animation->get_curAnim()->name, "run");
}

TEST_F(Trail, AFullTrailReusesItsOldestPoints) {
    Ref<LumSprite> t = target();
    auto trail = make<LumTrail>(t.get(), Dynamic(), 3, 1);
    // Fills the trail to its length, since reuse starts only when there is an oldest entry to
    // drop.
    run(*trail, 3);
    std::set<lumen::LumPoint*> points;
    for (auto& p : trail->_recentPositions) points.insert(p.get());
    for (auto& p : trail->_recentScales) points.insert(p.get());
    // Read once the trail is full: filling it takes points from the pool, and from here on the
    // size must hold still.
    const int32_t pooled = lumen::LumPoint::poolSize();
    for (int i = 0; i < 20; ++i) {
        t->setPosition(i * 10, 0);
        run(*trail, 1);
        EXPECT_EQ(copy(*trail, 0).x, i * 10);
        // On the first pass copy 1 still shows the record from (100, 50), which this formula does
        // not describe.
        if (i > 0) { EXPECT_EQ(copy(*trail, 1).x, (i - 1) * 10); }
    }
    std::set<lumen::LumPoint*> after;
    for (auto& p : trail->_recentPositions) after.insert(p.get());
    for (auto& p : trail->_recentScales) after.insert(p.get());
    // Compares addresses, not coordinates: the same six objects must still be in use after 20
    // records.
    EXPECT_EQ(after, points);
    EXPECT_EQ(lumen::LumPoint::poolSize(), pooled);

    // These references keep the points within reach after destroy() has emptied the lists, so
    // their pool flag can be read.
    std::vector<Ref<lumen::LumPoint>> kept(after.begin(), after.end());
    ASSERT_EQ(kept.size(), 6u);  // three positions, three scales
    trail->destroy();
    for (const Ref<lumen::LumPoint>& p : kept) EXPECT_TRUE(p->_inPool);
    EXPECT_TRUE(trail->_recentPositions.empty());
    EXPECT_EQ(trail->target, nullptr);
    EXPECT_EQ(trail->_spriteOrigin, nullptr);
}

TEST_F(Trail, WithAGraphicTheCopiesKeepTheirOwnImage) {
    Ref<LumSprite> t = target();
    Ref<lumen::LumGraphic> art = cache().create(6, 6, int32_t(0xFFFF0000), true);
    // A graphic in the second argument switches the copies to that image. Frames, flips and
    // animations belong to the target's picture, so they are then left out of the records.
    auto trail = make<LumTrail>(t.get(), Dynamic(art), 2, 1);
    EXPECT_EQ(copy(*trail, 0).graphic.get(), art.get());
    t->set_flipX(true);
    t->animation->play("run");
    run(*trail, 2);
    EXPECT_TRUE(trail->_recentFrames.empty());
    EXPECT_TRUE(trail->_recentAnimations.empty());
    EXPECT_FALSE(copy(*trail, 0).flipX);
    EXPECT_EQ(copy(*trail, 0).animation->get_curAnim(), nullptr);

    Ref<lumen::LumGraphic> other = cache().create(4, 4, int32_t(0xFF00FF00), true);
    // The new image goes to the copies that exist already, not just to ones added later.
    trail->changeGraphic(Dynamic(other));
    EXPECT_EQ(copy(*trail, 1).graphic.get(), other.get());
}

TEST_F(Trail, SwitchesTakeEffectFromTheNextRecord) {
    Ref<LumSprite> t = target();
    auto trail = make<LumTrail>(t.get(), Dynamic(), 3, 1);
    trail->changeValuesEnabled(false, false, false, true);
    EXPECT_FALSE(trail->rotationsEnabled);
    EXPECT_FALSE(trail->xEnabled);
    t->set_angle(45);
    run(*trail, 2);
    // A switched-off value is not recorded at all, so its list ends up shorter than the list of
    // positions.
    EXPECT_TRUE(trail->_recentAngles.empty());
    EXPECT_EQ(copy(*trail, 0).angle, 0);
    EXPECT_EQ(copy(*trail, 0).x, 100);  // both coordinates are followed whatever the flags say
    trail->rotationsEnabled = true;
    // Three positions are now held but a single angle, so laying out copies 1 and 2 must check the
    // length of the angle list before reading it.
    run(*trail, 1);
    EXPECT_EQ(copy(*trail, 0).angle, 45);
    EXPECT_EQ(copy(*trail, 1).angle, 0);  // beyond the recorded angles
    EXPECT_EQ(copy(*trail, 2).angle, 0);
}

TEST_F(Trail, ResetHidesTheCopiesUntilNewRecordsCome) {
    Ref<LumSprite> t = target();
    auto trail = make<LumTrail>(t.get(), Dynamic(), 3, 1);
    run(*trail, 3);
    trail->resetTrail();
    EXPECT_TRUE(trail->_recentPositions.empty());
    EXPECT_TRUE(trail->_recentFlipX.empty());
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(copy(*trail, i).exists);
    // After a reset the records build up from index 0 again, as in a new trail.
    run(*trail, 1);
    EXPECT_TRUE(copy(*trail, 0).exists);
    EXPECT_FALSE(copy(*trail, 1).exists);
    trail->increaseLength(2);
    EXPECT_EQ(trail->get_members().size(), 5u);
    EXPECT_EQ(trail->_trailLength, 5);
    // A negative amount is ignored, so copies cannot be taken away by this call.
    trail->increaseLength(-3);
    EXPECT_EQ(trail->_trailLength, 5);
}

TEST_F(Trail, ADestroyedTargetRaisesTheNullObjectError) {
    Ref<LumSprite> t = target();
    auto trail = make<LumTrail>(t.get(), Dynamic(), 2, 1);
    trail->update(0.016);
    // Destroyed before the second record, which is the first to reach index 1, so the trail meets
    // a copy whose members are gone and must step over it.
    copy(*trail, 1).destroy();  // a copy destroyed by hand is passed over
    trail->update(0.016);
    EXPECT_TRUE(copy(*trail, 0).exists);
    // The test's own reference keeps the object itself in memory; what the next record finds
    // missing are the members that destroy() let go.
    t->destroy();
    EXPECT_THROW(trail->update(0.016), runtime::Exception);
}

TEST_F(Trail, NoLengthNoCopies) {
    Ref<LumSprite> t = target();
    auto trail = make<LumTrail>(t.get(), Dynamic(), 0, 1);
    EXPECT_TRUE(trail->get_members().empty());
    // With no length a record has nowhere to stay, and trimming must cope with a limit of zero.
    run(*trail, 5);
    EXPECT_TRUE(trail->_recentPositions.empty());
}

TEST_F(Trail, ScriptsMakeAndReadTrailsByName) {
    Ref<LumSprite> t = target();
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.effects.LumTrail");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isSubclassOf(runtime::Type::resolveClass("lumen.group.LumTypedSpriteGroup")));
    // The arguments stand in constructor order; the empty second one means no graphic, and those
    // left off at the end take their defaults.
    Dynamic trail = runtime::Type::createInstance(c, std::vector<Dynamic>{Dynamic::instance(t.get()), Dynamic(), Dynamic(3), Dynamic(1)});
    ASSERT_NE(trail.as<LumTrail>(), nullptr);
    EXPECT_EQ(runtime::Reflect::field(trail, "_trailLength").toInt(), 3);
    // _transp is the running alpha, lowered once for each copy made: after three copies it stands
    // at 0.25, ready for a fourth.
    EXPECT_NEAR(runtime::Reflect::field(trail, "_transp").toFloat(), 0.4 - 3 * 0.05, 1e-12);
    runtime::Reflect::callMethod(trail, "update", std::vector<Dynamic>{Dynamic(0.016)});
    EXPECT_EQ(runtime::Reflect::field(trail, "_recentPositions").arr().items.size(), 1u);
    const std::vector<std::string> fields = runtime::Type::getInstanceFields(c);
    // Scripts look fields up by these exact strings, so renaming a member breaks them without any
    // compile error.
    for (const char* f : {"target", "delay", "xEnabled", "yEnabled", "rotationsEnabled", "scalesEnabled",
                          "framesEnabled", "_counter", "_trailLength", "_graphic", "_transp", "_difference",
                          "_recentPositions", "_recentAngles", "_recentScales", "_recentFrames", "_recentFlipX",
                          "_recentFlipY", "_recentAnimations", "_spriteOrigin"})
        EXPECT_NE(std::find(fields.begin(), fields.end(), f), fields.end()) << f;
    trail.as<LumTrail>()->destroy();
}

}  // namespace
