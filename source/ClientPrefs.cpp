#include "source/ClientPrefs.hpp"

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
Dynamic ClientPrefs::defaultKeys;

namespace {

constexpr const char* kControlsSlot = "controls_v2";
constexpr const char* kSavePath = "saltmarsh42";

Dynamic keyPair(int32_t first, int32_t second) { return Dynamic::array({Dynamic(first), Dynamic(second)}); }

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

Dynamic copyArray(const Dynamic& list) {
    if (!list.isArray() && !list.isList()) return list;
    return Dynamic::array(list.arr().items);
}

// ---- the main slot ----

Dynamic mainData() { return LumG::save ? LumG::save->data : Dynamic(); }

Dynamic stored(const Dynamic& data, const char* key) {
    if (!data.isRecord()) return Dynamic();
    return data.rec().get(key);
}

constexpr ClientPrefs::Range kRanges[] = {
    {"framerate", 60, 240},   {"hitsoundVolume", 0, 1}, {"ratingOffset", -30, 30}, {"sickWindow", 15, 45},
    {"goodWindow", 15, 90},   {"badWindow", 15, 135},   {"safeFrames", 2, 10},
};

void warnSetting(const char* key, const Dynamic& v, const char* why) {
    RT_TRACE(Dynamic(std::string("Saved setting \"") + key + "\" " + why + " (" + v.toString() +
                     "), the default is kept"));
}

// A stored value of another kind than the setting's, or out of its range, leaves the setting
// at its default and says so; a missing one says nothing.
bool inRange(const char* key, double v) {
    const ClientPrefs::Range* r = ClientPrefs::rangeOf(key);
    return !r || (v >= r->min && v <= r->max);
}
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
    out = v.str();
    return true;
}
bool numbers(const Dynamic& list, size_t count) {
    if (!list.isArray() && !list.isList()) return false;
    const auto& items = list.arr().items;
    if (items.size() != count) return false;
    for (const Dynamic& item : items)
        if (!item.isNumber()) return false;
    return true;
}
// Lists are taken over as they are, so the setting and the slot share them.
bool readList(const Dynamic& data, const char* key, Dynamic& out, bool (*fits)(const Dynamic&)) {
    Dynamic v = stored(data, key);
    if (v.isNull()) return false;
    if (!fits(v)) {
        warnSetting(key, v, "has not the shape of the setting");
        return false;
    }
    out = v;
    return true;
}
bool comboOffsetFits(const Dynamic& v) { return numbers(v, 4); }
bool arrowHSVFits(const Dynamic& v) {
    if (!v.isArray() && !v.isList()) return false;
    const auto& lanes = v.arr().items;
    if (lanes.size() != 4) return false;
    for (const Dynamic& lane : lanes)
        if (!numbers(lane, 3)) return false;
    return true;
}
// A binding is a list of key codes of the key table, or -1 for none.
bool keyListFits(const Dynamic& v) {
    if (!v.isArray() && !v.isList()) return false;
    for (const Dynamic& code : v.arr().items) {
        if (!code.isNumber() || code.asFloat() != std::floor(code.asFloat())) return false;
        if (code.asFloat() < -1 || code.asFloat() > 100000) return false;
        const int32_t c = code.toInt();
        if (c != LumKey::NONE && !LumKey::toString(c)) return false;
    }
    return true;
}

void write(Dynamic& data, const char* key, Dynamic value) { data.rec().set(key, std::move(value)); }

// What the slot's data shows for a float setting: kept a float even when whole.
Dynamic floatValue(double v) { return Dynamic::floatExact(v); }

// The achievements table writes its own keys: the live map itself (what scripts read by name
// is a copy), so that later unlocks are in the slot at once. Before its unlocks have been read
// back, its map is empty, and writing that over the stored one would lose every earlier unlock.
void writeAchievements(Dynamic& data) {
    Dynamic map = Achievements::achievementsMap;
    Dynamic old = stored(data, "achievementsMap");
    const bool liveEmpty = !map.isMap() || (map.kind() == runtime::Kind::StringMap && map.smap().items.empty());
    const bool storedFull = old.kind() == runtime::Kind::StringMap && !old.smap().items.empty();
    if (!(liveEmpty && storedFull)) write(data, "achievementsMap", map);
    Dynamic deaths = Achievements::henchmenDeath;
    Dynamic oldDeaths = stored(data, "henchmenDeath");
    if (!(liveEmpty && storedFull && oldDeaths.isNumber() && deaths.toInt() < oldDeaths.toInt()))
        write(data, "henchmenDeath", deaths);
}

runtime::Ref<lumen::LumSave> bindControlsSlot() {
    auto slot = runtime::make<lumen::LumSave>();
    slot->bind(kControlsSlot, kSavePath);
    return slot;
}

}  // namespace

std::string ClientPrefs::saveFolder() {
    return std::filesystem::path(lumen::LumSharedObject::getPath(kSavePath, kControlsSlot)).parent_path().string();
}

const ClientPrefs::Range* ClientPrefs::rangeOf(std::string_view setting) {
    for (const Range& r : kRanges)
        if (setting == r.name) return &r;
    return nullptr;
}

void ClientPrefs::applyFramerate(int32_t rate) {
    if (rate > LumG::drawFramerate) {
        LumG::set_updateFramerate(rate);
        LumG::set_drawFramerate(rate);
    } else {
        LumG::set_drawFramerate(rate);
        LumG::set_updateFramerate(rate);
    }
}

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
    defaultKeys = Dynamic();
}

void ClientPrefs::loadDefaultKeys() {
    Dynamic copy = Dynamic::stringMap();
    if (keyBinds.kind() == runtime::Kind::StringMap)
        for (const auto& [name, list] : keyBinds.smap().items) copy.smap().items[name] = copyArray(list);
    defaultKeys = copy;
}

void ClientPrefs::saveSettings() {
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
        LumG::save->flush();
    }

    auto slot = bindControlsSlot();
    if (slot->data.isRecord()) {
        write(slot->data, "customControls", keyBinds);
        slot->flush();
    }
}

void ClientPrefs::loadPrefs() {
    const Dynamic data = mainData();
    read(data, "downScroll", downScroll);
    read(data, "middleScroll", middleScroll);
    read(data, "opponentStrums", opponentStrums);
    if (read(data, "showFPS", showFPS)) {
        Dynamic counter = gameStatic("Main", "fpsVar");
        if (!counter.isNull()) Reflect::setProperty(counter, "visible", showFPS);
    }
    read(data, "flashing", flashing);
    read(data, "globalAntialiasing", globalAntialiasing);
    read(data, "noteSplashes", noteSplashes);
    read(data, "lowQuality", lowQuality);
    read(data, "shaders", shaders);
    if (read(data, "framerate", framerate)) applyFramerate(framerate);
    read(data, "camZooms", camZooms);
    read(data, "hideHud", hideHud);
    read(data, "noteOffset", noteOffset);
    readList(data, "arrowHSV", arrowHSV, arrowHSVFits);
    read(data, "ghostTapping", ghostTapping);
    read(data, "timeBarType", timeBarType);
    read(data, "scoreZoom", scoreZoom);
    read(data, "noReset", noReset);
    read(data, "healthBarAlpha", healthBarAlpha);
    readList(data, "comboOffset", comboOffset, comboOffsetFits);
    read(data, "ratingOffset", ratingOffset);
    read(data, "sickWindow", sickWindow);
    read(data, "goodWindow", goodWindow);
    read(data, "badWindow", badWindow);
    read(data, "safeFrames", safeFrames);
    read(data, "controllerMode", controllerMode);
    read(data, "hitsoundVolume", hitsoundVolume);
    read(data, "pauseMusic", pauseMusic);

    const Dynamic changers = stored(data, "gameplaySettings");
    if (changers.kind() == runtime::Kind::StringMap && gameplaySettings.kind() == runtime::Kind::StringMap)
        for (const auto& [name, value] : changers.smap().items) gameplaySettings.smap().items[name] = value;

    if (const Dynamic volume = stored(data, "volume"); volume.isNumber() && LumG::sound)
        LumG::sound->set_volume(volume.asFloat());
    if (const Dynamic mute = stored(data, "mute"); mute.isBool() && LumG::sound) LumG::sound->muted = mute.asBool();

    read(data, "checkForUpdates", checkForUpdates);
    read(data, "comboStacking", comboStacking);
    // Read back with the settings, before any save of this run writes the live map over it.
    Achievements::loadAchievements();

    auto slot = bindControlsSlot();
    const Dynamic custom = stored(slot->data, "customControls");
    if (custom.kind() == runtime::Kind::StringMap && keyBinds.kind() == runtime::Kind::StringMap) {
        for (const auto& [name, list] : custom.smap().items) {
            if (keyListFits(list)) {
                keyBinds.smap().items[name] = list;
                continue;
            }
            RT_TRACE(Dynamic("Saved keys of \"" + name + "\" are not key codes (" + list.toString() +
                             "), the default keys are kept"));
        }
        reloadControls();
    }
}

void ClientPrefs::reloadControls() {
    // The title screen may load the settings before it creates player one; player one then
    // takes the loaded bindings when it is made.
    if (PlayerSettings::player1) PlayerSettings::player1->controls->setKeyboardScheme(KeyboardScheme::solo(), true);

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
    if (!copy.isArray() && !copy.isList()) return Dynamic::array();
    auto& items = copy.arr().items;
    std::erase_if(items, [](const Dynamic& v) { return v.isNumber() && v.toInt() == LumKey::NONE; });
    return copy;
}

Dynamic ClientPrefs::getGameplaySetting(const std::string& name, const Dynamic& fallback) {
    if (gameplaySettings.kind() != runtime::Kind::StringMap) return fallback;
    auto& items = gameplaySettings.smap().items;
    auto it = items.find(name);
    return it == items.end() ? fallback : it->second;
}

std::vector<int32_t> ClientPrefs::keysFor(std::string_view action) {
    if (keyBinds.kind() != runtime::Kind::StringMap) return {};
    auto& items = keyBinds.smap().items;
    auto it = items.find(action);
    return it == items.end() ? std::vector<int32_t>{} : intListOf(it->second);
}

std::vector<int32_t> ClientPrefs::copyKeyList(std::string_view action) {
    std::vector<int32_t> keys = keysFor(action);
    std::erase(keys, LumKey::NONE);
    return keys;
}

namespace {
const runtime::Registrar kDefaults([] { ClientPrefs::staticInit(); });
}

RT_REFLECT(ClientPrefs, "ClientPrefs", void) {
    b.staticField("downScroll", &ClientPrefs::downScroll)
        .staticField("middleScroll", &ClientPrefs::middleScroll)
        .staticField("opponentStrums", &ClientPrefs::opponentStrums)
        .staticField("showFPS", &ClientPrefs::showFPS)
        .staticField("flashing", &ClientPrefs::flashing)
        .staticField("globalAntialiasing", &ClientPrefs::globalAntialiasing)
        .staticField("noteSplashes", &ClientPrefs::noteSplashes)
        .staticField("lowQuality", &ClientPrefs::lowQuality)
        .staticField("shaders", &ClientPrefs::shaders)
        .staticField("framerate", &ClientPrefs::framerate)
        .staticField("cursing", &ClientPrefs::cursing)
        .staticField("violence", &ClientPrefs::violence)
        .staticField("camZooms", &ClientPrefs::camZooms)
        .staticField("hideHud", &ClientPrefs::hideHud)
        .staticField("noteOffset", &ClientPrefs::noteOffset)
        .staticField("arrowHSV", &ClientPrefs::arrowHSV)
        .staticField("ghostTapping", &ClientPrefs::ghostTapping)
        .staticField("timeBarType", &ClientPrefs::timeBarType)
        .staticField("scoreZoom", &ClientPrefs::scoreZoom)
        .staticField("noReset", &ClientPrefs::noReset)
        .staticField("healthBarAlpha", &ClientPrefs::healthBarAlpha)
        .staticField("controllerMode", &ClientPrefs::controllerMode)
        .staticField("hitsoundVolume", &ClientPrefs::hitsoundVolume)
        .staticField("pauseMusic", &ClientPrefs::pauseMusic)
        .staticField("checkForUpdates", &ClientPrefs::checkForUpdates)
        .staticField("comboStacking", &ClientPrefs::comboStacking)
        .staticField("gameplaySettings", &ClientPrefs::gameplaySettings)
        .staticField("comboOffset", &ClientPrefs::comboOffset)
        .staticField("ratingOffset", &ClientPrefs::ratingOffset)
        .staticField("sickWindow", &ClientPrefs::sickWindow)
        .staticField("goodWindow", &ClientPrefs::goodWindow)
        .staticField("badWindow", &ClientPrefs::badWindow)
        .staticField("safeFrames", &ClientPrefs::safeFrames)
        .staticField("keyBinds", &ClientPrefs::keyBinds)
        .staticField("defaultKeys", &ClientPrefs::defaultKeys)
        .staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys)
        .staticMethod("saveSettings", &ClientPrefs::saveSettings)
        .staticMethod("loadPrefs", &ClientPrefs::loadPrefs)
        .staticMethod("reloadControls", &ClientPrefs::reloadControls)
        .staticMethod("copyKey", &ClientPrefs::copyKey, runtime::arg("arrayToCopy"))
        .staticMethod("getGameplaySetting", &ClientPrefs::getGameplaySetting, runtime::arg("name"),
                      runtime::arg("defaultValue"));
}
