// SDL symbols and scancodes to the engine's key codes and character codes. No window.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/KeyMapping.hpp"

using platform::KeyLocation;
using platform::KeyMapping;

namespace {

// One row drives two independent lookups: sym and scancode give keyCode and location, while sym
// and mod give charCode. The modifiers never reach translate(), which is why the letter a keeps
// key code 65 with Shift or Caps Lock.
struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    int keyCode;
    // Zero means the key has no character, as for F1 or the arrows. The value is separate from
    // keyCode: Delete has key code 46 but character 127.
    int charCode;
    // Tells apart keys that share a key code: both Enter keys give 13 and both Shift keys give 16,
    // so the location is all that differs in the translated key.
    KeyLocation location;
};

// GoogleTest finds this function through the argument's namespace, so it has to stay in the same
// namespace as KeyCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    // The longest text has 25 characters: 6 for the first label, 8 hex digits, 7 for the second
    // label and 4 hex digits of a 16-bit mod. With the terminator that is 26 of the 40 bytes.
    char buf[40];
    std::snprintf(buf, sizeof buf, "sym 0x%X mod 0x%X", unsigned(c.sym), unsigned(c.mod));
    *os << buf;
}

// Holds no state of its own; it exists to give the test below its parameter.
class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

}  // namespace

// Both functions are called directly on the row's values, so no SDL event is made and no keyboard
// state has to be prepared.
TEST_P(KeyTranslation, GivesEngineCodes) {
    const KeyCase& c = GetParam();
    const KeyMapping::Key key = KeyMapping::translate(c.sym, c.scancode);
    EXPECT_EQ(key.keyCode, c.keyCode);
    EXPECT_EQ(key.location, c.location);
    EXPECT_EQ(KeyMapping::charCode(c.sym, c.mod), c.charCode);
}

// Rows that differ in one input show what that input decides. Shift or Caps Lock alone gives 'A',
// and both together cancel out to 'a'. Keypad 5 keeps key code 101 with or without Num Lock, but
// has the character '5' only with it. Volume Up, found by neither symbol nor scancode, gives key
// code 0. Test names carry the row's position, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyTranslation,
    ::testing::Values(
        KeyCase{SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 65, 'a', KeyLocation::STANDARD},
        KeyCase{SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 65, 'A', KeyLocation::STANDARD},
        KeyCase{SDLK_a, SDL_SCANCODE_A, KMOD_CAPS, 65, 'A', KeyLocation::STANDARD},
        KeyCase{SDLK_a, SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 65, 'a', KeyLocation::STANDARD},
        // A letter never reports character 0, even with Control held.
        KeyCase{SDLK_p, SDL_SCANCODE_P, KMOD_LCTRL, 80, 'p', KeyLocation::STANDARD},
        KeyCase{SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, 90, 'z', KeyLocation::STANDARD},
        KeyCase{SDLK_0, SDL_SCANCODE_0, KMOD_NONE, 48, '0', KeyLocation::STANDARD},
        KeyCase{SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, 49, '!', KeyLocation::STANDARD},
        KeyCase{SDLK_9, SDL_SCANCODE_9, KMOD_NONE, 57, '9', KeyLocation::STANDARD},
        KeyCase{SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 112, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 123, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, 13, KeyLocation::STANDARD},
        KeyCase{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13, 13, KeyLocation::NUM_PAD},
        KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 27, KeyLocation::STANDARD},
        KeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 32, ' ', KeyLocation::STANDARD},
        KeyCase{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 8, KeyLocation::STANDARD},
        KeyCase{SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 46, 127, KeyLocation::STANDARD},
        KeyCase{SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, 45, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 36, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 35, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, 33, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 34, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 37, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 38, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 39, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 40, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, 189, '-', KeyLocation::STANDARD},
        KeyCase{SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT, 187, '+', KeyLocation::STANDARD},
        KeyCase{SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, 219, '[', KeyLocation::STANDARD},
        KeyCase{SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_LSHIFT, 221, '}', KeyLocation::STANDARD},
        KeyCase{SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_NONE, 220, '\\', KeyLocation::STANDARD},
        KeyCase{SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, 186, ';', KeyLocation::STANDARD},
        KeyCase{SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, 222, '"', KeyLocation::STANDARD},
        KeyCase{SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, 188, ',', KeyLocation::STANDARD},
        KeyCase{SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_NONE, 190, '.', KeyLocation::STANDARD},
        KeyCase{SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_NONE, 191, '/', KeyLocation::STANDARD},
        KeyCase{SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_NONE, 192, '`', KeyLocation::STANDARD},
        KeyCase{SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9, 9, KeyLocation::STANDARD},
        KeyCase{SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, 20, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, 145, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, 144, 0, KeyLocation::NUM_PAD},
        KeyCase{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE, 16, 0, KeyLocation::LEFT},
        KeyCase{SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE, 16, 0, KeyLocation::RIGHT},
        KeyCase{SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, 17, 0, KeyLocation::LEFT},
        KeyCase{SDLK_RALT, SDL_SCANCODE_RALT, KMOD_NONE, 18, 0, KeyLocation::RIGHT},
        KeyCase{SDLK_LGUI, SDL_SCANCODE_LGUI, KMOD_NONE, 15, 0, KeyLocation::LEFT},
        KeyCase{SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KMOD_NONE, 302, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, 301, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, 19, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96, '0', KeyLocation::NUM_PAD},
        KeyCase{SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, 101, '5', KeyLocation::NUM_PAD},
        KeyCase{SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, 101, 0, KeyLocation::NUM_PAD},
        KeyCase{SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM, 105, '9', KeyLocation::NUM_PAD},
        KeyCase{SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, 106, '*', KeyLocation::NUM_PAD},
        KeyCase{SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, 107, '+', KeyLocation::NUM_PAD},
        KeyCase{SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, 109, '-', KeyLocation::NUM_PAD},
        KeyCase{SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 110, '.', KeyLocation::NUM_PAD},
        KeyCase{SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, 111, '/', KeyLocation::NUM_PAD},
        // A symbol outside the table (an accented key of a French layout) falls back to
        // the physical key.
        KeyCase{0xE9, SDL_SCANCODE_2, KMOD_NONE, 50, 0, KeyLocation::STANDARD},
        KeyCase{SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, KMOD_NONE, 0, 0, KeyLocation::STANDARD}));

TEST(KeyMapping, EveryLetterAndDigitKeyCarriesItsCharacter) {
    // The engine's keyboard corrects certain (character 0, code) pairs: a letter or digit
    // key must therefore never come with character 0.
    for (int i = 0; i < 26; ++i) {
        // SDL's letter symbols are the lower-case ASCII codes and its letter scancodes also run
        // from A to Z without a gap, so one offset serves both. For i = 25 the symbol is z and the
        // key code 90.
        const SDL_Keycode sym = SDLK_a + i;
        const auto key = KeyMapping::translate(sym, SDL_SCANCODE_A + i);
        EXPECT_EQ(key.keyCode, 65 + i);
        // The casts give the braced list a single element type, which the range loop needs to
        // deduce it. Shift is left out because it would change the expected character to upper
        // case.
        for (Uint16 mod : {Uint16(KMOD_NONE), Uint16(KMOD_CTRL), Uint16(KMOD_ALT), Uint16(KMOD_GUI)})
            EXPECT_EQ(KeyMapping::charCode(sym, mod), 'a' + i) << char('a' + i) << " mod " << mod;
    }
    for (int i = 0; i < 10; ++i) {
        // Symbols run from 0 to 9, but SDL's scancodes run from 1 to 9 with 0 last, so zero needs
        // its own branch. For i = 3 the sum is SDL_SCANCODE_1 + 2, the 3 key; for i = 0 it would
        // land on the scancode before 1, which is Z.
        const auto key = KeyMapping::translate(SDLK_0 + i, i == 0 ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + i - 1);
        EXPECT_EQ(key.keyCode, 48 + i);
        // Any character but 0 passes here; the exact ones for the keys 0 and 9 are pinned by rows
        // of the table.
        EXPECT_NE(KeyMapping::charCode(SDLK_0 + i, KMOD_NONE), 0);
    }
}

TEST(KeyMapping, LettersByScancodeWhenTheLayoutGivesOtherSymbols) {
    // A Cyrillic layout: the symbol is not Latin, the scancode still names the key.
    EXPECT_EQ(KeyMapping::translate(0x0444, SDL_SCANCODE_A).keyCode, 65);
    // The digits 1 and 0 are the two ends of SDL's digit scancodes, so this pair catches a
    // fallback that treats the run as starting at 0.
    EXPECT_EQ(KeyMapping::translate(0x0444, SDL_SCANCODE_0).keyCode, 48);
    EXPECT_EQ(KeyMapping::translate(0x0444, SDL_SCANCODE_1).keyCode, 49);
}
