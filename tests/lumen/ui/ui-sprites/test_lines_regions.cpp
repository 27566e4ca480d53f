// Line and region widgets and name-label pairs: sizes, scales, resizing, tint, by-name access
// and the pair ordering.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lumen/addons/ui/LumUILine.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/ui/ui-sprites/ByName.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"

using lumen::LineAxis;
using lumen::LumUILine;
using lumen::LumUIRegion;
using lumen::StrNameLabel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

using LinesTest = sprite_test::SpriteTest;

// The bitmap frame is 2 pixels wide, so each scale is the wanted size divided by 2: length 100
// gives 50 and thickness 3 gives 1.5. The axis decides which of the two goes to x. A 1 x 1 line
// therefore shrinks its frame, with a scale of 0.5.
TEST_F(LinesTest, LineScaleAndSizeFollowTheAxis) {
    struct Case {
        LineAxis axis;
        double length, thickness;
        double sx, sy, w, h;
    };
    const Case cases[] = {
        {LineAxis::HORIZONTAL, 100, 3, 50, 1.5, 100, 3},
        {LineAxis::VERTICAL, 100, 3, 1.5, 50, 3, 100},
        {LineAxis::HORIZONTAL, 1, 1, 0.5, 0.5, 1, 1},
    };
    for (const Case& c : cases) {
        auto line = make<LumUILine>(4, 5, c.axis, c.length, c.thickness, int32_t(0xFFFF0000));
        EXPECT_DOUBLE_EQ(line->scale->x, c.sx);
        EXPECT_DOUBLE_EQ(line->scale->y, c.sy);
        EXPECT_DOUBLE_EQ(line->width, c.w);
        EXPECT_DOUBLE_EQ(line->height, c.h);
        EXPECT_EQ(line->frameWidth, 2);
        EXPECT_EQ(line->x, 4);
        EXPECT_EQ(line->y, 5);
        // updateHitbox: the drawn box is the hit box.
        EXPECT_DOUBLE_EQ(line->offset->x, -0.5 * (c.w - 2));
    }
}

TEST_F(LinesTest, LineResizeAndAxisChange) {
    auto v = make<LumUILine>(0, 0, LineAxis::VERTICAL, 100, 3, -1);
    lumen::IResizable& r = *v;
    r.resize(40, 7);
    EXPECT_EQ(v->length, 7);
    EXPECT_EQ(v->thickness, 40);
    EXPECT_EQ(v->width, 40);
    EXPECT_EQ(v->height, 7);

    auto h = make<LumUILine>(10, 10, LineAxis::HORIZONTAL, 60, 2, -1);
    h->resize(30, 4);
    EXPECT_EQ(h->width, 30);
    EXPECT_EQ(h->height, 4);
    EXPECT_EQ(h->x, 10);  // no resize point, no ratio: it stays
    // Changing the axis keeps length 30 and thickness 4 and lays them out again, so width and
    // height trade places.
    h->set_axis(LineAxis::VERTICAL);
    EXPECT_EQ(h->width, 4);
    EXPECT_EQ(h->height, 30);
}

TEST_F(LinesTest, LineTintsItsWhiteBitmap) {
    auto line = make<LumUILine>(0, 0, LineAxis::HORIZONTAL, 10, 1, int32_t(0xFFFF0000));
    // The colour passed in never reaches the pixels: they stay opaque white and the sprite's
    // colour does the tinting. Writing into this bitmap would show in the other lines that use the
    // same graphic.
    EXPECT_EQ(uint32_t(line->get_pixels()->getPixel32(0, 0)), 0xFFFFFFFFu);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(line->color & 0xFFFFFF, 0xFF0000);
    // Other lines share the white bitmap; each keeps its own tint.
    auto blue = make<LumUILine>(0, 0, LineAxis::HORIZONTAL, 10, 1, int32_t(0xFF0000FF));
    EXPECT_EQ(blue->graphic.get(), line->graphic.get());
    EXPECT_EQ(blue->color & 0xFFFFFF, 0x0000FF);
}

TEST_F(LinesTest, LineByName) {
    const runtime::EnumInfo* axes = runtime::Type::resolveEnum("lumen.addons.ui.LineAxis");
    ASSERT_NE(axes, nullptr);
    // Enum values are fetched by index: 0 lays the line out horizontally and 1 vertically, as the
    // width of 20 and then 2 shows.
    Dynamic line = ui_sprites_test::create("lumen.addons.ui.LumUILine",
                                           {Dynamic(1), Dynamic(2), axes->value(0), Dynamic(20.0), Dynamic(2.0),
                                            Dynamic(int32_t(0xFF00FF00))});
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(runtime::Reflect::getProperty(line, "width").toFloat(), 20);
    // Goes through the property setter, which lays the line out again; the sizes read next depend
    // on that.
    runtime::Reflect::setProperty(line, "axis", axes->value(1));
    EXPECT_EQ(runtime::Reflect::getProperty(line, "width").toFloat(), 2);
    EXPECT_EQ(runtime::Reflect::getProperty(line, "height").toFloat(), 20);
    // A null axis lays out as vertical.
    runtime::Reflect::setProperty(line, "axis", axes->value(0));
    // The axis was put back to value 0 just before, so a height of 20 can only come from the null
    // assignment and not from the earlier vertical layout.
    runtime::Reflect::setProperty(line, "axis", Dynamic());
    EXPECT_EQ(runtime::Reflect::getProperty(line, "height").toFloat(), 20);
    // The axis is still null here, and resizing treats it as vertical too: the second number, 50,
    // becomes the length.
    ui_sprites_test::call(line, "resize", {Dynamic(5.0), Dynamic(50.0)});
    EXPECT_EQ(runtime::Reflect::getProperty(line, "length").toFloat(), 50);
    EXPECT_EQ(runtime::Reflect::field(line, "broadcastToLumUI").toBool(), true);
    EXPECT_TRUE(runtime::Reflect::field(line, "name").isNull());
}

TEST_F(LinesTest, RegionSizes) {
    struct Case {
        double w, h, ew, eh;
    };
    // At construction each side is raised to at least 1 on its own: 0 x -5 becomes 1 x 1, while
    // 0.5 x 30 becomes 1 x 30. Larger values pass unchanged.
    const Case cases[] = {{16, 16, 16, 16}, {0, -5, 1, 1}, {0.5, 30, 1, 30}, {200, 10, 200, 10}};
    for (const Case& c : cases) {
        auto r = make<LumUIRegion>(3, 4, c.w, c.h);
        EXPECT_EQ(r->width, c.ew);
        EXPECT_EQ(r->height, c.eh);
        // The frame stays one pixel wide whatever size is asked for, and its pixel is fully
        // transparent, so a region takes up room without drawing anything.
        EXPECT_EQ(r->frameWidth, 1);
        EXPECT_EQ(uint32_t(r->get_pixels()->getPixel32(0, 0)), 0u);
    }
    auto r = make<LumUIRegion>();
    EXPECT_EQ(r->width, 16);
    EXPECT_EQ(r->height, 16);
    r->resize(0, 0);  // no lower limit after construction
    EXPECT_EQ(r->width, 0);
    EXPECT_EQ(r->height, 0);
    EXPECT_TRUE(r->broadcastToLumUI);
    EXPECT_FALSE(r->name);

    // Created with an empty argument list, so the constructor's own defaults must also apply on
    // this route.
    Dynamic byName = ui_sprites_test::create("lumen.addons.ui.LumUIRegion");
    EXPECT_EQ(runtime::Reflect::getProperty(byName, "width").toFloat(), 16);
    ui_sprites_test::call(byName, "resize", {Dynamic(40.0), Dynamic(30.0)});
    EXPECT_EQ(runtime::Reflect::getProperty(byName, "height").toFloat(), 30);
}

TEST(NameLabel, NullsCopiesAndText) {
    // The constructor turns null words into empty strings, so a fresh pair holds no nulls.
    StrNameLabel p(std::nullopt, std::nullopt);
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.label, "");
    auto qRef = make<StrNameLabel>("id1", "First");
    StrNameLabel& q = *qRef;
    Ref<StrNameLabel> c = q.copy();
    EXPECT_NE(c.get(), qRef.get());
    EXPECT_EQ(c->name, "id1");
    EXPECT_EQ(c->label, "First");
    EXPECT_EQ(q.toString(), "(name: id1 | label: First)");
    // A dynamic value that wraps the object must reach the object's own text method and give the
    // same words.
    EXPECT_EQ(Dynamic::instance(qRef.get()).toString(), "(name: id1 | label: First)");

    Dynamic byName = ui_sprites_test::create("lumen.addons.ui.StrNameLabel", {Dynamic(), Dynamic("x")});
    EXPECT_EQ(runtime::Reflect::field(byName, "name").toString(), "");
    EXPECT_EQ(runtime::Reflect::field(byName, "label").toString(), "x");
}

TEST(NameLabel, SortOrdersByCharacterCodes) {
    // The name is the same for every pair, so only the label can decide the order.
    auto pair = [](const char* label) { return make<StrNameLabel>("n", label); };
    struct Case {
        const char* a;
        const char* b;
        int32_t order;
    };
    // Comparison is by character code, not by alphabet: "B" is 66 and "a" is 97, so capitals come
    // before small letters. A string that is the start of another comes first.
    const Case cases[] = {{"Banana", "apple", -1}, {"apple", "Banana", 1}, {"app", "apple", -1},
                          {"same", "same", 0},     {"", "a", -1},          {"Z", "a", -1}};
    // The temporary pairs live until the end of the full expression, so the raw pointers stay
    // valid while the two are compared.
    for (const Case& c : cases) EXPECT_EQ(StrNameLabel::sortByLabel(pair(c.a).get(), pair(c.b).get()), c.order)
        << c.a << " vs " << c.b;

    auto nullLabel = make<StrNameLabel>("n", "x");
    nullLabel->label = std::nullopt;  // a script may clear it after construction
    // A null label sorts before an empty one, and two nulls are equal. Sorting needs that
    // consistency, since a cleared label can turn up on either side of a comparison.
    EXPECT_EQ(StrNameLabel::sortByLabel(nullLabel.get(), pair("").get()), -1);
    EXPECT_EQ(StrNameLabel::sortByLabel(nullLabel.get(), nullLabel.get()), 0);

    std::vector<Ref<StrNameLabel>> items = {make<StrNameLabel>("b", "1"), make<StrNameLabel>("B", "2"),
                                            make<StrNameLabel>("a", "3")};
    // std::sort needs a strict ordering, so the three-way result is tested with < 0; a test with
    // <= 0 would call equal names less than each other. By code the names run "B" (66), "a" (97),
    // "b" (98).
    std::sort(items.begin(), items.end(),
              [](const auto& x, const auto& y) { return StrNameLabel::sortByName(x.get(), y.get()) < 0; });
    EXPECT_EQ(items[0]->name, "B");
    EXPECT_EQ(items[1]->name, "a");
    EXPECT_EQ(items[2]->name, "b");

    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.StrNameLabel");
    // Uses the order just sorted: "b" against "B" gives 1, here through the class value and
    // dynamic arguments.
    EXPECT_EQ(ui_sprites_test::call(Dynamic::classValue(cls), "sortByName",
                                    {Dynamic::instance(items[2].get()), Dynamic::instance(items[0].get())})
                  .toInt(),
              1);
}

}  // namespace
