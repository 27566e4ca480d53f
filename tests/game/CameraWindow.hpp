#pragma once
// A real window with one camera over a plain background, and one drawn frame read back
// (needs a display: xvfb-run).

#include <functional>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/camera/CameraFixture.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"

class CameraWindow : public bmtest::WindowTest {
public:
    static constexpr uint32_t kBack = 0xFF203040;

protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        lumen::test::CameraTest::resetGlobals(kWidth, kHeight);
        camera = runtime::make<lumen::LumCamera>(0, 0, kWidth, kHeight, 1);
        camera->bgColor = int32_t(kBack);
        lumen::LumG::cameras->reset(camera.get());
        camera->update(0);
    }
    void TearDown() override {
        camera = nullptr;
        lumen::LumG::staticInit();
        WindowTest::TearDown();
    }
    // The passes of the frame loop around `draw`, then the camera's display tree, read back.
    runtime::Ref<platform::BitmapData> frame(const std::function<void()>& draw) {
        lumen::LumG::cameras->lock();
        draw();
        lumen::LumG::cameras->render();
        lumen::LumG::cameras->unlock();
        std::vector<runtime::Ref<runtime::Object>> roots{runtime::Ref<runtime::Object>(camera->flashSprite.get())};
        return drawAndRead([&](platform::Renderer& r) { lumen::DisplayRenderer::render(r, roots); },
                           platform::Rect{0, 0, kWidth, kHeight});
    }
    runtime::Ref<lumen::LumCamera> camera;
};
