#pragma once
// Fresh engine globals for camera tests: a 1280 x 720 game drawn with tiles at a stage
// scale of (1, 1), 60 updates per second, no game object. Art helpers make solid graphics
// and their whole-image frames.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "platform/BitmapData.hpp"

namespace lumen::test {

// A graphic outside the cache has no cache to end it: its art destroys it, as the cache
// would, which lets go of the frames the graphic and its collection hold of each other.
struct Art {
    runtime::Ref<platform::BitmapData> bitmap;
    runtime::Ref<LumGraphic> graphic;
    runtime::Ref<LumImageFrame> frames;
    LumFrame* frame = nullptr;

    Art() = default;
    Art(const Art&) = delete;
    Art& operator=(const Art&) = delete;
    Art(Art&& other) noexcept = default;
    Art& operator=(Art&& other) noexcept {
        if (this != &other) {
            end();
            bitmap = std::move(other.bitmap);
            graphic = std::move(other.graphic);
            frames = std::move(other.frames);
            frame = std::exchange(other.frame, nullptr);
        }
        return *this;
    }
    ~Art() { end(); }

private:
    void end() {
        if (graphic) graphic->destroy();
        graphic = nullptr;
        frames = nullptr;
        frame = nullptr;
    }
};

// A w x h graphic of one colour (straight ARGB), outside the cache, with its whole-image frame.
inline Art solidArt(int w, int h, uint32_t argb) {
    Art a;
    a.bitmap = runtime::make<platform::BitmapData>(w, h, true, argb);
    a.graphic = runtime::make<LumGraphic>(std::nullopt, a.bitmap);
    a.frames = LumImageFrame::fromGraphic(a.graphic);
    a.frame = a.frames->get_frame();
    return a;
}

class CameraTest : public ::testing::Test {
public:
    static void resetGlobals(int32_t w, int32_t h) {
        LumCamera::defaultZoom = 1.0;
        LumG::staticInit();
        LumG::width = LumG::initialWidth = w;
        LumG::height = LumG::initialHeight = h;
        LumG::updateFramerate = 60;
        LumG::initRenderMethod();
        LumG::scaleMode->scale->set(1, 1);
    }
protected:
    void SetUp() override { resetGlobals(1280, 720); }
    void TearDown() override {
        LumCamera::defaultZoom = 1.0;
        LumG::staticInit();
    }

    static void useBlitting() {
        LumG::renderBlit = true;
        LumG::renderTile = false;
    }
};

}  // namespace lumen::test
