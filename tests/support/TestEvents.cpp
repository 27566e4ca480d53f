// The window tests' event helpers: events are marked so that the filter can tell them from
// the X server's own.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/TestWindow.hpp"

namespace bmtest {

namespace {

// Lets window tests feed SDL made-up input while the real desktop stays out. Each push function
// builds one event, marks it where the filter looks for that type, and queues it with
// SDL_PushEvent, which runs the filter first and returns 1 only if the event was queued. So a mark
// must be written and checked in the same field; otherwise the push returns 0 and its assertion
// fails. The marks come in two widths because the padding fields hold one byte, while `which` and
// `windowID` hold 32 bits.
constexpr Uint8 kMarker = 0x5A;
constexpr Uint32 kMouseMarker = 0x5A5A;

// SDL drops an event when this returns 0. Types not listed pass unmarked, finger events and
// SDL_QUIT among them.
int SDLCALL onlyInjected(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_WINDOWEVENT: return e->window.padding1 == kMarker;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return e->key.padding2 == kMarker;
        case SDL_MOUSEMOTION: return e->motion.which == kMouseMarker;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e->button.which == kMouseMarker;
        case SDL_MOUSEWHEEL: return e->wheel.which == kMouseMarker;
        // A text event has no padding field, so the mark takes the place of the window's id.
        case SDL_TEXTINPUT: return e->text.windowID == kMouseMarker;
        default: return 1;
    }
}

}  // namespace

// The filter goes in before the flush: in the other order, a real event could enter the queue
// between the two calls.
void acceptOnlyInjectedEvents() {
    SDL_SetEventFilter(onlyInjected, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void acceptAllEvents() { SDL_SetEventFilter(nullptr, nullptr); }

// A failed assertion returns from this helper only, so pushNamedKey still pushes the key-up after
// a failed key-down.
void pushKey(uint32_t type, int32_t sym, int32_t scancode, uint16_t mod) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.padding2 = kMarker;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_Scancode(scancode);
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// `mod` travels inside both events. Pushing does not change SDL's own keyboard state, so
// SDL_GetModState does not report it.
void pushNamedKey(const char* name, uint16_t mod) {
    const SDL_Keycode sym = SDL_GetKeyFromName(name);
    ASSERT_NE(sym, SDLK_UNKNOWN) << name;
    const SDL_Scancode code = SDL_GetScancodeFromKey(sym);
    pushKey(SDL_KEYDOWN, sym, code, mod);
    pushKey(SDL_KEYUP, sym, code, mod);
}

void pushNamedKeyDown(const char* name, uint16_t mod) {
    const SDL_Keycode sym = SDL_GetKeyFromName(name);
    ASSERT_NE(sym, SDLK_UNKNOWN) << name;
    pushKey(SDL_KEYDOWN, sym, SDL_GetScancodeFromKey(sym), mod);
}

void pushNamedKeyUp(const char* name, uint16_t mod) {
    const SDL_Keycode sym = SDL_GetKeyFromName(name);
    ASSERT_NE(sym, SDLK_UNKNOWN) << name;
    pushKey(SDL_KEYUP, sym, SDL_GetScancodeFromKey(sym), mod);
}

void pushText(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = kMouseMarker;
    // The limit counts UTF-8 bytes, not characters, and is strict to leave a byte for the closing
    // zero: a 32-byte field takes 31 bytes of text.
    ASSERT_LT(utf8.size(), sizeof e.text.text);
    std::memcpy(e.text.text, utf8.data(), utf8.size());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushWindow(uint8_t event, int32_t data1, int32_t data2) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.padding1 = kMarker;
    e.window.data1 = data1;
    e.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Only the absolute position is set; xrel and yrel are not worked out from earlier motions.
void pushMotion(int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = kMouseMarker;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushButton(uint32_t type, uint8_t button, int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = kMouseMarker;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushWheel(int32_t y, uint32_t direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = kMouseMarker;
    e.wheel.y = y;
    e.wheel.direction = direction;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// SDL gives finger positions as fractions of the window, 0 to 1, not pixels. The touch device is
// the same for each call, so `finger` alone tells touches apart.
void pushFinger(uint32_t type, int64_t finger, float x, float y, float pressure) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = pressure;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

namespace sdl {
// A namespace-level const is private to its file unless already declared extern, so a constant
// added here needs such a declaration to be reached from tests.
const uint32_t KEYDOWN = SDL_KEYDOWN, KEYUP = SDL_KEYUP, MOUSEBUTTONDOWN = SDL_MOUSEBUTTONDOWN,
               MOUSEBUTTONUP = SDL_MOUSEBUTTONUP, FINGERDOWN = SDL_FINGERDOWN, FINGERMOTION = SDL_FINGERMOTION,
               FINGERUP = SDL_FINGERUP;
const uint8_t BUTTON_LEFT = SDL_BUTTON_LEFT, BUTTON_MIDDLE = SDL_BUTTON_MIDDLE, BUTTON_RIGHT = SDL_BUTTON_RIGHT;
const uint8_t WINDOWEVENT_FOCUS_LOST = SDL_WINDOWEVENT_FOCUS_LOST, WINDOWEVENT_FOCUS_GAINED = SDL_WINDOWEVENT_FOCUS_GAINED,
              WINDOWEVENT_LEAVE = SDL_WINDOWEVENT_LEAVE, WINDOWEVENT_SIZE_CHANGED = SDL_WINDOWEVENT_SIZE_CHANGED,
              WINDOWEVENT_CLOSE = SDL_WINDOWEVENT_CLOSE;
const int32_t SYM_A = SDLK_a, SYM_SPACE = SDLK_SPACE, SCANCODE_A = SDL_SCANCODE_A, SCANCODE_SPACE = SDL_SCANCODE_SPACE;
// These are the left keys' bits alone: `mod & KMOD_CTRL` matches MOD_CTRL, but `mod == KMOD_CTRL`
// does not.
const uint16_t MOD_CTRL = KMOD_LCTRL, MOD_SHIFT = KMOD_LSHIFT;
bool cursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
void showCursor() { SDL_ShowCursor(SDL_ENABLE); }
}  // namespace sdl

}  // namespace bmtest
