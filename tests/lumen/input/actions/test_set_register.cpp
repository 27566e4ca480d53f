// The activation register of the action manager: which set index each device uses, the sets'
// flags that follow from it, and the manager's answers that read it.

#include <gtest/gtest.h>

#include <vector>

#include "lumen/input/actions/ActionSetRegister.hpp"
#include "lumen/input/actions/LumActionManager.hpp"
#include "lumen/input/actions/LumActionSet.hpp"

namespace lumen {
namespace {

using D = LumInputDevice;

// Names follow position, s0, s1 and so on, so a set's name tells the index it was made with. The
// register refers to sets by that index alone.
ActionSetRegister::Sets makeSets(int n) {
    ActionSetRegister::Sets sets;
    for (int i = 0; i < n; ++i) sets.push_back(runtime::make<LumActionSet>("s" + std::to_string(i)));
    return sets;
}

// Copies the flags out in list order, so one assertion compares them all and a failure prints the
// whole pattern.
std::vector<bool> flags(const ActionSetRegister::Sets& sets) {
    std::vector<bool> out;
    for (const auto& s : sets) out.push_back(s->active);
    return out;
}

TEST(SetRegister, ActivatingForAllDevicesLeavesSteamAlone) {
    auto r = runtime::make<ActionSetRegister>();
    r->activate(0, D::GAMEPAD, 2);  // a per-gamepad entry that ALL then clears
    r->activate(1, D::ALL, -1);
    EXPECT_EQ(r->mouseSet, 1);
    EXPECT_EQ(r->keyboardSet, 1);
    EXPECT_EQ(r->gamepadAllSet, 1);
    // The entry for gamepad 2 had grown the list to three places. Activating for ALL overwrites
    // the 0 there with -1 and keeps the length, because a position in this list is a gamepad id.
    EXPECT_EQ(r->gamepadSets, (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_EQ(r->steamControllerAllSet, -1);
    EXPECT_TRUE(r->steamControllerSets.empty());

    // Clearing for no device ends every record, whatever set it named.
    r->setActivate(0, D::NONE, -1);
    EXPECT_EQ(r->mouseSet, -1);
    EXPECT_EQ(r->keyboardSet, -1);
    EXPECT_EQ(r->gamepadAllSet, -1);
}

TEST(SetRegister, MarkActiveSetsFollowsTheRecords) {
    // In perGamepad the position is a gamepad id and the value a set index, with -1 for no set.
    // The field sets is how many sets exist, which lets a case name an index past the end.
    struct Case {
        const char* what;
        int32_t gamepadAll;
        std::vector<int32_t> perGamepad;
        int sets;
        std::vector<bool> active;
    };
    // The last two cases differ in whether the all-gamepads index names a real set. With 0 of two
    // sets it does, so the entry 1 is ignored and s1 stays off. With 5 of two it does not, so the
    // entry 1 counts and s1 goes on.
    const Case cases[] = {
        {"one pad names set 2", -1, {2}, 3, {false, false, true}},
        {"an index past the list", -1, {2}, 2, {false, false}},
        {"the all-gamepads set hides the entries", 0, {1}, 2, {true, false}},
        {"an all-gamepads index past the list leaves the entries", 5, {-1, 1}, 2, {false, true}},
    };
    for (const Case& c : cases) {
        auto r = runtime::make<ActionSetRegister>();
        // The records are written straight into the fields, so the case tests markActiveSets
        // without relying on activate.
        r->gamepadAllSet = c.gamepadAll;
        r->gamepadSets = c.perGamepad;
        auto sets = makeSets(c.sets);
        r->markActiveSets(sets);
        EXPECT_EQ(flags(sets), c.active) << c.what;
    }
}

TEST(SetRegister, EntriesGrowTheListsAndNegativeIdsWriteNothing) {
    auto r = runtime::make<ActionSetRegister>();
    r->activate(2, D::GAMEPAD, 0);
    // Writing for gamepad 3 when the list holds one entry must fill the gap: ids 1 and 2 get -1,
    // not 0, since 0 would name the first set.
    r->activate(4, D::GAMEPAD, 3);
    EXPECT_EQ(r->gamepadSets, (std::vector<int32_t>{2, -1, -1, 4}));
    r->activate(3, D::GAMEPAD, -2);  // no gamepad is active
    r->activate(3, D::STEAM_CONTROLLER, -2);  // no Steam controller either
    // A negative id that names no device must be dropped before it is used as a position in the
    // list.
    r->activate(3, D::GAMEPAD, -7);
    EXPECT_EQ(r->gamepadSets, (std::vector<int32_t>{2, -1, -1, 4}));
    EXPECT_TRUE(r->steamControllerSets.empty());
    r->activate(1, D::STEAM_CONTROLLER, 1);
    EXPECT_EQ(r->steamControllerSets, (std::vector<int32_t>{-1, 1}));
    // NONE clears the entries naming the index, even when told to activate.
    r->setActivate(4, D::GAMEPAD, LumInputDeviceID::NONE, true);
    EXPECT_EQ(r->gamepadSets, (std::vector<int32_t>{2, -1, -1, -1}));

    auto sets = makeSets(3);
    // The flag starts raised although no record names set 0, which shows that markActiveSets also
    // lowers flags. Set 2 comes from gamepad 0 and set 1 from Steam controller 1.
    sets[0]->active = true;
    r->markActiveSets(sets);
    EXPECT_EQ(flags(sets), (std::vector<bool>{false, true, true}));

    r->destroy();
    // After destroy the lists are null, which is a different state from the empty lists of a new
    // register.
    EXPECT_TRUE(r->gamepadSets.isNull());
    EXPECT_TRUE(r->steamControllerSets.isNull());
}

TEST(SetRegister, ClearsAndChecksumsLists) {
    ActionSetRegister::IndexList list{2, 1, 2};
    // Matches are replaced in place, both of them here. Taking them out instead would shift later
    // entries to other device ids.
    ActionSetRegister::clearSetFromArray(2, list);
    EXPECT_EQ(list, (std::vector<int32_t>{-1, 1, -1}));
    list = std::vector<int32_t>{2, 1};
    // Index -1 stands for all sets here: 2 and 1 are both cleared although neither equals -1.
    ActionSetRegister::clearSetFromArray(-1, list);
    EXPECT_EQ(list, (std::vector<int32_t>{-1, -1}));

    EXPECT_EQ(ActionSetRegister::cheapChecksum(ActionSetRegister::IndexList{1, 2, 3}), 2566);
    EXPECT_EQ(ActionSetRegister::cheapChecksum(ActionSetRegister::IndexList{}), 0);
    EXPECT_EQ(ActionSetRegister::cheapChecksum(ActionSetRegister::IndexList{-1}), -1);
    // A list that wraps a null value must count like an empty one and give 0.
    EXPECT_EQ(ActionSetRegister::cheapChecksum(ActionSetRegister::IndexList::share(runtime::Dynamic())), 0);
    // The order has to matter, since the same sets on swapped devices are a different state. A
    // plain sum would give 3 for both lists.
    EXPECT_NE(ActionSetRegister::cheapChecksum(ActionSetRegister::IndexList{1, 2}),
              ActionSetRegister::cheapChecksum(ActionSetRegister::IndexList{2, 1}));
}

TEST(SetRegister, OnlyTheIndexedActiveSetsUpdate) {
    auto r = runtime::make<ActionSetRegister>();
    auto sets = makeSets(2);
    int calls[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        auto a = runtime::make<LumActionDigital>("a", [&calls, i](LumActionDigital*) { ++calls[i]; });
        // An input that triggers at any time, so whether an action fires depends on its set and
        // not on device state.
        struct Always : LumActionInput {
            Always() : LumActionInput(LumInputType::DIGITAL, LumInputDevice::OTHER, 0, 1) {}
            bool check(LumAction*) override { return true; }
        };
        a->add(runtime::make<Always>().get());
        a->_timestamp = -1;
        sets[i]->add(a.get());
    }
    r->activate(1, D::KEYBOARD);
    r->markActiveSets(sets);
    // Both actions are equally ready to fire, but the keyboard record names s1 alone, so its
    // callback runs once and the one in s0 does not run.
    r->update(sets);
    EXPECT_EQ(calls[0], 0);
    EXPECT_EQ(calls[1], 1);
}

// The manager's answers per device come from the register.
TEST(SetRegister, TheManagerAnswersPerDevice) {
    auto m = runtime::make<LumActionManager>();
    for (int i = 0; i < 3; ++i) m->addSet(runtime::make<LumActionSet>("s" + std::to_string(i)).get());
    m->activateSet(0, D::GAMEPAD, LumInputDeviceID::ALL);
    // The entry for gamepad 2 is stored even while an all-gamepads set is in force. It has no
    // effect until that record stops naming a set.
    m->activateSet(1, D::GAMEPAD, 2);
    m->activateSet(2, D::STEAM_CONTROLLER, 4);
    EXPECT_EQ(m->register_->gamepadAllSet, 0);
    EXPECT_EQ(m->register_->gamepadSets, (std::vector<int32_t>{-1, -1, 1}));
    EXPECT_EQ(m->getSetActivatedForDevice(D::GAMEPAD, 2), m->getSet(0));  // all gamepads come first
    EXPECT_EQ(m->getSetActivatedForDevice(D::GAMEPAD, -1), m->getSet(0));
    EXPECT_EQ(m->getSetActivatedForDevice(D::GAMEPAD, -3), nullptr);
    EXPECT_EQ(m->getSetActivatedForDevice(D::GAMEPAD, -2), nullptr);  // no gamepad is active
    EXPECT_EQ(m->getSetActivatedForDevice(D::ALL, -1), m->getSet(0));
    EXPECT_EQ(m->getSetActivatedForDevice(D::ALL, 0), nullptr);
    EXPECT_EQ(m->getSetActivatedForDevice(D::STEAM_CONTROLLER, 4), m->getSet(2));
    // Id 4 is the highest id recorded, so 9 lies past the end of the list and must give null
    // rather than read beyond it.
    EXPECT_EQ(m->getSetActivatedForDevice(D::STEAM_CONTROLLER, 9), nullptr);
    EXPECT_EQ(m->getSetActivatedForDevice(D::STEAM_CONTROLLER, -3), nullptr);
    EXPECT_EQ(m->getSetActivatedForDevice(D::OTHER, 0), nullptr);
    // Set 1 is off although gamepad 2's entry names it, because the all-gamepads set 0 hides that
    // entry. Set 2 is on through Steam controller 4.
    EXPECT_EQ(std::vector<bool>({m->getSet(0)->active, m->getSet(1)->active, m->getSet(2)->active}),
              std::vector<bool>({true, false, true}));

    // An all-gamepads record that names no set leaves the per-gamepad entry in charge, for
    // the sets' flags and for this answer alike.
    m->register_->gamepadAllSet = 7;
    // Writing the field directly leaves the flags as they were, so onChange is called to work them
    // out again from the records.
    m->onChange();
    EXPECT_TRUE(m->getSet(1)->active);
    EXPECT_EQ(m->getSetActivatedForDevice(D::GAMEPAD, 2), m->getSet(1));
    m->destroy();
    EXPECT_EQ(m->register_, nullptr);
    EXPECT_TRUE(m->sets.empty());
}

TEST(SetRegister, DeactivatingASetLeavesOtherSetsInUse) {
    auto m = runtime::make<LumActionManager>();
    for (int i = 0; i < 2; ++i) m->addSet(runtime::make<LumActionSet>("s" + std::to_string(i)).get());
    m->activateSet(0, D::KEYBOARD, -1);
    m->activateSet(1, D::MOUSE, -1);
    m->activateSet(0, D::GAMEPAD, 1);
    m->activateSet(1, D::GAMEPAD, 2);
    // With no device id given, the records that name set 0 are cleared for keyboard and gamepad
    // alike: the gamepad list goes from -1, 0, 1 to -1, -1, 1.
    m->deactivateSet(0);
    EXPECT_FALSE(m->getSet(0)->active);
    EXPECT_TRUE(m->getSet(1)->active);
    EXPECT_EQ(m->getSetActivatedForDevice(D::MOUSE), m->getSet(1));
    EXPECT_EQ(m->getSetActivatedForDevice(D::KEYBOARD), nullptr);
    EXPECT_EQ(m->register_->gamepadSets, (std::vector<int32_t>{-1, -1, 1}));
    // For one gamepad: the other gamepad keeps the set; the mouse, which uses it, lets go.
    m->activateSet(1, D::GAMEPAD, 0);
    // Before this call the gamepad list is 1, -1, 1. Clearing for gamepad 0 leaves the entry of
    // gamepad 2, and that entry keeps the set's flag up.
    m->deactivateSet(1, 0);
    EXPECT_EQ(m->register_->gamepadSets, (std::vector<int32_t>{-1, -1, 1}));
    EXPECT_EQ(m->getSetActivatedForDevice(D::MOUSE), nullptr);
    EXPECT_TRUE(m->getSet(1)->active);
    m->destroy();
}

TEST(SetRegister, RemovingASetMovesTheRecordsOfLaterSets) {
    auto m = runtime::make<LumActionManager>();
    for (int i = 0; i < 3; ++i) m->addSet(runtime::make<LumActionSet>("s" + std::to_string(i)).get());
    m->activateSet(0, D::MOUSE, -1);
    m->activateSet(2, D::KEYBOARD, -1);
    m->activateSet(2, D::GAMEPAD, 1);
    m->activateSet(1, D::GAMEPAD, 0);
    // This reference keeps the set alive after the manager lets go of it, so its contents can
    // still be checked.
    auto gone = runtime::Ref<LumActionSet>(m->getSet(1));
    gone->add(runtime::make<LumActionDigital>("kept").get());
    // Removing index 1 moves s2 from 2 to 1, so records holding 2 must become 1 or they would
    // point past the end. The record holding 1 becomes -1, and the mouse's 0 stays.
    EXPECT_TRUE(m->removeSet(gone.get(), false));
    EXPECT_EQ(gone->digitalActions.size(), 1u);  // taken out, not destroyed
    EXPECT_EQ(m->getSetActivatedForDevice(D::KEYBOARD), m->getSet(1));
    EXPECT_EQ(m->getSetName(1), "s2");
    EXPECT_EQ(m->getSetActivatedForDevice(D::GAMEPAD, 1), m->getSet(1));
    EXPECT_EQ(m->getSetActivatedForDevice(D::GAMEPAD, 0), nullptr);  // it used the removed set
    EXPECT_EQ(m->getSetActivatedForDevice(D::MOUSE), m->getSet(0));
    EXPECT_FALSE(m->removeSet(gone.get()));
    m->destroy();
}

TEST(SetRegister, TheManagerAddsActionsAndMakesTheDefaultSet) {
    auto m = runtime::make<LumActionManager>();
    auto lost = runtime::make<LumActionDigital>("lost");
    // With no sets yet, the call first makes the default set and activates it for mouse, keyboard
    // and all gamepads. Index 3 still names nothing, so the action is refused and does not land in
    // the default set.
    EXPECT_FALSE(m->addAction(lost.get(), 3));
    ASSERT_EQ(m->get_numSets(), 1);
    EXPECT_EQ(m->getSetName(0), "default");
    EXPECT_TRUE(m->getSet(0)->digitalActions.empty());
    EXPECT_TRUE(m->getSet(0)->active);
    EXPECT_EQ(m->register_->mouseSet, 0);
    EXPECT_EQ(m->register_->keyboardSet, 0);
    EXPECT_EQ(m->register_->gamepadAllSet, 0);

    m->addSet(runtime::make<LumActionSet>("second").get());
    auto a = runtime::make<LumActionDigital>("a");
    auto b = runtime::make<LumActionAnalog>("b");
    EXPECT_TRUE(m->addActions({a, b}, 1));
    EXPECT_EQ(m->getSet(1)->digitalActions.size(), 1u);
    EXPECT_EQ(m->getSet(1)->analogActions.size(), 1u);
    // False means that at least one action was not added, not that nothing changed: c still goes
    // in, and the digital count rises from 1 to 2.
    EXPECT_FALSE(m->addActions({a, runtime::make<LumActionDigital>("c")}, 1));  // a is there already
    EXPECT_EQ(m->getSet(1)->digitalActions.size(), 2u);
    EXPECT_TRUE(m->removeAction(a.get(), 1));
    EXPECT_TRUE(a->inputs.empty());
    EXPECT_FALSE(m->removeAction(a.get(), 5));

    m->resetOnStateSwitch = ResetPolicy::NONE;
    m->onStateSwitched();
    EXPECT_EQ(m->get_numSets(), 2);
    m->resetOnStateSwitch = ResetPolicy::ALL_SETS;
    m->onStateSwitched();
    EXPECT_EQ(m->get_numSets(), 0);
    // The pointer to the default set must be cleared with the list, or it would keep naming a set
    // the manager no longer holds.
    EXPECT_EQ(m->defaultSet, nullptr);
    m->destroy();
}

}  // namespace
}  // namespace lumen
