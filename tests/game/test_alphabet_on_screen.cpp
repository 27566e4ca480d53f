// Letter-sprite text drawn by a real camera into the window and read back (xvfb-run):
// normal letters share one baseline, bold letters hang from the text's top, and a character
// without frames shows the question mark of its style.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "AlphabetAtlas.hpp"
#include "GameTree.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/camera/CameraFixture.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"
#include "source/Alphabet.hpp"

using bmtest::nearColor;
using lumen::LumG;
using runtime::make;
using runtime::Ref;

namespace {

// The using-declaration opens `resetPaths` to callers outside the `GameTree` family.
// `LettersOnScreen` derives from `WindowTest` instead, so it can reach the static reset only
// through this type.
struct PathsReset : GameTree {
    using GameTree::resetPaths;
};

class LettersOnScreen : public bmtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip inside the base `SetUp` returns only from that function, so this one has to stop
        // by itself. `folder_` then stays empty, which is what `TearDown` tests before it undoes
        // anything.
        if (IsSkipped()) return;
        lumen::test::CameraTest::resetGlobals(kWidth, kHeight);
        home_ = std::filesystem::current_path();
        // The process id keeps test processes running at the same time out of each other's folder;
        // a leftover from an earlier run with the same id is removed before the folder is built.
        folder_ = std::filesystem::temp_directory_path() / ("bm-letters-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "mods/images");
        // The atlas files below are written by relative path, so the working folder has to change
        // first or they would land in the folder the test was started from.
        std::filesystem::current_path(folder_);
        PathsReset::resetPaths();
        std::ofstream("mods/images/alphabet.xml") << alphabet_test::atlasXml();
        alphabet_test::writeAtlasPng("mods/images/alphabet.png");
        auto c = make<lumen::LumCamera>(0, 0, kWidth, kHeight, 1);
        c->bgColor = int32_t(0xFF000000);
        LumG::cameras->add(c.get());
    }
    void TearDown() override {
        if (!folder_.empty()) {
            PathsReset::resetPaths();
            std::filesystem::current_path(home_);
            // With an error code the removal reports failure instead of throwing, so the rest of
            // the teardown still runs.
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
        LumG::staticInit();
        WindowTest::TearDown();
    }
    // Runs `draw` between the cameras' lock and render, then gives every camera's `flashSprite`,
    // in list order, to the display renderer as a root. The whole window is read back, so probe
    // coordinates are window pixels.
    Ref<platform::BitmapData> frame(const std::function<void()>& draw) {
        LumG::cameras->lock();
        draw();
        LumG::cameras->render();
        LumG::cameras->unlock();
        std::vector<Ref<runtime::Object>> roots;
        for (const Ref<lumen::LumCamera>& c : *LumG::cameras->list) roots.emplace_back(c->flashSprite.get());
        return drawAndRead([&](platform::Renderer& r) { lumen::DisplayRenderer::render(r, roots); },
                           platform::Rect{0, 0, kWidth, kHeight});
    }

private:
    std::filesystem::path home_;
    std::filesystem::path folder_;
};

TEST_F(LettersOnScreen, LettersShowTheirStyleOnTheirBaseline) {
    auto normal = make<Alphabet>(10, 10, "aA", false);
    auto bold = make<Alphabet>(100, 10, "a", true);
    auto missing = make<Alphabet>(200, 10, "#", false);
    Ref<platform::BitmapData> shot = frame([&] {
        normal->draw();
        bold->draw();
        missing->draw();
    });
    struct Probe {
        int x, y;
        uint32_t color;
    };
    // A normal "a" covers y 70 to 120 and "A" covers 60 to 120, so the probe at y 63 hits only the
    // taller letter.
    const Probe probes[] = {
        {20, 95, alphabet_test::kLower.color},   // "a": 50 high, bottom at y 120
        {20, 65, 0xFF000000},                     // above it
        {45, 90, alphabet_test::kUpper.color},   // "A": 60 high, same bottom
        {45, 63, alphabet_test::kUpper.color},
        {45, 125, 0xFF000000},                    // below the baseline
        {115, 45, alphabet_test::kBold.color},   // bold hangs from y 10 to 80
        {115, 90, 0xFF000000},
        {209, 100, alphabet_test::kQuestionNormal.color},  // no "# normal" frames
        {209, 70, 0xFF000000},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(nearColor(shot->getPixel32(p.x, p.y), p.color, 2)) << p.x << ", " << p.y;
    // Centred on its x, the bold row of 30 moves 15 to the left.
    bold->set_alignment(Alignment::CENTERED);
    shot = frame([&] { bold->draw(); });
    // The row covered x 100 to 130 and now covers 85 to 115: x 90 was outside it before, and x 120
    // was inside.
    EXPECT_TRUE(nearColor(shot->getPixel32(90, 45), alphabet_test::kBold.color, 2));
    EXPECT_TRUE(nearColor(shot->getPixel32(120, 45), 0xFF000000, 2));
    for (auto* t : {normal.get(), bold.get(), missing.get()}) t->destroy();
}

}  // namespace
