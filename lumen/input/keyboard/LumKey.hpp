#pragma once
// The engine's key codes: every key it knows, by upper-case name, and the conversions
// between names and codes. ANY and NONE are not keys.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumen {

// LUM_KEY_(name) for each of the 99 keys, in declaration order.
#define LUM_KEY_NAMES(LUM_KEY_) \
    LUM_KEY_(A) \
    LUM_KEY_(B) \
    LUM_KEY_(C) \
    LUM_KEY_(D) \
    LUM_KEY_(E) \
    LUM_KEY_(F) \
    LUM_KEY_(G) \
    LUM_KEY_(H) \
    LUM_KEY_(I) \
    LUM_KEY_(J) \
    LUM_KEY_(K) \
    LUM_KEY_(L) \
    LUM_KEY_(M) \
    LUM_KEY_(N) \
    LUM_KEY_(O) \
    LUM_KEY_(P) \
    LUM_KEY_(Q) \
    LUM_KEY_(R) \
    LUM_KEY_(S) \
    LUM_KEY_(T) \
    LUM_KEY_(U) \
    LUM_KEY_(V) \
    LUM_KEY_(W) \
    LUM_KEY_(X) \
    LUM_KEY_(Y) \
    LUM_KEY_(Z) \
    LUM_KEY_(ZERO) \
    LUM_KEY_(ONE) \
    LUM_KEY_(TWO) \
    LUM_KEY_(THREE) \
    LUM_KEY_(FOUR) \
    LUM_KEY_(FIVE) \
    LUM_KEY_(SIX) \
    LUM_KEY_(SEVEN) \
    LUM_KEY_(EIGHT) \
    LUM_KEY_(NINE) \
    LUM_KEY_(PAGEUP) \
    LUM_KEY_(PAGEDOWN) \
    LUM_KEY_(HOME) \
    LUM_KEY_(END) \
    LUM_KEY_(INSERT) \
    LUM_KEY_(ESCAPE) \
    LUM_KEY_(MINUS) \
    LUM_KEY_(PLUS) \
    LUM_KEY_(DELETE) \
    LUM_KEY_(BACKSPACE) \
    LUM_KEY_(LBRACKET) \
    LUM_KEY_(RBRACKET) \
    LUM_KEY_(BACKSLASH) \
    LUM_KEY_(CAPSLOCK) \
    LUM_KEY_(SCROLL_LOCK) \
    LUM_KEY_(NUMLOCK) \
    LUM_KEY_(SEMICOLON) \
    LUM_KEY_(QUOTE) \
    LUM_KEY_(ENTER) \
    LUM_KEY_(SHIFT) \
    LUM_KEY_(COMMA) \
    LUM_KEY_(PERIOD) \
    LUM_KEY_(SLASH) \
    LUM_KEY_(GRAVEACCENT) \
    LUM_KEY_(CONTROL) \
    LUM_KEY_(ALT) \
    LUM_KEY_(SPACE) \
    LUM_KEY_(UP) \
    LUM_KEY_(DOWN) \
    LUM_KEY_(LEFT) \
    LUM_KEY_(RIGHT) \
    LUM_KEY_(TAB) \
    LUM_KEY_(WINDOWS) \
    LUM_KEY_(MENU) \
    LUM_KEY_(PRINTSCREEN) \
    LUM_KEY_(BREAK) \
    LUM_KEY_(F1) \
    LUM_KEY_(F2) \
    LUM_KEY_(F3) \
    LUM_KEY_(F4) \
    LUM_KEY_(F5) \
    LUM_KEY_(F6) \
    LUM_KEY_(F7) \
    LUM_KEY_(F8) \
    LUM_KEY_(F9) \
    LUM_KEY_(F10) \
    LUM_KEY_(F11) \
    LUM_KEY_(F12) \
    LUM_KEY_(NUMPADZERO) \
    LUM_KEY_(NUMPADONE) \
    LUM_KEY_(NUMPADTWO) \
    LUM_KEY_(NUMPADTHREE) \
    LUM_KEY_(NUMPADFOUR) \
    LUM_KEY_(NUMPADFIVE) \
    LUM_KEY_(NUMPADSIX) \
    LUM_KEY_(NUMPADSEVEN) \
    LUM_KEY_(NUMPADEIGHT) \
    LUM_KEY_(NUMPADNINE) \
    LUM_KEY_(NUMPADMINUS) \
    LUM_KEY_(NUMPADPLUS) \
    LUM_KEY_(NUMPADPERIOD) \
    LUM_KEY_(NUMPADMULTIPLY) \
    LUM_KEY_(NUMPADSLASH)

struct LumKey {
    static constexpr int32_t ANY = -2;
    static constexpr int32_t NONE = -1;
    static constexpr int32_t A = 65;
    static constexpr int32_t B = 66;
    static constexpr int32_t C = 67;
    static constexpr int32_t D = 68;
    static constexpr int32_t E = 69;
    static constexpr int32_t F = 70;
    static constexpr int32_t G = 71;
    static constexpr int32_t H = 72;
    static constexpr int32_t I = 73;
    static constexpr int32_t J = 74;
    static constexpr int32_t K = 75;
    static constexpr int32_t L = 76;
    static constexpr int32_t M = 77;
    static constexpr int32_t N = 78;
    static constexpr int32_t O = 79;
    static constexpr int32_t P = 80;
    static constexpr int32_t Q = 81;
    static constexpr int32_t R = 82;
    static constexpr int32_t S = 83;
    static constexpr int32_t T = 84;
    static constexpr int32_t U = 85;
    static constexpr int32_t V = 86;
    static constexpr int32_t W = 87;
    static constexpr int32_t X = 88;
    static constexpr int32_t Y = 89;
    static constexpr int32_t Z = 90;
    static constexpr int32_t ZERO = 48;
    static constexpr int32_t ONE = 49;
    static constexpr int32_t TWO = 50;
    static constexpr int32_t THREE = 51;
    static constexpr int32_t FOUR = 52;
    static constexpr int32_t FIVE = 53;
    static constexpr int32_t SIX = 54;
    static constexpr int32_t SEVEN = 55;
    static constexpr int32_t EIGHT = 56;
    static constexpr int32_t NINE = 57;
    static constexpr int32_t PAGEUP = 33;
    static constexpr int32_t PAGEDOWN = 34;
    static constexpr int32_t HOME = 36;
    static constexpr int32_t END = 35;
    static constexpr int32_t INSERT = 45;
    static constexpr int32_t ESCAPE = 27;
    static constexpr int32_t MINUS = 189;
    static constexpr int32_t PLUS = 187;
    static constexpr int32_t DELETE = 46;
    static constexpr int32_t BACKSPACE = 8;
    static constexpr int32_t LBRACKET = 219;
    static constexpr int32_t RBRACKET = 221;
    static constexpr int32_t BACKSLASH = 220;
    static constexpr int32_t CAPSLOCK = 20;
    static constexpr int32_t SCROLL_LOCK = 145;
    static constexpr int32_t NUMLOCK = 144;
    static constexpr int32_t SEMICOLON = 186;
    static constexpr int32_t QUOTE = 222;
    static constexpr int32_t ENTER = 13;
    static constexpr int32_t SHIFT = 16;
    static constexpr int32_t COMMA = 188;
    static constexpr int32_t PERIOD = 190;
    static constexpr int32_t SLASH = 191;
    static constexpr int32_t GRAVEACCENT = 192;
    static constexpr int32_t CONTROL = 17;
    static constexpr int32_t ALT = 18;
    static constexpr int32_t SPACE = 32;
    static constexpr int32_t UP = 38;
    static constexpr int32_t DOWN = 40;
    static constexpr int32_t LEFT = 37;
    static constexpr int32_t RIGHT = 39;
    static constexpr int32_t TAB = 9;
    static constexpr int32_t WINDOWS = 15;
    static constexpr int32_t MENU = 302;
    static constexpr int32_t PRINTSCREEN = 301;
    static constexpr int32_t BREAK = 19;
    static constexpr int32_t F1 = 112;
    static constexpr int32_t F2 = 113;
    static constexpr int32_t F3 = 114;
    static constexpr int32_t F4 = 115;
    static constexpr int32_t F5 = 116;
    static constexpr int32_t F6 = 117;
    static constexpr int32_t F7 = 118;
    static constexpr int32_t F8 = 119;
    static constexpr int32_t F9 = 120;
    static constexpr int32_t F10 = 121;
    static constexpr int32_t F11 = 122;
    static constexpr int32_t F12 = 123;
    static constexpr int32_t NUMPADZERO = 96;
    static constexpr int32_t NUMPADONE = 97;
    static constexpr int32_t NUMPADTWO = 98;
    static constexpr int32_t NUMPADTHREE = 99;
    static constexpr int32_t NUMPADFOUR = 100;
    static constexpr int32_t NUMPADFIVE = 101;
    static constexpr int32_t NUMPADSIX = 102;
    static constexpr int32_t NUMPADSEVEN = 103;
    static constexpr int32_t NUMPADEIGHT = 104;
    static constexpr int32_t NUMPADNINE = 105;
    static constexpr int32_t NUMPADMINUS = 109;
    static constexpr int32_t NUMPADPLUS = 107;
    static constexpr int32_t NUMPADPERIOD = 110;
    static constexpr int32_t NUMPADMULTIPLY = 106;
    static constexpr int32_t NUMPADSLASH = 111;

    // Name and code, in declaration order: ANY, then the 99 keys (NONE left out).
    using Entry = std::pair<std::string, int32_t>;
    static const std::vector<Entry>& fromStringMap();
    // The upper-cased name's code; NONE when the name is not a key.
    static int32_t fromString(std::string_view name);
    // The key's name; none for NONE and for codes outside the table.
    static std::optional<std::string> toString(int32_t code);
};

}  // namespace lumen
