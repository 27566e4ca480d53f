// The control set: the 28 actions, binding and unbinding keys and gamepad buttons per
// control, schemes, copying between sets, and actions read from keys and a pad for real.

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "lumen/input/actions/LumActionInput.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "runtime/Reflect.hpp"

namespace gametest {
namespace {

using lumen::LumKey;
using ID = lumen::LumGamepadInputID;
using runtime::Dynamic;

// The trigger of each input in binding order. The tests below show the three states in use: 1 on
// the held action, 2 on the just-pressed one and -1 on the released one.
std::vector<int32_t> triggers(const Controls::Action& a) {
    std::vector<int32_t> out;
    for (const auto& i : a.inputs) out.push_back(i->trigger);
    return out;
}
std::vector<int32_t> ids(const Controls::Action& a) {
    std::vector<int32_t> out;
    for (const auto& i : a.inputs) out.push_back(i->inputID);
    return out;
}
// Counts an input once for each action that holds it, so a single key bound to a direction adds
// three.
size_t totalInputs(const Controls& c) {
    size_t n = 0;
    for (const auto& a : c.digitalActions) n += a->inputs.size();
    return n;
}

using ControlsTest = GameTest;

TEST_F(ControlsTest, FreshSetWithoutSchemeHasTwentyEightEmptyActions) {
    auto c = runtime::make<Controls>("test");
    // Eight directions, four for menus and four for notes, have three actions each, which makes
    // 24; accept, back, pause and reset add one apiece.
    ASSERT_EQ(c->digitalActions.size(), 28u);
    EXPECT_EQ(c->byName.smap().items.size(), 28u);
    EXPECT_EQ(c->digitalActions.front()->name, "ui_up");
    EXPECT_EQ(c->digitalActions.back()->name, "reset");
    EXPECT_EQ(totalInputs(*c), 0u);
    EXPECT_EQ(c->keyboardScheme, KeyboardScheme::none());
    const Dynamic set(c);
    for (const char* prop : {"UI_UP", "UI_LEFT_P", "NOTE_DOWN_R", "ACCEPT", "BACK", "PAUSE", "RESET"})
        EXPECT_FALSE(runtime::Reflect::getProperty(set, prop).toBool()) << prop;
    // The lookup key has to equal the action's own name, or checks by name would reach the wrong
    // action.
    for (const auto& [name, action] : c->byName.smap().items)
        EXPECT_EQ(action.as<Controls::Action>()->name, name);
}

TEST_F(ControlsTest, BindingAControlGivesEachOfItsActionsItsInputState) {
    auto c = runtime::make<Controls>("test");
    c->bindKeys(Control::UI_LEFT, {LumKey::K, LumKey::NONE, LumKey::J});
    EXPECT_EQ(ids(*c->_ui_left), (std::vector<int32_t>{LumKey::K, LumKey::J}));  // -1 binds nothing
    EXPECT_EQ(triggers(*c->_ui_left), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(triggers(*c->_ui_leftP), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(triggers(*c->_ui_leftR), (std::vector<int32_t>{-1, -1}));
    c->bindKeys(Control::ACCEPT, {LumKey::K});
    EXPECT_EQ(triggers(*c->_accept), (std::vector<int32_t>{2}));
    // Two keys on three actions make six, and accept, which has a single action, adds the seventh.
    EXPECT_EQ(totalInputs(*c), 7u);

    // The same key twice gives two inputs; one unbind removes both, from all three actions.
    c->bindKeys(Control::UI_LEFT, {LumKey::K});
    EXPECT_EQ(c->_ui_leftP->inputs.size(), 3u);
    c->unbindKeys(Control::UI_LEFT, {LumKey::K});
    EXPECT_EQ(ids(*c->_ui_left), (std::vector<int32_t>{LumKey::J}));
    EXPECT_EQ(ids(*c->_ui_leftR), (std::vector<int32_t>{LumKey::J}));
    // Unbinding is limited to the control it names: accept keeps the same key.
    EXPECT_EQ(ids(*c->_accept), (std::vector<int32_t>{LumKey::K}));
}

TEST_F(ControlsTest, ReplaceBindingRemovesBeforeItAdds) {
    auto c = runtime::make<Controls>("test");
    c->bindKeys(Control::NOTE_UP, {LumKey::K});
    // The new input comes first in the arguments and the old one second. With both equal, adding
    // before removing would take the fresh binding away again and leave the actions empty.
    c->replaceBinding(Control::NOTE_UP, Device::keys(), LumKey::K, LumKey::K);
    EXPECT_EQ(ids(*c->_note_upP), (std::vector<int32_t>{LumKey::K}));
    c->replaceBinding(Control::NOTE_UP, Device::keys(), LumKey::L, LumKey::K);
    for (auto* a : {c->_note_up.get(), c->_note_upP.get(), c->_note_upR.get()})
        EXPECT_EQ(ids(*a), (std::vector<int32_t>{LumKey::L}));
    // Replacing a key with itself when it is absent adds nothing either.
    c->replaceBinding(Control::NOTE_UP, Device::gamepad(0), ID::Y, std::nullopt);
    // With no old input given, the button is simply added. Keys and buttons share one list per
    // action, in binding order.
    EXPECT_EQ(ids(*c->_note_up), (std::vector<int32_t>{LumKey::L, ID::Y}));
    c->replaceBinding(Control::NOTE_UP, Device::gamepad(0), ID::X, ID::Y);
    // The swap touches the given pad's inputs and leaves the keyboard's L in place.
    EXPECT_EQ(ids(*c->_note_up), (std::vector<int32_t>{LumKey::L, ID::X}));
}

TEST_F(ControlsTest, DefaultGamepadTwiceThenRemoveOnce) {
    auto c = runtime::make<Controls>("test");
    c->addDefaultGamepad(0);
    const size_t once = totalInputs(*c);
    // 2+1 one-shot inputs for accept/back, 3 actions x 2 for each UI direction, 3 x 4 for
    // each note direction, pause and reset one each.
    EXPECT_EQ(once, 2u + 1 + 4 * 3 * 2 + 4 * 3 * 4 + 1 + 1);
    c->addDefaultGamepad(0);
    // Adding the same pad again is not filtered out: its id is listed twice and each of its inputs
    // is doubled to 154 in total.
    EXPECT_EQ(c->gamepadsAdded, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(totalInputs(*c), 2 * once);
    c->removeGamepad(0);
    EXPECT_EQ(totalInputs(*c), 0u);
    // One removal clears both sets of inputs but takes a single entry off the list, so the id is
    // still listed with nothing bound to it.
    EXPECT_EQ(c->gamepadsAdded, (std::vector<int32_t>{0}));

    c->addDefaultGamepad(1);
    c->addDefaultGamepad(2);
    c->bindKeys(Control::BACK, {LumKey::X});
    c->removeGamepad();  // every gamepad
    // Removing without an id spares the keyboard, so the X bound to back is what remains.
    EXPECT_EQ(totalInputs(*c), 1u);
    EXPECT_EQ(c->gamepadsAdded, (std::vector<int32_t>{0, 1, 2}));  // no entry equal to -1

    c->addDefaultGamepad(1);
    c->removeKeyboard();
    EXPECT_EQ(totalInputs(*c), once);
    // The X key stood first in this list. Once the keyboard is removed, the pad's button moves to
    // the front.
    EXPECT_TRUE(c->_back->inputs.front()->device == lumen::LumInputDevice::GAMEPAD);
}

TEST_F(ControlsTest, SchemesMergeAndLayOutTheirKeys) {
    // Merging into none takes the other scheme, and merging none changes nothing. Two real schemes
    // give custom, even when they are equal, as solo with solo shows.
    struct Case {
        KeyboardScheme start, merged, expected;
    } cases[] = {
        {KeyboardScheme::none(), KeyboardScheme::solo(), KeyboardScheme::solo()},
        {KeyboardScheme::solo(), KeyboardScheme::solo(), KeyboardScheme::custom()},
        {KeyboardScheme::solo(), KeyboardScheme::none(), KeyboardScheme::solo()},
        {KeyboardScheme::none(), KeyboardScheme::none(), KeyboardScheme::none()},
        {KeyboardScheme::duo(true), KeyboardScheme::duo(false), KeyboardScheme::custom()},
    };
    for (const Case& k : cases) {
        auto c = runtime::make<Controls>("test", k.start);
        c->mergeKeyboardScheme(k.merged);
        EXPECT_EQ(c->keyboardScheme, k.expected);
    }

    auto c = runtime::make<Controls>("test", KeyboardScheme::solo());
    EXPECT_EQ(ids(*c->_accept), (std::vector<int32_t>{LumKey::SPACE, LumKey::ENTER}));
    EXPECT_EQ(ids(*c->_reset), (std::vector<int32_t>{LumKey::R}));  // the -1 of the table binds nothing
    c->addDefaultGamepad(0);
    c->setKeyboardScheme(KeyboardScheme::duo(true));
    // Accept also holds the pad's inputs, which a change of keyboard scheme leaves alone, so the
    // keys are picked out by device before comparing.
    std::vector<int32_t> acceptKeys;
    for (const auto& i : c->_accept->inputs)
        if (i->device == lumen::LumInputDevice::KEYBOARD) acceptKeys.push_back(i->inputID);
    EXPECT_EQ(acceptKeys, (std::vector<int32_t>{LumKey::G, LumKey::Z}));
    EXPECT_EQ(c->getInputsFor(Control::NOTE_LEFT, Device::keys()), (std::vector<int32_t>{LumKey::A}));
    EXPECT_EQ(c->getInputsFor(Control::NOTE_LEFT, Device::gamepad(0)),
              (std::vector<int32_t>{ID::DPAD_LEFT, ID::LEFT_STICK_DIGITAL_LEFT, ID::RIGHT_STICK_DIGITAL_LEFT, ID::X}));
    c->setKeyboardScheme(KeyboardScheme::duo(false));
    EXPECT_EQ(c->getInputsFor(Control::PAUSE, Device::keys()), (std::vector<int32_t>{LumKey::ENTER}));
    // A list passed in is extended rather than replaced: the 7 stays in front and the found key
    // follows it.
    EXPECT_EQ(c->getInputsFor(Control::RESET, Device::keys(), {7}), (std::vector<int32_t>{7, LumKey::BACKSPACE}));
    c->removeDevice(Device::keys());
    // Removing the keys also resets the scheme to none, so the set does not claim a layout it no
    // longer holds. The pad's two inputs for the direction survive.
    EXPECT_EQ(c->keyboardScheme, KeyboardScheme::none());
    EXPECT_TRUE(c->getInputsFor(Control::UI_UP, Device::keys()).empty());
    EXPECT_EQ(c->getInputsFor(Control::UI_UP, Device::gamepad(0)).size(), 2u);
}

TEST_F(ControlsTest, CopyingSharesInputsByDevice) {
    auto from = runtime::make<Controls>("from", KeyboardScheme::solo());
    from->addDefaultGamepad(1);
    from->addDefaultGamepad(2);

    auto keysOnly = runtime::make<Controls>("a");
    keysOnly->copyFrom(*from, Device::keys());
    EXPECT_EQ(keysOnly->getInputsFor(Control::ACCEPT, Device::keys()), (std::vector<int32_t>{LumKey::SPACE, LumKey::ENTER}));
    EXPECT_TRUE(keysOnly->getInputsFor(Control::ACCEPT, Device::gamepad(1)).empty());
    EXPECT_EQ(keysOnly->keyboardScheme, KeyboardScheme::solo());
    EXPECT_TRUE(keysOnly->gamepadsAdded.empty());
    // Both sets point at the same input object, so a change made to it through one set shows in
    // the other.
    EXPECT_EQ(keysOnly->_accept->inputs.front().get(), from->_accept->inputs.front().get());  // shared

    auto padOne = runtime::make<Controls>("b");
    padOne->gamepadsAdded = {1};
    padOne->copyFrom(*from, Device::gamepad(1));
    // Copying a single pad appends its id without looking for it first, so an id already listed
    // appears twice.
    EXPECT_EQ(padOne->gamepadsAdded, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(padOne->getInputsFor(Control::BACK, Device::gamepad(1)), (std::vector<int32_t>{ID::B}));
    EXPECT_TRUE(padOne->getInputsFor(Control::BACK, Device::gamepad(2)).empty());
    EXPECT_EQ(padOne->keyboardScheme, KeyboardScheme::none());

    auto all = runtime::make<Controls>("c", KeyboardScheme::solo());
    all->gamepadsAdded = {2};
    from->copyTo(*all);
    // A copy of everything does check the list: 2 is already there and just 1 is appended. The
    // schemes go through the merge rule, where solo meeting solo becomes custom.
    EXPECT_EQ(all->gamepadsAdded, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(all->keyboardScheme, KeyboardScheme::custom());
    // An input already held by the action is not added a second time.
    const size_t before = totalInputs(*all);
    all->copyFrom(*from);
    EXPECT_EQ(totalInputs(*all), before);
}

TEST_F(ControlsTest, DialogueNamesOfTheFirstInput) {
    auto c = runtime::make<Controls>("test");
    c->bindKeys(Control::ACCEPT, {LumKey::ENTER});
    // Keys are shown in square brackets and pad buttons in round ones. The token is matched
    // whatever its case.
    EXPECT_EQ(c->getDialogueNameFromToken("accept"), "[ENTER]");
    EXPECT_EQ(c->getDialogueNameFromToken("ACCEPT"), "[ENTER]");
    // The name comes from the first input alone, so the key has to go before the button can be
    // shown.
    c->removeKeyboard();
    c->bindButtons(Control::ACCEPT, 0, {ID::A});
    EXPECT_EQ(c->getDialogueNameFromToken("accept"), "(A)");
    c->bindKeys(Control::UI_UP, {LumKey::W});
    EXPECT_EQ(c->getDialogueName(c->_ui_up.get()), "[W]");
    c->bindButtons(Control::UI_DOWN, 0, {ID::DPAD_UP});
    EXPECT_EQ(c->getDialogueNameFromToken("ui_down"), "(DPAD_UP)");
    // This set has no scheme, so the mouse input is the first one back holds. It is neither key
    // nor pad, and asking for its name throws.
    c->_back->addMouse(-1, 2);
    EXPECT_THROW(c->getDialogueName(c->_back.get()), runtime::Exception);
}

TEST_F(ControlsTest, KeysPressedOnTheStageFireTheirActionsForOneFrame) {
    auto c = runtime::make<Controls>("test", KeyboardScheme::solo());
    engineStep();
    press(LumKey::LEFT);
    engineStep();
    // The solo scheme puts the left arrow on both the menu and the note direction, so one press
    // fires both.
    EXPECT_TRUE(c->get_NOTE_LEFT_P());
    EXPECT_TRUE(c->get_NOTE_LEFT());
    EXPECT_TRUE(c->get_UI_LEFT_P());
    EXPECT_FALSE(c->get_NOTE_LEFT_R());
    EXPECT_FALSE(c->get_NOTE_RIGHT());
    engineStep();
    // The just-pressed action lasts a single step, while the held one goes on until the key is
    // released.
    EXPECT_FALSE(c->get_NOTE_LEFT_P());
    EXPECT_TRUE(c->get_NOTE_LEFT());
    release(LumKey::LEFT);
    engineStep();
    EXPECT_TRUE(c->get_NOTE_LEFT_R());
    EXPECT_FALSE(c->get_NOTE_LEFT());
    EXPECT_TRUE(c->checkByName("note_left-release"));
    // An unknown name answers false instead of throwing.
    EXPECT_FALSE(c->checkByName("no such action"));

    press(LumKey::ESCAPE);
    engineStep();
    const Dynamic set(c);
    // Escape is bound to back and pause alike in the solo scheme.
    EXPECT_TRUE(runtime::Reflect::getProperty(set, "BACK").toBool());
    EXPECT_TRUE(runtime::Reflect::getProperty(set, "PAUSE").toBool());
    EXPECT_FALSE(runtime::Reflect::getProperty(set, "ACCEPT").toBool());
}

TEST_F(ControlsTest, DefaultPadButtonsFireMenuAndNoteActionsTogether) {
    auto& pad = plug();
    ASSERT_EQ(lumen::LumG::gamepads->get_numActiveGamepads(), 1);
    auto c = runtime::make<Controls>("test");
    c->addDefaultGamepad(0);
    engineStep();
    pad.setButton(0, true);  // A
    engineStep();
    EXPECT_TRUE(c->get_ACCEPT());
    EXPECT_TRUE(c->get_NOTE_DOWN_P());
    EXPECT_FALSE(c->get_PAUSE());
    // The release needs a step of its own before start is pressed, or the held A would still be
    // firing the note action checked at the end.
    pad.setButton(0, false);
    engineStep();
    pad.setButton(6, true);  // start
    engineStep();
    EXPECT_TRUE(c->get_ACCEPT());
    EXPECT_TRUE(c->get_PAUSE());
    EXPECT_FALSE(c->get_NOTE_DOWN());
}

TEST_F(ControlsTest, ScriptsReachTheSetAndItsEnumerationsByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("Controls");
    ASSERT_NE(cls, nullptr);
    const auto* scheme = runtime::Type::resolveEnum("KeyboardScheme");
    const auto* device = runtime::Type::resolveEnum("Device");
    const auto* control = runtime::Type::resolveEnum("Control");
    ASSERT_TRUE(scheme && device && control);
    // Enum values with parameters are built from a name and an argument list, and must compare
    // equal to those made in code, as the check on the scheme shows.
    const Dynamic duo = runtime::Type::createEnum(scheme, "Duo", std::vector<Dynamic>{Dynamic(true)});
    const Dynamic args[] = {Dynamic("script"), duo};
    const Dynamic set = runtime::Type::createInstance(cls, args);
    ASSERT_NE(set.as<Controls>(), nullptr);
    EXPECT_EQ(set.as<Controls>()->keyboardScheme, KeyboardScheme::duo(true));
    // Pad 3 is not plugged in by this test: binding and listing work from the id alone.
    const Dynamic pad = runtime::Type::createEnum(device, "Gamepad", std::vector<Dynamic>{Dynamic(3)});
    const Dynamic bindArgs[] = {runtime::Type::createEnum(control, "BACK"), Dynamic(3),
                                Dynamic::array({Dynamic(ID::B)})};
    runtime::Reflect::callMethod(set, "bindButtons", bindArgs);
    const Dynamic listArgs[] = {runtime::Type::createEnum(control, "BACK"), pad};
    const Dynamic listed = runtime::Reflect::callMethod(set, "getInputsFor", listArgs);
    ASSERT_TRUE(listed.isArray());
    EXPECT_EQ(listed.arr().length(), 1);
    EXPECT_EQ(listed.arr().get(0).toInt(), ID::B);

    std::vector<int32_t> states;
    // The callback gets the state as its second argument. A direction calls it three times, in the
    // order held, pressed, released.
    const Dynamic collect = Dynamic::function([&](runtime::Args a) {
        states.push_back(a[1].toInt());
        return Dynamic();
    });
    const Dynamic eachArgs[] = {runtime::Type::createEnum(control, "NOTE_UP"), collect};
    runtime::Reflect::callMethod(set, "forEachBound", eachArgs);
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, -1}));
    const Dynamic klass = Dynamic::classValue(cls);
    // The duo scheme may have put keys on back already. The button was bound last, so it is taken
    // from the end of the list.
    const Dynamic input(set.as<Controls>()->_back->inputs.back());
    const Dynamic padArgs[] = {input, Dynamic(3)};
    EXPECT_TRUE(runtime::Reflect::callMethod(klass, "isGamepad", padArgs).toBool());
    // Leaving out the id asks whether the input belongs to any pad at all, where the call above
    // asked about pad 3.
    const Dynamic anyPad[] = {input};
    EXPECT_TRUE(runtime::Reflect::callMethod(klass, "isGamepad", anyPad).toBool());
    const Dynamic keysArgs[] = {input, runtime::Type::createEnum(device, "Keys")};
    EXPECT_FALSE(runtime::Reflect::callMethod(klass, "isDevice", keysArgs).toBool());
}

}  // namespace
}  // namespace gametest
