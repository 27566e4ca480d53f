// Steady frames of camera drawing allocate nothing: items, their containers, the display
// commands, the off-screen pictures of filters and the program inputs are all reused.
// Counts C++ heap allocations during steady frames; needs a display.

#include <gtest/gtest.h>

// The counting operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "CameraFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/graphics/display/ShaderFilter.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "platform/TestWindow.hpp"

namespace {
// Per thread: the drivers' and SDL's own threads allocate as they please.
thread_local bool gCounting = false;
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (gCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using lumen::LumCamera;
using lumen::LumG;

class CameraAllocations : public bmtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        lumen::test::CameraTest::resetGlobals(kWidth, kHeight);
    }
    void TearDown() override {
        LumG::staticInit();
        WindowTest::TearDown();
    }
};

TEST_F(CameraAllocations, SteadyFramesAllocateNothing) {
    lumen::test::Art a = lumen::test::solidArt(4, 4, 0xFFFF0000), b = lumen::test::solidArt(4, 4, 0xFF00FF00);
    auto main = runtime::make<LumCamera>(0, 0, 320, 240);
    auto overlay = runtime::make<LumCamera>(40, 30, 200, 150);
    overlay->set_zoom(1.5);
    overlay->set_angle(30);
    LumG::cameras->add(main.get());
    LumG::cameras->add(overlay.get(), false);
    auto filter = runtime::make<lumen::LumGraphicsShader>();
    overlay->setFilters(std::make_shared<lumen::DisplayFilterList>(
        lumen::DisplayFilterList{runtime::make<lumen::ShaderFilter>(filter)}));
    auto tint = runtime::make<platform::ColorTransform>(0.5, 1, 1, 0.8, 10, 0, 0, 0);

    std::vector<runtime::Ref<runtime::Object>> roots{main->flashSprite.get(), overlay->flashSprite.get()};
    app->stage().addRenderCallback([&](platform::Renderer& r) { lumen::DisplayRenderer::render(r, roots); });

    const double v[] = {10, 10, 50, 10, 10, 50};
    const int32_t idx[] = {0, 1, 2};
    const double uv[] = {0, 0, 1, 0, 0, 1};
    lumen::LumMatrix m;
    auto frame = [&](int n) {
        main->flash(0xFFFFFFFF, 100, nullptr, true);
        // Shaken on the unfiltered camera: a filtered one's off-screen picture changes size
        // by a pixel as the shake moves it, and a picture of a new size is a new bitmap.
        main->shake(0.02, 100);
        LumG::cameras->update(0.016);
        LumG::cameras->lock();
        for (const runtime::Ref<LumCamera>& c : *LumG::cameras->list) {
            for (int i = 0; i < 300; ++i) {
                m.setTo(1, 0, 0, 1, (i * 7 + n) % 300, (i * 13) % 220);
                c->drawPixels((i / 100) % 2 ? b.frame : a.frame, nullptr, m, i % 50 ? nullptr : tint.get());
            }
            c->drawTriangles(a.graphic.get(), v, idx, uv);
        }
        LumG::cameras->render();
        LumG::cameras->unlock();
        app->step();
    };
    for (int i = 0; i < 4; ++i) frame(i);  // warm-up: storage reaches its size

    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 5; ++i) frame(i);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_GT(lumen::DisplayRenderer::pooledLayers(), 0u);
}

}  // namespace
