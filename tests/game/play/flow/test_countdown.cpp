// The countdown as seen and heard: receptors built on both sides, the four intro sounds one
// beat apart in the mixer's output with the music on the fifth beat, the three pictures on
// screen in their beats, a script veto of the start, and the song clock through it all.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/play/flow/FlowFixture.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "source/ClientPrefs.hpp"
#include "platform/SoundChannel.hpp"
#include "support/SoundTestSupport.hpp"

using namespace flowtest;

namespace {

class Countdown : public FlowWindow {
protected:
    void beforeGame() override { wave = std::make_unique<soundtest::WaveOutput>("countdown"); }
    std::unique_ptr<soundtest::WaveOutput> wave;

    // Lit pixels in a box around the screen's centre, where the pictures are centred.
    int litNearCentre(const platform::BitmapData& shot) const {
        const auto& mode = *LumG::scaleMode;
        int lit = 0;
        for (int gy = 300; gy < 420; gy += 4)
            for (int gx = 540; gx < 740; gx += 4) {
                const uint32_t c =
                    shot.getPixel32(int(mode.offset->x + gx * mode.scale->x), int(mode.offset->y + gy * mode.scale->y));
                lit += (c & 0xFFFFFF) != 0;
            }
        return lit;
    }
};

TEST_F(Countdown, FiveTicksOneBeatApartWithPicturesAndSoundsThenTheSongStarts) {
    SOUNDTEST_REQUIRE_WAVE(*wave);
    HandBuiltPlay* play = openPlay(chart("rizavu", 120, 1), 120);
    ASSERT_NE(play, nullptr);
    play->cacheCountdown();

    play->startCountdown();
    EXPECT_TRUE(play->startedCountdown);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, -2500);
    ASSERT_EQ(play->strumLineNotes->length, 8);
    const double xs[] = {92, 204, 316, 428, 732, 844, 956, 1068};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(play->strumLineNotes->members[size_t(i)]->x, xs[i]) << i;
    ASSERT_TRUE(play->startTimer);
    EXPECT_DOUBLE_EQ(play->startTimer->time, 0.5);
    // The frame in which each tick came: its real time, the song clock and the frame's step.
    struct Tick {
        int from, to;
        double songPosition, elapsed;
    };
    std::vector<Tick> ticks;
    struct {
        int from = 0, to = 0;
    } songFrame;  // the frame that started the song
    const Ref<lumen::LumTimer> timer = play->startTimer;
    afterFrame = [&](int from, int to) {
        while (int(ticks.size()) < timer->get_elapsedLoops())
            ticks.push_back({from, to, Conductor::songPosition, LumG::elapsed});
        if (songFrame.to == 0 && !play->startingSong) songFrame = {from, to};
    };

    // Before the first picture (ticks at -2000 and -1500 ms of song time).
    ASSERT_TRUE(runUntil([&] { return Conductor::songPosition > -2250; }, 2000));
    EXPECT_FALSE(play->countdownReady);
    EXPECT_LT(litNearCentre(*shot()), 5) << "nothing is in the middle before the first picture";

    // Each picture in its beat, drawn just below the notes.
    struct Beat {
        double from;
        Ref<lumen::LumSprite> PlayState::*field;
    };
    const Beat beats[] = {{-1400, &PlayState::countdownReady}, {-900, &PlayState::countdownSet}, {-400, &PlayState::countdownGo}};
    for (const Beat& b : beats) {
        ASSERT_TRUE(runUntil([&] { return Conductor::songPosition > b.from; }, 2000));
        const Ref<lumen::LumSprite> picture = play->*(b.field);
        ASSERT_TRUE(picture) << b.from;
        EXPECT_EQ(play->indexOf(picture.get()) + 1, play->indexOf(play->notes.get())) << b.from;
        EXPECT_GT(picture->alpha, 0.5) << "early in its fade";
        EXPECT_GT(litNearCentre(*shot()), 40) << "the picture shows at " << b.from;
    }

    // The fifth beat starts the song; the clock then reads the music.
    ASSERT_TRUE(runUntil([&] { return !play->startingSong; }, 2000));
    lumen::LumSound* music = LumG::sound->music.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->get_playing());
    EXPECT_GT(play->songLength, 100000);
    runFor(300);
    // A frame's update takes the music's position as the clock: it lies between the positions
    // read just before and just after that frame, however long a busy machine makes the frame.
    const double musicBefore = music->channel()->position();
    pacedFrame();
    const double musicAfter = music->channel()->position();
    EXPECT_GE(Conductor::songPosition, musicBefore - 20);
    EXPECT_LE(Conductor::songPosition, musicAfter + 20);
    EXPECT_GT(Conductor::songPosition, 200);
    EXPECT_EQ(play->countdownGo->alpha, 0) << "faded out";
    music->stop();
    runFor(100);

    platform::SoundDevice::close();
    const soundtest::Mix m = soundtest::readWave(wave->file);
    ASSERT_TRUE(m.ok());
    const auto seg = soundtest::segments(m, 2400);
    ASSERT_GE(seg.size(), 4u);
    const double ms = m.rate / 1000.0;
    const double first = seg[0].first / ms;
    // intro3, intro2 and intro1 (0.3 s each) on beats 1 to 3, introGo (0.5 s) on beat 4, running
    // straight into the music on beat 5. The ticks come one beat apart on the game's clock, each
    // in the frame that passes its beat; each is heard when the frame that played it ran, which
    // a busy machine can hold back.
    ASSERT_GE(ticks.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Tick& t = ticks[size_t(i)];
        const double step = 1000 * std::max(t.elapsed, ticks[0].elapsed);
        EXPECT_NEAR(t.songPosition - ticks[0].songPosition, 500.0 * i, step + 1) << "tick " << i;
        const double heard = seg[size_t(i)].first / ms - first;
        EXPECT_GE(heard, t.from - ticks[0].to - 45) << "tick " << i;
        EXPECT_LE(heard, t.to - ticks[0].from + 45) << "tick " << i;
        if (i < 3) { EXPECT_NEAR((seg[size_t(i)].second - seg[size_t(i)].first) / ms, 300, 40) << "tick " << i; }
    }
    // introGo runs straight into the music, which starts in the frame that starts the song: a
    // busy machine can hold that frame back past introGo's end, and the music then follows a gap.
    const double go = (seg[3].second - seg[3].first) / ms;
    if (go > 500 + 250) return;  // introGo, then the music until it stopped
    EXPECT_NEAR(go, 500, 40) << "introGo";
    ASSERT_GE(seg.size(), 5u) << "no music after introGo";
    ASSERT_GT(songFrame.to, 0);
    const double musicAt = seg[4].first / ms - first;
    EXPECT_GE(musicAt, songFrame.from - ticks[0].to - 45);
    EXPECT_LE(musicAt, songFrame.to - ticks[0].from + 45);
    EXPECT_GT((seg[4].second - seg[4].first) / ms, 250) << "the music until it stopped";
}

TEST_F(Countdown, ASkippedCountdownStartsTheSongOnTheNextFrame) {
    HandBuiltPlay* play = openPlay(chart("rizavu", 120, 1), 120);
    ASSERT_NE(play, nullptr);
    play->skipCountdown = true;
    play->startCountdown();
    EXPECT_FALSE(play->startTimer) << "no ticks";
    EXPECT_TRUE(play->skipArrowStartTween);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 0);
    for (const Ref<StrumNote>& s : play->strumLineNotes->members) EXPECT_DOUBLE_EQ(s->y, 50) << "no slide in";
    frame();
    EXPECT_FALSE(play->startingSong) << "the song starts on the next frame";
    // A second start only asks the scripts again: nothing is built twice.
    play->startCountdown();
    EXPECT_EQ(play->strumLineNotes->length, 8);
    if (LumG::sound->music) LumG::sound->music->stop();
}

TEST_F(Countdown, ReceptorsSlideInOutsideStoryModeAndTakeTheirAlphaInIt) {
    struct Case {
        bool story, middle, opponentStrums;
        double opponentAlpha;
        double xs[8];
    };
    const Case cases[] = {
        {false, false, true, 1, {92, 204, 316, 428, 732, 844, 956, 1068}},
        {true, true, false, 0, {82, 194, 971, 1083, 412, 524, 636, 748}},
        {true, true, true, 0.35, {82, 194, 971, 1083, 412, 524, 636, 748}},
    };
    for (const Case& c : cases) {
        PlayState::isStoryMode = c.story;
        ClientPrefs::middleScroll = c.middle;
        ClientPrefs::opponentStrums = c.opponentStrums;
        HandBuiltPlay* play = openPlay(chart("rizavu", 120, 1), 120);
        ASSERT_NE(play, nullptr);
        play->generateStaticArrows(0);
        play->generateStaticArrows(1);
        ASSERT_EQ(play->strumLineNotes->length, 8);
        for (int i = 0; i < 8; ++i) {
            StrumNote* s = play->strumLineNotes->members[size_t(i)].get();
            EXPECT_DOUBLE_EQ(s->x, c.xs[i]) << i;
            if (c.story) {
                EXPECT_DOUBLE_EQ(s->y, 50);
                EXPECT_DOUBLE_EQ(s->alpha, i < 4 ? c.opponentAlpha : 1) << i;
            } else {
                EXPECT_DOUBLE_EQ(s->y, 40) << "starts 10 above, then slides down";
            }
        }
        if (!c.story) {
            runFor(2300);  // the last lane waits 1.1 s and slides for 1 s
            for (const Ref<StrumNote>& s : play->strumLineNotes->members) EXPECT_NEAR(s->y, 50, 1e-6);
        }
    }
    PlayState::isStoryMode = false;
    ClientPrefs::middleScroll = false;
    ClientPrefs::opponentStrums = true;
}

}  // namespace
