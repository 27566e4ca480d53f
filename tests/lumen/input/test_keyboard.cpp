// Key codes, the key manager's queries and the keyboard's corrections, fed by the stage's
// key events of a running game.

#include <gtest/gtest.h>

#include <set>

#include "lumen/input/InputHarness.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "lumen/system/replay/CodeValuePair.hpp"
#include "platform/KeyboardEvent.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::LumG;
using lumen::LumKey;
using lumen::LumKeyboard;
using S = lumen::LumInputStatus;

// Names and codes must pair off one to one, or toString and fromString could not undo each other;
// the set's insert reports a repeated code. NONE has a code but no row, so it has no name.
TEST(KeyCodes, NamesAndCodesConvertBothWaysForEveryKey) {
    const auto& table = LumKey::fromStringMap();
    ASSERT_EQ(table.size(), 100u);
    EXPECT_EQ(table.front().first, "ANY");
    std::set<int32_t> codes;
    for (const auto& [name, code] : table) {
        EXPECT_TRUE(codes.insert(code).second) << name << " shares its code";
        EXPECT_EQ(LumKey::toString(code), name);
        EXPECT_EQ(LumKey::fromString(name), code) << name;
    }
    EXPECT_EQ(LumKey::toString(LumKey::NONE), std::nullopt);
}

TEST(KeyCodes, FromStringUpperCasesButOtherwiseMatchesExactly) {
    // Unknown names and NONE both give -1, so a caller can't tell them apart by the result. Case
    // is ignored, but spaces and underscores count: "scroll_lock" is 145 while "SCROLLLOCK" is
    // unknown.
    const std::pair<const char*, int32_t> cases[] = {
        {"a", 65},        {"A", 65},       {"Space", 32},   {"space", 32},     {"scroll_lock", 145},
        {"ANY", -2},      {"any", -2},     {"NONE", -1},    {"none", -1},      {"", -1},
        {" A", -1},       {"SCROLLLOCK", -1}, {"CAPS_LOCK", -1}, {"ESC", -1},  {"RETURN", -1},
        {"windows", 15},  {"menu", 302},   {"numpadslash", 111}, {"f12", 123},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(LumKey::fromString(name), code) << '"' << name << '"';
}

TEST(KeyCodes, ToStringKnowsOnlyTheTable) {
    EXPECT_EQ(LumKey::toString(65), "A");
    EXPECT_EQ(LumKey::toString(-2), "ANY");
    EXPECT_EQ(LumKey::toString(15), "WINDOWS");
    EXPECT_EQ(LumKey::toString(302), "MENU");
    // A code outside the table gives an empty optional, not an empty string or an error. 91 is
    // such a code, although resolveKeyCode lets it through unchanged.
    for (int32_t code : {-1, 0, 91}) EXPECT_EQ(LumKey::toString(code), std::nullopt) << code;
}

class Keyboard : public lumen::test::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        // Listening is started before the manager is fetched. A fatal failure in SetUp keeps the
        // test body from running, so the tests can use keys without a null check.
        startListening();
        keys = LumG::keys.get();
        ASSERT_NE(keys, nullptr);
    }

    // A key event as the platform sends it; returns whether a listener stopped it.
    bool send(const char* type, int keyCode, int charCode = 0) {
        platform::KeyboardEvent e(type, true, false, charCode, keyCode);
        // Dispatch is synchronous: the listeners have run by the time it returns, so the stop flag
        // of this local event can be read at once. Key states read per step still need a step()
        // after it.
        stage->dispatchEvent(e);
        return e.isImmediatePropagationStopped();
    }
    bool down(int keyCode, int charCode = 0) { return send(platform::KeyboardEvent::KEY_DOWN, keyCode, charCode); }
    bool up(int keyCode, int charCode = 0) { return send(platform::KeyboardEvent::KEY_UP, keyCode, charCode); }
    LumKeyboard* keys = nullptr;
};

TEST_F(Keyboard, HoldsOneCellPerNamedKey) {
    ASSERT_TRUE(keys->_keyListArray);
    // The name table has 100 rows and ANY gets no cell, which leaves 99. getKey answers nullptr
    // for ANY and NONE, so its result needs a check before use.
    EXPECT_EQ(keys->_keyListArray->size(), 99u);
    EXPECT_EQ(keys->getKey(LumKey::ANY), nullptr);
    EXPECT_EQ(keys->getKey(LumKey::NONE), nullptr);
    EXPECT_EQ(keys->_nativeCorrection.size(), 45u);
}

TEST_F(Keyboard, AKeyIsJustPressedPressedAndJustReleasedOverConsecutiveSteps) {
    struct Row {
        bool justPressed, pressed, justReleased, released, anyPressed, nonePressed, anyJustPressed, anyJustReleased;
    };
    // Takes a fresh snapshot at each call. The values are matched to the fields of Row by
    // position, so a change of order in one must be made in the other too.
    auto row = [&] {
        return Row{keys->justPressed->check(LumKey::A), keys->pressed->check(LumKey::A),
                   keys->justReleased->check(LumKey::A), keys->released->check(LumKey::A),
                   keys->checkStatus(LumKey::ANY, S::PRESSED), keys->checkStatus(LumKey::NONE, S::PRESSED),
                   keys->justPressed->get_ANY(), keys->justReleased->get_ANY()};
    };
    auto expect = [&](Row r, const char* when) {
        Row a = row();
        EXPECT_EQ(a.justPressed, r.justPressed) << when;
        EXPECT_EQ(a.pressed, r.pressed) << when;
        EXPECT_EQ(a.justReleased, r.justReleased) << when;
        EXPECT_EQ(a.released, r.released) << when;
        EXPECT_EQ(a.anyPressed, r.anyPressed) << when;
        EXPECT_EQ(a.nonePressed, r.nonePressed) << when;
        EXPECT_EQ(a.anyJustPressed, r.anyJustPressed) << when;
        EXPECT_EQ(a.anyJustReleased, r.anyJustReleased) << when;
    };
    step();
    expect({false, false, false, true, false, true, false, false}, "idle");
    down(65, 'a');
    step();
    expect({true, true, false, false, true, false, true, false}, "step of the press");
    step();
    expect({false, true, false, false, true, false, false, false}, "held");
    // A held key sends further down events. They must not start a new press: justPressed stays
    // false in the row that follows.
    down(65, 'a');  // key repeat
    step();
    expect({false, true, false, false, true, false, false, false}, "repeat");
    up(65, 'a');
    step();
    // released is already true in the step that reports justReleased, just as pressed is true
    // together with justPressed. Code that wants the edge has to ask for the "just" form.
    expect({false, false, true, true, false, true, false, true}, "step of the release");
    step();
    expect({false, false, false, true, false, true, false, false}, "after");
    EXPECT_TRUE(keys->checkStatus(LumKey::NONE, S::JUST_PRESSED));
}

TEST_F(Keyboard, AnyAndNoneAnswerForTheWholeTable) {
    EXPECT_FALSE(keys->pressed->get_ANY());
    EXPECT_TRUE(keys->pressed->get_NONE());
    EXPECT_TRUE(keys->released->get_ANY());
    // NONE asks whether no key at all has the given status. With idle keys many are released, so
    // the answer for RELEASED is false until each cell is down.
    EXPECT_FALSE(keys->checkStatus(LumKey::NONE, S::RELEASED));  // true only with every key down
    // An unknown status or key code answers false, with no error.
    EXPECT_FALSE(keys->checkStatus(LumKey::ANY, 5));
    EXPECT_FALSE(keys->checkStatus(LumKey::NONE, 7));
    EXPECT_FALSE(keys->checkStatus(999, S::RELEASED));
    for (const auto& key : *keys->_keyListArray) keys->updateKeyStates(key->ID, true);
    EXPECT_TRUE(keys->checkStatus(LumKey::NONE, S::RELEASED));

    // A list made for the unknown status 5 finds no key in it, so get_ANY is false and get_NONE
    // true. checkStatus differs: it answers false for NONE with an unknown status.
    lumen::LumBaseKeyList odd(5, keys);
    EXPECT_FALSE(odd.get_ANY());
    EXPECT_TRUE(odd.get_NONE());
    EXPECT_FALSE(odd.check(LumKey::A));
}

TEST_F(Keyboard, ListsAndFirstQueriesFollowTheTableOrder) {
    std::vector<int32_t> none;
    // 999 names no key. It stands first to show that an unknown code is passed over and one match
    // later in the list is enough. A null or empty list simply gives false.
    std::vector<int32_t> some{999, LumKey::A};
    EXPECT_FALSE(keys->checkKeyArrayState(nullptr, S::JUST_PRESSED));
    EXPECT_FALSE(keys->checkKeyArrayState(&none, S::JUST_PRESSED));
    EXPECT_EQ(keys->firstJustPressed(), -1);
    down(LumKey::SPACE, ' ');
    down(LumKey::A, 'a');
    step();
    EXPECT_TRUE(keys->checkKeyArrayState(&some, S::JUST_PRESSED));
    EXPECT_TRUE(keys->anyJustPressed(&some));
    // A comes before SPACE in the table, whatever the order of the events.
    EXPECT_EQ(keys->firstJustPressed(), LumKey::A);
    EXPECT_EQ(keys->firstPressed(), LumKey::A);
    auto a = keys->getIsDown();
    auto b = keys->getIsDown();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0]->ID, LumKey::A);

    auto record = keys->record();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), 2u);
    EXPECT_EQ((*record)[0]->code, LumKey::A);
    EXPECT_EQ((*record)[0]->value, S::JUST_PRESSED);
    step();
    up(LumKey::SPACE, ' ');
    step();
    EXPECT_EQ(keys->firstJustReleased(), LumKey::SPACE);
    // SPACE has been let go but A is still held here, so the absent record shows that reset
    // released a key for which no up event came.
    keys->reset();
    EXPECT_FALSE(keys->record());  // absent, not empty, with no key down after the reset's step
}

TEST_F(Keyboard, PlaybackWritesStatesThatTheNextStepsTreatAsUsual) {
    // Playback sets the current state without a step, so the press is visible at once. The next
    // step still finds the previous state released and reports justPressed again; the one after
    // that moves on to pressed.
    keys->playback({runtime::make<lumen::CodeValuePair>(LumKey::A, S::JUST_PRESSED)});
    EXPECT_TRUE(keys->justPressed->check(LumKey::A));
    step();
    EXPECT_TRUE(keys->justPressed->check(LumKey::A));  // last was still released
    step();
    EXPECT_TRUE(keys->pressed->check(LumKey::A));
    EXPECT_FALSE(keys->justPressed->check(LumKey::A));
}

TEST_F(Keyboard, CorrectsThePlatformsKeyCodePairs) {
    struct Row {
        int charCode, keyCode, resolved;
    };
    // The correction looks at character code and key code as a pair. Character 48 with key 224 is
    // ZERO but with key 64 is NUMPADZERO; key 80 without a character is F1. Pairs with no entry,
    // such as 0 and 91, keep their key code.
    const Row rows[] = {{0, 80, LumKey::F1},       {0, 266, LumKey::DELETE},     {48, 224, LumKey::ZERO},
                        {48, 64, LumKey::NUMPADZERO}, {47, 79, LumKey::SLASH},  {0, 69, -1},
                        {65, 65, LumKey::A},        {0, 91, 91},                {0, 123, LumKey::F12}};
    for (const Row& r : rows) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, true, false, r.charCode, r.keyCode);
        EXPECT_EQ(keys->resolveKeyCode(e), r.resolved) << r.charCode << "_" << r.keyCode;
    }
    down(80, 0);
    step();
    EXPECT_TRUE(keys->justPressed->check(LumKey::F1));
    // The raw code 80 is also the code of P, so without the correction this press would have
    // landed there.
    EXPECT_FALSE(keys->pressed->check(LumKey::P));
    std::vector<int32_t> f1{LumKey::F1}, any{LumKey::ANY};
    platform::KeyboardEvent p(platform::KeyboardEvent::KEY_DOWN, true, false, 0, 80);
    // The event is resolved before it is compared, so a list has to name the corrected key: F1
    // matches raw code 80. ANY in a list matches too, and a null list matches nothing.
    EXPECT_TRUE(keys->inKeyArray(&f1, p));
    EXPECT_TRUE(keys->inKeyArray(&any, p));
    EXPECT_FALSE(keys->inKeyArray(nullptr, p));

    // A pair that resolves to -1 changes nothing and is never stopped.
    keys->preventDefaultKeys = {-1};
    EXPECT_FALSE(down(69, 0));
    step();
    EXPECT_FALSE(keys->pressed->check(LumKey::E));
}

TEST_F(Keyboard, DisabledKeysIgnoreEventsButStillStopListedOnes) {
    // The enabled flag guards the key states, not the stopping of events: A is still stopped
    // because it is listed, yet its cell stays up. A direct updateKeyStates call works regardless
    // of the flag.
    keys->enabled = false;
    keys->preventDefaultKeys = {LumKey::A};
    EXPECT_TRUE(down(LumKey::A, 'a'));
    EXPECT_FALSE(down(LumKey::B, 'b'));
    step();
    EXPECT_FALSE(keys->pressed->check(LumKey::A));
    keys->updateKeyStates(LumKey::A, true);
    EXPECT_TRUE(keys->pressed->check(LumKey::A));
}

TEST_F(Keyboard, FocusLossReleasesHeldKeysAndFocusChangesNothing) {
    down(LumKey::SPACE, ' ');
    step();
    // A second step takes the key from just pressed to held before the focus goes. No up event
    // follows, so the release seen later comes from the focus handling.
    step();
    game->onFocusLost();  // as the stage's "deactivate" does
    frame(17);            // auto-pause: no step runs while away
    game->onFocus();
    step();
    EXPECT_TRUE(keys->justReleased->check(LumKey::SPACE));
    step();
    EXPECT_TRUE(keys->released->check(LumKey::SPACE));
    EXPECT_FALSE(keys->justReleased->check(LumKey::SPACE));
}

TEST_F(Keyboard, AStateSwitchReleasesKeysUnlessTheFrontEndKeepsThem) {
    down(LumKey::A, 'a');
    step();
    LumG::switchState(runtime::make<lumen::LumState>().get());
    // The switch and the key reset that goes with it have taken effect once this step is done, so
    // the state is checked after it and not right after switchState.
    step();
    EXPECT_FALSE(keys->pressed->check(LumKey::A));

    LumG::inputs->resetOnStateSwitch = false;
    down(LumKey::B, 'b');
    step();
    LumG::switchState(runtime::make<lumen::LumState>().get());
    step();
    EXPECT_TRUE(keys->pressed->check(LumKey::B));
}

TEST_F(Keyboard, KeyListsReadKeysByExactName) {
    down(LumKey::SPACE, ' ');
    step();
    // Properties are found by exact upper-case name. An unknown name gives null, while a known key
    // that is up gives false, so isNull tells a misspelt name from an idle key.
    runtime::Dynamic list = runtime::Dynamic::instance(keys->pressed.get());
    EXPECT_TRUE(runtime::Reflect::getProperty(list, "SPACE").toBool());
    EXPECT_TRUE(runtime::Reflect::getProperty(list, "ANY").toBool());
    EXPECT_TRUE(runtime::Reflect::getProperty(list, "ESC").isNull());
    EXPECT_TRUE(runtime::Reflect::getProperty(list, "space").isNull());
    EXPECT_FALSE(runtime::Reflect::getProperty(list, "NUMPADZERO").toBool());
    auto& typed = keys->justPressedKeys();
    EXPECT_EQ(typed.get_SPACE(), keys->checkStatusUnsafe(32, S::JUST_PRESSED));
    EXPECT_TRUE(typed.get_SPACE());
    EXPECT_FALSE(typed.get_MENU());
}

}  // namespace
