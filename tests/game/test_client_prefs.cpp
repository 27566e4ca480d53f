// The settings store over its two save slots in a temporary data folder: first run, saving
// and loading back across a restart, the key bindings reaching player one's keys, the
// frame-rate order, the changer merge and the start-up copy of the bindings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "GameFixture.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "runtime/Reflect.hpp"
#include "source/ControlsReflect.hpp"

namespace gametest {
namespace {

using lumen::LumG;
using lumen::LumKey;
using runtime::Dynamic;

// The class is looked up by name through the reflection registry on each call, the way scripts
// reach it, so a setting missing from the reflected fields fails in setting() even when the C++
// static exists.
Dynamic prefs() { return Dynamic::classValue(runtime::Type::resolveClass("ClientPrefs")); }
Dynamic setting(const char* name) { return runtime::Reflect::getProperty(prefs(), name); }
// Gives the pair as the bindings table holds it, with -1 still standing for an empty position:
// "reset" reads {R, -1} here, while the controls of player one receive lists with the -1 removed.
std::vector<int32_t> bound(const char* action) { return ClientPrefs::keysFor(action); }
// Builds a new list on each call, so two settings filled through it never share storage. That
// matters here because several tests change lists in place or compare identities.
Dynamic ints(std::initializer_list<int> v) {
    std::vector<Dynamic> items(v.begin(), v.end());
    return Dynamic::array(std::move(items));
}

class ClientPrefsTest : public GameTest {
protected:
    // Goes through LumG::save at the time of the call instead of keeping a handle, so it still
    // reaches the current data after a test has put another LumSave there.
    Dynamic data() const { return LumG::save->data; }
};

// Every setting with its default, as scripts read it by name.
const std::vector<std::pair<const char*, Dynamic>>& defaults() {
    // Holds the plain values only. The lists and maps (arrowHSV, comboOffset, keyBinds,
    // gameplaySettings) have no row and are checked separately, so a lookup by name here can come
    // up empty. Whole-number floats are written 1.0 or 10.0 to keep them floats.
    static const std::vector<std::pair<const char*, Dynamic>> table = {
        {"downScroll", false},      {"middleScroll", false},    {"opponentStrums", true},
        {"showFPS", true},          {"flashing", true},         {"globalAntialiasing", true},
        {"noteSplashes", true},     {"lowQuality", false},      {"shaders", true},
        {"framerate", 60},          {"cursing", true},          {"violence", true},
        {"camZooms", true},         {"hideHud", false},         {"noteOffset", 0},
        {"ghostTapping", true},     {"timeBarType", "Time Left"}, {"scoreZoom", true},
        {"noReset", false},         {"healthBarAlpha", 1.0},    {"controllerMode", false},
        {"hitsoundVolume", 0.0},    {"pauseMusic", "Tea Time"}, {"checkForUpdates", true},
        {"comboStacking", true},    {"ratingOffset", 0},        {"sickWindow", 45},
        {"goodWindow", 90},         {"badWindow", 135},         {"safeFrames", 10.0},
    };
    return table;
}

// Loads from a slot with nothing stored. The rates are first set to 50, which differs from the
// default framerate of 60, so a load that pushed the default to the engine would show up as 60 in
// the last checks.
TEST_F(ClientPrefsTest, FirstRunKeepsEveryDefault) {
    bindMainSlot();
    LumG::set_updateFramerate(50);
    LumG::set_drawFramerate(50);
    // Taken before the load so the comparison at the end is against the engine's own keys,
    // whatever they are, and not against the volume_mute binding.
    const std::vector<int32_t> engineMuteKeys = LumG::sound->muteKeys;
    ClientPrefs::loadPrefs();

    for (const auto& [name, value] : defaults()) EXPECT_EQ(setting(name), value) << name;
    EXPECT_EQ(ClientPrefs::gameplaySettings.smap().items.size(), 9u);
    EXPECT_EQ(ClientPrefs::getGameplaySetting("scrolltype", Dynamic()).toString(), "multiplicative");
    EXPECT_EQ(ClientPrefs::arrowHSV.arr().length(), 4);
    EXPECT_EQ(ClientPrefs::keyBinds.smap().items.size(), 17u);
    EXPECT_EQ(bound("reset"), (std::vector<int32_t>{LumKey::R, -1}));
    EXPECT_EQ(bound("volume_up"), (std::vector<int32_t>{LumKey::NUMPADPLUS, LumKey::PLUS}));
    EXPECT_EQ(LumG::updateFramerate, 50);
    EXPECT_EQ(LumG::drawFramerate, 50);
    EXPECT_EQ(LumG::sound->muteKeys, engineMuteKeys);  // the bindings were not pushed
    // The title screen's warning test: the key was never saved.
    EXPECT_TRUE(data().rec().get("flashing").isNull());
}

// Changes settings away from their defaults, saves, restarts and loads. A value equal to its
// default would prove nothing, since it would come back even if it had never been written.
TEST_F(ClientPrefsTest, SavedSettingsComeBackAfterARestart) {
    bindMainSlot();
    ClientPrefs::downScroll = true;
    ClientPrefs::framerate = 90;
    ClientPrefs::noteOffset = 35;
    ClientPrefs::timeBarType = "Song Name";
    ClientPrefs::healthBarAlpha = 0.5;
    ClientPrefs::safeFrames = 7.5;
    ClientPrefs::hitsoundVolume = 0.3;
    ClientPrefs::pauseMusic = "Breakfast";
    ClientPrefs::flashing = false;
    ClientPrefs::cursing = false;
    ClientPrefs::violence = false;
    // Replaces one row of the four, the third, so the later reads of get(2) also show that rows
    // keep their position: -40 is its first number and 25 its last.
    ClientPrefs::arrowHSV.arr().items[2] = ints({-40, 10, 25});
    ClientPrefs::comboOffset = ints({5, -6, 7, 8});
    ClientPrefs::gameplaySettings.smap().items["songspeed"] = 1.5;
    ClientPrefs::gameplaySettings.smap().items["botplay"] = true;
    // One call writes both slots: the settings go to "tamble" and the key bindings to
    // "controls_v2", which is why two files are expected.
    ClientPrefs::saveSettings();
    ASSERT_TRUE(std::filesystem::exists(slotFile("tamble")));
    ASSERT_TRUE(std::filesystem::exists(slotFile("controls_v2")));

    restart();
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(ClientPrefs::downScroll);
    EXPECT_EQ(ClientPrefs::framerate, 90);
    EXPECT_EQ(LumG::drawFramerate, 90);
    EXPECT_EQ(ClientPrefs::noteOffset, 35);
    EXPECT_EQ(ClientPrefs::timeBarType, "Song Name");
    EXPECT_DOUBLE_EQ(ClientPrefs::healthBarAlpha, 0.5);
    EXPECT_DOUBLE_EQ(ClientPrefs::safeFrames, 7.5);
    EXPECT_DOUBLE_EQ(ClientPrefs::hitsoundVolume, 0.3);
    EXPECT_EQ(ClientPrefs::pauseMusic, "Breakfast");
    EXPECT_FALSE(ClientPrefs::flashing);
    EXPECT_TRUE(ClientPrefs::cursing);  // kept in memory only
    EXPECT_TRUE(ClientPrefs::violence);
    EXPECT_EQ(ClientPrefs::arrowHSV.arr().get(2).arr().get(0).toInt(), -40);
    EXPECT_EQ(ClientPrefs::arrowHSV.arr().get(2).arr().get(2).toInt(), 25);
    EXPECT_EQ(ClientPrefs::comboOffset.arr().get(1).toInt(), -6);
    EXPECT_DOUBLE_EQ(ClientPrefs::getGameplaySetting("songspeed", 1).toFloat(), 1.5);
    EXPECT_TRUE(ClientPrefs::getGameplaySetting("botplay", false).toBool());
    // The count stays at nine because songspeed and botplay are among the default changers:
    // loading overwrites their entries and adds none.
    EXPECT_EQ(ClientPrefs::gameplaySettings.smap().items.size(), 9u);

    // The loaded lists are the slot's own: a change in place is written by the next flush.
    EXPECT_EQ(ClientPrefs::arrowHSV.identity(), data().rec().get("arrowHSV").identity());
    // No saveSettings() follows this change. The 99 reaches the file only because comboOffset is
    // the very list held in the slot's data; a loader that copied the list would bring back 5
    // after the restart.
    ClientPrefs::comboOffset.arr().items[0] = 99;
    LumG::save->flush();
    restart();
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::comboOffset.arr().get(0).toInt(), 99);
}

// The record keeps its fields in the order they were set, so walking it shows the order in which
// saveSettings() writes.
TEST_F(ClientPrefsTest, MainSlotHoldsTheSettingsKeysInWriteOrder) {
    bindMainSlot();
    ClientPrefs::saveSettings();
    std::vector<std::string> keys;
    for (const auto& [name, value] : data().rec().fields) keys.push_back(name);
    // The achievements table's two keys sit between the combo offset and the rating offset.
    const std::vector<std::string> expected = {
        "downScroll", "middleScroll", "opponentStrums", "showFPS", "flashing", "globalAntialiasing",
        "noteSplashes", "lowQuality", "shaders", "framerate", "camZooms", "noteOffset", "hideHud",
        "arrowHSV", "ghostTapping", "timeBarType", "scoreZoom", "noReset", "healthBarAlpha", "comboOffset",
        "achievementsMap", "henchmenDeath", "ratingOffset", "sickWindow", "goodWindow", "badWindow", "safeFrames", "gameplaySettings",
        "controllerMode", "hitsoundVolume", "pauseMusic", "checkForUpdates", "comboStacking"};
    // Compares whole vectors, so an extra, missing or moved key fails. A newly saved setting needs
    // its name added to the list at the right place; cursing and violence are absent because they
    // are not saved.
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(data().rec().get("healthBarAlpha").isFloat());  // a float even when whole
    // Binding a second LumSave to the same name and path yields the same live data. Equal
    // identities therefore show that the slot holds the keyBinds map itself, so later in-place
    // changes to the bindings are also changes to the slot.
    EXPECT_EQ(ClientPrefs::keyBinds.identity(),
              [] {
                  auto slot = runtime::make<lumen::LumSave>();
                  slot->bind("controls_v2", "saltmarsh42");
                  return slot->data.rec().get("customControls").identity();
              }());
}

// saveSettings() also writes the two achievement keys, as the key order test shows. Here the slot
// has progress that was never loaded into memory, and the save must carry it over instead of
// replacing it with an empty table and a zero count.
TEST_F(ClientPrefsTest, StoredAchievementsSurviveASaveWithoutTheTable) {
    bindMainSlot();
    Dynamic unlocked = Dynamic::stringMap();
    unlocked.smap().items["week1_nomiss"] = true;
    data().rec().set("achievementsMap", unlocked);
    data().rec().set("henchmenDeath", 12);
    LumG::save->flush();
    ClientPrefs::saveSettings();
    restart();
    const Dynamic kept = data().rec().get("achievementsMap");
    // An ASSERT, because the next line reads the value as a string map and has no meaning for
    // another kind.
    ASSERT_EQ(kept.kind(), runtime::Kind::StringMap);
    EXPECT_TRUE(kept.smap().items["week1_nomiss"].toBool());
    EXPECT_EQ(data().rec().get("henchmenDeath").toInt(), 12);
}

// Covers loading when player one already exists: the controls are built with default keys first,
// and loadPrefs() must then replace them on the live object as well as fill the table.
TEST_F(ClientPrefsTest, BindingsReachPlayerOneAndTheVolumeKeys) {
    bindMainSlot();
    ClientPrefs::keyBinds.smap().items["note_left"] = ints({LumKey::J, LumKey::K});
    // The empty position comes first here, so the check on muteKeys shows that -1 is dropped
    // wherever it stands: {-1, M} arrives as {M}.
    ClientPrefs::keyBinds.smap().items["volume_mute"] = ints({-1, LumKey::M});
    ClientPrefs::saveSettings();
    restart();
    PlayerSettings::init();  // player one starts with the default keys
    EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::NOTE_LEFT, Device::keys()),
              (std::vector<int32_t>{LumKey::A, LumKey::LEFT}));
    ClientPrefs::loadPrefs();
    EXPECT_EQ(bound("note_left"), (std::vector<int32_t>{LumKey::J, LumKey::K}));
    const Controls& c = *PlayerSettings::player1->controls;
    EXPECT_EQ(c.getInputsFor(Control::NOTE_LEFT, Device::keys()), (std::vector<int32_t>{LumKey::J, LumKey::K}));
    EXPECT_EQ(LumG::sound->muteKeys, (std::vector<int32_t>{LumKey::M}));
    EXPECT_EQ(LumG::sound->volumeUpKeys, (std::vector<int32_t>{LumKey::NUMPADPLUS, LumKey::PLUS}));

    engineStep();
    press(LumKey::K);
    engineStep();
    EXPECT_TRUE(PlayerSettings::player1->controls->get_NOTE_LEFT_P());
    release(LumKey::K);
    // A was a default key of the left note. Pressing it now proves that the loaded keys replaced
    // the defaults and were not added to them.
    press(LumKey::A);
    engineStep();
    EXPECT_FALSE(PlayerSettings::player1->controls->get_NOTE_LEFT_P());
}

// The reverse order of the test before: the bindings are loaded while no player exists, and
// PlayerSettings::init() has to pick them up from the table when it builds the controls.
TEST_F(ClientPrefsTest, SavedKeysAndTheDefaultPadDriveTheTitleScreensPlayerOne) {
    bindMainSlot();
    ClientPrefs::keyBinds.smap().items["accept"] = ints({LumKey::Z, -1});
    ClientPrefs::saveSettings();
    restart();
    // The pad is connected before the players are created, so init() runs with it already present
    // and its default buttons can be tested beside the saved keys.
    auto& pad = plug();
    // The title screen's order: settings, then the players.
    ClientPrefs::loadPrefs();
    PlayerSettings::init();
    Controls& c = *PlayerSettings::player1->controls;
    ASSERT_EQ(c.getInputsFor(Control::ACCEPT, Device::keys()), (std::vector<int32_t>{LumKey::Z}));
    engineStep();
    press(LumKey::Z);
    engineStep();
    EXPECT_TRUE(c.get_ACCEPT());
    release(LumKey::Z);
    press(LumKey::SPACE);  // no longer bound
    engineStep();
    EXPECT_FALSE(c.get_ACCEPT());
    pad.setButton(1, true);  // B: back and the right note
    engineStep();
    EXPECT_TRUE(c.get_BACK());
    EXPECT_TRUE(c.get_NOTE_RIGHT_P());
    EXPECT_FALSE(c.get_ACCEPT());
}

// Writes the bindings slot directly, since saveSettings() would store the full table. Only two
// actions are present, so debug_2 shows what a missing action does and back shows what a value
// that is not a list does: both keep their defaults.
TEST_F(ClientPrefsTest, StoredBindingsLackingAnActionKeepItsKeys) {
    {
        auto slot = runtime::make<lumen::LumSave>();
        ASSERT_TRUE(slot->bind("controls_v2", "saltmarsh42"));
        Dynamic custom = Dynamic::stringMap();
        custom.smap().items["note_left"] = ints({LumKey::Q, -1});
        custom.smap().items["back"] = 7;  // not a list: ignored
        slot->data.rec().set("customControls", custom);
        slot->flush();
    }
    restart();
    ClientPrefs::loadPrefs();  // no player one yet: the keys wait in the table
    // The table keeps the pair as {Q, -1}, and the -1 disappears only when the keys are handed to
    // the controls, as the last check with {Q} shows.
    EXPECT_EQ(bound("note_left"), (std::vector<int32_t>{LumKey::Q, -1}));
    EXPECT_EQ(bound("debug_2"), (std::vector<int32_t>{LumKey::EIGHT, -1}));
    EXPECT_EQ(bound("back"), (std::vector<int32_t>{LumKey::BACKSPACE, LumKey::ESCAPE}));
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::NOTE_LEFT, Device::keys()),
              (std::vector<int32_t>{LumKey::Q}));
}

// Both orders end with the same two rates, so the rates alone cannot tell them apart; the
// accumulation cap can. From 60 to 120 the expected cap is 2000 / 120 - 1 = 15.67 ms, which is
// below the old step of 1000 / 60 = 16.67 ms. Setting the draw rate first would leave 16.67.
TEST_F(ClientPrefsTest, LoadedFrameRateSetsTheRatesInTheSafeOrder) {
    struct Case {
        int from;
        int rate;
        double maxAccumulation;
    } cases[] = {
        // Raising: the update rate first, so the draw rate's cap is not raised to the old step.
        {60, 120, 2000.0 / 120 - 1},
        // Lowering or equal: the draw rate first.
        {240, 100, 2000.0 / 100 - 1},
        {60, 60, 2000.0 / 60 - 1 < 1000.0 / 60 ? 1000.0 / 60 : 2000.0 / 60 - 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rate);
        LumG::set_updateFramerate(k.from);
        LumG::set_drawFramerate(k.from);
        // Seeds the cap that belongs to the starting rate, 32.33 for 60 and 7.33 for 240, so that
        // no case begins with the value left by the one before.
        game->_maxAccumulation = 2000.0 / k.from - 1;
        LumG::save = runtime::make<lumen::LumSave>();
        bindMainSlot();
        data().rec().set("framerate", k.rate);
        ClientPrefs::loadPrefs();
        EXPECT_EQ(LumG::updateFramerate, k.rate);
        EXPECT_EQ(LumG::drawFramerate, k.rate);
        EXPECT_NEAR(game->_maxAccumulation, k.maxAccumulation, 1e-9);
    }
}

// Shows how changers and plain settings differ on load. Changers are merged entry by entry into
// the defaults, unknown names included, while a plain setting is either taken or left alone.
TEST_F(ClientPrefsTest, StoredValuesMergeOrAreSkipped) {
    bindMainSlot();
    Dynamic changers = Dynamic::stringMap();
    changers.smap().items["botplay"] = true;
    changers.smap().items["modchart"] = "on";
    changers.smap().items["scrollspeed"] = 0;  // no changer row sets these: the defaults stay
    changers.smap().items["healthgain"] = std::nan("");
    data().rec().set("gameplaySettings", changers);
    data().rec().set("downScroll", "yes");  // wrong types leave the settings alone
    data().rec().set("arrowHSV", 5);
    data().rec().set("sickWindow", 30.9);  // numbers are truncated
    data().rec().set("volume", 0.25);
    data().rec().set("mute", true);
    ClientPrefs::loadPrefs();
    // Nine defaults plus modchart, the one stored name that is not among them, make ten. The other
    // three stored names already have entries.
    EXPECT_EQ(ClientPrefs::gameplaySettings.smap().items.size(), 10u);
    EXPECT_TRUE(ClientPrefs::getGameplaySetting("botplay", false).toBool());
    EXPECT_EQ(ClientPrefs::getGameplaySetting("modchart", Dynamic()).toString(), "on");
    // The fallback passed is 0 and the expected result 1.0, so the value must come from the map:
    // the stored NaN was refused and the default entry is still there. The scrollspeed check works
    // the same way.
    EXPECT_DOUBLE_EQ(ClientPrefs::getGameplaySetting("healthgain", 0).toFloat(), 1.0);
    EXPECT_DOUBLE_EQ(ClientPrefs::getGameplaySetting("scrollspeed", 0).toFloat(), 1.0);
    EXPECT_FALSE(ClientPrefs::downScroll);
    EXPECT_EQ(ClientPrefs::arrowHSV.arr().length(), 4);
    EXPECT_EQ(ClientPrefs::sickWindow, 30);
    // The volume and the mute flag are read from the same slot, but they go to the engine's sound
    // front end and not to a field of ClientPrefs.
    EXPECT_DOUBLE_EQ(LumG::sound->get_volume(), 0.25);
    EXPECT_TRUE(LumG::sound->muted);
}

// A save whose settings hold values of the wrong kind or out of their list's range, and key
// lists with codes that are no keys: those load as the defaults with a warning each, and the
// rest of the save comes back.
TEST_F(ClientPrefsTest, MalformedSavedValuesLoadAsDefaultsWithAWarning) {
    bindMainSlot();
    // Rows fail either by kind or by range. downScroll 1 is a number and not a bool, comboOffset
    // has two entries instead of four, and arrowHSV has four numbers where rows are needed.
    // framerate and timeBarType appear twice to cover both reasons.
    const struct {
        const char* key;
        Dynamic value;
    } bad[] = {
        {"framerate", "fast"},      {"framerate", 1000},      {"sickWindow", 5},
        {"badWindow", 400.5},       {"hitsoundVolume", 2.5},  {"ratingOffset", -31},
        {"safeFrames", "ten"},      {"downScroll", 1},        {"timeBarType", 3},
        {"comboOffset", ints({1, 2})}, {"arrowHSV", ints({0, 0, 0, 0})},
        {"noteOffset", 100000},     {"healthBarAlpha", "x"},  {"pauseMusic", "Nope"},
        {"timeBarType", "Forever"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.key);
        // Puts the settings back to their defaults before each row; otherwise a value left by an
        // earlier load could hide a wrong result or cause one.
        ClientPrefs::staticInit();
        LumG::set_updateFramerate(60);
        LumG::set_drawFramerate(60);
        traces.clear();
        // The slot outlives the loop pass, so the other rows' keys are set to null, which loads as
        // if nothing were stored. Only the row under test can then produce a warning.
        for (const auto& other : bad) data().rec().set(other.key, Dynamic());
        data().rec().set(b.key, b.value);
        data().rec().set("middleScroll", true);  // a good value beside it
        data().rec().set("goodWindow", 70);
        EXPECT_NO_THROW(ClientPrefs::loadPrefs());
        // comboOffset and arrowHSV have no row in defaults(), so for them the search ends at end()
        // and the value comparison is skipped. The warning is still required.
        const auto fallback = std::find_if(defaults().begin(), defaults().end(),
                                           [&](const auto& d) { return std::string(d.first) == b.key; });
        if (fallback != defaults().end()) { EXPECT_EQ(setting(b.key), fallback->second); }
        EXPECT_TRUE(traced(std::string("Saved setting \"") + b.key + "\"")) << ::testing::PrintToString(traces);
        EXPECT_TRUE(ClientPrefs::middleScroll);
        EXPECT_EQ(ClientPrefs::goodWindow, 70);
        EXPECT_EQ(LumG::drawFramerate, 60);
    }
    EXPECT_EQ(ClientPrefs::comboOffset.arr().length(), 4);
    EXPECT_EQ(ClientPrefs::arrowHSV.arr().length(), 4);

    // Values at the ends of the ranges are taken.
    for (const auto& b : bad) data().rec().set(b.key, Dynamic());  // the slot keeps its data
    data().rec().set("sickWindow", 15);
    // The limits are inclusive: -30 is taken here, while -31 was refused in the table above. In
    // the same way 15 passes for sickWindow where 5 did not.
    data().rec().set("ratingOffset", -30);
    data().rec().set("framerate", 240);
    traces.clear();
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::sickWindow, 15);
    EXPECT_EQ(ClientPrefs::ratingOffset, -30);
    EXPECT_EQ(LumG::drawFramerate, 240);
    EXPECT_FALSE(traced("Saved setting")) << ::testing::PrintToString(traces);

    // Key codes outside the key table keep that action's defaults; the other bindings load.
    {
        auto slot = runtime::make<lumen::LumSave>();
        ASSERT_TRUE(slot->bind("controls_v2", "saltmarsh42"));
        Dynamic custom = Dynamic::stringMap();
        custom.smap().items["note_left"] = ints({LumKey::Q, -1});
        // One bad code discards the whole list, not just its own position. DOWN is a valid key,
        // yet the action falls back to the full default pair {S, DOWN} and a warning is traced.
        custom.smap().items["note_down"] = ints({99999, LumKey::DOWN});
        custom.smap().items["note_up"] = Dynamic::array({Dynamic("W"), Dynamic(LumKey::UP)});
        // Key codes are not truncated the way sickWindow's 30.9 becomes 30: a fractional code is
        // refused and the action keeps {D, RIGHT}.
        custom.smap().items["note_right"] = Dynamic::array({Dynamic::floatExact(68.5)});
        custom.smap().items["accept"] = ints({-1, -1});  // it would lock the player in a menu
        slot->data.rec().set("customControls", custom);
        slot->flush();
    }
    restart();
    traces.clear();
    ClientPrefs::loadPrefs();
    EXPECT_EQ(bound("note_left"), (std::vector<int32_t>{LumKey::Q, -1}));
    EXPECT_EQ(bound("note_down"), (std::vector<int32_t>{LumKey::S, LumKey::DOWN}));
    // This stored list resembles the default pair, with "W" as text in place of the key code, so
    // the warning checked below is what shows that it was refused.
    EXPECT_EQ(bound("note_up"), (std::vector<int32_t>{LumKey::W, LumKey::UP}));
    EXPECT_EQ(bound("note_right"), (std::vector<int32_t>{LumKey::D, LumKey::RIGHT}));
    EXPECT_TRUE(traced("Saved keys of \"note_down\""));
    EXPECT_TRUE(traced("Saved keys of \"note_up\""));
    EXPECT_TRUE(traced("Saved keys of \"note_right\""));
    EXPECT_EQ(bound("accept"), (std::vector<int32_t>{LumKey::SPACE, LumKey::ENTER}));
    EXPECT_TRUE(traced("Saved keys of \"accept\" bind no key"));
    // The counterpart to the warnings above: a single -1 beside a real key is an ordinary empty
    // position and must load silently.
    EXPECT_FALSE(traced("Saved keys of \"note_left\""));
}

// The two changes test two depths of copying. Editing note_left in place would show in defaultKeys
// if the lists were shared, and assigning a new list to note_down would show if the map itself
// were shared.
TEST_F(ClientPrefsTest, DefaultKeysAreASnapshot) {
    ClientPrefs::loadDefaultKeys();
    ClientPrefs::keyBinds.smap().items["note_left"].arr().items[0] = LumKey::J;  // in place
    ClientPrefs::keyBinds.smap().items["note_down"] = ints({LumKey::K, -1});    // a new list
    const auto& defaults = ClientPrefs::defaultKeys.smap().items;
    EXPECT_EQ(intListOf(defaults.at("note_left")), (std::vector<int32_t>{LumKey::A, LumKey::LEFT}));
    EXPECT_EQ(intListOf(defaults.at("note_down")), (std::vector<int32_t>{LumKey::S, LumKey::DOWN}));
    EXPECT_EQ(defaults.size(), 17u);
    // Restoring copies the lists again, so the snapshot stays as it is.
    ClientPrefs::keyBinds.smap().items["note_left"] = ClientPrefs::copyKey(defaults.at("note_left"));
    EXPECT_EQ(bound("note_left"), (std::vector<int32_t>{LumKey::A, LumKey::LEFT}));
    // Equal contents are not enough here. If copyKey() returned the snapshot's own list, the next
    // in-place rebinding would alter the defaults as well.
    EXPECT_NE(ClientPrefs::keyBinds.smap().items["note_left"].identity(), defaults.at("note_left").identity());
}

// copyKey() returns a new list without the -1 entries and keeps the order of the rest, so {-1, R}
// gives {R} and {-1, -1} gives an empty list.
TEST_F(ClientPrefsTest, CopyKeyAndChangerFallback) {
    struct Case {
        Dynamic in;
        std::vector<int32_t> out;
    } cases[] = {
        {ints({LumKey::R, -1}), {LumKey::R}},
        {ints({-1, LumKey::R}), {LumKey::R}},
        {ints({-1, -1}), {}},
        {ints({LumKey::A, LumKey::B}), {LumKey::A, LumKey::B}},
    };
    for (const Case& k : cases) {
        // The content is recorded as text because a second Dynamic would refer to the same list
        // and change along with it, which would make the comparison pass whatever copyKey() did.
        const std::string before = k.in.toString();
        EXPECT_EQ(intListOf(ClientPrefs::copyKey(k.in)), k.out);
        EXPECT_EQ(k.in.toString(), before);  // the argument is left as it was
    }
    // With the entry removed, the caller's fallback of 1 is returned; once 1.5 is stored, the same
    // call must ignore that fallback.
    ClientPrefs::gameplaySettings.smap().items.erase("songspeed");
    EXPECT_EQ(ClientPrefs::getGameplaySetting("songspeed", 1).toInt(), 1);
    ClientPrefs::gameplaySettings.smap().items["songspeed"] = 1.5;
    EXPECT_DOUBLE_EQ(ClientPrefs::getGameplaySetting("songspeed", 1).toFloat(), 1.5);
}

// A write by name must land in the C++ static that the game reads, not in a separate copy. The
// class field list has to name functions such as saveSettings as well as variables.
TEST_F(ClientPrefsTest, SettingsAreReachableByName) {
    runtime::Reflect::setProperty(prefs(), "sickWindow", 40);
    EXPECT_EQ(ClientPrefs::sickWindow, 40);
    const auto names = runtime::Type::getClassFields(runtime::Type::resolveClass("ClientPrefs"));
    for (const char* n : {"downScroll", "keyBinds", "defaultKeys", "gameplaySettings", "saveSettings", "copyKey"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

}  // namespace
}  // namespace gametest
