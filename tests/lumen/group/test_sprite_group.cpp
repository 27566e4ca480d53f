/*
 * Checks a sprite that is also a group: a change made to it is handed on to its members as a
 * difference (x, y, angle), as a factor (alpha) or as a plain copy (scale, scroll factor, colour,
 * flips). Members keep world positions, so joining through add or insert adds the group's position
 * and remove subtracts it again. Most tests build sprites and groups with the fixture's two
 * helpers, join them, change the group and read the members' fields. The fixture also guards two
 * static render flags that outlive a single test. The last test takes the same paths by name
 * through the reflection layer, as a script would.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumCameraList;
using lumen::LumCameraListRef;
using lumen::LumDirectionFlags;
using lumen::LumG;
using lumen::LumPoint;
using lumen::LumRect;
using lumen::LumSprite;
using lumen::LumTypedGroupBase;
using lumen::LumTypedSpriteGroup;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

using Group = Ref<LumTypedSpriteGroup>;

class SpriteGroupTest : public ::testing::Test {
protected:
    // The two flags are static and shared by the whole process, so the old values are kept and put
    // back in TearDown; otherwise the render mode chosen here would leak into tests that run
    // later.
    void SetUp() override {
        savedTile_ = LumG::renderTile;
        savedBlit_ = LumG::renderBlit;
        LumG::renderTile = true;
        LumG::renderBlit = false;
    }
    void TearDown() override {
        LumG::renderTile = savedTile_;
        LumG::renderBlit = savedBlit_;
    }

    // The size is set directly, with no graphic loaded. Tests that measure bounds pass one; for
    // the others a size of 0 is enough, since they look at positions and copied values.
    static Ref<LumSprite> sprite(double x, double y, double w = 0, double h = 0) {
        auto s = runtime::make<LumSprite>(x, y);
        s->set_width(w);
        s->set_height(h);
        return s;
    }
    // A maxSize of 0 sets no limit: several tests add two or more members to such a group.
    static Group group(double x = 0, double y = 0, int32_t maxSize = 0) {
        return runtime::make<LumTypedSpriteGroup>(x, y, maxSize);
    }

private:
    bool savedTile_ = true;
    bool savedBlit_ = false;
};

// ---- structure ----

TEST_F(SpriteGroupTest, StartsAsAGroupWithoutDrawingHelpers) {
    // The sign of maxSize is dropped: -3 is read back as 3 below.
    Group g = group(5, 6, -3);
    EXPECT_EQ(g->lumenType, lumen::LUMEN_TYPE_SPRITEGROUP);
    EXPECT_DOUBLE_EQ(g->x, 5);
    EXPECT_DOUBLE_EQ(g->y, 6);
    ASSERT_TRUE(g->group);
    EXPECT_EQ(g->get_maxSize(), 3);
    // _sprites is a pointer to the inner group's own member array, not a copy, so both see the
    // same slots. It is valid only as long as the inner group lives, which is why destroy has to
    // clear it too.
    EXPECT_EQ(g->_sprites, &g->group->members);
    // These stay null on a group, so code that is handed an LumSprite which may be a group has to
    // check them before use.
    EXPECT_EQ(g->animation, nullptr);
    EXPECT_EQ(g->colorTransform, nullptr);
    EXPECT_EQ(g->last, nullptr);
    EXPECT_DOUBLE_EQ(g->scale->x, 1);
    EXPECT_DOUBLE_EQ(g->scrollFactor->y, 1);
    EXPECT_DOUBLE_EQ(g->maxVelocity()->x, 10000);
    // Code that walks containers can ask any object for its group: a sprite group answers with its
    // inner group, a plain sprite with null.
    EXPECT_EQ(LumTypedGroupBase::resolveGroup(g.get()), g->group.get());
    auto plain = sprite(0, 0);
    EXPECT_EQ(LumTypedGroupBase::resolveGroup(plain.get()), nullptr);
}

TEST_F(SpriteGroupTest, GraphicOperationsAreSwitchedOff) {
    Group g = group();
    // Both calls still return the group, so chained calls keep working, yet no graphic results,
    // even for a path that names no existing image.
    EXPECT_EQ(g->makeGraphic(10, 10), g.get());
    EXPECT_EQ(g->loadGraphic(Dynamic("missing.png")), g.get());
    EXPECT_EQ(g->graphic, nullptr);
    EXPECT_EQ(g->get_pixels(), nullptr);
    // The width is measured from the members, so a width that is set has no effect: with no
    // members it still reads 0, not 50.
    g->set_width(50);
    EXPECT_DOUBLE_EQ(g->get_width(), 0);
}

// ---- membership ----

TEST_F(SpriteGroupTest, JoiningPlacesAndLeavingTakesBack) {
    Group g = group(100, 50);
    g->set_alpha(0.4);
    g->scrollFactor->set(0.5, 0.25);
    auto cams = std::make_shared<LumCameraList>();
    g->set_cameras(cams);
    auto s = sprite(10, 20);
    s->set_alpha(0.5);

    // Joining gives x = 100 + 10 = 110, y = 50 + 20 = 70 and alpha = 0.5 * 0.4 = 0.2. The sprite
    // also ends up with the group's scroll factor and camera list.
    EXPECT_EQ(g->add(s.get()), s.get());
    EXPECT_DOUBLE_EQ(s->x, 110);
    EXPECT_DOUBLE_EQ(s->y, 70);
    EXPECT_DOUBLE_EQ(s->alpha, 0.2);
    EXPECT_DOUBLE_EQ(s->scrollFactor->x, 0.5);
    EXPECT_DOUBLE_EQ(s->scrollFactor->y, 0.25);
    EXPECT_EQ(s->_cameras, cams);  // the very list
    EXPECT_EQ(g->get_length(), 1);

    // Position and cameras are taken back but alpha is not, so a sprite that leaves and joins
    // again is dimmed twice: 0.2 * 0.4 = 0.08.
    EXPECT_EQ(g->remove(s.get()).get(), s.get());
    EXPECT_DOUBLE_EQ(s->x, 10);
    EXPECT_DOUBLE_EQ(s->y, 20);
    EXPECT_EQ(s->_cameras, nullptr);
    EXPECT_DOUBLE_EQ(s->alpha, 0.2);  // not undone
    EXPECT_EQ(g->get_length(), 1);    // slot left empty
    // The length counts slots, not sprites. Slot 0 now holds null, so code that walks the members
    // has to skip empty slots.
    EXPECT_EQ(g->getFirstNull(), 0);
}

TEST_F(SpriteGroupTest, JoiningMemberGetsTheClipInItsOwnSpace) {
    Group g = group(100, 100);
    g->set_clipRect(LumRect::get(0, 0, 50, 50).get());
    auto s = sprite(10, 0);
    g->add(s.get());
    ASSERT_TRUE(s->clipRect());
    // The clip is given in the group's space. The member sits 10 to the right of the group, so the
    // same area starts at 0 - 10 = -10 in the member's space; the size does not change.
    EXPECT_DOUBLE_EQ(s->clipRect()->x, -10);
    EXPECT_DOUBLE_EQ(s->clipRect()->y, 0);
    EXPECT_DOUBLE_EQ(s->clipRect()->width, 50);
    EXPECT_DOUBLE_EQ(s->clipRect()->height, 50);
}

// A sprite the inner group turns away keeps its own state.
TEST_F(SpriteGroupTest, RefusedSpritesAreLeftUntouched) {
    Group g = group(100, 50, 1);
    g->set_alpha(0.5);
    auto cams = std::make_shared<LumCameraList>();
    g->set_cameras(cams);
    auto a = sprite(10, 20), b = sprite(1, 2);

    g->add(a.get());
    // The check for a duplicate has to come before placing: a second placement would move x to 210
    // and halve alpha to 0.25.
    EXPECT_EQ(g->add(a.get()), a.get());  // duplicate
    EXPECT_DOUBLE_EQ(a->x, 110);
    EXPECT_DOUBLE_EQ(a->y, 70);
    EXPECT_DOUBLE_EQ(a->alpha, 0.5);
    EXPECT_EQ(g->insert(0, a.get()), a.get());
    EXPECT_DOUBLE_EQ(a->x, 110);

    // A refused sprite is returned just like an accepted one, so the return value does not tell
    // whether it joined; the length or the sprite's position does.
    EXPECT_EQ(g->add(b.get()), b.get());  // full
    EXPECT_EQ(g->insert(1, b.get()), b.get());
    EXPECT_DOUBLE_EQ(b->x, 1);
    EXPECT_DOUBLE_EQ(b->y, 2);
    EXPECT_DOUBLE_EQ(b->alpha, 1);
    EXPECT_EQ(b->_cameras, nullptr);
    EXPECT_EQ(g->get_length(), 1);

    // Not a member: nothing to take back.
    EXPECT_EQ(g->remove(b.get()), nullptr);
    // Had remove subtracted the group's 100 without checking membership, x would now be -99.
    EXPECT_DOUBLE_EQ(b->x, 1);
    EXPECT_EQ(g->remove(nullptr), nullptr);

    // An emptied slot of a full group takes a sprite, placed.
    g->remove(a.get());
    EXPECT_EQ(g->insert(0, b.get()), b.get());
    EXPECT_DOUBLE_EQ(b->x, 101);
    EXPECT_EQ(g->get_members()[0].get(), b.get());
    // Null is an error for add, whereas remove accepts it and returns null.
    EXPECT_THROW(g->add(static_cast<LumSprite*>(nullptr)), runtime::Exception);
}

TEST_F(SpriteGroupTest, InsertPlacesAtThePosition) {
    Group g = group(5, 0);
    auto a = sprite(0, 0), b = sprite(0, 0), c = sprite(1, 0);
    g->add(a.get());
    g->add(b.get());
    // The new sprite goes between the two others and pushes b to slot 2; nothing is overwritten,
    // so the length grows to 3. Its x becomes 5 + 1 = 6.
    g->insert(1, c.get());
    ASSERT_EQ(g->get_length(), 3);
    EXPECT_EQ(g->get_members()[1].get(), c.get());
    EXPECT_DOUBLE_EQ(c->x, 6);
}

TEST_F(SpriteGroupTest, RecycleReplaceAndClearDoNotPlace) {
    Group g = group(100, 100, 2);
    int made = 0;
    auto factory = [&made]() {
        ++made;
        return Ref<LumSprite>(runtime::make<LumSprite>(1, 1));
    };
    // A sprite that joins through recycle keeps its own position, so x stays 1 and does not become
    // 101. The factory runs while there is room, here twice; the third call finds both slots taken
    // and hands back the first member.
    Ref<LumSprite> r1 = g->recycle({}, factory);
    Ref<LumSprite> r2 = g->recycle({}, factory);
    Ref<LumSprite> r3 = g->recycle({}, factory);  // full: rotation
    EXPECT_EQ(made, 2);
    EXPECT_EQ(r3.get(), r1.get());
    EXPECT_DOUBLE_EQ(r1->x, 1);
    EXPECT_EQ(g->get_length(), 2);

    auto n = sprite(7, 7);
    EXPECT_EQ(g->replace(r2.get(), n.get()).get(), n.get());
    EXPECT_DOUBLE_EQ(n->x, 7);
    // Nothing was added to the position when n came in, and clear subtracts nothing: x stays 7
    // rather than dropping to -93.
    g->clear();
    EXPECT_EQ(g->get_length(), 0);
    EXPECT_DOUBLE_EQ(n->x, 7);
}

TEST_F(SpriteGroupTest, ForwardedQueriesAnswerForTheInnerGroup) {
    Group g = group();
    auto a = sprite(0, 0), b = sprite(0, 0);
    g->add(a.get());
    g->add(b.get());
    // A killed sprite stays a member and keeps its slot; it just moves from the living count to
    // the dead one.
    b->kill();
    EXPECT_EQ(g->countLiving(), 1);
    EXPECT_EQ(g->countDead(), 1);
    EXPECT_EQ(g->getFirstDead(), b.get());
    EXPECT_EQ(g->getFirstAlive(), a.get());
    int seen = 0;
    g->forEachAlive([&](LumSprite*) { ++seen; });
    EXPECT_EQ(seen, 1);
    // The comparator puts b before whatever it is compared with, so b moves from slot 1 to slot 0.
    // The group's own member view shows the new order at once.
    g->sort([&](int32_t, LumSprite* x, LumSprite*) { return x == b.get() ? -1 : 1; });
    EXPECT_EQ(g->get_members()[0].get(), b.get());
}

// ---- bounds ----

TEST_F(SpriteGroupTest, BoundsComeFromMembersNestedIncluded) {
    Group g = group(3, 4);
    // With nothing to measure, both ends of each axis fall on the group's own position, 3 to 3 and
    // 4 to 4, so the size is 0.
    EXPECT_DOUBLE_EQ(g->get_width(), 0);
    EXPECT_DOUBLE_EQ(g->get_height(), 0);
    EXPECT_DOUBLE_EQ(g->findMinX(), 3);
    EXPECT_DOUBLE_EQ(g->findMaxX(), 3);
    EXPECT_DOUBLE_EQ(g->findMinY(), 4);
    EXPECT_DOUBLE_EQ(g->findMaxY(), 4);

    // Moving the group to (0, 0) first makes the members' world positions equal to the numbers
    // passed in.
    g->setPosition(0, 0);
    g->add(sprite(10, 5, 20, 10).get());
    g->add(sprite(-4, 30, 8, 8).get());
    // On x the members reach from -4 to 10 + 20 = 30, which is 34 wide; on y from 5 to 30 + 8 =
    // 38, which is 33 high.
    EXPECT_DOUBLE_EQ(g->get_width(), 34);
    EXPECT_DOUBLE_EQ(g->get_height(), 33);

    Group nested = group();
    nested->add(sprite(40, 50, 10, 10).get());
    g->add(nested.get());
    // The nested group is measured by its own member, which ends at 40 + 10 = 50 and 50 + 10 = 60.
    // The outer width becomes 50 - (-4) = 54.
    EXPECT_DOUBLE_EQ(g->findMaxX(), 50);
    EXPECT_DOUBLE_EQ(g->findMaxY(), 60);
    EXPECT_DOUBLE_EQ(g->get_width(), 54);

    // Only emptied slots: measured like an empty group.
    Group emptied = group(7, 8);
    auto s = sprite(1, 1, 5, 5);
    emptied->add(s.get());
    emptied->remove(s.get());
    // The emptied slot still counts towards the length, so a length above 0 does not mean there is
    // anything to measure.
    EXPECT_EQ(emptied->get_length(), 1);
    EXPECT_DOUBLE_EQ(emptied->get_width(), 0);
    EXPECT_DOUBLE_EQ(emptied->findMinX(), 7);
}

// ---- propagation ----

struct PropagationCase {
    const char* what;
    std::function<void(LumTypedSpriteGroup&)> act;
    // Runs once for each of the two members, so it has to work out which one it was given.
    std::function<void(const LumSprite&)> expect;
};

// Two members (one at (10, 10), one at (20, 40) with alpha 0.4), group at (0, 0).
TEST_F(SpriteGroupTest, SettersReachEveryMember) {
    // The expectations tell the members apart by a coordinate that the case leaves alone. When x
    // moves by 30, y < 20 marks the first member (10 + 30 = 40) and the other is at 20 + 30 = 50;
    // when y moves by -5, x < 15 does the same job for 5 and 35.
    const PropagationCase cases[] = {
        {"x by difference", [](auto& g) { g.set_x(30); }, [](auto& m) { EXPECT_DOUBLE_EQ(m.x, m.y < 20 ? 40 : 50); }},
        {"y by difference", [](auto& g) { g.set_y(-5); }, [](auto& m) { EXPECT_DOUBLE_EQ(m.y, m.x < 15 ? 5 : 35); }},
        {"angle by difference",
         [](auto& g) {
             // The two steps pass on +90 and then -45, so members that started at 0 end at 45.
             g.set_angle(90);
             g.set_angle(45);
         },
         [](auto& m) {
             EXPECT_DOUBLE_EQ(m.angle, 45);
             EXPECT_DOUBLE_EQ(m.x, m.y < 20 ? 10 : 20);  // no orbit
         }},
        {"alpha by factor", [](auto& g) { g.set_alpha(0.5); },
         [](auto& m) { EXPECT_DOUBLE_EQ(m.alpha, m.x < 15 ? 0.5 : 0.2); }},
        {"alpha back up",
         [](auto& g) {
             // The factors are 0.5 and then 1 / 0.5 = 2, so the second member goes 0.4, 0.2, 0.4
             // and the ratio between members survives.
             g.set_alpha(0.5);
             g.set_alpha(1);
         },
         [](auto& m) { EXPECT_DOUBLE_EQ(m.alpha, m.x < 15 ? 1 : 0.4); }},
        {"alpha from 0 sets directly",
         [](auto& g) {
             // No factor leads away from 0, so the new value is written as it is. Both members end
             // at 0.7 and their former ratio is lost.
             g.set_alpha(0);
             g.set_alpha(0.7);
         },
         [](auto& m) { EXPECT_DOUBLE_EQ(m.alpha, 0.7); }},
        {"direct alpha",
         [](auto& g) {
             // With directAlpha the value is written, not multiplied: the second member gets 0.3,
             // where a factor would give 0.4 * 0.3 = 0.12.
             g.directAlpha = true;
             g.set_alpha(0.3);
         },
         [](auto& m) { EXPECT_DOUBLE_EQ(m.alpha, 0.3); }},
        {"alpha above 1 from 1 passes nothing", [](auto& g) { EXPECT_DOUBLE_EQ(g.set_alpha(1.5), 1); },
         [](auto& m) { EXPECT_DOUBLE_EQ(m.alpha, m.x < 15 ? 1 : 0.4); }},
        {"colour replaces tints", [](auto& g) { g.set_color(0xFF0000); },
         [](auto& m) { EXPECT_EQ(m.color, 0xFF0000); }},
        {"hide then show",
         [](auto& g) {
             // The second member was hidden before it joined. Showing the group shows it as well,
             // so a member's own hidden state is not remembered.
             g.set_visible(false);
             g.set_visible(true);
         },
         [](auto& m) { EXPECT_TRUE(m.visible); }},
        {"scale copied", [](auto& g) { g.scale->set(2, 3); },
         [](auto& m) {
             // The first member had a scale of 5; it ends at 2 and 3, not at 10 and 15.
             EXPECT_DOUBLE_EQ(m.scale->x, 2);
             EXPECT_DOUBLE_EQ(m.scale->y, 3);
             EXPECT_DOUBLE_EQ(m.x, m.y < 20 ? 10 : 20);
         }},
        {"scale x alone", [](auto& g) { g.scale->set_x(4); },
         [](auto& m) {
             EXPECT_DOUBLE_EQ(m.scale->x, 4);
             // The first member's own y scale of 5 does not survive either: it ends at the group's
             // 1, although the case changes x alone.
             EXPECT_DOUBLE_EQ(m.scale->y, 1);
         }},
        {"scroll factor copied", [](auto& g) { g.scrollFactor->set(0, 0.5); },
         [](auto& m) {
             EXPECT_DOUBLE_EQ(m.scrollFactor->x, 0);
             EXPECT_DOUBLE_EQ(m.scrollFactor->y, 0.5);
         }},
        {"offset and origin copied",
         [](auto& g) {
             // Writing to the group's point is enough to reach the members; no further call on the
             // group is needed.
             g.offset->set(1, 2);
             g.origin->set_y(9);
         },
         [](auto& m) {
             EXPECT_DOUBLE_EQ(m.offset->x, 1);
             EXPECT_DOUBLE_EQ(m.offset->y, 2);
             EXPECT_DOUBLE_EQ(m.origin->y, 9);
         }},
        {"flips in place",
         [](auto& g) {
             g.set_flipX(true);
             g.set_flipY(true);
         },
         [](auto& m) {
             EXPECT_TRUE(m.flipX);
             EXPECT_TRUE(m.flipY);
             // Each member is flipped where it stands; the positions are not mirrored across the
             // group.
             EXPECT_DOUBLE_EQ(m.x, m.y < 20 ? 10 : 20);
         }},
        {"facing", [](auto& g) { g.set_facing(LumDirectionFlags::LEFT); },
         [](auto& m) { EXPECT_EQ(m.facing.value, LumDirectionFlags::LEFT.value); }},
        {"moves, immovable, solid, active",
         [](auto& g) {
             g.set_moves(false);
             g.set_immovable(true);
             g.set_solid(false);
             g.set_active(false);
         },
         [](auto& m) {
             EXPECT_FALSE(m.moves);
             EXPECT_TRUE(m.immovable);
             EXPECT_FALSE(m.get_solid());
             EXPECT_FALSE(m.active);
         }},
        {"pixel-perfect from unset", [](auto& g) { g.set_pixelPerfectRender(false); },
         [](auto& m) { EXPECT_EQ(m.pixelPerfectRender, std::optional<bool>(false)); }},
        {"blend", [](auto& g) { g.set_blend(platform::BlendMode::ADD); },
         [](auto& m) { EXPECT_EQ(m.blend, std::optional(platform::BlendMode::ADD)); }},
    };
    // Each case gets a fresh group, so no case depends on another. The members start with values
    // that differ from the defaults (alpha 0.4, a green tint, hidden, scale 5), which shows
    // whether a setter combines with the member's value or replaces it.
    for (const PropagationCase& c : cases) {
        SCOPED_TRACE(c.what);
        Group g = group();
        auto a = sprite(10, 10), b = sprite(20, 40);
        b->set_alpha(0.4);
        b->set_color(0x00FF00);
        b->set_visible(false);
        a->scale->set(5, 5);
        g->add(a.get());
        g->add(b.get());
        c.act(*g);
        c.expect(*a);
        c.expect(*b);
    }
}

TEST_F(SpriteGroupTest, MemberAtZeroAlphaRisesWithTheGroup) {
    Group g = group();
    g->set_alpha(0.5);
    auto m = sprite(0, 0);
    g->add(m.get());
    // A plain product would keep this member at 0 for good, since 0 * 2 = 0; it is lifted to 0.5
    // instead.
    m->set_alpha(0);
    g->set_alpha(1);  // factor 2
    EXPECT_DOUBLE_EQ(m->alpha, 0.5);
    // The value is clamped to 0 before it is stored and returned, and the members follow the
    // clamped value.
    EXPECT_DOUBLE_EQ(g->set_alpha(-0.2), 0);
    EXPECT_DOUBLE_EQ(m->alpha, 0);
}

TEST_F(SpriteGroupTest, PositionFollowsOnlyRealChanges) {
    Group g = group(100, 0);
    auto a = sprite(0, 0), dead = sprite(0, 0);
    g->add(a.get());
    g->add(dead.get());
    dead->kill();
    // Setting the value the group already has is a difference of 0, so the member stays at 100.
    g->set_x(100);
    EXPECT_DOUBLE_EQ(a->x, 100);
    g->set_x(130);
    EXPECT_DOUBLE_EQ(a->x, 130);
    EXPECT_DOUBLE_EQ(dead->x, 130);  // dead members too

    // NaN compares unequal to everything, itself included, so it passes as a change. It then
    // sticks: any later difference taken from a NaN position is NaN again.
    g->set_x(NAN);  // NaN counts as a change
    EXPECT_TRUE(std::isnan(a->x));
}

TEST_F(SpriteGroupTest, KilledGroupStoresWithoutPassingOn) {
    Group g = group();
    auto m = sprite(5, 5);
    g->add(m.get());
    g->kill();
    EXPECT_FALSE(m->exists);
    EXPECT_FALSE(m->alive);
    // The group stores 100 but its members stay put while it is killed.
    g->set_x(100);
    EXPECT_DOUBLE_EQ(m->x, 5);
    g->revive();
    EXPECT_TRUE(m->exists);
    EXPECT_TRUE(m->alive);
    // Only the new difference is passed on: 110 - 100 = 10 moves the member from 5 to 15. The 100
    // set while the group was killed is never made up for.
    g->set_x(110);
    EXPECT_DOUBLE_EQ(m->x, 15);

    // exists alone does not revive.
    g->kill();
    // The flag exists is handed to the members by itself; alive comes back through revive.
    g->set_exists(true);
    EXPECT_TRUE(m->exists);
    EXPECT_FALSE(m->alive);
}

TEST_F(SpriteGroupTest, SetPositionMovesOnlyExistingMembers) {
    Group g = group();
    auto live = sprite(10, 10), killed = sprite(10, 10);
    g->add(live.get());
    g->add(killed.get());
    killed->kill();
    // Unlike the x setter, setPosition skips members that do not exist: the live one moves by 50
    // to 60, the killed one stays at 10.
    g->setPosition(50, 50);
    EXPECT_DOUBLE_EQ(live->x, 60);
    EXPECT_DOUBLE_EQ(live->y, 60);
    EXPECT_DOUBLE_EQ(killed->x, 10);
    EXPECT_DOUBLE_EQ(g->x, 50);
    // Both move by 100 - 50 = 50, so the gap that setPosition opened between them stays.
    g->set_x(100);  // the setter reaches both
    EXPECT_DOUBLE_EQ(live->x, 110);
    EXPECT_DOUBLE_EQ(killed->x, 60);
}

TEST_F(SpriteGroupTest, ResetKeepsOffsetsAndRevives) {
    Group g = group(100, 100);
    auto m = sprite(20, 0);  // world (120, 100)
    g->add(m.get());
    g->kill();
    // The member moves by the same -100 as the group, from (120, 100) to (20, 0), even though the
    // group was killed just before.
    g->reset(0, 0);
    EXPECT_DOUBLE_EQ(m->x, 20);
    EXPECT_DOUBLE_EQ(m->y, 0);
    EXPECT_TRUE(m->alive && m->exists);
    EXPECT_TRUE(g->alive && g->exists);
    EXPECT_DOUBLE_EQ(g->x, 0);
    EXPECT_FALSE(g->_skipTransformChildren);
}

TEST_F(SpriteGroupTest, ClipAndCamerasReachMembers) {
    Group g = group(100, 100);
    auto m = sprite(10, 0);
    g->add(m.get());  // world (110, 100)
    // Setting the clip on a group that already has members gives the same result as joining a
    // clipped group: 100 + 0 - 110 = -10.
    g->set_clipRect(LumRect::get(0, 0, 50, 50).get());
    ASSERT_TRUE(m->clipRect());
    EXPECT_DOUBLE_EQ(m->clipRect()->x, -10);
    EXPECT_DOUBLE_EQ(m->clipRect()->y, 0);
    // Null is passed on as well, so clearing the group's clip leaves none behind on the members.
    g->set_clipRect(nullptr);
    EXPECT_EQ(m->clipRect(), nullptr);

    auto list = std::make_shared<LumCameraList>();
    g->set_cameras(list);
    EXPECT_EQ(m->_cameras, list);
    EXPECT_EQ(g->_cameras, list);
}

TEST_F(SpriteGroupTest, NestedGroupsPassChangesOn) {
    Group outer = group(), inner = group();
    auto leaf = sprite(1, 2);
    inner->add(leaf.get());
    outer->add(inner.get());
    // The inner group takes the change as a member and passes it on to its own: the leaf goes from
    // 1 to 11.
    outer->set_x(10);
    outer->set_alpha(0.5);
    outer->scale->set(3, 3);
    EXPECT_DOUBLE_EQ(leaf->x, 11);
    EXPECT_DOUBLE_EQ(leaf->alpha, 0.5);
    EXPECT_DOUBLE_EQ(leaf->scale->x, 3);
}

TEST_F(SpriteGroupTest, CloneIsAPlainGroupOfMemberClones) {
    Group g = group(100, 50, 4);
    auto m = sprite(30, 10);
    g->add(m.get());  // at (130, 60)
    Ref<LumSprite> c = g->clone();
    // The clone comes back typed as a plain sprite, so the cast checks that it really is a group.
    auto* copy = dynamic_cast<LumTypedSpriteGroup*>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_DOUBLE_EQ(copy->x, 100);
    EXPECT_EQ(copy->get_maxSize(), 4);
    ASSERT_EQ(copy->get_length(), 1);
    // The member's offset of (30, 10) is not carried over: the cloned sprite joins from (0, 0) and
    // lands on the group's own (100, 50), not on (130, 60).
    EXPECT_DOUBLE_EQ(copy->get_members()[0]->x, 100);  // a sprite's clone starts at (0, 0)
    EXPECT_DOUBLE_EQ(copy->get_members()[0]->y, 50);
}

TEST_F(SpriteGroupTest, DestroyStopsPassingOn) {
    Group g = group();
    auto m = sprite(0, 0);
    g->add(m.get());
    // The inner group and the pointer into its member array go together. Setters and remove can
    // still be called afterwards: x is merely stored and remove finds nothing.
    g->destroy();
    EXPECT_EQ(g->group, nullptr);
    EXPECT_EQ(g->_sprites, nullptr);
    EXPECT_FALSE(m->exists);  // destroyed with the inner group
    g->set_x(40);
    EXPECT_DOUBLE_EQ(g->x, 40);
    EXPECT_EQ(g->remove(m.get()), nullptr);
}

TEST_F(SpriteGroupTest, IsOnScreenAsksOnlyLiveVisibleMembers) {
    Group g = group();
    EXPECT_FALSE(g->isOnScreen());
    auto m = sprite(0, 0);
    g->add(m.get());
    // A hidden member gives the same answer as no member at all, wherever it stands.
    m->set_visible(false);
    EXPECT_FALSE(g->isOnScreen());
}

// ---- by name ----

TEST_F(SpriteGroupTest, ScriptsReachTheSameGroup) {
    // Scripts find the class by this exact text, so it has to change together with them.
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.group.LumTypedSpriteGroup");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->superClass(), runtime::Type::resolveClass("lumen.LumSprite"));
    Dynamic args[] = {100, 50, 3};
    Dynamic g = runtime::Type::createInstance(cls, args);
    auto* group = g.as<LumTypedSpriteGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Reflect::getProperty(g, "maxSize").toInt(), 3);

    auto s = sprite(10, 20, 4, 6);
    Dynamic one[] = {Dynamic(s)};
    EXPECT_EQ(Reflect::callMethod(g, "add", one).object(), s.get());
    EXPECT_DOUBLE_EQ(s->x, 110);
    EXPECT_EQ(Reflect::getProperty(g, "length").toInt(), 1);
    EXPECT_EQ(Reflect::getProperty(g, "members").arr().length(), 1);
    EXPECT_DOUBLE_EQ(Reflect::getProperty(g, "width").toFloat(), 4);

    // The write has to go through the setter for the members to follow: 130 - 100 = 30 moves the
    // sprite from 110 to 140. Storing the field alone would leave it behind.
    Reflect::setProperty(g, "x", 130);
    EXPECT_DOUBLE_EQ(s->x, 140);
    Reflect::setProperty(g, "alpha", 0.5);
    EXPECT_DOUBLE_EQ(s->alpha, 0.5);
    Reflect::setProperty(g, "angle", 30);
    EXPECT_DOUBLE_EQ(s->angle, 30);
    Reflect::setProperty(g, "visible", false);
    EXPECT_FALSE(s->visible);
    Reflect::setField(g, "directAlpha", true);
    EXPECT_TRUE(group->directAlpha);
    Reflect::setProperty(g, "alpha", 0.25);
    EXPECT_DOUBLE_EQ(s->alpha, 0.25);
    // The point that a script gets is the group's live one, not a copy, so writing to it still
    // reaches the members.
    Dynamic scale = Reflect::getProperty(g, "scale");
    Reflect::setProperty(scale, "x", 2);
    EXPECT_DOUBLE_EQ(s->scale->x, 2);
    Dynamic pos[] = {0, 0};
    // The group goes from 130 to 0, so the sprite goes from 140 to 10. Removing it later subtracts
    // 0, and x stays 10.
    Reflect::callMethod(g, "setPosition", pos);
    EXPECT_DOUBLE_EQ(s->x, 10);

    EXPECT_EQ(Reflect::callMethod(g, "countLiving", {}).toInt(), 1);
    EXPECT_EQ(Reflect::callMethod(g, "remove", one).object(), s.get());
    EXPECT_DOUBLE_EQ(s->x, 10);
    EXPECT_EQ(Reflect::callMethod(g, "getFirstNull", {}).toInt(), 0);
}

}  // namespace
