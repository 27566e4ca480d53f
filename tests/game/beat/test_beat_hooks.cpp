// Screens and overlays follow the song clock: step, beat and section hooks fire at the right
// song positions as the clock moves, across a tempo change and seeks backwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameFixture.hpp"
#include "lumen/LumG.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Json.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "source/Conductor.hpp"
#include "source/MusicBeatState.hpp"
#include "source/MusicBeatSubstate.hpp"
#include "source/PlayState.hpp"

using lumen::LumG;

namespace {

std::vector<std::string>& hooks() {
    static std::vector<std::string> log;
    return log;
}

class HookState : public MusicBeatState {
    RT_CLASS(HookState)
public:
    HookState() { persistentUpdate = true; }  // keeps counting under its fade-in
    void stepHit() override {
        hooks().push_back("step " + std::to_string(curStep));
        MusicBeatState::stepHit();
    }
    void beatHit() override { hooks().push_back("beat " + std::to_string(curBeat)); }
    void sectionHit() override { hooks().push_back("section " + std::to_string(curSection)); }
};

class HookOverlay : public MusicBeatSubstate {
public:
    void beatHit() override { hooks().push_back("overlay beat " + std::to_string(curBeat)); }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "|") + l;
    return out;
}

class BeatHooks : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        hooks().clear();
    }
    void TearDown() override {
        PlayState::SONG = runtime::Dynamic();
        GameTest::TearDown();
    }
    void loadChart(const char* json) {
        PlayState::SONG = runtime::parseJson(json);
        Conductor::changeBPM(PlayState::SONG.rec().get("bpm").toFloat());
        Conductor::mapBPMChanges(PlayState::SONG);
    }
    HookState* openHookState() {
        LumG::switchState(runtime::make<HookState>().get());
        engineStep();
        auto* s = current<HookState>();
        EXPECT_NE(s, nullptr);
        return s;
    }
};

TEST_F(BeatHooks, PositionBecomesStepsAndBeatsWithTheNoteDelay) {
    struct Case {
        double position;
        int32_t noteOffset;
        int32_t step;
        double decStep;
        int32_t beat;
        double decBeat;
    };
    const Case cases[] = {
        {1500, 0, 10, 10, 2, 2.5},
        {1499, 0, 9, 9.99333333, 2, 2.49833333},
        {1500, 20, 9, 9.86666667, 2, 2.46666667},
        {-300, 0, -2, -2, -1, -0.5},
        {0, 0, 0, 0, 0, 0},
    };
    HookState state;
    for (const Case& c : cases) {
        Conductor::songPosition = c.position;
        ClientPrefs::noteOffset = c.noteOffset;
        state.updateCurStep();
        state.updateBeat();
        EXPECT_EQ(state.curStep, c.step) << c.position << " delay " << c.noteOffset;
        EXPECT_NEAR(state.curDecStep, c.decStep, 1e-6) << c.position;
        EXPECT_EQ(state.curBeat, c.beat) << c.position;
        EXPECT_NEAR(state.curDecBeat, c.decBeat, 1e-6) << c.position;
    }
}

TEST_F(BeatHooks, HooksFollowTheClockAcrossATempoChangeAndSeeksBack) {
    // 100 BPM (150 ms a step) for the first section, then 200 BPM (75 ms a step).
    loadChart(R"({"song":"Test","bpm":100,"notes":[{"sectionBeats":4},
                 {"sectionBeats":4,"changeBPM":true,"bpm":200},{"sectionBeats":4},{"sectionBeats":4}]})");
    HookState* state = openHookState();
    ASSERT_NE(state, nullptr);
    bindMainSlot();

    struct Row {
        double position;
        const char* hooks;
        int32_t step, beat, section, stepsToDo;
    };
    const Row rows[] = {
        {0, "", 0, 0, 0, 0},
        {150, "step 1", 1, 0, 0, 16},
        {600, "step 4|beat 1", 4, 1, 0, 16},
        {1499, "step 9", 9, 2, 0, 16},  // step 8 was passed: no beat for it
        {2400, "step 16|beat 4|section 1", 16, 4, 1, 32},
        {2475, "step 17", 17, 4, 1, 32},
        {3525, "step 31", 31, 7, 1, 32},
        {3600, "step 32|beat 8|section 2", 32, 8, 2, 48},
        {3600, "", 32, 8, 2, 48},                    // the same step again: nothing
        {1500, "step 10", 10, 2, 0, 16},             // back into the first section: rolled back, no hook
        {-300, "", -2, -1, 0, 16},                   // a countdown: no hooks, no rollback
        {0, "", 0, 0, 0, 16},                        // step 0 from below gives nothing either
        {7000, "step 77|section 1|section 2|section 3|section 4", 77, 19, 4, 80},  // one frame, four sections
        {2475, "step 17", 17, 4, 1, 32},             // back: rolled back to section 1 without a hook
    };
    for (const Row& r : rows) {
        hooks().clear();
        Conductor::songPosition = r.position;
        engineStep();
        EXPECT_EQ(joined(hooks()), r.hooks) << "at " << r.position;
        EXPECT_EQ(state->curStep, r.step) << "at " << r.position;
        EXPECT_EQ(state->curBeat, r.beat) << "at " << r.position;
        EXPECT_EQ(state->curSection, r.section) << "at " << r.position;
        EXPECT_EQ(state->stepsToDo, r.stepsToDo) << "at " << r.position;
    }
    // Every frame copies the full-screen flag into the main slot's data.
    EXPECT_TRUE(LumG::save->data.rec().get("fullscreen").isBool());
}

TEST_F(BeatHooks, SectionLengthsRoundHalvesUpAndMissingBeatsCountFour) {
    loadChart(R"({"song":"Test","bpm":100,"notes":[{"sectionBeats":2.125},{"mustHitSection":true},{"sectionBeats":3}]})");
    HookState* state = openHookState();
    ASSERT_NE(state, nullptr);
    const struct {
        double position;
        const char* hooks;
        int32_t section, stepsToDo;
    } rows[] = {
        {1200, "step 8|beat 2", 0, 9},                // two beats and an eighth: 8.5 steps, rounded up to 9
        {1350, "step 9|section 1", 1, 25},            // no sectionBeats: 4 beats
        {3750, "step 25|section 2", 2, 37},           // 3 beats: 12 steps
        {150 * 41, "step 41|section 3", 3, 53},       // past the chart's end: 4 beats a section
    };
    for (const auto& r : rows) {
        hooks().clear();
        Conductor::songPosition = r.position;
        engineStep();
        EXPECT_EQ(joined(hooks()), r.hooks) << r.position;
        EXPECT_EQ(state->curSection, r.section) << r.position;
        EXPECT_EQ(state->stepsToDo, r.stepsToDo) << r.position;
    }
}

// A clock that leaps far past the chart (a script's huge playback rate) passes the uniform
// sections after it in one count: the section numbers come out as one by one, in a few calls.
TEST_F(BeatHooks, ALeapFarPastTheChartPassesItsSectionsInOneCount) {
    loadChart(R"({"song":"Test","bpm":100,"notes":[{"sectionBeats":2.125},{"mustHitSection":true},{"sectionBeats":3}]})");
    HookState* state = openHookState();
    ASSERT_NE(state, nullptr);
    const int32_t step = 160000041;
    Conductor::songPosition = 150.0 * step;
    engineStep();
    // The chart's three sections end at step 37; after them every section is 16 steps.
    const int32_t section = 3 + (step - 37) / 16;
    EXPECT_EQ(state->curSection, section);
    EXPECT_EQ(state->stepsToDo, 37 + (section - 2) * 16);
    EXPECT_LE(hooks().size(), 8u) << joined(hooks());
    EXPECT_EQ(hooks().back(), "section " + std::to_string(section));
}

TEST_F(BeatHooks, WithoutAChartNoSectionsAreFollowed) {
    HookState* state = openHookState();
    ASSERT_NE(state, nullptr);
    Conductor::songPosition = 150 * 41;
    engineStep();
    EXPECT_EQ(joined(hooks()), "step 41");
    EXPECT_EQ(state->curSection, 0);
    EXPECT_EQ(state->stepsToDo, 0);
}

TEST_F(BeatHooks, OverlaysCountStepsAndBeatsWhileOpen) {
    HookState* state = openHookState();
    ASSERT_NE(state, nullptr);
    auto overlay = runtime::make<HookOverlay>();
    state->openSubState(overlay.get());
    engineStep();
    const struct {
        double position;
        const char* hooks;
    } rows[] = {{150, "step 1"}, {600, "step 4|beat 1|overlay beat 1"}, {1350, "step 9"}, {1200, "step 8|beat 2|overlay beat 2"}};
    for (const auto& r : rows) {
        hooks().clear();
        Conductor::songPosition = r.position;
        engineStep();
        EXPECT_EQ(joined(hooks()), r.hooks) << r.position;
    }
    EXPECT_EQ(overlay->curStep, 8);
    EXPECT_EQ(overlay->curBeat, 2);
}

}  // namespace

RT_REFLECT(HookState, "test.beat.HookState", MusicBeatState) { b.constructor<>(); }

// A screen is a UI host: its root group's "finish_load" arrives once, before the fade-in
// opens, and widget events reach it only while no overlay of the game is open over it.
namespace {

class EventScreen : public MusicBeatState {
    RT_CLASS(EventScreen)
public:
    std::vector<std::string> events;
    bool fadeRequestedAtLoad = true;
    void getEvent(const std::string& id, runtime::Object*, const runtime::Dynamic&, const runtime::Dynamic&) override {
        if (id == "finish_load") fadeRequestedAtLoad = _requestedSubState != nullptr || subState != nullptr;
        events.push_back(id);
    }
};

TEST_F(BeatHooks, ScreensTakeWidgetEventsOnlyWithoutAnOverlay) {
    LumG::switchState(runtime::make<EventScreen>().get());
    engineStep();
    auto* s = current<EventScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(joined(s->events), "finish_load");
    EXPECT_FALSE(s->fadeRequestedAtLoad);
    ASSERT_NE(s->subState, nullptr);  // the fade-in
    lumen::LumUI::event("click_button", s);
    EXPECT_EQ(joined(s->events), "finish_load");  // dropped under the fade
    for (int i = 0; i < 50; ++i) engineStep();
    ASSERT_EQ(s->subState, nullptr);
    lumen::LumUI::event("click_button", s);
    EXPECT_EQ(joined(s->events), "finish_load|click_button");
}

}  // namespace

RT_REFLECT(EventScreen, "test.beat.EventScreen", MusicBeatState) { b.constructor<>(); }
