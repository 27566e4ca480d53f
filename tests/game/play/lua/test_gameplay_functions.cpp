// A mod script on a real play screen steers the song: counters, health and labels reach the
// HUD, characters move and animate, bars take new colours, chart events run at once, the
// cameras aim, shake, flash and fade on screen, and loading, restarting, leaving and ending
// the song go where they should.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/play/setup/SetupFixture.hpp"
#include "luaglue/Convert.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumBar.hpp"
#include "lumen/util/LumTimer.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/CoolUtil.hpp"
#include "platform/PresenceClient.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/DiscordClient.hpp"
#include "source/FreeplayNew.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/TambleLua.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

namespace fs = std::filesystem;

class GameplayScript : public playtest::PlayWindow {
protected:
    // The fixture mod's script as the play screen's global script, then the song entered.
    // A new song name keeps the built-in song's own show (which restyles the HUD) away.
    PlayState* play(const char* renamed = nullptr) {
        fs::create_directories(fs::path(folder_) / "mods/scripts");
        fs::copy_file(BM_FIXTURES "/mods/gameplay/scripts/gameplay.lua",
                      fs::path(folder_) / "mods/scripts/gameplay.lua", fs::copy_options::overwrite_existing);
        const Dynamic chart = builtInChart("rizavu");
        chart.rec().set("needsVoices", Dynamic(false));
        if (renamed) chart.rec().set("song", Dynamic(renamed));
        PlayState* p = enter(chart);
        if (p) script = findScript(*p);
        return p;
    }
    static TambleLua* findScript(PlayState& p) {
        for (auto& s : p.luaArray)
            if (s && s->scriptName.find("gameplay.lua") != std::string::npos) return s.get();
        return nullptr;
    }
    void send(const std::string& event, const std::vector<Dynamic>& args = {}) {
        ASSERT_NE(PlayState::instance, nullptr);
        PlayState::instance->callOnLuas(event, args);
    }
    Dynamic global(const char* name) const {
        lua_getglobal(script->lua, name);
        const Dynamic v = luaglue::Convert::fromLua(script->lua, -1);
        lua_pop(script->lua, 1);
        return v;
    }
    void setGlobal(const char* name, const Dynamic& v) {
        luaglue::Convert::toLua(script->lua, v);
        lua_setglobal(script->lua, name);
    }
    static bool near(uint32_t c, int r, int g, int b, int tol = 30) {
        return std::abs(int((c >> 16) & 0xFF) - r) <= tol && std::abs(int((c >> 8) & 0xFF) - g) <= tol &&
               std::abs(int(c & 0xFF) - b) <= tol;
    }
    // Pixels of a game-space rectangle near the colour.
    int count(const platform::BitmapData& s, double x0, double y0, double x1, double y1, int r, int g, int b) const {
        int n = 0;
        for (double y = y0; y < y1; y += 8)
            for (double x = x0; x < x1; x += 8)
                if (near(at(s, x, y), r, g, b)) ++n;
        return n;
    }
    // Lets a switch that was asked for run to its end, so no fade finishes into a torn-down game.
    template <class T>
    T* reach(const void* notThis = nullptr, int limit = 400) {
        for (int n = 0; n <= limit; ++n) {
            T* s = state<T>();
            if (s && s != notThis) return s;
            frame();
        }
        return nullptr;
    }

    TambleLua* script = nullptr;
};

TEST_F(GameplayScript, CountersHealthAndLabelsReachTheHud) {
    PlayState* p = play("Hud Check");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(script, nullptr);
    settle(30);

    send("onCounters");
    EXPECT_EQ(p->songScore, 1234);
    EXPECT_EQ(p->songMisses, 3);
    EXPECT_EQ(p->songHits, 5);
    EXPECT_EQ(global("scoreAfterSet"), Dynamic(1000));  // published by the recalculation at once
    EXPECT_EQ(global("gotScore"), Dynamic(1234));
    EXPECT_EQ(global("gotMisses"), Dynamic(3));
    EXPECT_EQ(global("gotHits"), Dynamic(5));
    EXPECT_EQ(global("misses"), Dynamic(3));
    EXPECT_EQ(p->scoreTxt->text, "Score: 1234 / Misses: 3");

    // Labels hold until the next recomputation, which a script's stop answer skips.
    send("onLabels");
    EXPECT_DOUBLE_EQ(p->ratingPercent, 0.25);
    EXPECT_EQ(p->ratingName, "Scripted");
    EXPECT_EQ(p->ratingFC, Dynamic("Clear"));
    setGlobal("stopRating", Dynamic(true));
    send("onCounters");
    EXPECT_DOUBLE_EQ(p->ratingPercent, 0.25);
    EXPECT_EQ(p->ratingName, "Scripted");
    setGlobal("stopRating", Dynamic(false));
    send("onCounters");
    EXPECT_NE(p->ratingName, "Scripted");

    // Health: the right part of the bar is the player's; at 2 it is the player's colour all over.
    const lumen::LumBar& bar = *p->healthBar;
    const double midY = bar.y + bar.height / 2;
    send("onHealth", {Dynamic(2.5)});
    EXPECT_DOUBLE_EQ(global("gotHealth").toFloat(), 2.0);
    runtime::Ref<platform::BitmapData> full = shot();
    EXPECT_TRUE(near(at(*full, bar.x + bar.width * 0.1, midY), 49, 176, 209)) << std::hex << at(*full, bar.x + bar.width * 0.1, midY);
    send("onHealth", {Dynamic(1.5)});
    runtime::Ref<platform::BitmapData> half = shot();
    EXPECT_TRUE(near(at(*half, bar.x + bar.width * 0.25, midY), 175, 102, 206)) << std::hex << at(*half, bar.x + bar.width * 0.25, midY);
    EXPECT_TRUE(near(at(*half, bar.x + bar.width * 0.75, midY), 49, 176, 209));

    // New colours: the health bar's empty part red, filled part green; the time bar the other way.
    send("onBars");
    runtime::Ref<platform::BitmapData> painted = shot();
    EXPECT_TRUE(near(at(*painted, bar.x + bar.width * 0.25, midY), 255, 0, 0)) << std::hex << at(*painted, bar.x + bar.width * 0.25, midY);
    EXPECT_TRUE(near(at(*painted, bar.x + bar.width * 0.75, midY), 0, 255, 0)) << std::hex << at(*painted, bar.x + bar.width * 0.75, midY);
    lumen::LumBar& time = *p->timeBar;
    time.set_alpha(1);
    time.visible = true;
    p->songPercent = 0.5;
    settle(2);
    runtime::Ref<platform::BitmapData> timeShot = shot();
    const double timeY = time.y + time.height / 2;
    EXPECT_TRUE(near(at(*timeShot, time.x + time.width * 0.2, timeY), 255, 0, 0))
        << std::hex << at(*timeShot, time.x + time.width * 0.2, timeY);
    EXPECT_TRUE(near(at(*timeShot, time.x + time.width * 0.8, timeY), 0, 255, 0))
        << std::hex << at(*timeShot, time.x + time.width * 0.8, timeY);
}

TEST_F(GameplayScript, HealthBelowZeroWaitsForTheNextFramesDeathCheck) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(30);
    send("onHealth", {Dynamic(-4.5)});
    EXPECT_DOUBLE_EQ(p->health, -5);
    EXPECT_FALSE(p->isDead);
    settle(3);
    EXPECT_TRUE(p->isDead);
}

// Dead, the song's scripts hear the game-over screen: its start (with inGameOver already
// set), its frames before and after their update, and the retry it confirms.
TEST_F(GameplayScript, TheGameOverScreenTellsTheScriptsItsStartFramesAndConfirm) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(30);
    ASSERT_EQ(luaL_dostring(script->lua,
                            "startedInGameOver, overFrames, overPosts, overElapsed, confirmed = nil, 0, 0, 0, nil\n"
                            "function onGameOverStart() startedInGameOver = inGameOver end\n"
                            "function onUpdate(e) if inGameOver then overFrames = overFrames + 1; overElapsed = e end end\n"
                            "function onUpdatePost() if inGameOver then overPosts = overPosts + 1 end end\n"
                            "function onGameOverConfirm(retry) confirmed = retry end"),
              0);
    EXPECT_EQ(global("inGameOver"), Dynamic(false));
    send("onHealth", {Dynamic(-4.5)});
    settle(10);
    ASSERT_TRUE(p->isDead);
    auto* over = dynamic_cast<GameOverSubstate*>(p->subState.get());
    ASSERT_NE(over, nullptr) << "no game-over screen";
    EXPECT_EQ(global("startedInGameOver"), Dynamic(true));
    EXPECT_GT(global("overFrames").toFloat(), 3);
    // The dying frame's own update ends after the screen opened: one more "after" than "before".
    EXPECT_EQ(global("overPosts").toFloat(), global("overFrames").toFloat() + 1);
    EXPECT_GT(global("overElapsed").toFloat(), 0);
    EXPECT_TRUE(global("confirmed").isNull());
    over->endBullshit();
    EXPECT_EQ(global("confirmed"), Dynamic(true));
    reach<PlayState>(p);  // the retry's fade runs to its end
}

TEST_F(GameplayScript, ColourTextsReadAsTheScriptsExpect) {
    play();
    ASSERT_NE(script, nullptr);
    send("onColours");
    const Dynamic c = global("colours");
    ASSERT_TRUE(c.isArray());
    const std::vector<int64_t> expected = {-65536, 16711680, 255, 255, 255, -1, int32_t(0x80FF0000u), -1};
    ASSERT_EQ(c.arr().items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(c.arr().items[i].toFloat(), double(expected[i])) << i;
}

TEST_F(GameplayScript, CharactersMoveDanceAndPlayWhatTheyKnow) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(5);
    const double dadSpriteX = p->dad->x - p->dadGroup->x;
    send("onCharacters");
    EXPECT_DOUBLE_EQ(p->dadGroup->x, 321);
    EXPECT_DOUBLE_EQ(p->dadGroup->y, -45);
    EXPECT_DOUBLE_EQ(p->dad->x - p->dadGroup->x, dadSpriteX);  // the member moved with its slot
    EXPECT_EQ(global("dadX"), Dynamic(321));
    EXPECT_EQ(global("dadY"), Dynamic(-45));
    EXPECT_EQ(global("gfX"), Dynamic(500));
    EXPECT_DOUBLE_EQ(p->gfGroup->x, 500);
    EXPECT_EQ(global("bfX"), Dynamic(900));
    EXPECT_DOUBLE_EQ(p->boyfriendGroup->x, 900);

    // "opponent" makes the player's character dance: only "dad" is the opponent here.
    p->boyfriend->playAnim("singUP", true);
    p->dad->playAnim("singUP", true);
    send("onDance", {Dynamic("opponent")});
    EXPECT_EQ(p->boyfriend->animation->get_name().value_or(""), "idle");
    EXPECT_EQ(p->dad->animation->get_name().value_or(""), "singUP");

    // A forced animation restarts while it plays; one the character lacks changes nothing.
    send("onPlayAnim", {Dynamic("bf"), Dynamic("singLEFT"), Dynamic(true)});
    EXPECT_EQ(p->boyfriend->animation->get_name().value_or(""), "singLEFT");
    settle(4);
    EXPECT_GT(p->boyfriend->animation->get_curAnim()->curFrame, 0);
    send("onPlayAnim", {Dynamic("bf"), Dynamic("singLEFT"), Dynamic(true)});
    EXPECT_EQ(p->boyfriend->animation->get_curAnim()->curFrame, 0);
    send("onPlayAnim", {Dynamic("bf"), Dynamic("noSuchPose"), Dynamic(true)});
    EXPECT_EQ(p->boyfriend->animation->get_name().value_or(""), "singLEFT");
    send("onPlayAnim", {Dynamic("DAD"), Dynamic("singDOWN"), Dynamic(false)});
    EXPECT_EQ(p->dad->animation->get_name().value_or(""), "singDOWN");

    // Preloading twice builds the character once, nearly invisible in its slot.
    send("onPreload", {Dynamic("dad"), Dynamic("bf")});
    send("onPreload", {Dynamic("dad"), Dynamic("bf")});
    ASSERT_EQ(p->boyfriendMap.smap().items.count("dad"), 1u);
    Character* spare = p->boyfriendMap.smap().items.at("dad").as<Character>();
    ASSERT_NE(spare, nullptr);
    EXPECT_DOUBLE_EQ(spare->alpha, 0.00001);
    EXPECT_EQ(p->boyfriendGroup->get_members().size(), 2u);
}

TEST_F(GameplayScript, TriggerEventRunsABuiltInEventAtOnceWithNumbersAsText) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(5);
    send("onEventNow", {Dynamic("Set GF Speed"), Dynamic(2), Dynamic()});
    EXPECT_EQ(p->gfSpeed, 2);
    EXPECT_EQ(global("eventAnswer"), Dynamic(true));
    // The scripts' onEvent gets the texts, and an absent value as nil.
    EXPECT_EQ(global("heardEvent"), Dynamic("Set GF Speed:string:2:nil:nil"));
    send("onEventNow", {Dynamic("Play Animation"), Dynamic("singRIGHT"), Dynamic("dad")});
    EXPECT_EQ(p->dad->animation->get_name().value_or(""), "singRIGHT");
    send("onEventNow", {Dynamic("No Such Event"), Dynamic(2.5), Dynamic(true)});
    EXPECT_EQ(global("eventAnswer"), Dynamic(true));
    EXPECT_EQ(global("heardEvent"), Dynamic("No Such Event:string:2.5:string:true"));
    send("onEventNow", {Dynamic("X"), Dynamic(true), Dynamic()});
    EXPECT_EQ(global("heardEvent"), Dynamic("X:string:true:nil:nil"));
    send("onEventNow", {Dynamic("X")});
    EXPECT_EQ(global("heardEvent"), Dynamic("X:nil:nil:nil:nil"));
}

TEST_F(GameplayScript, CamerasAimShakeFlashAndFadeOnScreen) {
    PlayState* p = play("Camera Check");
    ASSERT_NE(script, nullptr);
    settle(60);

    // "Dad" is not "dad": the player is aimed at, and the answer is false.
    send("onAim", {Dynamic("Dad")});
    EXPECT_EQ(global("aimAnswer"), Dynamic(false));
    const double atPlayer = p->camFollow->x;
    send("onAim", {Dynamic("dad")});
    EXPECT_EQ(global("aimAnswer"), Dynamic(true));
    EXPECT_LT(p->camFollow->x, atPlayer);
    const double scrollBefore = p->camGame->scroll->x;
    settle(30);
    EXPECT_LT(p->camGame->scroll->x, scrollBefore);  // the view follows the opponent

    // A second shake replaces the first.
    send("onShake", {Dynamic("game"), Dynamic(0.05), Dynamic(2)});
    send("onShake", {Dynamic("game"), Dynamic(0.02), Dynamic(3)});
    EXPECT_DOUBLE_EQ(p->camGame->_fxShakeIntensity, 0.02);
    EXPECT_DOUBLE_EQ(p->camGame->_fxShakeDuration, 3);
    frame();
    EXPECT_NE(p->camGame->flashSprite->x, p->camHUD->flashSprite->x);  // the stage's view is off its rest
    p->camGame->stopFX();

    // The HUD flashes white over everything; an unknown name flashes the stage camera.
    send("onFlash", {Dynamic("hud"), Dynamic("FFFFFF"), Dynamic(2), Dynamic(false)});
    runtime::Ref<platform::BitmapData> white = shot();
    EXPECT_GT(count(*white, 0, 0, 1280, 720, 255, 255, 255), 12000 * 8 / 10);
    EXPECT_NE(p->camHUD->_fxFlashAlpha, 0);
    send("onFlash", {Dynamic("whatever"), Dynamic("0xFF0000FF"), Dynamic(1), Dynamic(true)});
    EXPECT_EQ(uint32_t(p->camGame->_fxFlashColor), 0xFF0000FFu);
    p->camHUD->stopFX();
    p->camGame->stopFX();

    // The overlay camera fades out to red, and stays red.
    send("onFade", {Dynamic("other"), Dynamic("FF0000"), Dynamic(0.1), Dynamic(false)});
    settle(15);
    runtime::Ref<platform::BitmapData> red = shot();
    EXPECT_GT(count(*red, 0, 0, 1280, 720, 255, 0, 0), 12000 * 9 / 10);
}

// The pointer is read in the named camera's screen space: a zoomed HUD sees it elsewhere.
TEST_F(GameplayScript, ThePointerIsReadInTheNamedCamera) {
    PlayState* p = play("Pointer Check");
    ASSERT_NE(script, nullptr);
    settle(3);
    frame();
    p->camHUD->zoom = 2;
    ASSERT_EQ(luaL_dostring(script->lua, "hudX, hudY = getMouseX('camHUD'), getMouseY('hud')\n"
                                         "gameX, gameY = getMouseX('camGame'), getMouseY('')"),
              0);
    // At zoom 2 the HUD's view halves the pointer's distance from the middle of the screen.
    const auto onHud = LumG::mouse->getScreenPosition(p->camHUD.get());
    const auto plain = LumG::mouse->getScreenPosition(LumG::camera.get());
    EXPECT_DOUBLE_EQ(global("hudX").toFloat(), onHud->x);
    EXPECT_DOUBLE_EQ(global("hudY").toFloat(), onHud->y);
    EXPECT_NE(global("hudX").toFloat(), plain->x);
    EXPECT_DOUBLE_EQ(onHud->x, (640 + LumG::mouse->_globalScreenX) / 2.0);
    const auto onStage = LumG::mouse->getScreenPosition(p->camGame.get());
    EXPECT_DOUBLE_EQ(global("gameX").toFloat(), onStage->x);
    EXPECT_DOUBLE_EQ(global("gameY").toFloat(), onStage->y);
}

TEST_F(GameplayScript, CountdownClockDialogueVideoAndPresence) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(3);
    send("onSongClock");
    EXPECT_DOUBLE_EQ(global("clock").toFloat(), Conductor::songPosition);

    // A dialogue that is nowhere counts the song in, and says so in debug mode.
    p->startedCountdown = false;
    if (p->startTimer) p->startTimer->cancel();
    send("onDialogueNow", {Dynamic("nothing-here"), Dynamic()});
    EXPECT_EQ(global("dialogueAnswer"), Dynamic(false));
    EXPECT_TRUE(p->startedCountdown);
    EXPECT_TRUE(traced("startDialogue: Dialogue file not found"));

    // A file without lines starts nothing; a file with lines opens the portrait dialogue.
    write("mods/data/rizavu/empty.json", R"({"dialogue": []})");
    write("mods/data/rizavu/talk.json", R"({"dialogue": [{"portrait": "bf", "expression": "talk",
        "text": "Hello", "boxState": "normal", "speed": 0.05}]})");
    p->startedCountdown = false;
    send("onDialogueNow", {Dynamic("empty"), Dynamic()});
    EXPECT_EQ(global("dialogueAnswer"), Dynamic(false));
    EXPECT_FALSE(p->startedCountdown);
    EXPECT_TRUE(traced("startDialogue: Your dialogue file is badly formatted!"));
    send("onDialogueNow", {Dynamic("talk"), Dynamic("breakfast")});
    EXPECT_EQ(global("dialogueAnswer"), Dynamic(true));
    EXPECT_TRUE(p->inCutscene);
    EXPECT_TRUE(traced("startDialogue: Successfully loaded dialogue"));

    // A missing video starts nothing at all.
    send("onVideoNow", {Dynamic("no-such-video")});
    EXPECT_EQ(global("videoAnswer"), Dynamic(false));
    EXPECT_TRUE(traced("startVideo: Video file not found: no-such-video"));

    platform::PresenceClient client{"/nonexistent-folder"};
    platform::PresenceClient* const savedClient = DiscordClient::client;
    DiscordClient::client = &client;
    send("onPresence");
    DiscordClient::client = savedClient;
    const auto sent = client.lastPresence();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->details.value_or(""), "Scripted");
    EXPECT_EQ(sent->state.value_or(""), "In a song");
    EXPECT_EQ(sent->smallImageKey.value_or(""), "icon");
    send("onCountdownNow");
    EXPECT_EQ(global("countdownAnswer"), Dynamic(true));
}

TEST_F(GameplayScript, LoadSongStoresTheDifficultyAndMutesTheSongDuringTheFade) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(60);
    for (int n = 0; n < 300 && !LumG::sound->music; ++n) frame();  // the song has started
    const std::vector<std::string> savedDifficulties = CoolUtil::difficulties.toVector();
    CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
    PlayState::storyDifficulty = 1;
    send("onLoad", {Dynamic(), Dynamic()});  // the current song at the current difficulty
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Rizavu");
    EXPECT_FALSE(p->persistentUpdate);
    ASSERT_NE(LumG::sound->music, nullptr);
    EXPECT_EQ(LumG::sound->music->get_volume(), 0);
    EXPECT_EQ(state<PlayState>(), p);  // the fade-out plays first
    PlayState* next = reach<PlayState>(p);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(PlayState::instance, next);
    settle(30);

    // Another chart by name and difficulty: the difficulty is stored before the new screen.
    script = findScript(*next);
    ASSERT_NE(script, nullptr);
    fs::create_directories(fs::path(folder_) / "mods/data/rizavu");
    fs::copy_file(BM_SOURCE_DIR "/assets/data/rizavu/rizavu.json", fs::path(folder_) / "mods/data/rizavu/rizavu-hard.json");
    send("onLoad", {Dynamic("Rizavu"), Dynamic(2)});
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Rizavu");
    ASSERT_NE(reach<PlayState>(next), nullptr);
    settle(30);
    CoolUtil::difficulties = savedDifficulties;
}

TEST_F(GameplayScript, RestartSongWithAndWithoutTheFade) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip);
        PlayState* p = play();
        ASSERT_NE(script, nullptr);
        settle(60);
        send("onRestart", {Dynamic(skip)});
        EXPECT_EQ(global("restartAnswer"), Dynamic(true));
        EXPECT_FALSE(p->persistentUpdate);
        EXPECT_TRUE(p->paused);
        frame();
        if (skip) {
            frame();
            EXPECT_NE(state<PlayState>(), p);  // replaced at once, no fade
        } else {
            EXPECT_EQ(state<PlayState>(), p);  // the fade-out first
        }
        ASSERT_NE(reach<PlayState>(p), nullptr);
        settle(60);
    }
}

TEST_F(GameplayScript, ExitSongWithTheFadeDrawsItOnTheOverlayCamera) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(60);
    send("onExit", {Dynamic(false)});
    EXPECT_EQ(state<PlayState>(), p);  // the fade-out first, over everything on the overlay camera
    frame();
    auto* fade = dynamic_cast<CustomFadeTransition*>(p->subState.get());
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->transBlack && fade->transBlack->get_cameras());
    ASSERT_EQ(fade->transBlack->get_cameras()->size(), 1u);
    EXPECT_EQ((*fade->transBlack->get_cameras())[0].get(), p->camOther.get());
    EXPECT_NE(reach<FreeplayNew>(), nullptr);
    settle(5);
}

TEST_F(GameplayScript, ExitSongGoesToFreePlayFromStoryModeToo) {
    PlayState::isStoryMode = true;
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(60);
    PlayState::chartingMode = true;
    send("onExit", {Dynamic(true)});
    EXPECT_EQ(global("exitAnswer"), Dynamic(true));
    EXPECT_TRUE(p->transitioning);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_EQ(CustomFadeTransition::nextCamera, nullptr);  // no fade plays
    ASSERT_NE(LumG::sound->music, nullptr);
    EXPECT_NE(reach<FreeplayNew>(nullptr, 5), nullptr);
    settle(5);
}

TEST_F(GameplayScript, EndSongRemovesTheNotesAndEndsAsTheMusicWould) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(60);
    ASSERT_FALSE(p->unspawnNotes.empty());
    send("onEnd");
    EXPECT_EQ(global("endAnswer"), Dynamic(true));
    EXPECT_TRUE(p->unspawnNotes.empty());
    EXPECT_TRUE(p->eventNotes.empty());
    EXPECT_TRUE(p->endingSong);
    EXPECT_NE(reach<FreeplayNew>(), nullptr);
}

// What the calls answer where they find nothing to act on, or are given what they cannot use.
TEST_F(GameplayScript, ErrorCasesAnswerAsTheScriptsExpect) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(5);
    write("outside.json", R"({"dialogue": [{"portrait": "bf", "text": "x"}]})");
    write("mods/data/rizavu/broken.json", "{\"dialogue\": [");
    const struct Case {
        const char* code;
        Dynamic answer;  // null: no value
        const char* traced;  // a message the call leaves, or null
    } cases[] = {
        {"return getCharacterX('nobody') == getCharacterX('bf')", Dynamic(true), nullptr},
        {"return getCharacterX('DAD') == getCharacterX('opponent')", Dynamic(true), nullptr},
        {"return triggerEvent('No Such Event')", Dynamic(true), nullptr},
        {"return cameraSetTarget()", Dynamic(false), nullptr},
        {"return getColorFromHex()", Dynamic(255), nullptr},
        {"return getColorFromHex('0xFFFFFFFFF')", Dynamic(-1), nullptr},
        {"return characterPlayAnim('bf', 'noSuchPose', true)", Dynamic(),
         "characterPlayAnim is deprecated! Use playAnim instead"},
        {"return setScore(12.9)", Dynamic(), nullptr},
        {"return getScore()", Dynamic(12), nullptr},  // integers are cut toward zero
        {"return startVideo('missing')", Dynamic(false), "startVideo: Video file not found: missing"},
        {"return startDialogue('../../../outside')", Dynamic(false), "startDialogue: Dialogue file not found"},
        {"return startDialogue('broken')", Dynamic(false), "startDialogue: Your dialogue file is badly formatted!"},
        {"return loadSong('no-such-song', 0)", Dynamic(), "CALLBACK ERROR!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        traces.clear();
        setGlobal("answer", Dynamic());
        p->startedCountdown = true;  // a dialogue that is missing counts the song in again
        send("onRun", {Dynamic(c.code)});
        EXPECT_EQ(global("answer"), c.answer);
        if (c.traced) { EXPECT_TRUE(traced(c.traced)); }
        EXPECT_EQ(traced("CALLBACK ERROR!"), c.traced && std::string(c.traced) == "CALLBACK ERROR!");
        EXPECT_EQ(state<PlayState>(), p);
    }
    EXPECT_FALSE(p->inCutscene);  // neither the video nor the dialogue outside the game's folders
}

TEST_F(GameplayScript, WithoutAGirlfriendHerSlotIgnoresDanceAnimationAndPreload) {
    PlayState* p = play();
    ASSERT_NE(script, nullptr);
    settle(5);
    const runtime::Ref<Character> gf = p->gf;
    p->gf = nullptr;
    for (const char* code : {"characterDance('gf')", "characterPlayAnim('girlfriend', 'cheer', true)",
                             "addCharacterToList('dad', 'gf')"}) {
        send("onRun", {Dynamic(code)});
        EXPECT_FALSE(traced("CALLBACK ERROR!")) << code;
    }
    EXPECT_EQ(p->gfMap.smap().items.count("dad"), 0u);
    p->gf = gf;
}

}  // namespace
