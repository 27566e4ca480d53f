// Input chords: keys fed by the stage's key events of a running game, gamepad buttons and
// stick directions fed by virtual SDL controllers, and the comparison used against
// duplicates.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumMultiGamepad.hpp"
#include "lumen/addons/ui/LumMultiGamepadAnalogStick.hpp"
#include "lumen/addons/ui/LumMultiKey.hpp"
#include "lumen/input/InputHarness.hpp"
#include "lumen/input/gamepad/GamepadFixture.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "platform/KeyboardEvent.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::LumG;
using lumen::LumKey;
using lumen::LumMultiGamepad;
using lumen::LumMultiGamepadAnalogStick;
using lumen::LumMultiKey;
using lumen::XY;
using runtime::make;
using Codes = lumen::LumBaseMultiInput::Codes;

// Key codes as the events carry them. The equality test also uses A, 65, as a plain number for a
// gamepad chord.
constexpr int32_t SHIFT = 16, CONTROL = 17, ALT = 18, A = 65, TAB = 9;

// Feeds key events to the stage and steps the game, so each test controls which events fall into
// the same frame.
class KeyChords : public lumen::test::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        startListening();
    }
    // A letter's character is its lower case form: A with key code 65 is sent with character 97,
    // while TAB or SHIFT is sent with 0.
    void send(const char* type, int keyCode) {
        // Letters carry their character, as the platform sends them.
        const int charCode = keyCode >= 'A' && keyCode <= 'Z' ? keyCode + 32 : 0;
        platform::KeyboardEvent e(type, true, false, charCode, keyCode);
        stage->dispatchEvent(e);
    }
    void down(int code) { send(platform::KeyboardEvent::KEY_DOWN, code); }
    void up(int code) { send(platform::KeyboardEvent::KEY_UP, code); }
    // Packs the three queries into one text in the order just pressed, pressed, just released,
    // with a dash for false. "JP-" is the first frame of a press and "-P-" a later one.
    static std::string states(const lumen::LumBaseMultiInput& c) {
        return std::string(c.justPressed() ? "J" : "-") + (c.pressed() ? "P" : "-") + (c.justReleased() ? "R" : "-");
    }
};

// Key events arrive between steps; a step makes them the frame's states, which the queries
// then read, as the cursor's update does.
TEST_F(KeyChords, AChordWithoutListsIsItsKey) {
    // With neither list given, the chord goes through the four phases of its key: first frame
    // down, held, first frame up, idle.
    LumMultiKey chord(TAB);
    step();
    EXPECT_EQ(states(chord), "---");
    down(TAB);
    step();
    EXPECT_EQ(states(chord), "JP-");
    step();
    EXPECT_EQ(states(chord), "-P-");
    up(TAB);
    step();
    EXPECT_EQ(states(chord), "--R");
    step();
    EXPECT_EQ(states(chord), "---");
}

// An absent list and an empty one differ for combos. An absent list asks for nothing, while an
// empty one has no key that could satisfy it, so that chord is never pressed. For forbiddens both
// mean that nothing is forbidden.
TEST_F(KeyChords, CombosNeedAnyOneOfTheirKeysAndForbiddensNone) {
    LumMultiKey either(TAB, std::vector<int32_t>{SHIFT, CONTROL});
    LumMultiKey emptyCombos(TAB, std::vector<int32_t>{});
    LumMultiKey emptyForbiddens(TAB, std::nullopt, std::vector<int32_t>{});
    LumMultiKey noShift(TAB, std::nullopt, std::vector<int32_t>{SHIFT});
    // CONTROL goes down one step ahead of TAB, so it is merely held when TAB is new. That is
    // enough for a combo.
    down(CONTROL);
    step();
    down(TAB);
    step();
    EXPECT_EQ(states(either), "JP-");
    EXPECT_EQ(states(emptyCombos), "---");
    EXPECT_EQ(states(emptyForbiddens), "JP-");
    EXPECT_EQ(states(noShift), "JP-");
    up(CONTROL);
    step();
    // TAB is still held, but with CONTROL up neither of the two combo keys is down.
    EXPECT_EQ(states(either), "---");
    down(SHIFT);
    // SHIFT has opposite effects here: it satisfies the combos of one chord and blocks the other,
    // without any new TAB event.
    step();
    EXPECT_TRUE(either.pressed());
    EXPECT_FALSE(noShift.pressed());
    // Released with a forbidden key held: no release for the forbidding chord.
    up(TAB);
    step();
    EXPECT_FALSE(noShift.justReleased());
    EXPECT_TRUE(either.justReleased());  // combos are not asked on release
    EXPECT_TRUE(emptyCombos.justReleased());
}

// A chord is just pressed only in the frame its main key goes down, provided the lists pass in
// that same frame. A combo arriving later makes it pressed, never just pressed.
TEST_F(KeyChords, JustBelongsToTheMainKey) {
    LumMultiKey shiftTab(TAB, std::vector<int32_t>{SHIFT});
    // Both in one frame: just pressed.
    down(SHIFT);
    down(TAB);
    step();
    EXPECT_TRUE(shiftTab.justPressed());
    up(TAB);
    up(SHIFT);
    // The first step turns the releases into the frame's state and the second clears it, so the
    // next press starts from idle.
    step();
    step();
    // The combo one frame after the key: never just pressed for that press.
    down(TAB);
    step();
    EXPECT_FALSE(shiftTab.justPressed());
    down(SHIFT);
    step();
    EXPECT_FALSE(shiftTab.justPressed());
    EXPECT_TRUE(shiftTab.pressed());
    // A forbidden key going down with the key suppresses the just.
    LumMultiKey plainA(A, std::nullopt, std::vector<int32_t>{ALT});
    down(ALT);
    down(A);
    step();
    EXPECT_FALSE(plainA.justPressed());
    EXPECT_FALSE(plainA.pressed());
}

// Codes -2 and -1 stand for any key and no key. The any chord needs something held, while the none
// chord is pressed exactly when nothing is.
TEST_F(KeyChords, AnyKeyAndTheDestroyedChord) {
    LumMultiKey any(-2);
    LumMultiKey none(-1);
    step();
    EXPECT_FALSE(any.pressed());
    EXPECT_TRUE(none.pressed());
    down(A);
    step();
    EXPECT_TRUE(any.justPressed());
    EXPECT_FALSE(none.pressed());

    LumMultiKey withList(A, std::vector<int32_t>{SHIFT});
    // A is still held from above, but SHIFT is not, so the combos block the chord. destroy() drops
    // the lists and keeps the code, which is why it reads as pressed afterwards.
    EXPECT_FALSE(withList.pressed());
    withList.destroy();
    EXPECT_FALSE(withList.combos);
    EXPECT_TRUE(withList.pressed());  // only its key is left
}

// Equality needs the same kind and code, and then every entry of the asking chord's lists must
// occur in the other's. {1} equals {1, 2}, but not the reverse, since 2 is missing from {1}. Order
// and repeats do not count, so {1, 2} equals {2, 1, 2}. An absent list does not equal a present
// one.
TEST(ChordEquality, KindCodeAndListsInOneDirection) {
    auto ab = make<LumMultiKey>(A, std::vector<int32_t>{1, 2});
    auto a = make<LumMultiKey>(A, std::vector<int32_t>{1});
    auto ba = make<LumMultiKey>(A, std::vector<int32_t>{2, 1, 2});
    auto plain = make<LumMultiKey>(A);
    auto plain2 = make<LumMultiKey>(A);
    auto forbid = make<LumMultiKey>(A, std::nullopt, std::vector<int32_t>{3});
    // Carries the same number as the key chords, so only its kind can tell it apart from plain.
    auto pad = make<LumMultiGamepad>(nullptr, A);
    auto left = make<LumMultiGamepadAnalogStick>(nullptr, LumMultiGamepadAnalogStick::getStickInput("left_analog_stick_x_plus"));
    // Shares stick 19 with left but differs in axis and direction. The table expects the two to be
    // equal, so the comparison goes by the stick's id alone.
    auto leftDown = make<LumMultiGamepadAnalogStick>(nullptr, LumMultiGamepadAnalogStick::getStickInput("left_analog_stick_y_minus"));
    auto right = make<LumMultiGamepadAnalogStick>(nullptr, LumMultiGamepadAnalogStick::getStickInput("right_analog_stick_x_plus"));
    // x is the chord that is asked and y the argument, which may be null and then equals nothing.
    // Swapping them can change the answer.
    struct Case {
        const lumen::LumBaseMultiInput* x;
        const lumen::LumBaseMultiInput* y;
        bool equal;
    };
    const Case cases[] = {
        {a.get(), ab.get(), true},       {ab.get(), a.get(), false},       {ab.get(), ba.get(), true},
        {plain.get(), a.get(), false},   {plain.get(), forbid.get(), false}, {plain.get(), plain2.get(), true},
        {plain.get(), pad.get(), false}, {pad.get(), plain.get(), false},  {plain.get(), nullptr, false},
        {left.get(), leftDown.get(), true}, {left.get(), right.get(), false}, {pad.get(), left.get(), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].x->equals(cases[i].y), cases[i].equal) << i;
}

// A name must match in full apart from its case. A stick without a direction is rejected, and so
// is a name with a leading space, since nothing is trimmed.
TEST(StickNames, EightNamesInAnyCase) {
    struct Case {
        const char* name;
        std::optional<lumen::LumStickInput> record;
    };
    const Case cases[] = {
        {"left_analog_stick_x_minus", lumen::LumStickInput{19, XY::X, false}},
        {"LEFT_ANALOG_STICK_X_PLUS", lumen::LumStickInput{19, XY::X, true}},
        {"Left_Analog_Stick_Y_Minus", lumen::LumStickInput{19, XY::Y, false}},
        {"left_analog_stick_y_plus", lumen::LumStickInput{19, XY::Y, true}},
        {"right_analog_stick_x_minus", lumen::LumStickInput{20, XY::X, false}},
        {"right_analog_stick_x_plus", lumen::LumStickInput{20, XY::X, true}},
        {"right_analog_stick_y_minus", lumen::LumStickInput{20, XY::Y, false}},
        {"right_analog_stick_y_plus", lumen::LumStickInput{20, XY::Y, true}},
        {"left_analog_stick", std::nullopt},
        {" left_analog_stick_x_plus", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LumMultiGamepadAnalogStick::getStickInput(c.name), c.record) << c.name;
}

// Scripts pass the stick as a loose record, so its fields may be of another number type, absent or
// of the wrong type altogether.
TEST(StickNames, ScriptsBuildChordsByNameFromLooseRecords) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumMultiGamepadAnalogStick");
    ASSERT_TRUE(cls);
    // The fraction is cut off, not rounded: 19.7 becomes 19, the left stick, where rounding would
    // give 20, the right one.
    runtime::Dynamic rec = runtime::Dynamic::record({{"id", runtime::Dynamic(19.7)}, {"positive", runtime::Dynamic(true)}});
    // The first argument is the pad, and a null Dynamic leaves the chord without one.
    const std::vector<runtime::Dynamic> args{runtime::Dynamic(), rec};
    runtime::Dynamic chord = runtime::Type::createInstance(cls, args);
    auto* c = chord.as<LumMultiGamepadAnalogStick>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->input, 19);
    ASSERT_TRUE(c->sInput);
    EXPECT_EQ(c->sInput->id, 19);
    EXPECT_FALSE(c->sInput->axis);  // absent: the vertical axis
    EXPECT_FALSE(c->pressed());     // no pad

    // A mistyped id matches no stick.
    runtime::Dynamic bad = runtime::Dynamic::record({{"id", runtime::Dynamic(std::string("19"))}});
    // The id here is text. It is not parsed into a number, so the record exists but its id stays
    // unset.
    const std::vector<runtime::Dynamic> badArgs{runtime::Dynamic(), bad};
    runtime::Dynamic other = runtime::Type::createInstance(cls, badArgs);
    auto* d = other.as<LumMultiGamepadAnalogStick>();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->sInput->id);
}

class PadChords : public gptest::GamepadTest {
protected:
    // The step lets the manager pick up the new pad, which gets id 0 as the first one. ASSERT
    // cannot be used in a function that returns a value, so callers check the pointer again before
    // using it.
    lumen::LumGamepad* plugOne() {
        plug("Chord Pad");
        step();
        lumen::LumGamepad* pad = manager->getByID(0);
        EXPECT_TRUE(pad);
        return pad;
    }
    static std::string states(const lumen::LumBaseMultiInput& c) {
        return std::string(c.justPressed() ? "J" : "-") + (c.pressed() ? "P" : "-") + (c.justReleased() ? "R" : "-");
    }
};

// The button counterpart of the key chords, with the pad as an extra condition: a chord without a
// pad answers false to all three queries.
TEST_F(PadChords, AButtonChordFollowsItsButtonOnItsPad) {
    lumen::LumGamepad* pad = plugOne();
    ASSERT_TRUE(pad);
    LumMultiGamepad a(pad, lumen::LumGamepadInputID::A);
    LumMultiGamepad none(pad, -1);
    // The empty forbiddens list blocks nothing, so the missing pad is the only reason this chord
    // stays silent.
    LumMultiGamepad padless(nullptr, lumen::LumGamepadInputID::A, std::nullopt, std::vector<int32_t>{});
    LumMultiGamepad needsB(pad, lumen::LumGamepadInputID::A, std::vector<int32_t>{lumen::LumGamepadInputID::B});
    EXPECT_EQ(states(a), "---");
    EXPECT_TRUE(none.pressed());
    // Raw button 0 arrives as LumGamepadInputID::A and raw button 1, used below, as B.
    pads[0]->setButton(0, true);
    step();
    EXPECT_EQ(states(a), "JP-");
    EXPECT_FALSE(none.pressed());
    EXPECT_EQ(states(padless), "---");
    EXPECT_FALSE(needsB.pressed());
    pads[0]->setButton(1, true);
    step();
    EXPECT_EQ(states(a), "-P-");
    // Pressing B completes the combo while A is already held, so needsB turns on without a new
    // press of A.
    EXPECT_TRUE(needsB.pressed());
    pads[0]->setButton(0, false);
    step();
    EXPECT_EQ(states(a), "--R");

    // destroy() lets go of the pad, so the same button press that worked above no longer
    // registers.
    a.destroy();
    EXPECT_FALSE(a.gamepad);
    pads[0]->setButton(0, true);
    step();
    EXPECT_EQ(states(a), "---");
}

// Moves one axis through small, large, negative and centred values and checks which direction
// answers. A direction counts only when the value lies past the dead zone on its own side.
TEST_F(PadChords, AStickDirectionIsBeyondTheDeadZoneTowardItsEnd) {
    lumen::LumGamepad* pad = plugOne();
    ASSERT_TRUE(pad);
    LumMultiGamepadAnalogStick plus(pad, LumMultiGamepadAnalogStick::getStickInput("left_analog_stick_x_plus"));
    LumMultiGamepadAnalogStick minus(pad, LumMultiGamepadAnalogStick::getStickInput("left_analog_stick_x_minus"));
    LumMultiGamepadAnalogStick rightStick(pad, LumMultiGamepadAnalogStick::getStickInput("right_analog_stick_x_plus"));
    // 0.1 lies within the dead zone and must read as no input; 0.6 lies beyond it on the positive
    // side.
    pads[0]->setAxis(0, 0.1);
    step();
    EXPECT_EQ(states(plus), "---");
    pads[0]->setAxis(0, 0.6);
    step();
    EXPECT_EQ(states(plus), "JP-");
    EXPECT_EQ(states(minus), "---");
    EXPECT_EQ(states(rightStick), "---");
    step();
    EXPECT_EQ(states(plus), "-P-");

    // Exactly on the dead zone is not beyond it.
    pad->set_deadZone(0);
    const double v = pad->getAnalogXAxisValue(pad->mapping->getAnalogStick(19));
    pad->set_deadZone(v);
    EXPECT_FALSE(plus.pressed());
    pad->set_deadZone(v - 1e-4);
    EXPECT_TRUE(plus.pressed());
    // Sets a limit that suits the rest of the test: -0.5 is beyond it and 0 is not.
    pad->set_deadZone(0.15);

    pads[0]->setAxis(0, -0.5);
    step();
    EXPECT_TRUE(minus.pressed());
    EXPECT_FALSE(plus.pressed());
    pads[0]->setAxis(0, 0);
    step();
    // The release of the axis answers for both directions.
    EXPECT_TRUE(plus.justReleased());
    EXPECT_TRUE(minus.justReleased());

    // Without its stick record the chord has no direction to test, so all three queries are false.
    plus.destroy();
    EXPECT_FALSE(plus.sInput);
    EXPECT_EQ(states(plus), "---");
}

}  // namespace
