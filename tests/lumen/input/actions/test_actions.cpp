// Actions bound to a key and to gamepad inputs on a running game: a key pushed through the
// stage and a virtual controller plugged through SDL.

#include <memory>

#include "lumen/input/InputHarness.hpp"
#include "lumen/input/actions/LumAction.hpp"
#include "lumen/input/actions/LumActionInputAnalog.hpp"
#include "lumen/input/actions/LumActionInputDigital.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "platform/KeyboardEvent.hpp"
#include "support/VirtualPad.hpp"

namespace lumen::test {
namespace {

using ID = LumGamepadInputID;
// The code of the A key, equal to the capital letter's character code.
constexpr int32_t kKeyA = 65;

// Tests change a key or the pad, run one engineStep, then ask the actions. A change counts only
// after that step.
class ActionTest : public InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        bmtest::pumpGameInput();
        startListening();
    }
    // The pad is unplugged and the pump run before the base teardown, so the disconnect is handled
    // while the game is still there. Resetting an empty pointer does nothing, so tests without a
    // pad need no special case.
    void TearDown() override {
        pad.reset();
        bmtest::pumpGameInput();
        InputHarness::TearDown();
    }
    // Adding 32 turns a capital's code into the small letter's, 65 into 97, so this helper suits
    // the letters A to Z only.
    void key(const char* type, int32_t code) {
        platform::KeyboardEvent e(type, true, false, code + 32, code);  // the letter typed
        stage->dispatchEvent(e);
    }
    // Pumping comes first so that pad changes are delivered before the step works out the input
    // states; the other way round they would show one step late.
    void engineStep() {
        bmtest::pumpGameInput();
        step();
    }
    std::unique_ptr<bmtest::VirtualPad> pad;
};

TEST_F(ActionTest, KeyAndGamepadButtonTriggerOncePerStep) {
    auto accept = runtime::make<LumActionDigital>("accept");
    int calls = 0;
    accept->callback = [&](LumActionDigital*) { ++calls; };
    // The add calls return the action and can be chained. Either input alone is enough to trigger
    // it.
    accept->addKey(kKeyA, LumInputStatus::JUST_PRESSED)->addGamepad(ID::A, LumInputStatus::JUST_PRESSED);
    ASSERT_EQ(accept->inputs.size(), 2u);
    pad = std::make_unique<bmtest::VirtualPad>("Xbox 360 Controller");
    bmtest::pumpGameInput();
    // The pad has to be registered before any button is tried, or the later checks would fail for
    // the wrong reason.
    ASSERT_EQ(LumG::gamepads->get_numActiveGamepads(), 1);

    engineStep();
    EXPECT_FALSE(accept->check());

    key(platform::KeyboardEvent::KEY_DOWN, kKeyA);
    engineStep();
    EXPECT_TRUE(accept->check());
    EXPECT_TRUE(accept->check());  // the same answer within the step
    EXPECT_TRUE(accept->triggered);
    engineStep();
    EXPECT_FALSE(accept->check());  // held: no longer just pressed
    key(platform::KeyboardEvent::KEY_UP, kKeyA);
    engineStep();
    EXPECT_FALSE(accept->check());

    // Button 0 of the virtual pad arrives as ID::A, and button 1, used further down, as ID::B.
    pad->setButton(0, true);
    engineStep();
    EXPECT_TRUE(accept->check());
    engineStep();
    EXPECT_FALSE(accept->check());
    // Two calls come from the double check in the key step and one from the button step; checks
    // that answered false add none.
    EXPECT_EQ(calls, 3);  // every true answer calls back, the repeated one in a step too

    // A button the action does not know, and a pad input read as released.
    auto back = runtime::make<LumActionDigital>("back");
    back->addGamepad(ID::B, LumInputStatus::PRESSED);
    pad->setButton(1, true);
    engineStep();
    EXPECT_TRUE(back->check());
    pad->setButton(1, false);
    engineStep();
    EXPECT_FALSE(back->check());
    // The list holds base-class references. The cast is valid because addGamepad put this kind of
    // input there.
    EXPECT_EQ(static_cast<LumActionInputDigitalGamepad*>(back->inputs[0].get())->toString(),
              "LumActionInputDigitalGamepad{inputID:1,trigger:1,deviceID:-2,device:GAMEPAD,type:DIGITAL}");
}

TEST_F(ActionTest, AnyAndNoKeyAndTriggersOutOfRange) {
    struct Binding {
        const char* what;
        int32_t key, trigger;
        std::vector<bool> steps;  // rest, press, hold, release
    };
    // The rows for -1 are the opposite of the same question asked of any key: PRESSED gives true,
    // false, false, true, and JUST_RELEASED is false only in the release step. The negation does
    // not extend to an unknown trigger: 5 stays false for -1 as well. A key the manager lacks is
    // false even when asked for RELEASED.
    const Binding bindings[] = {
        {"any key just pressed", -2, LumInputStatus::JUST_PRESSED, {false, true, false, false}},
        {"any key pressed", -2, LumInputStatus::PRESSED, {false, true, true, false}},
        {"no key pressed", -1, LumInputStatus::PRESSED, {true, false, false, true}},
        {"no key just released", -1, LumInputStatus::JUST_RELEASED, {true, true, true, false}},
        {"a trigger of 5", kKeyA, 5, {false, false, false, false}},
        {"no key, trigger 5", -1, 5, {false, false, false, false}},
        {"a key the manager lacks", 100000, LumInputStatus::RELEASED, {false, false, false, false}},
    };
    std::vector<runtime::Ref<LumActionDigital>> actions;
    // Pushed in table order, since expectStep pairs action i with row i.
    for (const Binding& b : bindings) actions.push_back(runtime::make<LumActionDigital>(b.what)->addKey(b.key, b.trigger));
    auto expectStep = [&](size_t step) {
        for (size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(actions[i]->check(), bindings[i].steps[step]) << bindings[i].what << " at step " << step;
    };
    engineStep();
    expectStep(0);
    key(platform::KeyboardEvent::KEY_DOWN, kKeyA);
    engineStep();
    expectStep(1);
    // A step without a new event turns "just pressed" into "pressed", so only the first row
    // changes its answer between steps 1 and 2.
    engineStep();
    expectStep(2);
    key(platform::KeyboardEvent::KEY_UP, kKeyA);
    engineStep();
    expectStep(3);
}

TEST_F(ActionTest, AnalogActionsReportStickMoves) {
    auto move = runtime::make<LumActionAnalog>("move");
    // JUST_PRESSED answers only in the step where the stick starts to move, while the PRESSED
    // action below stays true for as long as its x axis is out.
    move->addGamepad(ID::LEFT_ANALOG_STICK, LumInputStatus::JUST_PRESSED);
    auto held = runtime::make<LumActionAnalog>("held");
    held->addGamepad(ID::LEFT_ANALOG_STICK, LumInputStatus::PRESSED, LumActionInputAnalog::X);
    pad = std::make_unique<bmtest::VirtualPad>("Xbox 360 Controller");
    bmtest::pumpGameInput();

    engineStep();
    EXPECT_FALSE(move->check());
    EXPECT_EQ(move->get_x(), 0.0);

    pad->setAxis(0, 0.8);
    engineStep();
    EXPECT_TRUE(move->check());
    // SDL carries an axis as a 16-bit integer, in steps of about 0.00003, so 0.8 comes back only
    // approximately.
    EXPECT_NEAR(move->get_x(), 0.8, 1e-4);
    EXPECT_EQ(move->get_y(), 0.0);
    EXPECT_TRUE(held->check());

    // Going from 0.8 to 0.6 is a change of value but not a new start, as the stick never came to
    // rest in between.
    pad->setAxis(0, 0.6);
    engineStep();
    EXPECT_FALSE(move->check());  // already moving
    EXPECT_TRUE(held->check());
    EXPECT_NEAR(held->get_x(), 0.6, 1e-4);

    // Inside the dead zone the stick rests.
    pad->setAxis(0, 0.1);
    engineStep();
    EXPECT_FALSE(held->check());
    // The last check of this action answered false and left it without values. The text shows them
    // as null, whereas get_x() reads 0.0 in that state, as in the first step above.
    EXPECT_EQ(move->toString(), "LumAction(ANALOG) name:move x/y:null,null");
}

TEST(ActionInput, TriggerStatesCompareByTheSharedRule) {
    struct Case {
        int32_t condition, current;
        bool holds;
    };
    // Each row is condition, current state, expected answer. Condition 1 accepts 1 and 2,
    // condition 0 accepts 0 and -1, while 2 and -1 accept only themselves. A condition outside the
    // range, such as 5, does not hold.
    const Case cases[] = {{1, 2, true},   {1, 1, true},  {1, 0, false}, {1, -1, false}, {0, -1, true},
                          {0, 0, true},   {0, 1, false}, {2, 2, true},  {2, 1, false},  {-1, -1, true},
                          {-1, 0, false}, {5, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LumActionInput::compareState(c.condition, c.current), c.holds) << c.condition << " " << c.current;
}

TEST(ActionInput, RemovingKeepsTheInputAliveUnlessAsked) {
    auto a = runtime::make<LumActionDigital>("a");
    a->addKey(kKeyA, 1);
    // This extra reference keeps the object alive, so its destroyed flag can still be read after
    // the action lets go of it.
    runtime::Ref<LumActionInput> in = a->inputs[0];
    a->addGenericInput(in.get());  // the same object is not added twice
    EXPECT_EQ(a->inputs.size(), 1u);
    // Without a further argument remove only detaches the input, which is why it can be added
    // again below; removeAll destroys what it takes out.
    a->remove(in.get());
    EXPECT_FALSE(in->destroyed);
    a->add(in.get());
    a->removeAll();
    EXPECT_TRUE(in->destroyed);
    EXPECT_TRUE(a->inputs.empty());
    EXPECT_EQ(a->toString(), "LumAction(DIGITAL) name:a");
}

}  // namespace
}  // namespace lumen::test

namespace lumen::test {
namespace {

TEST(ActionInput, AnInputObjectIsReadThroughItsGetters) {
    auto cell = runtime::make<LumInput>(0);
    auto a = runtime::make<LumActionDigital>("use");
    a->addInput(cell.get(), LumInputStatus::JUST_PRESSED);
    auto held = runtime::make<LumActionDigital>("hold");
    held->addInput(cell.get(), LumInputStatus::RELEASED);
    // No engine step runs in this test, so both stamps are reset by hand; otherwise each action
    // would repeat its previous answer.
    auto tick = [&] { a->_timestamp = held->_timestamp = -1; };
    tick();
    EXPECT_FALSE(a->check());
    EXPECT_TRUE(held->check());
    // One change to the shared input flips both actions in opposite directions, since neither
    // keeps a state copy of its own.
    cell->press();
    tick();
    EXPECT_TRUE(a->check());
    EXPECT_FALSE(held->check());
    // A destroyed input is dropped at the next evaluation.
    a->inputs[0]->destroy();
    tick();
    EXPECT_FALSE(a->check());
    // The check itself takes the destroyed entry out; nobody called remove.
    EXPECT_TRUE(a->inputs.empty());
}

}  // namespace
}  // namespace lumen::test

#include "lumen/input/actions/LumActionManager.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"

namespace lumen::test {
namespace {

TEST_F(ActionTest, TheManagerFollowsGamepadsAndStateSwitches) {
    auto m = runtime::make<LumActionManager>();
    std::vector<std::string> log;
    // Makes a listener that logs under the given sign. The sign is captured by value because the
    // parameter is gone once this outer lambda returns, while the log is shared by reference.
    auto record = [&](const char* what) {
        return [&log, what](LumInputDevice d, int32_t id, std::string model) {
            // An entry reads like "+GAMEPAD:0:xinput" for id 0.
            log.push_back(std::string(what) + nameOf(d) + ":" + std::to_string(id) + ":" + model);
        };
    };
    m->deviceConnected->add(record("+"));
    m->deviceDisconnected->add(record("-"));

    auto fire = runtime::make<LumActionDigital>("fire");
    fire->addGamepad(ID::A, LumInputStatus::JUST_PRESSED);
    // No set is named, so the manager creates its default set for the action and activates it at
    // once; a set passed to addSet waits for activateSet.
    ASSERT_TRUE(m->addAction(fire.get()));
    ASSERT_NE(m->defaultSet, nullptr);
    EXPECT_EQ(m->defaultSet->name, "default");
    EXPECT_TRUE(m->defaultSet->active);  // serves every device

    pad = std::make_unique<bmtest::VirtualPad>("Xbox 360 Controller");
    bmtest::pumpGameInput();
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 tests for a prefix. The id after it is left open, so the test does not
    // depend on which one the pad gets.
    EXPECT_EQ(log[0].rfind("+GAMEPAD:", 0), 0u);
    EXPECT_NE(log[0].find(":xinput"), std::string::npos) << log[0];

    // The set updates its action once per step; a later check in the step agrees.
    pad->setButton(0, true);
    engineStep();
    // This manager was not added to the engine's inputs, so the step does not update it and the
    // test has to.
    m->update();
    EXPECT_TRUE(fire->triggered);
    EXPECT_TRUE(fire->check());

    pad->detach();
    bmtest::pumpGameInput();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].rfind("-GAMEPAD:", 0), 0u);

    // Before a state switch the default set goes; other sets stay.
    m->addSet(runtime::make<LumActionSet>("menu").get());
    // Sends the signal alone, without switching any state, to show that the manager listens to it.
    LumG::signals->preStateSwitch->dispatch();
    EXPECT_EQ(m->defaultSet, nullptr);
    // Two sets were listed, the default one and then "menu". With the first gone, "menu" moves
    // from index 1 to 0.
    EXPECT_EQ(m->get_numSets(), 1);
    EXPECT_EQ(m->getSetName(0), "menu");
    m->destroy();
}

}  // namespace
}  // namespace lumen::test
