#pragma once
// Every user setting of the game, with its default, the gameplay changers and the key
// bindings. The main save slot (whatever LumG.save is bound to) holds the settings, the
// slot "controls_v2" the bindings. The lists and maps are the very objects of the slots'
// data once loaded or saved, so a change made in place goes out with the next flush; that is
// why script code reads them by name as copies only, and its writes by name are checked.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class ClientPrefs : public runtime::Object {
    RT_CLASS(ClientPrefs)
public:
    static constexpr double kDefaultSafeFrames = 10.0;

    static bool downScroll;
    static bool middleScroll;
    static bool opponentStrums;
    static bool showFPS;
    static bool flashing;
    static bool globalAntialiasing;
    static bool noteSplashes;
    static bool lowQuality;
    static bool shaders;
    static int32_t framerate;
    static bool cursing;
    static bool violence;
    static bool camZooms;
    static bool hideHud;
    static int32_t noteOffset;
    static runtime::Dynamic arrowHSV;  // 4 lanes of [hue, saturation, brightness]
    static bool ghostTapping;
    static std::string timeBarType;
    static bool scoreZoom;
    static bool noReset;
    static double healthBarAlpha;
    static bool controllerMode;
    static double hitsoundVolume;
    static std::string pauseMusic;
    static bool checkForUpdates;
    static bool comboStacking;
    static runtime::Dynamic gameplaySettings;  // string map of the nine changers
    static runtime::Dynamic comboOffset;       // [rating x, rating y, combo x, combo y]
    static int32_t ratingOffset;
    static int32_t sickWindow;
    static int32_t goodWindow;
    static int32_t badWindow;
    static double safeFrames;
    static runtime::Dynamic keyBinds;     // string map: action name to [key, key], -1 for none
    static runtime::Dynamic defaultKeys;  // the start-up copy of keyBinds; null before loadDefaultKeys

    // What a setting (or a gameplay changer) takes, as the options screens and the changers
    // screen could set it: a number in [min, max], or one of the texts of `choices`. A saved
    // value outside them loads as the default; a script's write of one is refused.
    struct Range {
        enum Kind { Flag, Whole, Real, Text };
        const char* name;
        Kind kind;
        double min = 0;
        double max = 0;
        const char* const* choices = nullptr;  // a Text's texts, ending in null
        bool changer = false;                  // an entry of gameplaySettings
    };
    // Null for a setting without a range.
    static const Range* rangeOf(std::string_view setting);
    static const Range* changerRange(std::string_view changer);
    // A multiplicative scroll speed stops at this.
    static constexpr double kMultipliedScrollMax = 3;

    // Writes a setting, one gameplay changer or one action's keys with the check a script's
    // write by name of it gets (the options screens' ranges, the changers and actions the game
    // knows); a refused value is not written. Script code gets the refusal as its error, the
    // game's own screens a trace line and false. A setting of no such name is left alone.
    static bool setSetting(std::string_view name, const runtime::Dynamic& value);
    static bool setChanger(const std::string& name, const runtime::Dynamic& value);
    static bool setBinding(const std::string& action, const runtime::Dynamic& keys);
    // Update and draw rates to `rate`, the one that must move first first.
    static void applyFramerate(int32_t rate);

    // Every setting back to its default, the maps made anew (what class initialisation does).
    static void staticInit();

    static void loadDefaultKeys();
    // The folder that holds the game's save slots (with no separator at its end).
    static std::string saveFolder();
    // Both are the game's own work on its slots: refused (traced) while script code runs.
    static void saveSettings();
    static void loadPrefs();
    static void reloadControls();
    // A new list of the codes without the -1 entries.
    static runtime::Dynamic copyKey(const runtime::Dynamic& keys);
    static runtime::Dynamic getGameplaySetting(const std::string& name, const runtime::Dynamic& fallback);

    // The codes bound to an action (empty when it has none), and the same without -1.
    static std::vector<int32_t> keysFor(std::string_view action);
    static std::vector<int32_t> copyKeyList(std::string_view action);
    // The codes the player bound to an action, without -1: the key table's, or, while a
    // script's table stands in for it on the script's screen, the player's own.
    static std::vector<int32_t> playersKeyList(std::string_view action);
};
