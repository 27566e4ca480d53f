#pragma once
// Shared set-up of the sprite and animation tests: a fresh bitmap cache, tile rendering, a
// seeded random generator and the default global speed, all put back afterwards; sprites
// with N plain frames; a recorder for the animation controller's two callbacks; and a
// 320 x 240 camera whose view is all of it, for the drawing tests to record draws with.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "runtime/Dynamic.hpp"

namespace sprite_test {

inline std::string fixture(const std::string& name) { return std::string(BM_FIXTURES) + "/sprite/" + name; }

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedCache_ = lumen::LumG::bitmap;
        savedRandom_ = lumen::LumG::random;
        savedTile_ = lumen::LumG::renderTile;
        savedBlit_ = lumen::LumG::renderBlit;
        lumen::LumG::bitmap = runtime::make<lumen::BitmapFrontEnd>();
        lumen::LumG::random = runtime::make<lumen::LumRandom>(12345);
        lumen::LumG::renderTile = true;
        lumen::LumG::renderBlit = false;
        lumen::LumAnimationController::globalSpeed = 1.0;
    }
    void TearDown() override {
        lumen::LumG::bitmap->reset();
        lumen::LumG::bitmap = savedCache_;
        lumen::LumG::random = savedRandom_;
        lumen::LumG::renderTile = savedTile_;
        lumen::LumG::renderBlit = savedBlit_;
        lumen::LumAnimationController::globalSpeed = 1.0;
    }

    lumen::BitmapFrontEnd& cache() { return *lumen::LumG::bitmap; }

    // A sprite showing a strip of `count` 10 x 10 frames of its own graphic.
    runtime::Ref<lumen::LumSprite> stripSprite(int count) {
        auto s = runtime::make<lumen::LumSprite>();
        runtime::Ref<lumen::LumGraphic> g = cache().create(count * 10, 10, int32_t(0xFF336699), true);
        s->loadGraphic(runtime::Dynamic(g), true, 10, 10);
        return s;
    }

private:
    runtime::Ref<lumen::BitmapFrontEnd> savedCache_;
    runtime::Ref<lumen::LumRandom> savedRandom_;
    bool savedTile_ = false;
    bool savedBlit_ = false;
};

class ViewCamera : public lumen::LumCamera {
public:
    ViewCamera() : LumCamera(0, 0, 320, 240) {
        viewOffsetX = 0;
        viewOffsetY = 0;
        viewOffsetWidth = 320;
        viewOffsetHeight = 240;
    }
};

// What the controller reported, in order.
struct Reports {
    struct Frame {
        std::optional<std::string> name;
        int32_t frameNumber;
        int32_t frameIndex;
    };
    std::vector<Frame> frames;
    std::vector<std::string> ends;

    void attach(lumen::LumAnimationController& c) {
        c.callback = [this](const std::optional<std::string>& name, int32_t number, int32_t index) {
            frames.push_back({name, number, index});
        };
        c.finishCallback = [this](const std::string& name) { ends.push_back(name); };
    }
    std::vector<int32_t> indices() const {
        std::vector<int32_t> out;
        for (const Frame& f : frames) out.push_back(f.frameIndex);
        return out;
    }
    std::vector<int32_t> numbers() const {
        std::vector<int32_t> out;
        for (const Frame& f : frames) out.push_back(f.frameNumber);
        return out;
    }
    void clear() {
        frames.clear();
        ends.clear();
    }
};

}  // namespace sprite_test
