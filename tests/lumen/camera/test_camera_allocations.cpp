// Steady frames of camera drawing allocate nothing: items, their containers, the display
// commands, the off-screen pictures of filters and the program inputs are all reused.
// Counts the main thread's C++ heap allocations and page faults during steady frames; needs
// a display.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "CameraFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/graphics/display/ShaderFilter.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "platform/TestWindow.hpp"
#include "support/AllocationCounter.hpp"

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

    long allocations = 0;
    {
        bmtest::AllocationScope scope;
        for (int i = 0; i < 5; ++i) frame(i);
        allocations = scope.allocations();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(lumen::DisplayRenderer::pooledLayers(), 0u);
}

// 10,000 sprites that move, turn, are tinted and animate through the default camera: after
// warm-up, 100 frames neither allocate nor fault a page in on the main thread.
TEST_F(CameraAllocations, TenThousandSpritesRunWithoutAllocationsOrPageFaults) {
    lumen::test::Art sheet = lumen::test::solidArt(16, 16, 0xFF2080FF);
    auto main = runtime::make<LumCamera>(0, 0, kWidth, kHeight);
    LumG::cameras->reset(main.get());
    std::vector<runtime::Ref<runtime::Object>> roots{main->flashSprite.get()};
    app->stage().addRenderCallback([&](platform::Renderer& r) { lumen::DisplayRenderer::render(r, roots); });

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> px(0, kWidth - 4), py(0, kHeight - 4), speed(-30, 30), turn(-90, 90);
    lumen::LumFrameIndices frames{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<runtime::Ref<lumen::LumSprite>> sprites;
    for (int i = 0; i < 10000; ++i) {
        auto s = runtime::make<lumen::LumSprite>(px(rng), py(rng));
        s->loadGraphic(runtime::Dynamic(sheet.graphic), true, 4, 4);
        s->animation->add("spin", frames, 30, true);
        s->animation->play(std::string("spin"), true, false, i % 16);
        s->velocity->set(speed(rng), speed(rng));
        s->angularVelocity = turn(rng);
        s->set_color(0x204060 + i % 0x100);
        sprites.push_back(s);
    }
    auto frame = [&] {
        LumG::cameras->update(0.016);
        LumG::cameras->lock();
        for (const runtime::Ref<lumen::LumSprite>& s : sprites) {
            s->update(0.016);
            s->draw();
        }
        LumG::cameras->render();
        LumG::cameras->unlock();
        app->step();
    };
    for (int i = 0; i < 30; ++i) frame();  // warm-up: storage and the driver's heap reach their size

    // Allocations must be none in every window. A page fault can come from outside the frame
    // (the window system's periodic device scan runs on this thread, and on a busy machine the
    // kernel drops and refaults shared code pages), so faults must be none in at least one of
    // eight windows: a frame that faults each time faults in all eight.
    long allocations = 0, faults = -1;
    for (int window = 0; window < 8 && faults != 0; ++window) {
        bmtest::AllocationScope scope;
        for (int i = 0; i < 100; ++i) frame();
        allocations += scope.allocations();
        faults = scope.pageFaults();
    }
    EXPECT_EQ(allocations, 0);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's own allocator and shadow memory fault pages as they please.
    EXPECT_EQ(faults, 0);
#else
    (void)faults;
#endif
}

}  // namespace
