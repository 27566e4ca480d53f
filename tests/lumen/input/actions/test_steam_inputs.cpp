// Steam-bound inputs without a Steam input service: they attach and detach like any input,
// never trigger, and never fail.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/input/actions/ActionSetRegister.hpp"
#include "lumen/input/actions/LumActionInputAnalog.hpp"
#include "lumen/input/actions/LumActionInputDigital.hpp"
#include "lumen/input/actions/LumActionManager.hpp"
#include "lumen/input/actions/LumSteamController.hpp"

namespace lumen {
namespace {

using S = LumInputStatus;
using D = LumInputDevice;

// A new tick for every evaluation.
template <class A>
bool freshCheck(A& action) {
    // Clearing the stamp makes the next check count as a new tick, so a loop can step the action
    // without a running game clock.
    action._timestamp = -1;
    return action.check();
}

TEST(SteamInputs, ADigitalSteamInputStaysReleasedEveryStep) {
    for (int32_t device : {LumInputDeviceID::FIRST_ACTIVE, LumInputDeviceID::ALL, 0, 3}) {
        auto released = runtime::make<LumActionDigital>("released");
        released->add(runtime::make<LumActionInputDigitalSteam>(7, S::RELEASED, device).get());
        auto others = runtime::make<LumActionDigital>("others");
        // The three other statuses share one action. It triggers if one of its inputs does, so a
        // single false answer covers all three.
        for (int32_t t : {S::JUST_RELEASED, S::PRESSED, S::JUST_PRESSED})
            others->add(runtime::make<LumActionInputDigitalSteam>(7, t, device).get());
        // Several steps are run because a status can change from one evaluation to the next; the
        // input must still rest at released after the first.
        for (int step = 0; step < 3; ++step) {
            EXPECT_TRUE(freshCheck(*released)) << device;
            EXPECT_FALSE(freshCheck(*others)) << device;
        }
        auto* in = static_cast<LumActionInputDigitalSteam*>(released->inputs[0].get());
        EXPECT_EQ(in->steamInput->current, S::RELEASED);
        EXPECT_EQ(in->steamInput->ID, 7);
        EXPECT_EQ(in->device, D::STEAM_CONTROLLER);
        EXPECT_FALSE(in->getSteamControllerData(LumInputDeviceID::FIRST_ACTIVE));
        EXPECT_FALSE(in->getSteamControllerData(0));
    }
}

TEST(SteamInputs, AnAnalogSteamInputNeverMoves) {
    auto steer = runtime::make<LumActionAnalog>("steer");
    // The add call returns the action itself, which lets the chain reach the stored input. No
    // device id or axis is given, so the checks below read the defaults.
    auto* in = static_cast<LumActionInputAnalog*>(
        steer->add(runtime::make<LumActionInputAnalogSteam>(4, S::PRESSED).get())->inputs[0].get());
    EXPECT_EQ(in->deviceID, LumInputDeviceID::ALL);
    EXPECT_EQ(in->axis, 3);
    for (int step = 0; step < 3; ++step) EXPECT_FALSE(freshCheck(*steer));
    EXPECT_EQ(in->x, 0);
    EXPECT_EQ(in->xMoved->current, S::RELEASED);
    // The action's own reading is checked as well as the input's, since callers read the movement
    // from the action.
    EXPECT_EQ(steer->get_x(), 0);
}

TEST(SteamInputs, SetsAttachOneInputPerControllerAndDetachWithoutDestroying) {
    auto fire = runtime::make<LumActionDigital>("fire");
    fire->steamHandle = 11;
    // The key input takes position 0, so the Steam input attached later is found at position 1. It
    // also shows that attaching and detaching leave other inputs alone.
    fire->addKey(65, S::JUST_PRESSED);
    auto steer = runtime::make<LumActionAnalog>("steer");
    steer->steamHandle = 12;
    auto plain = runtime::make<LumActionDigital>("plain");  // no Steam handle
    auto set = runtime::make<LumActionSet>("play");
    set->add(fire.get());
    set->add(steer.get());
    set->add(plain.get());

    set->attachSteamController(3);
    // Attaching the same controller again must add nothing, or one press would be read through two
    // inputs. The counts stay at 2 for fire, key plus Steam, and 1 for steer.
    set->attachSteamController(3);
    ASSERT_EQ(fire->inputs.size(), 2u);
    ASSERT_EQ(steer->inputs.size(), 1u);
    EXPECT_TRUE(plain->inputs.empty());
    auto* digital = dynamic_cast<LumActionInputDigitalSteam*>(fire->inputs[1].get());
    ASSERT_NE(digital, nullptr);
    // The action's steamHandle becomes the input's id. The trigger depends on the kind of action:
    // just pressed for a digital one, pressed for an analog one.
    EXPECT_EQ(digital->inputID, 11);
    EXPECT_EQ(digital->deviceID, 3);
    EXPECT_EQ(digital->trigger, S::JUST_PRESSED);
    auto* analog = dynamic_cast<LumActionInputAnalogSteam*>(steer->inputs[0].get());
    ASSERT_NE(analog, nullptr);
    EXPECT_EQ(analog->inputID, 12);
    EXPECT_EQ(analog->deviceID, 3);
    EXPECT_EQ(analog->trigger, S::PRESSED);
    EXPECT_EQ(analog->axis, 3);

    set->attachSteamController(5);  // another controller, another input
    EXPECT_EQ(fire->inputs.size(), 3u);
    EXPECT_FALSE(freshCheck(*fire));
    EXPECT_FALSE(freshCheck(*steer));

    // Held here so the input outlives its removal and its destroyed flag can be read afterwards.
    runtime::Ref<LumActionInput> kept = fire->inputs[1];
    // Passing false detaches, and for the named controller alone: fire goes from key, 3, 5 to key,
    // 5, and steer keeps the input of controller 5.
    set->attachSteamController(3, false);
    EXPECT_EQ(fire->inputs.size(), 2u);
    EXPECT_FALSE(kept->destroyed);
    ASSERT_EQ(steer->inputs.size(), 1u);
    EXPECT_EQ(steer->inputs[0]->deviceID, 5);
    set->attachSteamController(3, false);  // nothing left to take out
    EXPECT_EQ(fire->inputs.size(), 2u);
    set->destroy();
}

TEST(SteamInputs, TheRegisterMovesAControllerToTheWantedSet) {
    auto r = runtime::make<ActionSetRegister>();
    ActionSetRegister::Sets sets;
    for (const char* name : {"menu", "play"}) {
        auto s = runtime::make<LumActionSet>(name);
        auto a = runtime::make<LumActionDigital>(std::string(name) + "-a");
        // Both sets get an action with a Steam handle, so either could receive an input and the
        // checks show which one did.
        a->steamHandle = 1;
        s->add(a.get());
        sets.push_back(s);
    }
    // Index 5 is past the two sets and the next call passes no list. Both must return without
    // attaching anything.
    r->changeSteamControllerActionSet(2, 5, &sets);  // no set there: nothing moves
    r->changeSteamControllerActionSet(2, 1, nullptr);
    EXPECT_TRUE(sets[1]->digitalActions[0]->inputs.empty());
    // Controller 2 now gets an input on the action in set 1, and the action in set 0 stays without
    // one.
    r->changeSteamControllerActionSet(2, 1, &sets);
    EXPECT_EQ(sets[1]->digitalActions[0]->inputs.size(), 1u);
    EXPECT_TRUE(sets[0]->digitalActions[0]->inputs.empty());
    for (const auto& s : sets) s->destroy();
}

TEST(SteamInputs, TheManagerRelaysSteamConnectionsAndStoresItsUpdates) {
    // Declared before the manager because the listeners hold a reference to it: locals are
    // destroyed in reverse order, so the log outlives them.
    std::vector<std::string> log;
    auto m = runtime::make<LumActionManager>();
    EXPECT_TRUE(LumSteamController::controllers && LumSteamController::controllers->empty());
    // Making the manager is enough to install these two callbacks. Calling them with an empty
    // controller list must do nothing.
    ASSERT_TRUE(LumSteamController::onControllerConnect);
    ASSERT_TRUE(LumSteamController::onOriginUpdate);
    LumSteamController::onControllerConnect();  // nothing to follow
    LumSteamController::onOriginUpdate();
    auto record = [&](const char* what) {
        // The text pointer is captured by copy because the parameter it comes from ends when
        // record returns. The log is captured by reference so that both listeners write to the
        // same one.
        return [&log, what](LumInputDevice d, int32_t id, std::string model) {
            log.push_back(std::string(what) + nameOf(d) + ":" + std::to_string(id) + ":" + model);
        };
    };
    m->deviceConnected->add(record("+"));
    m->deviceDisconnected->add(record("-"));
    m->addSet(runtime::make<LumActionSet>("pad").get());

    m->onSteamConnected(2);
    // A connection is relayed whether or not a set exists for the controller, but a disconnection
    // is relayed only when one does. Controller 2 therefore logs a plus and no minus.
    m->onSteamDisconnected(2);  // no set for it
    m->activateSet(0, D::STEAM_CONTROLLER, LumInputDeviceID::ALL);
    EXPECT_TRUE(m->getSet(0)->active);
    m->onSteamConnected(4);
    EXPECT_EQ(m->register_->steamControllerAllSet, 0);
    // Controller 4 has no entry of its own. The all-controllers record gives it a set, and that is
    // enough for the disconnection to be relayed.
    m->onSteamDisconnected(4);
    m->onSteamDisconnected(-1);
    // Five calls leave three entries. The text after the last colon is the model, which is empty
    // for these controllers.
    EXPECT_EQ(log, (std::vector<std::string>{"+STEAM_CONTROLLER:2:", "+STEAM_CONTROLLER:4:", "-STEAM_CONTROLLER:4:"}));

    // A set for the first active Steam controller records nothing: there is none.
    m->activateSet(0, D::STEAM_CONTROLLER, LumInputDeviceID::FIRST_ACTIVE);
    EXPECT_TRUE(m->register_->steamControllerSets.empty());
    m->destroy();
    m = nullptr;
    EXPECT_FALSE(LumSteamController::onControllerConnect);  // a gone manager is not called
}

TEST(SteamInputs, TheFacadeGivesFreshAnswers) {
    auto a = LumSteamController::getDigitalActionData(1, 2);
    auto b = LumSteamController::getDigitalActionData(1, 2);
    EXPECT_NE(a.get(), b.get());
    // Writing to one answer must not show in the other, so callers may change what they get
    // without affecting later reads.
    a->bState = true;
    EXPECT_FALSE(b->bState);
    runtime::Dynamic record = runtime::Dynamic::record({{"x", runtime::Dynamic(1.5)}});
    // The record passed in must come back untouched, with x still 1.5, while the answer itself is
    // null. The next line compares the two as text.
    EXPECT_TRUE(LumSteamController::getAnalogActionData(0, 1, record).isNull());
    EXPECT_EQ(record.toString(), runtime::Dynamic::record({{"x", runtime::Dynamic(1.5)}}).toString());
    EXPECT_EQ(LumSteamController::get_MAX_ORIGINS(), 0);
    EXPECT_EQ(LumSteamController::getCurrentActionSet(0), -1);
    LumSteamController::init();
    // A repeated init must be harmless and leave the controller list present and empty.
    LumSteamController::init();
    EXPECT_TRUE(LumSteamController::controllers->empty());
}

}  // namespace
}  // namespace lumen
