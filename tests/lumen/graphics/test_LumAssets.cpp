/*
 * Exercises the asset helpers: turning a bitmap, class or path into a key or pixels, completing
 * sound ids, and supplying the built-in logo and virtual input art. Requests go either straight to
 * the static functions or through reflection by class name, and both routes must reach the same
 * state. The sound extension and loader are static settings shared by the tests, so the fixture
 * puts them back after each one. The art is checked by sampling single pixels and by comparing
 * named regions with the stored packer text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumen/graphics/BitmapTestUtil.hpp"
#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/VectorGraphics.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/EmbeddedResources.hpp"
#include "lumen/system/GraphicLogo.hpp"
#include "lumen/system/GraphicVirtualInput.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/system/VirtualInputData.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"

using lumen::GraphicLogo;
using lumen::GraphicVirtualInput;
using lumen::LumAssets;
using lumen::VirtualInputData;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Saves the two static sound settings before each test and restores them afterwards, even when an
// assertion ends the test early, so that a changed extension or loader cannot affect a later test.
class Assets : public graphics_test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        savedExtension_ = LumAssets::defaultSoundExtension;
        savedLoader_ = LumAssets::soundLoader;
    }
    void TearDown() override {
        LumAssets::defaultSoundExtension = savedExtension_;
        LumAssets::soundLoader = savedLoader_;
        GraphicsTest::TearDown();
    }

    // Wraps the class itself, not an instance, to try the calls that accept a class as their
    // argument.
    static Dynamic logoClass() { return Dynamic::classValue(&GraphicLogo::staticClass()); }

private:
    std::string savedExtension_;
    LumAssets::SoundLoader savedLoader_ = nullptr;
};

TEST_F(Assets, SettingsStartAtTheirDefaultsAndAreReachableByName) {
    EXPECT_EQ(LumAssets::defaultSoundExtension, "ogg");
    EXPECT_EQ(LumAssets::FONT_DEFAULT, "Nokia Cellphone FC Small");
    EXPECT_EQ(LumAssets::FONT_DEBUGGER, "Monsterrat");
    Dynamic cls = bitmap_test::classValue("lumen.system.LumAssets");
    // Writing by name must change the same static that soundId reads, which is why the id below
    // ends in .mp3. TearDown brings the old extension back.
    runtime::Reflect::setProperty(cls, "defaultSoundExtension", Dynamic("mp3"));
    EXPECT_EQ(LumAssets::soundId("lumen/sounds/beep"), "lumen/sounds/beep.mp3");
}

TEST_F(Assets, ResolveKeyByKindOfValue) {
    Ref<BitmapData> bitmap = bitmap_test::solid(2, 2, 0xFF000000);
    Ref<lumen::LumGraphic> graphic = lumen::LumGraphic::fromBitmapData(bitmap);
    // An explicit key wins for both the bitmap and the class. Without one, a string is its own key
    // and a class gives its qualified name, while a bitmap, a graphic, a number and null give no
    // key.
    struct Case {
        Dynamic graphic;
        std::optional<std::string> key;
        std::optional<std::string> expected;
    } cases[] = {
        {Dynamic(bitmap), std::string(""), std::string("")},  // an empty key counts as a key
        {Dynamic(bitmap), std::nullopt, std::nullopt},
        {Dynamic("no/such/asset.png"), std::nullopt, std::string("no/such/asset.png")},
        {logoClass(), std::nullopt, std::string("lumen.system.GraphicLogo")},
        {logoClass(), std::string("mine"), std::string("mine")},
        {Dynamic(graphic), std::nullopt, std::nullopt},
        {Dynamic(7), std::nullopt, std::nullopt},
        {Dynamic(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LumAssets::resolveKey(c.graphic, c.key), c.expected) << c.graphic.toString();
}

TEST_F(Assets, ResolveBitmapDataAcceptsBitmapsClassesAndKeys) {
    Ref<BitmapData> bitmap = bitmap_test::solid(3, 2, 0xFF00FF00);
    EXPECT_EQ(LumAssets::resolveBitmapData(Dynamic(bitmap)).get(), bitmap.get());
    Ref<BitmapData> logo1 = LumAssets::resolveBitmapData(logoClass());
    Ref<BitmapData> logo2 = LumAssets::resolveBitmapData(logoClass());
    ASSERT_TRUE(logo1 && logo2);
    EXPECT_NE(logo1.get(), logo2.get());  // a new instance every time
    EXPECT_EQ(logo1->width(), 100);
    EXPECT_EQ(logo1->height(), 100);
    // A graphic is not unwrapped, even though it was made from a bitmap. Like a number or a path
    // that cannot be loaded, it gives null and no exception.
    EXPECT_FALSE(LumAssets::resolveBitmapData(Dynamic(lumen::LumGraphic::fromBitmapData(bitmap))));
    EXPECT_FALSE(LumAssets::resolveBitmapData(Dynamic(1.5)));
    EXPECT_FALSE(LumAssets::resolveBitmapData(Dynamic("no/such/asset.png")));
    EXPECT_FALSE(LumAssets::getBitmapFromClass(&VirtualInputData::staticClass()));  // not a bitmap class

    const std::string path = ::testing::TempDir() + "/gfx2_asset.png";
    // The rest of the test reads this file back, so it stops here if the file could not be
    // written.
    ASSERT_TRUE(bitmap->savePng(path));
    Ref<BitmapData> loaded = LumAssets::resolveBitmapData(Dynamic(path));
    ASSERT_TRUE(loaded);
    // Pixel (2, 1) is the last one of the 3 by 2 image, so the whole extent has to survive the
    // round trip.
    EXPECT_EQ(loaded->getPixel32(2, 1), 0xFF00FF00u);
    std::filesystem::remove(path);
}

TEST_F(Assets, SoundIdsGetTheDefaultExtensionUnlessTheyEndInAKnownOne) {
    // Only the listed endings .mp3, .ogg and .wav are kept as they are. Another extension is
    // treated as part of the name, so beep.flac gains a second one, and an empty id becomes the
    // bare extension.
    const std::pair<const char*, const char*> cases[] = {
        {"a.mp3", "a.mp3"},
        {"a.ogg", "a.ogg"},
        {"a.wav", "a.wav"},
        {"lumen/sounds/beep", "lumen/sounds/beep.ogg"},
        {"beep.OGG", "beep.OGG.ogg"},  // case-sensitive
        {"beep.flac", "beep.flac.ogg"},
        {"", ".ogg"},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(LumAssets::soundId(id), expected) << id;
}

// A free function has no captures, so the requested ids are gathered in this shared vector, which
// has to be emptied before use.
std::vector<std::string> askedSounds;
Ref<runtime::Object> recordingLoader(const std::string& id) {
    askedSounds.push_back(id);
    // Null is enough, since the test looks at the requested ids and not at the sound.
    return nullptr;
}

TEST_F(Assets, GetSoundAsksTheLoaderWithTheCompletedId) {
    LumAssets::soundLoader = nullptr;
    // With no loader set the result is null.
    EXPECT_FALSE(LumAssets::getSound("lumen/sounds/lumen"));
    askedSounds.clear();
    LumAssets::soundLoader = &recordingLoader;
    LumAssets::getSound("lumen/sounds/beep");
    LumAssets::getSound("x.wav");
    EXPECT_EQ(askedSounds, (std::vector<std::string>{"lumen/sounds/beep.ogg", "x.wav"}));
}

TEST_F(Assets, VirtualInputFramesNameTheElevenRegions) {
    Ref<lumen::LumAtlasFrames> frames = LumAssets::getVirtualInputFrames();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->get_numFrames(), 11);
    // Listed in the order of the packer text, because the loop also uses the position as the frame
    // index. A button strip is 132 wide and 45 high, and strips start 133 and 46 apart, which
    // leaves one spare pixel between neighbours.
    struct Region {
        const char* name;
        double x, y, w, h;
    } regions[] = {{"base", 266, 46, 84, 84}, {"thumb", 266, 131, 52, 52}, {"a", 0, 0, 132, 45},
                   {"b", 0, 46, 132, 45},     {"c", 0, 92, 132, 45},       {"down", 0, 138, 132, 45},
                   {"left", 133, 0, 132, 45}, {"right", 133, 46, 132, 45}, {"up", 133, 92, 132, 45},
                   {"x", 266, 0, 132, 45},    {"y", 133, 138, 132, 45}};
    for (size_t i = 0; i < std::size(regions); ++i) {
        const Region& r = regions[i];
        lumen::LumFrame* f = frames->getByName(r.name);
        ASSERT_NE(f, nullptr) << r.name;
        EXPECT_EQ(frames->getByIndex(int32_t(i)), f);  // in the text's order
        EXPECT_DOUBLE_EQ(f->frame->x, r.x);
        EXPECT_DOUBLE_EQ(f->frame->y, r.y);
        EXPECT_DOUBLE_EQ(f->frame->width, r.w);
        EXPECT_DOUBLE_EQ(f->frame->height, r.h);
    }
    // The size is that of the whole sheet: the rightmost strip ends at 266 + 132 = 398, one column
    // short of the width, and the lowest ends at 138 + 45 = 183.
    EXPECT_EQ(frames->parent->width, 399);
    EXPECT_EQ(frames->parent->height, 183);
}

TEST_F(Assets, VirtualInputTextIsTheStoredPackerText) {
    // The constructor argument has no effect on the length: the eleven lines add up to 206 bytes,
    // newlines included, of which the first takes 20.
    Ref<VirtualInputData> data = runtime::make<VirtualInputData>(12345);
    EXPECT_EQ(data->get_length(), 206);
    const std::string text = data->toString();
    EXPECT_EQ(text.substr(0, 20), "base = 266 46 84 84\n");
    // Eleven newlines with one at the very end mean that the last region line is terminated like
    // the others.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("y = 133 138 132 45\n"), std::string::npos);
}

// Returns alpha in the top byte, so shifting right by 24 leaves the opacity alone, from 0 for
// clear to 0xFF for opaque.
uint32_t rgbAt(const BitmapData& b, int x, int y) { return b.getPixel32(x, y); }

TEST_F(Assets, LogoBitmapShowsTheFivePiecesAndTheNotches) {
    Ref<GraphicLogo> logo = runtime::make<GraphicLogo>(5, 7);  // the size is ignored
    ASSERT_EQ(logo->width(), 100);
    ASSERT_EQ(logo->height(), 100);
    EXPECT_EQ(rgbAt(*logo, 50, 50), 0xFF00B922u);
    EXPECT_EQ(rgbAt(*logo, 5, 5), 0xFFFFC132u);
    EXPECT_EQ(rgbAt(*logo, 94, 5), 0xFFF5274Eu);
    EXPECT_EQ(rgbAt(*logo, 5, 94), 0xFF3641FFu);
    EXPECT_EQ(rgbAt(*logo, 94, 94), 0xFF04CDFBu);
    // These points lie near the middle of each side, in the gaps between the coloured corner
    // pieces, where nothing is painted.
    for (auto [x, y] : {std::pair{50, 3}, {3, 50}, {96, 50}, {50, 96}}) EXPECT_EQ(rgbAt(*logo, x, y) >> 24, 0u);
    // The drawing touches all four sides.
    EXPECT_NE(rgbAt(*logo, 0, 0) >> 24, 0u);
    EXPECT_NE(rgbAt(*logo, 99, 99) >> 24, 0u);

    // Passing false for the third argument turns transparency off, so a notch that was clear above
    // now has full alpha.
    Ref<GraphicLogo> opaque = runtime::make<GraphicLogo>(0, 0, false);
    EXPECT_EQ(rgbAt(*opaque, 50, 3) >> 24, 0xFFu);
}

TEST_F(Assets, VirtualInputSheetHasItsRegionsPaintedAndTheRestClear) {
    Ref<GraphicVirtualInput> sheet = runtime::make<GraphicVirtualInput>(1, 1);
    ASSERT_EQ(sheet->width(), 399);
    ASSERT_EQ(sheet->height(), 183);
    EXPECT_EQ(rgbAt(*sheet, 398, 182) >> 24, 0u);
    // The first strip covers columns 0 to 131 and the next starts at 133, so column 132 belongs to
    // neither.
    EXPECT_EQ(rgbAt(*sheet, 132, 20) >> 24, 0u);  // between two buttons
    // Top-left corners of the nine buttons. The stick base and knob have a single face each and
    // are sampled separately.
    struct Button {
        int x, y;
    } buttons[] = {{0, 0}, {0, 46}, {0, 92}, {0, 138}, {133, 0}, {133, 46}, {133, 92}, {266, 0}, {133, 138}};
    for (const Button& b : buttons) {
        for (int face = 0; face < 3; ++face) {
            // Each face's body is opaque near its left edge, inside the outline.
            EXPECT_EQ(rgbAt(*sheet, b.x + face * 44 + 4, b.y + 22) >> 24, 0xFFu) << b.x << "," << b.y << " " << face;
        }
        // The three faces differ (normal, highlighted, pressed).
        EXPECT_NE(rgbAt(*sheet, b.x + 4, b.y + 22), rgbAt(*sheet, b.x + 48, b.y + 22));
        EXPECT_NE(rgbAt(*sheet, b.x + 48, b.y + 22), rgbAt(*sheet, b.x + 92, b.y + 22));
    }
    // Samples the centres, half of 84 and half of 52 in from the region's corner.
    EXPECT_NE(rgbAt(*sheet, 266 + 42, 46 + 42) >> 24, 0u);  // stick base
    EXPECT_NE(rgbAt(*sheet, 266 + 26, 131 + 26) >> 24, 0u);  // knob
}

TEST_F(Assets, DrawLogoAddsFivePiecesEachCall) {
    Ref<lumen::VectorGraphics> g = runtime::make<lumen::VectorGraphics>();
    LumAssets::drawLogo(*g);
    ASSERT_EQ(g->fills().size(), 5u);
    // Listed in drawing order. They are the colours sampled from the logo bitmap, without the
    // alpha byte, which a fill keeps as a separate value.
    const uint32_t colors[] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(g->fills()[i].rgb, colors[i]);
        EXPECT_DOUBLE_EQ(g->fills()[i].alpha, 1.0);
        ASSERT_EQ(g->fills()[i].contours.size(), 1u);
    }
    EXPECT_EQ(g->fills()[0].contours[0].size(), 9u);
    // The third piece is the top right one, and it starts on the right edge of the 100 wide logo.
    EXPECT_DOUBLE_EQ(g->fills()[2].contours[0][0].x, 100);
    LumAssets::drawLogo(*g);
    EXPECT_EQ(g->fills().size(), 10u);  // added on top, nothing cleared

    // By name, onto a surface made by name.
    Dynamic surface = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.graphics.VectorGraphics"), {});
    // The call draws on the very object passed in, so the five fills can be read from the surface
    // afterwards.
    bitmap_test::callStatic("lumen.system.LumAssets", "drawLogo", {surface});
    EXPECT_EQ(surface.as<lumen::VectorGraphics>()->fills().size(), 5u);
}

TEST_F(Assets, EmbeddedResourcesAreFoundByExactName) {
    EXPECT_EQ(lumen::EmbeddedResources::get("__ASSET__:nothing"), nullptr);
    EXPECT_EQ(GraphicLogo::resourceName, "__ASSET__:bitmap_lumen_system_GraphicLogo");
    EXPECT_EQ(GraphicVirtualInput::resourceName, "__ASSET__:bitmap_lumen_system_GraphicVirtualInput");
    EXPECT_EQ(VirtualInputData::resourceName, "__ASSET__:file_lumen_system_VirtualInputData");
    const std::vector<uint8_t>* png = lumen::EmbeddedResources::get(GraphicLogo::resourceName);
    ASSERT_NE(png, nullptr);
    // A PNG file opens with an eight byte signature whose second byte is the letter P, so the size
    // is checked before that byte is read.
    ASSERT_GT(png->size(), 8u);
    EXPECT_EQ((*png)[1], 'P');
    // The same pointer comes back each time, so callers share one buffer and must not expect a
    // private copy.
    EXPECT_EQ(lumen::EmbeddedResources::get(GraphicLogo::resourceName), png);  // made once
}

TEST_F(Assets, EmbeddedClassesAreMadeByName) {
    for (const char* name : {"lumen.system.GraphicLogo", "lumen.system.GraphicVirtualInput"}) {
        // The empty argument list shows that these constructors work with nothing passed; the
        // widths of 100 and 399 come from the art itself.
        Dynamic made = runtime::Type::createInstance(runtime::Type::resolveClass(name), {});
        ASSERT_NE(made.as<BitmapData>(), nullptr) << name;
        EXPECT_GT(made.as<BitmapData>()->width(), 99);
    }
    Dynamic data = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.system.VirtualInputData"), {});
    EXPECT_EQ(runtime::Reflect::getProperty(data, "length").toInt(), 206);
    // Only the class is passed. The key left out counts as absent, so the class name is used.
    Dynamic key = bitmap_test::callStatic("lumen.system.LumAssets", "resolveKey", {logoClass()});
    EXPECT_EQ(key.toString(), "lumen.system.GraphicLogo");
    Dynamic frames = bitmap_test::callStatic("lumen.system.LumAssets", "getVirtualInputFrames", {});
    // The frame count must also be readable as a property by name, through the same getter result
    // of 11 seen in the direct call.
    EXPECT_EQ(runtime::Reflect::getProperty(frames, "numFrames").toInt(), 11);
}

}  // namespace
