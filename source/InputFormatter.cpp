/*
 * Turns a key code into a short label in three steps: digits are computed, keys with a special
 * label come from a switch, and the rest use the key's own name with just the first letter in
 * upper case.
 */
#include "source/InputFormatter.hpp"

#include <cctype>

#include "lumen/input/keyboard/LumKey.hpp"
#include "runtime/ClassBuilder.hpp"

std::string InputFormatter::getKeyName(int32_t key) {
    using K = lumen::LumKey;
    // Relies on the ten digit codes being consecutive. The "#" marks the number pad, so its 7
    // reads "#7" and the main row's "7".
    if (key >= K::ZERO && key <= K::NINE) return std::string(1, char('0' + key - K::ZERO));
    if (key >= K::NUMPADZERO && key <= K::NUMPADNINE) return "#" + std::string(1, char('0' + key - K::NUMPADZERO));
    switch (key) {
        case K::NONE: return "---";
        case K::BACKSPACE: return "BckSpc";
        case K::CONTROL: return "Ctrl";
        case K::ALT: return "Alt";
        case K::CAPSLOCK: return "Caps";
        case K::PAGEUP: return "PgUp";
        case K::PAGEDOWN: return "PgDown";
        case K::NUMPADMULTIPLY: return "#*";
        case K::NUMPADPLUS: return "#+";
        case K::NUMPADMINUS: return "#-";
        case K::NUMPADPERIOD: return "#.";
        case K::SEMICOLON: return ";";
        case K::COMMA: return ",";
        case K::PERIOD: return ".";
        case K::GRAVEACCENT: return "`";
        case K::LBRACKET: return "[";
        case K::RBRACKET: return "]";
        case K::QUOTE: return "'";
        case K::PRINTSCREEN: return "PrtScrn";
        default: break;
    }
    // A code without a name ends up as "null" and shows the same "---" as NONE; a name such as
    // "ENTER" becomes "Enter".
    std::string name = K::toString(key).value_or("null");
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name == "null") return "---";
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

RT_REFLECT(InputFormatter, "InputFormatter", void) {
    b.staticMethod("getKeyName", &InputFormatter::getKeyName, runtime::arg("key"));
}
