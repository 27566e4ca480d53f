/*
 * Drives a whole game on a test stage, frame by frame, and checks what runs, in which order and
 * with what elapsed time. Recording states, inputs, sounds, plugins and cameras append a line to
 * one shared event log; a test notes the log's length, runs frames and compares the lines added
 * since. State switches and game resets are only requested by a call and take place in a later
 * step, so a test needs a frame between the request and its result. The tests cover the clock,
 * switching, drawing, focus, replay pause, resizing, the global access point and access by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineHarness.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/input/ILumInputManager.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/LumVersion.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/frontEnds/VCRFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/Application.hpp"
#include "platform/DisplayRequired.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumG;
using lumen::LumGame;
using lumen::LumState;
using lumen::test::eventLog;
using lumen::test::logEvent;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

// Counts its steps and draws and keeps the elapsed time of each step.
class CountingState : public LumState {
    // Gives the class its own registry entry, which lets the game be started from its class info
    // and lets a reset make another instance of it.
    RT_CLASS(CountingState)
public:
    int creates = 0, updates = 0, draws = 0;
    // One entry per step, so its size is also a check on the number of steps.
    std::vector<double> elapsed;
    void create() override {
        ++creates;
        logEvent(name() + ".create");
    }
    void update(double e) override {
        ++updates;
        elapsed.push_back(e);
        // Logged before the base class runs, so the state's line comes ahead of anything its
        // members might log.
        logEvent(name() + ".update");
        LumState::update(e);
    }
    void draw() override {
        ++draws;
        logEvent(name() + ".draw");
        LumState::draw();
    }
    void destroy() override {
        logEvent(name() + ".destroy");
        LumState::destroy();
    }
    // The size is part of the logged text, so a resize with wrong numbers fails the same
    // comparison as a resize at the wrong moment.
    void onResize(int32_t w, int32_t h) override { logEvent(name() + ".resize " + std::to_string(w) + "x" + std::to_string(h)); }
    void onFocus() override { logEvent(name() + ".focus"); }
    void onFocusLost() override { logEvent(name() + ".focusLost"); }
    // The letter put in front of each logged event. Subclasses that do not override it also log as
    // A, which matters when reading expected logs that hold "A.destroy" followed by "A.create".
    virtual std::string name() const { return "A"; }
};

class OtherState : public CountingState {
    RT_CLASS(OtherState)
public:
    std::string name() const override { return "B"; }
};

// Refuses to be left.
class StickyState : public CountingState {
    RT_CLASS(StickyState)
public:
    // Answering false keeps switchState from storing a request.
    bool switchTo(LumState*) override { return false; }
};

// Derives from the runtime's object and from the input interface, which are separate bases. The
// list of inputs keeps a pointer to each side of such an object, as the mouse test further down
// shows.
class RecordingInput : public runtime::Object, public lumen::ILumInputManager {
    RT_CLASS(RecordingInput)
public:
    void reset() override { logEvent("input.reset"); }
    void update() override { logEvent("input.update"); }
    void onFocus() override { logEvent("input.focus"); }
    void onFocusLost() override { logEvent("input.focusLost"); }
    void destroy() override { logEvent("input.destroy"); }
};

// Replaces the sound front end completely: no override calls its base, so no real sound is updated
// or stopped. The two destroy texts tell a forced clean-up from the ordinary one at a state
// switch.
class RecordingSound : public lumen::SoundFrontEnd {
public:
    void update(double) override { logEvent("sound.update"); }
    void destroy(bool force) override { logEvent(force ? "sound.destroyAll" : "sound.destroy"); }
    void onFocusLost() override { logEvent("sound.focusLost"); }
    void onFocus() override { logEvent("sound.focus"); }
};

class RecordingPlugin : public lumen::LumBasic {
    RT_CLASS(RecordingPlugin)
public:
    void update(double) override { logEvent("plugin.update"); }
    void draw() override { logEvent("plugin.draw"); }
};

// Overrides each stage of the camera's part in a frame without calling the base. Two of these log
// identical lines, so tests that use several must tell them apart by how many lines appear.
class RecordingCamera : public lumen::LumCamera {
public:
    void update(double) override { logEvent("camera.update"); }
    void fill(int32_t, bool, double) override { logEvent("camera.fill"); }
    void render() override { logEvent("camera.render"); }
    void drawFX() override { logEvent("camera.drawFX"); }
};

class RecordingTray : public lumen::LumSoundTray {
    RT_CLASS(RecordingTray)
public:
    // Active from construction, so the tests that count tray updates need nothing else to wake it.
    RecordingTray() { active = true; }
    std::vector<double> updates;
    int centred = 0;
    void update(double ms) override { updates.push_back(ms); }
    void screenCenter() override { ++centred; }
};

class CountingMouse : public lumen::LumMouse {
public:
    int destroyed = 0;
    // Counts instead of calling the base, so the mouse stays usable for the checks after it has
    // been replaced.
    void destroy() override { ++destroyed; }
};

}  // namespace

// The second argument is the path under which the class is registered and the third its registered
// parent. The input class has no registered parent, hence void.
RT_REFLECT(CountingState, "test.core.CountingState", lumen::LumState) {}
RT_REFLECT(OtherState, "test.core.OtherState", CountingState) {}
RT_REFLECT(StickyState, "test.core.StickyState", CountingState) {}
RT_REFLECT(RecordingInput, "test.core.RecordingInput", void) {}
RT_REFLECT(RecordingPlugin, "test.core.RecordingPlugin", lumen::LumBasic) {}
RT_REFLECT(RecordingTray, "test.core.RecordingTray", lumen::LumSoundTray) {}

namespace {

class GameLoop : public lumen::test::EngineHarness {
protected:
    // Every engine signal logs its name when dispatched.
    void logSignals() {
        // Hooks must be in place before the events of interest. A test that wants the start-up
        // signals therefore calls construct, then this, then addToStage; one that calls start
        // first sees only later signals.
        lumen::SignalFrontEnd& s = *LumG::signals;
        auto hook = [](lumen::LumSignal& signal, const char* name) {
            signal.add(lumen::LumSignal::Listener([name] { logEvent(name); }));
        };
        hook(*s.preStateSwitch, "preStateSwitch");
        hook(*s.postStateSwitch, "postStateSwitch");
        hook(*s.preGameReset, "preGameReset");
        hook(*s.postGameReset, "postGameReset");
        hook(*s.preGameStart, "preGameStart");
        hook(*s.postGameStart, "postGameStart");
        hook(*s.preUpdate, "preUpdate");
        hook(*s.postUpdate, "postUpdate");
        hook(*s.preDraw, "preDraw");
        hook(*s.postDraw, "postDraw");
        hook(*s.focusGained, "focusGained");
        hook(*s.focusLost, "focusLost");
        // This signal carries the state about to be created, so the log can name it. A state that
        // is not a CountingState, such as the splash, is logged as a question mark.
        s.preStateCreate->add(lumen::SignalFrontEnd::StateSignal::Listener([](LumState* st) {
            auto* c = dynamic_cast<CountingState*>(st);
            logEvent("preStateCreate " + (c ? c->name() : std::string("?")));
        }));
        s.gameResized->add(lumen::SignalFrontEnd::SizeSignal::Listener(
            [](int32_t w, int32_t h) { logEvent("gameResized " + std::to_string(w) + "x" + std::to_string(h)); }));
    }

    // Copies the events from a position noted earlier with eventLog().size(). The position must
    // not exceed the present length; if nothing was logged since, the result is empty.
    std::vector<std::string> logSince(size_t from) const {
        return std::vector<std::string>(eventLog().begin() + std::ptrdiff_t(from), eventLog().end());
    }
};

const runtime::ClassInfo* countingClass() { return &CountingState::staticClass(); }

// ---- the clock ----

TEST_F(GameLoop, FrameRatesProgramTheStepAndTheBankCap) {
    struct Case {
        int32_t update, draw;
        double stepMS, stepSeconds, maxAccumulation;
    };
    // The step is 1000 divided by the absolute update rate, and the cap is 2000 / draw - 1, raised
    // to one step where that is larger. For 60/60 this gives 33.33 - 1 = 32.33 ms. For 60/240 it
    // would give 7.33, less than a step of 16.67, so the cap becomes 16.67; a smaller cap would
    // mean that no step could ever run.
    const Case cases[] = {
        {60, 60, 16.666666666666668, 0.016666666666666666, 32.333333333333336},
        {120, 60, 1000.0 / 120, 1000.0 / 120 / 1000, 2000.0 / 60 - 1},
        {60, 240, 1000.0 / 60, 1000.0 / 60 / 1000, 1000.0 / 60},  // the cap never drops below one step
        {20, 60, 50, 0.05, 50},
        {-60, 60, 1000.0 / 60, 1000.0 / 60 / 1000, 2000.0 / 60 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.update << "/" << c.draw);
        // The rates live in statics, so each case starts from fresh ones.
        LumG::staticInit();
        LumGame& g = construct(countingClass(), c.update, c.draw);
        EXPECT_EQ(g._stepMS, c.stepMS);
        EXPECT_EQ(g._stepSeconds, c.stepSeconds);
        EXPECT_EQ(g._maxAccumulation, c.maxAccumulation);
        EXPECT_EQ(g._accumulator, c.stepMS);  // the first frame always runs a step
        // The sign is kept in the stored rate even though the step uses the absolute value: -60
        // stays -60 with a step of 16.67 ms.
        EXPECT_EQ(LumG::updateFramerate, c.update);
        game = nullptr;
    }
}

TEST_F(GameLoop, FrameRateSettersInEitherOrderKeepAtLeastOneStepInTheBank) {
    LumGame& g = start(countingClass());
    EXPECT_EQ(LumG::set_drawFramerate(60), 60);
    EXPECT_EQ(g._maxAccumulation, 2000.0 / 60 - 1);
    EXPECT_EQ(LumG::set_updateFramerate(20), 20);
    EXPECT_EQ(g._stepMS, 50);
    // The draw rate of 60 allows 32.33 ms, but the new step is 50 ms, so changing the update rate
    // has to raise the cap as well.
    EXPECT_EQ(g._maxAccumulation, 50);

    // The setter returns what it was given, while the stored draw rate is the absolute value. The
    // cap is now 66.67 - 1 = 65.67, which exceeds the 50 ms step and so needs no raising.
    EXPECT_EQ(LumG::set_drawFramerate(-30), -30);
    EXPECT_EQ(LumG::drawFramerate, 30);
    EXPECT_EQ(stage->frameRate(), 30);  // on the stage: applied at once
    EXPECT_EQ(g._maxAccumulation, 2000.0 / 30 - 1);
}

// A rate with no step, or a step finer than the clock's millisecond, is refused before anything
// changes; by name a script's NaN, infinities and numbers past 32 bits come to one of these.
// Before, the step became a nanosecond and a frame ran millions of them.
TEST_F(GameLoop, FrameRatesWithoutAMillisecondStepAreRefused) {
    LumGame& g = start(countingClass());
    const Dynamic G = Dynamic::classValue(runtime::Type::resolveClass("lumen.LumG"));
    const Dynamic refused[] = {Dynamic(NAN),  Dynamic(INFINITY), Dynamic(-INFINITY), Dynamic(9007199254740993.0),
                               Dynamic(-2147483649.0), Dynamic(0), Dynamic(1001), Dynamic(-1001),
                               Dynamic(INT32_MAX), Dynamic(INT32_MIN)};
    const int32_t drawRate = LumG::drawFramerate;
    const double maxAccumulation = g._maxAccumulation;
    // Each value is tried on both setters, and the stored rate and the derived clock value are
    // read after each attempt. A setter that stored first and threw afterwards would fail here.
    for (const Dynamic& rate : refused) {
        SCOPED_TRACE(rate.toString());
        EXPECT_THROW(Reflect::setProperty(G, "updateFramerate", rate), runtime::Exception);
        EXPECT_EQ(LumG::updateFramerate, 60);
        EXPECT_DOUBLE_EQ(g._stepMS, 1000.0 / 60);
        // The drawing rate divides the same way (and INT32_MIN has no absolute value).
        EXPECT_THROW(Reflect::setProperty(G, "drawFramerate", rate), runtime::Exception);
        EXPECT_EQ(LumG::drawFramerate, drawRate);
        EXPECT_DOUBLE_EQ(g._maxAccumulation, maxAccumulation);
    }
    // A frame after all the refusals shows that the clock still works. The bank starts with one
    // step of 16.67, gains 17 and is cut to 32.33, which is enough for one step.
    const int before = current<CountingState>()->updates;
    frame(17);
    EXPECT_GE(current<CountingState>()->updates, before + 1);
    EXPECT_LE(current<CountingState>()->updates, before + 2) << "a frame runs a step or two at 60";

    const struct {
        int32_t rate;
        // The limits themselves are accepted: 1000 gives a step of exactly 1 ms, and 1 gives 1000
        // ms. Negative rates are returned as given but divide by their absolute value.
        double stepMS;
    } accepted[] = {{1000, 1}, {-1000, 1}, {1, 1000}, {-1, 1000}};
    for (const auto& c : accepted) {
        EXPECT_EQ(LumG::set_updateFramerate(c.rate), c.rate);
        EXPECT_DOUBLE_EQ(g._stepMS, c.stepMS) << c.rate;
    }
}

TEST_F(GameLoop, FrameRateSettersNeedAGame) {
    // The rate itself is in range, so the exception comes from the absent game.
    EXPECT_THROW(LumG::set_updateFramerate(30), runtime::Exception);
    EXPECT_EQ(LumG::updateFramerate, 30);  // stored before the game was reached
    EXPECT_THROW(LumG::set_drawFramerate(-50), runtime::Exception);
    EXPECT_EQ(LumG::drawFramerate, 50);
    EXPECT_THROW(LumG::resetGame(), runtime::Exception);
    EXPECT_THROW(LumG::switchState(nullptr), runtime::Exception);
}

TEST_F(GameLoop, StartCreatesTheFirstStateBeforeAnyFrame) {
    LumGame& g = start(countingClass());
    ASSERT_NE(current<CountingState>(), nullptr);
    // The first state is made and its create has run as part of joining the stage, so code after
    // start may use the state at once. No step has run yet.
    EXPECT_EQ(current<CountingState>()->creates, 1);
    EXPECT_EQ(current<CountingState>()->updates, 0);
    EXPECT_EQ(stage->scaleMode(), platform::StageScaleMode::NO_SCALE);
    EXPECT_EQ(stage->align(), platform::StageAlign::TOP_LEFT);
    EXPECT_EQ(stage->frameRate(), 60);
    // The sound tray lies above the input container, which lies above the cameras' displays.
    ASSERT_GE(g.getChildIndex(g._inputContainer.get()), 0);
    EXPECT_EQ(g.getChildIndex(g.soundTray.get()), g.getChildIndex(g._inputContainer.get()) + 1);
    EXPECT_EQ(g.children().back().get(), g.soundTray.get());
    EXPECT_EQ(LumG::get_state(), current());
    EXPECT_NE(LumG::camera.get(), nullptr);
}

// ---- fixed steps ----

TEST_F(GameLoop, FixedStepsPerFrameFollowTheCappedBank) {
    struct Case {
        int32_t update, draw;
        std::vector<int32_t> frames;  // milliseconds of each frame
        std::vector<int> steps;       // steps run by each frame
        double bankAfter;
    };
    // Each frame adds its milliseconds to the bank, cuts the bank to the cap and then runs steps
    // while a whole one is left. Frames of 10, 10, 10 at 60/60 go 16.67 + 10 = 26.67, one step, 10
    // left; then 20, one step, 3.33 left; then 13.33, no step.
    const Case cases[] = {
        {60, 60, {0}, {1}, 0},                              // the bank starts one step full
        {60, 60, {0, 50}, {1, 1}, 15.666666666666668},      // capped at 32.33: one step, not three
        {60, 60, {10, 10, 10}, {1, 1, 0}, 30 - 1000.0 / 60},          // the remainder stays in the bank
        {120, 60, {0, 1000}, {1, 3}, 2000.0 / 60 - 1 - 3 * 1000.0 / 120},  // three steps, not four
        {30, 60, {0, 20, 20}, {1, 0, 1}, 0},  // cap raised to one 33.3 ms step: 6.7 ms are lost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.update << "/" << c.draw);
        LumG::staticInit();
        start(countingClass(), c.update, c.draw);
        CountingState* s = current<CountingState>();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // The state's counter runs on across frames, so the steps of one frame are the
            // difference.
            const int before = s->updates;
            frame(c.frames[i]);
            EXPECT_EQ(s->updates - before, c.steps[i]) << "frame " << i;
            EXPECT_EQ(s->draws, int(i) + 1);  // one draw per frame, steps or not
        }
        // Repeated adding and subtracting of fractions leaves tiny rounding errors, so the
        // remainder is compared with a tolerance.
        EXPECT_NEAR(game->_accumulator, c.bankAfter, 1e-9);
        game = nullptr;
    }
}

TEST_F(GameLoop, FixedStepElapsedIsTheScaledStepLength) {
    start(countingClass(), 60, 60);
    // The time scale changes how much time a step reports, not how many steps run. Frames of 16
    // and 17 ms each give one step, and the states see 2 x 16.67 = 33.33 ms and 0.25 x 16.67 =
    // 4.17 ms in seconds, whatever the frame measured.
    LumG::timeScale = 2;
    frame(16);
    LumG::timeScale = 0.25;
    frame(17);
    CountingState* s = current<CountingState>();
    ASSERT_EQ(s->elapsed.size(), 2u);
    EXPECT_DOUBLE_EQ(s->elapsed[0], 2 * 0.016666666666666666);
    EXPECT_DOUBLE_EQ(s->elapsed[1], 0.25 * 0.016666666666666666);
}

TEST_F(GameLoop, VariableStepsRunOnceWithTheMeasuredCappedTime) {
    struct Case {
        int32_t ms;
        double elapsed;
    };
    // The cap is applied before the scale. A frame of 300 ms is cut to 0.1 s and then halved to
    // 0.05; scaling first would give 0.15, cut to 0.1. A frame of 0 ms still runs one step, with
    // no time passed.
    const Case cases[] = {{300, 0.05}, {60, 0.03}, {100, 0.05}, {0, 0}, {1, 0.0005}};
    start(countingClass());
    LumG::fixedTimestep = false;
    LumG::timeScale = 0.5;
    LumG::maxElapsed = 0.1;
    CountingState* s = current<CountingState>();
    for (const Case& c : cases) {
        const int before = s->updates;
        frame(c.ms);
        EXPECT_EQ(s->updates - before, 1) << c.ms;
        EXPECT_DOUBLE_EQ(LumG::elapsed, c.elapsed) << c.ms;
    }
}

TEST_F(GameLoop, TicksCountFromStartAndTheTrayRunsEveryFrame) {
    LumGame& g = construct(countingClass());
    // The tray's class must be set between construct and addToStage, because the tray is made from
    // it when the game joins the stage.
    g._customSoundTray = &RecordingTray::staticClass();
    g.addToStage(*stage);
    auto* tray = dynamic_cast<RecordingTray*>(g.soundTray.get());
    ASSERT_NE(tray, nullptr);
    frame(16);
    frame(34);
    // Ticks are the milliseconds since the start, 16 + 34 = 50. The tray is given the raw
    // milliseconds of each frame, not scaled seconds.
    EXPECT_EQ(g.ticks, 50);
    EXPECT_EQ(g.getTicks(), 50);
    EXPECT_EQ(tray->updates, (std::vector<double>{16, 34}));
    stage->setFocus(false);  // paused: the tray still counts
    frame(100);
    EXPECT_EQ(tray->updates.back(), 100);
}

// ---- switches and resets ----

TEST_F(GameLoop, ASwitchRequestedInAStepHappensAtTheNextStep) {
    start(countingClass());
    // A variable step runs exactly once per frame, so the next frame surely contains the step that
    // carries out the switch. With fixed steps a short frame might run none.
    LumG::fixedTimestep = false;
    auto next = runtime::make<OtherState>();
    const size_t mark = eventLog().size();
    LumG::switchState(next.get());
    EXPECT_EQ(game->_requestedState.get(), next.get());
    EXPECT_EQ(current(), game->_state.get());  // nothing happens at once
    EXPECT_EQ(logSince(mark), std::vector<std::string>{});

    frame(16);
    EXPECT_EQ(current(), next.get());
    // The switch comes at the head of the step: the old state is destroyed, the new one created,
    // and that same step already updates and draws the new one.
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"A.destroy", "B.create", "B.update", "B.draw"}));
}

TEST_F(GameLoop, TheFrameThatRequestsASwitchStillDrawsTheOldState) {
    // A state that asks for the next one from its own update.
    class Requester : public CountingState {
    public:
        // Empty by default, so the state asks for nothing until a test sets it.
        runtime::Ref<LumState> next;
        void update(double e) override {
            CountingState::update(e);
            if (next) LumG::switchState(next.get());
        }
    };
    start(countingClass());
    LumG::fixedTimestep = false;
    auto requester = runtime::make<Requester>();
    auto b = runtime::make<OtherState>();
    requester->next = b;
    LumG::switchState(requester.get());
    size_t mark = eventLog().size();
    frame(16);  // switches to the requester, which asks for B in its update and is drawn
    // Both states log as A here. The destroy belongs to the starting state, and the create, update
    // and draw belong to the requester, whose own request has to wait for the next step.
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"A.destroy", "A.create", "A.update", "A.draw"}));
    EXPECT_EQ(current(), requester.get());
    EXPECT_EQ(game->_requestedState.get(), b.get());
    requester->next = nullptr;
    mark = eventLog().size();
    frame(16);
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"A.destroy", "B.create", "B.update", "B.draw"}));
}

TEST_F(GameLoop, AStateAskingForItselfWhileItEndsIsRefusedAndTheSwitchGoesOn) {
    // What a script's onDestroy does when it hands the screen back to LumG.switchState.
    class Clinging : public CountingState {
    public:
        std::string refusal;
        void destroy() override {
            // The exception is caught inside destroy, so it does not travel up through the switch
            // in progress. Its text is kept for the check after the frame.
            try {
                LumG::switchState(this);
            } catch (const std::exception& e) {
                refusal = e.what();
            }
            CountingState::destroy();
        }
    };
    start(countingClass());
    LumG::fixedTimestep = false;
    auto clinging = runtime::make<Clinging>();
    // Clinging has to be the running state first. Only the second switch, to B, ends it and so
    // reaches the call in its destroy.
    LumG::switchState(clinging.get());
    frame(16);
    auto b = runtime::make<OtherState>();
    LumG::switchState(b.get());
    const size_t mark = eventLog().size();
    frame(16);
    EXPECT_NE(clinging->refusal.find("LumG.switchState: the screen asked for is ending"), std::string::npos) << clinging->refusal;
    EXPECT_EQ(current(), b.get());
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"A.destroy", "B.create", "B.update", "B.draw"}));
    EXPECT_EQ(clinging->creates, 1) << "the ended state is not made again";
}

TEST_F(GameLoop, AnInactiveStateHoldsBackSwitchesAndSteps) {
    start(countingClass());
    CountingState* first = current<CountingState>();
    logSignals();
    first->active = false;
    // The local reference to the new state ends with this statement. The game's stored request has
    // to own the state, or it would be gone during the three frames before the switch.
    LumG::switchState(runtime::make<OtherState>().get());
    const size_t mark = eventLog().size();
    for (int i = 0; i < 3; ++i) frame(17);
    EXPECT_EQ(current(), first);
    EXPECT_EQ(first->updates, 0);
    // Drawing goes on; no update signal is sent.
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"preDraw", "A.draw", "postDraw", "preDraw", "A.draw",
                                                        "postDraw", "preDraw", "A.draw", "postDraw"}));
    // The request was held, not dropped: once the state is active again, the next step carries it
    // out without a second call.
    first->active = true;
    frame(17);
    EXPECT_NE(dynamic_cast<OtherState*>(current()), nullptr);
}

TEST_F(GameLoop, AnInvisibleStateIsUpdatedButNotDrawn) {
    start(countingClass());
    logSignals();
    current()->visible = false;
    const size_t mark = eventLog().size();
    frame(17);
    // The draw signals are missing too, so an invisible state skips the whole draw and not just
    // its own method.
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"preUpdate", "A.update", "postUpdate"}));
}

TEST_F(GameLoop, AStateThatRefusesToBeLeftRequestsNothing) {
    start(&StickyState::staticClass());
    LumG::switchState(runtime::make<OtherState>().get());
    // Without a new request, the requested state remains the running one, which is how the loop
    // recognises that there is nothing to switch to.
    EXPECT_EQ(game->_requestedState.get(), current());
    frame(17);
    EXPECT_NE(dynamic_cast<StickyState*>(current()), nullptr);
}

TEST_F(GameLoop, ResetStateSwitchesToANewInstanceOfTheSameClass) {
    start(&OtherState::staticClass());
    OtherState* first = current<OtherState>();
    LumG::resetState();
    frame(17);
    OtherState* second = current<OtherState>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Class info is compared by identity, which shows that the new state is an OtherState and not
    // merely something derived from the same base.
    EXPECT_EQ(second->classInfo(), &OtherState::staticClass());
}

TEST_F(GameLoop, SignalsOfTheFirstSwitchOfALaterSwitchAndOfAGameReset) {
    LumGame& g = construct(countingClass());
    // Hooked before the game joins the stage, because joining it already sends the reset, switch,
    // start and resize signals listed below.
    logSignals();
    g.addToStage(*stage);
    EXPECT_EQ(eventLog(), (std::vector<std::string>{"preGameReset", "postGameReset", "preStateSwitch", "preGameStart",
                                                    "preStateCreate A", "A.create", "postGameStart", "postStateSwitch",
                                                    "A.resize 1280x720", "gameResized 1280x720"}));
    EXPECT_FALSE(g._gameJustStarted);

    // The later switch sends neither the game start signals nor a resize; those belong to the
    // start of a game.
    LumG::fixedTimestep = false;
    LumG::switchState(runtime::make<OtherState>().get());
    size_t mark = eventLog().size();
    frame(17);
    EXPECT_EQ(logSince(mark),
              (std::vector<std::string>{"preStateSwitch", "A.destroy", "preStateCreate B", "B.create", "postStateSwitch",
                                        "preUpdate", "B.update", "postUpdate", "preDraw", "B.draw", "postDraw"}));

    // A reset with the splash skipped starts the game again, signals and all.
    LumG::timeScale = 3;
    // Like a switch, the reset is only noted here and runs in the next step. The time scale of 3
    // set before it makes the reset of the globals visible, as it has to return to 1.
    LumG::resetGame();
    mark = eventLog().size();
    frame(17);
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"preGameReset", "postGameReset", "preStateSwitch", "B.destroy",
                                                        "preGameStart", "preStateCreate A", "A.create", "postGameStart",
                                                        "postStateSwitch", "preUpdate", "A.update", "postUpdate",
                                                        "preDraw", "A.draw", "postDraw"}));
    EXPECT_FALSE(g._resetGame);
    EXPECT_EQ(LumG::timeScale, 1.0);  // the global reset ran
    EXPECT_TRUE(LumG::fixedTimestep);
}

TEST_F(GameLoop, PreStateCreateSeesTheNewStateBeforeItsCreate) {
    start(countingClass());
    int seen = 0;
    LumG::signals->preStateCreate->add(lumen::SignalFrontEnd::StateSignal::Listener([&](LumState* s) {
        ++seen;
        // The game already points at the new state when the signal is sent, but create has not
        // run. A listener can thus prepare a state before it builds itself.
        EXPECT_EQ(s, game->_state.get());
        EXPECT_EQ(dynamic_cast<CountingState*>(s)->creates, 0);
    }));
    LumG::switchState(runtime::make<OtherState>().get());
    frame(17);
    EXPECT_EQ(seen, 1);
}

TEST_F(GameLoop, TheSplashComesFirstUnlessSkipped) {
    // The fourth argument is the skip flag, and false asks for the splash.
    LumGame& g = construct(countingClass(), 60, 60, false);
    logSignals();
    g.addToStage(*stage);
    EXPECT_NE(dynamic_cast<lumen::LumSplash*>(current()), nullptr);
    EXPECT_EQ(lumen::LumSplash::nextState, countingClass());
    // Set once the splash has been chosen, so that a later reset goes straight to the initial
    // state.
    EXPECT_TRUE(g._skipSplash);
    // No game start around the splash.
    EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), "preGameStart"), 0);

    // The splash's own timeline: five pieces, then a three-second fade; about 3.64 s.
    for (int i = 0; i < 200; ++i) frame(17);
    EXPECT_NE(dynamic_cast<lumen::LumSplash*>(current()), nullptr) << "still fading at 3.4 s";
    // 200 frames of 17 ms are 3.4 s, and 30 more bring the total to 3.91 s, past the end of the
    // fade.
    for (int i = 0; i < 30; ++i) frame(17);
    ASSERT_NE(current<CountingState>(), nullptr);
    EXPECT_EQ(current<CountingState>()->creates, 1);
    // Two states have been created by now, but the game start signals surround only the real first
    // state.
    EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), "preGameStart"), 1);
    EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), "postGameStart"), 1);

    // A later reset does not show the splash again.
    LumG::resetGame();
    frame(17);
    EXPECT_NE(current<CountingState>(), nullptr);
}

TEST_F(GameLoop, ASwitchResetsCamerasAndInputsAndDropsSoundsInOrder) {
    start(countingClass());
    LumG::sound = runtime::make<RecordingSound>();
    LumG::inputs->add(runtime::make<RecordingInput>().get());
    LumG::signals->preStateSwitch->add(lumen::LumSignal::Listener([] { logEvent("preStateSwitch"); }));
    // Holding a reference keeps the old camera's memory alive after the switch, so its exists flag
    // can still be read.
    runtime::Ref<lumen::LumCamera> oldCamera = LumG::camera;
    LumG::switchState(runtime::make<OtherState>().get());
    const size_t mark = eventLog().size();
    frame(17);
    // Inputs and sounds are dealt with before the switch signal, and the old state is destroyed
    // after it. Only this opening part is compared, because the same frame goes on to log updates
    // of the recorders.
    const std::vector<std::string> expected{"input.reset", "sound.destroy", "preStateSwitch", "A.destroy", "B.create"};
    const auto got = logSince(mark);
    // The range built below takes as many entries as are expected, so a shorter log must stop the
    // test first.
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + expected.size()), expected);
    EXPECT_NE(LumG::camera.get(), oldCamera.get());
    EXPECT_FALSE(oldCamera->exists);  // the old camera was destroyed
    EXPECT_EQ(LumG::cameras->list->size(), 1u);

    // With this flag off, the inputs are left as they are across a switch; the count over the
    // whole frame must be zero.
    LumG::inputs->resetOnStateSwitch = false;
    LumG::switchState(runtime::make<CountingState>().get());
    const size_t mark2 = eventLog().size();
    frame(17);
    const auto got2 = logSince(mark2);
    EXPECT_EQ(std::count(got2.begin(), got2.end(), "input.reset"), 0);
}

// ---- one step and one draw ----

TEST_F(GameLoop, AStepAndADrawVisitEverythingInOrder) {
    start(countingClass());
    logSignals();
    LumG::sound = runtime::make<RecordingSound>();
    LumG::inputs->add(runtime::make<RecordingInput>().get());
    LumG::plugins->add(runtime::make<RecordingPlugin>().get());
    // Puts the recording camera in place of the default one, so that the camera lines in the log
    // all come from it.
    LumG::cameras->reset(runtime::make<RecordingCamera>().get());
    const size_t mark = eventLog().size();
    frame(17);
    // Inputs are read before the state's update, so the state acts on fresh input, and cameras
    // follow the state they show. In the draw, the cameras are filled before the plugins and the
    // state draw, and are rendered after them.
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"preUpdate", "input.update", "sound.update", "plugin.update",
                                                        "A.update", "camera.update", "postUpdate", "preDraw",
                                                        "camera.fill", "plugin.draw", "A.draw", "camera.render",
                                                        "camera.drawFX", "postDraw"}));
}

TEST_F(GameLoop, DrawingPassesOverCamerasThatAreGoneOrHidden) {
    start(countingClass());
    auto hidden = runtime::make<RecordingCamera>();
    hidden->visible = false;
    auto stopped = runtime::make<RecordingCamera>();
    stopped->active = false;
    // Neither camera logs its identity, so the single lines do the telling. Two updates would mean
    // the stopped camera was updated, and two fills would mean the hidden one was drawn.
    LumG::cameras->reset(hidden.get());
    LumG::cameras->add(stopped.get());
    const size_t mark = eventLog().size();
    frame(17);
    // The stopped camera draws but does not update; the hidden one updates but does not draw.
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"A.update", "camera.update", "camera.fill", "A.draw",
                                                        "camera.render", "camera.drawFX"}));
}

TEST_F(GameLoop, SwipesAreEmptiedAndFiltersAppliedAtTheEndOfEachUpdate) {
    LumGame& g = start(countingClass());
    auto filter = runtime::make<runtime::Object>();
    // Sets the wanted list only. The list in force is replaced at the end of an update, which is
    // why it is still empty on the next line.
    g.setFilters(LumGame::DisplayList{filter});
    EXPECT_TRUE(g.filters.empty());  // only from the next update on
    LumG::swipes.push_back(runtime::make<lumen::LumSwipe>());
    frame(17);
    EXPECT_TRUE(LumG::swipes.empty());
    ASSERT_EQ(g.filters.size(), 1u);
    EXPECT_EQ(g.filters[0].get(), filter.get());

    g.filtersEnabled = false;
    frame(17);
    EXPECT_TRUE(g.filters.empty());
    // Switching filters off empties the list in force but keeps the wanted one, so switching them
    // on again needs no second setFilters.
    ASSERT_TRUE(g._filters.has_value());
    EXPECT_EQ(g._filters->size(), 1u);
    g.filtersEnabled = true;
    frame(17);
    EXPECT_EQ(g.filters.size(), 1u);
}

// ---- focus ----

TEST_F(GameLoop, LosingFocusWithAutoPauseStopsTheLoopUntilFocusReturns) {
    LumGame& g = start(countingClass());
    logSignals();
    LumG::sound = runtime::make<RecordingSound>();
    LumG::inputs->add(runtime::make<RecordingInput>().get());
    size_t mark = eventLog().size();
    stage->setFocus(false);
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"focusLost", "A.focusLost", "sound.focusLost", "input.focusLost"}));
    // The default rate while focus is lost is 10, used in place of the game's 60.
    EXPECT_EQ(stage->frameRate(), 10);
    EXPECT_TRUE(g._lostFocus);

    mark = eventLog().size();
    for (int i = 0; i < 5; ++i) frame(100);
    EXPECT_EQ(logSince(mark), std::vector<std::string>{});  // no step, no draw

    // Changed while focus is already lost, so it takes effect at the next loss. Regaining focus
    // goes back to the drawing rate, which is also 60 here.
    g.focusLostFramerate = 60;  // the title screen's setting
    stage->setFocus(true);
    EXPECT_EQ(stage->frameRate(), 60);
    mark = eventLog().size();
    stage->setFocus(false);
    EXPECT_EQ(stage->frameRate(), 60);
    stage->setFocus(true);
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"focusLost", "A.focusLost", "sound.focusLost", "input.focusLost",
                                                        "focusGained", "A.focus", "sound.focus", "input.focus"}));
    mark = eventLog().size();
    frame(17);
    // One step runs on return and not a burst for the time away; the cap of 32.33 ms lies below
    // two steps of 16.67.
    EXPECT_EQ(current<CountingState>()->updates, 1);
}

TEST_F(GameLoop, WithoutAutoPauseFocusChangesOnlySignalAndTellTheState) {
    start(countingClass());
    logSignals();
    LumG::autoPause = false;
    // Installed to show that the sound side is not told: neither log below may contain a sound
    // line about focus.
    LumG::sound = runtime::make<RecordingSound>();
    size_t mark = eventLog().size();
    stage->setFocus(false);
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"focusLost", "A.focusLost"}));
    EXPECT_EQ(stage->frameRate(), 60);
    frame(17);
    EXPECT_EQ(current<CountingState>()->updates, 1);  // the game keeps running
    // Taken again because the frame just run added its own events, the sound update among them.
    mark = eventLog().size();
    stage->setFocus(true);
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"focusGained", "A.focus"}));
}

// ---- replay pause ----

TEST_F(GameLoop, TheReplayPauseHoldsFramesButLetsSingleStepsAndSwitchesThrough) {
    start(countingClass());
    CountingState* s = current<CountingState>();
    LumG::vcr->paused = true;
    frame(17);
    frame(17);
    EXPECT_EQ(s->updates, 0);
    EXPECT_EQ(s->draws, 0);

    // A request lets one frame through, step and draw together, and is cleared by it, so the frame
    // after is held again.
    LumG::vcr->stepRequested = true;
    frame(17);
    EXPECT_EQ(s->updates, 1);
    EXPECT_EQ(s->draws, 1);
    EXPECT_FALSE(LumG::vcr->stepRequested);
    frame(17);
    EXPECT_EQ(s->updates, 1);

    // A waiting switch also gets past the pause, so the game cannot be stuck on the old state
    // while paused.
    LumG::switchState(runtime::make<OtherState>().get());
    frame(17);
    EXPECT_NE(dynamic_cast<OtherState*>(current()), nullptr);
}

// ---- resize ----

TEST_F(GameLoop, AResizeMeasuresThePictureAndTellsTheStateTheCamerasAndTheTray) {
    LumGame& g = construct(countingClass());
    g._customSoundTray = &RecordingTray::staticClass();
    g.addToStage(*stage);
    logSignals();
    auto* tray = dynamic_cast<RecordingTray*>(g.soundTray.get());
    // The tray may already have been centred during start-up, so only the increase counts.
    const int centredBefore = tray->centred;
    const size_t mark = eventLog().size();
    stage->resize(1600, 720);
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"A.resize 1600x720", "gameResized 1600x720"}));
    EXPECT_EQ(tray->centred, centredBefore + 1);
    // The 1280 x 720 picture still fits at its full size in 1600 x 720, and the spare 320 is split
    // in two: the game moves right by 160. The game's own width stays 1280.
    EXPECT_EQ(LumG::scaleMode->offset->x, 160);
    EXPECT_EQ(g.x, 160);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(LumG::width, 1280);
}

TEST_F(GameLoop, ReplacingTheScaleModeMeasuresAgainAtOnce) {
    LumGame& g = start(countingClass());
    stage->resize(1000, 1000);
    // Keeping its proportions, the picture is 1000 wide and 720 x 1000 / 1280 = 562.5 high. Half
    // of the remaining 437.5 is 218.75, which arrives as the whole number 219.
    EXPECT_EQ(g.y, 219);
    auto stretch = runtime::make<lumen::BaseScaleMode>();
    // No resize event follows, so the setter itself has to measure with the stage's present size.
    // This mode fills the stage, hence 1000 x 1000 and no offset.
    LumG::set_scaleMode(stretch.get());
    EXPECT_EQ(LumG::scaleMode.get(), stretch.get());
    EXPECT_EQ(stretch->gameSize->x, 1000);
    EXPECT_EQ(stretch->gameSize->y, 1000);
    EXPECT_EQ(g.y, 0);
}

// ---- the global access point ----

TEST_F(GameLoop, StaticsAfterStartUpAndAfterAReset) {
    EXPECT_EQ(LumG::width, 0);
    EXPECT_EQ(LumG::height, 0);
    EXPECT_EQ(LumG::updateFramerate, 0);
    EXPECT_EQ(LumG::drawFramerate, 0);
    EXPECT_EQ(LumG::game.get(), nullptr);
    EXPECT_EQ(LumG::camera.get(), nullptr);
    EXPECT_EQ(LumG::worldBounds->x, 0);
    EXPECT_EQ(LumG::worldBounds->width, 0);
    EXPECT_EQ(LumG::VERSION->toString(), "Lumen 5.1.0");
    EXPECT_TRUE(LumG::autoPause);
    EXPECT_EQ(LumG::worldDivisions, 6);
    EXPECT_EQ(LumG::maxElapsed, 0.1);

    // Built without a stage: the sizes, the inputs and the plugins are set by the constructor
    // alone.
    runtime::Ref<LumGame> g = runtime::make<LumGame>(-1280, -720, countingClass());
    game = g;
    EXPECT_EQ(LumG::width, 1280);  // absolute values
    EXPECT_EQ(LumG::height, 720);
    EXPECT_TRUE(LumG::renderTile);
    EXPECT_FALSE(LumG::renderBlit);
    ASSERT_EQ(LumG::inputs->list.size(), 4u);
    // The mouse sits at index 1, and the test on replacing the mouse relies on that place.
    EXPECT_EQ(LumG::inputs->list[1].object.get(), LumG::mouse.get());
    ASSERT_EQ(LumG::plugins->list.size(), 3u);

    // Moved off their defaults so that the reset has something to undo.
    LumG::maxElapsed = 1;
    LumG::worldDivisions = 2;
    LumG::reset();
    // The world reaches 10 beyond the game on each side, so it starts at -10 and measures 1280 +
    // 20 = 1300 by 720 + 20 = 740.
    EXPECT_EQ(LumG::worldBounds->x, -10);
    EXPECT_EQ(LumG::worldBounds->y, -10);
    EXPECT_EQ(LumG::worldBounds->width, 1300);
    EXPECT_EQ(LumG::worldBounds->height, 740);
    EXPECT_EQ(LumG::worldDivisions, 6);
    EXPECT_EQ(LumG::maxElapsed, 0.1);
    EXPECT_GE(LumG::random->initialSeed, 1);
    EXPECT_LE(LumG::random->initialSeed, 2147483646);
}

TEST_F(GameLoop, TheDefaultSlotIsNamedAfterTheBuildAndTakesOverTheOlderOne) {
    lumen::LumSharedObject::setApplicationMeta("Kestrelworks", "Bright Morrow");
    {
        auto older = runtime::make<lumen::LumSave>();
        // An earlier slot with a value in it has to exist before the game is constructed, since
        // construction binds the save and takes the value over.
        ASSERT_TRUE(older->bind(std::string("lumen")));
        older->data.rec().set("volume", 0.5);
        ASSERT_TRUE(older->flush());
        older->close();
    }
    construct(countingClass());
    ASSERT_TRUE(LumG::save->isBound());
    // The slot's name comes from the application's name, with the space turned into a hyphen.
    EXPECT_EQ(LumG::save->get_name(), std::optional<std::string>("Bright-Morrow"));
    EXPECT_EQ(LumG::save->data.rec().get("volume"), Dynamic(0.5));
    auto older = runtime::make<lumen::LumSave>();
    ASSERT_TRUE(older->bind(std::string("lumen")));
    EXPECT_FALSE(older->isEmpty());  // kept, not erased

    // Bound already: a second initialisation leaves the slot alone.
    ASSERT_TRUE(LumG::save->bind(std::string("elsewhere")));
    LumG::initSave();
    EXPECT_EQ(LumG::save->get_name(), std::optional<std::string>("elsewhere"));
    lumen::LumSharedObject::setApplicationMeta("", "");
}

TEST_F(GameLoop, VersionTextCarriesAShortRevisionWhenThereIsOne) {
    lumen::LumVersion v(5, 1, 0);
    EXPECT_EQ(v.toString(), "Lumen 5.1.0");
    // The revision is static and read at each call, so the version made earlier shows it too. It
    // is cut to seven characters, and a shorter one such as "abc" is used whole. Clearing it at
    // the end keeps it from later tests.
    lumen::LumVersion::sha = "0123456789abcdef0123456789abcdef01234567";
    EXPECT_EQ(v.toString(), "Lumen 5.1.0@0123456");
    lumen::LumVersion::sha = "abc";
    EXPECT_EQ(v.toString(), "Lumen 5.1.0@abc");
    lumen::LumVersion::sha.clear();
}

TEST_F(GameLoop, ReplacingTheMouseKeepsItsPlaceAndDestroysTheOldOne) {
    start(countingClass());
    auto first = runtime::make<CountingMouse>();
    // A mouse not in the list: nothing changes.
    runtime::Ref<lumen::LumMouse> listed = LumG::mouse;
    // Makes the current mouse absent from the list, although the list keeps its length. The setter
    // finds no place for the new mouse, so it returns the old one and changes nothing.
    LumG::inputs->list[1].object = runtime::make<runtime::Object>();
    LumG::inputs->list[1].input = first.get();
    EXPECT_EQ(LumG::set_mouse(runtime::make<CountingMouse>().get()), listed.get());
    EXPECT_EQ(LumG::mouse.get(), listed.get());

    // Restores an entry whose object and input are the same mouse, and makes it the current one,
    // so that the setter can find it.
    LumG::inputs->list[1] = lumen::InputFrontEnd::Entry{first, first.get()};
    LumG::mouse = first;
    auto second = runtime::make<CountingMouse>();
    EXPECT_EQ(LumG::set_mouse(second.get()), second.get());
    EXPECT_EQ(LumG::mouse.get(), second.get());
    EXPECT_EQ(LumG::inputs->list.size(), 4u);
    EXPECT_EQ(LumG::inputs->list[1].object.get(), second.get());
    // The replaced mouse is destroyed exactly once, while the local reference keeps it readable
    // for this check.
    EXPECT_EQ(first->destroyed, 1);
    EXPECT_EQ(second->destroyed, 0);
}

TEST_F(GameLoop, DisplayChildrenGoBelowTheMouseLayer) {
    LumGame& g = start(countingClass());
    auto a = runtime::make<runtime::Object>(), b = runtime::make<runtime::Object>(),
         c = runtime::make<runtime::Object>();
    runtime::Object* input = g._inputContainer.get();
    const int32_t inputAt = g.getChildIndex(input);
    const int32_t count = g.numChildren();
    EXPECT_EQ(LumG::addChildBelowMouse(a.get()), a.get());
    // The child takes the input layer's index and pushes that layer up by one, so it lies directly
    // beneath.
    EXPECT_EQ(g.getChildIndex(a.get()), inputAt);  // right below the cursor layer
    EXPECT_EQ(g.getChildIndex(input), inputAt + 1);
    LumG::addChildBelowMouse(b.get(), 50);  // not beyond the last child
    // An offset past the end is cut to an append. One child was already added, so the last index
    // is count + 1.
    EXPECT_EQ(g.getChildIndex(b.get()), count + 1);
    LumG::addChildBelowMouse(c.get(), -50);  // not below 0
    EXPECT_EQ(g.getChildIndex(c.get()), 0);
    EXPECT_EQ(g.numChildren(), count + 3);

    auto stranger = runtime::make<runtime::Object>();
    // Removing something that is not a child returns it unchanged and leaves the count alone.
    EXPECT_EQ(LumG::removeChild(stranger.get()), stranger.get());
    EXPECT_EQ(g.numChildren(), count + 3);
    EXPECT_EQ(LumG::removeChild(a.get()), a.get());
    EXPECT_FALSE(g.contains(a.get()));
}

TEST_F(GameLoop, WebAddressesGetASchemeUnlessTheyHaveOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.com", "http://example.com"},
        {"https://example.com/a?b", "https://example.com/a?b"},
        {"HTTPS://example.com", "http://HTTPS://example.com"},
        {"example.com", "http://example.com"},
        {"", "http://"},
        {"ftp://host", "http://ftp://host"},
    };
    // Only a lower-case http or https scheme counts as present. An upper-case one, ftp or an empty
    // text gets the prefix put in front.
    for (const auto& [url, address] : cases) EXPECT_EQ(LumG::urlWithScheme(url), address) << url;
}

TEST_F(GameLoop, FullScreenGoesThroughTheStage) {
    start(countingClass());
    EXPECT_FALSE(LumG::get_fullscreen());
    EXPECT_TRUE(LumG::set_fullscreen(true));
    EXPECT_EQ(stage->displayState(), platform::StageDisplayState::FULL_SCREEN);
    EXPECT_TRUE(LumG::get_fullscreen());
    // Set on the stage directly, to show that the getter counts both full-screen states and not
    // just the one the setter uses.
    stage->setDisplayState(platform::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_TRUE(LumG::get_fullscreen());
    LumG::set_fullscreen(false);
    EXPECT_EQ(stage->displayState(), platform::StageDisplayState::NORMAL);
}

// ---- by name ----

TEST_F(GameLoop, StaticsByNameHaveTheSameEffectsAsCode) {
    LumGame& g = start(countingClass());
    const Dynamic G = Dynamic::classValue(runtime::Type::resolveClass("lumen.LumG"));
    ASSERT_FALSE(G.isNull());

    // A property write runs the setter and programs the clock...
    EXPECT_EQ(Reflect::setProperty(G, "updateFramerate", 120), Dynamic(120));
    EXPECT_DOUBLE_EQ(g._stepMS, 1000.0 / 120);
    // ... a plain field write only stores.
    Reflect::setField(G, "updateFramerate", 30);
    EXPECT_EQ(LumG::updateFramerate, 30);
    EXPECT_DOUBLE_EQ(g._stepMS, 1000.0 / 120);
    EXPECT_EQ(Reflect::getProperty(G, "updateFramerate"), Dynamic(30));

    EXPECT_EQ(Reflect::setProperty(G, "drawFramerate", -20), Dynamic(-20));
    EXPECT_EQ(LumG::drawFramerate, 20);
    EXPECT_EQ(stage->frameRate(), 20);

    Reflect::setProperty(G, "timeScale", 0.5);
    frame(100);
    // The plain write of 30 did not reach the clock, so the step is still that of 120: 8.33 ms,
    // halved by the time scale.
    EXPECT_DOUBLE_EQ(LumG::elapsed, 0.5 * 1000.0 / 120 / 1000);

    EXPECT_EQ(Reflect::getProperty(G, "state").object(), current());
    EXPECT_EQ(Reflect::getProperty(G, "onMobile"), Dynamic(false));
    Reflect::setProperty(G, "fullscreen", true);
    EXPECT_EQ(stage->displayState(), platform::StageDisplayState::FULL_SCREEN);
    EXPECT_EQ(Reflect::getPath(G, "VERSION.minor"), Dynamic(1));
    EXPECT_EQ(Reflect::getPath(G, "worldBounds.width"), Dynamic(1300));
    const runtime::EnumInfo* renderMethod = runtime::registry::resolveEnum("lumen.LumRenderMethod");
    ASSERT_NE(renderMethod, nullptr);
    EXPECT_EQ(Reflect::getPath(G, "renderMethod"), renderMethod->value(0));  // DRAW_TILES

    Reflect::callMethod(G, "resetGame", {});
    // The call by name only raises the flag. The reset itself would need a further step, and none
    // is run here.
    EXPECT_TRUE(g._resetGame);
    EXPECT_THROW(Reflect::setField(G, "noSuchStatic", 1), runtime::Exception);
}

TEST_F(GameLoop, GameFieldsByName) {
    LumGame& g = start(countingClass());
    // Wraps the running game, so that writes by name are seen through g and writes in code are
    // seen by name.
    const Dynamic d = Dynamic::instance(&g);
    EXPECT_EQ(Reflect::field(d, "focusLostFramerate"), Dynamic(10));
    Reflect::setField(d, "focusLostFramerate", 30);
    EXPECT_EQ(g.focusLostFramerate, 30);
    EXPECT_EQ(Reflect::field(d, "_maxAccumulation"), Dynamic(2000.0 / 60 - 1));
    EXPECT_EQ(Reflect::field(d, "_initialState").classInfo(), countingClass());
    EXPECT_EQ(Reflect::field(d, "_state").object(), current());
    EXPECT_EQ(Reflect::field(d, "_customSoundTray").classInfo(), &lumen::LumSoundTray::staticClass());

    // The clock and the states are the loop's own: read by name, never replaced.
    for (const char* field : {"getTimer", "_state", "_requestedState", "_accumulator"})
        EXPECT_THROW(Reflect::setField(d, field, Dynamic::function([](runtime::Args) { return Dynamic(5000); })),
                     runtime::Exception)
            << field;
    EXPECT_EQ(runtime::callFunction(Reflect::field(d, "getTimer"), {}), Dynamic(platform::getTimer()));
    EXPECT_EQ(Reflect::field(d, "_state").object(), current());
    // Reads as null until setFilters has been called.
    EXPECT_TRUE(Reflect::field(d, "_filters").isNull());

    // Only the program makes the game: by name it cannot be made, not even empty.
    EXPECT_THROW(runtime::Type::createInstance(&LumGame::staticClass(), {}), runtime::Exception);
    EXPECT_THROW(runtime::Type::createEmptyInstance(&LumGame::staticClass()), runtime::Exception);
    // The refused attempts must also leave the global reference on the running game.
    EXPECT_EQ(LumG::game.get(), &g);
}

TEST_F(GameLoop, RunsOnTheApplicationsStage) {
    BM_REQUIRE_DISPLAY();
    platform::ApplicationConfig config;
    config.width = 640;
    config.height = 360;
    config.title = "lumen test";
    // The application comes first: the game is given a size of 0 by 0 and takes the 640 x 360 of
    // this stage in its constructor.
    auto app = std::make_unique<platform::Application>(config);
    game = runtime::make<LumGame>(0, 0, countingClass(), 60, 60, true);  // the size is the stage's
    EXPECT_EQ(LumG::width, 640);
    EXPECT_EQ(LumG::height, 360);
    game->addToStage(app->stage());
    LumG::autoPause = false;  // a virtual display may never give the window focus
    for (int i = 0; i < 3; ++i) {
        // The clock is advanced by hand, since the application's own step runs the frame. Three
        // times 17 ms gives the 51 ticks checked below, with one step in each frame.
        now += 17;
        app->step();
    }
    EXPECT_EQ(current<CountingState>()->updates, 3);
    EXPECT_EQ(current<CountingState>()->draws, 3);
    EXPECT_EQ(game->ticks, 51);
    game = nullptr;
    LumG::staticInit();  // the game leaves the stage before the window goes
}

TEST_F(GameLoop, AGameThatIsGoneIgnoresItsStage) {
    start(countingClass());
    game = nullptr;
    // Clearing the fixture's reference is not enough, because LumG holds one as well.
    LumG::staticInit();  // the last reference goes
    frame(17);
    stage->setFocus(false);
    stage->resize(800, 600);
    // Losing focus would have lowered the rate to 10 if the game were still listening.
    EXPECT_EQ(stage->frameRate(), 60);  // nothing reacted
}

TEST_F(GameLoop, AnInitialClassThatIsNoStateIsRefused) {
    EXPECT_THROW(runtime::make<LumGame>(1280, 720, &RecordingPlugin::staticClass()), runtime::Exception);
    // The constructor throws, and no half-built game may be left behind in the global reference.
    EXPECT_EQ(LumG::game.get(), nullptr);
}

}  // namespace
