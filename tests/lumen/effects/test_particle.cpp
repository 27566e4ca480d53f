// A particle's life: ageing, the incremental ranges, the colour by age, and the kill.

#include <gtest/gtest.h>

#include "lumen/effects/particles/LumParticle.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumColor;
using lumen::LumParticle;
using runtime::make;

namespace {

class Particles : public sprite_test::SpriteTest {};

// Creation alone leaves a particle non-existent; reset brings it to life. The lifespan keeps its
// default here, so a whole second of update neither ages nor kills it.
TEST_F(Particles, NewParticlesAreDeadAndZeroLifespanNeverAges) {
    auto p = make<LumParticle>();
    EXPECT_FALSE(p->exists);
    p->reset(0, 0);
    EXPECT_TRUE(p->exists);
    p->update(1.0);
    EXPECT_EQ(p->age, 0);
    EXPECT_TRUE(p->alive);
    EXPECT_NE(runtime::Type::resolveClass("lumen.effects.particles.LumParticle"), nullptr);
}

// With a lifespan of 1, each step of 0.25 adds a quarter of end minus start: velocity x gains 25,
// alpha loses 0.25, scale x gains 0.5.
TEST_F(Particles, RangesMoveIncrementallyAndTheLastFrameKills) {
    auto p = make<LumParticle>();
    p->reset(0, 0);
    p->lifespan = 1;
    p->velocityRange->start->set(0, 0);
    p->velocityRange->end->set(100, -40);
    p->alphaRange->start = 1;
    p->alphaRange->end = 0;
    p->colorRange->start = LumColor(int32_t(0xFF000000));
    p->colorRange->end = LumColor(int32_t(0xFFFFFFFF));
    p->scaleRange->start->set(1, 1);
    p->scaleRange->end->set(3, 1);
    struct Row {
        double velocityX, alpha, scaleX, percent;
        bool alive;
    };
    // The fourth step brings the age to the lifespan and kills the particle before the ranges move
    // again, so its row repeats the third's values.
    const Row rows[] = {{25, 0.75, 1.5, 0.25, true}, {50, 0.5, 2, 0.5, true}, {75, 0.25, 2.5, 0.75, true},
                        {75, 0.25, 2.5, 0.75, false}};
    for (const Row& r : rows) {
        // Taken anew for each step, so x has to grow in every row, including the first, where the
        // velocity range starts at 0.
        const double xBefore = p->x;
        p->update(0.25);
        EXPECT_NEAR(p->velocity->x, r.velocityX, 1e-9);
        EXPECT_NEAR(p->alpha, r.alpha, 1e-9);
        EXPECT_NEAR(p->scale->x, r.scaleX, 1e-9);
        EXPECT_NEAR(p->percent, r.percent, 1e-9);
        EXPECT_EQ(p->alive, r.alive);
        EXPECT_GT(p->x, xBefore);  // the sprite still moves, also in the frame of the kill
    }
    // Three quarters of the way from 0 to -40; the killing step added nothing.
    EXPECT_NEAR(p->velocity->y, -30, 1e-9);
    // The colour comes from the age: three quarters of the way at 0.75.
    EXPECT_EQ(p->color & 0xFF, int32_t(255 * 0.75));
}

// Half of the way from 1 to 3 would give 2, which is held at 1. The next step adds a quarter of -1
// minus 1, that is -0.5, to the held value and gives 0.5; counting on from 2 would have left it at
// 1.
TEST_F(Particles, AlphaSaturatesThroughTheSetter) {
    auto p = make<LumParticle>();
    p->reset(0, 0);
    p->lifespan = 1;
    p->alphaRange->start = 1;
    p->alphaRange->end = 3;
    p->update(0.5);
    EXPECT_EQ(p->alpha, 1);
    p->alphaRange->end = -1;
    p->update(0.25);
    EXPECT_NEAR(p->alpha, 0.5, 1e-9);
}

}  // namespace
