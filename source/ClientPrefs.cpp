/*
 * Holds the player's options as static fields, together with their defaults, their limits, their
 * way to and from the save slots and the access script code has to them by name. staticInit sets
 * the defaults, loadPrefs lays valid stored values over them, and saveSettings writes the fields
 * to two slots, one for the options and one for the key bindings. One table of ranges serves both
 * loading and writes by name. Loading has to come before the first save, or defaults would replace
 * what was stored. Changed bindings reach the controls and the volume keys only through
 * reloadControls.
 */
#include "source/ClientPrefs.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "lumen/LumG.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "source/Achievements.hpp"
#include "source/ControlsReflect.hpp"
#include "source/GameClasses.hpp"
#include "source/PlayerSettings.hpp"

using lumen::LumG;
using lumen::LumKey;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

// None of these fields has an initialiser: the defaults are in staticInit. A new option that is to
// be kept needs a default there, a line in both saveSettings and loadPrefs, a row in kRanges if it
// has limits, and a registration at the end for access by name.
bool ClientPrefs::downScroll;
bool ClientPrefs::middleScroll;
bool ClientPrefs::opponentStrums;
bool ClientPrefs::showFPS;
bool ClientPrefs::flashing;
bool ClientPrefs::globalAntialiasing;
bool ClientPrefs::noteSplashes;
bool ClientPrefs::lowQuality;
bool ClientPrefs::shaders;
int32_t ClientPrefs::framerate;
bool ClientPrefs::cursing;
bool ClientPrefs::violence;
bool ClientPrefs::camZooms;
bool ClientPrefs::hideHud;
int32_t ClientPrefs::noteOffset;
Dynamic ClientPrefs::arrowHSV;
bool ClientPrefs::ghostTapping;
std::string ClientPrefs::timeBarType;
bool ClientPrefs::scoreZoom;
bool ClientPrefs::noReset;
double ClientPrefs::healthBarAlpha;
bool ClientPrefs::controllerMode;
double ClientPrefs::hitsoundVolume;
std::string ClientPrefs::pauseMusic;
bool ClientPrefs::checkForUpdates;
bool ClientPrefs::comboStacking;
Dynamic ClientPrefs::gameplaySettings;
Dynamic ClientPrefs::comboOffset;
int32_t ClientPrefs::ratingOffset;
int32_t ClientPrefs::sickWindow;
int32_t ClientPrefs::goodWindow;
int32_t ClientPrefs::badWindow;
double ClientPrefs::safeFrames;
Dynamic ClientPrefs::keyBinds;
namespace {
// The player's key table while a script's stands in for it; null otherwise.
Dynamic playersOwnBinds;
}  // namespace
// Null until loadDefaultKeys fills it.
Dynamic ClientPrefs::defaultKeys;

namespace {

// These two names locate the bindings slot for loading, saving and saveFolder alike. Changing
// either would leave bindings stored earlier unread.
constexpr const char* kControlsSlot = "controls_v2";
constexpr const char* kSavePath = "saltmarsh42";

// A binding has two places, and an unused one is filled with NONE, since bindingUnfit refuses a
// list of any other length.
Dynamic keyPair(int32_t first, int32_t second) { return Dynamic::array({Dynamic(first), Dynamic(second)}); }

// Besides the defaults, this is the list of known actions, through actions(). An action added here
// is at once demanded of every whole table that is written by name.
Dynamic makeKeyBinds() {
    Dynamic map = Dynamic::stringMap();
    auto& m = map.smap().items;
    m["note_left"] = keyPair(LumKey::A, LumKey::LEFT);
    m["note_down"] = keyPair(LumKey::S, LumKey::DOWN);
    m["note_up"] = keyPair(LumKey::W, LumKey::UP);
    m["note_right"] = keyPair(LumKey::D, LumKey::RIGHT);
    m["ui_left"] = keyPair(LumKey::A, LumKey::LEFT);
    m["ui_down"] = keyPair(LumKey::S, LumKey::DOWN);
    m["ui_up"] = keyPair(LumKey::W, LumKey::UP);
    m["ui_right"] = keyPair(LumKey::D, LumKey::RIGHT);
    m["accept"] = keyPair(LumKey::SPACE, LumKey::ENTER);
    m["back"] = keyPair(LumKey::BACKSPACE, LumKey::ESCAPE);
    m["pause"] = keyPair(LumKey::ENTER, LumKey::ESCAPE);
    m["reset"] = keyPair(LumKey::R, LumKey::NONE);
    m["volume_mute"] = keyPair(LumKey::ZERO, LumKey::NONE);
    m["volume_up"] = keyPair(LumKey::NUMPADPLUS, LumKey::PLUS);
    m["volume_down"] = keyPair(LumKey::NUMPADMINUS, LumKey::MINUS);
    m["debug_1"] = keyPair(LumKey::SEVEN, LumKey::NONE);
    m["debug_2"] = keyPair(LumKey::EIGHT, LumKey::NONE);
    return map;
}

// Each name here has a row marked as a changer in kRanges, and changersUnfit refuses a map that
// lacks one of those rows. The two lists have to change together, or the default map itself would
// fail the check.
Dynamic makeGameplaySettings() {
    Dynamic map = Dynamic::stringMap();
    auto& m = map.smap().items;
    m["scrollspeed"] = Dynamic::floatExact(1.0);
    m["scrolltype"] = Dynamic("multiplicative");
    m["songspeed"] = Dynamic::floatExact(1.0);
    m["healthgain"] = Dynamic::floatExact(1.0);
    m["healthloss"] = Dynamic::floatExact(1.0);
    m["instakill"] = Dynamic(false);
    m["practice"] = Dynamic(false);
    m["botplay"] = Dynamic(false);
    m["opponentplay"] = Dynamic(false);
    return map;
}

// Copies one level only, which is enough for a flat list of key codes: copyKey can then remove
// entries without touching the list it was given. A value that is no list comes back as it is.
Dynamic copyArray(const Dynamic& list) {
    if (!list.isArray() && !list.isList()) return list;
    return Dynamic::array(list.arr().items);
}

// ---- the main slot ----

Dynamic mainData() { return LumG::save ? LumG::save->data : Dynamic(); }

// An absent slot, data that is no record and a missing key all end as null, so the readers below
// need only one test for "nothing stored".
Dynamic stored(const Dynamic& data, const char* key) {
    if (!data.isRecord()) return Dynamic();
    return data.rec().get(key);
}

// The closing nullptr is what ends the loops over the choices, so a new choice goes in front of
// it.
constexpr const char* kTimeBarTypes[] = {"Time Left", "Time Elapsed", "Song Name", "Disabled", nullptr};
constexpr const char* kPauseMusic[] = {"None", "Breakfast", "Tea Time", nullptr};
constexpr const char* kScrollTypes[] = {"multiplicative", "constant", nullptr};

using Range = ClientPrefs::Range;
// Both ends of a range belong to it. The two zeros in the Text and Flag rows are fillers that the
// checks of those kinds do not read. Widening a row widens what is accepted from the slot and from
// a write by name together.
constexpr Range kRanges[] = {
    {"framerate", Range::Whole, 60, 240},
    {"hitsoundVolume", Range::Real, 0, 1},
    {"ratingOffset", Range::Whole, -30, 30},
    {"sickWindow", Range::Whole, 15, 45},
    {"goodWindow", Range::Whole, 15, 90},
    {"badWindow", Range::Whole, 15, 135},
    {"safeFrames", Range::Real, 2, 10},
    {"noteOffset", Range::Whole, 0, 500},  // the delay bar's ends
    {"healthBarAlpha", Range::Real, 0, 1},
    {"timeBarType", Range::Text, 0, 0, kTimeBarTypes},
    {"pauseMusic", Range::Text, 0, 0, kPauseMusic},
    // The changers, as their rows bound them; a multiplicative scroll speed stops at 3.
    {"scrollspeed", Range::Real, 0.5, 6, nullptr, true},
    {"scrolltype", Range::Text, 0, 0, kScrollTypes, true},
    {"songspeed", Range::Real, LumG::kMinRate, LumG::kMaxRate, nullptr, true},
    {"healthgain", Range::Real, 0, 5, nullptr, true},
    {"healthloss", Range::Real, 0.5, 5, nullptr, true},
    {"instakill", Range::Flag, 0, 0, nullptr, true},
    {"practice", Range::Flag, 0, 0, nullptr, true},
    {"botplay", Range::Flag, 0, 0, nullptr, true},
    {"opponentplay", Range::Flag, 0, 0, nullptr, true},
};
constexpr double kMultipliedScrollMax = ClientPrefs::kMultipliedScrollMax;

// The flag keeps settings and changers apart: "songspeed" is found as a changer but gives null
// when looked up as a plain setting.
const Range* findRange(std::string_view name, bool changer) {
    for (const Range& r : kRanges)
        if (r.changer == changer && name == r.name) return &r;
    return nullptr;
}

bool isChoice(const Range& r, const std::string& text) {
    // A range without choices has a null pointer here, so no text fits it.
    for (const char* const* c = r.choices; c && *c; ++c)
        if (text == *c) return true;
    return false;
}

std::string numberText(double v) { return Dynamic::floatExact(v).toString(); }

// Why a value is none the range's setting could take from the player; empty when it is one.
std::string unfit(const Range& r, const Dynamic& v) {
    switch (r.kind) {
        case Range::Flag:
            // A flag has to be a real Bool; the number 1 is refused.
            return v.isBool() ? std::string() : "expected Bool, got " + v.toString();
        case Range::Text: {
            if (v.isString() && isChoice(r, v.str())) return {};
            std::string list;
            for (const char* const* c = r.choices; c && *c; ++c) list += std::string(list.empty() ? "" : ", ") + "\"" + *c + "\"";
            return "expected one of " + list + ", got " + v.toString();
        }
        case Range::Whole:
        case Range::Real: {
            const bool whole = r.kind == Range::Whole;
            // A whole number may arrive as a float: for "framerate", 60.0 fits, 60.5 fails the
            // floor test and 241 fails the upper end. The finite test matters most for settings
            // without a row, whose limits are the widest their type allows.
            const bool ok = v.isNumber() && std::isfinite(v.asFloat()) && v.asFloat() >= r.min && v.asFloat() <= r.max &&
                            (!whole || v.asFloat() == std::floor(v.asFloat()));
            if (ok) return {};
            return std::string("expected ") + (whole ? "a whole number" : "a number") + " from " + numberText(r.min) +
                   " to " + numberText(r.max) + ", got " + v.toString();
        }
    }
    return {};
}

void warnSetting(const char* key, const Dynamic& v, const char* why) {
    RT_TRACE(Dynamic(std::string("Saved setting \"") + key + "\" " + why + " (" + v.toString() +
                     "), the default is kept"));
}

// A stored value of another kind than the setting's, or out of its range, leaves the setting
// at its default and says so; a missing one says nothing.
bool inRange(const char* key, double v) {
    const ClientPrefs::Range* r = ClientPrefs::rangeOf(key);
    // A setting without a row has no limits here. With one, both ends count: a stored "sickWindow"
    // of 45 is taken and 46 is not.
    return !r || (v >= r->min && v <= r->max);
}
// The type of the field picks the overload. The answer is true only when the field was written,
// which lets loadPrefs apply a side effect, such as a new frame rate, only for a value it
// accepted.
bool read(const Dynamic& data, const char* key, bool& out) {
    Dynamic v = stored(data, key);
    if (v.isNull()) return false;
    if (!v.isBool()) {
        warnSetting(key, v, "is not on/off");
        return false;
    }
    out = v.asBool();
    return true;
}
// Shared by the whole and the float reader. The field is assigned last, so each refusal leaves it
// untouched.
bool readNumber(const Dynamic& data, const char* key, double& out) {
    Dynamic v = stored(data, key);
    if (v.isNull()) return false;
    if (!v.isNumber() || !std::isfinite(v.asFloat())) {
        warnSetting(key, v, "is not a number");
        return false;
    }
    if (!inRange(key, v.asFloat())) {
        warnSetting(key, v, "is out of range");
        return false;
    }
    out = v.asFloat();
    return true;
}
bool read(const Dynamic& data, const char* key, int32_t& out) {
    double v = 0;
    if (!readNumber(data, key, v)) return false;
    // The limits of the type are tested before the cast, because converting a double outside them
    // to int32_t is undefined. The cast then drops a fraction: a stored 60.7 becomes 60.
    if (v < double(INT32_MIN) || v > double(INT32_MAX)) {
        warnSetting(key, stored(data, key), "is out of range");
        return false;
    }
    out = int32_t(v);
    return true;
}
bool read(const Dynamic& data, const char* key, double& out) { return readNumber(data, key, out); }
bool read(const Dynamic& data, const char* key, std::string& out) {
    Dynamic v = stored(data, key);
    if (v.isNull()) return false;
    if (!v.isString()) {
        warnSetting(key, v, "is not a text");
        return false;
    }
    // A text setting without a row takes any text, as there are no choices to compare with.
    if (const Range* r = ClientPrefs::rangeOf(key); r && !isChoice(*r, v.str())) {
        warnSetting(key, v, "is none of its choices");
        return false;
    }
    out = v.str();
    return true;
}
// Lists are taken over as they are, so the setting and the slot share them.
bool readList(const Dynamic& data, const char* key, Dynamic& out, bool (*fits)(const Dynamic&)) {
    Dynamic v = stored(data, key);
    if (v.isNull()) return false;
    // Unlike the single values, a list stands or falls as a whole: one bad entry keeps the
    // complete default.
    if (!fits(v)) {
        warnSetting(key, v, "has not the shape of the setting");
        return false;
    }
    out = v;
    return true;
}
// A binding is a list of key codes of the key table, or -1 for none.
bool keyListFits(const Dynamic& v) {
    if (!v.isArray() && !v.isList()) return false;
    for (const Dynamic& code : v.arr().items) {
        // The tests before toInt bring the value into the range of an int first. NaN fails here
        // because it differs from itself, while infinity equals its own floor and is stopped by
        // the upper bound on the next line.
        if (!code.isNumber() || code.asFloat() != std::floor(code.asFloat())) return false;
        if (code.asFloat() < -1 || code.asFloat() > 100000) return false;
        const int32_t c = code.toInt();
        // NONE is let through before the name lookup, and any other code needs a name in the key
        // table. The number of codes is not checked here; bindingUnfit adds that.
        if (c != LumKey::NONE && !LumKey::toString(c)) return false;
    }
    return true;
}
// The controls screen only ever puts a key in a binding, so every action keeps one.
bool hasKey(const Dynamic& list) {
    // Reads the list without testing its kind, so callers run keyListFits first. An empty list has
    // no key.
    for (const Dynamic& code : list.arr().items)
        if (code.toInt() != LumKey::NONE) return true;
    return false;
}
// The actions the game binds (its defaults' names).
const Dynamic& actions() {
    // Built once, on first use, and kept apart from keyBinds, so changed bindings never alter
    // which actions are known.
    static const Dynamic names = makeKeyBinds();
    return names;
}
bool isAction(const std::string& name) { return actions().smap().items.count(name) > 0; }

// What script code reads by name of a list or a map: a copy down to its last list, so a
// write into it never reaches the setting or the slot.
Dynamic deepCopy(const Dynamic& v) {
    // Lists inside lists are followed too, as arrowHSV needs: copying only the outer list would
    // still hand out the lanes themselves.
    if (v.isArray() || v.isList()) {
        std::vector<Dynamic> items;
        items.reserve(v.arr().items.size());
        for (const Dynamic& item : v.arr().items) items.push_back(deepCopy(item));
        return Dynamic::array(std::move(items));
    }
    if (v.kind() == runtime::Kind::StringMap) {
        Dynamic copy = Dynamic::stringMap();
        for (const auto& [key, item] : v.smap().items) copy.smap().items[key] = deepCopy(item);
        return copy;
    }
    // Everything else comes back as it is, a record included, so the copy goes deep only through
    // lists and string maps.
    return v;
}

// ---- what a script's write of a whole list or map must hold ----
// Each says why the value is refused, or nothing when every item is one the player could set.

bool listOf(const Dynamic& v, size_t count) { return (v.isArray() || v.isList()) && v.arr().items.size() == count; }
std::string comboOffsetUnfit(const Dynamic& v) {
    // The name stays empty because unfit never prints it. Any whole number an int32_t can hold is
    // accepted.
    static constexpr Range offset{"", Range::Whole, INT32_MIN, INT32_MAX};
    if (!listOf(v, 4)) return "expected a list of 4 whole numbers, got " + v.toString();
    for (const Dynamic& item : v.arr().items)
        if (std::string why = unfit(offset, item); !why.empty()) return why;
    return {};
}
// The notes screen turns the hue up to half a turn either way, the other two up to 100.
std::string arrowHSVUnfit(const Dynamic& v) {
    static constexpr Range hue{"", Range::Whole, -180, 180};
    static constexpr Range shift{"", Range::Whole, -100, 100};
    if (!listOf(v, 4)) return "expected 4 lanes of [hue, saturation, brightness], got " + v.toString();
    for (const Dynamic& lane : v.arr().items) {
        if (!listOf(lane, 3)) return "expected a lane of [hue, saturation, brightness], got " + lane.toString();
        // The first value of a lane is the hue and has the wider range: [180, -100, 100] passes,
        // while [0, 120, 0] is refused for its second value.
        for (size_t i = 0; i < 3; ++i)
            if (std::string why = unfit(i == 0 ? hue : shift, lane.arr().items[i]); !why.empty()) return why;
    }
    return {};
}
// An entry the game does not know passes only as it already is (a round trip of a copy).
bool unchangedEntry(const Dynamic& current, const std::string& key, const Dynamic& value) {
    // The current value may be no map at all, as with defaultKeys before it is filled; then no
    // unknown entry passes. Values are compared by their printed text, so two that print alike
    // count as unchanged.
    if (current.kind() != runtime::Kind::StringMap) return false;
    auto it = current.smap().items.find(key);
    return it != current.smap().items.end() && it->second.toString() == value.toString();
}
std::string changerUnfit(const std::string& name, const Dynamic& value, const Dynamic& scrollType) {
    const Range* r = ClientPrefs::changerRange(name);
    // A name without a row raises no complaint here. changersUnfit has turned down new unknown
    // names before this call, while loadPrefs takes such stored entries over as they are.
    if (!r) return {};
    std::string why = unfit(*r, value);
    // The row allows a scroll speed up to 6, but 4 passes only with the "constant" type and is
    // refused with "multiplicative". The type is handed in by the caller, because a single entry
    // cannot tell which one it will be used with.
    if (why.empty() && name == "scrollspeed" && scrollType.isString() && scrollType.str() == "multiplicative" &&
        value.asFloat() > kMultipliedScrollMax)
        why = "expected at most " + numberText(kMultipliedScrollMax) + " with a multiplicative scroll, got " +
              value.toString();
    return why.empty() ? why : "\"" + name + "\": " + why;
}
std::string changersUnfit(const Dynamic& map, const Dynamic& current) {
    if (map.kind() != runtime::Kind::StringMap) return "expected a map of the gameplay changers, got " + map.toString();
    const auto& items = map.smap().items;
    const auto scrollType = items.find("scrolltype");
    // The type is taken from the new map, not the current one, so speed and type can change
    // together. It also means that switching to "multiplicative" is refused while the map still
    // holds a speed of 4: the speed has to come down first.
    const Dynamic type = scrollType == items.end() ? Dynamic() : scrollType->second;
    // Missing changers are looked for before the entries are judged, so a map with only the
    // changed entry is refused: a write by name replaces the whole map.
    for (const Range& r : kRanges)
        if (r.changer && !items.count(r.name)) return std::string("the changer \"") + r.name + "\" is missing";
    for (const auto& [name, value] : items) {
        if (!ClientPrefs::changerRange(name) && !unchangedEntry(current, name, value))
            return "no gameplay changer is named \"" + name + "\"";
        if (std::string why = changerUnfit(name, value, type); !why.empty()) return why;
    }
    return {};
}
std::string bindingUnfit(const std::string& action, const Dynamic& list) {
    // The kind is tested first, so the size is only read from a real list. Two codes are required
    // even when one of them is -1.
    if (!keyListFits(list) || list.arr().items.size() != 2)
        return "\"" + action + "\": expected two key codes (-1 for none), got " + list.toString();
    if (!hasKey(list)) return "\"" + action + "\": an action keeps at least one key, got " + list.toString();
    return {};
}
std::string bindingsUnfit(const Dynamic& map, const Dynamic& current) {
    if (map.kind() != runtime::Kind::StringMap) return "expected a map of actions to keys, got " + map.toString();
    const auto& items = map.smap().items;
    // As with the changers, a table has to be complete. An action left out is refused instead of
    // being filled from the current bindings.
    for (const auto& [name, unused] : actions().smap().items)
        if (!items.count(name)) return "the action \"" + name + "\" is missing";
    for (const auto& [name, list] : items) {
        if (!isAction(name)) {
            if (unchangedEntry(current, name, list)) continue;
            return "no action is named \"" + name + "\"";
        }
        if (std::string why = bindingUnfit(name, list); !why.empty()) return why;
    }
    return {};
}

// Needs a record: both parts of saveSettings test for one before they write.
void write(Dynamic& data, const char* key, Dynamic value) { data.rec().set(key, std::move(value)); }

// What the slot's data shows for a float setting: kept a float even when whole.
Dynamic floatValue(double v) { return Dynamic::floatExact(v); }

// The achievements table writes its own keys: the live map itself (what scripts read by name
// is a copy), so that later unlocks are in the slot at once. Before its unlocks have been read
// back, its map is empty, and writing that over the stored one would lose every earlier unlock.
void writeAchievements(Dynamic& data) {
    Dynamic map = Achievements::achievementsMap;
    Dynamic old = stored(data, "achievementsMap");
    // A live table that is no map counts as empty too, so it cannot replace stored unlocks either.
    const bool liveEmpty = !map.isMap() || (map.kind() == runtime::Kind::StringMap && map.smap().items.empty());
    const bool storedFull = old.kind() == runtime::Kind::StringMap && !old.smap().items.empty();
    if (!(liveEmpty && storedFull)) write(data, "achievementsMap", map);
    Dynamic deaths = Achievements::henchmenDeath;
    Dynamic oldDeaths = stored(data, "henchmenDeath");
    // The death count follows the same rule but may still grow: with an empty live map and stored
    // unlocks, a live 0 leaves a stored 12 alone, while a live 13 is written.
    if (!(liveEmpty && storedFull && oldDeaths.isNumber() && deaths.toInt() < oldDeaths.toInt()))
        write(data, "henchmenDeath", deaths);
}

// Writing and reading the game's slots is its own work; a script asking is told no.
bool refusedToScript(const char* what) {
    // Outside a running script this is false and costs nothing more. When it is true the caller
    // has to return at once, as nothing here stops it.
    if (!runtime::ScriptRun::active()) return false;
    RT_TRACE(Dynamic(std::string("[WARNING] ClientPrefs.") + what +
                     " refused to a script: the settings and their slots are the player's"));
    return true;
}

// Makes a new save object on each call. Binding may leave it without a record, so saveSettings
// tests data before writing, and loadPrefs reads it through stored, which answers null.
runtime::Ref<lumen::LumSave> bindControlsSlot() {
    auto slot = runtime::make<lumen::LumSave>();
    slot->bind(kControlsSlot, kSavePath);
    return slot;
}

}  // namespace

std::string ClientPrefs::saveFolder() {
    // The folder is derived from the path of the bindings slot, so it follows the two names above
    // without a constant of its own.
    return std::filesystem::path(lumen::LumSharedObject::getPath(kSavePath, kControlsSlot)).parent_path().string();
}

const ClientPrefs::Range* ClientPrefs::rangeOf(std::string_view setting) { return findRange(setting, false); }

namespace {
// Script code sets the session's frame rates only to what the options offer.
const bool scriptRatesHeld = [] {
    // Runs while the program's static objects are set up. kRanges is constexpr and therefore ready
    // by then. The result is used without a null test, so the "framerate" row has to stay in the
    // table.
    const ClientPrefs::Range* r = ClientPrefs::rangeOf("framerate");
    LumG::holdScriptFramerates(int32_t(r->min), int32_t(r->max));
    return true;
}();
}  // namespace
const ClientPrefs::Range* ClientPrefs::changerRange(std::string_view changer) { return findRange(changer, true); }

// The order keeps the drawing rate from passing the update rate in between. Going from 60 to 120
// raises the update rate first (120 and 60, then 120 and 120); going back lowers the drawing rate
// first (120 and 60, then 60 and 60).
void ClientPrefs::applyFramerate(int32_t rate) {
    if (rate > LumG::drawFramerate) {
        LumG::set_updateFramerate(rate);
        LumG::set_drawFramerate(rate);
    } else {
        LumG::set_drawFramerate(rate);
        LumG::set_updateFramerate(rate);
    }
}

// Overwrites every option, so a call after loadPrefs would throw away the loaded values. It
// changes only the fields; the slots, the frame rate and the controls are left as they are.
void ClientPrefs::staticInit() {
    downScroll = false;
    middleScroll = false;
    opponentStrums = true;
    showFPS = true;
    flashing = true;
    globalAntialiasing = true;
    noteSplashes = true;
    lowQuality = false;
    shaders = true;
    framerate = 60;
    cursing = true;
    violence = true;
    camZooms = true;
    hideHud = false;
    noteOffset = 0;
    arrowHSV = Dynamic::array();
    // Each lane gets a list of its own. One list used four times would make a change to one lane
    // show in all of them.
    for (int lane = 0; lane < 4; ++lane)
        arrowHSV.arr().items.push_back(Dynamic::array({Dynamic(0), Dynamic(0), Dynamic(0)}));
    ghostTapping = true;
    timeBarType = "Time Left";
    scoreZoom = true;
    noReset = false;
    healthBarAlpha = 1.0;
    controllerMode = false;
    hitsoundVolume = 0.0;
    pauseMusic = "Tea Time";
    checkForUpdates = true;
    comboStacking = true;
    gameplaySettings = makeGameplaySettings();
    comboOffset = Dynamic::array({Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(0)});
    ratingOffset = 0;
    sickWindow = 45;
    goodWindow = 90;
    badWindow = 135;
    safeFrames = kDefaultSafeFrames;
    keyBinds = makeKeyBinds();
    // Forgetting the table that was set aside matters on a repeated call: playersKeyList would
    // otherwise go on reading it instead of the new defaults.
    playersOwnBinds = Dynamic();
    defaultKeys = Dynamic();
}

void ClientPrefs::loadDefaultKeys() {
    // Copies whatever is bound at this moment, so it yields the defaults only when called before
    // loadPrefs puts the player's own keys into the table. The copy goes down to the key lists, so
    // later rebinding does not reach it.
    defaultKeys = keyBinds.kind() == runtime::Kind::StringMap ? deepCopy(keyBinds) : Dynamic::stringMap();
}

void ClientPrefs::saveSettings() {
    if (refusedToScript("saveSettings")) return;
    // This is a handle on the slot's own record, so each write changes what the flush at the end
    // stores. Without a save it is null and the whole block is skipped.
    Dynamic data = mainData();
    if (data.isRecord()) {
        write(data, "downScroll", downScroll);
        write(data, "middleScroll", middleScroll);
        write(data, "opponentStrums", opponentStrums);
        write(data, "showFPS", showFPS);
        write(data, "flashing", flashing);
        write(data, "globalAntialiasing", globalAntialiasing);
        write(data, "noteSplashes", noteSplashes);
        write(data, "lowQuality", lowQuality);
        write(data, "shaders", shaders);
        write(data, "framerate", framerate);
        write(data, "camZooms", camZooms);
        write(data, "noteOffset", noteOffset);
        write(data, "hideHud", hideHud);
        write(data, "arrowHSV", arrowHSV);
        write(data, "ghostTapping", ghostTapping);
        write(data, "timeBarType", timeBarType);
        write(data, "scoreZoom", scoreZoom);
        write(data, "noReset", noReset);
        write(data, "healthBarAlpha", floatValue(healthBarAlpha));
        write(data, "comboOffset", comboOffset);
        writeAchievements(data);
        write(data, "ratingOffset", ratingOffset);
        write(data, "sickWindow", sickWindow);
        write(data, "goodWindow", goodWindow);
        write(data, "badWindow", badWindow);
        write(data, "safeFrames", floatValue(safeFrames));
        write(data, "gameplaySettings", gameplaySettings);
        write(data, "controllerMode", controllerMode);
        write(data, "hitsoundVolume", floatValue(hitsoundVolume));
        write(data, "pauseMusic", pauseMusic);
        write(data, "checkForUpdates", checkForUpdates);
        write(data, "comboStacking", comboStacking);
        // The save needs no null test here: mainData gives a record only when there is one.
        LumG::save->flush();
    }

    // The bindings have their own slot and are written even when the main slot is not available.
    auto slot = bindControlsSlot();
    if (slot->data.isRecord()) {
        write(slot->data, "customControls", keyBinds);
        slot->flush();
    }
}

// Each value is judged by itself, so one bad entry costs only its own setting. The defaults have
// to be in place already, because a missing or refused value simply leaves its field alone.
void ClientPrefs::loadPrefs() {
    if (refusedToScript("loadPrefs")) return;
    const Dynamic data = mainData();
    read(data, "downScroll", downScroll);
    read(data, "middleScroll", middleScroll);
    read(data, "opponentStrums", opponentStrums);
    if (read(data, "showFPS", showFPS)) {
        // The counter may not exist yet; then only the field changes.
        Dynamic counter = gameStatic("Main", "fpsVar");
        if (!counter.isNull()) Reflect::setProperty(counter, "visible", showFPS);
    }
    read(data, "flashing", flashing);
    read(data, "globalAntialiasing", globalAntialiasing);
    read(data, "noteSplashes", noteSplashes);
    read(data, "lowQuality", lowQuality);
    read(data, "shaders", shaders);
    // Without an accepted stored rate the session keeps the rates it is running with.
    if (read(data, "framerate", framerate)) applyFramerate(framerate);
    read(data, "camZooms", camZooms);
    read(data, "hideHud", hideHud);
    read(data, "noteOffset", noteOffset);
    // Uses the same check as a write by name, so the slot cannot bring in a shape that script code
    // would be refused.
    readList(data, "arrowHSV", arrowHSV, [](const Dynamic& v) { return arrowHSVUnfit(v).empty(); });
    read(data, "ghostTapping", ghostTapping);
    read(data, "timeBarType", timeBarType);
    read(data, "scoreZoom", scoreZoom);
    read(data, "noReset", noReset);
    read(data, "healthBarAlpha", healthBarAlpha);
    readList(data, "comboOffset", comboOffset, [](const Dynamic& v) { return comboOffsetUnfit(v).empty(); });
    read(data, "ratingOffset", ratingOffset);
    read(data, "sickWindow", sickWindow);
    read(data, "goodWindow", goodWindow);
    read(data, "badWindow", badWindow);
    read(data, "safeFrames", safeFrames);
    read(data, "controllerMode", controllerMode);
    read(data, "hitsoundVolume", hitsoundVolume);
    read(data, "pauseMusic", pauseMusic);

    const Dynamic changers = stored(data, "gameplaySettings");
    if (changers.kind() == runtime::Kind::StringMap && gameplaySettings.kind() == runtime::Kind::StringMap) {
        const auto& saved = changers.smap().items;
        const auto type = saved.find("scrolltype");
        // The type is settled before the loop, since the map may yield the speed ahead of it. A
        // stored speed of 4 with "constant" is kept. If the stored type is missing or unknown, the
        // type already set, "multiplicative" by default, decides, and 4 is refused. The row is
        // used without a null test, so it has to stay in kRanges.
        const Dynamic scrollType = type == saved.end() || !unfit(*changerRange("scrolltype"), type->second).empty()
                                       ? gameplaySettings.smap().items["scrolltype"]
                                       : type->second;
        for (const auto& [name, value] : saved) {
            if (std::string why = changerUnfit(name, value, scrollType); !why.empty()) {
                RT_TRACE(Dynamic("Saved gameplay changer " + why + ", the default is kept"));
                continue;
            }
            // Entries are merged one by one, so a changer that an older map lacks keeps its
            // default.
            gameplaySettings.smap().items[name] = value;
        }
    }

    // Volume and mute live in the same slot but are not fields of this class: they go straight to
    // the sound front end, and only if it exists by now.
    if (const Dynamic volume = stored(data, "volume"); volume.isNumber() && LumG::sound)
        LumG::sound->restorePlayerVolume(volume.asFloat());
    if (const Dynamic mute = stored(data, "mute"); mute.isBool() && LumG::sound)
        LumG::sound->restorePlayerMuted(mute.asBool());

    read(data, "checkForUpdates", checkForUpdates);
    read(data, "comboStacking", comboStacking);
    // Read back with the settings, before any save of this run writes the live map over it.
    Achievements::loadAchievements();

    auto slot = bindControlsSlot();
    const Dynamic custom = stored(slot->data, "customControls");
    if (custom.kind() == runtime::Kind::StringMap && keyBinds.kind() == runtime::Kind::StringMap) {
        for (const auto& [name, list] : custom.smap().items) {
            // There are three outcomes: codes that are not in the key table and a known action
            // without a key both keep the default, and everything else is taken. The order
            // matters, as hasKey expects a list that keyListFits has accepted.
            if (!keyListFits(list)) {
                RT_TRACE(Dynamic("Saved keys of \"" + name + "\" are not key codes (" + list.toString() +
                                 "), the default keys are kept"));
            } else if (isAction(name) && !hasKey(list)) {
                // Taken, it would lock the player out of that action for good.
                RT_TRACE(Dynamic("Saved keys of \"" + name + "\" bind no key (" + list.toString() +
                                 "), the default keys are kept"));
            } else {
                keyBinds.smap().items[name] = list;
            }
        }
        // Called once after the whole table is merged. With no stored bindings it is not called at
        // all, and the controls stay as they were set up.
        reloadControls();
    }
}

void ClientPrefs::reloadControls() {
    // The title screen may load the settings before it creates player one; player one then
    // takes the loaded bindings when it is made.
    if (PlayerSettings::player1) PlayerSettings::player1->controls->setKeyboardScheme(KeyboardScheme::solo(), true);

    // copyKeyList leaves out the empty places, so the default mute binding of ZERO and NONE
    // arrives as a list with ZERO alone.
    const std::vector<int32_t> mute = copyKeyList("volume_mute");
    const std::vector<int32_t> down = copyKeyList("volume_down");
    const std::vector<int32_t> up = copyKeyList("volume_up");
    setGameStatic("TitleState", "muteKeys", intListValue(mute));
    setGameStatic("TitleState", "volumeDownKeys", intListValue(down));
    setGameStatic("TitleState", "volumeUpKeys", intListValue(up));
    if (LumG::sound) {
        LumG::sound->muteKeys = mute;
        LumG::sound->volumeDownKeys = down;
        LumG::sound->volumeUpKeys = up;
    }
}

Dynamic ClientPrefs::copyKey(const Dynamic& keys) {
    Dynamic copy = copyArray(keys);
    // Anything that is no list gives an empty list, so the caller can go through the answer
    // without testing it.
    if (!copy.isArray() && !copy.isList()) return Dynamic::array();
    auto& items = copy.arr().items;
    // Removes from the copy only: [A, NONE] gives [A], and the binding passed in keeps both
    // places.
    std::erase_if(items, [](const Dynamic& v) { return v.isNumber() && v.toInt() == LumKey::NONE; });
    return copy;
}

namespace {
// A write the settings' check refused: script code gets it as its error, the game's own
// screens a trace line. False.
bool refused(const std::string& text) {
    // The throw means that callers get false back only outside a script; inside one the refusal
    // ends the call.
    if (runtime::ScriptRun::active()) throw runtime::Exception(Dynamic(text));
    RT_TRACE(Dynamic("[WARNING] " + text + "; the setting is kept"));
    return false;
}

// One entry of a map setting written in place (what holds the map keeps it), once the whole
// map with it passes the check a script's write of the map by name gets.
bool setEntry(Dynamic& map, const char* setting, const std::string& key, const Dynamic& value,
              std::string (*check)(const Dynamic& value, const Dynamic& current)) {
    // The entry is tried out in a copy first, because whether it fits can depend on its
    // neighbours, as scroll speed and scroll type do. The live map changes only after the whole
    // copy has passed.
    Dynamic next = map.kind() == runtime::Kind::StringMap ? deepCopy(map) : Dynamic::stringMap();
    next.smap().items[key] = value;
    if (std::string why = check(next, map); !why.empty())
        return refused(runtime::callLabel(&ClientPrefs::staticClass(), setting) + ": " + why);
    if (map.kind() != runtime::Kind::StringMap) map = Dynamic::stringMap();
    // Writes into the live map instead of putting the copy in its place, so a slot record that
    // shares the map sees the change as well.
    map.smap().items[key] = value;
    return true;
}
}  // namespace

bool ClientPrefs::setSetting(std::string_view name, const Dynamic& value) {
    const runtime::FieldInfo* f = staticClass().findStaticField(name);
    // An unknown or read-only name gives false without a trace line, unlike a refused value.
    if (!f || !f->set) return false;
    try {
        // Goes through the setter registered for access by name, so the game's own screens are
        // held to the same ranges and choices as script code.
        f->set(nullptr, value);
        return true;
    } catch (const runtime::Exception& e) {
        return refused(e.value().toString());
    }
}

bool ClientPrefs::setChanger(const std::string& name, const Dynamic& value) {
    return setEntry(gameplaySettings, "gameplaySettings", name, value, changersUnfit);
}

// Changes the table only. The controls and volume keys go on using the old keys until
// reloadControls is called.
bool ClientPrefs::setBinding(const std::string& action, const Dynamic& keys) {
    return setEntry(keyBinds, "keyBinds", action, keys, bindingsUnfit);
}

// Hands back the entry itself. The method registered for scripts wraps this call in a deep copy.
Dynamic ClientPrefs::getGameplaySetting(const std::string& name, const Dynamic& fallback) {
    if (gameplaySettings.kind() != runtime::Kind::StringMap) return fallback;
    auto& items = gameplaySettings.smap().items;
    auto it = items.find(name);
    return it == items.end() ? fallback : it->second;
}

namespace {
std::vector<int32_t> keysIn(const Dynamic& binds, std::string_view action) {
    if (binds.kind() != runtime::Kind::StringMap) return {};
    auto& items = binds.smap().items;
    auto it = items.find(action);
    return it == items.end() ? std::vector<int32_t>{} : intListOf(it->second);
}
std::vector<int32_t> boundKeys(const Dynamic& binds, std::string_view action) {
    std::vector<int32_t> keys = keysIn(binds, action);
    std::erase(keys, LumKey::NONE);
    return keys;
}
}  // namespace

// Keeps the empty places, so an index still says which of the two keys is meant: "reset" gives R
// and NONE by default, where copyKeyList gives only R.
std::vector<int32_t> ClientPrefs::keysFor(std::string_view action) { return keysIn(keyBinds, action); }

std::vector<int32_t> ClientPrefs::copyKeyList(std::string_view action) { return boundKeys(keyBinds, action); }

std::vector<int32_t> ClientPrefs::playersKeyList(std::string_view action) {
    // While a script's table is in use, this still answers from the player's own one; otherwise
    // both are the same table.
    return boundKeys(playersOwnBinds.isNull() ? keyBinds : playersOwnBinds, action);
}

namespace {
const runtime::Registrar kDefaults([] { ClientPrefs::staticInit(); });
}

namespace {

[[noreturn]] void refuseValue(const runtime::ClassInfo& cls, const std::string& name, const std::string& why) {
    // Throws before the setter reaches its assignment, which is what keeps the old value in place.
    throw runtime::Exception(Dynamic(runtime::callLabel(&cls, name) + ": " + why));
}

// A setting by name: script code writes only a value of its type, in its range or among its
// choices; anything else is an error naming the setting, and the value stays.
template <class T>
void addSetting(runtime::ClassInfo& cls, const char* name, T* storage) {
    // The setting is static, so the object argument is ignored. The setter below keeps the name as
    // a bare pointer, so it has to outlive the registration, as a string literal does.
    auto get = [storage](runtime::Object*) { return runtime::ConvOf<T>::to(*storage); };
    auto set = [&cls, name, storage](runtime::Object*, const Dynamic& v) {
        Range r{name, Range::Flag};
        // A row in the table wins; without one, numbers get the full range of their type. A text
        // setting has no such fallback and would be checked as a flag, so each one needs a row
        // with its choices.
        if (const Range* known = ClientPrefs::rangeOf(name)) r = *known;
        else if constexpr (std::is_same_v<T, int32_t>) r = {name, Range::Whole, INT32_MIN, INT32_MAX};
        else if constexpr (std::is_same_v<T, double>) r = {name, Range::Real, -DBL_MAX, DBL_MAX};
        if (std::string why = unfit(r, v); !why.empty()) refuseValue(cls, name, why);
        *storage = runtime::ConvOf<T>::from(v);
    };
    cls.addStaticField({name, get, set});
}

// A list or map setting by name: read as a copy; a whole new value is checked item by item,
// refused whole when one fails, and stored as a copy of its own.
void addListSetting(runtime::ClassInfo& cls, const char* name, Dynamic* storage,
                    std::string (*check)(const Dynamic& value, const Dynamic& current)) {
    auto get = [storage](runtime::Object*) { return deepCopy(*storage); };
    auto set = [&cls, name, storage, check](runtime::Object*, const Dynamic& v) {
        // The current value is passed along so that the check can let unknown entries through when
        // they are unchanged.
        if (std::string why = check(v, *storage); !why.empty()) refuseValue(cls, name, why);
        *storage = deepCopy(v);
    };
    cls.addStaticField({name, get, set});
}

}  // namespace

RT_REFLECT(ClientPrefs, "ClientPrefs", void) {
    runtime::ClassInfo& cls = ClientPrefs::staticClass();
    using C = ClientPrefs;
    // The first pair is spelled out so that the type of the braced list can be deduced; the others
    // follow it.
    for (auto [name, flag] : {std::pair{"downScroll", &C::downScroll}, {"middleScroll", &C::middleScroll},
                              {"opponentStrums", &C::opponentStrums}, {"showFPS", &C::showFPS},
                              {"flashing", &C::flashing}, {"globalAntialiasing", &C::globalAntialiasing},
                              {"noteSplashes", &C::noteSplashes}, {"lowQuality", &C::lowQuality},
                              {"shaders", &C::shaders}})
        addSetting(cls, name, flag);
    addSetting(cls, "framerate", &C::framerate);
    for (auto [name, flag] : {std::pair{"cursing", &C::cursing}, {"violence", &C::violence},
                              {"camZooms", &C::camZooms}, {"hideHud", &C::hideHud}})
        addSetting(cls, name, flag);
    addSetting(cls, "noteOffset", &C::noteOffset);
    addListSetting(cls, "arrowHSV", &C::arrowHSV, [](const Dynamic& v, const Dynamic&) { return arrowHSVUnfit(v); });
    addSetting(cls, "ghostTapping", &C::ghostTapping);
    addSetting(cls, "timeBarType", &C::timeBarType);
    addSetting(cls, "scoreZoom", &C::scoreZoom);
    addSetting(cls, "noReset", &C::noReset);
    addSetting(cls, "healthBarAlpha", &C::healthBarAlpha);
    addSetting(cls, "controllerMode", &C::controllerMode);
    addSetting(cls, "hitsoundVolume", &C::hitsoundVolume);
    addSetting(cls, "pauseMusic", &C::pauseMusic);
    addSetting(cls, "checkForUpdates", &C::checkForUpdates);
    addSetting(cls, "comboStacking", &C::comboStacking);
    // This setter takes only a complete map. Changing a single changer goes through setChanger.
    addListSetting(cls, "gameplaySettings", &C::gameplaySettings, changersUnfit);
    addListSetting(cls, "comboOffset", &C::comboOffset, [](const Dynamic& v, const Dynamic&) { return comboOffsetUnfit(v); });
    for (auto [name, number] : {std::pair{"ratingOffset", &C::ratingOffset}, {"sickWindow", &C::sickWindow},
                                {"goodWindow", &C::goodWindow}, {"badWindow", &C::badWindow}})
        addSetting(cls, name, number);
    addSetting(cls, "safeFrames", &C::safeFrames);
    addListSetting(cls, "keyBinds", &C::keyBinds, bindingsUnfit);
    {
        // A script's key table lasts for its screen: the player's comes back as the screen ends,
        // the controls bound from it again.
        runtime::FieldInfo f = *cls.findStaticField("keyBinds");
        f.set = [store = std::move(f.set)](runtime::Object* o, const Dynamic& v) {
            // Taken before the store, which puts a new copy into the field, so this still holds
            // the table from before. A refused value throws inside the store, and nothing after it
            // runs.
            const Dynamic was = ClientPrefs::keyBinds;
            store(o, v);
            // A write that is not a script's change becomes the player's own table, so both the
            // one set aside and its planned return are dropped.
            if (!LumG::scriptChangesNow()) {
                playersOwnBinds = Dynamic();
                return LumG::forgetKept(&ClientPrefs::keyBinds);
            }
            // Only the first write on a screen sets the table aside. A second one would otherwise
            // remember the first script's table as the player's.
            if (playersOwnBinds.isNull()) playersOwnBinds = was;
            LumG::keepForScreen(&ClientPrefs::keyBinds, [] {
                // The table goes back before the controls are bound, since reloadControls reads
                // keyBinds.
                ClientPrefs::keyBinds = playersOwnBinds;
                playersOwnBinds = Dynamic();
                ClientPrefs::reloadControls();
            });
        };
        cls.addStaticField(std::move(f));
    }
    addListSetting(cls, "defaultKeys", &C::defaultKeys, bindingsUnfit);
    // saveSettings and loadPrefs are registered although both turn scripts away: a script that
    // calls them gets the warning and carries on.
    b.staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys)
        .staticMethod("saveSettings", &ClientPrefs::saveSettings)
        .staticMethod("loadPrefs", &ClientPrefs::loadPrefs)
        .staticMethod("reloadControls", &ClientPrefs::reloadControls)
        .staticMethod("copyKey", &ClientPrefs::copyKey, runtime::arg("arrayToCopy"))
        .staticMethod(
            "getGameplaySetting",
            // A copy, as the map itself is read.
            +[](const std::string& name, const Dynamic& fallback) {
                return deepCopy(ClientPrefs::getGameplaySetting(name, fallback));
            },
            runtime::arg("name"), runtime::arg("defaultValue"));
}
