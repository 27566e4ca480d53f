// The UI sprite: the remembered image key, resizing through scaled copies of that image with
// the ratio rule and the resize point, and the small fields scripts reach by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/ui/ui-sprites/ByName.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumPoint;
using lumen::LumUISprite;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// A 100 x 50 image under the toolkit's image folder (relative to the working folder, where
// asset paths resolve).
class UISprite : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        std::filesystem::create_directories("assets/gfx");
        path = "assets/gfx/bm_uisprite_" + std::to_string(getpid()) + ".png";
        auto image = make<platform::BitmapData>(100, 50, true, 0xFF3366CCu);
        for (int x = 0; x < 50; ++x)
            for (int y = 0; y < 50; ++y) image->setPixel32(x, y, 0xFFCC6633u);  // left half another colour
        ASSERT_TRUE(image->savePng(path));
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        SpriteTest::TearDown();
    }
    Ref<LumUISprite> sprite(double x = 0, double y = 0) { return make<LumUISprite>(x, y, Dynamic(path)); }

    std::string path;
};

TEST_F(UISprite, RemembersTheKeyOfItsImage) {
    auto s = sprite();
    EXPECT_EQ(s->_originalKey, path);
    EXPECT_EQ(s->width, 100);
    EXPECT_TRUE(s->broadcastToLumUI);
    EXPECT_EQ(s->resize_ratio_axis, 1);
    EXPECT_EQ(s->resize_ratio, 0);

    auto none = make<LumUISprite>();
    EXPECT_EQ(none->_originalKey, "");

    // A graphic made in code has no asset key: its cache key stands in.
    Ref<lumen::LumGraphic> g = cache().create(8, 8, int32_t(0xFF000000), false, std::string("made:8x8"));
    auto made = make<LumUISprite>(0, 0, Dynamic::instance(g.get()));
    EXPECT_EQ(made->_originalKey, "made:8x8");
}

TEST_F(UISprite, ResizeAppliesTheRatio) {
    struct Case {
        double ratio;
        int32_t axis;
        double w, h;
        int ew, eh;
    };
    const Case cases[] = {{2, 1, 300, 100, 300, 150}, {2, 0, 300, 100, 200, 100}, {2, 1, 100, 50, 100, 50},
                          {0, 1, 150, 80, 150, 80},   {-1, 0, 40, 30, 40, 30}};
    for (const Case& c : cases) {
        auto s = sprite();
        s->set_resize_ratio(c.ratio);
        s->resize_ratio_axis = c.axis;
        s->resize(c.w, c.h);
        EXPECT_EQ(s->width, c.ew) << c.ratio << " axis " << c.axis;
        EXPECT_EQ(s->height, c.eh) << c.ratio << " axis " << c.axis;
        // The image's own size needs no copy.
        const std::string key = c.ew == 100 && c.eh == 50 ? path : path + "_" + std::to_string(c.ew) + "x" + std::to_string(c.eh);
        EXPECT_EQ(s->graphic->key, key);
    }
}

TEST_F(UISprite, ResizePointKeepsItsPlace) {
    struct Case {
        bool point;
        double px, py;
        double dx, dy;
    };
    const Case cases[] = {{true, 1, 1, -50, -30}, {true, 0.5, 0.5, -25, -15}, {true, 0, 0, 0, 0}, {false, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        auto s = sprite(200, 100);
        if (c.point) {
            auto p = LumPoint::_new(c.px, c.py);
            EXPECT_NE(s->set_resize_point(p.get()), p.get());  // copied, not kept
            p->set(9, 9);
        }
        s->resize(150, 80);
        EXPECT_EQ(s->x, 200 + c.dx) << c.px;
        EXPECT_EQ(s->y, 100 + c.dy) << c.py;
    }
    auto s = sprite();
    auto p = LumPoint::_new(1, 1);
    LumPoint* kept = s->set_resize_point(p.get());
    EXPECT_EQ(s->set_resize_point(nullptr), kept);  // null leaves the point
}

TEST_F(UISprite, RepeatedResizesScaleTheFirstImage) {
    auto s = sprite();
    s->resize(150, 80);
    s->resize(60, 30);
    EXPECT_EQ(s->_originalKey, path);
    EXPECT_EQ(s->graphic->key, path + "_60x30");
    EXPECT_EQ(cache().get(path + "_150x80_60x30"), nullptr);
    // Left half of the scaled copy still shows the left half of the source.
    EXPECT_EQ(s->get_pixels()->getPixel32(5, 15), 0xFFCC6633u);
    EXPECT_EQ(s->get_pixels()->getPixel32(55, 15), 0xFF3366CCu);

    s->loadGraphicAtScale(Dynamic(path), 20, 10);
    EXPECT_EQ(s->width, 20);
    EXPECT_EQ(s->_originalKey, path);

    // Without an image key nothing is reloaded and nothing moves.
    auto bare = make<LumUISprite>(10, 10);
    bare->makeGraphic(30, 30, int32_t(0xFF00FF00));
    bare->set_resize_point(LumPoint::_new(1, 1).get());
    bare->resize(300, 300);
    EXPECT_EQ(bare->width, 30);
    EXPECT_EQ(bare->x, 10);

    // A missing image keeps the current graphic.
    auto gone = sprite();
    gone->_originalKey = "assets/gfx/no_such_image.png";
    gone->resize(10, 10);
    EXPECT_EQ(gone->width, 100);
}

TEST_F(UISprite, ScriptFields) {
    Dynamic s = ui_sprites_test::create("lumen.addons.ui.LumUISprite", {Dynamic(1.0), Dynamic(2.0), Dynamic(path)});
    EXPECT_EQ(runtime::Reflect::field(s, "_originalKey").toString(), path);
    runtime::Reflect::setField(s, "ptr_owner", s);
    ui_sprites_test::call(s, "recycle", {Dynamic("unused")});
    EXPECT_TRUE(runtime::Reflect::field(s, "recycled").toBool());
    runtime::Reflect::setProperty(s, "resize_ratio", Dynamic(2.0));
    ui_sprites_test::call(s, "resize", {Dynamic(300.0), Dynamic(100.0)});
    EXPECT_EQ(runtime::Reflect::getProperty(s, "height").toFloat(), 150);
    ui_sprites_test::call(s, "destroy");
    EXPECT_TRUE(runtime::Reflect::field(s, "ptr_owner").isNull());  // the cycle is broken
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUISprite");
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(cls), "RESIZE_RATIO_UNKNOWN").toInt(), -1);
}

}  // namespace
