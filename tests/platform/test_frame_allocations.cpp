// The frame loop allocates nothing once warmed up: events, dispatch, batching and
// drawing reuse their storage. Counts C++ heap allocations during steady frames.

#include <SDL.h>
#include <gtest/gtest.h>

// The counting operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "TestWindow.hpp"
#include "platform/DrawBatch.hpp"
#include "platform/Event.hpp"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using FrameAllocations = bmtest::WindowTest;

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

    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 5; ++i) frameWithInput();
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(keys, 8);
    EXPECT_EQ(moves, 8);
}
