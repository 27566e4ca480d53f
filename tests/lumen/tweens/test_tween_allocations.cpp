// Steady tween frames allocate nothing: property tweens along dotted paths, the value, motion
// and path kinds, looping and ping-pong ends, callbacks and eases all run on storage made
// before.

#include <gtest/gtest.h>

#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "runtime/Dynamic.hpp"
#include "support/AllocationCounter.hpp"

namespace {

using lumen::LumTween;
using lumen::TweenOptions;
using runtime::Dynamic;
using runtime::Ref;

TEST(TweenAllocations, SteadyTweenFramesAllocateNothing) {
    lumen::LumG::staticInit();
    // A fixed seed keeps draws from the shared generator the same on each run.
    lumen::LumG::random = runtime::make<lumen::LumRandom>(7);
    auto manager = runtime::make<lumen::LumTweenManager>();
    std::vector<Ref<lumen::LumSprite>> sprites;
    for (int i = 0; i < 64; ++i) {
        auto s = runtime::make<lumen::LumSprite>();
        s->makeGraphic(8, 8);
        sprites.push_back(s);
    }
    auto object = runtime::make<lumen::LumObject>();
    int updates = 0;
    TweenOptions loop;
    loop.type = LumTween::LOOPING;
    loop.ease = &lumen::LumEase::elasticOut;
    loop.onUpdate = lumen::TweenCallback([&updates](LumTween*) { ++updates; });
    TweenOptions pingPong;
    pingPong.type = LumTween::PINGPONG;
    pingPong.ease = &lumen::LumEase::bounceInOut;
    pingPong.loopDelay = 0.05;

    double sink = 0;
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Dynamic s = Dynamic::instance(sprites[i].get());
        // Durations run from 0.3 to 0.93, so the ends are spread over many frames instead of
        // falling together.
        const double d = 0.3 + 0.01 * double(i);
        manager->tween(s, Dynamic::record({{"x", 100}, {"scale.x", 2}, {"offset.y", 5}, {"alpha", 0.2}}), d, loop);
        manager->angle(sprites[i].get(), 0, 270, d, pingPong);
        manager->color(sprites[i].get(), d, int32_t(0xFF00FF00), int32_t(0x80FF0000), loop);
        manager->shake(sprites[i].get(), 0.1, d, 0x11, pingPong);
        manager->num(0, 1, d, loop, [&sink](double v) { sink += v; });
    }
    manager->linearMotion(object.get(), 0, 0, 50, 20, 0.4, true, loop);
    manager->quadMotion(object.get(), 0, 0, 10, 40, 50, 0, 0.45, true, pingPong);
    manager->cubicMotion(object.get(), 0, 0, 10, 40, 30, 40, 50, 0, 0.5, loop);
    manager->circularMotion(object.get(), 20, 20, 10, 45, true, 0.55, true, pingPong);
    std::vector<Ref<lumen::LumPoint>> points;
    for (int i = 0; i < 5; ++i) points.push_back(lumen::LumPoint::_new(i * 10, (i % 2) * 15));
    manager->linearPath(object.get(), &points, 0.6, true, pingPong);
    manager->quadPath(object.get(), &points, 0.65, true, loop);

    // These 120 frames cover 2 seconds. The longest ping-pong here takes 0.93 out, 0.05 of delay
    // and 0.93 back, 1.91 in total, so both directions have run before counting begins.
    for (int i = 0; i < 120; ++i) manager->update(1.0 / 60);  // warm-up: every run has ended and restarted

    // Reset so that the check below proves that callbacks ran during the counted frames, not just
    // in the warm-up.
    updates = 0;
    long allocations = 0;
    {
        bmtest::AllocationScope scope;
        for (int i = 0; i < 240; ++i) manager->update(1.0 / 60);
        // The count is read out inside the block, which keeps the gtest checks and their own
        // allocations out of it.
        allocations = scope.allocations();
    }
    EXPECT_EQ(allocations, 0);
    // Without these two checks, a manager that stepped nothing would pass with zero allocations.
    EXPECT_GT(updates, 0);
    EXPECT_GT(sink, 0);
    // The callbacks hold references to updates and sink, which are destroyed before the manager,
    // so the tweens are dropped while both still exist.
    manager->clear();
    lumen::LumG::staticInit();
}

}  // namespace
