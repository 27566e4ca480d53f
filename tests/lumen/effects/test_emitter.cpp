// Emitters with a seeded generator: bursts and continuous emission, recycling, both launch
// modes and the draws they consume.

#include <gtest/gtest.h>

#include <cmath>

#include "lumen/LumObject.hpp"
#include "lumen/effects/particles/LumTypedEmitter.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumEmitterMode;
using lumen::LumG;
using lumen::LumParticle;
using lumen::LumTypedEmitter;
using runtime::make;

namespace {

class Emitters : public sprite_test::SpriteTest {
protected:
    static int living(const LumTypedEmitter& e) {
        int n = 0;
        for (const auto& p : e.members) n += p && p->exists && p->alive;
        return n;
    }
};

TEST_F(Emitters, BurstLaunchesEveryParticleThenKillsItselfAfterTheLongestLife) {
    auto e = make<LumTypedEmitter>(100, 50);
    e->makeParticles(2, 2, int32_t(0xFFFFFFFF), 10);
    EXPECT_EQ(e->length, 10);
    EXPECT_EQ(living(*e), 0);
    e->start(true);
    e->update(0.1);
    EXPECT_EQ(living(*e), 10);
    EXPECT_TRUE(e->_waitForKill);
    for (const auto& p : e->members) {
        EXPECT_EQ(p->lifespan, 3);
        EXPECT_LE(std::hypot(p->velocity->x, p->velocity->y), 100 + 1e-9);
    }
    for (int i = 0; i < 29; ++i) e->update(0.1);
    EXPECT_EQ(living(*e), 0);  // every particle died of age
    EXPECT_TRUE(e->exists);
    e->update(0.2);
    EXPECT_FALSE(e->exists);  // waited past the longest lifespan

    auto none = make<LumTypedEmitter>();
    none->start(true);
    none->update(0.1);
    EXPECT_EQ(none->length, 0);
    EXPECT_TRUE(none->_waitForKill);
}

TEST_F(Emitters, SeededEmissionsRepeatAndConsumeThreeNumbersInCircleMode) {
    auto launch = [](LumEmitterMode mode) {
        LumG::random = make<lumen::LumRandom>(777);
        auto e = make<LumTypedEmitter>();
        e->launchMode = mode;
        e->makeParticles(2, 2, int32_t(0xFFFFFFFF), 3);
        std::vector<double> v;
        for (int i = 0; i < 3; ++i) {
            auto p = e->emitParticle();
            v.push_back(p->velocity->x);
            v.push_back(p->velocity->y);
        }
        return v;
    };
    EXPECT_EQ(launch(LumEmitterMode::CIRCLE), launch(LumEmitterMode::CIRCLE));
    EXPECT_NE(launch(LumEmitterMode::CIRCLE), launch(LumEmitterMode::SQUARE));

    LumG::random = make<lumen::LumRandom>(99);
    auto twin = make<lumen::LumRandom>(99);
    auto e = make<LumTypedEmitter>();
    e->makeParticles(2, 2, int32_t(0xFFFFFFFF), 1);
    e->emitParticle();
    for (int i = 0; i < 3; ++i) twin->generate();
    EXPECT_EQ(LumG::random->generate(), twin->generate());

    // Square mode draws each component within its bounds; the speed setting plays no part.
    LumG::random = make<lumen::LumRandom>(5);
    auto s = make<LumTypedEmitter>();
    s->launchMode = LumEmitterMode::SQUARE;
    s->velocity->set(10, 20, 30, 40, 10, 20, 30, 40);
    s->speed->set(1000.0);
    s->makeParticles(2, 2, int32_t(0xFFFFFFFF), 20);
    for (int i = 0; i < 20; ++i) {
        auto p = s->emitParticle();
        EXPECT_GE(p->velocity->x, 10);
        EXPECT_LE(p->velocity->x, 30);
        EXPECT_GE(p->velocity->y, 20);
        EXPECT_LE(p->velocity->y, 40);
    }
}

TEST_F(Emitters, ContinuousEmissionByPeriodAndRecycling) {
    auto e = make<LumTypedEmitter>();
    e->makeParticles(2, 2, int32_t(0xFFFFFFFF), 10);
    e->lifespan->set(100.0);
    e->start(false, 0.1);
    e->update(0.35);
    EXPECT_EQ(e->_counter, 3);
    EXPECT_NEAR(e->_timer, 0.05, 1e-9);
    auto first = e->members[0];
    for (int i = 0; i < 8; ++i) e->update(0.1);
    EXPECT_EQ(living(*e), 10);
    EXPECT_EQ(e->length, 10);  // a full pool hands its members out in turn, never grows
    EXPECT_GE(e->_counter, 10);

    // The quantity stops emission only after the frame that reaches it.
    auto q = make<LumTypedEmitter>();
    q->makeParticles(2, 2, int32_t(0xFFFFFFFF), 10);
    q->start(false, 0.1, 3);
    q->update(0.55);
    EXPECT_EQ(q->_counter, 5);
    EXPECT_FALSE(q->emitting);
}

TEST_F(Emitters, RangesAndPlacement) {
    auto e = make<LumTypedEmitter>(10, 20);
    e->setSize(5, 8);
    e->alpha->set(1.0, 1.0, 0.0, 0.0);
    e->lifespan->set(2.0);
    e->makeParticles(4, 4, int32_t(0xFFFFFFFF), 1);
    auto p = e->emitParticle();
    EXPECT_TRUE(p->alphaRange->active);
    EXPECT_FALSE(p->scaleRange->active);  // start and end equal
    EXPECT_GE(p->x + 2, 10);
    EXPECT_LE(p->x + 2, 15);
    EXPECT_GE(p->y + 2, 20);
    EXPECT_LE(p->y + 2, 28);

    e->lifespan->set(0.0);
    p = e->emitParticle();
    EXPECT_FALSE(p->alphaRange->active);
    EXPECT_FALSE(p->velocityRange->active);

    auto target = make<lumen::LumObject>(100, 100, 10, 10);
    e->focusOn(target.get());
    EXPECT_EQ(e->x, 105 - 2);
    EXPECT_EQ(e->y, 105 - 4);
    e->set_solid(true);
    EXPECT_EQ(e->allowCollisions, 0x1111);
    EXPECT_NE(runtime::Type::resolveClass("lumen.effects.particles.LumTypedEmitter"), nullptr);
    EXPECT_NE(runtime::Type::resolveEnum("lumen.effects.particles.LumEmitterMode"), nullptr);
}

}  // namespace
