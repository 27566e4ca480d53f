// The frame loop allocates nothing once warmed up: events, dispatch, batching and
// drawing reuse their storage. Counts the main thread's C++ heap allocations during steady
// frames.

#include <SDL.h>
#include <gtest/gtest.h>

#include "TestWindow.hpp"
#include "platform/DrawBatch.hpp"
#include "platform/Event.hpp"
#include "support/AllocationCounter.hpp"

#include <atomic>
#include <new>
#include <thread>

using FrameAllocations = bmtest::WindowTest;

// Every form of operator new counts, and only on the thread that counts.
TEST(AllocationScope, CountsEveryFormOnItsOwnThreadOnly) {
    bmtest::AllocationScope scope;
    struct alignas(64) Wide {
        char bytes[64];
    };
    // Through a volatile pointer, so that the compiler cannot leave out a pair.
    [[maybe_unused]] static void* volatile kept;
    auto keep = [](auto* p) {
        kept = p;
        return p;
    };
    delete keep(new int(1));
    delete[] keep(new int[3]);
    delete keep(new (std::nothrow) int(2));
    delete[] keep(new (std::nothrow) int[2]);
    delete keep(new Wide);
    delete[] keep(new Wide[2]);
    ::operator delete(keep(::operator new(8, std::align_val_t(32), std::nothrow)), std::align_val_t(32));
    EXPECT_EQ(scope.allocations(), 7);
}

TEST(AllocationScope, OtherThreadsDoNotCount) {
    std::atomic<bool> go{false};
    std::thread other([&] {
        while (!go) std::this_thread::yield();
        delete new int(3);
    });
    long allocations = 0;
    {
        bmtest::AllocationScope scope;
        go = true;
        other.join();
        allocations = scope.allocations();
    }
    EXPECT_EQ(allocations, 0);
}

TEST_F(FrameAllocations, SteadyFramesAllocateNothing) {
    runtime::Ref<platform::BitmapData> tex(new platform::BitmapData(8, 8, true, 0xFFFF8000));
    int keys = 0, moves = 0, frames = 0;
    auto& stage = app->stage();
    stage.addEventListener("enterFrame", [&](platform::Event&) { ++frames; });
    stage.addEventListener("keyDown", [&](platform::Event&) { ++keys; });
    stage.addEventListener("middleMouseDown", [&](platform::Event&) { ++moves; });
    stage.addRenderCallback([&](platform::Renderer& r) {
        for (int i = 0; i < 300; ++i)
            r.batch(tex.get(), i % 2 ? platform::BlendMode::ADD : platform::BlendMode::NORMAL)
                .addQuad(float(i % 30) * 8, float(i / 30) * 8, 8, 8, 0, 0, 1, 1);
    });
    auto frameWithInput = [&] {
        bmtest::pushKey(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
        bmtest::pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 3, 4);
        app->step();
    };
    for (int i = 0; i < 3; ++i) frameWithInput();  // warm-up: buffers reach their size

    long allocations = 0;
    {
        bmtest::AllocationScope scope;
        for (int i = 0; i < 5; ++i) frameWithInput();
        allocations = scope.allocations();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(keys, 8);
    EXPECT_EQ(moves, 8);
}

// A frame of many small triangles leaves the GL driver's per-frame storage (its triangle bins)
// above 16 MB. Given back to the system when the frame frees it, every page of it faulted in
// again in the next frame: about 4,000 faults a frame, a third of a 50,000-sprite frame's time.
TEST_F(FrameAllocations, DriverStorageOfABusyFrameStaysResident) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's own allocator and shadow memory fault pages as they please.
    GTEST_SKIP() << "needs the C library's own heap";
#endif
    runtime::Ref<platform::BitmapData> tex(new platform::BitmapData(8, 8, true, 0xFFFF8000));
    app->stage().addRenderCallback([&](platform::Renderer& r) {
        platform::DrawBatch& batch = r.batch(tex.get(), platform::BlendMode::NORMAL);
        for (int i = 0; i < 60000; ++i)
            batch.addQuad(float(i * 7 % (kWidth - 2)), float(i * 13 % (kHeight - 2)), 2, 2, 0, 0, 1, 1);
    });
    for (int i = 0; i < 5; ++i) app->step();  // warm-up: the heap reaches its size

    // As in the camera's test: faults must be none in at least one of eight windows, since
    // the window system and a busy machine can fault a page in now and then.
    long faults = -1;
    for (int window = 0; window < 8 && faults != 0; ++window) {
        bmtest::AllocationScope scope;
        for (int i = 0; i < 5; ++i) app->step();
        faults = scope.pageFaults();
    }
    EXPECT_EQ(faults, 0);
}
