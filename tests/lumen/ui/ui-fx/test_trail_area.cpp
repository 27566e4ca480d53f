// The trail area: its bitmap and size rules, when it redraws, the fade of old stamps, and how
// each member is stamped (position, scale, rotation, colour, blend, the plain render).

#include <gtest/gtest.h>

#include <cstdint>

#include "GameSizeTest.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/effects/LumTrailArea.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumG;
using lumen::LumSprite;
using lumen::LumTrailArea;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class TrailArea : public fx_test::GameSizeTest<320, 240> {
protected:
    // A w x h sprite of one colour at (x, y), with its own graphic.
    Ref<LumSprite> block(double x, double y, int w, int h, uint32_t argb) {
        auto s = make<LumSprite>(x, y);
        s->makeGraphic(w, h, int32_t(argb), true);
        return s;
    }
    static uint32_t at(const LumTrailArea& a, int x, int y) { return a._areaPixels->getPixel32(x, y); }
};

TEST_F(TrailArea, ItsBitmapIsItsSize) {
    auto area = make<LumTrailArea>();
    EXPECT_EQ(area->_areaPixels->width(), 320);
    EXPECT_EQ(area->_areaPixels->height(), 240);
    EXPECT_EQ(area->get_pixels(), area->_areaPixels);
    EXPECT_EQ(area->get_width(), 320);
    EXPECT_EQ(area->alphaMultiplier, 0.8);
    EXPECT_EQ(area->delay, 2);
    EXPECT_TRUE(area->group->members.empty());
    EXPECT_EQ(area->width, 0);  // the hitbox is not the area

    auto sized = make<LumTrailArea>(5, 6, 200, 100, 0.5, 3, true, true, platform::BlendMode::ADD);
    EXPECT_EQ(sized->_areaPixels->width(), 200);
    EXPECT_EQ(sized->_areaPixels->height(), 100);
    EXPECT_EQ(sized->x, 5);
    EXPECT_EQ(sized->alphaMultiplier, 0.5);
    EXPECT_TRUE(sized->simpleRender);
    EXPECT_TRUE(sized->antialiasing);
    EXPECT_EQ(sized->blendMode, platform::BlendMode::ADD);

    // The same size keeps the bitmap and what is on it; another starts empty.
    Ref<LumSprite> red = block(0, 0, 4, 4, kRed);
    area->add(red.get());
    area->delay = 1;
    area->draw();
    Ref<platform::BitmapData> kept = area->_areaPixels;
    area->setSize(0, 0);
    EXPECT_EQ(area->_areaPixels, kept);
    EXPECT_EQ(at(*area, 1, 1), kRed);
    area->setSize(50, 40.7);
    EXPECT_NE(area->_areaPixels, kept);
    EXPECT_EQ(area->_areaPixels->width(), 50);
    EXPECT_EQ(area->_areaPixels->height(), 40);
    EXPECT_EQ(at(*area, 1, 1), 0u);
    EXPECT_FALSE(kept->disposed());  // dropped, not disposed: still shown until the next redraw
    EXPECT_EQ(area->get_pixels(), kept);
    area->set_width(-1);
    EXPECT_EQ(area->get_width(), 320);
    EXPECT_EQ(area->_areaPixels->width(), 320);
    area->set_height(30);
    EXPECT_EQ(area->_areaPixels->height(), 30);
}

// The sprite taking up the bitmap at a redraw brings a whole-pixel frame size; that must not
// resize a fractional area and throw away what the redraw stamped.
TEST_F(TrailArea, AFractionalSizeSurvivesItsRedrawsWithTheirStamps) {
    auto area = make<LumTrailArea>(0, 0, 40, 40);
    area->setSize(40.5, 30.25);
    area->delay = 1;
    Ref<LumSprite> red = block(10, 10, 4, 4, kRed);
    area->add(red.get());
    area->draw();
    EXPECT_DOUBLE_EQ(area->get_width(), 40.5);
    EXPECT_DOUBLE_EQ(area->get_height(), 30.25);
    ASSERT_EQ(area->_areaPixels->width(), 40);
    ASSERT_EQ(area->_areaPixels->height(), 30);
    EXPECT_EQ(area->get_pixels(), area->_areaPixels);
    EXPECT_EQ(at(*area, 11, 11), kRed);
    red->setPosition(20, 20);
    area->draw();
    EXPECT_EQ(area->get_pixels(), area->_areaPixels);
    EXPECT_DOUBLE_EQ(area->get_width(), 40.5);
    EXPECT_EQ(at(*area, 21, 21), kRed);
    const uint32_t faded = at(*area, 11, 11);
    EXPECT_NEAR(double(faded >> 24), 255 * 0.8, 2) << "the first stamp was dropped";
    // A size set from outside still makes a new area.
    area->set_width(12.5);
    EXPECT_EQ(area->_areaPixels->width(), 12);
    EXPECT_DOUBLE_EQ(area->get_width(), 12.5);
}

TEST_F(TrailArea, RedrawsEveryDelayDraws) {
    struct Case {
        int delay;
        int firstRedraw;
    };
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{-4, 1}}) {
        auto area = make<LumTrailArea>(0, 0, 40, 40);
        area->delay = c.delay;
        Ref<LumSprite> red = block(10, 10, 4, 4, kRed);
        area->add(red.get());
        for (int d = 1; d < c.firstRedraw; ++d) area->draw();
        EXPECT_EQ(at(*area, 11, 11), 0u) << c.delay;
        area->draw();
        EXPECT_EQ(at(*area, 11, 11), kRed) << c.delay;
    }
}

TEST_F(TrailArea, OldStampsFadeByTheAlphaMultiplier) {
    auto area = make<LumTrailArea>(0, 0, 40, 40);
    area->delay = 1;
    Ref<LumSprite> red = block(0, 0, 4, 4, kRed);
    area->add(red.get());
    area->draw();
    red->setPosition(20, 20);  // moves away: its old stamp fades
    const uint32_t alphas[] = {204, 163, 130, 104};
    for (uint32_t alpha : alphas) {
        area->draw();
        EXPECT_EQ(at(*area, 1, 1), alpha << 24 | 0xFF0000) << alpha;
        EXPECT_EQ(at(*area, 21, 21), kRed);
    }
    area->redOffset = -255;
    area->alphaMultiplier = 1;
    area->draw();
    EXPECT_EQ(at(*area, 1, 1), 104u << 24);
    area->resetTrail();
    EXPECT_EQ(at(*area, 21, 21), 0u);
}

TEST_F(TrailArea, StampsFollowMembersRelativeToTheArea) {
    auto area = make<LumTrailArea>(100, 50, 60, 60);
    area->delay = 1;
    Ref<LumSprite> shown = block(110, 60, 4, 4, kRed);
    Ref<LumSprite> hidden = block(130, 60, 4, 4, kRed);
    Ref<LumSprite> gone = block(150, 60, 4, 4, kRed);
    hidden->visible = false;
    gone->set_exists(false);
    shown->offset->set(2, 0);
    for (auto* s : {shown.get(), hidden.get(), gone.get()}) area->add(s);
    area->draw();
    EXPECT_EQ(at(*area, 8, 10), kRed);  // 110 - 100 - 2
    EXPECT_EQ(at(*area, 12, 10), 0u);
    EXPECT_EQ(at(*area, 31, 11), kRed);  // invisible, yet stamped
    EXPECT_EQ(at(*area, 51, 11), 0u);   // not existing: skipped
}

TEST_F(TrailArea, TheFullRenderScalesTurnsTintsAndBlends) {
    auto area = make<LumTrailArea>(0, 0, 80, 80);
    area->delay = 1;
    area->alphaMultiplier = 1;
    Ref<LumSprite> wide = block(20, 20, 20, 10, kRed);
    area->add(wide.get());

    wide->origin->set(0, 0);
    wide->scale->set(2, 2);  // about the origin (0, 0): from (20, 20) to (60, 40)
    area->draw();
    EXPECT_EQ(at(*area, 58, 38), kRed);
    EXPECT_EQ(at(*area, 61, 20), 0u);
    area->resetTrail();

    wide->scale->set(1, 1);
    wide->origin->set(10, 5);
    wide->set_angle(90);  // turned about its centre: 10 wide, 20 high
    area->draw();
    EXPECT_EQ(at(*area, 30, 16), kRed);
    EXPECT_EQ(at(*area, 22, 25), 0u);
    area->resetTrail();
    wide->setBakedRotationAngle(10);  // frames turned already: stamped as they are
    area->draw();
    EXPECT_EQ(at(*area, 22, 25), kRed);
    EXPECT_EQ(at(*area, 30, 16), 0u);
    area->resetTrail();

    wide->set_angle(0);
    wide->set_alpha(0.5);
    area->draw();
    EXPECT_NEAR(double(at(*area, 25, 25) >> 24), 127.5, 1);  // once, not twice
    area->resetTrail();
    wide->set_alpha(1);
    wide->colorTransform->redMultiplier = 0.5;  // a transform the frame pixels do not carry
    area->draw();
    EXPECT_EQ(at(*area, 25, 25), 0xFF7F0000u);
    wide->colorTransform->redMultiplier = 1;

    area->resetTrail();
    wide->set_alpha(1);
    Ref<LumSprite> blue = block(20, 20, 20, 10, kBlue);
    area->group->members.insert(area->group->members.begin(), blue);
    area->blendMode = platform::BlendMode::ADD;
    area->draw();
    EXPECT_EQ(at(*area, 25, 25), 0xFFFF00FFu);  // red added onto blue

    area->resetTrail();
    area->blendMode = std::nullopt;
    area->simpleRender = true;
    wide->scale->set(3, 3);
    area->draw();
    EXPECT_EQ(at(*area, 45, 25), 0u);  // no scale in the plain render
    EXPECT_EQ(at(*area, 39, 29), kRed);
}

TEST_F(TrailArea, DestroyLetsGoOfGroupAndBitmap) {
    auto area = make<LumTrailArea>(0, 0, 40, 40);
    Ref<LumSprite> red = block(0, 0, 4, 4, kRed);
    area->add(red.get());
    area->setSize(20, 20);  // a bitmap the sprite does not show yet
    Ref<platform::BitmapData> pending = area->_areaPixels;
    area->destroy();
    EXPECT_TRUE(pending->disposed());
    EXPECT_EQ(area->group, nullptr);
    EXPECT_EQ(area->_areaPixels, nullptr);
    EXPECT_FALSE(area->blendMode);

    auto shown = make<LumTrailArea>(0, 0, 40, 40);
    Ref<platform::BitmapData> own = shown->_areaPixels;
    shown->destroy();
    EXPECT_EQ(shown->_areaPixels, nullptr);
}

TEST_F(TrailArea, ScriptsMakeAreasByName) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.effects.LumTrailArea");
    ASSERT_NE(c, nullptr);
    Dynamic area = runtime::Type::createInstance(
        c, std::vector<Dynamic>{Dynamic(1), Dynamic(2), Dynamic(30), Dynamic(20), Dynamic(), Dynamic(), Dynamic(),
                                Dynamic(), Dynamic("add")});
    LumTrailArea* a = area.as<LumTrailArea>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->_areaPixels->width(), 30);
    EXPECT_EQ(a->alphaMultiplier, 0.8);
    EXPECT_EQ(a->delay, 2);
    EXPECT_EQ(runtime::Reflect::field(area, "blendMode").toString(), "add");
    EXPECT_EQ(runtime::Reflect::getProperty(area, "width").toFloat(), 30);
    runtime::Reflect::setField(area, "blendMode", Dynamic("multiply"));
    EXPECT_EQ(a->blendMode, platform::BlendMode::MULTIPLY);
    a->destroy();
}

}  // namespace
