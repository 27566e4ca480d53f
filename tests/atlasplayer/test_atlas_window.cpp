// The fixture atlas as a window shows it: frames made by the frame maker from the composed
// main animation (two layers, a nested symbol scaled by its matrix, a colour-tinted instance,
// a turned sheet piece), drawn by the compositor ten times enlarged. Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include <filesystem>

#include "atlasplayer/AtlasFrameMaker.hpp"
#include "atlasplayer/displayobject/SpriteAnimationLibrary.hpp"
#include "atlasplayer/displayobject/SpriteMovieClip.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Compositor.hpp"
#include "platform/DisplayBitmap.hpp"
#include "platform/TestWindow.hpp"
#include "runtime/Json.hpp"

using runtime::Ref;

namespace {

constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                   kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00, kMagenta = 0xFFFF00FF;
// The fixture's pictures are 5 pixels wide, so one takes 50 screen pixels at this scale and 10
// stay free before the next.
constexpr int kScale = 10, kGap = 60;

class AtlasWindow : public bmtest::WindowTest {};

}  // namespace

// Checks the last step, from baked frames to screen pixels, which the frame maker's own tests do
// not reach. The atlas is loaded straight from the fixture folder, without the asset paths.
TEST_F(AtlasWindow, FramesOfTheComposedAnimationShowTheirPixels) {
    const std::filesystem::path dir = std::filesystem::path(BM_FIXTURES) / "atlas/dancer";
    std::string error;
    Ref<platform::BitmapData> sheet = platform::BitmapData::loadPng((dir / "spritemap.png").string(), &error);
    ASSERT_TRUE(sheet) << error;
    auto lib = runtime::make<atlasplayer::SpriteAnimationLibrary>(
        runtime::parseJsonFile((dir / "Animation.json").string()),
        runtime::parseJsonFile((dir / "spritemap.json").string()), sheet);
    auto clip = lib->createAnimation();
    std::vector<Ref<lumen::LumFrame>> frames;
    // The order of the labels fixes the numbers used below: 0 and 1 are "idle", 2 and 3 are
    // "sing".
    for (const char* label : {"idle", "sing"})
        for (auto& f : atlasplayer::AtlasFrameMaker::getFramesArray(*clip, label)) frames.push_back(f);
    // The cases index frames up to 3, so a wrong count has to end the test here.
    ASSERT_EQ(frames.size(), 4u);

    auto root = runtime::make<platform::DisplaySprite>();
    for (size_t i = 0; i < frames.size(); ++i) {
        // A baked frame has a bitmap of its own as its parent, so showing that whole bitmap shows
        // exactly one frame.
        auto shown = runtime::make<platform::DisplayBitmap>(frames[i]->parent->bitmap);
        shown->x = double(i) * kGap;
        shown->scaleX = shown->scaleY = kScale;
        root->addChild(shown.get());
    }
    Ref<platform::BitmapData> screen = drawAndRead([&](platform::Renderer& r) { platform::Compositor::render(r, *root); },
                                                   platform::Rect{0, 0, kWidth, kHeight});
    ASSERT_TRUE(screen);
    auto at = [&](int frame, double x, double y) {
        // Reads the middle of the enlarged pixel, away from edges where neighbouring colours could
        // mix. Pixel (4, 3) of frame 1 is read at x = 60 + 45 = 105 and y = 35.
        return screen->getPixel32(frame * kGap + int(x * kScale + kScale / 2), int(y * kScale + kScale / 2));
    };
    // Coordinates are in unscaled picture pixels. Black stands for places where the frame is
    // transparent and the window's background shows through, such as (0, 2) in frame 0.
    const struct {
        int frame, x, y;
        uint32_t argb;
    } cases[] = {
        {0, 0, 0, kRed},    {0, 1, 1, kBlue},    {0, 4, 3, kBlue},  {0, 0, 2, kBlack}, {0, 0, 4, kMagenta},
        {0, 1, 7, kYellow}, {1, 1, 1, kWhite},   {1, 4, 0, kWhite}, {2, 0, 0, kGreen}, {2, 1, 0, kBlue},
        {3, 3, 2, kWhite},  {3, 0, 1, kGreen},   {3, 3, 6, kBlack},
    };
    // The comparison allows a small difference, since the colours have been through the renderer.
    for (const auto& c : cases)
        EXPECT_TRUE(bmtest::nearColor(at(c.frame, c.x, c.y), c.argb)) << "frame " << c.frame << " at " << c.x << "," << c.y;
}
