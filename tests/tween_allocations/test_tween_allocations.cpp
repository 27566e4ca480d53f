// Steady tween frames allocate nothing: property tweens along dotted paths, the value, motion
// and path kinds, looping and ping-pong ends, callbacks and eases all run on storage made
// before. Counts every form of C++ heap allocation made on the main thread; this file is its
// own executable so that its replacement of operator new stands alone.

#include <gtest/gtest.h>

// The counting operators below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cstdlib>
#include <new>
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

namespace {
// Per thread, so allocations by other threads are left out while the test thread counts. The total
// can be a plain long because only a thread with its own flag on touches it in the operators, and
// only the test bodies turn the flag on.
thread_local bool gCounting = false;
long gAllocations = 0;

// Must not itself reach operator new, or it would recurse; malloc does not. A request for 0 bytes
// asks for 1, because malloc(0) may return null, which would be taken here for running out of
// memory.
void* counted(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* countedAligned(std::size_t n, std::align_val_t a) {
    if (gCounting) ++gAllocations;
    const std::size_t align = static_cast<std::size_t>(a);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc was specified to
    // want: 100 bytes at 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Each replaced form goes straight to a helper and none calls another, so one allocation is
// counted once.
void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
// The helper reports failure by throwing; an exception leaving a noexcept function would end the
// program, so it becomes the null that nothrow callers test for.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted(n);
    } catch (...) {
        return nullptr;
    }
}
// The compiler picks the align_val_t forms for types aligned more strictly than plain new
// guarantees.
void* operator new(std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return countedAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return countedAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
// The deletes are replaced along with the news, so that memory from malloc or aligned_alloc goes
// back through free, which takes both. Sizes and alignments are not needed for that, and frees are
// not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using lumen::LumTween;
using lumen::TweenOptions;
using runtime::Dynamic;
using runtime::Ref;

// Guards the zero expected by the next test, which would mean little if the counter missed
// allocations. Plain, nothrow and over-aligned news, each single and as an array, make six.
TEST(TweenAllocations, TheCounterSeesEveryFormOfNew) {
    gAllocations = 0;
    gCounting = true;
    delete new int(1);
    delete[] new int[3];
    delete new (std::nothrow) int(2);
    delete[] new (std::nothrow) int[2];
    struct alignas(64) Wide {
        char c[64];
    };
    delete new Wide;
    delete[] new Wide[2];
    // Off before the check, so that nothing googletest allocates is counted.
    gCounting = false;
    EXPECT_EQ(gAllocations, 6);
}

// Starts 5 tweens on each of 64 sprites and 6 on one object, 326 in all, runs them until their
// storage has settled, then counts allocations over further frames.
TEST(TweenAllocations, SteadyTweenFramesAllocateNothing) {
    lumen::LumG::staticInit();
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
        // Durations run from 0.3 to 0.93 seconds, so the ends and restarts are spread over many
        // frames.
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

    // 120 frames are 2 seconds, while the longest run takes 0.93 and a ping-pong waits 0.05 more
    // before turning. Storage made at a first end or restart is therefore made before counting
    // begins.
    for (int i = 0; i < 120; ++i) manager->update(1.0 / 60);  // warm-up: every run has ended and restarted

    gAllocations = 0;
    // Cleared so that the check on it below speaks for the counted frames alone.
    updates = 0;
    gCounting = true;
    // Four seconds, so the counted part also holds several ends and restarts of each tween, not
    // just its middle.
    for (int i = 0; i < 240; ++i) manager->update(1.0 / 60);
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    // Without proof that callbacks ran, a manager that did nothing would pass with zero
    // allocations.
    EXPECT_GT(updates, 0);
    EXPECT_GT(sink, 0);
    // The callbacks refer to updates and sink, which are declared after the manager and so go out
    // of scope before it. It is cleared while they still exist.
    manager->clear();
    lumen::LumG::staticInit();
}

}  // namespace
