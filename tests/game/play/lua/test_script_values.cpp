// What a mod's script hands the live play screen from inside its own callbacks: the song's
// clocks and rates take only what a song plays at, the zoom cameras are made with and the
// receptors' places only what shows, the game-over screen and the fade the player waits on
// close only by their own ways out, the screen the song's end goes to is not turned elsewhere
// as the play screen ends, and the objects that write the player's settings write them only
// through the settings' checks. Each case ends with a traced error and the game
// going on as the player notices it: a later note spawns, is drawn and is hit by its key and
// scores, the song reaches its end and saves, the pause menu leaves for free play, and a start
// from the save finds every setting in its range.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "LuaPlayFixture.hpp"
#include "support/ChildSweep.hpp"
#include "lumen/LumG.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "source/ClientPrefs.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/Alphabet.hpp"
#include "source/Boyfriend.hpp"
#include "source/CustomSubstate.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/Highscore.hpp"
#include "source/MainMenuState.hpp"
#include "source/Note.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/StrumNote.hpp"
#include "source/editors/ChartingState.hpp"
#include "source/options/NoteOffsetState.hpp"
#include "source/options/OptionsState.hpp"

using runtime::Dynamic;

namespace {

class ScriptValues : public luaplaytest::LuaPlayWindow {
protected:
    // The built-in song under another name with its notes 5 s earlier (the player's first come
    // 3.4 s into the song) and only its first sections; no voices.
    static Dynamic chart() {
        const Dynamic c = builtInChart("rizavu");
        c.rec().set("song", Dynamic("Script Check"));
        c.rec().set("needsVoices", Dynamic(false));
        auto& sections = c.rec().get("notes").arr().items;
        sections.resize(12);
        for (const Dynamic& section : sections)
            for (const Dynamic& note : section.rec().get("sectionNotes").arr().items)
                note.arr().items[0] = Dynamic(note.arr().items[0].toFloat() - 5000);
        return c;
    }
    // The song as the free-play menu starts it, with the doors script as its global script.
    PlayState* playing() {
        if (!lumen::LumG::save->bind("tamble", "saltmarsh42")) return nullptr;
        loadControls();
        Highscore::load();
        PlayState::startFromMenu("Script Check", PlayState::storyDifficulty);
        std::filesystem::create_directories("mods/scripts");
        std::filesystem::copy_file(BM_SOURCE_DIR "/tests/fixtures/mods/luatest/scripts/doors.lua",
                                   "mods/scripts/doors.lua", std::filesystem::copy_options::overwrite_existing);
        play = enter(chart(), 1);
        host = play && !play->luaArray.empty() ? play->luaArray.front().get() : nullptr;
        if (host) host->set("luaDebugMode", true);  // inline errors are traced
        return host ? play : nullptr;
    }
    // Lua code run at the door's next call; false when the door did not come in time.
    bool runAt(const std::string& door, const std::string& code) {
        traces.clear();
        call("at", {Dynamic(door), Dynamic(code)});
        return waitFor([&] { return ranAt(door); });
    }
    bool ranAt(const std::string& door) { return text("result", {Dynamic(door)}) != "waiting"; }
    // What the door's run answered and traced.
    std::string seen(const std::string& door) {
        std::string all = text("result", {Dynamic(door)});
        for (const std::string& t : traces) all += " | " + t;
        return all;
    }
    // The song's end as the music's completion ends it (the song plays silent, on the frame
    // clock): the score is saved and free play opens.
    void songEndsAndSaves(const std::string& what) {
        play->finishSong(true);
        ASSERT_TRUE(reachFreeplay()) << what << ": the song never ended";
        const Dynamic saved = onDisk();
        ASSERT_TRUE(saved.isRecord()) << what;
        const Dynamic scores = saved.rec().get("songScores");
        EXPECT_TRUE(scores.kind() == runtime::Kind::StringMap &&
                    scores.smap().items.count(Highscore::formatSong("Script Check", PlayState::storyDifficulty)))
            << what << ": the song's end saved its score";
        play = nullptr;
        host = nullptr;
    }
    // The next start reads the save with no setting refused: each lies in its range.
    void startsAgainWithEverySettingInRange(const std::string& what) {
        traces.clear();
        ASSERT_NO_FATAL_FAILURE(startAgain());
        for (const std::string& t : traces) {
            EXPECT_EQ(t.find("Saved setting"), std::string::npos) << what << ": " << t;
            EXPECT_EQ(t.find("Saved gameplay changer"), std::string::npos) << what << ": " << t;
            EXPECT_EQ(t.find("Saved keys"), std::string::npos) << what << ": " << t;
        }
    }
};

// The play screen's rates as a song plays them, the same after every refused write.
struct Clocks {
    double rate, speed, spawn, kill, timeScale, animSpeed, pitch, maxElapsed, window, bpm, beat;
    static Clocks now(const PlayState& play) {
        return {play.playbackRate,
                play.songSpeed,
                play.spawnTime,
                play.noteKillOffset,
                lumen::LumG::timeScale,
                lumen::LumAnimationController::globalSpeed,
                play.vocals->get_pitch(),
                lumen::LumG::maxElapsed,
                Conductor::safeZoneOffset,
                Conductor::bpm,
                Conductor::crochet};
    }
    bool operator==(const Clocks&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Clocks& c) {
    return out << "rate " << c.rate << ", speed " << c.speed << ", spawn " << c.spawn << ", kill " << c.kill
               << ", time scale " << c.timeScale << ", animations "
               << c.animSpeed << ", pitch " << c.pitch << ", max elapsed " << c.maxElapsed << ", hit window "
               << c.window << ", bpm " << c.bpm << ", beat " << c.beat;
}

constexpr const char* kRate = "PlayState.playbackRate: out of range for the field: expected a number from 0.5 to 3";
constexpr const char* kSpeed = "PlayState.songSpeed: out of range for the field: expected a number from 0.05 to 30";

TEST_F(ScriptValues, TheSongsClocksAndRatesTakeOnlyWhatASongPlaysAt) {
    ASSERT_NE(playing(), nullptr);
    // The fade in uncovers the screen by its own time, its tween stopped or not.
    ASSERT_NE(dynamic_cast<CustomFadeTransition*>(play->subState.get()), nullptr);
    text("try", {Dynamic(inl("LumTween.globalManager.clear();"))});
    EXPECT_TRUE(waitFor([&] { return play->subState == nullptr; }, 60)) << "the fade in stays";
    const Clocks before = Clocks::now(*play);
    struct Case {
        const char* door;
        std::string code;  // Lua, as a mod writes it
        const char* traced;
    };
    const std::vector<Case> cases = {
        {"onCountdownTick", inl("game.set_playbackRate(0);"), kRate},
        {"onSongStart", inl("game.set_songSpeed(-1);"), kSpeed},
        // The playback rate from the play-time doors, by setter, by field and by host function.
        {"onUpdate", inl("game.set_playbackRate(0);"), kRate},
        {"onUpdatePost", "setProperty('playbackRate', 0)", kRate},
        {"onStepHit", inl("game.playbackRate = 0 / 0;"), kRate},
        {"onBeatHit", inl("game.set_playbackRate(1e300);"), kRate},
        {"onSpawnNote", inl("game.set_playbackRate(-1);"), kRate},
        {"opponentNoteHit", inl("game.set_playbackRate(0);"), kRate},
        {"onSectionHit", "setProperty('playbackRate', -1)", kRate},
        // The scroll speed, and the event that sets it.
        {"onUpdate", inl("game.songSpeed = 1e300;"), kSpeed},
        {"onBeatHit", "setProperty('songSpeed', 0)", kSpeed},
        {"onUpdate", "triggerEvent('Change Scroll Speed', '-1', '0')", "Change Scroll Speed: PlayState.songSpeed"},
        {"onUpdate", "triggerEvent('Change Scroll Speed', '0', '2')", "Change Scroll Speed: PlayState.songSpeed"},
        // When a note comes and goes.
        {"onSpawnNote", inl("game.spawnTime = -1e300;"), "PlayState.spawnTime: out of range"},
        {"onUpdate", "setProperty('noteKillOffset', -1e300)", "PlayState.noteKillOffset: out of range"},
        // The engine's clock and the animations' speed.
        {"onUpdate", inl("LumG.timeScale = 0;"), "LumG.timeScale: out of range"},
        {"onUpdatePost", "setPropertyFromClass('lumen.LumG', 'timeScale', -1)", "LumG.timeScale: out of range"},
        {"onUpdate", inl("LumG.maxElapsed = 0;"), "LumG.maxElapsed: out of range"},
        {"onUpdate", inl("LumG.elapsed = 0 / 0;"), "LumG.elapsed: out of range"},
        {"onUpdate", inl("LumAnimationController.globalSpeed = 0;"), "LumAnimationController.globalSpeed: out of range"},
        {"onStepHit", "setPropertyFromClass('lumen.animation.LumAnimationController', 'globalSpeed', 1e300)",
         "LumAnimationController.globalSpeed: out of range"},
        // A track's pitch (the music's is the song's clock).
        {"onUpdate", inl("game.vocals.pitch = 0;"), "LumSound.pitch: out of range"},
        {"onUpdate", inl("game.vocals._pitch = 0;"), "LumSound._pitch: out of range"},
        // The song's clock: the hit window, the tempo and its beat, the position.
        {"onUpdate", inl("Conductor.safeZoneOffset = 0;"), "Conductor.safeZoneOffset: out of range"},
        {"onUpdate", inl("Conductor.changeBPM(0);"), "Conductor.bpm: out of range"},
        {"onBeatHit", "setPropertyFromClass('Conductor', 'crochet', 0)", "Conductor.crochet: out of range"},
        {"onUpdate", inl("Conductor.stepCrochet = 1 / 0;"), "Conductor.stepCrochet: out of range"},
        {"onUpdate", inl("Conductor.songPosition = 0 / 0;"), "Conductor.songPosition: out of range"},
        {"onBeatHit", inl("game.setSongTime(0 / 0);"), "Conductor.songPosition: out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.door) + ": " + c.code);
        ASSERT_TRUE(runAt(c.door, c.code)) << "the door never came";
        EXPECT_NE(seen(c.door).find(c.traced), std::string::npos) << seen(c.door);
        EXPECT_EQ(Clocks::now(*play), before);
        EXPECT_TRUE(std::isfinite(Conductor::songPosition));
    }
    // What songs play at is still taken, by the same doors.
    auto took = [&](const std::string& code) { return text("try", {Dynamic(code)}) == "ok nil nil"; };
    EXPECT_TRUE(took("setProperty('playbackRate', 1.5)"));
    EXPECT_EQ(play->playbackRate, 1.5);
    EXPECT_EQ(play->vocals->get_pitch(), 1.5);
    EXPECT_EQ(lumen::LumAnimationController::globalSpeed, 1.5);
    EXPECT_TRUE(took(inl("game.set_playbackRate(1); game.songSpeed = 3.5; LumG.timeScale = 0.75;")));
    EXPECT_EQ(play->songSpeed, 3.5);
    EXPECT_EQ(lumen::LumG::timeScale, 0.75);
    EXPECT_TRUE(took(inl("game.songSpeed = " + std::to_string(before.speed) + "; LumG.timeScale = 1;")));
    EXPECT_EQ(Clocks::now(*play), before);

    // At the next hit of a later note, from the hit's own door.
    call("at", {Dynamic("goodNoteHit"), Dynamic(inl("game.set_playbackRate(0);"))});
    traces.clear();
    aLaterNoteIsHit("after every case");
    EXPECT_NE(seen("goodNoteHit").find(kRate), std::string::npos) << seen("goodNoteHit");
    EXPECT_EQ(Clocks::now(*play), before);
    songEndsAndSaves("after every case");
    startsAgainWithEverySettingInRange("after every case");
}

// Numbers the game's own code reads every frame, written by a script past what the game plays
// with: every edge value by every route a mod writes them by (inline code, setProperty or
// setPropertyFromClass, setPropertyFromGroup, the setter by its name, a tween). A value the
// field cannot hold is refused with an error naming the field, and whatever a case leaves the
// field holds what the game can play with; afterwards the game plays on, a later note spawns
// before its time and scores, the pause menu leaves for free play, and free play and the next
// song run at the player's own frame rate.
TEST_F(ScriptValues, NumbersTheFrameReadsTakeOnlyWhatTheGamePlaysWith) {
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    const int32_t playersRate = ClientPrefs::framerate;
    ASSERT_EQ(lumen::LumG::drawFramerate, playersRate);
    const double inf = std::numeric_limits<double>::infinity();
    const double day = 24 * 60 * 60 * 1000.0;
    struct Value {
        const char* lua;
        const char* haxe;  // as inline code writes it
        bool number;
        double n;
    };
    const std::vector<Value> values = {
        {"0/0", "0 / 0", true, std::nan("")}, {"1/0", "1 / 0", true, inf},  {"-1/0", "-1 / 0", true, -inf},
        {"-0.0", "-0.0", true, -0.0},         {"5e-324", "5e-324", true, 5e-324}, {"1e300", "1e300", true, 1e300},
        {"'rob'", "\"rob\"", false, 0},       {"nil", "null", false, 0},    {"0", "0", true, 0},
        {"-1", "-1", true, -1}};
    auto in = [](double least, double most) {
        return [=](double v) { return std::isfinite(v) && v >= least && v <= most; };
    };
    auto finite = [](double v) { return std::isfinite(v); };
    auto whole = [](auto held) { return [=](double v) { return std::isfinite(v) && held(double(int32_t(v))); }; };
    Note* note = nullptr;  // the first waiting note, taken again before every case
    lumen::LumSprite* bf = play->boyfriend.get();
    struct Field {
        const char* said;  // what a refusal names
        bool ruled;        // held to a range: a text or null is no number of it
        std::vector<std::string> routes;  // Lua, "%" standing for the value; "@" for an inline one
        std::function<double()> read;
        std::function<void(double)> write;  // back as it was, the engine's own way
        std::function<bool(double)> takes;  // what a number written is stored as if taken
        std::function<bool(double)> plays;  // what the game plays with
    };
    auto bfRoutes = [](const std::string& field, const std::string& setter) {
        return std::vector<std::string>{"@game.boyfriend." + field + " = %;", "setProperty('boyfriend." + field + "', %)",
                                        "@game.boyfriend." + setter + "(%);",
                                        "@LumTween.tween(game.boyfriend, {" + field + ": %}, 0.01);"};
    };
    std::vector<Field> fields = {
        {"LumCamera.alpha: out of range for the field", false,
         {"@game.camHUD.alpha = %;", "setProperty('camHUD.alpha', %)", "@game.camHUD.set_alpha(%);",
          "@LumTween.tween(game.camHUD, {alpha: %}, 0.01);"},
         [&] { return play->camHUD->alpha; }, [&](double v) { play->camHUD->alpha = v; }, finite, in(0, 1)},
        {".alpha: out of range for the field", false, bfRoutes("alpha", "set_alpha"), [&] { return bf->alpha; },
         [&](double v) { bf->alpha = v; }, finite, in(0, 1)},
        {".x: out of range for the field", false, bfRoutes("x", "set_x"), [&] { return bf->x; },
         [&](double v) { bf->x = v; }, finite, finite},
        {".y: out of range for the field", false, bfRoutes("y", "set_y"), [&] { return bf->y; },
         [&](double v) { bf->y = v; }, finite, finite},
        {".angle: out of range for the field", false, bfRoutes("angle", "set_angle"), [&] { return bf->angle; },
         [&](double v) { bf->angle = v; }, finite, finite},
        {".x: out of range for the field", false,
         {"@game.boyfriend.scale.x = %;", "setProperty('boyfriend.scale.x', %)", "@game.boyfriend.scale.set_x(%);",
          "@LumTween.tween(game.boyfriend.scale, {x: %}, 0.01);"},
         [&] { return bf->scale->x; }, [&](double v) { bf->scale->x = v; }, finite, finite},
        {"LumG.drawFramerate: out of range for the field", true,
         {"@LumG.drawFramerate = %;", "setPropertyFromClass('lumen.LumG', 'drawFramerate', %)",
          "@LumG.set_drawFramerate(%);", "@LumTween.tween(LumG, {drawFramerate: %}, 0.01);"},
         [] { return double(lumen::LumG::drawFramerate); }, [](double v) { lumen::LumG::set_drawFramerate(int32_t(v)); },
         whole(in(60, 240)), in(60, 240)},
        {"LumG.updateFramerate: out of range for the field", true,
         {"@LumG.updateFramerate = %;", "setPropertyFromClass('lumen.LumG', 'updateFramerate', %)",
          "@LumG.set_updateFramerate(%);", "@LumTween.tween(LumG, {updateFramerate: %}, 0.01);"},
         [] { return double(lumen::LumG::updateFramerate); },
         [](double v) { lumen::LumG::set_updateFramerate(int32_t(v)); }, whole(in(60, 240)), in(60, 240)},
        {"LumG.width: ", true,
         {"@LumG.width = %;", "setPropertyFromClass('lumen.LumG', 'width', %)", "@LumTween.tween(LumG, {width: %}, 0.01);"},
         [] { return double(lumen::LumG::width); }, [](double v) { lumen::LumG::width = int32_t(v); },
         whole(in(1, 16384)), in(1, 16384)},
        {"LumG.height: ", true,
         {"@LumG.height = %;", "setPropertyFromClass('lumen.LumG', 'height', %)"},
         [] { return double(lumen::LumG::height); }, [](double v) { lumen::LumG::height = int32_t(v); },
         whole(in(1, 16384)), in(1, 16384)},
        {"PlayState.spawnTime: out of range for the field", true,
         {"@game.spawnTime = %;", "setProperty('spawnTime', %)", "@LumTween.tween(game, {spawnTime: %}, 0.01);"},
         [&] { return play->spawnTime; }, [&](double v) { play->spawnTime = v; }, in(500, inf), in(500, inf)},
        // A group's member: the first waiting note, a sprite too.
        {".alpha: out of range for the field", false, {"setPropertyFromGroup('unspawnNotes', 0, 'alpha', %)"},
         [&] { return note->alpha; }, [&](double v) { note->alpha = v; }, finite, in(0, 1)},
        {".x: out of range for the field", false, {"setPropertyFromGroup('unspawnNotes', 0, 'x', %)"},
         [&] { return note->x; }, [&](double v) { note->x = v; }, finite, finite},
        {".angle: out of range for the field", false, {"setPropertyFromGroup('unspawnNotes', 0, 'angle', %)"},
         [&] { return note->angle; }, [&](double v) { note->angle = v; }, finite, finite},
        {"Note.strumTime: out of range for the field", true,
         {"@game.unspawnNotes[0].strumTime = %;", "setPropertyFromGroup('unspawnNotes', 0, 'strumTime', %)",
          "@LumTween.tween(game.unspawnNotes[0], {strumTime: %}, 0.01);"},
         [&] { return note->strumTime; }, [&](double v) { note->strumTime = v; }, in(-day, day), in(-day, day)},
        {"Note.multSpeed: out of range for the field", true,
         {"@game.unspawnNotes[0].multSpeed = %;", "setPropertyFromGroup('unspawnNotes', 0, 'multSpeed', %)",
          "@game.unspawnNotes[0].set_multSpeed(%);", "@LumTween.tween(game.unspawnNotes[0], {multSpeed: %}, 0.01);"},
         [&] { return note->multSpeed; }, [&](double v) { note->multSpeed = v; }, in(0.01, 100), in(0.01, 100)},
        {"Note.sustainLength: out of range for the field", true,
         {"@game.unspawnNotes[0].sustainLength = %;", "setPropertyFromGroup('unspawnNotes', 0, 'sustainLength', %)"},
         [&] { return note->sustainLength; }, [&](double v) { note->sustainLength = v; }, in(0, day), in(0, day)},
    };
    // The notes are played for the player while the cases run: a case the game takes (a note's
    // time of 0) would otherwise cost a miss.
    play->cpuControlled = true;
    auto replaced = [](std::string code, const std::string& v) {
        code.replace(code.find('%'), 1, v);
        return code;
    };
    for (const Field& f : fields) {
        for (const std::string& route : f.routes) {
            const bool inlined = route[0] == '@';
            const bool tween = route.find("LumTween.tween") != std::string::npos;
            for (const Value& v : values) {
                // A window that long spawns every note at once, which the rule allows.
                if (tween && std::string(f.said).find("spawnTime") != std::string::npos && v.n > 1e6) continue;
                note = play->unspawnNotes.front().get();
                ASSERT_NE(note, nullptr);
                const runtime::Ref<Note> keep(note);
                const std::string code = inlined ? inl(replaced(route.substr(1), v.haxe)) : replaced(route, v.lua);
                SCOPED_TRACE(code);
                const double before = f.read();
                traces.clear();
                std::string said = text("try", {Dynamic(code)});
                if (tween) settle(2);
                for (const std::string& t : traces) said += " | " + t;
                const double now = f.read();
                EXPECT_TRUE(f.plays(now)) << "left " << now << "; " << said;
                EXPECT_EQ(said.find("Uncaught"), std::string::npos) << said;
                if (!tween) {
                    const bool refused = v.number ? !f.takes(v.n) : f.ruled;
                    if (refused) {
                        EXPECT_NE(said.find(f.said), std::string::npos) << said;
                        EXPECT_TRUE(now == before) << "now " << now << ", was " << before;
                    } else if (v.number) {
                        EXPECT_EQ(said.find("out of range"), std::string::npos) << said;
                    }
                }
                f.write(before);
            }
            frame();
            ASSERT_EQ(state<PlayState>(), play) << route;
        }
    }
    play->cpuControlled = false;
    songPlaysOn("after every case");
    aLaterNoteIsHit("after every case");

    // A rate the options offer is the script's for its screen: the player's comes back as it ends.
    EXPECT_EQ(ran(inl("LumG.updateFramerate = 120; LumG.drawFramerate = 120;")), "ok nil nil");
    EXPECT_EQ(lumen::LumG::drawFramerate, 120);
    leavesByThePauseMenu("after every case");
    EXPECT_EQ(lumen::LumG::drawFramerate, playersRate);
    EXPECT_EQ(lumen::LumG::updateFramerate, playersRate);
    EXPECT_EQ(lumen::LumG::width, 1280);
    EXPECT_EQ(lumen::LumG::height, 720);
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    EXPECT_EQ(lumen::LumG::drawFramerate, playersRate);
    songPlaysOn("the next song");
    aLaterNoteIsHit("the next song");
}

// Numbers a script hands the engine's methods, the tweens' factories and the host functions as
// arguments: NaN and the infinities are refused with a traced error naming the call and the
// argument, the object keeps the finite value it had, and the game plays on. The functions of
// numbers take any, and the game's own tween on a field some other route left at NaN starts
// from its end instead of ending the game.
TEST_F(ScriptValues, NumberArgumentsTheFrameReadsTakeOnlyFiniteValues) {
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    lumen::LumSprite* bf = play->boyfriend.get();
    lumen::LumText* score = play->scoreTxt.get();
    ASSERT_NE(score, nullptr);
    struct Route {
        const char* said;  // what the refusal names
        const char* code;  // Lua, "%" standing for the value; "@" for an inline one
        std::function<double()> read;
    };
    const std::vector<Route> routes = {
        {"LumObject.setPosition: out of range for argument \"x\"", "@game.boyfriend.setPosition(%, 0);",
         [&] { return bf->x; }},
        {"LumObject.reset: out of range for argument \"y\"", "@game.boyfriend.reset(0, %);", [&] { return bf->y; }},
        {"LumCamera.setPosition: out of range for argument \"X\"", "@game.camHUD.setPosition(%, 0);",
         [&] { return play->camHUD->x; }},
        {"LumBasePoint.set: out of range for argument \"x\"", "@game.boyfriend.scale.set(%, 1);",
         [&] { return bf->scale->x; }},
        {"LumSprite.setGraphicSize: out of range for argument \"Width\"", "@game.boyfriend.setGraphicSize(%, 0);",
         [&] { return bf->scale->x; }},
        // A setter called by name checks its value as the write of its field does.
        {"LumText.fieldWidth: out of range for the field", "@game.scoreTxt.set_fieldWidth(%);",
         [&] { return score->get_fieldWidth(); }},
        {"LumText.fieldWidth: out of range for the field", "@game.scoreTxt.fieldWidth = %;",
         [&] { return score->get_fieldWidth(); }},
        {"LumTween.linearMotion: out of range for argument \"toX\"",
         "@LumTween.linearMotion(game.boyfriend, 0, 0, %, 0, 0.01);", [&] { return bf->x; }},
        {"LumTween.angle: out of range for argument \"toAngle\"", "@LumTween.angle(game.boyfriend, 0, %, 0.01);",
         [&] { return bf->angle; }},
        {"scaleObject: out of range for argument \"x\"", "scaleObject('boyfriend', %, 1)", [&] { return bf->scale->x; }},
        {"setScrollFactor: out of range for argument \"scrollY\"", "setScrollFactor('boyfriend', 1, %)",
         [&] { return bf->scrollFactor->y; }},
        {"setGraphicSize: out of range for argument \"x\"", "setGraphicSize('boyfriend', %)",
         [&] { return bf->scale->x; }},
        {"setCharacterX: out of range for argument \"value\"", "setCharacterX('boyfriend', %)",
         [&] { return play->boyfriendGroup->x; }},
        {"setTextWidth: out of range for argument \"width\"", "setTextWidth('scoreTxt', %)",
         [&] { return score->get_fieldWidth(); }},
    };
    const struct {
        const char* lua;
        const char* haxe;
    } values[] = {{"0/0", "0 / 0"}, {"1/0", "1 / 0"}, {"-1/0", "-1 / 0"}};
    auto replaced = [](std::string code, const std::string& v) {
        code.replace(code.find('%'), 1, v);
        return code;
    };
    play->cpuControlled = true;
    for (const Route& r : routes) {
        const std::string route = r.code;
        const bool inlined = route[0] == '@';
        for (const auto& v : values) {
            const std::string code = inlined ? inl(replaced(route.substr(1), v.haxe)) : replaced(route, v.lua);
            SCOPED_TRACE(code);
            const double before = r.read();
            ASSERT_TRUE(std::isfinite(before));
            traces.clear();
            std::string said = text("try", {Dynamic(code)});
            settle(2);
            for (const std::string& t : traces) said += " | " + t;
            EXPECT_NE(said.find(r.said), std::string::npos) << said;
            EXPECT_EQ(said.find("Uncaught"), std::string::npos) << said;
            EXPECT_TRUE(r.read() == before) << "now " << r.read() << ", was " << before;
        }
        ASSERT_EQ(state<PlayState>(), play) << route;
    }
    play->cpuControlled = false;

    // Functions of numbers take the infinities and NaN, as a script's arithmetic does.
    EXPECT_EQ(ran("addHaxeLibrary('LumMath', 'lumen.math') return " + inl("return LumMath.bound(5, -1 / 0, 1 / 0);") +
                  ", " + inl("return LumMath.bound(0 / 0, 0, 1);")),
              "ok 5 nan");
    EXPECT_EQ(ran("addHaxeLibrary('CoolUtil') return " + inl("return CoolUtil.boundTo(1 / 0, 0, 1 / 0);")), "ok inf nil");

    // A field left at NaN by a route no check sees: the game's own tween of it runs from its end.
    play->camHUD->alpha = std::nan("");
    lumen::LumTween::tween(Dynamic::instance(play->camHUD.get()), Dynamic::record({{"alpha", Dynamic(0.5)}}), 0.05);
    settle(10);
    EXPECT_EQ(play->camHUD->alpha, 0.5);
    play->camHUD->alpha = 1;

    songPlaysOn("after every case");
    aLaterNoteIsHit("after every case");
    leavesByThePauseMenu("after every case");
}

// What the game shows by, written from the play screen's callbacks past what shows: the zoom
// every later camera is made with, and the places of the receptors the lanes' notes are drawn
// from, by each door a mod writes them by. The write is refused with a traced error naming
// what it wrote (the engine's own steps, a motion or a tween, keep the place), the receptors
// stay where they were, a later note spawns, is drawn, hit and scores, and the camera that
// free play is made with after the song's end shows the menu.
TEST_F(ScriptValues, TheDefaultZoomAndTheReceptorsPlacesTakeOnlyWhatShows) {
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    // The receptors' places once their slide in is over.
    auto placesNow = [&] {
        std::vector<std::pair<double, double>> at;
        for (const auto& strum : play->strumLineNotes->members) at.emplace_back(strum->x, strum->y);
        return at;
    };
    std::vector<std::pair<double, double>> places = placesNow();
    for (int still = 0, i = 0; still < 20 && i < 600; ++i) {
        frame();
        const auto now = placesNow();
        still = now == places ? still + 1 : 0;
        places = now;
    }
    constexpr const char* kZoom =
        "LumCamera.defaultZoom: out of range for the field: expected a number from 0.05 to 20";
    struct Case {
        const char* door;
        std::string code;    // Lua, as a mod writes it
        const char* traced;  // null: the engine's own step, nothing to trace
    };
    const std::vector<Case> cases = {
        {"onBeatHit", inl("LumCamera.defaultZoom = null;"), kZoom},
        {"onStepHit", inl("LumCamera.defaultZoom = -1;"), kZoom},
        {"onUpdate", inl("LumCamera.defaultZoom = 0 / 0;"), kZoom},
        {"onUpdatePost", "setPropertyFromClass('lumen.LumCamera', 'defaultZoom', 1e300)", kZoom},
        {"onUpdate", inl("LumCamera.defaultZoom = 0;"), kZoom},
        {"onUpdate", inl("game.playerStrums.members[1].setPosition(0 / 0, 0 / 0);"),
         "LumObject.setPosition: out of range for argument \"x\": expected a number that is finite, got NaN"},
        {"onBeatHit", inl("game.strumLineNotes.members[5].reset(0 / 0, 1 / 0);"),
         "LumObject.reset: out of range for argument \"x\": expected a number that is finite, got NaN"},
        {"onUpdate", inl("game.playerStrums.members[2].y = 1 / 0;"), "StrumNote.y: "},
        {"onStepHit", "setPropertyFromGroup('playerStrums', 3, 'x', 0/0)", "StrumNote.x: "},
        {"onSpawnNote", inl("game.opponentStrums.members[0].set_y(-1 / 0);"), "LumObject.set_y: out of range for argument \"value\""},
        {"onUpdate", inl("game.playerStrums.members[0].velocity.set(0 / 0, 1 / 0);"), nullptr},
        {"onUpdate", "noteTweenY('rob', 6, 0/0, 0.2, 'linear')", nullptr},
    };
    // A zoom a camera shows with is taken.
    EXPECT_EQ(text("try", {Dynamic(inl("LumCamera.defaultZoom = 1.5; LumCamera.defaultZoom = 1;"))}), "ok nil nil");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.door) + ": " + c.code);
        ASSERT_TRUE(runAt(c.door, c.code)) << "the door never came";
        if (c.traced) {
            EXPECT_NE(seen(c.door).find(c.traced), std::string::npos) << seen(c.door);
        }
        settle(15);
        EXPECT_EQ(lumen::LumCamera::defaultZoom, 1.0);
        for (size_t i = 0; i < places.size(); ++i) {
            const StrumNote& strum = *play->strumLineNotes->members[i];
            EXPECT_EQ(strum.x, places[i].first) << "receptor " << i;
            EXPECT_EQ(strum.y, places[i].second) << "receptor " << i;
        }
    }
    aLaterNoteIsHit("after every case");
    songEndsAndSaves("after every case");
    ASSERT_TRUE(lumen::LumG::camera);
    EXPECT_EQ(lumen::LumG::camera->initialZoom, 1.0);
    settle(60);  // past the fade in
    const runtime::Ref<platform::BitmapData> menu = shot();
    int lit = 0;
    for (double y = 0; y < 720; y += 8)
        for (double x = 0; x < 1280; x += 8)
            if ((pixel(*menu, x, y) & 0xFFFFFF) != 0) ++lit;
    EXPECT_GT(lit, 1000) << "free play's camera shows the menu";
}

// The engine's time scale set 2 s into the song past what a song plays at: the player's Escape
// and "Exit to menu" reach free play, the fade the player waits on closing only as it ends.
TEST_F(ScriptValues, ATimeScaleNoSongPlaysAtLeavesThePlayerTheWayOut) {
    const struct {
        const char* value;
        const char* stops;  // what the script then does to the fade out's own end
    } cases[] = {{"0", "game.subState.leTween.cancel();"},
                 {"-1", "LumTween.globalManager.clear();"},
                 {"0 / 0", "game.subState.leTween.duration = 1e300;"},
                 {"1e300", "CustomFadeTransition.finishCallback = null;"}};
    for (const auto& [value, stops] : cases) {
        const std::string code = inl(std::string("LumG.timeScale = ") + value + ";");
        SCOPED_TRACE(code);
        ASSERT_NE(playing(), nullptr);
        ASSERT_TRUE(runAt("at2s", code));
        EXPECT_NE(seen("at2s").find("LumG.timeScale: out of range for the field: expected a number from 0.5 to 3"),
                  std::string::npos)
            << seen("at2s");
        EXPECT_EQ(lumen::LumG::timeScale, 1);
        songPlaysOn(code);
        PlayState* const screen = play;
        tap("Escape");
        auto* menu = dynamic_cast<PauseSubState*>(screen->subState.get());
        ASSERT_NE(menu, nullptr) << "Escape opens the pause menu";
        EXPECT_GT(menu->grpMenuShit->members.size(), 0u) << "the menu has its items";
        for (int guard = 0; guard < 12 && menu->menuItems.arr().get(menu->curSelected).toString() != "Exit to menu";
             ++guard)
            tap("Down");
        tap("Return");
        // The fade out the player now waits on is not closed, nor replaced, by the script, and
        // ends in its screen change whatever the script does to its tween.
        ASSERT_NE(dynamic_cast<CustomFadeTransition*>(screen->subState.get()), nullptr);
        for (const char* closing : {"game.closeSubState();", "game.subState.close();",
                                    "game.openSubState(new CustomSubstate(\"rob\"));", "game.subState = null;"}) {
            traces.clear();
            text("try", {Dynamic(inl(closing))});
            EXPECT_TRUE(tracedLine("CustomFadeTransition is open for the player")) << closing;
        }
        text("try", {Dynamic("addHaxeLibrary('CustomFadeTransition') " + inl(stops))});
        EXPECT_TRUE(reachFreeplay()) << stops << ": free play never came";
        play = nullptr;
        host = nullptr;
    }
}

// A script closing the game-over screen back into the dead play screen, from the screen's own
// door, by every way it has: refused, the screen stays; the player's retry starts the song
// again, where a note is hit and the song ends and saves; the player's exit leaves for free play.
TEST_F(ScriptValues, TheGameOverScreenClosesOnlyByTheRetryOrTheExit) {
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    // A sub-state of the script's own is open when the player dies, so its close finds one.
    ran("openCustomSubstate('rob', false)");
    settle(2);
    ASSERT_NE(dynamic_cast<CustomSubstate*>(play->subState.get()), nullptr);
    // Each way in its own call; the host functions' refusals are gathered as the door's error.
    const std::vector<std::string> ways = {
        inl("game.closeSubState();"), inl("game.subState.close();"), inl("game.subState = null;"),
        inl("game.resetSubState();"), inl("game.openSubState(new CustomSubstate(\"rob\"));"),
        inl("game.openPauseMenu();"), "openCustomSubstate('rob', true)", "closeCustomSubstate()"};
    std::string closes = "local said = '' for _, way in ipairs({";
    for (const std::string& way : ways) closes += "[[" + way + "]], ";
    closes += "}) do local ok, e = pcall(loadstring(way)) if not ok then said = said .. tostring(e) .. ' | ' end end "
              "if said ~= '' then error(said) end";
    call("at", {Dynamic("onGameOverStart"), Dynamic(closes)});
    traces.clear();
    play->health = 0;
    ASSERT_TRUE(waitFor([&] { return ranAt("onGameOverStart"); }, 60));
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<GameOverSubstate*>(play->subState.get()) != nullptr; }, 10));
    const std::string said = seen("onGameOverStart");
    size_t refusals = 0;
    for (size_t at = 0; (at = said.find("GameOverSubstate is open for the player", at)) != std::string::npos; ++at)
        ++refusals;
    EXPECT_EQ(refusals, ways.size()) << said;
    settle(60);
    EXPECT_NE(dynamic_cast<GameOverSubstate*>(play->subState.get()), nullptr) << "the game-over screen stays";
    EXPECT_TRUE(play->isDead && play->paused) << "the dead screen never resumed";
    EXPECT_TRUE(lumen::LumG::sound->music && lumen::LumG::sound->music->get_playing()) << "the game-over music plays";

    // The player's retry (the right button): the song again, a note hit, its end saved.
    retriesByTheRightButton();
    if (HasFatalFailure()) return;
    host->set("luaDebugMode", true);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    aLaterNoteIsHit("after the retry");

    // Dead again, the player's exit (the left button) leaves for free play.
    play->health = 0;
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<GameOverSubstate*>(play->subState.get()) != nullptr; }, 60));
    settle(10);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 160, 120);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 160, 120);
    EXPECT_TRUE(reachFreeplay()) << "the exit never reached free play";
    play = nullptr;
    host = nullptr;
}

// The song's end on its way to free play, and the ending screen's scripts asking for another
// screen as it goes (its onDestroy, the switch's signal): refused with a traced error, free
// play opens and stays, and the next song plays, where the chart editor still opens by name.
TEST_F(ScriptValues, TheScreenTheSongsEndGoesToIsNotTurnedElsewhereByTheEndingScreen) {
    const struct {
        const char* door;  // onDestroy, or the switch's signal ("preStateSwitch")
        std::string code;
        const char* label;
    } cases[] = {
        {"onDestroy", inl("game.openChartEditor();"), "PlayState.openChartEditor"},
        {"preStateSwitch", "LumG.signals.preStateSwitch.addOnce(function() game.openChartEditor())", "PlayState.openChartEditor"},
        {"onDestroy", inl("LumG.resetState();"), "LumG.switchState"},
        {"preStateSwitch", "LumG.signals.preStateSwitch.addOnce(function() LumG.switchState(new OptionsState()))", "LumG.switchState"},
        {"onDestroy", "addHaxeLibrary('MusicBeatState') " + inl("MusicBeatState.switchState(new OptionsState());"),
         "MusicBeatState.switchState"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.door) + ": " + c.code);
        ASSERT_NE(playing(), nullptr);
        PlayState::chartingMode = false;
        if (std::string(c.door) == "onDestroy") call("at", {Dynamic(c.door), Dynamic(c.code)});
        else EXPECT_EQ(ran(inl(c.code)), "ok nil nil");
        traces.clear();
        ASSERT_NO_FATAL_FAILURE(songEndsAndSaves(c.code));
        EXPECT_TRUE(tracedLine(std::string(c.label) + ": the screen is ending for the next one"));
        // Past the length of a fade the refused switch would have run.
        auto* menu = state<FreeplayNew>();
        settle(90);
        EXPECT_EQ(state<FreeplayNew>(), menu) << "free play stays";
        EXPECT_FALSE(PlayState::chartingMode);
    }
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    aLaterNoteIsHit("after every case");
    ASSERT_TRUE(runAt("onUpdate", inl("game.openChartEditor();")));
    EXPECT_EQ(text("result", {Dynamic("onUpdate")}), "ok") << seen("onUpdate");
    EXPECT_TRUE(waitFor([&] { return state<editors::ChartingState>() != nullptr; }, 120)) << "the chart editor opens";
    EXPECT_TRUE(PlayState::chartingMode);
    play = nullptr;
    host = nullptr;
}

// Rows of the gameplay changers and of the options made by a script with values no screen
// offers, keys the game has no setting for, and a switch to the options screen that saves: the
// save holds the player's settings as they were.
TEST_F(ScriptValues, ForgedSettingRowsWriteNothingAnOptionsScreenWouldNot) {
    std::filesystem::create_directories("mods/scripts");
    // Written before the screen is made: the rows are forged as its set-up ends.
    const std::vector<std::pair<std::string, const char*>> rows = {
        {"new GameplayOption(\"rob\", \"scrollspeed\", \"float\", 1).setValue(1e300);",
         "\"scrollspeed\": expected a number from 0.5 to 6, got 1e+300"},
        {"new GameplayOption(\"rob\", \"rob\", \"float\", 1).setValue(31337);", "no gameplay changer is named \"rob\""},
        {"new GameplayOption(\"rob\", \"healthloss\", \"float\", 1).setValue(0 / 0);", "\"healthloss\": expected"},
        {"new GameplayOption(\"rob\", \"botplay\", \"bool\", false).setValue(\"rob\");", "\"botplay\": expected Bool"},
        {"new GameplayOption(\"rob\", \"songspeed\", \"float\", 1).setValue(-31337);", "\"songspeed\": expected"},
        {"new Option(\"rob\", \"\", \"framerate\", \"int\", 60).setValue(1000);", "ClientPrefs.framerate: expected"},
        {"var row = new GameplayOption(\"Botplay\", \"botplay\"); row.variable = \"rob\"; row.setValue(true);",
         "no gameplay changer is named \"rob\""},
    };
    std::string code;
    for (const auto& row : rows) code += inl(row.first) + " ";
    ASSERT_NE(playing(), nullptr);
    for (const auto& [row, said] : rows) {
        traces.clear();
        text("try", {Dynamic(inl(row))});
        EXPECT_TRUE(tracedLine(said)) << row;
    }
    const Dynamic changersBefore = ClientPrefs::gameplaySettings;
    // The same at the screen's own door, then the switch to the options screen, which saves.
    ASSERT_TRUE(runAt("onUpdate", code + inl("LumG.switchState(new OptionsState());")));
    ASSERT_TRUE(waitFor([&] { return state<options::OptionsState>() != nullptr; }, 600));
    play = nullptr;
    host = nullptr;
    EXPECT_EQ(ClientPrefs::gameplaySettings.toString(), changersBefore.toString());
    settle(60);  // past the fade-in, which holds the keys
    // A normal quit: back to the main menu, which the options screen saves on the way.
    tap("Escape");
    ASSERT_TRUE(waitFor([&] { return state<MainMenuState>() != nullptr; }, 600));
    const Dynamic saved = onDisk();
    ASSERT_TRUE(saved.isRecord());
    const Dynamic changers = saved.rec().get("gameplaySettings");
    ASSERT_EQ(changers.kind(), runtime::Kind::StringMap);
    const auto& items = changers.smap().items;
    EXPECT_EQ(items.count("rob"), 0u);
    EXPECT_EQ(items.at("scrollspeed").toFloat(), 1);
    EXPECT_EQ(items.at("songspeed").toFloat(), 1);
    EXPECT_EQ(items.at("healthloss").toFloat(), 1);
    EXPECT_TRUE(items.at("botplay").isBool());
    EXPECT_EQ(saved.rec().get("framerate").toInt(), 60);
    startsAgainWithEverySettingInRange("forged rows");
}

// The key-binding screen and the delay screen, opened by a script with rows and bounds of its
// own: the player's keys bind only the game's actions and move the delay only within its range.
TEST_F(ScriptValues, ForgedBindingAndDelayScreensKeepTheSettingsInRange) {
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    ran(inl("game.persistentUpdate = false; var c = new ControlsSubState(); c.optionShit = [[\"Rob\", \"rob\"]];"
            "ControlsSubState.curSelected = 0; game.openSubState(c);"));
    settle(8);  // the screen takes accept after its first updates
    traces.clear();
    tap("Return");  // waits for a key
    tap("K");
    EXPECT_TRUE(tracedLine("no action is named \"rob\"")) << "the binding was refused";
    EXPECT_EQ(ClientPrefs::keyBinds.smap().items.count("rob"), 0u);
    tap("Escape");
    settle(4);
    // The colours screen's lane and column stay within its rows.
    traces.clear();
    text("try", {Dynamic(inl("NotesSubState.curSelected = 99; NotesSubState.typeSelected = -1;"))});
    EXPECT_TRUE(tracedLine("NotesSubState.curSelected: out of range for the field: expected a number from 0 to 3"));
    // The delay screen with its bar's ends moved: holding right moves the delay to its end, 500.
    ran(inl("var s = new NoteOffsetState(); s.delayMax = 100000; LumG.switchState(s);"));
    ASSERT_TRUE(waitFor([&] { return state<options::NoteOffsetState>() != nullptr; }, 600));
    play = nullptr;
    host = nullptr;
    settle(60);     // past the fade-in, which holds the keys
    tap("Return");  // from the combo's place to the delay
    bmtest::pushNamedKeyDown("Right");
    settle(400);  // 6.8 s of the test clock: the bar runs past 500 at 100 a second after half a second
    bmtest::pushNamedKeyUp("Right");
    frame();
    EXPECT_GT(state<options::NoteOffsetState>()->barPercent, 600);
    EXPECT_LE(ClientPrefs::noteOffset, 500);
    EXPECT_GE(ClientPrefs::noteOffset, 495);
    tap("Escape");
    ASSERT_TRUE(waitFor([&] { return state<options::OptionsState>() != nullptr; }, 600));
    const Dynamic saved = onDisk();
    ASSERT_TRUE(saved.isRecord());
    EXPECT_EQ(saved.rec().get("noteOffset").toInt(), ClientPrefs::noteOffset);
    startsAgainWithEverySettingInRange("forged screens");
    EXPECT_EQ(ClientPrefs::keyBinds.smap().items.count("rob"), 0u);
}

// An animation's frame rate at every edge by every route a mod reaches it by (a Lua sprite's
// animation, the characters' animations added and played inline, the current animation's
// rate and delay written, the engine's animation speed at a song's fastest, a huge step):
// each update counts its steps at once, so the song plays on, a later note is hit and scores,
// and Escape opens the pause menu, whose "Exit to menu" reaches free play.
TEST_F(ScriptValues, AnAnimationAtAnyFrameRatePlaysWithoutHoldingTheGame) {
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    const std::vector<std::string> routes = {
        "makeAnimatedLuaSprite('robs', 'characters/bf', 100, 100) "
        "addAnimationByPrefix('robs', 'loop', 'bf idle', 1e300, true) playAnim('robs', 'loop') addLuaSprite('robs')",
        "addAnimationByIndices('robs', 'some', 'bf idle', '0,1,2', 1e300) playAnim('robs', 'some')",
        inl("game.boyfriend.animation.addByPrefix(\"rob\", \"bf idle\", 1e300, true); game.boyfriend.playAnim(\"rob\");"),
        inl("game.boyfriend.animation.curAnim.frameRate = 1e300;"),
        inl("game.boyfriend.animation.curAnim.loopPoint = 3; game.boyfriend.animation.curAnim.reverse();"),
        inl("game.gf.animation.add(\"rob\", [0, 1, 2, 3], 1e300, false); game.gf.animation.play(\"rob\");"),
        inl("game.dad.animation.curAnim.frameRate = 1e-300;"),
        inl("game.dad.animation.curAnim.frameRate = 5e-324;"),
        inl("game.dad.animation.curAnim.frameRate = -1e300;"),
        inl("game.boyfriend.animation.curAnim.delay = 5e-324;"),
        inl("game.boyfriend.animation.curAnim.delay = -1;"),
        "setProperty('playbackRate', 3)",
        inl("game.boyfriend.animation.curAnim.frameRate = 1e300; game.boyfriend.animation.update(1e300);"),
    };
    for (const std::string& code : routes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(text("try", {Dynamic(code)}).substr(0, 2), "ok");
        settle(3);
    }
    ASSERT_NE(play->boyfriend, nullptr);
    const lumen::LumAnimation* bf = play->boyfriend->animation->get_curAnim();
    ASSERT_NE(bf, nullptr);
    EXPECT_LT(size_t(bf->curFrame), bf->frames.size()) << "the animation stands on one of its frames";
    songPlaysOn("after every route");
    aLaterNoteIsHit("after every route");
    leavesByThePauseMenu("after every route");
}

// The score and the counters moved past the ends of their range by every door that moves them
// (a hit, a miss, a miss by a press with no note, a rating's own increase, the Lua host
// functions with huge and negative numbers) are held at the end, and the score line
// shows what they hold; a score a script set to the top still takes a later note's hit, and the
// song's end saves it as it is.
TEST_F(ScriptValues, TheScoreAndTheCountersStayInTheirRange) {
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    // The player's notes furthest in the song, judged here as hits at their very time (a sick).
    std::vector<runtime::Ref<Note>> spare;
    for (auto it = play->unspawnNotes.end(); it != play->unspawnNotes.begin() && spare.size() < 12;) {
        const runtime::Ref<Note>& n = *--it;
        if (n && n->mustPress && !n->isSustainNote && !n->hitCausesMiss) spare.push_back(n);
    }
    ASSERT_EQ(spare.size(), 12u);
    auto hit = [&] {
        runtime::Ref<Note> n = spare.back();
        spare.pop_back();
        n->strumTime = Conductor::songPosition;
        play->goodNoteHit(n.get());
    };
    auto miss = [&] {
        runtime::Ref<Note> n = spare.back();
        spare.pop_back();
        play->noteMiss(n.get());
    };
    const bool ghost = ClientPrefs::ghostTapping;
    auto missPress = [&] {
        ClientPrefs::ghostTapping = false;
        play->noteMissPress(0);
        ClientPrefs::ghostTapping = ghost;
    };
    auto lua = [&](const std::string& code) { return [this, code] { EXPECT_EQ(ran(code).substr(0, 2), "ok") << text("try", {Dynamic(code)}); }; };
    struct Case {
        const char* field;
        int32_t start;
        const char* door;
        std::function<void()> move;
        int32_t held;
    };
    const Case cases[] = {
        {"songScore", kMax, "a hit", hit, kMax},
        {"songScore", kMax - 3, "a hit", hit, kMax},
        {"songScore", 0, "a hit", hit, 350},
        {"songHits", kMax, "a hit", hit, kMax},
        {"totalPlayed", kMax, "a hit", hit, kMax},
        {"sicks", kMax, "a hit", hit, kMax},
        {"combo", kMax, "a hit", hit, 9999},
        {"songScore", kMin, "a miss", miss, kMin},
        {"songScore", kMin + 3, "a miss", miss, kMin},
        {"songMisses", kMax, "a miss", miss, kMax},
        {"totalPlayed", kMax, "a miss", miss, kMax},
        {"songScore", kMin, "a miss press", missPress, kMin},
        {"songScore", 100, "a miss press", missPress, 90},
        {"songMisses", kMax, "a miss press", missPress, kMax},
        {"totalPlayed", kMax - 1, "a miss press", missPress, kMax},
        {"sicks", kMax - 2, "a rating's increase", lua(inl("game.ratingsData[0].increase(5);")), kMax},
        {"songScore", kMax - 3, "addScore", lua("addScore(1e12)"), kMax},
        {"songScore", 5, "addScore", lua("addScore(2147483647)"), kMax},
        {"songScore", kMin + 3, "addScore", lua("addScore(-1e12)"), kMin},
        {"songScore", kMin + 3, "addScore", lua("addScore(-5)"), kMin},
        {"songScore", kMax, "addScore", lua("addScore(-1e300)"), -1},  // the argument held to the range first
        {"songScore", 100, "addScore", lua("addScore(-10.5)"), 90},
        {"songMisses", 0, "addMisses", lua("addMisses(1e12)"), kMax},
        {"songMisses", kMin + 3, "addMisses", lua("addMisses(-1e12)"), kMin},
        {"songHits", kMax, "addHits", lua("addHits(2147483647)"), kMax},
        {"songHits", -1, "addHits", lua("addHits(-2147483648)"), kMin},
        {"songScore", 0, "setScore", lua("setScore(1e12)"), kMax},
        {"songScore", 0, "setScore", lua("setScore(-2147483648)"), kMin},
    };
    auto field = [&](const char* name) -> int32_t& {
        const std::string n = name;
        if (n == "songScore") return play->songScore;
        if (n == "songHits") return play->songHits;
        if (n == "songMisses") return play->songMisses;
        if (n == "totalPlayed") return play->totalPlayed;
        if (n == "sicks") return play->sicks;
        return play->combo;
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.field) + " at " + std::to_string(c.start) + ", then " + c.door;
        SCOPED_TRACE(what);
        // Set as a mod's script sets it.
        EXPECT_EQ(ran(inl("game." + std::string(c.field) + " = " + std::to_string(c.start) + ";")), "ok nil nil");
        ASSERT_EQ(field(c.field), c.start);
        c.move();
        EXPECT_EQ(field(c.field), c.held);
        if (std::string(c.field) == "songScore") {
            play->updateScore();
            EXPECT_NE(play->scoreTxt->text.find("Score: " + std::to_string(c.held) + " "), std::string::npos)
                << play->scoreTxt->text;
        }
    }
    // The top score a script set, then the player's next note by its key: held there, shown.
    EXPECT_EQ(ran(inl("game.songScore = 2147483647; game.songMisses = 0;")), "ok nil nil");
    aLaterNoteIsHit("at the top score");
    EXPECT_EQ(play->songScore, kMax);
    settle(2);
    EXPECT_NE(play->scoreTxt->text.find("Score: 2147483647 / Misses: 0"), std::string::npos) << play->scoreTxt->text;
    songEndsAndSaves("at the top score");
    EXPECT_EQ(Highscore::getScore("Script Check", PlayState::storyDifficulty), kMax);
}

}  // namespace

// A script writing the session's input by every route it has, 2 s into the song: the player's
// Escape still opens the pause menu and its keys reach "Exit to menu"; what the script switched
// off of the keyboard, the mouse or the controls lasts for its screen only, so free play takes
// the player's keys again; what would leave the player's controls with no key is refused.
TEST_F(ScriptValues, TheWayOutIsThePlayersWhateverAScriptDidToInput) {
    const std::string imports =
        "addHaxeLibrary('PlayerSettings') addHaxeLibrary('Controls') addHaxeLibrary('KeyboardScheme') "
        "addHaxeLibrary('LumTimer', 'lumen.util') addHaxeLibrary('ClientPrefs') ";
    const struct {
        const char* route;
        const char* lua;  // "@" for inline code
        const char* said;  // what the run answers or traces: "ok" when the write is taken
        bool keysOff;      // the script's own screen ignores the player's note keys
    } cases[] = {
        {"keys off, inline", "@LumG.keys.enabled = false;", "ok", true},
        {"keys off, Lua", "setPropertyFromClass('lumen.LumG', 'keys.enabled', false)", "ok", true},
        {"controls field, inline", "@PlayerSettings.player1.controls = new Controls(\"rob\", KeyboardScheme.None);",
         "PlayerSettings.controls: the control UI_UP would be left with no key", false},
        {"controls field, Lua", "setPropertyFromClass('PlayerSettings', 'player1.controls', nil)",
         "PlayerSettings.controls", false},
        {"controls field, reflect", "!", "PlayerSettings.controls: the control UI_UP would be left with no key", false},
        {"player one replaced", "@PlayerSettings.player1 = new PlayerSettings(0);",
         "PlayerSettings.player1: the control UI_UP would be left with no key", false},
        {"players reset", "@PlayerSettings.reset();", "PlayerSettings.reset: every control would be left with no key",
         false},
        {"bindings emptied", "@PlayerSettings.player1.setKeyboardScheme(KeyboardScheme.None);",
         "PlayerSettings.setKeyboardScheme: every control would be left with no key", false},
        {"bindings rebound",
         "@var b = ClientPrefs.keyBinds; b.set(\"pause\", [90, -1]); b.set(\"back\", [88, -1]); b.set(\"accept\", [67, -1]);"
         " ClientPrefs.keyBinds = b; ClientPrefs.reloadControls();",
         "ok", false},
        {"controls switched off", "@PlayerSettings.player1.controls.active = false;", "ok", true},
        {"reset from preUpdate", "@LumG.signals.preUpdate.add(function() LumG.keys.reset());", "ok", true},
        {"reset from a timer", "@new LumTimer().start(0.001, function(t) LumG.keys.reset(), 0);", "ok", true},
        {"pressed states cleared",
         "@LumG.signals.preUpdate.add(function() { for (k in LumG.keys.getIsDown()) k.current = 0; });", "ok", true},
        {"mouse off, keys held back",
         "@LumG.mouse.enabled = false; LumG.keys.preventDefaultKeys = [27, 13]; LumG.inputs.resetOnStateSwitch = false;",
         "ok", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        ASSERT_NE(playing(), nullptr);
        const std::vector<int32_t> bound = ClientPrefs::keysFor("pause");
        const Controls* players = PlayerSettings::player1->controls.get();
        std::string said;
        if (c.lua[0] == '!') {
            // By name from a host, as a script's call reaches it.
            ASSERT_TRUE(waitFor([&] { return Conductor::songPosition >= 2000; }));
            try {
                bmtest::asScript([&] {
                    runtime::Reflect::setProperty(Dynamic::instance(PlayerSettings::player1.get()), "controls",
                                                  Dynamic::instance(runtime::make<Controls>("rob").get()));
                });
            } catch (const runtime::Exception& e) {
                said = e.what();
            }
        } else {
            const std::string lua = c.lua[0] == '@' ? inl(c.lua + 1) : std::string(c.lua);
            ASSERT_TRUE(runAt("at2s", imports + lua));
            said = seen("at2s");
        }
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        songPlaysOn(c.route);
        if (!c.keysOff) aLaterNoteIsHit(c.route);
        ASSERT_NO_FATAL_FAILURE(leavesByThePauseMenu(c.route));
        // Free play: the session's input is the player's again.
        ASSERT_NE(PlayerSettings::player1, nullptr);
        EXPECT_EQ(PlayerSettings::player1->controls.get(), players);
        EXPECT_TRUE(PlayerSettings::player1->controls->active);
        EXPECT_TRUE(lumen::LumG::keys->enabled);
        EXPECT_TRUE(lumen::LumG::keys->preventDefaultKeys.empty());
        EXPECT_TRUE(lumen::LumG::mouse->enabled);
        EXPECT_TRUE(lumen::LumG::inputs->resetOnStateSwitch);
        EXPECT_EQ(ClientPrefs::keysFor("pause"), bound) << "the player's key table";
        auto* menu = state<FreeplayNew>();
        ASSERT_NE(menu, nullptr);
        settle(60);  // its fade in ends
        tap("Return");
        EXPECT_TRUE(menu->isEntering) << "free play takes Return";
    }
}

// The game-over screen answers the player's keys whatever the script switched off: with the
// keyboard and the mouse off, Return retries (and the retried song takes the player's keys
// again, a note hit); dead again with the keys reset every frame, Escape leaves for free play.
TEST_F(ScriptValues, TheGameOverScreenAnswersThePlayersKeysWhateverAScriptSwitchedOff) {
    ASSERT_NE(playing(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    ASSERT_EQ(ran(inl("LumG.keys.enabled = false; LumG.mouse.enabled = false;")), "ok nil nil");
    play->health = 0;
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<GameOverSubstate*>(play->subState.get()) != nullptr; }, 60));
    settle(10);
    PlayState* const dead = play;
    tap("Return");
    ASSERT_TRUE(waitFor([&] { return state<PlayState>() && state<PlayState>() != dead; }, 1200)) << "no retry";
    play = state<PlayState>();
    host = play->luaArray.empty() ? nullptr : play->luaArray.front().get();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(lumen::LumG::keys->enabled);
    EXPECT_TRUE(lumen::LumG::mouse->enabled);
    ASSERT_TRUE(waitFor([&] { return !play->startingSong; }));
    aLaterNoteIsHit("after the retry");

    ASSERT_EQ(ran(inl("LumG.signals.preUpdate.add(function() LumG.keys.reset());")), "ok nil nil");
    play->health = 0;
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<GameOverSubstate*>(play->subState.get()) != nullptr; }, 60));
    settle(10);
    tap("Escape");
    EXPECT_TRUE(reachFreeplay()) << "the exit never reached free play";
    play = nullptr;
    host = nullptr;
}
