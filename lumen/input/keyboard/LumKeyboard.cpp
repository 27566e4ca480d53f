/*
 * Fills the keyboard's cells and its table of code corrections, turns a platform event into the
 * key code to use, and saves and restores key states for replay. The constructor does all the
 * setup, so resolveKeyCode only has to look a pair up. record and playback exchange CodeValuePair
 * objects that hold a key's ID and its state. The reflection block at the end wraps those two
 * methods for callers that pass dynamic values.
 */
#include "lumen/input/keyboard/LumKeyboard.hpp"

#include <charconv>

#include "lumen/system/replay/CodeValuePair.hpp"
#include "platform/KeyboardEvent.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

// Pairs of character code and key code that some platforms report for the wrong key.
struct Correction {
    const char* text;
    int32_t code;
};
// An event with charCode 0 and keyCode 80 matches "0_80" and becomes F1. The text must match what
// resolveKeyCode writes, digit for digit, so no padding or spaces.
constexpr Correction kCorrections[] = {
    {"0_64", LumKey::INSERT},       {"0_65", LumKey::END},          {"0_67", LumKey::PAGEDOWN},
    {"0_69", LumKey::NONE},         {"0_73", LumKey::PAGEUP},       {"0_266", LumKey::DELETE},
    {"123_222", LumKey::LBRACKET},  {"125_187", LumKey::RBRACKET},  {"126_233", LumKey::GRAVEACCENT},
    {"0_80", LumKey::F1},           {"0_81", LumKey::F2},           {"0_82", LumKey::F3},
    {"0_83", LumKey::F4},           {"0_84", LumKey::F5},           {"0_85", LumKey::F6},
    {"0_86", LumKey::F7},           {"0_87", LumKey::F8},           {"0_88", LumKey::F9},
    {"0_89", LumKey::F10},          {"0_90", LumKey::F11},          {"48_224", LumKey::ZERO},
    {"49_38", LumKey::ONE},         {"50_233", LumKey::TWO},        {"51_34", LumKey::THREE},
    {"52_222", LumKey::FOUR},       {"53_40", LumKey::FIVE},        {"54_189", LumKey::SIX},
    {"55_232", LumKey::SEVEN},      {"56_95", LumKey::EIGHT},       {"57_231", LumKey::NINE},
    {"48_64", LumKey::NUMPADZERO},  {"49_65", LumKey::NUMPADONE},   {"50_66", LumKey::NUMPADTWO},
    {"51_67", LumKey::NUMPADTHREE}, {"52_68", LumKey::NUMPADFOUR},  {"53_69", LumKey::NUMPADFIVE},
    {"54_70", LumKey::NUMPADSIX},   {"55_71", LumKey::NUMPADSEVEN}, {"56_72", LumKey::NUMPADEIGHT},
    {"57_73", LumKey::NUMPADNINE},  {"43_75", LumKey::NUMPADPLUS},  {"45_77", LumKey::NUMPADMINUS},
    {"47_79", LumKey::SLASH},       {"46_78", LumKey::NUMPADPERIOD}, {"42_74", LumKey::NUMPADMULTIPLY},
};

}  // namespace

LumKeyboard::LumKeyboard()
    : LumKeyManager([](int32_t status, LumKeyManager* m) { return runtime::make<LumKeyList>(status, m); }) {
    // ANY and NONE are in the name map as well, but they get no cell here.
    for (const LumKey::Entry& e : LumKey::fromStringMap())
        if (e.second != LumKey::ANY && e.second != LumKey::NONE) addKey(e.second);
    for (const Correction& c : kCorrections) _nativeCorrection.emplace(c.text, c.code);
}

int32_t LumKeyboard::resolveKeyCode(const platform::KeyboardEvent& event) {
    // Locale-free decimal text on the stack: no allocation per key event.
    char text[32];
    // A 32-bit decimal takes at most 11 characters, as in -2147483648, so the limit of 12 leaves
    // ample room for the underscore and the second number.
    char* end = std::to_chars(text, text + 12, event.charCode).ptr;
    *end++ = '_';
    end = std::to_chars(end, text + sizeof text, event.keyCode).ptr;
    // The map's std::less<> comparator lets find take the string_view directly, without building a
    // std::string.
    auto it = _nativeCorrection.find(std::string_view(text, size_t(end - text)));
    return it == _nativeCorrection.end() ? event.keyCode : it->second;
}

std::optional<std::vector<runtime::Ref<CodeValuePair>>> LumKeyboard::record() const {
    std::optional<std::vector<runtime::Ref<CodeValuePair>>> list;
    if (!_keyListArray) return list;
    for (const runtime::Ref<LumInput>& key : *_keyListArray) {
        if (!key || !LumInput::isDown(key->current)) continue;
        // The list comes into being with the first key that is down, so a returned list is never
        // empty.
        if (!list) list.emplace();
        list->push_back(runtime::make<CodeValuePair>(key->ID, key->current));
    }
    return list;
}

void LumKeyboard::playback(const std::vector<runtime::Ref<CodeValuePair>>& records) {
    const size_t count = records.size();
    // States are written straight into the cells. Null pairs are skipped, keys that no pair names
    // keep their state, and if a code occurs twice the later pair wins.
    for (size_t i = 0; i < count; ++i)
        if (records[i])
            if (LumInput* key = getKey(records[i]->code)) key->current = records[i]->value;
}

}  // namespace lumen

namespace {

using lumen::LumKeyboard;
using runtime::Args;
using runtime::Dynamic;

Dynamic arg0(Args a) { return a.empty() ? Dynamic() : a[0]; }

}  // namespace

RT_REFLECT(LumKeyboard, "lumen.input.keyboard.LumKeyboard", lumen::LumKeyManager) {
    b.rawMethod("record",
                [](LumKeyboard& k, Args) {
                    auto list = k.record();
                    // With no key down the caller gets a null value, not an empty array.
                    if (!list) return Dynamic();
                    std::vector<Dynamic> items;
                    for (const auto& pair : *list) items.push_back(Dynamic::instance(pair.get()));
                    return Dynamic::array(std::move(items));
                })
        .rawMethod("playback", [](LumKeyboard& k, Args a) {
            std::vector<runtime::Ref<lumen::CodeValuePair>> records;
            const Dynamic list = arg0(a);
            // An argument that is missing or no array leaves records empty, and playback then
            // changes nothing.
            if (list.isArray())
                for (const Dynamic& item : list.arr().items) records.emplace_back(item.as<lumen::CodeValuePair>());
            k.playback(records);
            return Dynamic();
        });
}
