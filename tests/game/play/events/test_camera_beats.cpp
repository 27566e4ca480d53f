// Where the stage camera looks and what the beat clock's hooks do: each section's singer gets
// the camera target with its offsets, a forced target stays, the tutorial zooms in and out
// over four steps, beats make the icons bounce and the figures dance but never bump the zoom.

#include "EventsFixture.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "source/HealthIcon.hpp"
#include "source/Paths.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "support/SoundTestSupport.hpp"
#include "source/utils/EventHandler.hpp"

using eventstest::playing;
using runtime::Dynamic;
namespace fs = std::filesystem;

namespace {

class CameraBeats : public eventstest::EventsWindow {
protected:
    // Sections of 16 steps at 100 beats a minute (2.4 s each).
    void sections(const char* list, const char* song = "Test") {
        chart(std::string(R"({"song": ")") + song + R"(", "bpm": 100, "speed": 1, "needsVoices": false, "notes": [)" +
              list + "]}");
        Conductor::changeBPM(100);
        Conductor::mapBPMChanges(PlayState::SONG);
    }
    struct Target {
        double x, y;
    };
    static Target opponentTarget(PlayState& p) {
        const auto m = p.dad->getMidpoint();
        return {m->x + 150 + 30 + 10, m->y - 100 + 40 + 20};
    }
    static Target playerTarget(PlayState& p) {
        const auto m = p.boyfriend->getMidpoint();
        return {m->x - 100 - 5 - 7, m->y - 100 + 6 + 8};
    }
    static Target gfTarget(PlayState& p) {
        const auto m = p.gf->getMidpoint();
        return {m->x + 3, m->y + 4};
    }
    PlayState& offsetScreen() {
        PlayState& p = screen();
        p.opponentCameraOffset = Dynamic::array({Dynamic(10), Dynamic(20)});
        p.boyfriendCameraOffset = Dynamic::array({Dynamic(-7), Dynamic(8)});
        p.girlfriendCameraOffset = Dynamic::array({Dynamic(3), Dynamic(4)});
        return p;
    }
    // The beat clock at that song time, as the frame update runs it.
    void clockAt(PlayState& p, double ms) {
        Conductor::songPosition = ms;
        p.MusicBeatState::update(0);
    }
};

#define EXPECT_TARGET(p, t)                    \
    do {                                       \
        EXPECT_DOUBLE_EQ((p).camFollow->x, (t).x); \
        EXPECT_DOUBLE_EQ((p).camFollow->y, (t).y); \
    } while (0)

}  // namespace

TEST_F(CameraBeats, EachSectionsSingerGetsTheCameraWithItsOffsets) {
    sections(R"({"mustHitSection": false}, {"mustHitSection": true}, {"mustHitSection": false, "gfSection": true},
                {"mustHitSection": true, "gfSection": true})");
    PlayState& p = offsetScreen();
    p.generatedMusic = true;

    p.curSection = 0;
    p.moveCameraSection();
    EXPECT_TARGET(p, opponentTarget(p));
    p.curSection = 1;
    p.moveCameraSection();
    EXPECT_TARGET(p, playerTarget(p));
    p.curSection = 2;
    p.moveCameraSection();
    EXPECT_TARGET(p, gfTarget(p));
    p.curSection = 9;  // past the chart: the target stays
    p.moveCameraSection();
    EXPECT_TARGET(p, gfTarget(p));

    // No girlfriend on the stage: a girlfriend section goes to its singer.
    p.gf = nullptr;
    p.curSection = 3;
    p.moveCameraSection();
    EXPECT_TARGET(p, playerTarget(p));

    p.snapCamFollowToPos(-5, 7);
    EXPECT_EQ(p.camFollow->x, -5);
    EXPECT_EQ(p.camFollowPos->x, -5);
    EXPECT_EQ(p.camFollowPos->y, 7);
}

TEST_F(CameraBeats, TheSongClockMovesTheCameraAtEachNewSectionUnlessForced) {
    sections(R"({"mustHitSection": false}, {"mustHitSection": true}, {"mustHitSection": false},
                {"mustHitSection": true, "changeBPM": true, "bpm": 200}, {"mustHitSection": false, "changeBPM": true})");
    PlayState& p = offsetScreen();
    p.generatedMusic = true;
    clockAt(p, 100);
    clockAt(p, 2450);  // section 1
    EXPECT_EQ(p.curSection, 1);
    EXPECT_TARGET(p, playerTarget(p));
    p.isCameraOnForcedPos = true;
    clockAt(p, 4850);  // section 2, camera held
    EXPECT_EQ(p.curSection, 2);
    EXPECT_TARGET(p, playerTarget(p));
    p.isCameraOnForcedPos = false;
    clockAt(p, 7250);  // section 3 changes the tempo
    EXPECT_EQ(p.curSection, 3);
    EXPECT_TARGET(p, playerTarget(p));
    EXPECT_EQ(Conductor::bpm, 200);
    // A tempo change without a tempo keeps the running one.
    p.curSection = 4;
    p.sectionHit();
    EXPECT_TARGET(p, opponentTarget(p));
    EXPECT_EQ(Conductor::bpm, 200);
    EXPECT_GT(Conductor::stepCrochet, 0);
}

TEST_F(CameraBeats, TheTutorialZoomsInOnTheOpponentAndOutOnThePlayerOverFourSteps) {
    sections(R"({"mustHitSection": false})", "TUTORIAL");
    PlayState& p = offsetScreen();
    p.camGame->set_zoom(1);
    p.moveCamera(true);
    ASSERT_NE(p.cameraTwn, nullptr);
    EXPECT_DOUBLE_EQ(p.cameraTwn->duration, Conductor::stepCrochet * 4 / 1000);
    const lumen::LumTween* first = p.cameraTwn.get();
    p.moveCamera(false);  // never two at once
    EXPECT_EQ(p.cameraTwn.get(), first);
    settle(Conductor::stepCrochet * 4 / 1000 + 0.1);
    EXPECT_EQ(p.cameraTwn, nullptr);
    EXPECT_NEAR(p.camGame->zoom, 1.3, 1e-9);
    p.moveCamera(false);
    ASSERT_NE(p.cameraTwn, nullptr);
    settle(Conductor::stepCrochet * 4 / 1000 + 0.1);
    EXPECT_NEAR(p.camGame->zoom, 1, 1e-9);

    // Any other song keeps its zoom.
    sections(R"({"mustHitSection": false})", "Tutorial Two");
    p.moveCamera(true);
    EXPECT_EQ(p.cameraTwn, nullptr);
}

TEST_F(CameraBeats, BeatsBounceTheIconsAndMakeTheFiguresDanceButNeverZoom) {
    sections(R"({"mustHitSection": false}, {"mustHitSection": true})");
    PlayState& p = screen();
    p.iconP1 = runtime::make<HealthIcon>("bf", true);
    p.iconP2 = runtime::make<HealthIcon>("dad");
    ClientPrefs::camZooms = true;
    p.camGame->set_zoom(1.05);
    p.camHUD->set_zoom(1);
    p.gfSpeed = 2;  // girlfriend's interval of 1 beat, doubled
    p.dad->playAnim("singLEFT");

    std::vector<std::string> gfAnims;
    for (int beat = 1; beat <= 4; ++beat) {
        p.iconP1->scale->set(1, 1);
        p.curBeat = beat;
        p.beatHit();
        EXPECT_DOUBLE_EQ(p.iconP1->scale->x, 1.2) << beat;
        EXPECT_DOUBLE_EQ(p.iconP2->scale->y, 1.2) << beat;
        gfAnims.push_back(playing(*p.gf));
        EXPECT_EQ(playing(*p.dad), "singLEFT") << beat;  // a singer is not made to dance
    }
    // Only beats 2 and 4 are on her doubled interval: each turns her.
    EXPECT_NE(gfAnims[0], gfAnims[1]);
    EXPECT_EQ(gfAnims[1], gfAnims[2]);
    EXPECT_NE(gfAnims[2], gfAnims[3]);
    EXPECT_EQ(p.lastBeatHit, 4);
    EXPECT_DOUBLE_EQ(p.camGame->zoom, 1.05);
    EXPECT_DOUBLE_EQ(p.camHUD->zoom, 1);

    // A beat handled before (the clock moved back) changes nothing.
    p.iconP1->scale->set(1, 1);
    p.curBeat = 3;
    p.beatHit();
    EXPECT_DOUBLE_EQ(p.iconP1->scale->x, 1);

    // A script's interval of 0 dances on every beat instead of dividing by zero.
    p.boyfriend->danceEveryNumBeats = 0;
    p.boyfriend->playAnim("hey");
    p.curBeat = 5;
    p.beatHit();
    EXPECT_EQ(playing(*p.boyfriend), "idle");
}

TEST_F(CameraBeats, StepsAndBeatsReachTheSongsShowOnceEach) {
    sections(R"({"mustHitSection": false})");
    PlayState& p = screen();
    PlayState::instance = &p;
    p.eventHandler = runtime::make<utils::EventHandler>("test");
    p.curStep = 6;
    p.stepHit();
    EXPECT_EQ(p.lastStepHit, 6);
    EXPECT_EQ(p.eventHandler->lastStep, 6);
    p.curStep = 8;  // a beat step runs the beat hook too
    p.curBeat = 2;
    p.stepHit();
    EXPECT_EQ(p.lastBeatHit, 2);
    EXPECT_EQ(p.lastStepHit, 8);
    EXPECT_EQ(p.eventHandler->lastStep, 8);
    EXPECT_EQ(p.eventHandler->lastBeat, 2);
    // The clock moved back: the beat is not handled again.
    p.eventHandler->lastBeat = 0;
    p.curBeat = 1;
    p.beatHit();
    EXPECT_EQ(p.eventHandler->lastBeat, 0);
}

TEST_F(CameraBeats, MusicDriftingMoreThan20MsPerRateFromTheClockIsResynced) {
    sections(R"({"mustHitSection": false})");
    const fs::path tone = root / "assets" / "music" / "tone.ogg";
    fs::create_directories(tone.parent_path());
    ASSERT_TRUE(soundtest::writeTone(tone, 440, 3));
    lumen::LumG::sound->playMusic(Dynamic(Paths::music("tone")), 1, false);
    lumen::LumSound* music = lumen::LumG::sound->music.get();
    ASSERT_NE(music, nullptr);
    music->pause();
    music->set_time(1000);
    PlayState& p = screen();
    p.generatedMusic = true;

    const struct {
        double rate, position;
        bool resynced;
    } cases[] = {{1, 1019, false}, {2, 1039, false}, {1, 981, false}, {2, 1041, true}, {1, 1021, true}};
    int step = 1;
    for (const auto& c : cases) {
        music->pause();
        music->set_time(1000);
        p.playbackRate = c.rate;
        Conductor::songPosition = c.position;
        p.curStep = step++;
        p.stepHit();
        EXPECT_EQ(Conductor::songPosition != c.position, c.resynced) << c.rate << " " << c.position;
        if (c.resynced) {
            EXPECT_NEAR(Conductor::songPosition, 1000, 20);
        }
    }

    // Before the chart's notes exist nothing is resynced: the music keeps its own time.
    p.generatedMusic = false;
    music->pause();
    Conductor::songPosition = 5000;
    p.curStep = step++;
    p.stepHit();
    EXPECT_EQ(Conductor::songPosition, 5000);
    EXPECT_FALSE(music->get_playing());
}
