// Action sets under the action manager: activation per device, updates of active sets only,
// and the action-set file read and written back.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "lumen/input/actions/LumActionManager.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {
namespace {

// Builds a new set on each call, with "up" at index 0 and "down" at index 1; the tests below index
// into that order. The Ref from each inner make dies at the end of its statement, so an action
// lives on only through the reference the set keeps.
runtime::Ref<LumActionSet> menuSet() {
    auto set = runtime::make<LumActionSet>("menu");
    set->add(runtime::make<LumActionDigital>("up").get());
    set->add(runtime::make<LumActionDigital>("down").get());
    return set;
}

TEST(ActionSets, SetsActivatePerDevice) {
    auto m = runtime::make<LumActionManager>();
    // The returned index is what activateSet takes: 0 for the menu here and 1 for "play" below.
    const int32_t menu = m->addSet(menuSet().get());
    auto play = runtime::make<LumActionSet>("play");
    play->add(runtime::make<LumActionAnalog>("steer").get());
    const int32_t playIndex = m->addSet(play.get());
    // A second add of the same set answers -1, not the index it already has, so the result can't
    // be passed on to activateSet unchecked.
    EXPECT_EQ(m->addSet(play.get()), -1);
    EXPECT_FALSE(m->getSet(menu)->active);  // nothing activated yet
    EXPECT_FALSE(play->active);

    m->activateSet(menu, LumInputDevice::KEYBOARD);
    // The last argument picks one gamepad. Only id 1 gets the set, so the lookup for id 0 below
    // still answers null.
    m->activateSet(playIndex, LumInputDevice::GAMEPAD, 1);
    EXPECT_TRUE(m->getSet(menu)->active);
    EXPECT_TRUE(play->active);
    EXPECT_EQ(m->getSetActivatedForDevice(LumInputDevice::KEYBOARD), m->getSet(menu));
    EXPECT_EQ(m->getSetActivatedForDevice(LumInputDevice::GAMEPAD, 1), play.get());
    EXPECT_EQ(m->getSetActivatedForDevice(LumInputDevice::GAMEPAD, 0), nullptr);

    // A device uses one set: activating another replaces it.
    m->activateSet(menu, LumInputDevice::GAMEPAD, 1);
    // Gamepad 1 was the only device using "play", so losing it clears the flag.
    EXPECT_FALSE(play->active);
    EXPECT_EQ(m->getSetActivatedForDevice(LumInputDevice::GAMEPAD, 1), m->getSet(menu));
    // The menu is in use on the keyboard and on gamepad 1 by now; one call without a device drops
    // both.
    m->deactivateSet(menu);
    EXPECT_FALSE(m->getSet(menu)->active);

    // Removing a set keeps the later sets' activations on them.
    m->activateSet(playIndex, LumInputDevice::MOUSE);
    // The mouse is registered with index 1. Taking out set 0 moves "play" to index 0, so the
    // registered index has to move down with it, or the mouse would point past the end of the
    // list. From here on playIndex is stale.
    EXPECT_TRUE(m->removeSet(m->getSet(menu)));
    EXPECT_EQ(m->getSetIndex("play"), 0);
    EXPECT_EQ(m->getSetActivatedForDevice(LumInputDevice::MOUSE), play.get());
    EXPECT_TRUE(play->active);
    // Lookups that miss don't throw: a name comes back empty, a set as null and an index as -1.
    EXPECT_EQ(m->getSetName(-1), "");
    EXPECT_EQ(m->getSet(99), nullptr);
    EXPECT_EQ(m->getSetIndex("none"), -1);
    m->destroy();
}

TEST(ActionSets, OnlyActiveSetsUpdateTheirActions) {
    auto m = runtime::make<LumActionManager>();
    auto set = menuSet();
    int calls = 0;
    set->digitalActions[0]->callback = [&](LumActionDigital*) { ++calls; };
    // Answers true whatever the action or device state, so the callback count depends only on
    // whether the set gets updated.
    struct Always : LumActionInput {
        Always() : LumActionInput(LumInputType::DIGITAL, LumInputDevice::OTHER, 0, 1) {}
        bool check(LumAction*) override { return true; }
    };
    set->digitalActions[0]->add(runtime::make<Always>().get());
    m->addSet(set.get());
    // The set is in the manager but activated for no device, so its actions are not evaluated and
    // the callback stays silent.
    m->update();
    EXPECT_EQ(calls, 0);
    m->activateSet(0, LumInputDevice::ALL);
    // An action keeps its answer for the current tick, and no engine step runs here to advance it.
    // Resetting the stamp makes the next check read the inputs again.
    set->digitalActions[0]->_timestamp = -1;  // a new tick
    m->update();
    EXPECT_EQ(calls, 1);
    m->destroy();
}

TEST(ActionSets, TheFileLoadsAndWritesBackTheSameData) {
    auto m = runtime::make<LumActionManager>();
    m->addSet(menuSet().get());
    auto play = runtime::make<LumActionSet>("play");
    play->add(runtime::make<LumActionAnalog>("steer").get());
    play->add(runtime::make<LumActionDigital>("fire").get());
    m->addSet(play.get());
    const std::string text = m->exportToJson();
    // The export is indented with tabs: a top-level key sits on its own line behind one tab.
    EXPECT_NE(text.find("\n\t\"actionSets\""), std::string::npos) << text;
    EXPECT_LT(text.find("\"analogActions\""), text.find("\"digitalActions\""));

    auto back = runtime::make<LumActionManager>();
    // The result is the number of sets read, which keep their order from the file.
    EXPECT_EQ(back->initFromJson(runtime::parseJson(text)), 2);
    // ASSERT rather than EXPECT, because the lines below index into the list and must not run if
    // it is short.
    ASSERT_EQ(back->sets.size(), 2u);
    EXPECT_EQ(back->sets[0]->name, "menu");
    ASSERT_EQ(back->sets[0]->digitalActions.size(), 2u);
    EXPECT_EQ(back->sets[0]->digitalActions[1]->name, "down");
    EXPECT_EQ(back->sets[1]->analogActions[0]->name, "steer");
    EXPECT_FALSE(back->sets[0]->active);  // read sets wait for an activation
    // Comparing whole texts also pins key order and whitespace, so the export has to be
    // deterministic.
    EXPECT_EQ(back->exportToJson(), text);

    // Three shapes that parse as JSON but hold no usable set: no list at all, a number in its
    // place, and a record without a name. Each yields 0 without throwing, and the two sets read
    // earlier stay.
    EXPECT_EQ(back->initFromJson(runtime::parseJson("{}")), 0);
    EXPECT_EQ(back->initFromJson(runtime::parseJson("{\"actionSets\": 3}")), 0);
    EXPECT_EQ(back->initFromJson(runtime::parseJson("{\"actionSets\": [{\"digitalActions\": [\"x\"]}]}")), 0);
    EXPECT_EQ(back->sets.size(), 2u);

    // One set writes its own record with action records and its flag.
    const std::string one = runtime::make<LumActionSet>("solo", std::vector<runtime::Ref<LumActionDigital>>{},
                                                        std::vector<runtime::Ref<LumActionAnalog>>{
                                                            runtime::make<LumActionAnalog>("steer")})
                                ->toJson();
    EXPECT_NE(one.find("\"type\": 1"), std::string::npos) << one;
    // A set that was never added to a manager reports itself active; in the first test the flag
    // reads false once addSet has taken the set in without an activation.
    EXPECT_NE(one.find("\"active\": true"), std::string::npos) << one;
    m->destroy();
    back->destroy();
}

TEST(ActionSets, AMalformedFileNamesFileAndPositionAndKeepsTheSets) {
    const auto dir = std::filesystem::temp_directory_path() / "bm_action_sets";
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.json").string(), bad = (dir / "bad.json").string();
    // The temporary stream closes at the end of the statement, so the text is fully written before
    // loadFile opens it.
    std::ofstream(good) << "{\"actionSets\": [{\"name\": \"menu\", \"digitalActions\": [\"up\"]}]}";
    std::ofstream(bad) << "{\"actionSets\": [{\"name\": \"menu\",\n  \"digitalActions\": [\"up\" \"down\"]}]}";
    auto m = runtime::make<LumActionManager>();
    EXPECT_EQ(m->loadFile(good), 1);
    try {
        m->loadFile(bad);
        // Reached only if loadFile returns normally. It records the failure and lets the test go
        // on to its cleanup.
        ADD_FAILURE() << "no error";
    } catch (const runtime::Exception& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find('2'), std::string::npos) << msg;  // the line of the fault
    }
    // Still the one set from the good file: the failed load neither cleared the list nor added to
    // it.
    EXPECT_EQ(m->sets.size(), 1u);
    EXPECT_EQ(m->getSetName(0), "menu");
    // A file that can't be opened throws, unlike JSON of the wrong shape, which just counts 0
    // sets.
    EXPECT_THROW(m->loadFile((dir / "missing.json").string()), runtime::Exception);
    m->destroy();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumen

#include "lumen/input/actions/LumSteamController.hpp"

namespace lumen {
namespace {

TEST(SteamController, AnswersAsIfNoControllerWereConnected) {
    EXPECT_EQ(LumSteamController::get_MAX_CONTROLLERS(), 0);
    EXPECT_EQ(LumSteamController::getFirstActiveHandle(), -1);
    auto list = LumSteamController::getConnectedControllers();
    EXPECT_TRUE(list.empty());
    // The caller may change the list it got; the 3 must not turn up in the next call's answer.
    list.push_back(3);
    EXPECT_TRUE(LumSteamController::getConnectedControllers().empty());
    const runtime::Ref<DigitalActionData> d = LumSteamController::getDigitalActionData(0, 5);
    // The result is used without a null check: even with no controller an object comes back, with
    // both flags false.
    EXPECT_FALSE(d->bActive || d->bState);
    EXPECT_EQ(LumSteamController::getDigitalActionHandle("accept"), -1);
    LumSteamController::init();
    // After init the list exists but is empty; the pointer is tested first so that a null one
    // fails the check instead of crashing.
    EXPECT_TRUE(LumSteamController::controllers && LumSteamController::controllers->empty());
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// The lists a script reads by name are the sets' own: an action or input pushed onto them
// takes part in the next update, an entry that is not one is passed over, and the manager's
// set list and the register's per-gamepad list take writes by index.
TEST(ActionSets, ListsReadByNameAreTheSetsOwn) {
    using runtime::Dynamic;
    namespace Reflect = runtime::Reflect;
    struct Always : LumActionInput {
        Always() : LumActionInput(LumInputType::DIGITAL, LumInputDevice::OTHER, 0, 1) {}
        bool check(LumAction*) override { return true; }
    };
    auto m = runtime::make<LumActionManager>();
    auto set = menuSet();
    m->addSet(set.get());
    // One activation, on the keyboard, is enough for the update to reach the set's actions,
    // including one whose input names the device OTHER.
    m->activateSet(0, LumInputDevice::KEYBOARD);
    const Dynamic manager = Dynamic::instance(m.get());

    auto extra = runtime::make<LumActionDigital>("extra");
    int calls = 0;
    extra->callback = [&](LumActionDigital*) { ++calls; };
    // Despite its name this is the set itself, element 0 of the manager's list.
    const Dynamic actions = Reflect::getPath(manager, "sets").arr().get(0);
    // The push has to land in the set's own list, taking it from 2 to 3 entries; if the property
    // gave out a copy, the size check below would fail.
    Reflect::getProperty(actions, "digitalActions").arr().items.push_back(Dynamic::instance(extra.get()));
    ASSERT_EQ(set->digitalActions.size(), 3u);
    EXPECT_EQ(set->digitalActions[2].get(), extra.get());
    Reflect::getProperty(Dynamic::instance(extra.get()), "inputs").arr().items.push_back(
        Dynamic::instance(runtime::make<Always>().get()));
    ASSERT_EQ(extra->inputs.size(), 1u);
    extra->_timestamp = -1;  // a new tick
    m->update();
    EXPECT_EQ(calls, 1);

    // Entries of another kind are passed over by the update and the destroy alike.
    Reflect::getProperty(actions, "digitalActions").arr().items.push_back(Dynamic("not an action"));
    // The string sits among the actions and the number among the inputs of "extra". The count
    // still rises from 1 to 2, so the valid entries beside them are evaluated as before.
    Reflect::getProperty(Dynamic::instance(extra.get()), "inputs").arr().items.push_back(Dynamic(3));
    extra->_timestamp = -1;  // a new tick
    m->update();
    EXPECT_EQ(calls, 2);

    // The register's list by index: gamepad 2 uses set 0.
    const Dynamic perGamepad = Reflect::getPath(manager, "register.gamepadSets");
    ASSERT_TRUE(perGamepad.isArray());
    // The value written is a set index, not a set. Writing slot 2 serves gamepad 2 alone, and id 3
    // still answers null.
    perGamepad.arr().set(2, Dynamic(0));
    EXPECT_EQ(m->getSetActivatedForDevice(LumInputDevice::GAMEPAD, 2), set.get());
    EXPECT_EQ(m->getSetActivatedForDevice(LumInputDevice::GAMEPAD, 3), nullptr);

    // Taking the set out of the manager's list by index.
    auto& sets = Reflect::getPath(manager, "sets").arr().items;
    // Works through a reference to the manager's own list; erasing from a copy would leave
    // get_numSets at 1.
    sets.erase(sets.begin());
    EXPECT_EQ(m->get_numSets(), 0);
    EXPECT_EQ(m->getSet(0), nullptr);
    // The manager no longer lists this set, so it is destroyed directly, with the entries that are
    // not actions or inputs still to be passed over.
    set->destroy();
    m->destroy();
}

}  // namespace
}  // namespace lumen
