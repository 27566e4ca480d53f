// The song clock: tempo arithmetic, the tempo-change map built from a chart's sections,
// time and step conversions, judging by hit window, and steps and beats followed from the
// time of a sound that is really playing.

#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.hpp"
#include "lumen/system/test_sound_fixture.hpp"
#include "runtime/Reflect.hpp"

namespace gametest {
namespace {

using runtime::Dynamic;

// Builds one chart section. changeBPM is written on each call, while bpm and sectionBeats are left
// out altogether when no value is passed, so tests can show what the map does with a section
// lacking those fields.
Dynamic section(std::optional<double> bpm = std::nullopt, bool change = false,
                std::optional<double> beats = std::nullopt) {
    Dynamic s = Dynamic::record();
    s.rec().set("changeBPM", change);
    if (bpm) s.rec().set("bpm", *bpm);
    if (beats) s.rec().set("sectionBeats", *beats);
    return s;
}
// Wraps the sections in a song record. The bpm here is the tempo the map starts from, before the
// first section's own fields are read.
Dynamic chart(double bpm, std::vector<Dynamic> sections) {
    return Dynamic::record({{"song", "Test"}, {"bpm", bpm}, {"notes", Dynamic::array(std::move(sections))}});
}
// The chart of the edge cases: 100 BPM, two 4-beat sections, then one at 200 BPM.
Dynamic changingChart() { return chart(100, {section(100), section(100), section(200, true), section(200)}); }

using ConductorTest = GameTest;

TEST_F(ConductorTest, StartValuesAndTempoChange) {
    EXPECT_DOUBLE_EQ(Conductor::bpm, 100);
    // A beat lasts 60000 / bpm milliseconds and a step a quarter of that: 600 and 150 at 100 BPM,
    // 500 and 125 at 120.
    EXPECT_DOUBLE_EQ(Conductor::crochet, 600);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 150);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 0);
    EXPECT_NEAR(Conductor::safeZoneOffset, 166.6666666, 1e-6);
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
    Conductor::mapBPMChanges(changingChart());
    Conductor::changeBPM(120);
    EXPECT_DOUBLE_EQ(Conductor::crochet, 500);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 125);
    EXPECT_EQ(Conductor::bpmChangeMap.size(), 1u);  // the map is not touched
}

TEST_F(ConductorTest, ChartsWithoutTempoChangesGiveAnEmptyMap) {
    // An entry needs both the flag and a different tempo. The 150 lacks the flag and is ignored,
    // so the tempo in force is still 100 when the flagged 100 arrives, and that changes nothing.
    Conductor::mapBPMChanges(chart(100, {section(100), section(150), section(100, true)}));
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
    EXPECT_DOUBLE_EQ(Conductor::getStep(1500), 10);
    EXPECT_DOUBLE_EQ(Conductor::getBeat(1500), 2.5);
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(8), 4800);
    // The time loses its fraction before the division, but the step keeps its own: 1537 / 150 is
    // about 10.25. The rounded beat below does drop to a whole number, 2.56 becoming 2.
    EXPECT_NEAR(Conductor::getStepRounded(1537.9), 1537.0 / 150, 1e-12);
    EXPECT_EQ(Conductor::getBeatRounded(1537.9), 2);
    EXPECT_DOUBLE_EQ(Conductor::getCrotchetAtTime(99999), 600);
    EXPECT_TRUE(traced("new BPM map BUDDY "));
}

TEST_F(ConductorTest, TempoChangeTable) {
    Conductor::mapBPMChanges(changingChart());
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    const BPMChangeRecord& r = Conductor::bpmChangeMap[0];
    // Two sections of 16 steps come before the change, so it sits at step 32 and 32 * 150 = 4800
    // ms. The fourth section has the same tempo and no flag, and adds no entry.
    EXPECT_EQ(r.stepTime, 32);
    EXPECT_DOUBLE_EQ(r.songTime, 4800);
    EXPECT_DOUBLE_EQ(r.bpm, 200);
    EXPECT_DOUBLE_EQ(r.stepCrochet, 75);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 100);  // the map leaves the current tempo alone

    // An entry applies from its exact time onward: 4799 still divides by 150, while 4875 gives 32
    // + 75 / 75 = 33 and 6000 gives 32 + 1200 / 75 = 48.
    struct Case {
        double time, step;
    } steps[] = {{0, 0}, {1500, 10}, {4799, 4799.0 / 150}, {4800, 32}, {4875, 33}, {6000, 48}};
    for (const Case& k : steps) EXPECT_DOUBLE_EQ(Conductor::getStep(k.time), k.step) << k.time;
    // Beats are turned into steps to find the entry. Beat 7 is step 28, before the change, so 28 *
    // 150 = 4200; beat 9 is step 36, so 4800 + 4 * 75 = 5100.
    struct Beat {
        double beat, ms;
    } beats[] = {{0, 0}, {7, 4200}, {8, 4800}, {9, 5100}, {10, 5400}};
    for (const Beat& k : beats) EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(k.beat), k.ms) << k.beat;
    EXPECT_DOUBLE_EQ(Conductor::getCrotchetAtTime(5000), 300);

    // Before the first entry the current tempo counts, not the chart's.
    Conductor::changeBPM(200);
    EXPECT_DOUBLE_EQ(Conductor::getStep(1500), 20);
    // A later menu that only sets its tempo still meets the old chart's change.
    Conductor::changeBPM(150);
    // At 150 BPM alone this would be 48.75 steps. The entry left in the map wins, because
    // changeBPM does not clear it.
    EXPECT_DOUBLE_EQ(Conductor::getStep(4875), 33);
}

TEST_F(ConductorTest, SectionLengthsRoundHalfUp) {
    // Steps are beats times four, rounded: 2.1 gives 8.4 and so 8, 2.125 gives 8.5 and so 9. A
    // missing length counts as four beats.
    struct Case {
        std::optional<double> beats;
        int steps;
    } cases[] = {{3, 12}, {2.1, 8}, {2.125, 9}, {std::nullopt, 16}};
    for (const Case& k : cases) {
        // The second section changes tempo, so its entry's step is the first one's length.
        Conductor::mapBPMChanges(chart(100, {section(100, false, k.beats), section(200, true)}));
        ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
        EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, k.steps);
        // The time is summed from the rounded steps, not the raw beats: 2.125 beats come to 9 *
        // 150 = 1350 ms, not 1275, which keeps step and time in agreement.
        EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 150.0 * k.steps);
    }
    const Dynamic c = chart(100, {section(100, false, 3), section(100)});
    EXPECT_DOUBLE_EQ(Conductor::getSectionBeats(c, 0), 3);
    EXPECT_DOUBLE_EQ(Conductor::getSectionBeats(c, 1), 4);
    // An index past either end gives the default of four beats instead of failing.
    EXPECT_DOUBLE_EQ(Conductor::getSectionBeats(c, 2), 4);
    EXPECT_DOUBLE_EQ(Conductor::getSectionBeats(c, -1), 4);
}

TEST_F(ConductorTest, ATempoChangeWithoutATempoKeepsTheOneInForce) {
    // The first section is flagged but names no tempo, so it adds no entry and 100 stays in force.
    // The change to 200 then lands after 16 steps of 150 ms, at 2400.
    Conductor::mapBPMChanges(chart(100, {section(std::nullopt, true), section(200, true), section()}));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 16);
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 2400);
    EXPECT_DOUBLE_EQ(Conductor::getStep(2400 + 750), 26);
}

TEST_F(ConductorTest, EmptySectionsCountAsFourBeats) {
    // The first section is null rather than a record, and still takes up 16 steps.
    Conductor::mapBPMChanges(chart(100, {Dynamic(), section(200, true)}));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 16);
}

TEST_F(ConductorTest, JudgingByHitWindow) {
    auto tier = [](std::optional<int> window, const char* name) {
        Dynamic t = Dynamic::record({{"name", name}});
        // The window is stored as an explicit null when unset, so the field exists but holds no
        // number.
        t.rec().set("hitWindow", window ? Dynamic(*window) : Dynamic());
        return t;
    };
    // Order matters, since the first tier whose window covers the difference is taken, limits
    // included. A null window is passed over, and the last tier catches whatever is left even
    // though its own window is 0.
    const Dynamic tiers =
        Dynamic::array({tier(45, "sick"), tier(std::nullopt, "unset"), tier(90, "good"), tier(135, "bad"), tier(0, "shit")});
    struct Case {
        double diff;
        const char* name;
    } cases[] = {{0, "sick"}, {45, "sick"}, {45.01, "good"}, {90, "good"}, {135, "bad"}, {135.5, "shit"}, {1000, "shit"}};
    for (const Case& k : cases)
        EXPECT_EQ(Conductor::judgeNoteIn(tiers, k.diff).rec().get("name").toString(), k.name) << k.diff;
    EXPECT_TRUE(Conductor::judgeNoteIn(Dynamic::array(), 10).isNull());
    EXPECT_TRUE(Conductor::judgeNote(Dynamic(), 10).isNull());  // no play screen running
}

TEST_F(ConductorTest, ScriptsReadAndWriteTheClockByName) {
    const Dynamic klass = Dynamic::classValue(runtime::Type::resolveClass("Conductor"));
    runtime::Reflect::setProperty(klass, "songPosition", 1234.5);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 1234.5);
    Conductor::mapBPMChanges(changingChart());
    const Dynamic map = runtime::Reflect::getProperty(klass, "bpmChangeMap");
    ASSERT_TRUE(map.isArray());
    EXPECT_EQ(map.arr().get(0).rec().get("stepTime").toInt(), 32);
    // An entry written without its time never matches a lookup by time.
    Dynamic noTime = Dynamic::record({{"stepTime", 8}, {"bpm", 300}, {"stepCrochet", 50}});
    // Writing the property replaces the whole map, so the entry made from the chart is gone and
    // 1500 / 150 = 10 at the current 100 BPM.
    runtime::Reflect::setProperty(klass, "bpmChangeMap", Dynamic::array({noTime}));
    EXPECT_DOUBLE_EQ(Conductor::getStep(1500), 10);
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(1), 600);  // step 4 is before its step
    const Dynamic args[] = {Dynamic(4800)};
    EXPECT_DOUBLE_EQ(runtime::Reflect::callMethod(klass, "getStep", args).toFloat(), 32);
}

// Steps and beats followed from a playing sound, the way the beat-aware screens read them.
class PlayingClock : public lumen::test::SoundFixture {
protected:
    // The clock lives in static members that outlast a test, so it is set up afresh on both sides
    // of each one.
    void SetUp() override {
        SoundFixture::SetUp();
        Conductor::staticInit();
    }
    void TearDown() override {
        Conductor::staticInit();
        SoundFixture::TearDown();
    }
};

TEST_F(PlayingClock, StepAndBeatHitsFollowTheSongTimeAcrossATempoChange) {
    ASSERT_TRUE(soundtest::writeTone(dir / "song.ogg", 330, 3.0));
    // 120 BPM for one section (2 s, 125 ms a step), then 240 BPM (62.5 ms a step).
    Conductor::mapBPMChanges(chart(120, {section(120), section(240, true), section(240)}));
    Conductor::changeBPM(120);
    // The earliest time of a step, used below as the bounds of its hit. Step 16 is 2000 ms by
    // either formula; step 24 is 2000 + 8 * 62.5 = 2500.
    auto start = [](int step) { return step <= 16 ? step * 125.0 : 2000 + (step - 16) * 62.5; };

    auto song = runtime::make<lumen::LumSound>();
    song->loadEmbedded(Dynamic(file("song.ogg")));
    song->play();
    lumen::LumG::sound->get_list()->add(song.get());
    struct Hit {
        int step;
        double at;
    };
    std::vector<Hit> stepHits;
    std::vector<int> beatHits;
    int curStep = 0;
    // Starts below zero so that a first reading of 0 passes the check against running back.
    double lastPos = -1;
    // A song that stalls fails the test here instead of looping for good.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto last = std::chrono::steady_clock::now();
    // Ends well past the change at 2000 ms, yet before the three-second tone runs out.
    while (lastPos < 2600) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the song stopped at " << lastPos;
        soundtest::sleepMs(4);
        const auto now = std::chrono::steady_clock::now();
        lumen::LumG::sound->update(std::chrono::duration<double>(now - last).count());
        last = now;
        Conductor::songPosition = song->get_time();
        ASSERT_GE(Conductor::songPosition, lastPos) << "song time never runs back";
        lastPos = Conductor::songPosition;
        const BPMChangeRecord r = Conductor::getBPMFromSeconds(Conductor::songPosition);
        // Counts on from the last change: at 2100 ms this is 16 + floor(100 / 62.5) = 17.
        const int step = int(r.stepTime + std::floor((Conductor::songPosition - r.songTime) / r.stepCrochet));
        if (step != curStep) {
            curStep = step;
            if (step > 0) {
                stepHits.push_back({step, Conductor::songPosition});
                if (step % 4 == 0) beatHits.push_back(step / 4);
            }
        }
    }
    song->stop();

    ASSERT_GE(stepHits.size(), 10u);
    EXPECT_GE(stepHits.back().step, 24);  // past the change: 16 + 600 / 62.5
    for (size_t i = 0; i < stepHits.size(); ++i) {
        const Hit& h = stepHits[i];
        if (i > 0) { EXPECT_GT(h.step, stepHits[i - 1].step); }
        EXPECT_GE(h.at, start(h.step)) << "step " << h.step << " fired early";
        EXPECT_LT(h.at, start(h.step + 1)) << "step " << h.step << " fired late";
    }
    for (size_t i = 1; i < beatHits.size(); ++i) EXPECT_GT(beatHits[i], beatHits[i - 1]);
    // Beat 5 is step 20, due at 2250 ms; beat 4 falls on the change itself and would prove less.
    EXPECT_NE(std::find(beatHits.begin(), beatHits.end(), 5), beatHits.end()) << "a beat after the change";
}

}  // namespace
}  // namespace gametest
