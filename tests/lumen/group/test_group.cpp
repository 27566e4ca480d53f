/*
 * Drives a group's slot list through adding, inserting, removing, recycling, sorting, walking,
 * drawing and destroying, first with C++ calls and then by name through reflection. Most tests
 * share a fixture with one group whose members write into a common log; the fixture can hook the
 * group's signals to the same log, so one comparison checks both what happened and in which order.
 * Removing without splicing leaves an empty slot and the length unchanged, and many expectations
 * turn on that difference between slots and members. Two parameterised suites come later: one
 * changes a group from inside its own update walk, the other brings a script's member in by
 * different routes and checks what the walk reports.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumRandom.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptOwner.hpp"

using lumen::LumBasic;
using lumen::LumCamera;
using lumen::LumCameraList;
using lumen::LumClass;
using lumen::LumG;
using lumen::LumGroup;
using lumen::LumObject;
using lumen::LumTypedGroup;
using lumen::LumTypedGroupBase;
using runtime::Args;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

using Log = std::vector<std::string>;

// A member that writes what happens to it into a shared log.
struct Member : LumBasic {
    // Borrowed from the fixture. Null in a default-constructed member, such as one a group makes
    // from its class, which then records nothing.
    Log* log = nullptr;
    std::string name;
    // A copy of the default camera list as it stood at the last draw. It has to be a copy, because
    // the group puts the defaults back once its draw ends.
    LumCameraList drewOn;
    // Runs after the update is logged, so the entry is there even when the callback removes this
    // member or destroys the group.
    std::function<void()> onUpdate;
    Member() = default;
    Member(Log* l, std::string n) : log(l), name(std::move(n)) {}
    void note(const std::string& what) {
        if (log) log->push_back(what + ":" + name);
    }
    void update(double) override {
        note("update");
        if (onUpdate) onUpdate();
    }
    void draw() override {
        note("draw");
        drewOn = *LumCamera::_defaultCameras;
    }
    // Logged before the base class destroys, so the log order shows when the group began on this
    // member.
    void destroy() override {
        note("destroy");
        LumBasic::destroy();
    }
};
// Adds nothing to its base; it exists so that a test can tell an exact class match from a match on
// a derived class.
struct Special : Member {
    using Member::Member;
};

struct GroupFixture : testing::Test {
    Log log;
    Ref<LumTypedGroup<Member>> group = runtime::make<LumTypedGroup<Member>>();
    // Initialised while the fixture is constructed, before SetUp may make a generator, so TearDown
    // puts back what was there before, null included.
    Ref<lumen::LumRandom> savedRandom = LumG::random;
    void SetUp() override {
        if (!LumG::random) LumG::random = runtime::make<lumen::LumRandom>(std::optional<int32_t>(7));
    }
    void TearDown() override { LumG::random = savedRandom; }

    Ref<Member> member(const std::string& name) { return runtime::make<Member>(&log, name); }
    // Gives one name and a space per slot, with "_" for an empty one: "a _ c " is three slots, the
    // middle one empty. It reads the list itself and not `length`, so tests check the length
    // separately.
    std::string slots() const {
        std::string out;
        for (const auto& m : group->members) out += (m ? m->name : std::string("_")) + " ";
        return out;
    }
    // Call it after the adds that only prepare a test, since earlier ones are not logged. The
    // getters create the signals, so a group that has been through here no longer has null signal
    // fields.
    void listen() {
        group->get_memberAdded()->add([this](Member* m) { log.push_back("added:" + (m ? m->name : "null")); });
        group->get_memberRemoved()->add([this](Member* m) { log.push_back("removed:" + (m ? m->name : "null")); });
    }
};

}  // namespace

TEST_F(GroupFixture, AddFillsTheLowestEmptySlotAndIgnoresNullAndDuplicates) {
    EXPECT_EQ(group->lumenType, 2);
    EXPECT_EQ(group->add(nullptr), nullptr);
    auto a = member("a"), b = member("b"), c = member("c"), d = member("d");
    group->add(a);
    group->add(b);
    group->add(c);
    listen();
    EXPECT_EQ(group->add(a), a);  // already a member: nothing, no signal
    EXPECT_TRUE(log.empty());

    // Without the second argument the slot is only emptied: the length stays 3 and c keeps index
    // 2.
    EXPECT_EQ(group->remove(b), b);
    EXPECT_EQ(group->length, 3);
    EXPECT_EQ(slots(), "a _ c ");
    EXPECT_EQ(group->getFirstNull(), 1);
    // d takes slot 1, the hole b left, so the length does not grow.
    group->add(d);
    EXPECT_EQ(slots(), "a d c ");
    EXPECT_EQ(group->length, 3);

    // With true the slot itself goes, and the length falls from 3 to 2.
    group->remove(c, true);
    EXPECT_EQ(slots(), "a d ");
    EXPECT_EQ(group->length, 2);
    EXPECT_EQ(group->remove(c), nullptr);  // not a member: nothing
    EXPECT_EQ(log, (Log{"removed:b", "added:d", "removed:c"}));
    EXPECT_TRUE(b->exists);  // removal neither kills nor destroys
}

// Plain groups and typed groups search their slots apart: both keep a member behind an empty
// slot once, and fill the lowest empty slot.
TEST(GroupAdd, AMemberBehindAnEmptySlotStaysOnceAndNewOnesFillTheLowestHole) {
    // Generic, so the same steps run on both kinds of group; each call gets a fresh group of 20
    // members in slots 0 to 19.
    auto run = [](auto group) {
        std::vector<Ref<LumObject>> o;
        for (int i = 0; i < 20; ++i) o.push_back(group->add(runtime::make<LumObject>(i, 0)));
        // Leaves holes at 3 and 12. The members re-added next lie behind both holes (19, 13),
        // between them (11) and before them (0); one that was not found again would land in slot 3
        // as a second copy.
        group->remove(o[3]);
        group->remove(o[12]);
        for (int i : {19, 11, 0, 13}) {
            group->add(o[size_t(i)]);
            EXPECT_EQ(group->length, 20) << i;
        }
        // The holes are used up in order: the new object takes 3, the removed o[3] takes 12, and
        // with no hole left o[12] is appended at 20, which makes the length 21.
        auto late = runtime::make<LumObject>();
        group->add(late);
        EXPECT_EQ(group->indexOf(late.get()), 3);
        group->add(o[3]);
        EXPECT_EQ(group->indexOf(o[3].get()), 12);
        EXPECT_EQ(group->getFirstNull(), -1);
        group->add(o[12]);
        EXPECT_EQ(group->indexOf(o[12].get()), 20);
        EXPECT_EQ(group->length, 21);
    };
    run(runtime::make<LumGroup>());
    run(runtime::make<LumTypedGroup<LumObject>>());
}

TEST_F(GroupFixture, AFullGroupReturnsTheObjectWithoutAddingIt) {
    group->set_maxSize(2);
    group->add(member("a"));
    group->add(member("b"));
    listen();
    auto c = member("c");
    // The object comes back whether or not it was taken, so the return value does not tell if
    // there was room; indexOf does.
    EXPECT_EQ(group->add(c), c);
    EXPECT_EQ(group->insert(0, c), c);
    EXPECT_EQ(group->length, 2);
    EXPECT_EQ(group->indexOf(c.get()), -1);
    EXPECT_TRUE(log.empty());
}

TEST_F(GroupFixture, InsertAppendsAtOrPastTheEndAndFillsAnEmptySlot) {
    auto a = member("a"), b = member("b"), c = member("c"), d = member("d"), e = member("e");
    group->add(a);
    group->add(b);
    group->insert(2, c);  // at the end
    // No empty slots are made to reach index 9: with three members in the list, d lands in slot 3.
    group->insert(9, d);  // past the end
    EXPECT_EQ(slots(), "a b c d ");
    group->remove(b);
    group->insert(1, e);  // the empty slot below length
    EXPECT_EQ(slots(), "a e c d ");
    EXPECT_EQ(group->length, 4);
    auto f = member("f");
    group->insert(0, f);  // a slot in use: the others move up
    EXPECT_EQ(slots(), "f a e c d ");
    auto g = member("g");
    group->insert(-1, g);  // a missing neighbour's index: appended
    EXPECT_EQ(slots(), "f a e c d g ");
    EXPECT_EQ(group->length, 6);
}

TEST_F(GroupFixture, LoweringMaxSizeAnnouncesThenDestroysTheCutMembers) {
    for (const char* n : {"a", "b", "c", "d"}) group->add(member(n));
    listen();
    // The sign is dropped, so -5 becomes a limit of 5. Four members fit under it and nothing is
    // cut.
    EXPECT_EQ(group->set_maxSize(-5), 5);
    EXPECT_EQ(group->maxSize, 5);
    EXPECT_TRUE(log.empty());
    // Slot 3 lies outside the new limit of 2, so the marker has to return to 0 or the next
    // rotation would start past the end.
    group->_marker = 3;
    EXPECT_EQ(group->set_maxSize(2), 2);
    // Each member is announced and then destroyed before the next one's turn, so a listener still
    // gets it undestroyed.
    EXPECT_EQ(log, (Log{"removed:c", "destroy:c", "removed:d", "destroy:d"}));
    EXPECT_EQ(slots(), "a b ");
    EXPECT_EQ(group->length, 2);
    EXPECT_EQ(group->_marker, 0);
    log.clear();
    // Zero means no limit, not room for none, so the two members stay.
    group->set_maxSize(0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(group->length, 2);
}

TEST_F(GroupFixture, CountsAndFirstQueries) {
    // -1 says there is no member to count, which is a different answer from 0: members are there,
    // but none is in the state asked for.
    EXPECT_EQ(group->countLiving(), -1);
    EXPECT_EQ(group->countDead(), -1);
    EXPECT_EQ(group->getFirstAlive(), nullptr);
    EXPECT_EQ(group->getFirstDead(), nullptr);
    EXPECT_EQ(group->getFirstExisting(), nullptr);
    EXPECT_EQ(group->getRandom(), nullptr);
    EXPECT_EQ(group->getFirstNull(), -1);

    auto a = member("a"), b = member("b"), c = member("c");
    group->add(a);
    group->add(b);
    group->add(c);
    // Leaves three states: a is dead, b is alive without existing, c is both alive and existing.
    // Counting the living needs both flags and gives 1 (c); counting the dead looks at `alive` and
    // gives 1 (a), so b is in neither count.
    a->kill();
    b->exists = false;  // not existing but still alive
    EXPECT_EQ(group->countLiving(), 1);
    EXPECT_EQ(group->countDead(), 1);
    EXPECT_EQ(group->getFirstAlive(), c.get());
    EXPECT_EQ(group->getFirstDead(), a.get());
    EXPECT_EQ(group->getFirstExisting(), c.get());
    c->kill();
    b->kill();
    EXPECT_EQ(group->countLiving(), 0);
    EXPECT_EQ(group->countDead(), 3);
    // These removals leave three empty slots, so the length alone could not give the -1 expected
    // below.
    group->remove(a);
    group->remove(b);
    group->remove(c);
    EXPECT_EQ(group->countLiving(), -1);  // only empty slots: no member at all
}

TEST_F(GroupFixture, GetRandomStaysInsideTheRangeAndTheList) {
    for (const char* n : {"a", "b", "c", "d"}) group->add(member(n));
    // Repeated because the pick is random: more draws make a pick outside slots 1 and 2 likelier
    // to show. The test does not ask that both names come up.
    for (int i = 0; i < 40; ++i) {
        Member* m = group->getRandom(1, 2);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->name == "b" || m->name == "c") << m->name;
        Member* any = group->getRandom(-3, 99);  // clamped to the list
        ASSERT_NE(any, nullptr);
    }
    // Slot 3 is emptied but still inside the length, so the range 3 to 3 is valid and holds
    // nobody.
    group->remove(group->members[3].get());
    for (int i = 0; i < 40; ++i) {
        Member* m = group->getRandom(3, 3);
        EXPECT_EQ(m, nullptr);  // an empty slot gives nothing
    }
}

TEST_F(GroupFixture, RecycleWithoutLimitRevivesDeadMembersOrCreates) {
    auto a = member("a"), b = member("b");
    group->add(a);
    group->add(b);
    b->kill();
    EXPECT_EQ(group->recycle(), b);  // no class: any dead member
    EXPECT_TRUE(b->alive && b->exists);

    int made = 0;
    // b is alive again and no dead Special is in the group, so recycling has to make a member, and
    // the factory is asked instead of the class.
    Ref<Member> fromFactory = group->recycle(LumClass::of<Special>(), [&] {
        ++made;
        return Ref<Member>(new Member(&log, "factory"));
    });
    EXPECT_EQ(made, 1);  // the factory wins over the class
    EXPECT_EQ(fromFactory->name, "factory");
    EXPECT_EQ(group->length, 3);

    Ref<Special> fromClass = group->recycle<Special>();
    ASSERT_NE(fromClass, nullptr);
    EXPECT_EQ(group->length, 4);
    EXPECT_EQ(group->members[3].get(), fromClass.get());

    // With no dead member to reuse and nothing to make one from, the result is null and the length
    // stays put.
    EXPECT_EQ(group->recycle(), nullptr);  // neither: nothing made, nothing added
    EXPECT_EQ(group->length, 4);

    fromClass->kill();
    // The last argument is the one that asks for no revival: the dead member is handed back as it
    // is, and the caller has to revive it.
    Ref<Special> again = group->recycle<Special>(nullptr, false, false);
    EXPECT_EQ(again, fromClass);
    EXPECT_FALSE(again->exists);  // not revived when asked not to
}

TEST_F(GroupFixture, ForceAsksForTheExactClass) {
    auto special = runtime::make<Special>(&log, "special");
    group->add(special);
    special->kill();
    // The only dead member is a Special. Asked for Member with force, the group passes it over;
    // without force the derived class is good enough.
    EXPECT_EQ(group->getFirstAvailable(LumClass::of<Member>(), true), nullptr);
    EXPECT_EQ(group->getFirstAvailable(LumClass::of<Member>(), false), special.get());
    EXPECT_EQ(group->getFirstAvailable<Special>(true), special.get());
    EXPECT_EQ(group->getFirstAvailable(LumClass(), true), nullptr);  // force without a class: none
    // The forced search finds nobody, so a new Member is made and appended beside the dead
    // Special, which gives two slots.
    Ref<Member> made = group->recycle(LumClass::of<Member>(), nullptr, true);
    EXPECT_NE(made.get(), special.get());
    EXPECT_EQ(group->length, 2);
}

TEST_F(GroupFixture, AFullLimitedGroupRotatesThroughItsSlots) {
    group->set_maxSize(3);
    std::vector<Ref<Member>> got;
    // The first three calls fill slots 0 to 2. From then on the group is full and the marker
    // picks: call four returns slot 0, call five slot 1, leaving the marker at 2. None of these
    // members was killed, so a full limited group hands out members still in use.
    for (int i = 0; i < 5; ++i) got.push_back(group->recycle<Member>());
    EXPECT_EQ(group->length, 3);
    EXPECT_EQ(got[3], got[0]);
    EXPECT_EQ(got[4], got[1]);
    EXPECT_EQ(group->_marker, 2);
    group->remove(got[2].get());
    // The marker moves on even when its slot is empty, here from 2 round to 0, so one hole does
    // not block later calls.
    EXPECT_EQ(group->recycle<Member>(), nullptr);  // the empty slot at the marker: nothing
    EXPECT_EQ(group->_marker, 0);
}

TEST_F(GroupFixture, SortIsStableAndSeesEmptySlots) {
    auto typed = runtime::make<LumTypedGroup<LumObject>>();
    std::vector<Ref<LumObject>> objects;
    // The heights 30, 10, 30, 20, 10 hold two ties. Ascending, the tied pairs keep their order of
    // adding: objects 1, 4, 3, 0, 2. The descending sort starts from that list and again leaves 0
    // ahead of 2.
    for (double y : {30.0, 10.0, 30.0, 20.0, 10.0}) objects.push_back(typed->add(runtime::make<LumObject>(0, y)));
    typed->sort(&lumen::LumSort::byY, lumen::LumSort::ASCENDING);
    std::vector<Ref<LumObject>> expect{objects[1], objects[4], objects[3], objects[0], objects[2]};
    EXPECT_EQ(typed->members, expect);
    typed->sort(&lumen::LumSort::byY, lumen::LumSort::DESCENDING);
    EXPECT_EQ(typed->members[0], objects[0]);
    EXPECT_EQ(typed->members[1], objects[2]);

    group->add(member("a"));
    group->add(member("b"));
    group->remove(group->members[0].get());
    int sawNull = 0;
    // The comparator is called with null for an empty slot and must cope with it. Here one slot
    // holds b and the other is empty, so whether x is null settles which goes first.
    group->sort([&](int32_t order, Member* x, Member* y) {
        sawNull += !x || !y;
        return x ? order : -order;  // members first
    });
    EXPECT_GT(sawNull, 0);
    EXPECT_EQ(slots(), "b _ ");
    // Sorting moves the empty slot to the back but does not drop it.
    EXPECT_EQ(group->length, 2);
}

TEST_F(GroupFixture, KillAndReviveReachTheMembers) {
    auto a = member("a"), b = member("b");
    group->add(a);
    group->add(b);
    // Killed by itself beforehand to show that the group keeps no record of who was dead: its
    // revive brings back a as well as b.
    a->kill();
    group->kill();
    EXPECT_FALSE(b->exists);
    EXPECT_FALSE(group->alive);
    group->revive();
    EXPECT_TRUE(a->alive && a->exists);  // killed before the group, revived with it
    EXPECT_TRUE(b->alive && b->exists);
    EXPECT_TRUE(group->exists);
}

TEST_F(GroupFixture, ClearAnnouncesEveryMemberAndLeavesThemAlone) {
    auto a = member("a"), b = member("b");
    group->add(a);
    group->add(b);
    std::vector<Ref<Member>>* list = &group->members;
    listen();
    group->clear();
    // No "destroy" entries appear: clearing lets go of the members without ending them.
    EXPECT_EQ(log, (Log{"removed:a", "removed:b"}));
    EXPECT_EQ(group->length, 0);
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(a->exists && a->alive);
}

TEST_F(GroupFixture, UpdateAndDrawOnlyReachMembersThatMayRun) {
    auto a = member("a"), b = member("b"), c = member("c");
    group->add(a);
    group->add(b);
    group->add(c);
    // The flags act separately: an inactive member is still drawn and an invisible one still
    // updated, while clearing `exists` further down stops both.
    b->active = false;
    c->visible = false;
    group->update(0.1);
    group->draw();
    EXPECT_EQ(log, (Log{"update:a", "update:c", "draw:a", "draw:b"}));
    log.clear();
    a->exists = false;
    group->update(0.1);
    group->draw();
    EXPECT_EQ(log, (Log{"update:c", "draw:b"}));
}

TEST_F(GroupFixture, AMemberSplicingItselfOutMakesTheWalkSkipTheNext) {
    auto a = member("a"), b = member("b"), c = member("c");
    group->add(a);
    group->add(b);
    group->add(c);
    Member* raw = a.get();
    // Splicing a out of slot 0 moves b into it, and the walk goes on to slot 1, which is now c, so
    // b misses this update. The callback takes a raw pointer because a Ref would keep the member
    // alive and defeat the test.
    a->onUpdate = [this, raw] { group->remove(raw, true); };
    a = nullptr;  // the group held it alone: it must live through its own update
    group->update(0.1);
    EXPECT_EQ(log, (Log{"update:a", "update:c"}));
    EXPECT_EQ(slots(), "b c ");
}

TEST_F(GroupFixture, MembersAddedDuringAWalkAreReached) {
    auto a = member("a"), late = member("late");
    // The walk has to go by the list as it stands, not by a length taken at the start: late
    // arrives in slot 1 while slot 0 is being updated, and gets its turn in the same walk.
    a->onUpdate = [&] { group->add(late); };
    group->add(a);
    group->update(0.1);
    EXPECT_EQ(log, (Log{"update:a", "update:late"}));
}

// A member's update that empties, refills or destroys the group being updated, or lets go of
// its last holder: the walk ends without reading past the list, and the group still works.
struct WalkChange {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    // Gets the fixture's own handle by reference, so that a change can set it to null and not
    // merely act on the group.
    void (*change)(Ref<LumTypedGroup<Member>>& group, Log& log);
    // What slots() should read after the change and one further add of "late".
    const char* slotsAfter;
};

class GroupWalkChanges : public GroupFixture, public testing::WithParamInterface<WalkChange> {};

TEST_P(GroupWalkChanges, TheUpdateWalkEndsSafelyAndTheGroupStillWorks) {
    // A raw pointer, since a second Ref would keep the group alive and the case that drops the
    // last holder would test nothing.
    LumTypedGroup<Member>* raw = group.get();
    for (const char* n : {"a", "b", "c", "d"}) group->add(member(n));
    group->members[0]->onUpdate = [this] { GetParam().change(group, log); };
    raw->update(0.1);  // the fixture's is the only count on the group
    // With the group gone only the log is left to check; it belongs to the fixture and outlives
    // the group.
    if (!group) {
        EXPECT_EQ(log, (Log{"update:a", "update:b", "update:c", "update:d"}));  // kept to the end of its walk
        return;
    }
    // A second walk after the change shows that the interrupted one left the group able to take
    // and update members. A destroyed group takes none, so its expected slots are empty.
    group->add(member("late"));
    log.clear();
    group->update(0.1);
    EXPECT_EQ(slots(), GetParam().slotsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GroupWalkChanges,
    testing::Values(WalkChange{"Empties", [](Ref<LumTypedGroup<Member>>& g, Log&) { g->clear(); }, "late "},
                    WalkChange{"Refills",
                               [](Ref<LumTypedGroup<Member>>& g, Log& log) {
                                   // The list goes from four members to two while the walk is
                                   // still at the first, so an end remembered from the start would
                                   // lie past the list.
                                   g->clear();
                                   for (const char* n : {"x", "y"}) g->add(runtime::make<Member>(&log, n));
                               },
                               "x y late "},
                    WalkChange{"Destroys", [](Ref<LumTypedGroup<Member>>& g, Log&) { g->destroy(); }, ""},
                    WalkChange{"LetsGoOfTheGroup", [](Ref<LumTypedGroup<Member>>& g, Log&) { g = nullptr; },
                               "a b c d late "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupFixture, DrawLendsTheGroupCamerasAndPutsTheDefaultsBack) {
    lumen::LumCameraListRef saved = LumCamera::_defaultCameras;
    auto main = runtime::make<LumCamera>(0, 0, 10, 10), hud = runtime::make<LumCamera>(0, 0, 10, 10);
    LumCamera::_defaultCameras = std::make_shared<LumCameraList>(LumCameraList{main});
    // Keeps the same shared list, so the comparisons below check that this very list is put back
    // and not just an equal one.
    lumen::LumCameraListRef defaults = LumCamera::_defaultCameras;

    auto a = member("a");
    group->add(a);
    group->draw();
    EXPECT_EQ(a->drewOn, (LumCameraList{main}));
    group->set_cameras(std::make_shared<LumCameraList>(LumCameraList{hud}));
    group->draw();
    EXPECT_EQ(a->drewOn, (LumCameraList{hud}));
    EXPECT_EQ(LumCamera::_defaultCameras, defaults);

    a->onUpdate = nullptr;
    // Added behind a, so the draw has already swapped in the group's cameras when this one throws.
    struct Thrower : Member {
        void draw() override { throw runtime::Exception("draw failed"); }
    };
    group->add(runtime::make<Thrower>());
    EXPECT_THROW(group->draw(), runtime::Exception);
    EXPECT_EQ(LumCamera::_defaultCameras, defaults);  // put back even when a member throws
    // The default cameras are shared by the whole program, so later tests would otherwise draw on
    // this one's.
    LumCamera::_defaultCameras = saved;
}

TEST_F(GroupFixture, IteratorKeepsItsLengthAndSkipsWhatItShould) {
    auto a = member("a"), b = member("b"), c = member("c");
    group->add(a);
    group->add(b);
    group->add(c);
    group->remove(b);
    // The length is fixed here at 3 but the slots are read as the walk reaches them. So late, put
    // into slot 1 afterwards, is seen; c in slot 2 is turned down by the filter; later in slot 3
    // lies beyond the end.
    Ref<lumen::LumTypedGroupIterator> it = group->iterator([](LumBasic* m) { return static_cast<Member*>(m)->name != "c"; });
    group->add(member("late"));   // fills the empty slot 1: visited
    group->add(member("later"));  // a new slot: beyond the iterator's length
    std::string seen;
    while (it->hasNext()) seen += static_cast<Member*>(it->next())->name + " ";
    EXPECT_EQ(seen, "a late ");
    EXPECT_EQ(it->next(), nullptr);
}

TEST_F(GroupFixture, ForEachFamilyAndRecursion) {
    auto inner = runtime::make<LumGroup>();
    auto outer = runtime::make<LumGroup>();
    auto a = member("a"), b = member("b"), x = member("x");
    inner->add(x);
    outer->add(a);
    outer->add(inner);
    outer->add(b);
    b->kill();
    std::string seen;
    // The walk hands out the base type, and the inner group comes through it as well, so the cast
    // tells members from the group.
    auto name = [&](LumBasic* m) {
        auto* member = dynamic_cast<Member*>(m);
        seen += member ? member->name : std::string("group");
        seen += " ";
    };
    outer->forEach(name);
    EXPECT_EQ(seen, "a group b ");
    seen.clear();
    outer->forEach(name, true);
    EXPECT_EQ(seen, "a x group b ");  // the inner group's members before the group itself
    seen.clear();
    outer->forEachAlive(name, true);
    EXPECT_EQ(seen, "a x group ");
    seen.clear();
    outer->forEachDead(name);
    EXPECT_EQ(seen, "b ");
    seen.clear();
    // Reviving and then clearing `exists` leaves b alive but not existing, so the next walk shows
    // that forEachExists goes by that flag.
    b->revive();
    b->exists = false;
    outer->forEachExists(name);
    EXPECT_EQ(seen, "a group ");
    seen.clear();
    // The walk by type looks at the class alone: b is reached although it does not exist, and the
    // inner group is left out while its member x is found through recursion.
    outer->forEachOfType<Member>([&](Member* m) { seen += m->name + " "; }, true);
    EXPECT_EQ(seen, "a x b ");
}

TEST_F(GroupFixture, ReplaceAnnouncesTheOldThenTheNew) {
    auto a = member("a"), b = member("b"), c = member("c");
    group->add(a);
    group->add(b);
    listen();
    // The newcomer takes the old member's own slot, so b keeps its index. Asked again, the group
    // no longer holds a and returns null without a signal.
    EXPECT_EQ(group->replace(a.get(), c.get()), c);
    EXPECT_EQ(slots(), "c b ");
    EXPECT_EQ(log, (Log{"removed:a", "added:c"}));
    EXPECT_EQ(group->replace(a.get(), c.get()), nullptr);
}

TEST_F(GroupFixture, DestroyTakesTheMembersAndTheSignalsWithIt) {
    auto a = member("a");
    group->add(a);
    listen();
    // A second holder on the signal, so it can still be asked whether it was destroyed after the
    // group has dropped its own.
    auto added = group->_memberAdded;
    group->destroy();
    EXPECT_FALSE(group->exists);
    EXPECT_FALSE(a->exists);
    // The listener is attached, yet no "removed" entry appears: destroying the group does not
    // announce its members.
    EXPECT_EQ(log, (Log{"destroy:a"}));
    EXPECT_EQ(group->_memberAdded, nullptr);
    EXPECT_TRUE(added->destroyed());
    EXPECT_FALSE(group->hasMembers());
    // After destroy the length no longer describes the list, so hasMembers is the one to ask.
    EXPECT_EQ(group->length, 1);  // keeps its value
    EXPECT_EQ(group->remove(a), nullptr);
    EXPECT_EQ(group->add(member("b")), nullptr);
    EXPECT_TRUE(Reflect::field(Dynamic(group), "members").isNull());
}

TEST_F(GroupFixture, SignalsAreMadeOnFirstUse) {
    // Reads the field directly, because the getter would create the signal and spoil the check.
    EXPECT_EQ(group->_memberAdded, nullptr);
    group->add(member("a"));  // nobody listens: no signal object
    EXPECT_EQ(group->_memberAdded, nullptr);
    EXPECT_EQ(group->get_memberAdded(), group->get_memberAdded());
    EXPECT_NE(group->_memberAdded, nullptr);
}

TEST(GroupStatics, ResolveGroupAndOverlaps) {
    auto plain = runtime::make<LumObject>();
    auto group = runtime::make<LumGroup>();
    EXPECT_EQ(LumTypedGroupBase::resolveGroup(nullptr), nullptr);
    EXPECT_EQ(LumTypedGroupBase::resolveGroup(plain.get()), nullptr);
    EXPECT_EQ(LumTypedGroupBase::resolveGroup(group.get()), group.get());

    // A sprite group (kind 4) resolves to its inner group through the hook it installs.
    auto spriteGroup = runtime::make<LumObject>();
    spriteGroup->lumenType = 4;
    EXPECT_EQ(LumTypedGroupBase::resolveGroup(spriteGroup.get()), nullptr);
    // Static so that the lambda can reach it without a capture, which would keep it from
    // converting to a plain function pointer.
    static LumTypedGroupBase* inner;
    inner = group.get();
    // The hook is shared by the whole program, so it is kept here and put back before the rest of
    // the test.
    auto savedHook = LumTypedGroupBase::spriteGroupResolver;
    LumTypedGroupBase::spriteGroupResolver = [](LumBasic*) { return inner; };
    EXPECT_EQ(LumTypedGroupBase::resolveGroup(spriteGroup.get()), group.get());
    LumTypedGroupBase::spriteGroupResolver = savedHook;

    auto a = runtime::make<LumObject>(), b = runtime::make<LumObject>(), c = runtime::make<LumObject>();
    group->add(a);
    group->add(b);
    group->add(c);
    // Empties slot 0, so the query must step over it. b in slot 1 then answers yes and the walk
    // stops, which is why c is missing from the list of those asked.
    group->remove(a);
    std::vector<LumBasic*> asked;
    bool hit = LumTypedGroupBase::overlaps(
        [&](LumBasic* m, double x, double y, bool screen, LumCamera* cam) {
            asked.push_back(m);
            EXPECT_EQ(x, 1.5);
            EXPECT_EQ(y, 2.5);
            EXPECT_TRUE(screen);
            EXPECT_EQ(cam, nullptr);
            return m == b.get();
        },
        group.get(), 1.5, 2.5, true, nullptr);
    EXPECT_TRUE(hit);
    EXPECT_EQ(asked, (std::vector<LumBasic*>{b.get()}));
    // The callback would agree to anything, so the false can only come from there being no group.
    EXPECT_FALSE(LumTypedGroupBase::overlaps([](LumBasic*, double, double, bool, LumCamera*) { return true; }, nullptr, 0,
                                             0, false, nullptr));
}

TEST(GroupByName, ScriptsSeeTheSameGroup) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.group.LumTypedGroup");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->superClass(), runtime::Type::resolveClass("lumen.LumBasic"));
    // The constructor treats its limit like the setter does: -3 is read back as 3.
    Dynamic size[] = {-3};
    Dynamic g = runtime::Type::createInstance(cls, size);
    // Does not count as a holder; `g` has to stay in scope for as long as this pointer is used.
    auto* group = g.as<LumGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Reflect::getProperty(g, "maxSize").toInt(), 3);
    EXPECT_EQ(Reflect::field(g, "lumenType").toInt(), 2);

    std::vector<std::string> added;
    Dynamic listener[] = {Dynamic::function([&](runtime::Args a) {
        added.push_back(a[0].object() ? "member" : "null");
        return Dynamic();
    })};
    Dynamic signal = Reflect::getProperty(g, "memberAdded");  // made by the read
    ASSERT_TRUE(signal.isInstance());
    Reflect::callMethod(signal, "add", listener);

    auto a = runtime::make<LumObject>(0, 5), b = runtime::make<LumObject>(0, 1);
    Dynamic one[] = {Dynamic(a)};
    EXPECT_EQ(Reflect::callMethod(g, "add", one).object(), a.get());
    Dynamic two[] = {Dynamic(b)};
    Reflect::callMethod(g, "add", two);
    EXPECT_EQ(added.size(), 2u);
    EXPECT_EQ(Reflect::field(g, "length").toInt(), 2);
    EXPECT_EQ(Reflect::field(g, "members").arr().length(), 2);

    // maxSize as a property cuts the list; as a plain field it only stores.
    Reflect::setField(g, "maxSize", 1);
    EXPECT_EQ(group->length, 2);
    Reflect::setProperty(g, "maxSize", 1);
    EXPECT_EQ(group->length, 1);
    EXPECT_FALSE(b->exists);  // destroyed with its slot
    // Lifts the limit again; at 1 the group would be full and the next add would be ignored.
    Reflect::setProperty(g, "maxSize", 0);

    // Sort and walk with script functions.
    Reflect::callMethod(g, "add", two);
    Dynamic byY = Reflect::field(Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumSort")), "byY");
    Dynamic sortArgs[] = {byY};
    // b was added behind a but stands at height 1 against 5, so it moves to the front, destroyed
    // or not.
    Reflect::callMethod(g, "sort", sortArgs);
    EXPECT_EQ(group->members[0].get(), b.get());
    int visits = 0;
    Dynamic walkArgs[] = {Dynamic::function([&](runtime::Args a) {
        visits += a[0].as<LumObject>() != nullptr;
        return Dynamic();
    })};
    Reflect::callMethod(g, "forEachAlive", walkArgs);
    EXPECT_EQ(visits, 1);  // b was destroyed, so it does not exist

    // Recycle by class value.
    Dynamic recycleArgs[] = {Dynamic::classValue(runtime::Type::resolveClass("lumen.LumObject"))};
    Dynamic made = Reflect::callMethod(g, "recycle", recycleArgs);
    EXPECT_EQ(made.object(), b.get());  // the dead one, revived
    EXPECT_TRUE(b->exists);
    Dynamic basicClass[] = {Dynamic::classValue(runtime::Type::resolveClass("lumen.LumBasic"))};
    // Recycling has just revived b, and a existed all along, so there is no member left to reuse.
    Dynamic first = Reflect::callMethod(g, "getFirstAvailable", basicClass);
    EXPECT_TRUE(first.isNull());
    Dynamic resolved = Reflect::callMethod(Dynamic::classValue(cls), "resolveGroup", Args{&g, 1});
    EXPECT_EQ(resolved.object(), group);

    // A typed group refuses by name what is not of its member type, naming itself and the type;
    // a null it ignores.
    auto typed = runtime::make<LumTypedGroup<LumObject>>();
    Dynamic basic = Dynamic(runtime::make<LumBasic>());
    Dynamic notAnObject[] = {basic};
    try {
        // A call by name has no compile-time type to stop it, so the group checks the element
        // while running and throws. The whole message is compared, so a change of its wording
        // shows up here.
        Reflect::callMethod(Dynamic(typed), "add", notAnObject);
        ADD_FAILURE() << "a LumBasic was added to a group of LumObject";
    } catch (const runtime::Exception& e) {
        EXPECT_EQ(e.value().toString(), "LumTypedGroup<LumObject>.add: wrong type for an element: expected LumObject, got LumBasic");
    }
    Dynamic nothing[] = {Dynamic()};
    EXPECT_TRUE(Reflect::callMethod(Dynamic(typed), "add", nothing).isNull());
    EXPECT_EQ(typed->length, 0);
}

namespace {

// A bare owner, just enough for a test to make objects in a script's name.
struct MarkingOwner final : runtime::ScriptOwner {
    MarkingOwner() : ScriptOwner("mods/scripts/a.lua", {1000, 10, 1 << 20}) {}
};

// A member whose update notes whether the walk told the slowness rule it is at a script's object.
struct Told : Member {
    bool atScripts = false;
    // Replaces the logging update of its base, so neither the log nor the callback plays a part.
    // The answer is read during the update because it only holds for the member whose turn it is.
    void update(double) override { atScripts = runtime::ScriptBudget::atScriptsObjects(); }
};

// One route by which a member can enter a group. `put` is handed a group that already has a game
// member in slot 0 and has been updated once.
struct Writer {
    const char* name;
    void (*put)(LumGroup& group, LumBasic* member);
};

const Writer kWriters[] = {
    {"Add", [](LumGroup& g, LumBasic* m) { g.addBasic(m); }},
    {"Insert", [](LumGroup& g, LumBasic* m) { g.insertBasic(0, m); }},
    {"InsertEach", [](LumGroup& g, LumBasic* m) { g.insertEachBasic(0, {m}); }},
    {"Replace",
     [](LumGroup& g, LumBasic* m) {
         // A second game member goes in just to be replaced, so the one the test watches keeps its
         // slot.
         const Ref<Told> game = runtime::make<Told>();
         g.addBasic(game.get());
         g.replaceBasic(game.get(), m);
     }},
    {"MembersField",
     [](LumGroup& g, LumBasic* m) {
         // The new list must carry on the member already there, since writing the field replaces
         // the list whole. The length is a separate field and is set to match.
         const Dynamic kept = Dynamic::instance(g.members.front().get());
         Reflect::setProperty(Dynamic::instance(&g), "members", Dynamic::array({kept, Dynamic::instance(m)}));
         g.length = 2;
     }},
    {"BehindTheWriters",
     [](LumGroup& g, LumBasic* m) {
         // Goes straight into the vector, so none of the group's own methods gets to notice the
         // newcomer; the length is brought in line by hand.
         g.members.push_back(Ref<LumBasic>(m));
         g.length = int32_t(g.members.size());
     }},
};

class GroupMakers : public ::testing::TestWithParam<Writer> {};

}  // namespace

// A group's walk tells the slowness rule of each member a script made, however the member came
// in, and of the game's members beside it.
TEST_P(GroupMakers, AWalkTellsOfAScriptsMemberHoweverItCameIn) {
    const auto owner = std::make_shared<MarkingOwner>();
    Ref<Told> made;
    {
        // Both guards must be alive while the object is made for it to carry a script's mark. They
        // end with the block, so the game member made after it has mark 0.
        const runtime::ScriptOwner::Running running(owner.get());
        const runtime::ScriptRun script;
        made = runtime::make<Told>();
    }
    ASSERT_NE(made->scriptMark(), 0u);
    const Ref<LumGroup> group = runtime::make<LumGroup>();
    const Ref<Told> game = runtime::make<Told>();
    EXPECT_EQ(game->scriptMark(), 0u);
    group->addBasic(game.get());
    // A walk before the script's member comes in, so that something the group remembered from it
    // would by now be out of date.
    group->update(0);
    GetParam().put(*group, made.get());
    group->update(0);
    // The report must change from member to member. With "Insert" the script's member stands in
    // slot 0 and the game's in slot 1, so the flag has to be true for the first, false again for
    // the second, and false once the walk is over.
    EXPECT_TRUE(made->atScripts) << GetParam().name;
    EXPECT_FALSE(game->atScripts) << GetParam().name;
    EXPECT_FALSE(runtime::ScriptBudget::atScriptsObjects()) << "the walk's end";
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupMakers, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });
