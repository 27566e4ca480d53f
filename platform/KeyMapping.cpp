/*
 * Builds one table of key rows on first use and answers keyboard questions from it. event() joins
 * two independent lookups: translate() searches the table for the key code and location, while
 * charCode() works out the typed character from the symbol and modifier bits without touching the
 * table. eachRow() hands out the same rows, so its callers see the mapping that translate() uses.
 * The table does not change once built, and the functions here keep no other state.
 */
#include "platform/KeyMapping.hpp"

#include <SDL.h>

#include <array>

namespace platform {

namespace {

using L = KeyLocation;

// Rows may share a key code: both Shift keys give 16 and both Enter keys give 13, and only
// location tells them apart. Symbols and scancodes must stay unique, because translate() stops at
// the first match.
struct Row {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int keyCode;
    KeyLocation location;
};

// Letters and digits are filled in by code below the table.
constexpr Row kRows[] = {
    {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33, L::STANDARD},
    {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34, L::STANDARD},
    {SDLK_HOME, SDL_SCANCODE_HOME, 36, L::STANDARD},
    {SDLK_END, SDL_SCANCODE_END, 35, L::STANDARD},
    {SDLK_INSERT, SDL_SCANCODE_INSERT, 45, L::STANDARD},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27, L::STANDARD},
    {SDLK_MINUS, SDL_SCANCODE_MINUS, 189, L::STANDARD},
    {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187, L::STANDARD},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, 46, L::STANDARD},
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8, L::STANDARD},
    {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219, L::STANDARD},
    {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221, L::STANDARD},
    {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220, L::STANDARD},
    {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20, L::STANDARD},
    {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 145, L::STANDARD},
    {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 144, L::NUM_PAD},
    {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186, L::STANDARD},
    {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222, L::STANDARD},
    {SDLK_RETURN, SDL_SCANCODE_RETURN, 13, L::STANDARD},
    {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16, L::LEFT},
    {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16, L::RIGHT},
    {SDLK_COMMA, SDL_SCANCODE_COMMA, 188, L::STANDARD},
    {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190, L::STANDARD},
    {SDLK_SLASH, SDL_SCANCODE_SLASH, 191, L::STANDARD},
    {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192, L::STANDARD},
    {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17, L::LEFT},
    {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17, L::RIGHT},
    {SDLK_LALT, SDL_SCANCODE_LALT, 18, L::LEFT},
    {SDLK_RALT, SDL_SCANCODE_RALT, 18, L::RIGHT},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, 32, L::STANDARD},
    {SDLK_UP, SDL_SCANCODE_UP, 38, L::STANDARD},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, 40, L::STANDARD},
    {SDLK_LEFT, SDL_SCANCODE_LEFT, 37, L::STANDARD},
    {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39, L::STANDARD},
    {SDLK_TAB, SDL_SCANCODE_TAB, 9, L::STANDARD},
    {SDLK_LGUI, SDL_SCANCODE_LGUI, 15, L::LEFT},
    {SDLK_RGUI, SDL_SCANCODE_RGUI, 15, L::RIGHT},
    {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 302, L::STANDARD},
    {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 301, L::STANDARD},
    {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19, L::STANDARD},
    {SDLK_F1, SDL_SCANCODE_F1, 112, L::STANDARD},
    {SDLK_F2, SDL_SCANCODE_F2, 113, L::STANDARD},
    {SDLK_F3, SDL_SCANCODE_F3, 114, L::STANDARD},
    {SDLK_F4, SDL_SCANCODE_F4, 115, L::STANDARD},
    {SDLK_F5, SDL_SCANCODE_F5, 116, L::STANDARD},
    {SDLK_F6, SDL_SCANCODE_F6, 117, L::STANDARD},
    {SDLK_F7, SDL_SCANCODE_F7, 118, L::STANDARD},
    {SDLK_F8, SDL_SCANCODE_F8, 119, L::STANDARD},
    {SDLK_F9, SDL_SCANCODE_F9, 120, L::STANDARD},
    {SDLK_F10, SDL_SCANCODE_F10, 121, L::STANDARD},
    {SDLK_F11, SDL_SCANCODE_F11, 122, L::STANDARD},
    {SDLK_F12, SDL_SCANCODE_F12, 123, L::STANDARD},
    {SDLK_KP_0, SDL_SCANCODE_KP_0, 96, L::NUM_PAD},
    {SDLK_KP_1, SDL_SCANCODE_KP_1, 97, L::NUM_PAD},
    {SDLK_KP_2, SDL_SCANCODE_KP_2, 98, L::NUM_PAD},
    {SDLK_KP_3, SDL_SCANCODE_KP_3, 99, L::NUM_PAD},
    {SDLK_KP_4, SDL_SCANCODE_KP_4, 100, L::NUM_PAD},
    {SDLK_KP_5, SDL_SCANCODE_KP_5, 101, L::NUM_PAD},
    {SDLK_KP_6, SDL_SCANCODE_KP_6, 102, L::NUM_PAD},
    {SDLK_KP_7, SDL_SCANCODE_KP_7, 103, L::NUM_PAD},
    {SDLK_KP_8, SDL_SCANCODE_KP_8, 104, L::NUM_PAD},
    {SDLK_KP_9, SDL_SCANCODE_KP_9, 105, L::NUM_PAD},
    {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109, L::NUM_PAD},
    {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107, L::NUM_PAD},
    {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110, L::NUM_PAD},
    {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106, L::NUM_PAD},
    {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111, L::NUM_PAD},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13, L::NUM_PAD},
};

struct Tables {
    // Sized for the fixed rows plus 26 letters and 10 digits. count ends equal to the array's
    // size, so another generated group needs a larger array.
    std::array<Row, std::size(kRows) + 36> rows{};
    size_t count = 0;

    Tables() {
        // SDL's letter symbols are lower-case characters while the key codes are capitals: i = 2
        // pairs SDLK_c with 67.
        for (int i = 0; i < 26; ++i)
            rows[count++] = Row{SDLK_a + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), 65 + i,
                                L::STANDARD};
        // SDL's scancodes run 1..9, 0; the symbols and key codes run 0..9.
        for (int i = 0; i < 10; ++i)
            rows[count++] = Row{SDLK_0 + i,
                                static_cast<SDL_Scancode>(i == 0 ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + i - 1),
                                48 + i, L::STANDARD};
        for (const Row& r : kRows) rows[count++] = r;
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// Shifted characters of the US layout's symbol keys.
int shiftedSymbol(int c) {
    // Characters without a case, such as space, come back unchanged, so Shift+Space still types a
    // space.
    switch (c) {
        case '1': return '!';
        case '2': return '@';
        case '3': return '#';
        case '4': return '$';
        case '5': return '%';
        case '6': return '^';
        case '7': return '&';
        case '8': return '*';
        case '9': return '(';
        case '0': return ')';
        case '-': return '_';
        case '=': return '+';
        case '[': return '{';
        case ']': return '}';
        case '\\': return '|';
        case ';': return ':';
        case '\'': return '"';
        case ',': return '<';
        case '.': return '>';
        case '/': return '?';
        case '`': return '~';
        default: return c;
    }
}

}  // namespace

KeyMapping::Key KeyMapping::translate(int32_t sym, int32_t scancode) {
    // The whole table is searched by symbol before any scancode is tried. A single loop testing
    // both would go wrong on AZERTY: its Q key sends SDLK_q with the scancode of A, so the first
    // row would match by scancode and give 65 instead of 81.
    const Tables& t = tables();
    for (size_t i = 0; i < t.count; ++i)
        if (t.rows[i].sym == sym) return Key{t.rows[i].keyCode, t.rows[i].location};
    // An accented key shows the fallback: symbol 233 (é) with SDL_SCANCODE_2 matches no symbol,
    // then finds the row of digit 2 and returns key code 50.
    for (size_t i = 0; i < t.count; ++i)
        if (t.rows[i].scancode == scancode) return Key{t.rows[i].keyCode, t.rows[i].location};
    return Key{};
}

// Rows arrive as letters, digits, then the fixed rows. A key code can come more than once, as 17
// does for left and right Ctrl.
void KeyMapping::eachRow(const std::function<void(int32_t sym, int32_t scancode, int keyCode)>& visit) {
    const Tables& t = tables();
    for (size_t i = 0; i < t.count; ++i) visit(t.rows[i].sym, t.rows[i].scancode, t.rows[i].keyCode);
}

KeyboardEvent KeyMapping::event(bool down, int32_t sym, int32_t scancode, uint16_t mod) {
    const Key key = translate(sym, scancode);
    KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, true, false, charCode(sym, mod),
                    key.keyCode, key.location, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0);
    // Set separately because the event's constructor has no parameter for it.
    e.commandKey = (mod & KMOD_GUI) != 0;
    return e;
}

int KeyMapping::charCode(int32_t sym, uint16_t mod) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    if (sym >= 'a' && sym <= 'z') {
        // Shift and Caps Lock cancel out: 'b' with one of them gives 66, with both or neither 98.
        const bool upper = shift != ((mod & KMOD_CAPS) != 0);
        return upper ? sym - 'a' + 'A' : sym;
    }
    // Caps Lock plays no part here: '2' gives '@' with Shift, whatever the lock says. Delete is
    // 127, just outside this range, so the switch below handles it.
    if (sym >= 32 && sym < 127) return shift ? shiftedSymbol(sym) : sym;
    const bool numLock = (mod & KMOD_NUM) != 0;
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_TAB: return 9;
        case SDLK_BACKSPACE: return 8;
        case SDLK_ESCAPE: return 27;
        case SDLK_DELETE: return 127;
        case SDLK_KP_MULTIPLY: return '*';
        case SDLK_KP_PLUS: return '+';
        case SDLK_KP_MINUS: return '-';
        case SDLK_KP_DIVIDE: return '/';
        default: break;
    }
    // Keypad digits and the period type only under Num Lock; the operators and Enter above ignore
    // it.
    if (!numLock) return 0;
    // SDL orders the keypad digits 1 to 9 and then 0, so 0 needs its own test. Keypad 7 gives '1'
    // + 6, which is '7'.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return '1' + (sym - SDLK_KP_1);
    if (sym == SDLK_KP_0) return '0';
    if (sym == SDLK_KP_PERIOD) return '.';
    return 0;
}

}  // namespace platform
