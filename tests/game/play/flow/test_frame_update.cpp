// One frame of the play screen, its easings and guards: the camera follow and the zooms at
// 60 frames a second, the icons' bounce and faces, the health cap, the time label's three
// kinds, the reset key's conditions, the chart editor opened by name.

#include <gtest/gtest.h>

#include "game/play/flow/FlowFixture.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumBar.hpp"
#include "source/HealthIcon.hpp"
#include "source/PlayerSettings.hpp"
#include "source/editors/ChartingState.hpp"

using namespace flowtest;

namespace {

class FrameUpdate : public FlowWindow {
protected:
    HandBuiltPlay* held() {
        HandBuiltPlay* play = openPlay(chart("rizavu", 120, 1), 120);
        if (!play) return nullptr;
        // Playing, with the clock held where the test puts it.
        play->startingSong = false;
        play->camGame = runtime::make<lumen::LumCamera>();
        return play;
    }
};

TEST_F(FrameUpdate, EasingsCloseTheirGapsAtTheirRates) {
    HandBuiltPlay* play = held();
    ASSERT_NE(play, nullptr);
    play->camFollow->set(100, 0);
    play->camFollowPos->setPosition(0, 0);
    play->camZooming = true;
    play->defaultCamZoom = 1;
    play->camGame->set_zoom(2);
    play->camHUD->set_zoom(1.5);
    play->iconP1 = runtime::make<HealthIcon>("bf", true);
    play->iconP1->scale->set(1.2, 1.2);
    const double dt = 1.0 / 60;
    play->update(dt);
    EXPECT_NEAR(play->camFollowPos->x, 4, 1e-9) << "4 % of the gap";
    EXPECT_NEAR(play->camGame->zoom, 1 + (1 - dt * 3.125), 1e-9) << "about 94.8 % kept";
    EXPECT_NEAR(play->camHUD->zoom, 1 + 0.5 * (1 - dt * 3.125), 1e-9);
    EXPECT_NEAR(play->iconP1->scale->x, 1 + 0.2 * 0.85, 1e-9) << "85 % of the bounce kept";

    // Past their bounds the factors hold: at rate 2 and 0.1 s the icons snap to 1, the
    // camera lands on its target.
    play->playbackRate = 2;
    play->iconP1->scale->set(1.5, 1.5);
    play->update(0.1);
    EXPECT_DOUBLE_EQ(play->iconP1->scale->x, 1);
    play->cameraSpeed = 3;
    play->update(0.1);
    EXPECT_DOUBLE_EQ(play->camFollowPos->x, 100);
}

TEST_F(FrameUpdate, IconFacesFollowTheHealthBarAndHealthIsCapped) {
    HandBuiltPlay* play = held();
    ASSERT_NE(play, nullptr);
    play->iconP1 = runtime::make<HealthIcon>("bf", true);
    play->iconP2 = runtime::make<HealthIcon>("dad", false);
    play->healthBar = runtime::make<lumen::LumBar>(0, 0, std::nullopt, 600, 20);
    struct Case {
        double percent;
        int p1, p2;
    };
    const Case cases[] = {{19, 1, 0}, {20, 0, 0}, {80, 0, 0}, {81, 0, 1}};
    for (const Case& c : cases) {
        play->healthBar->set_percent(c.percent);
        play->update(0);
        if (play->iconP1->animation->get_curAnim()) {
            EXPECT_EQ(play->iconP1->animation->get_curAnim()->curFrame, c.p1) << c.percent;
        }
        if (play->iconP2->animation->get_curAnim()) {
            EXPECT_EQ(play->iconP2->animation->get_curAnim()->curFrame, c.p2) << c.percent;
        }
    }
    play->health = 2.7;
    play->update(0);
    EXPECT_DOUBLE_EQ(play->health, 2);
}

TEST_F(FrameUpdate, TheTimeLabelCountsDownUpOrStays) {
    HandBuiltPlay* play = held();
    ASSERT_NE(play, nullptr);
    play->timeTxt = runtime::make<lumen::LumText>(0, 0, 400, std::string("Rizavu"));
    play->songLength = 125000;
    struct Case {
        const char* kind;
        double position;
        const char* shown;
    };
    const Case cases[] = {{"Song Name", 65500, "Rizavu"},
                          {"Time Left", 5000, "2:00"},
                          {"Time Elapsed", 65500, "1:05"},
                          {"Time Left", 130000, "0:00"}};
    for (const Case& c : cases) {
        ClientPrefs::timeBarType = c.kind;
        Conductor::songPosition = c.position;
        play->update(0);
        EXPECT_EQ(play->timeTxt->text, c.shown) << c.kind << " " << c.position;
    }
    EXPECT_NEAR(play->songPercent, 130000.0 / 125000, 1e-9);
    ClientPrefs::timeBarType = "Time Left";
}

TEST_F(FrameUpdate, TheResetKeyEmptiesHealthOnlyWhenAllowed) {
    PlayerSettings::init();
    struct Case {
        bool noReset, started, cutscene, ending, dead;
    };
    const Case cases[] = {{false, true, false, false, true},
                          {true, true, false, false, false},
                          {false, false, false, false, false},
                          {false, true, true, false, false},
                          {false, true, false, true, false}};
    for (const Case& c : cases) {
        HandBuiltPlay* play = held();
        ASSERT_NE(play, nullptr);
        ClientPrefs::noReset = c.noReset;
        play->startedCountdown = c.started;
        play->inCutscene = c.cutscene;
        play->endingSong = c.ending;
        play->paused = true;  // the clock stays put
        traces.clear();
        bmtest::pushNamedKeyDown("R");
        frame();
        bmtest::pushNamedKeyUp("R");
        frame();
        EXPECT_EQ(play->health <= 0, c.dead) << c.noReset << c.started << c.cutscene << c.ending;
        EXPECT_EQ(traced("RESET = True"), c.dead);
    }
    ClientPrefs::noReset = false;
}

// A script asking for the chart editor in a build without one leaves the song playing.
// No key of the play screen calls it; by name it pauses the song and switches straight to the
// chart editor on the chart being played.
TEST_F(FrameUpdate, OpenChartEditorPausesAndSwitchesToTheEditorOnTheChart) {
    HandBuiltPlay* play = held();
    ASSERT_NE(play, nullptr);
    PlayState::chartingMode = false;
    const Dynamic song = PlayState::SONG;
    play->openChartEditor();
    EXPECT_TRUE(play->paused);
    EXPECT_TRUE(PlayState::chartingMode);
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<editors::ChartingState*>(game->_state.get()) != nullptr; }, 3000));
    auto* editor = dynamic_cast<editors::ChartingState*>(game->_state.get());
    EXPECT_EQ(editor->_song.identity(), song.identity());
    EXPECT_FALSE(traced("no chart editor"));
}

}  // namespace
