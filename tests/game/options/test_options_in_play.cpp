// Settings the options lists change, seen where they act on the play screen of the built-in
// song "rizavu", entered as free play enters it and started a little before three of its own
// player notes (the rest of its notes and its vocals taken out, so nothing else is judged or
// heard): downscroll puts the receptors at the bottom, the "Sick!" window and the rating
// offset decide the tier of a key press at a fixed time from its note, the hit sound's volume
// is heard in OpenAL's wave output, and the frame-rate row sets the frames drawn per second.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "game/play/e2e/SongRun.hpp"
#include "platform/Application.hpp"
#include "platform/Timer.hpp"
#include "source/Note.hpp"
#include "source/Rating.hpp"
#include "source/StrumNote.hpp"
#include "source/options/GraphicsSettingsSubState.hpp"
#include "source/options/Option.hpp"
#include "support/SoundTestSupport.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

// The song's own player notes kept (none of them held), with the key of their lane.
struct KeptNote {
    double time;
    int lane;
    const char* key;
};
constexpr KeptNote kNotes[] = {{8720.93, 1, "Down"}, {9593.023, 0, "Left"}, {10465.116, 3, "Right"}};

class OptionsInPlay : public e2etest::SongRun {
protected:
    void shapeChart(Dynamic& song) override {
        runtime::Reflect::setField(song, "needsVoices", Dynamic(false));
        for (const Dynamic& section : runtime::Reflect::field(song, "notes").arr().items) {
            const bool mustHit = runtime::Reflect::field(section, "mustHitSection").toBool();
            auto& entries = runtime::Reflect::field(section, "sectionNotes").arr().items;
            std::erase_if(entries, [&](const Dynamic& note) {
                const double time = note.arr().items[0].toFloat();
                const int32_t data = note.arr().items[1].toInt();
                if (data < 0 || (data > 3) == mustHit) return true;
                for (const KeptNote& k : kNotes)
                    if (std::abs(time - k.time) < 0.01) return false;
                return true;
            });
        }
    }
    // The screen playing from a little before the first kept note.
    PlayState* start() {
        PlayState::startOnTime = 8000;
        PlayState* ps = enterSong("rizavu", 1, false);
        if (!ps) return nullptr;
        EXPECT_TRUE(runUntil([&] { return songPlaying(); }, 15000));
        return ps;
    }
    // From here on the song clock runs on the frames of the test clock, 17 ms each, so that a
    // press lands where it is meant to: the instrumental is taken away (its playback position
    // would be the clock, and that moves with the machine's load).
    void onTestClock() {
        if (LumG::sound->music) LumG::sound->music->stop();
        LumG::sound->music = nullptr;
        now = e2etest::realMs();
        platform::setTimerSource([this] { return now; });
    }
    runtime::Ref<Note> waitForNote(size_t i, const std::function<bool()>& until,
                                   const std::function<void()>& each = {}) {
        runtime::Ref<Note> note;
        const bool near = runUntil(
            [&] {
                if (!note && play->notes)
                    for (const auto& n : play->notes->members)
                        if (n && n->mustPress && std::abs(n->strumTime - kNotes[i].time) < 1) note = n;
                return note && until();
            },
            20000, each);
        EXPECT_TRUE(near) << "note " << i;
        return near ? note : nullptr;
    }
    void tapLane(size_t i) {
        bmtest::pushNamedKeyDown(kNotes[i].key);
        frame();
        bmtest::pushNamedKeyUp(kNotes[i].key);
        frame();
    }
    // On the test clock: the kept note `i` pressed `lateMs` after its time (negative: early),
    // as a key event that arrives then; the tier it was judged.
    std::string pressedAt(size_t i, double lateMs) {
        const double target = kNotes[i].time + lateMs;
        constexpr double step = 17;
        // Up to the last frame that ends before the press; the next frame is stretched so that
        // the key arrives at the target.
        const runtime::Ref<Note> note = waitForNote(i, [&] { return Conductor::songPosition + 2 * step > target; });
        if (!note) return "";
        now += int(std::lround(target - (Conductor::songPosition + step)));
        tapLane(i);
        return note->rating;
    }
};

// ---- receptors ----

class ScrollDirection : public OptionsInPlay, public ::testing::WithParamInterface<bool> {};

TEST_P(ScrollDirection, TheReceptorsStandAtTheTopOrWithDownscrollAtTheBottom) {
    const bool down = GetParam();
    ClientPrefs::downScroll = down;
    ASSERT_NE(start(), nullptr);
    // Only the receptors drawn: the stage camera and every other HUD piece hidden.
    play->camGame->set_visible(false);
    for (const auto& m : play->members)
        if (m && m.get() != play->strumLineNotes.get()) m->set_visible(false);
    // The song's show fades the HUD in over its first bars.
    ASSERT_TRUE(runUntil([&] { return play->camHUD->alpha >= 1; }, 10000));
    const auto pic = shot();
    auto lit = [&](double y0, double y1) {
        int n = 0;
        for (double y = y0; y < y1; y += 4)
            for (double x = 660; x < 1260; x += 4)
                if (overlaytest::brightness(at(*pic, x, y)) > 150) ++n;
        return n;
    };
    const int top = lit(40, 170), bottom = lit(560, 690);
    for (const auto& strum : play->playerStrums->members) EXPECT_NEAR(strum->y, down ? 570 : 50, 1);
    if (down) {
        EXPECT_GT(bottom, 200);
        EXPECT_EQ(top, 0);
    } else {
        EXPECT_GT(top, 200);
        EXPECT_EQ(bottom, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ScrollDirection, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Downscroll" : "Upscroll"; });

// ---- judging ----

struct Press {
    int32_t ratingOffset;
    double lateMs;
    const char* tier;
};
struct JudgeCase {
    const char* name;
    int32_t sickWindow;
    Press first, second;
};

class JudgedTier : public OptionsInPlay, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(JudgedTier, TheSickWindowAndTheRatingOffsetDecideTheTierOfAPress) {
    const JudgeCase& c = GetParam();
    ClientPrefs::sickWindow = c.sickWindow;
    ASSERT_NE(start(), nullptr);
    onTestClock();
    ASSERT_EQ(play->ratingsData[0]->hitWindow.toInt(), c.sickWindow);
    int i = 0;
    for (const Press& p : {c.first, c.second}) {
        SCOPED_TRACE(i);
        ClientPrefs::ratingOffset = p.ratingOffset;  // read at each press
        EXPECT_EQ(pressedAt(size_t(i), p.lateMs), p.tier) << p.lateMs << " ms late, offset " << p.ratingOffset;
        ++i;
    }
    EXPECT_EQ(play->songMisses, 0);
}

// 30 ms late is inside the default 45 ms "Sick!" window but not inside 15 ms; a rating offset
// of 30 ms makes that press count as on time, and the same offset makes an on-time press late.
INSTANTIATE_TEST_SUITE_P(Settings, JudgedTier,
                         ::testing::Values(JudgeCase{"DefaultWindow", 45, {0, 30, "sick"}, {0, -30, "sick"}},
                                           JudgeCase{"NarrowWindow", 15, {0, 30, "good"}, {30, 30, "sick"}},
                                           JudgeCase{"NarrowWindowEarly", 15, {0, -30, "good"}, {30, 0, "good"}}),
                         [](const auto& info) { return info.param.name; });

// ---- hit sound ----

class HitSound : public OptionsInPlay {
protected:
    void beforeGame() override {
        OptionsInPlay::beforeGame();
        wave = std::make_unique<soundtest::WaveOutput>("options_hitsound");
    }
    std::unique_ptr<soundtest::WaveOutput> wave;
};

TEST_F(HitSound, EachHitIsHeardAtTheVolumeSetAtThatMoment) {
    SOUNDTEST_REQUIRE_WAVE(*wave);
    ASSERT_NE(start(), nullptr);
    onTestClock();  // which also takes the instrumental away, so only the hits are heard
    soundtest::sleepMs(300);
    const double volumes[] = {0, 0.3, 1};
    for (size_t i = 0; i < 3; ++i) {
        ClientPrefs::hitsoundVolume = volumes[i];
        EXPECT_EQ(pressedAt(i, 0), "sick") << i;
        soundtest::sleepMs(500);  // the song waits on the test clock; the mixer runs on
    }
    EXPECT_EQ(play->songMisses, 0);

    platform::SoundDevice::close();
    const soundtest::Mix m = soundtest::readWave(wave->file);
    ASSERT_TRUE(m.ok());
    // The last two runs of sound are the two audible hits, the first one at 0 is silent; a
    // run before them can only be the instrumental's first moment before it was taken away.
    const auto seg = soundtest::segments(m, 4800);
    ASSERT_GE(seg.size(), 2u);
    ASSERT_LE(seg.size(), 3u);
    auto loudest = [&](const std::pair<size_t, size_t>& s) {
        return std::max(soundtest::peak(m.left, s.first, s.second), soundtest::peak(m.right, s.first, s.second));
    };
    const double quiet = loudest(seg[seg.size() - 2]), loud = loudest(seg.back());
    EXPECT_GT(quiet, 0.01);
    EXPECT_NEAR(loud / quiet, 1 / 0.3, 0.4);
    EXPECT_GT(double(seg.back().first - seg[seg.size() - 2].first) / m.rate, 0.4);  // the wait between them
}

// ---- frame rate ----

class FrameRate : public OptionsInPlay {
protected:
    // Frames per second drawn one after the other without pacing: what this machine can do.
    double unpacedPerSecond(int frames) {
        const auto from = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) app->step();
        return frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    }
    // Frames drawn per second while the application's own loop paces `frames` frames: over
    // the whole run, from the first drawing to the last, and from the median time between two
    // drawings, which the frames a busy machine holds back do not move.
    struct Drawn {
        double perSecond = 0, paced = 0;
    };
    Drawn drawnPerSecond(int frames) {
        using Clock = std::chrono::steady_clock;
        std::vector<Clock::time_point> at;
        const platform::ListenerId id = app->stage().addRenderCallback([&](platform::Renderer&) { at.push_back(Clock::now()); });
        app->run(frames);
        app->stage().removeRenderCallback(id);
        Drawn d;
        if (at.size() < 3) return d;
        d.perSecond = double(at.size() - 1) / std::chrono::duration<double>(at.back() - at.front()).count();
        std::vector<double> gaps;
        for (size_t i = 1; i < at.size(); ++i) gaps.push_back(std::chrono::duration<double>(at[i] - at[i - 1]).count());
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        d.paced = 1 / gaps[gaps.size() / 2];
        return d;
    }
};

TEST_F(FrameRate, TheFrameRateRowSetsTheFramesDrawnPerSecond) {
    ASSERT_NE(start(), nullptr);
    // Only the receptors drawn, so that drawing in software does not cap the rate.
    play->camGame->set_visible(false);
    for (const auto& m : play->members)
        if (m && m.get() != play->strumLineNotes.get()) m->set_visible(false);

    // The graphics list's row, changed as a press changes it.
    auto list = runtime::make<options::GraphicsSettingsSubState>();
    runtime::Ref<options::Option> row;
    for (const auto& r : list->optionsArray)
        if (r->variable == "framerate") row = r;
    ASSERT_TRUE(row);
    auto setRate = [&](int rate) {
        row->setValue(Dynamic(rate));
        row->change();
        EXPECT_EQ(LumG::drawFramerate, rate);
        EXPECT_EQ(LumG::updateFramerate, rate);
    };

    // Rounds of two seconds at the start-up rate (then 60 again through the row) and two at 90,
    // each beside what the machine draws unpaced just then. A busy moment takes frames off a
    // round but never adds any: no round goes past either rate. The change shows in the time
    // between two drawings, judged by its median in the round nearest to one and a half.
    double before = 0, after = 0, most = 0;
    for (int round = 0; round < 5; ++round) {
        if (round > 0) setRate(60);
        const double free1 = unpacedPerSecond(30);
        const Drawn slow = drawnPerSecond(120);
        setRate(90);
        const Drawn fast = drawnPerSecond(180);
        const double free2 = unpacedPerSecond(30);
        EXPECT_LE(slow.perSecond, 63) << "round " << round;
        EXPECT_LE(fast.perSecond, 94) << "round " << round;
        most = std::max(most, std::min(free1, free2));
        if (slow.paced > 0 && (before == 0 || std::abs(fast.paced / slow.paced - 1.5) < std::abs(after / before - 1.5))) {
            before = slow.paced;
            after = fast.paced;
        }
        if (most >= 110 && std::abs(after / before - 1.5) <= 0.15) break;
    }
    if (most < 110) GTEST_SKIP() << "this machine draws only " << most << " frames a second here";
    // Half as many again.
    EXPECT_NEAR(after / before, 1.5, 0.15) << before << " then " << after << " frames a second";
    EXPECT_EQ(state<PlayState>(), play);
}

}  // namespace
