// Emitters with a seeded generator: bursts and continuous emission, recycling, both launch
// modes and the draws they consume.

#include <gtest/gtest.h>

#include <cmath>

#include "lumen/LumObject.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/BitmapData.hpp"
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

// A strip of 10 x 10 frames, each frame its own colour in its top-left pixel.
runtime::Ref<lumen::LumGraphic> strip(lumen::BitmapFrontEnd& cache, int frames) {
    runtime::Ref<lumen::LumGraphic> g = cache.create(frames * 10, 10, int32_t(0xFF000000), true);
    for (int i = 0; i < frames; ++i) g->bitmap->setPixel32(i * 10, 0, 0xFF000000u | uint32_t(i + 1));
    g->persist = true;  // outlives the emitters of each case
    return g;
}

TEST_F(Emitters, LoadedSheetsGiveEachParticleASeededRandomFrame) {
    auto g = strip(cache(), 4);
    auto e = make<LumTypedEmitter>(0, 0, 3);
    e->makeParticles(2, 2, -1, 3);
    ASSERT_EQ(e->length, 3);
    lumen::LumRandom twin(12345);
    EXPECT_EQ(e->loadParticles(runtime::Dynamic(g), 6, 16, true), e.get());
    EXPECT_EQ(e->maxSize, 6);
    // loadParticles adds to what is there; a full pool accepts no more.
    EXPECT_EQ(e->length, 6);
    std::vector<int> frames, expected;
    for (int i = 3; i < 6; ++i) {
        const auto& p = e->members[size_t(i)];
        ASSERT_TRUE(p);
        EXPECT_EQ(p->numFrames, 4);  // animated: square frames of the strip, not baked rotations
        EXPECT_EQ(p->frameWidth, 10);
        frames.push_back(p->animation->frameIndex);
        expected.push_back(twin.int_(0, 3));
        // The frame shown is the drawn one.
        EXPECT_EQ(p->frame, p->frames->frames[size_t(frames.back())].get());
    }
    EXPECT_EQ(frames, expected);
    // Six particles were made and drew their frames, three found no room; the probe drew nothing.
    for (int i = 3; i < 6; ++i) twin.int_(0, 3);
    EXPECT_EQ(LumG::random->generate(), twin.generate());

    // Without the sheet flag: the whole image, no draw, frame left alone.
    auto plain = make<LumTypedEmitter>();
    lumen::LumRandom before(12345);
    LumG::random = make<lumen::LumRandom>(12345);
    plain->loadParticles(runtime::Dynamic(g), 2);
    ASSERT_EQ(plain->length, 2);
    EXPECT_EQ(plain->members[0]->frameWidth, 40);
    EXPECT_EQ(plain->members[0]->numFrames, 1);
    EXPECT_EQ(LumG::random->generate(), before.generate());

    // A smaller count shrinks the pool.
    e->loadParticles(runtime::Dynamic(g), 2);
    EXPECT_EQ(e->maxSize, 2);
    EXPECT_EQ(e->length, 2);
}

TEST_F(Emitters, BlitModeBakesRotationsUnlessNoneAreAsked) {
    auto g = strip(cache(), 1);
    LumG::renderTile = false;
    LumG::renderBlit = true;
    struct Case {
        int rotations;
        bool buffer;
        int frames, cell;
    };
    for (const Case c : {Case{8, false, 8, 10}, Case{8, true, 8, 15}, Case{0, false, 1, 10}}) {
        SCOPED_TRACE(testing::Message() << c.rotations << (c.buffer ? " buffered" : ""));
        auto e = make<LumTypedEmitter>();
        e->loadParticles(runtime::Dynamic(g), 2, c.rotations, false, c.buffer);
        ASSERT_EQ(e->length, 2);
        for (const auto& p : e->members) {
            EXPECT_EQ(p->numFrames, c.frames);
            EXPECT_EQ(p->frameWidth, c.cell);
        }
    }
    // Tile mode ignores the rotation count.
    LumG::renderTile = true;
    LumG::renderBlit = false;
    auto e = make<LumTypedEmitter>();
    e->loadParticles(runtime::Dynamic(g), 1, 8);
    EXPECT_EQ(e->members[0]->numFrames, 1);
}

TEST_F(Emitters, LoadingByNameAndEmittingLoadedParticles) {
    auto g = strip(cache(), 2);
    auto e = make<LumTypedEmitter>(50, 60);
    const runtime::Dynamic self = runtime::Dynamic::instance(e.get());
    const runtime::Dynamic load[] = {runtime::Dynamic(g), 4};
    EXPECT_EQ(runtime::Reflect::callMethod(self, "loadParticles", load).as<LumTypedEmitter>(), e.get());
    EXPECT_EQ(e->length, 4);
    // loadParticle hands back a fresh particle and leaves the group alone.
    const runtime::Dynamic one[] = {runtime::Dynamic(g), 4, 16, true, false, 2};
    // The answer is the particle's only owner: keep it while the test looks at it.
    const runtime::Dynamic made = runtime::Reflect::callMethod(self, "loadParticle", one);
    auto* p = made.as<LumParticle>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(e->length, 4);
    EXPECT_EQ(p->numFrames, 2);
    EXPECT_GE(p->animation->frameIndex, 0);
    EXPECT_LE(p->animation->frameIndex, 1);
    for (const auto& m : e->members) EXPECT_NE(m.get(), p);

    // The loaded pool is what a burst emits: nothing new is created.
    e->start(true);
    e->update(0);  // no time: the particles stay where they were launched
    EXPECT_EQ(e->length, 4);
    EXPECT_EQ(living(*e), 4);
    for (const auto& m : e->members) {
        EXPECT_NEAR(m->x + m->get_width() / 2, 50, 1e-9);
        EXPECT_NEAR(m->y + m->get_height() / 2, 60, 1e-9);
    }
}

// Counting a sheet's frames must not free a graphic that nothing else uses yet.
TEST_F(Emitters, CountingASheetKeepsAnUnusedGraphic) {
    auto g = strip(cache(), 3);
    g->persist = false;
    ASSERT_EQ(g->get_useCount(), 0);
    auto e = make<LumTypedEmitter>();
    e->loadParticles(runtime::Dynamic(g), 3, 16, true);
    ASSERT_EQ(e->length, 3);
    EXPECT_EQ(g->get_useCount(), 3);
    ASSERT_TRUE(g->bitmap);
    for (const auto& p : e->members) {
        EXPECT_EQ(p->graphic.get(), g.get());
        EXPECT_EQ(p->numFrames, 3);
    }
}

// A missing image never crashes: the particles exist without a graphic of their own.
TEST_F(Emitters, LoadingAnImageThatIsNotThere) {
    auto e = make<LumTypedEmitter>();
    e->loadParticles(runtime::Dynamic(std::string("no/such/image.png")), 3, 16, true);
    EXPECT_EQ(e->length, 3);
    e->start(true);
    e->update(0.01);
    EXPECT_EQ(living(*e), 3);
}

}  // namespace
