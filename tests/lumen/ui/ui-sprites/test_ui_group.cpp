// The UI group: bounds kept current from widget boxes and plain-sprite positions, scroll
// factors, flooring, identity lookups and by-name access.

#include <gtest/gtest.h>

#include <cmath>

#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/ui/ui-sprites/ByName.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumRect;
using lumen::LumSprite;
using lumen::LumUIGroup;
using lumen::LumUIRegion;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Records what calcBounds writes through the size setters (the plain group stores nothing).
class SizedGroup : public LumUIGroup {
public:
    using LumUIGroup::LumUIGroup;
    // Stores the value without calling the base setter. The getters are not overridden, so
    // get_width still measures the members and can differ from storedW.
    double set_width(double v) override {
        ++writes;
        return storedW = v;
    }
    double set_height(double v) override {
        ++writes;
        return storedH = v;
    }
    // These initialisers run after the base constructor, so the count covers only writes made once
    // the group is built. A stored -1 means nothing was written yet, which keeps it apart from a
    // written 0.
    int writes = 0;
    double storedW = -1, storedH = -1;
};

using GroupTest = sprite_test::SpriteTest;

Ref<LumSprite> plainSprite(double x, double y) {
    auto s = make<LumSprite>(x, y);
    s->makeGraphic(50, 50, int32_t(0xFF00FF00));
    return s;
}

TEST_F(GroupTest, BoundsCountWidgetBoxesAndPlainPositions) {
    auto g = make<SizedGroup>();
    // The temporary Ref ends with this statement, so the group has to hold its own reference to
    // the region.
    g->add(make<LumUIRegion>(10, 20, 30, 40).get());
    EXPECT_EQ(g->storedW, 30);
    EXPECT_EQ(g->storedH, 40);
    auto plain = plainSprite(100, 5);
    g->add(plain.get());
    // left 10, right 100 (the plain sprite's size does not count), top 5, bottom 60
    EXPECT_EQ(g->storedW, 90);
    EXPECT_EQ(g->storedH, 55);

    auto rect = make<LumRect>(-1, -1, -1, -1);
    g->calcBounds(rect.get());
    EXPECT_EQ(rect->x, 10);
    EXPECT_EQ(rect->y, 5);
    // The getters do count the plain sprite's 50 pixels, so this width is 140 while storedW is 90.
    EXPECT_EQ(rect->width, g->get_width());  // read back through the getters
    EXPECT_EQ(rect->height, g->get_height());

    // A plain group keeps no size of its own: its getters span the members.
    auto plainGroup = make<LumUIGroup>();
    plainGroup->add(make<LumUIRegion>(10, 20, 30, 40).get());
    plainGroup->add(plainSprite(100, 5).get());
    auto r2 = make<LumRect>();
    plainGroup->calcBounds(r2.get());
    EXPECT_EQ(r2->x, 10);
    // From 10 to 100 + 50 gives 140. The height is still 55, since the plain sprite ends at 55,
    // above the region's bottom at 60.
    EXPECT_EQ(r2->width, 140);
    EXPECT_EQ(r2->height, 55);

    // Removing without splicing leaves an empty slot, which bounds skip.
    g->remove(plain.get());
    EXPECT_EQ(g->get_members().size(), 2u);
    // Removal recalculates the bounds too, and only the region is left to count.
    EXPECT_EQ(g->storedW, 30);
    EXPECT_EQ(g->storedH, 40);
}

TEST_F(GroupTest, EmptyGroupAndAutoBoundsOff) {
    auto g = make<SizedGroup>();
    // Four distinct values, so a write to the rectangle would show.
    auto rect = make<LumRect>(1, 2, 3, 4);
    g->calcBounds(rect.get());
    // With no members the size setters still receive 0, replacing the initial -1, while the
    // rectangle is not filled in.
    EXPECT_EQ(g->storedW, 0);
    EXPECT_EQ(g->storedH, 0);
    EXPECT_EQ(rect->x, 1);  // left untouched
    EXPECT_EQ(rect->width, 3);

    auto quiet = make<SizedGroup>();
    // With this off, neither adding nor removing a member may reach the size setters.
    quiet->autoBounds = false;
    const int before = quiet->writes;
    auto region = make<LumUIRegion>(0, 0, 5, 5);
    quiet->add(region.get());
    quiet->remove(region.get(), true);
    EXPECT_EQ(quiet->writes, before);
}

TEST_F(GroupTest, ScrollFactorFloorAndIdentity) {
    auto g = make<LumUIGroup>(0, 0);
    auto a = plainSprite(10.7, -2.3);
    auto b = plainSprite(1.2, 3.9);
    auto gone = plainSprite(0, 0);
    g->add(a.get());
    g->add(gone.get());
    g->add(b.get());
    // The slot lies between a and b, so the loops below must step over it and still reach b.
    g->remove(gone.get());  // an empty slot in the middle
    // Passed on to the current members only: the removed sprite and the group itself both keep 1.
    g->setScrollFactor(0, 0);
    EXPECT_EQ(a->scrollFactor->x, 0);
    EXPECT_EQ(b->scrollFactor->y, 0);
    EXPECT_EQ(gone->scrollFactor->x, 1);
    EXPECT_EQ(g->scrollFactor->x, 1);
    EXPECT_EQ(g->scrollFactor->y, 1);
    auto later = plainSprite(0, 0);
    g->add(later.get());
    EXPECT_EQ(later->scrollFactor->x, 1);  // members added later keep the group's own

    g->floorAll();
    EXPECT_EQ(a->x, 10);
    // Floored towards minus infinity, so -2.3 becomes -3, where cutting off the fraction would
    // give -2.
    EXPECT_EQ(a->y, -3);
    EXPECT_EQ(b->x, 1);
    EXPECT_EQ(b->y, 3);

    EXPECT_TRUE(g->hasThis(a.get()));
    EXPECT_FALSE(g->hasThis(gone.get()));
    // Placed exactly where a now stands and built the same way, yet it is not found: members are
    // matched by identity.
    auto twin = plainSprite(10, -3);
    EXPECT_FALSE(g->hasThis(twin.get()));
    EXPECT_FALSE(g->hasThis(nullptr));
}

TEST_F(GroupTest, MembersMoveWithTheGroupAndByName) {
    // The group starts away from the origin so that a member's offset can be seen: 100 + 10 puts
    // the region at x 110.
    Dynamic g = ui_sprites_test::create("lumen.addons.ui.LumUIGroup", {Dynamic(100.0), Dynamic(50.0)});
    ASSERT_FALSE(g.isNull());
    EXPECT_TRUE(runtime::Reflect::field(g, "autoBounds").toBool());
    EXPECT_TRUE(runtime::Reflect::field(g, "broadcastToLumUI").toBool());
    EXPECT_TRUE(runtime::Reflect::field(g, "name").isNull());
    auto region = make<LumUIRegion>(10, 10, 20, 20);
    ui_sprites_test::call(g, "add", {Dynamic::instance(region.get())});
    EXPECT_EQ(region->x, 110);  // placed against the group's position
    EXPECT_TRUE(ui_sprites_test::call(g, "hasThis", {Dynamic::instance(region.get())}).toBool());
    // Measured across the members, so the group's own position adds nothing.
    EXPECT_EQ(runtime::Reflect::getProperty(g, "width").toFloat(), 20);
    runtime::Reflect::setField(g, "name", Dynamic("panel"));
    auto* group = g.as<LumUIGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, "panel");

    // The interfaces answer by name for any implementing object.
    const runtime::ClassInfo* widget = runtime::Type::resolveClass("lumen.addons.ui.interfaces.ILumUIWidget");
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->findField("broadcastToLumUI"), nullptr);
    // The field is found on the interface but read from the group, an object that implements it.
    EXPECT_TRUE(widget->findField("broadcastToLumUI")->get(group).toBool());
    EXPECT_EQ(widget->findProperty("width")->get(region.get()).toFloat(), 20);
    const runtime::ClassInfo* resizable = runtime::Type::resolveClass("lumen.addons.ui.interfaces.IResizable");
    ASSERT_NE(resizable, nullptr);
    Dynamic args[] = {Dynamic(7.0), Dynamic(9.0)};
    // Invoked through the interface's method, the call reaches the region's own resize, as the
    // size below shows.
    resizable->findMethod("resize")->invoke(region.get(), runtime::Args(args, 2));
    EXPECT_EQ(region->width, 7);
    EXPECT_EQ(region->height, 9);
    // The group does not implement this interface, so the call is refused with an exception.
    EXPECT_THROW(resizable->findMethod("resize")->invoke(group, runtime::Args(args, 2)), runtime::Exception);
    EXPECT_NE(runtime::Type::resolveClass("lumen.addons.ui.interfaces.IHasParams"), nullptr);
}

}  // namespace
