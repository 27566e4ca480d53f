// Groups that grow large and groups asked to hold themselves: adding members one by one stays
// linear with the same slots filled as in a small group, and a group (or sprite group) never
// takes itself or a group that holds it, by any method, with nothing of the member changed.

#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "lumen/LumBasic.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "support/ThreadClock.hpp"

using lumen::LumBasic;
using lumen::LumGroup;
using lumen::LumSprite;
using lumen::LumTypedSpriteGroup;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Seconds the thread ran `work` for: other processes taking the processor meanwhile are no part
// of it, so the ratios below hold on a loaded machine.
template <class Work>
double ranFor(Work&& work) {
    const double start = bmtest::threadSeconds();
    work();
    return bmtest::threadSeconds() - start;
}

std::vector<Ref<LumBasic>> basics(size_t n) {
    std::vector<Ref<LumBasic>> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(runtime::make<LumBasic>());
    return out;
}

double secondsToAdd(const std::vector<Ref<LumBasic>>& members) {
    auto g = runtime::make<LumGroup>();
    const double took = ranFor([&] {
        for (const Ref<LumBasic>& m : members) g->add(m.get());
    });
    EXPECT_EQ(g->length, int32_t(members.size()));
    return took;
}

// Large enough that the group keeps its index; the same answers as a walk would give.
TEST(GroupGrowth, ALargeGroupFillsTheSameSlotsAsASmallOne) {
    const auto members = basics(3000);
    auto g = runtime::make<LumGroup>();
    for (const auto& m : members) g->add(m.get());
    ASSERT_EQ(g->length, 3000);

    // Present already, at the front or the back: nothing changes.
    g->add(members[0].get());
    g->add(members[2999].get());
    EXPECT_EQ(g->length, 3000);
    EXPECT_EQ(g->indexOf(members[2999].get()), 2999);

    // Emptied slots are filled lowest first, then the list grows again.
    g->remove(members[1500].get());
    g->remove(members[5].get());
    EXPECT_EQ(g->getFirstNull(), 5);
    auto a = runtime::make<LumBasic>(), b = runtime::make<LumBasic>(), c = runtime::make<LumBasic>();
    g->add(a.get());
    g->add(b.get());
    g->add(c.get());
    EXPECT_EQ(g->indexOf(a.get()), 5);
    EXPECT_EQ(g->indexOf(b.get()), 1500);
    EXPECT_EQ(g->indexOf(c.get()), 3000);
    EXPECT_EQ(g->length, 3001);
    EXPECT_EQ(g->indexOf(members[5].get()), -1);

    // Spliced out at the front and put back in: one slot, at the end.
    g->remove(members[0].get(), true);
    g->add(members[0].get());
    EXPECT_EQ(g->indexOf(members[0].get()), 3000);
    EXPECT_EQ(g->length, 3001);

    // The list changed by hand (as the play screen drops its first note) is read again.
    g->members.erase(g->members.begin());
    --g->length;
    g->add(members[1].get());  // it was the first member and is gone now
    EXPECT_EQ(g->indexOf(members[1].get()), 3000);
    g->add(members[2].get());  // still there
    EXPECT_EQ(g->length, 3001);

    // Written whole by name: the new list holds.
    std::vector<Dynamic> list;
    for (size_t i = 0; i < 2000; ++i) list.push_back(Dynamic::instance(members[i].get()));
    runtime::Reflect::setField(Dynamic::instance(g.get()), "members", Dynamic::array(std::move(list)));
    g->length = 2000;
    g->add(members[10].get());
    g->add(members[2500].get());
    EXPECT_EQ(g->length, 2001);
    EXPECT_EQ(g->indexOf(members[2500].get()), 2000);
}

// A line of 100,000 letters used to walk the whole group for every letter.
TEST(GroupGrowth, AddingManyMembersTakesTimeInProportionToTheirNumber) {
    const auto few = basics(10000), many = basics(100000);
    // The best of a few runs: a busy machine slows single runs, not the shape of the growth.
    const auto best = [](const auto& members) {
        double out = secondsToAdd(members);
        for (int i = 0; i < 2; ++i) out = std::min(out, secondsToAdd(members));
        return out;
    };
    const double small = std::max(best(few), 1e-4);
    const double large = best(many);
    // Ten times the members: about ten times the time; a walk per add would be a hundred.
    EXPECT_LT(large / small, 35.0) << small << " s for 10k, " << large << " s for 100k";
}

// A sprite group adds through the same index: its own adds are linear too.
TEST(GroupGrowth, ASpriteGroupOfManySpritesKeepsEachOnce) {
    auto g = runtime::make<LumTypedSpriteGroup>(0, 0, 0);
    std::vector<Ref<LumSprite>> sprites;
    for (int i = 0; i < 2000; ++i) {
        sprites.push_back(runtime::make<LumSprite>(double(i), 0));
        g->add(sprites.back().get());
    }
    g->add(sprites[100].get());
    EXPECT_EQ(g->get_length(), 2000);
    EXPECT_EQ(sprites[100]->x, 100);  // not moved by the group a second time
    g->remove(sprites[1999].get(), true);
    EXPECT_EQ(g->get_length(), 1999);
    EXPECT_EQ(g->group->indexOf(sprites[1999].get()), -1);
}

// An event that puts one more sprite in a group and adds that group to the screen again (a
// chart's "Dadbattle Spotlight" rows): the member already there is found before any walk of
// what it holds, so many events stay linear.
double secondsToReAdd(int events, bool spriteGroupOuter) {
    auto screen = runtime::make<LumGroup>();
    auto outerSprites = runtime::make<LumTypedSpriteGroup>(0, 0, 0);
    auto smoke = runtime::make<LumTypedSpriteGroup>(0, 0, 0);
    std::vector<Ref<LumSprite>> sprites;
    for (int i = 0; i < events; ++i) sprites.push_back(runtime::make<LumSprite>(double(i), 0));
    const double took = ranFor([&] {
        for (int i = 0; i < events; ++i) {
            smoke->add(sprites[size_t(i)].get());
            if (spriteGroupOuter) outerSprites->add(smoke.get());
            else screen->add(smoke.get());
        }
    });
    EXPECT_EQ(smoke->get_length(), events);
    EXPECT_EQ(spriteGroupOuter ? outerSprites->get_length() : screen->length, 1);
    return took;
}

TEST(GroupGrowth, AGroupAddedAgainAndAgainIsNotWalkedEachTime) {
    for (const bool spriteGroupOuter : {false, true}) {
        SCOPED_TRACE(spriteGroupOuter ? "into a sprite group" : "into a group");
        const auto best = [&](int events) {
            double out = secondsToReAdd(events, spriteGroupOuter);
            for (int i = 0; i < 2; ++i) out = std::min(out, secondsToReAdd(events, spriteGroupOuter));
            return std::max(out, 1e-5);
        };
        const double small = best(3000);
        const double large = best(30000);
        // A walk of the growing group on every add would make it a hundred times as long.
        EXPECT_LT(large / small, 30.0) << small << " s for 3,000 events, " << large << " s for 30,000";
    }
}

// Many members inserted at one place in one go (the notes due in one frame, at the front of the
// notes) stand, count and are announced exactly as when inserted there one by one.
struct InsertCase {
    const char* name;
    size_t members;   // in the group before
    int32_t maxSize;  // 0: none
    bool emptyFirst;  // slot 0 emptied (removed without splicing) before
    // The objects inserted: fresh ones by number (from 1000), or members of the group by their
    // slot (negative: slot -k - 1), or null (INT32_MIN).
    std::vector<int> inserted;
};

const InsertCase kInsertCases[] = {
    {"IntoAnEmptyGroup", 0, 0, false, {1000, 1001, 1002, 1003}},
    {"BeforeMembers", 5, 0, false, {1000, 1001, 1002}},
    {"TheFirstFillsAnEmptiedSlot", 5, 0, true, {1000, 1001, 1002}},
    {"MembersAndRepeatsAreLeft", 5, 0, false, {1000, -3, 1001, 1000, INT32_MIN, 1002, -1}},
    {"UpToTheLimit", 5, 7, false, {1000, 1001, 1002, 1003}},
    {"IntoALargeGroup", 3000, 0, false, {1000, -2500, 1001, 1002, 1001}},
    {"ManyRepeats", 10, 0, false, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013,
                                   1014, 1015, 1016, 1017, 1018, 1019, 1000, 1005, -4}},
};

TEST(GroupGrowth, ManyInsertedAtOnePlaceStandAsInsertedOneByOne) {
    for (const InsertCase& c : kInsertCases) {
        SCOPED_TRACE(c.name);
        std::vector<Ref<LumBasic>> made = basics(c.members);
        std::vector<Ref<LumBasic>> fresh = basics(2000);
        auto build = [&](std::vector<std::string>& announced) {
            auto g = runtime::make<LumGroup>(c.maxSize);
            for (const auto& m : made) g->add(m.get());
            if (c.emptyFirst) g->remove(made[0].get());
            g->get_memberAdded()->add([&announced, &fresh](LumBasic* m) {
                for (size_t k = 0; k < fresh.size(); ++k)
                    if (fresh[k].get() == m) announced.push_back(std::to_string(1000 + k));
            });
            std::vector<LumBasic*> objects;
            for (int k : c.inserted)
                objects.push_back(k == INT32_MIN ? nullptr : k >= 1000 ? fresh[size_t(k - 1000)].get() : made[size_t(-k - 1)].get());
            return std::make_pair(g, objects);
        };
        std::vector<std::string> oneByOneSaid, togetherSaid;
        auto [oneByOne, objects] = build(oneByOneSaid);
        for (LumBasic* o : objects) oneByOne->insertBasic(0, o);
        auto [together, same] = build(togetherSaid);
        together->insertEachBasic(0, same);
        EXPECT_EQ(together->length, oneByOne->length);
        EXPECT_EQ(together->members, oneByOne->members);
        EXPECT_EQ(togetherSaid, oneByOneSaid);
        for (LumBasic* o : objects)
            if (o) EXPECT_EQ(together->indexOf(o), oneByOne->indexOf(o));
    }
}

double secondsToInsertAtTheFront(size_t count) {
    const auto members = basics(count);
    std::vector<LumBasic*> objects;
    for (const auto& m : members) objects.push_back(m.get());
    auto g = runtime::make<LumGroup>();
    const double took = ranFor([&] { g->insertEachBasic(0, objects); });
    EXPECT_EQ(g->length, int32_t(count));
    return took;
}

TEST(GroupGrowth, ManyInsertedAtTheFrontTakeTimeInProportionToTheirNumber) {
    const auto best = [](size_t count) {
        double out = secondsToInsertAtTheFront(count);
        for (int i = 0; i < 2; ++i) out = std::min(out, secondsToInsertAtTheFront(count));
        return std::max(out, 1e-5);
    };
    const double small = best(10000), large = best(100000);
    // One move of the members per insert would make it a hundred times as long.
    EXPECT_LT(large / small, 35.0) << small << " s for 10k, " << large << " s for 100k";
}

// ---- holding itself ----

struct HoldCase {
    const char* name;
    // Makes the call; returns the group that must be left as it was.
    std::function<void()> call;
};

TEST(GroupHoldsItself, EveryWayOfAddingAGroupToItselfIsRefused) {
    auto outer = runtime::make<LumGroup>();
    auto inner = runtime::make<LumGroup>();
    auto innermost = runtime::make<LumGroup>();
    outer->add(inner.get());
    inner->add(innermost.get());
    auto spriteGroup = runtime::make<LumTypedSpriteGroup>(10, 20, 0);
    auto nested = runtime::make<LumTypedSpriteGroup>(0, 0, 0);
    spriteGroup->add(nested.get());
    innermost->add(spriteGroup.get());
    const Dynamic byName = Dynamic::instance(outer.get());

    const HoldCase cases[] = {
        {"add itself", [&] { outer->add(outer.get()); }},
        {"add its holder", [&] { innermost->add(outer.get()); }},
        {"insert itself", [&] { outer->insert(0, outer.get()); }},
        {"insert its holder", [&] { inner->insert(0, outer.get()); }},
        {"replace a member with itself", [&] { outer->replace(inner.get(), outer.get()); }},
        {"add itself by name",
         [&] {
             const Dynamic args[] = {byName};
             runtime::Reflect::callMethod(byName, "add", runtime::Args(args, 1));
         }},
        {"insert itself by name",
         [&] {
             const Dynamic args[] = {Dynamic(0), byName};
             runtime::Reflect::callMethod(byName, "insert", runtime::Args(args, 2));
         }},
        {"members written with itself",
         [&] { runtime::Reflect::setField(byName, "members", Dynamic::array(std::vector<Dynamic>{byName})); }},
        {"a sprite group adds itself", [&] { spriteGroup->add(spriteGroup.get()); }},
        {"a sprite group inserts itself", [&] { spriteGroup->insert(0, spriteGroup.get()); }},
        {"a sprite group inside adds its holder", [&] { nested->add(spriteGroup.get()); }},
        {"a sprite group's inner group takes the sprite group", [&] { spriteGroup->group->add(spriteGroup.get()); }},
        {"a group adds the group holding the sprite group holding it", [&] { nested->group->add(spriteGroup.get()); }},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t lengths[] = {outer->length, inner->length, innermost->length, spriteGroup->get_length(),
                                   nested->get_length()};
        const double x = spriteGroup->x;
        try {
            c.call();
            ADD_FAILURE() << "not refused";
        } catch (const runtime::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("a group cannot hold itself or a group that holds it"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(outer->length, lengths[0]);
        EXPECT_EQ(inner->length, lengths[1]);
        EXPECT_EQ(innermost->length, lengths[2]);
        EXPECT_EQ(spriteGroup->get_length(), lengths[3]);
        EXPECT_EQ(nested->get_length(), lengths[4]);
        EXPECT_EQ(spriteGroup->x, x);
        EXPECT_EQ(outer->indexOf(outer.get()), -1);
    }
    // The game goes on: the groups update and take ordinary members.
    outer->update(0.016);
    auto plain = runtime::make<LumBasic>();
    EXPECT_EQ(outer->add(plain.get()), plain.get());
    auto sibling = runtime::make<LumGroup>();
    EXPECT_EQ(inner->add(sibling.get()), sibling.get());  // a group that holds none of them
    EXPECT_EQ(innermost->indexOf(spriteGroup.get()), 0);
}

}  // namespace
