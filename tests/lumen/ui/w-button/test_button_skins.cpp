// The typed button's skins without a window: nine-slice skins from the built-in images, frame
// sheets and one image per state, their cache keys and sharing, frame orders, resizing.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"

using lumen::LumG;
using lumen::LumUIImages;
using lumen::LumUITypedButton;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

class ButtonSkins : public text_test::TextTest {
protected:
    // A sheet of `frames` frames of w x h, frame i filled with the grey 10 * (i + 1).
    static Ref<BitmapData> sheet(int frames, int w = 10, int h = 10) {
        auto b = make<BitmapData>(w, h * frames, true, 0);
        for (int i = 0; i < frames; ++i) b->fillRect(platform::Rect{0, i * h, w, h}, grey(i));
        return b;
    }
    static uint32_t grey(int i) {
        const uint32_t v = uint32_t(10 * (i + 1));
        return 0xFF000000u | v << 16 | v << 8 | v;
    }
    // The centre pixel of the frame an animation shows.
    static uint32_t shown(LumUITypedButton& b, const std::string& anim) {
        b.animation->play(anim, true);
        const Ref<BitmapData> pixels = b.graphic->bitmap;
        const lumen::LumFrame* f = b.frame.get();
        return pixels->getPixel32(int(f->frame->x + f->frame->width / 2), int(f->frame->y + f->frame->height / 2));
    }
    static size_t frameKeysInCache() {
        size_t n = 0;
        for (const auto& [k, g] : LumG::bitmap->_cache)
            if (k.find("{x:") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(ButtonSkins, DefaultSkinIsANineSliceOfTheBuiltInSheet) {
    auto b = make<LumUITypedButton>();
    b->loadGraphicSlice9();
    EXPECT_FALSE(b->has_toggle);
    EXPECT_EQ(b->frameWidth, 80);
    EXPECT_EQ(b->frameHeight, 20);
    EXPECT_EQ(b->numFrames, 3);
    ASSERT_TRUE(b->graphic && b->graphic->key);
    const std::string key = *b->graphic->key;
    EXPECT_EQ(key, "[lumen/lumen-ui/img/button.png]_slice9=[[6,6,11,11]]_src=18x18_final=80x20_fi=[0,1,2]_all_multiframe");
    EXPECT_EQ(frameKeysInCache(), 0u);
    // The faces keep the built-in colours: normal fill, highlight fill, pressed fill.
    const Ref<BitmapData> px = b->graphic->bitmap;
    EXPECT_EQ(px->getPixel32(40, 10), 0xFFC5C5C5u);
    EXPECT_EQ(px->getPixel32(40, 30), 0xFFDEDEDEu);
    EXPECT_EQ(px->getPixel32(40, 50), 0xFFC5C5C5u);
    // A raised normal face is light at the top, a pressed one dark.
    EXPECT_EQ(px->getPixel32(40, 1), 0xFFF6F6F6u);
    EXPECT_EQ(px->getPixel32(40, 41), 0xFF8F8F8Fu);
    EXPECT_EQ(px->getPixel32(0, 0) >> 24, 0u);  // the cut corner

    // Equal inputs share the painted skin.
    auto c = make<LumUITypedButton>();
    c->loadGraphicSlice9();
    EXPECT_EQ(c->graphic.get(), b->graphic.get());
}

TEST_F(ButtonSkins, ToggleFlagUsesTheSixFrameSheet) {
    auto b = make<LumUITypedButton>();
    b->loadGraphicSlice9(std::nullopt, 60, 24, std::nullopt, 0, -1, true);
    EXPECT_TRUE(b->has_toggle);
    EXPECT_EQ(b->_src_h, 18);
    EXPECT_EQ(b->numFrames, 6);
    EXPECT_EQ(b->frameHeight, 24);
    // The toggled highlight is sunken: dark top edge, light fill.
    const Ref<BitmapData> px = b->graphic->bitmap;
    EXPECT_EQ(px->getPixel32(30, 4 * 24 + 12), 0xFFDEDEDEu);
    EXPECT_EQ(px->getPixel32(30, 4 * 24 + 1), 0xFFA7A7A7u);
}

TEST_F(ButtonSkins, FrameIndicesArePaddedAndClamped) {
    struct Case {
        std::vector<int32_t> given;
        bool toggle;
        std::vector<int32_t> expected;
    } cases[] = {
        {{2}, false, {2, 0, 1}},
        {{7, -1, 3}, false, {5, 0, 3}},
        {{1}, true, {1, 0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        auto b = make<LumUITypedButton>();
        b->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, c.toggle, 0, 0, c.given);
        ASSERT_TRUE(b->_frame_indeces);
        EXPECT_EQ(*b->_frame_indeces, c.expected);
    }
    // [2]: the normal state shows the pressed (sunken) face.
    auto b = make<LumUITypedButton>();
    b->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, false, 0, 0, std::vector<int32_t>{2});
    EXPECT_EQ(b->graphic->bitmap->getPixel32(40, 1), 0xFF8F8F8Fu);
    EXPECT_EQ(b->graphic->bitmap->getPixel32(40, 21), 0xFFF6F6F6u);
}

TEST_F(ButtonSkins, OneAssetNeedsItsFrameSize) {
    const Ref<BitmapData> image = sheet(3);
    auto b = make<LumUITypedButton>();
    EXPECT_THROW(b->loadGraphicSlice9(std::vector<Dynamic>{Dynamic(image)}, 40, 20, std::nullopt, 0, -1, false, 0, 10),
                 runtime::Exception);
    // A frame as tall as the image: the image is the only frame, not nine-sliced.
    auto c = make<LumUITypedButton>();
    c->loadGraphicSlice9(std::vector<Dynamic>{Dynamic(image)}, 10, 30, std::nullopt, 0, -1, false, 10, 30);
    EXPECT_EQ(c->frameHeight, 30);
    EXPECT_EQ(c->numFrames, 1);
    EXPECT_NE(c->graphic->key->find("_all"), std::string::npos);
    EXPECT_EQ(c->graphic->key->find("_multiframe"), std::string::npos);
    EXPECT_EQ(c->graphic->bitmap->getPixel32(5, 5), grey(0));
}

TEST_F(ButtonSkins, AToggleSkinWithoutAToggledFrameShowsTheNormalOnes) {
    // One image holding a single frame, with the toggle flag: only slot 0 is filled.
    const Ref<BitmapData> image = sheet(1, 10, 10);
    auto b = make<LumUITypedButton>();
    b->loadGraphicSlice9(std::vector<Dynamic>{Dynamic(image)}, 10, 10, std::nullopt, 0, -1, true, 10, 10);
    EXPECT_EQ(b->numFrames, 2);
    EXPECT_EQ(b->graphic->bitmap->getPixel32(5, 15), grey(0));
    // A blank skin with the toggle flag likewise stays blank when toggled.
    auto c = make<LumUITypedButton>();
    c->loadGraphicSlice9(std::vector<Dynamic>{Dynamic(""), Dynamic("")}, 30, 10, std::nullopt, 0, -1, true);
    EXPECT_TRUE(c->_no_graphic);
    EXPECT_EQ(c->numFrames, 6);
    EXPECT_EQ(c->graphic->bitmap->getPixel32(5, 45), 0u);
}

TEST_F(ButtonSkins, OneSheetWithoutGridsIsCutButLoadedAtTheRequestedSize) {
    const Ref<BitmapData> image = sheet(3, 10, 10);
    auto b = make<LumUITypedButton>();
    b->loadGraphicSlice9(std::vector<Dynamic>{Dynamic(image)}, 10, 15, std::nullopt, 0, -1, false, 10, 10);
    // The cut frames (10 x 10) are stacked into a 10 x 30 sheet, loaded in 10 x 15 frames.
    EXPECT_EQ(b->graphic->bitmap->height(), 30);
    EXPECT_EQ(b->frameHeight, 15);
    EXPECT_EQ(b->numFrames, 2);
    EXPECT_EQ(frameKeysInCache(), 0u);
}

TEST_F(ButtonSkins, FourAssetsWithoutToggleCopyTheFirstIntoTheToggledFrames) {
    std::vector<Dynamic> assets;
    for (int i = 0; i < 4; ++i) assets.push_back(Dynamic(sheet(1, 10, 10 + i)));  // distinct sizes: 10..13 high
    for (int i = 0; i < 4; ++i) assets[size_t(i)].as<BitmapData>()->fillRect(platform::Rect{0, 0, 10, 20}, grey(i));
    auto b = make<LumUITypedButton>();
    b->loadGraphicSlice9(assets, 10, 10);
    EXPECT_TRUE(b->has_toggle);
    EXPECT_EQ(*b->_frame_indeces, (std::vector<int32_t>{0, 1, 2}));
    const Ref<BitmapData> px = b->graphic->bitmap;
    EXPECT_EQ(px->height(), 60);
    for (int f : {3, 4, 5}) EXPECT_EQ(px->getPixel32(5, f * 10 + 5), grey(0)) << f;
    EXPECT_EQ(px->getPixel32(5, 15), grey(1));

    // With the toggle flag the toggled frames hold the fourth image.
    auto c = make<LumUITypedButton>();
    c->loadGraphicSlice9(assets, 10, 10, std::nullopt, 0, -1, true, 0, 0, std::vector<int32_t>{0, 1, 2, 3, 3, 3});
    for (int f : {3, 4, 5}) EXPECT_EQ(c->graphic->bitmap->getPixel32(5, f * 10 + 5), grey(3)) << f;
}

TEST_F(ButtonSkins, SheetsAndFourFrameToggleSheets) {
    auto b = make<LumUITypedButton>();
    b->loadGraphicsUpOverDown(Dynamic(sheet(3)));
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_EQ(shown(*b, "highlight"), grey(1));
    // Three frames: every toggled animation shows the last one.
    EXPECT_EQ(shown(*b, "highlight_toggled"), grey(2));
    EXPECT_EQ(shown(*b, "normal_toggled"), grey(2));

    // Four frames cut as a toggle sheet (frame height = a sixth of 60 = 10 of the 4 x 15).
    auto t = make<LumUITypedButton>();
    const Ref<BitmapData> four = sheet(4, 10, 15);
    EXPECT_EQ(t->grabButtonFrame(*four, 4, true, 10, 15)->getPixel32(5, 5), grey(3));
    EXPECT_EQ(t->grabButtonFrame(*four, 5, true, 10, 15)->getPixel32(5, 5), grey(2));
    // Beyond a three-frame sheet: the platform's default fill.
    EXPECT_EQ(t->grabButtonFrame(*sheet(3), 4, false, 10, 10)->getPixel32(5, 5), 0xFFFFFFFFu);
}

TEST_F(ButtonSkins, MultipleImagesFillTheListAndNameTheKey) {
    LumG::bitmap->add(Dynamic(sheet(1)), false, std::string("img/a.png"));
    auto b = make<LumUITypedButton>();
    b->loadGraphicsMultiple({Dynamic(std::string("img/a.png"))});
    ASSERT_TRUE(b->graphic && b->graphic->key);
    EXPECT_EQ(*b->graphic->key, "img/a.png,img/a.png,img/a.png");
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_FALSE(b->_slice9_assets);

    auto c = make<LumUITypedButton>();
    c->loadGraphicsMultiple({Dynamic(std::string("img/a.png"))}, "mine");
    EXPECT_EQ(*c->graphic->key, "mine");

    // More than six: nothing is loaded.
    auto d = make<LumUITypedButton>();
    lumen::LumGraphic* before = d->graphic.get();
    d->loadGraphicsMultiple(std::vector<Dynamic>(7, Dynamic(std::string("img/a.png"))));
    EXPECT_EQ(d->graphic.get(), before);
}

TEST_F(ButtonSkins, ResizeKeepsAnchorAndFallsBackToTheDefaultSkin) {
    auto b = make<LumUITypedButton>(100, 50);
    b->loadGraphicSlice9();
    b->doResize(0, -5);
    EXPECT_EQ(b->get_width(), 80);
    EXPECT_EQ(b->get_height(), 20);

    b->resize_point = lumen::LumPoint::get(1, 1);
    b->resize(90, 24);
    EXPECT_EQ(b->x, 90);
    EXPECT_EQ(b->y, 46);
    EXPECT_EQ(b->frameWidth, 90);

    auto s = make<LumUITypedButton>();
    s->loadGraphicsUpOverDown(Dynamic(sheet(3)));
    s->resize(50, 30);
    ASSERT_TRUE(s->graphic && s->graphic->key);
    EXPECT_EQ(s->graphic->key->rfind("[lumen/lumen-ui/img/button.png]", 0), 0u);
    EXPECT_EQ(s->frameWidth, 50);
}

TEST_F(ButtonSkins, CopyGraphicRebuildsFromTheSameSources) {
    auto a = make<LumUITypedButton>();
    a->loadGraphicSlice9(std::nullopt, 120, 30, std::nullopt, 0, -1, true);
    auto b = make<LumUITypedButton>();
    b->copyGraphic(a.get());
    EXPECT_EQ(b->get_width(), 120);
    EXPECT_EQ(b->get_height(), 30);
    EXPECT_EQ(b->graphic.get(), a->graphic.get());
    EXPECT_EQ(b->_src_h, a->_src_h);
}

TEST_F(ButtonSkins, BuiltInImagesHaveTheirSizes) {
    struct Case {
        const char* id;
        int w, h;
    } cases[] = {{LumUIImages::BUTTON, 18, 54},     {LumUIImages::BUTTON_TOGGLE, 18, 108},
                 {LumUIImages::CHECK_BOX, 16, 16},  {LumUIImages::CHECK_MARK, 16, 16},
                 {LumUIImages::RADIO, 11, 11},      {LumUIImages::RADIO_DOT, 11, 11},
                 {LumUIImages::CHROME_FLAT, 12, 12}, {LumUIImages::TAB, 18, 18},
                 {LumUIImages::TAB_BACK, 18, 18},   {LumUIImages::ARROW_LEFT, 18, 54},
                 {LumUIImages::ARROW_DOWN, 18, 54}};
    LumUIImages::install();
    for (const Case& c : cases) {
        lumen::LumGraphic* g = LumG::bitmap->get(c.id);
        ASSERT_NE(g, nullptr) << c.id;
        EXPECT_TRUE(g->persist) << c.id;
        EXPECT_EQ(g->bitmap->width(), c.w) << c.id;
        EXPECT_EQ(g->bitmap->height(), c.h) << c.id;
    }
    // The unselected tab is a row shorter; the radio dot is five pixels across.
    EXPECT_EQ(LumG::bitmap->get(LumUIImages::TAB_BACK)->bitmap->getPixel32(9, 17) >> 24, 0u);
    EXPECT_EQ(LumG::bitmap->get(LumUIImages::TAB)->bitmap->getPixel32(9, 17), 0xFF8C8C8Cu);
    const Ref<BitmapData> dot = LumG::bitmap->get(LumUIImages::RADIO_DOT)->bitmap;
    int across = 0;
    for (int x = 0; x < 11; ++x) across += (dot->getPixel32(x, 5) >> 24) ? 1 : 0;
    EXPECT_EQ(across, 5);
}

}  // namespace
