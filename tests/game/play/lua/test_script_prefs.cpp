// The player's settings, key bindings and records against a mod's script on the live play
// screen, in a real save folder: what a script writes or renames never reaches the files, not
// through the song's end, nor the exit's flush, and the next start plays with the player's own.

#include <gtest/gtest.h>

#include <filesystem>

#include "LuaPlayFixture.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "runtime/Unserializer.hpp"
#include "source/ControlsReflect.hpp"
#include "source/Highscore.hpp"
#include "source/StoryMenuState.hpp"
#include "support/GameStatics.hpp"
#include "support/TempFolder.hpp"

using lumen::LumKey;
using runtime::Dynamic;

namespace {

class ScriptPrefs : public luaplaytest::LuaPlayWindow {
protected:
    // A field of a slot's file as on disk now: what a game killed here keeps.
    Dynamic onDisk(const char* slot, const char* key) const {
        std::ifstream in(saveDir + "/saltmarsh42/" + slot + ".sol");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.empty() ? Dynamic() : runtime::Unserializer::run(text).rec().get(key);
    }
    // The player's own settings saved by the game, the slots bound, the song playing.
    PlayState* playing() {
        if (!lumen::LumG::save->bind("tamble", "saltmarsh42")) return nullptr;
        ClientPrefs::framerate = 120;
        ClientPrefs::noteOffset = 20;
        ClientPrefs::healthBarAlpha = 0.75;
        ClientPrefs::gameplaySettings.smap().items["scrollspeed"] = Dynamic::floatExact(2.0);
        ClientPrefs::saveSettings();
        Highscore::load();
        loadControls();
        if (!enterWith("scores.lua") || !host) return nullptr;
        settle(240);  // past the countdown
        host->set("luaDebugMode", Dynamic(true));  // the inline code's errors traced
        call("lib", {Dynamic("ClientPrefs")});
        call("lib", {Dynamic("PlayState")});
        return play->startingSong ? nullptr : play;
    }
    // The script ends its song with 123456; the game walks the road and quits normally.
    void endAndQuit() {
        traces.clear();
        call("endIn", {Dynamic(0.1), Dynamic(123456)});
        for (int i = 0; i < 120 && !play->transitioning; ++i) frame();
        EXPECT_TRUE(play->transitioning) << "the script's timer ended the song";
    }
    // The next start: the files as the exit left them read from disk in a fresh store.
    void nextStart() {
        lumen::LumSharedObject::onExit(0);
        const std::string fresh = bmtest::makeTempFolder("bm_next");
        ASSERT_FALSE(fresh.empty());
        std::filesystem::copy(saveDir, fresh, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(saveDir);
        saveDir = fresh;
        setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
        bmtest::resetGameStatics();
        lumen::LumG::save = runtime::make<lumen::LumSave>();
        ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42"));
        ClientPrefs::loadPrefs();
        Highscore::load();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
    }
    static int entry(const Dynamic& map, const std::string& key) {
        if (map.kind() != runtime::Kind::StringMap) return -1;
        auto it = map.smap().items.find(key);
        return it == map.smap().items.end() ? -1 : it->second.toInt();
    }
    static double changer(const Dynamic& map, const char* key) {
        return map.kind() == runtime::Kind::StringMap ? map.smap().items[key].toFloat() : -1;
    }
};

// Each write a script may try on a setting: the options screens could set none of them.
TEST_F(ScriptPrefs, SettingsTakeOnlyWhatThePlayerCouldSet) {
    ASSERT_NE(playing(), nullptr);
    const struct {
        const char* code;
        const char* refusal;  // the script error; none where only a copy was written
    } cases[] = {
        {"ClientPrefs.framerate = 0;", "ClientPrefs.framerate: "},
        {"ClientPrefs.framerate = -5;", "ClientPrefs.framerate: "},
        {"ClientPrefs.framerate = 1e9;", "ClientPrefs.framerate: "},
        {"ClientPrefs.framerate = '120';", "ClientPrefs.framerate: "},
        {"ClientPrefs.noteOffset = 2147483647;", "ClientPrefs.noteOffset: "},
        {"ClientPrefs.noteOffset = 100000;", "ClientPrefs.noteOffset: "},
        {"ClientPrefs.noteOffset = '99999999999';", "ClientPrefs.noteOffset: "},
        {"ClientPrefs.healthBarAlpha = 'x';", "ClientPrefs.healthBarAlpha: "},
        {"ClientPrefs.timeBarType = 'Forever';", "ClientPrefs.timeBarType: "},
        {"var m = ClientPrefs.gameplaySettings; m.set('scrollspeed', 0); ClientPrefs.gameplaySettings = m;",
         "ClientPrefs.gameplaySettings: \"scrollspeed\""},
        {"var m = ClientPrefs.gameplaySettings; m.set('scrollspeed', 1e300); ClientPrefs.gameplaySettings = m;",
         "ClientPrefs.gameplaySettings: \"scrollspeed\""},
        {"var m = ClientPrefs.gameplaySettings; m.set('healthloss', -1e300); ClientPrefs.gameplaySettings = m;",
         "ClientPrefs.gameplaySettings: \"healthloss\""},
        {"var m = ClientPrefs.gameplaySettings; m.set('healthgain', 0 / 0); ClientPrefs.gameplaySettings = m;",
         "ClientPrefs.gameplaySettings: \"healthgain\""},
        {"ClientPrefs.gameplaySettings.set('scrollspeed', 0);", nullptr},
        {"ClientPrefs.arrowHSV[0][0] = 9999;", nullptr},
        {"ClientPrefs.arrowHSV = [[0, 0, 0], [0, 0, 0], [0, 0, 0], [999, 0, 0]];", "ClientPrefs.arrowHSV: "},
    };
    for (const auto& c : cases) {
        traces.clear();
        call("run", {Dynamic(std::string(c.code) + " ClientPrefs.saveSettings();")});
        if (c.refusal) EXPECT_TRUE(tracedLine(c.refusal)) << c.code << "\n" << ::testing::PrintToString(traces);
        EXPECT_TRUE(tracedLine("ClientPrefs.saveSettings refused to a script") || c.refusal) << c.code;
        EXPECT_EQ(ClientPrefs::framerate, 120) << c.code;
        EXPECT_EQ(ClientPrefs::noteOffset, 20) << c.code;
        EXPECT_DOUBLE_EQ(ClientPrefs::healthBarAlpha, 0.75) << c.code;
        EXPECT_EQ(ClientPrefs::timeBarType, "Time Left") << c.code;
        EXPECT_DOUBLE_EQ(changer(ClientPrefs::gameplaySettings, "scrollspeed"), 2.0) << c.code;
        EXPECT_DOUBLE_EQ(changer(ClientPrefs::gameplaySettings, "healthgain"), 1.0) << c.code;
        EXPECT_EQ(ClientPrefs::arrowHSV.arr().get(0).arr().get(0).toInt(), 0) << c.code;
    }
    // What the player could set is taken, and read back.
    EXPECT_EQ(text("run", {Dynamic("ClientPrefs.noteOffset = 35; ClientPrefs.noteOffset;")}), "number:35");
    call("run", {Dynamic("ClientPrefs.noteOffset = 20;")});

    endAndQuit();
    EXPECT_EQ(onDisk("tamble", "framerate").toInt(), 120) << "as a kill here leaves it";
    EXPECT_EQ(onDisk("tamble", "noteOffset").toInt(), 20);
    nextStart();
    EXPECT_EQ(ClientPrefs::framerate, 120);
    EXPECT_EQ(ClientPrefs::noteOffset, 20);
    EXPECT_DOUBLE_EQ(ClientPrefs::healthBarAlpha, 0.75);
    EXPECT_DOUBLE_EQ(changer(ClientPrefs::gameplaySettings, "scrollspeed"), 2.0);
    EXPECT_DOUBLE_EQ(changer(ClientPrefs::gameplaySettings, "healthloss"), 1.0);
    EXPECT_FALSE(std::isnan(changer(ClientPrefs::gameplaySettings, "healthgain")));
}

// Writes into the bindings a script read, a whole map binding an action to nothing and the
// control set's own unbinding: none of them unbinds accept, now or at the next start.
TEST_F(ScriptPrefs, AKeyBindingAlwaysKeepsAKey) {
    ASSERT_NE(playing(), nullptr);
    const struct {
        const char* code;
        const char* refusal;
    } cases[] = {
        {"var l = ClientPrefs.keyBinds.get('accept'); l[0] = -1; l[1] = -1;", nullptr},
        {"var m = ClientPrefs.keyBinds; m.set('accept', [-1, -1]); ClientPrefs.keyBinds = m;",
         "ClientPrefs.keyBinds: \"accept\": an action keeps at least one key"},
        {"var m = ClientPrefs.keyBinds; m.remove('back'); ClientPrefs.keyBinds = m;", "ClientPrefs.keyBinds: "},
        {"ClientPrefs.defaultKeys = null;", "ClientPrefs.defaultKeys: "},
        {"PlayState.instance.controls.unbindKeys(Control.ACCEPT, [32, 13]);",
         "Controls.unbindKeys: the control ACCEPT would be left with no key"},
        {"PlayState.instance.controls.removeKeyboard();", "Controls.removeKeyboard: every control"},
    };
    call("lib", {Dynamic("Control")});
    ClientPrefs::saveSettings();  // the keys file as the game writes it
    for (const auto& c : cases) {
        traces.clear();
        call("run", {Dynamic(c.code)});
        if (c.refusal) EXPECT_TRUE(tracedLine(c.refusal)) << c.code << "\n" << ::testing::PrintToString(traces);
        EXPECT_EQ(ClientPrefs::keysFor("accept"), (std::vector<int32_t>{LumKey::SPACE, LumKey::ENTER})) << c.code;
        EXPECT_EQ(ClientPrefs::keysFor("back"), (std::vector<int32_t>{LumKey::BACKSPACE, LumKey::ESCAPE})) << c.code;
        EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::ACCEPT, Device::keys()).size(), 2u) << c.code;
    }
    endAndQuit();
    nextStart();
    EXPECT_EQ(ClientPrefs::keysFor("accept"), (std::vector<int32_t>{LumKey::SPACE, LumKey::ENTER}));
    const std::vector<int32_t> accept = PlayerSettings::player1->controls->getInputsFor(Control::ACCEPT, Device::keys());
    EXPECT_NE(std::find(accept.begin(), accept.end(), LumKey::ENTER), accept.end()) << "Return still accepts";
}

// A volume or mute a script sets is heard for the session, never saved as the player's: not
// as the tray hides, not at the exit, and the next start has the player's own.
TEST_F(ScriptPrefs, AScriptsVolumeLastsTheSessionOnly) {
    ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42"));
    lumen::LumG::save->data.rec().set("volume", Dynamic(0.7));
    lumen::LumG::save->data.rec().set("mute", Dynamic(false));
    lumen::LumG::save->flush();
    ClientPrefs::loadPrefs();  // the player's own, as the game starts with them
    ASSERT_NE(playing(), nullptr);
    const struct {
        const char* code;
        double heard;
        bool muted;
    } cases[] = {
        {"LumG.sound.toggleMuted();", 0.7, true},
        {"LumG.sound.changeVolume(-1);", 0, false},
        {"LumG.sound.volume = 0; LumG.sound.muted = true;", 0, true},
        {"LumG.sound.volume = 0.2; LumG.sound.muted = false; LumG.sound.showSoundTray(false);", 0.2, false},
    };
    for (const auto& c : cases) {
        traces.clear();
        call("run", {Dynamic(c.code)});
        EXPECT_FALSE(tracedLine("rror")) << c.code << "\n" << ::testing::PrintToString(traces);
        EXPECT_DOUBLE_EQ(lumen::LumG::sound->get_volume(), c.heard) << c.code << ": heard now";
        EXPECT_EQ(lumen::LumG::sound->muted, c.muted) << c.code;
        for (int i = 0; i < 240 && lumen::LumG::game->soundTray->active; ++i) frame();
        EXPECT_FALSE(lumen::LumG::game->soundTray->active) << c.code << ": the tray hid and saved";
        EXPECT_DOUBLE_EQ(onDisk("tamble", "volume").toFloat(), 0.7) << c.code;
        EXPECT_FALSE(onDisk("tamble", "mute").toBool()) << c.code;
    }
    endAndQuit();
    nextStart();
    EXPECT_DOUBLE_EQ(lumen::LumG::sound->get_volume(), 0.7);
    EXPECT_FALSE(lumen::LumG::sound->muted);
}

// A song and difficulty renamed, or story mode claimed, by the script that ends the song: the
// records stay the player's, and the song started is the one whose score is saved.
class ScriptRecords : public ScriptPrefs, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScriptRecords, GoToWhatTheMenusStarted) {
    ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42"));
    Highscore::saveScore("Dade Zaroze", 99999, 1, 0.97);  // the player's, from an earlier run
    StoryMenuState::weekCompleted = Dynamic::stringMap();
    ASSERT_NE(playing(), nullptr);
    const std::string played = Highscore::formatSong("Script Check", PlayState::storyDifficulty);
    traces.clear();
    call("run", {Dynamic(GetParam())});
    EXPECT_FALSE(tracedLine("rror")) << ::testing::PrintToString(traces);
    endAndQuit();
    for (const Dynamic& scores : {Highscore::songScores, onDisk("tamble", "songScores")}) {
        EXPECT_EQ(entry(scores, "dade-zaroze"), 99999);
        EXPECT_EQ(entry(scores, "dade-zaroze-hard"), -1);
        EXPECT_EQ(entry(scores, played), 123456) << "the song the player started";
    }
    for (const Dynamic& weeks : {Highscore::weekScores, onDisk("tamble", "weekScores")})
        EXPECT_TRUE(weeks.isNull() || weeks.smap().items.empty()) << weeks.toString();
    EXPECT_TRUE(StoryMenuState::weekCompleted.smap().items.empty());
    EXPECT_FALSE(onDisk("tamble", "weekCompleted").isMap() && !onDisk("tamble", "weekCompleted").smap().items.empty());
    for (int i = 0; i < 600 && state<PlayState>(); ++i) frame();  // the road walked to its menu
    nextStart();
    EXPECT_EQ(Highscore::getScore("Dade Zaroze", 1), 99999);
    EXPECT_EQ(Highscore::getScore("Dade Zaroze", 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Renamed, ScriptRecords,
                         ::testing::Values("PlayState.SONG.song = 'dade-zaroze';",
                                           "PlayState.SONG.song = 'dade-zaroze'; PlayState.storyDifficulty = 2;",
                                           "PlayState.isStoryMode = true; PlayState.storyPlaylist = [];"));

}  // namespace
