// Anchors: placing an object against a destination by side, flush and offset; mirroring;
// copies; and the same operations reached by name.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lumen/LumObject.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/UIEnums.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/ui/ui-sprites/ByName.hpp"

using lumen::Anchor;
using lumen::LumObject;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using Word = std::optional<std::string>;

namespace {

// One row of the placement table: the anchor's six constructor arguments in their order, then the
// top-left corner the thing must end at. The side and flush words are optional so that a row can
// pass null.
struct PlaceCase {
    const char* what;
    double xOff, yOff;
    Word xSide, ySide, xFlush, yFlush;
    double x, y;
};

// The thing is 20 x 10; the destination stands at (100, 50), 200 x 100.
TEST(Anchor, PlacesByTheSidesFlushesAndOffsets) {
    // On each axis the result is destination start + side - flush + offset. Row one: x = 100 + 100
    // - 10 = 190, y = 50 + 50 - 5 = 95. The bottom-right row: x = 100 + 200 - 20 - 2 = 278, y = 50
    // + 100 - 10 + 3 = 143. A word the axis does not know adds nothing, side and flush apart: in
    // the last row "Bottom" gives 0 while the flush "center" still takes off 5, hence y = 45.
    const PlaceCase cases[] = {
        {"centred on both axes", 0, 0, "center", "center", "center", "center", 190, 95},
        {"5 px right of the right edge, tops aligned", 5, 0, "right", "top", "left", "top", 305, 50},
        {"outside the top-left corner", 0, 0, "left", "top", "right", "bottom", 80, 40},
        {"bottom-right inside, offsets added last", -2, 3, "right", "bottom", "right", "bottom", 278, 143},
        {"y words on the x axis place as left", 0, 0, "top", "left", "bottom", "right", 100, 50},
        {"middle is no side", 0, 0, "middle", "middle", "middle", "middle", 100, 50},
        {"null words", 7, 8, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 107, 58},
        {"words are case-sensitive", 0, 0, "RIGHT", "Bottom", "CENTER", "center", 100, 45},
    };
    for (const PlaceCase& c : cases) {
        // Starts far from every expected spot, so a coordinate that the anchor fails to write
        // cannot pass by luck.
        auto thing = make<LumObject>(-999, -999, 20, 10);
        auto dest = make<LumObject>(100, 50, 200, 100);
        Anchor a(c.xOff, c.yOff, c.xSide, c.ySide, c.xFlush, c.yFlush);
        a.anchorThing(thing.get(), dest.get());
        EXPECT_DOUBLE_EQ(thing->x, c.x) << c.what;
        EXPECT_DOUBLE_EQ(thing->y, c.y) << c.what;
        EXPECT_DOUBLE_EQ(dest->x, 100) << c.what;  // the destination never moves
    }
}

// A size read through the object's own getter (a subclass may compute it).
class Sized : public LumObject {
public:
    // These sizes exist only in the getters, so an anchor that read the stored width and height
    // would miss them.
    double get_width() const override { return 40; }
    double get_height() const override { return 30; }
};

TEST(Anchor, ReadsSizesThroughTheGetters) {
    auto thing = make<Sized>();
    auto dest = make<LumObject>(0, 0, 100, 100);
    // Flush right and bottom inside a 100 x 100 destination: 100 - 40 = 60 and 100 - 30 = 70.
    Anchor(0, 0, "right", "bottom", "right", "bottom").anchorThing(thing.get(), dest.get());
    EXPECT_EQ(thing->x, 60);
    EXPECT_EQ(thing->y, 70);
}

TEST(Anchor, FlipsMirrorOffsetsSidesAndFlushes) {
    Anchor a(10, 4, "right", "top", "left", "top");
    // The two flags are per axis. Flipping x negates its offset and swaps left with right in both
    // side and flush; the y values come over unchanged.
    Ref<Anchor> f = a.getFlipped(true, false);
    EXPECT_EQ(f->x->offset, -10);
    EXPECT_EQ(f->y->offset, 4);
    EXPECT_EQ(f->x->side, "left");
    EXPECT_EQ(f->y->side, "top");
    EXPECT_EQ(f->x->flush, "right");
    EXPECT_EQ(f->y->flush, "top");

    // With nothing to flip the result is still a new anchor with points of its own, so a caller
    // may change it without touching the source.
    Ref<Anchor> same = a.getFlipped(false, false);
    EXPECT_NE(same.get(), &a);
    EXPECT_NE(same->x.get(), a.x.get());
    EXPECT_EQ(same->x->offset, 10);
    EXPECT_EQ(same->x->side, "right");

    Ref<Anchor> both = a.getFlipped(true, true);
    EXPECT_EQ(both->y->offset, -4);
    EXPECT_EQ(both->y->side, "bottom");
    EXPECT_EQ(both->y->flush, "bottom");

    // Mirrored into itself: every value read before any is written.
    auto self = make<Anchor>(3, 5, "left", "bottom", "right", "center");
    // The third argument receives the result and is also what is returned. Here source and target
    // are one object, so a side written too early would be read back already mirrored.
    Ref<Anchor> r = self->getFlipped(true, true, self.get());
    EXPECT_EQ(r.get(), self.get());
    EXPECT_EQ(self->x->offset, -3);
    EXPECT_EQ(self->y->offset, -5);
    EXPECT_EQ(self->x->side, "right");
    EXPECT_EQ(self->y->side, "top");
    EXPECT_EQ(self->x->flush, "left");
    // Center is its own mirror image, so only the sign of the offset and the side change on this
    // axis.
    EXPECT_EQ(self->y->flush, "center");

    // Into another anchor: its own points are written, not replaced.
    auto target = make<Anchor>();
    // Taken before the call, to compare the identity of the point afterwards: code that holds on
    // to a target's point must still see the new values.
    auto* targetX = target->x.get();
    a.getFlipped(true, false, target.get());
    EXPECT_EQ(target->x.get(), targetX);
    EXPECT_EQ(target->x->side, "left");
}

TEST(Anchor, FlipAnchorSideAndClones) {
    // The four sides swap in pairs. Anything else, a wrongly cased word or null included, comes
    // back as it went in.
    const std::pair<Word, Word> sides[] = {{"left", "right"}, {"right", "left"},   {"top", "bottom"},
                                           {"bottom", "top"}, {"center", "center"}, {"Left", "Left"},
                                           {std::nullopt, std::nullopt}};
    for (const auto& [in, out] : sides) EXPECT_EQ(Anchor::flipAnchorSide(in), out) << in.value_or("null");

    Anchor a(1, 2, "left", "top", "right", "bottom");
    // The copy must be deep: the writes below go through the clone's points, and shared points
    // would carry 99 and "center" back into the first anchor.
    Ref<Anchor> c = a.clone();
    c->x->offset = 99;
    c->y->side = "center";
    EXPECT_EQ(a.x->offset, 1);
    EXPECT_EQ(a.y->side, "top");

    // After this both points are null, so code that reaches through x or y must not run on a
    // destroyed anchor.
    a.destroy();
    EXPECT_EQ(a.x, nullptr);
    EXPECT_EQ(a.y, nullptr);
}

TEST(Anchor, ReachableByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.Anchor");
    ASSERT_NE(cls, nullptr);
    // Static constants are read from the class value, with no instance needed.
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(cls), "CENTER").toString(), "center");
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(cls), "UNKNOWN").toString(), "unknown");
    Dynamic a = ui_sprites_test::create("lumen.addons.ui.Anchor", {Dynamic(0.0), Dynamic(0.0), Dynamic("center"),
                                                                   Dynamic("center"), Dynamic("center"), Dynamic("center")});
    // Same geometry as the first row of the placement table, so the by-name route must arrive at
    // the same 190 and 95.
    auto thing = make<LumObject>(0, 0, 20, 10);
    auto dest = make<LumObject>(100, 50, 200, 100);
    ui_sprites_test::call(a, "anchorThing", {Dynamic::instance(thing.get()), Dynamic::instance(dest.get())});
    EXPECT_EQ(thing->x, 190);
    EXPECT_EQ(thing->y, 95);
    Dynamic flipped = ui_sprites_test::call(a, "getFlipped", {Dynamic(true), Dynamic(false)});
    EXPECT_EQ(runtime::Reflect::getPath(flipped, "x.side").toString(), "center");
    // The static function answers both through an instance and, on the next line, through the
    // class value. Null has to survive the trip through the dynamic argument list and come back as
    // null.
    EXPECT_EQ(ui_sprites_test::call(a, "flipAnchorSide", {Dynamic("top")}).toString(), "bottom");
    EXPECT_TRUE(ui_sprites_test::call(Dynamic::classValue(cls), "flipAnchorSide", {Dynamic()}).isNull());

    ASSERT_NE(runtime::Type::resolveEnum("lumen.addons.ui.XY"), nullptr);
    // Indexes count from 0, so Y is the second value of the enum.
    EXPECT_EQ(runtime::Type::resolveEnum("lumen.addons.ui.XY")->indexOf("Y"), 1);
    ASSERT_NE(runtime::Type::resolveClass("lumen.addons.ui.AnchorPoint"), nullptr);
}

}  // namespace
