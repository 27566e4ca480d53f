/*
 * Pins down the life of a tween and the order in which its manager works. Tweens are started,
 * added to a manager and stepped with advance; a step runs an update pass over the list, then a
 * finish pass that completes, restarts or removes those that ended. Many tests share one log of
 * callback names, so the expected lists state the exact order of calls. Others read a tween's
 * counter and scale directly, follow chains of queued tweens, switch the state, or reach the same
 * members by name through reflection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/tweens/TweenFixture.hpp"

using lumen::LumG;
using lumen::LumState;
using lumen::LumTween;
using lumen::LumTweenManager;
using lumen::NumTween;
using lumen::TweenCallback;
using lumen::TweenOptions;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

using Log = std::vector<std::string>;

class Tweens : public lumen::test::TweenTest {
protected:
    // A bare tween of the base kind, set up and added as a factory would.
    LumTween* plain(double duration, TweenOptions options = {}, LumTweenManager* m = nullptr) {
        // The local reference ends with this function, so the returned raw pointer relies on the
        // manager's list to keep the tween alive. A test that looks at a tween after it may have
        // left the list holds it in a Ref.
        auto t = runtime::make<LumTween>(options, m);
        // Set before start(), because a tween started with a duration of 0 does not become active.
        t->duration = duration;
        t->start();
        return (m ? m : global)->add(t.get());
    }
    // Logs "<name>.start", "<name>.update" and "<name>.complete".
    TweenOptions logged(const std::string& name, TweenOptions o = {}) {
        // Replaces these three callbacks in a copy of the options; the other settings of the
        // caller pass through unchanged.
        o.onStart = logging(name + ".start");
        o.onUpdate = logging(name + ".update");
        o.onComplete = logging(name + ".complete");
        return o;
    }
};

TEST_F(Tweens, TheDelayEndsStrictlyAndALongFirstStepRunsTheWholeRun) {
    TweenOptions o = logged("d");
    o.startDelay = 0.5;
    LumTween* d = plain(1, o);
    advance(0.5);  // exactly at the delay: progress 0 and an update, but no start yet
    EXPECT_EQ(log, (Log{"d.update"}));
    EXPECT_EQ(d->scale, 0);
    EXPECT_FALSE(d->_running);
    // The counter is now 0.75, and 0.75 - 0.5 = 0.25 of the run of 1.
    advance(0.25);
    EXPECT_EQ(log, (Log{"d.update", "d.start", "d.update"}));
    EXPECT_DOUBLE_EQ(d->scale, 0.25);

    log.clear();
    Ref<LumTween> whole = plain(1, logged("w"));
    // Both runs end in this one step: d goes from 0.75 to 2.75, past its end at 1.5, and w covers
    // its whole run at once yet still reports its start.
    advance(2);
    // No update on a step that ends a run; ends finish after the update pass.
    EXPECT_EQ(log, (Log{"w.start", "d.complete", "w.complete"}));
    EXPECT_EQ(whole->scale, 1);
    EXPECT_EQ(whole->executions, 1);
    EXPECT_EQ(listOf(*global), std::vector<LumTween*>{});  // d ended too; one-shots leave
    EXPECT_EQ(whole->manager, nullptr);
}

// Shows what the scale does at the end of a run. Ping-pong stops at 1 and turns round, while
// looping reads 0 instead of 1 in the ending frame, because the finish pass has already restarted
// it by the time the test looks. Backward and persist keep their last value.
TEST_F(Tweens, ProgressFollowsTheTypeRunAfterRun) {
    struct Case {
        const char* what;
        int32_t type;
        double step;
        std::vector<double> scales;  // after each frame
    };
    const Case cases[] = {
        {"backward", LumTween::BACKWARD, 0.25, {0.75, 0.5, 0.25, 0, 0, 0}},
        {"ping-pong", LumTween::PINGPONG, 0.5, {0.5, 1, 0.5, 0, 0.5, 1}},
        {"looping", LumTween::LOOPING, 0.5, {0.5, 0, 0.5, 0, 0.5, 0}},
        {"persist", LumTween::PERSIST, 0.5, {0.5, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        TweenOptions o;
        o.type = c.type;
        Ref<LumTween> t = plain(1, o);
        std::vector<double> seen;
        for (size_t i = 0; i < c.scales.size(); ++i) {
            advance(c.step);
            seen.push_back(t->scale);
        }
        EXPECT_EQ(seen, c.scales) << c.what;
        global->clear();
    }
    TweenOptions b;
    b.type = LumTween::BACKWARD;
    Ref<LumTween> t = plain(1, b);
    // Only BACKWARD was asked for, but 17 has two bits set: the direction is stored together with
    // a kind.
    EXPECT_EQ(t->type, 17);
    EXPECT_TRUE(t->backward);
    advance(1);
    EXPECT_FALSE(t->active);  // stays, stopped, like a persistent tween
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(listOf(*global), std::vector<LumTween*>{t.get()});
}

TEST_F(Tweens, LaterRunsWaitTheLoopDelayAndTheFirstTheStartDelay) {
    TweenOptions o;
    o.type = LumTween::LOOPING;
    o.startDelay = 0.5;
    o.loopDelay = 2;
    int frameNo = 0;
    o.onStart = TweenCallback([&](LumTween*) { log.push_back("start@" + std::to_string(frameNo)); });
    LumTween* t = plain(1, o);
    for (frameNo = 1; frameNo <= 9; ++frameNo) advance(0.5);
    // The first run starts in frame 2, past the delay of 0.5, and ends in frame 3 at counter 1.5.
    // The counter begins again at 0, equals the loop delay of 2 in frame 7 and passes it in frame
    // 8. Frame 9 brings it to 3, which ends the second run.
    EXPECT_EQ(log, (Log{"start@2", "start@8"}));
    EXPECT_EQ(t->executions, 2);
}

TEST_F(Tweens, PercentAndLoopDelayKeepTheProgressOfTheRun) {
    TweenOptions o;
    o.startDelay = 1;
    LumTween* t = plain(2, o);
    advance(0.5);
    // The counter of 0.5 is still inside the delay, and the percentage reads 0 there instead of
    // going negative.
    EXPECT_EQ(t->get_percent(), 0);
    t->set_percent(0.5);
    // The delay counts too: 1 + 0.5 * 2 = 2.
    EXPECT_DOUBLE_EQ(t->_secondsSinceStart, 2);
    global->clear();

    TweenOptions l;
    l.type = LumTween::LOOPING;
    l.loopDelay = 1;
    LumTween* loop = plain(2, l);
    advance(2);  // the first run ends
    advance(1.5);  // half a second into the second run
    ASSERT_DOUBLE_EQ(loop->get_percent(), 0.25);
    loop->set_loopDelay(3);
    // Changing the delay moves the counter with it so that the progress stays at 0.25: 3 + 0.25 *
    // 2 = 3.5, and below, with a delay of 0.5, 0.5 + 0.25 * 2 = 1.
    EXPECT_DOUBLE_EQ(loop->_secondsSinceStart, 3.5);
    EXPECT_DOUBLE_EQ(loop->_delayToUse, 3);
    EXPECT_DOUBLE_EQ(loop->get_percent(), 0.25);
    loop->set_loopDelay(0.5);
    EXPECT_DOUBLE_EQ(loop->_secondsSinceStart, 1);
    EXPECT_DOUBLE_EQ(loop->get_percent(), 0.25);
    advance(0.5);
    EXPECT_DOUBLE_EQ(loop->scale, 0.5);  // goes on from where it was
    loop->set_loopDelay(-2);
    // The sign of a delay is dropped.
    EXPECT_EQ(loop->loopDelay, 2);
}

TEST_F(Tweens, ChainsStartInTheManagerOfTheTweenThatEnded) {
    auto own = runtime::make<LumTweenManager>();
    LumTween* a = plain(1, logged("a"));
    LumTween* b = plain(1, logged("b"), own.get());
    LumTween* c = plain(1, logged("c"));
    // then() returns the tween it was called on, so c joins the queue of a behind b, not a queue
    // of b's own. Queuing also stops a tween and takes it out of its manager, as the checks below
    // show for b and c.
    EXPECT_EQ(a->then(b)->then(c), a);
    for (LumTween* q : {b, c}) {
        EXPECT_FALSE(q->active);
        EXPECT_TRUE(q->finished);
    }
    EXPECT_EQ(listOf(*global), std::vector<LumTween*>{a});
    EXPECT_TRUE(listOf(*own).empty());

    advance(1);
    // The finish pass activates b after the updates are over, so b logs nothing until the next
    // frame.
    EXPECT_EQ(log, (Log{"a.start", "a.complete"}));
    EXPECT_TRUE(b->active);
    // b was made for another manager but runs in the one that held a, and hands c on to the same
    // one.
    EXPECT_EQ(listOf(*global), std::vector<LumTween*>{b});
    advance(0.5);
    advance(0.5);
    EXPECT_TRUE(c->active);
    EXPECT_EQ(listOf(*global), std::vector<LumTween*>{c});
    EXPECT_TRUE(listOf(*own).empty());
}

TEST_F(Tweens, CancelStartsTheNextQueuedTweenAndCancelChainStopsThemAll) {
    Ref<LumTween> a = plain(1, logged("a"));
    Ref<LumTween> b = plain(1, logged("b"));
    a->then(b.get());
    // Cancelling one link does not end the chain; only cancelChain() does, as shown below.
    a->cancel();
    EXPECT_EQ(a->manager, nullptr);
    EXPECT_TRUE(b->active);
    EXPECT_EQ(listOf(*global), std::vector<LumTween*>{b.get()});
    global->clear();

    TweenOptions kept;
    kept.type = LumTween::PERSIST;  // a one-shot is destroyed at its end and forgets its chain
    Ref<LumTween> x = plain(1, kept), y = plain(1), z = plain(1);
    x->then(y.get())->then(z.get());
    advance(1);  // y runs now, z waits behind it
    ASSERT_TRUE(y->active);
    // Called on x, whose own run is over: the chain it kept still leads to the running y and the
    // waiting z.
    x->cancelChain();
    EXPECT_FALSE(y->active);
    EXPECT_FALSE(z->active);
    EXPECT_TRUE(listOf(*global).empty());
    // Goes past the end that y would have had, to show that nothing starts z later.
    advance(2);
    EXPECT_FALSE(z->active);

    Ref<LumTween> p = plain(1), q = plain(1);
    p->wait(0)->then(q.get());  // a pause of no length never ends: the chain stops there
    advance(1);
    advance(5);
    EXPECT_FALSE(q->active);
    // A null tween is ignored, and the call can still be chained.
    EXPECT_EQ(p->then(nullptr), p.get());
}

TEST_F(Tweens, AOneShotKeepsItsCallbacksUntilItsCompletionReturns) {
    bool sawManager = false, sawCallback = false;
    TweenOptions o;
    o.onComplete = TweenCallback([&](LumTween* t) {
        // Completion runs before the tween is torn down, so the callback can still use the
        // manager, for example to add another tween. After advance returns, both members are
        // empty.
        sawManager = t->manager.get() == global;
        sawCallback = bool(t->onComplete);
    });
    Ref<LumTween> t = plain(1, o);
    advance(1);
    EXPECT_TRUE(sawManager);
    EXPECT_TRUE(sawCallback);
    EXPECT_EQ(t->manager, nullptr);
    EXPECT_FALSE(t->onComplete);

    TweenOptions two = logged("two");
    two.type = 3;  // two kinds at once: finished again on every step
    plain(0.5, two);
    log.clear();
    for (int i = 0; i < 3; ++i) advance(0.5);
    // The start is logged once, since the run never begins again, and no update appears because
    // the steps reach the end of the run.
    EXPECT_EQ(log, (Log{"two.start", "two.complete", "two.complete", "two.complete"}));
}

TEST_F(Tweens, AZeroDurationNeverRunsAndARestartWaitsForActivation) {
    LumTween* zero = plain(0, logged("z"));
    EXPECT_FALSE(zero->active);
    advance(1);
    EXPECT_TRUE(log.empty());
    // It stays listed although it is never stepped, so it remains until something removes it.
    EXPECT_EQ(listOf(*global), std::vector<LumTween*>{zero});

    LumTween* t = plain(1);
    advance(0.5);
    t->set_active(false);
    t->restart();
    // restart() on an inactive tween only leaves a mark. The counter keeps its 0.5 until
    // activation, which then carries out the restart and resets it to 0.
    EXPECT_TRUE(t->_waitingForRestart);
    advance(0.5);
    EXPECT_DOUBLE_EQ(t->_secondsSinceStart, 0.5);  // not stepped while inactive
    Reflect::setProperty(Dynamic::instance(t), "active", Dynamic(true));  // by name through the setter
    EXPECT_FALSE(t->_waitingForRestart);
    EXPECT_EQ(t->_secondsSinceStart, 0);
}

// ---- the manager's passes ----

TEST_F(Tweens, ATweenCancelledInItsUpdateLeavesItsPlaceToTheLast) {
    std::vector<Ref<LumTween>> t{plain(4), plain(4), plain(4)};
    // Cancelling during the update pass removes the tween at once, and the last entry moves into
    // its slot. The pass has already gone by that slot, so t[2] misses this frame and stays 0.25
    // behind t[0] from then on.
    t[1]->onUpdate = TweenCallback([](LumTween* self) { self->cancel(); });
    auto clocks = [&t] { return std::vector<double>{t[0]->_secondsSinceStart, t[2]->_secondsSinceStart}; };
    advance(0.25);
    EXPECT_EQ(clocks(), (std::vector<double>{0.25, 0}));
    EXPECT_EQ(t[1]->executions, 1);  // stepped, and finished by the pass as a cancelled tween
    EXPECT_EQ(listOf(*global), (std::vector<LumTween*>{t[0].get(), t[2].get()}));
    advance(0.25);
    EXPECT_EQ(clocks(), (std::vector<double>{0.5, 0.25}));
}

TEST_F(Tweens, EndsFinishAfterEveryTweenIsSteppedInListOrder) {
    LumTween::num(0, 1, 0.5, logged("A"), [this](double) { log.push_back("A.step"); });
    LumTween::num(0, 1, 0.5, logged("B"), [this](double) { log.push_back("B.step"); });
    advance(0.5);
    // A value tween runs its step function right after its start callback. B is stepped before A
    // completes, so a completion callback sees the whole list already moved on.
    EXPECT_EQ(log, (Log{"A.start", "A.step", "B.start", "B.step", "A.complete", "B.complete"}));
}

// A tween added during the update pass lands at the end of the list that is still being walked, so
// it gets this frame's time. The finish pass comes after that walk, so a tween made there keeps
// its counter at 0 until the next frame.
TEST_F(Tweens, TweensMadeInStartAreSteppedAtOnceAndInCompleteNextFrame) {
    NumTween* early = nullptr;
    NumTween* late = nullptr;
    TweenOptions o;
    o.onStart = TweenCallback([&](LumTween*) { early = LumTween::num(0, 1, 4); });
    o.onComplete = TweenCallback([&](LumTween*) { late = LumTween::num(0, 1, 4); });
    LumTween::num(0, 1, 0.25, o);
    advance(0.25);
    ASSERT_TRUE(early && late);
    EXPECT_DOUBLE_EQ(early->_secondsSinceStart, 0.25);
    EXPECT_EQ(late->_secondsSinceStart, 0);
    advance(0.25);
    EXPECT_DOUBLE_EQ(late->_secondsSinceStart, 0.25);
}

TEST_F(Tweens, CompleteAllEndsWhatDoesNotLoopAndCompletesItNextUpdate) {
    TweenOptions persist = logged("persist"), oneshot = logged("oneshot"), looping = logged("looping");
    persist.type = LumTween::PERSIST;
    looping.type = LumTween::LOOPING;
    LumTween* p = plain(10, persist);
    Ref<LumTween> o = plain(10, oneshot);
    LumTween* l = plain(10, looping);
    advance(1);
    // Drops the start and update entries of the first frame, leaving only what completeAll() and
    // the step after it cause.
    log.clear();
    global->completeAll();
    EXPECT_EQ(p->scale, 1);
    EXPECT_TRUE(o->finished);
    EXPECT_FALSE(l->finished);
    // Looping tweens are skipped: l keeps the progress of 1 / 10 from the step before.
    EXPECT_DOUBLE_EQ(l->scale, 0.1);
    EXPECT_TRUE(log.empty());  // the step that ends a run calls no update
    advance(0.25);
    // The update pass steps the loop first; the finish pass then completes the two that had
    // already ended.
    EXPECT_EQ(log, (Log{"looping.update", "persist.complete", "oneshot.complete"}));
    EXPECT_EQ(listOf(*global), (std::vector<LumTween*>{p, l}));
}

TEST_F(Tweens, ListingAddRemoveAndNulls) {
    auto t = runtime::make<LumTween>();
    t->duration = 1;
    t->start();
    global->add(t.get());
    global->add(t.get());  // listed twice, stepped twice
    advance(0.25);
    EXPECT_DOUBLE_EQ(t->_secondsSinceStart, 0.5);
    // This takes out a single entry, so the tween is still listed once. The false argument keeps
    // it usable instead of destroying it.
    EXPECT_EQ(global->remove(t.get(), false), t.get());
    EXPECT_FALSE(t->active);
    EXPECT_EQ(t->manager.get(), global);  // usable: callbacks and manager kept
    EXPECT_EQ(listOf(*global), std::vector<LumTween*>{t.get()});
    EXPECT_EQ(global->add<LumTween>(nullptr), nullptr);
    EXPECT_EQ(global->remove(nullptr), nullptr);
    t->set_active(true);
    advance(0.25);
    // One entry now means one step per frame: 0.5 + 0.25.
    EXPECT_DOUBLE_EQ(t->_secondsSinceStart, 0.75);
}

TEST_F(Tweens, CancellingInsideACallbackEndsTheStepQuietly) {
    TweenOptions o = logged("c");
    // Replaces the start callback set by logged() with one that logs and then cancels. Neither an
    // update nor a completion may follow, because the tween is torn down in the middle of its
    // step.
    o.onStart = TweenCallback([this](LumTween* t) {
        log.push_back("c.start");
        t->cancel();
    });
    Ref<LumTween> t = plain(1, o);
    advance(0.25);
    advance(0.25);
    EXPECT_EQ(log, (Log{"c.start"}));
    EXPECT_TRUE(listOf(*global).empty());
    EXPECT_EQ(t->executions, 1);  // the finish pass still met it
}

TEST_F(Tweens, AStateSwitchDestroysEveryTweenWithoutCompletion) {
    auto own = runtime::make<LumTweenManager>();
    Ref<LumTween> g = plain(5, logged("g"));
    Ref<LumTween> o = plain(5, logged("o"), own.get());
    Ref<LumTween> queued = plain(5, logged("q"));
    // The queued tween gives the switch a chain to drop, which is checked through _chainedTweens
    // below.
    g->then(queued.get());
    auto gone = runtime::make<LumTweenManager>();
    // Destroyed before its tween is added, to show that a manager's listening ends with destroy(),
    // not with an empty list.
    gone->destroy();
    Ref<LumTween> kept = plain(5, {}, gone.get());

    auto next = runtime::make<LumState>();
    LumG::switchState(next.get());
    log.clear();
    // The switch asked for above is carried out inside this step.
    advance(0.25);
    EXPECT_TRUE(listOf(*global).empty());
    EXPECT_TRUE(listOf(*own).empty());
    for (const Ref<LumTween>& t : {g, o}) {
        EXPECT_FALSE(t->active);
        EXPECT_EQ(t->manager, nullptr);
        EXPECT_FALSE(t->_chainedTweens);
    }
    EXPECT_TRUE(log.empty());
    // A destroyed manager stopped listening: its tween is left alone.
    EXPECT_EQ(listOf(*gone), std::vector<LumTween*>{kept.get()});
    EXPECT_TRUE(kept->active);
    gone->clear();  // its tween holds it
}

TEST_F(Tweens, ANullObjectCannotHaveItsTweensVisited) {
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share the list. Both calls give the same message, even
    // the one that completes.
    for (auto call : {+[](LumTweenManager& m) { m.cancelTweensOf(Dynamic()); },
                      +[](LumTweenManager& m) { m.completeTweensOf(Dynamic(), {"x"}); }}) {
        try {
            call(*global);
            FAIL();
        } catch (const runtime::Exception& e) {
            EXPECT_STREQ(e.what(), "Cannot cancel tween variables of an object that is null.");
        }
    }
}

// ---- by name ----

TEST_F(Tweens, ScriptsReachTheTweenByName) {
    const Dynamic cls = Dynamic::classValue(&LumTween::staticClass());
    // The negative delay also checks, further down, that its sign is dropped for options that come
    // from a script.
    Dynamic options = Dynamic::record({{"startDelay", Dynamic(-0.5)}});
    const Dynamic args[] = {Dynamic(0), Dynamic(10), Dynamic(1), options};
    Dynamic t = Reflect::callMethod(cls, "num", runtime::Args(args, 4));
    EXPECT_EQ(options.rec().get("type").toInt(), 8);  // the caller's record gains the type
    NumTween* n = t.as<NumTween>();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->startDelay, 0.5);
    EXPECT_EQ(Reflect::field(cls, "PINGPONG").toInt(), 4);

    const std::vector<std::string> expected{"manager", "active", "duration", "type", "finished", "scale",
                                            "backward", "executions", "startDelay", "loopDelay",
                                            "_secondsSinceStart", "_delayToUse", "_running",
                                            "_waitingForRestart", "_chainedTweens", "_nextTweenInChain"};
    const std::vector<std::string> names = Reflect::fields(Dynamic::instance(static_cast<LumTween*>(n)));
    // Looks for the names as one unbroken run in this order, so fields of the derived class may
    // stand before or after them. Reordering, renaming or adding a field among them breaks the
    // match.
    EXPECT_TRUE(std::search(names.begin(), names.end(), expected.begin(), expected.end()) != names.end());

    Reflect::setProperty(t, "type", Dynamic(0));
    // A type of 0 names no kind and becomes 8, the same value that a tween made without a type
    // received above.
    EXPECT_EQ(n->type, 8);
    Reflect::setProperty(t, "percent", Dynamic(0.5));
    EXPECT_DOUBLE_EQ(Reflect::getProperty(t, "percent").toFloat(), 0.5);

    // A script ease that is one of the named eases runs as a direct call.
    const Dynamic ease = Reflect::field(Dynamic::classValue(&lumen::LumEase::staticClass()), "quadOut");
    Reflect::setProperty(t, "ease", ease);
    // Equality here means that the wrapped function was recognised as the named ease, and reading
    // the property back must give the script the same function value again.
    EXPECT_TRUE(n->ease == lumen::EaseFunction(&lumen::LumEase::quadOut));
    EXPECT_TRUE(Reflect::getProperty(t, "ease") == ease);
    // Any other function of one argument serves too; a null result counts as 0.
    Reflect::setProperty(t, "ease", Dynamic::function([](runtime::Args) { return Dynamic(); }));
    EXPECT_EQ(n->ease(0.7), 0);
}

}  // namespace

namespace {

TEST_F(Tweens, EveryKindIsMadeByItsFullName) {
    const char* names[] = {"lumen.tweens.misc.VarTween",     "lumen.tweens.misc.NumTween",
                           "lumen.tweens.misc.AngleTween",   "lumen.tweens.misc.ColorTween",
                           "lumen.tweens.misc.ShakeTween",   "lumen.tweens.motion.Motion",
                           "lumen.tweens.motion.LinearMotion", "lumen.tweens.motion.QuadMotion",
                           "lumen.tweens.motion.CubicMotion", "lumen.tweens.motion.CircularMotion",
                           "lumen.tweens.motion.LinearPath", "lumen.tweens.motion.QuadPath"};
    auto own = runtime::make<LumTweenManager>();
    for (const char* name : names) {
        const runtime::ClassInfo* c = runtime::Type::resolveClass(name);
        // Stops the test here, as the next line goes through the pointer.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->isSubclassOf(&LumTween::staticClass())) << name;
        Dynamic options = Dynamic::record({{"type", Dynamic(LumTween::PERSIST)}, {"loopDelay", Dynamic(2)}});
        const Dynamic args[] = {options, Dynamic::instance(own.get())};
        Dynamic t = runtime::Type::createInstance(c, runtime::Args(args, 2));
        LumTween* tween = t.as<LumTween>();
        ASSERT_NE(tween, nullptr) << name;
        EXPECT_EQ(tween->type, LumTween::PERSIST) << name;
        EXPECT_EQ(tween->loopDelay, 2) << name;
        EXPECT_EQ(tween->manager.get(), own.get()) << name;
        EXPECT_FALSE(tween->active) << name;  // made, not started
        // A kind is set running through a function field, tween or setMotion. Motion is the
        // exception, since it has no path of its own to follow.
        EXPECT_TRUE(Reflect::field(t, "tween").isFunction() || Reflect::field(t, "setMotion").isFunction() ||
                    std::string(name) == "lumen.tweens.motion.Motion")
            << name;
    }
    const runtime::ClassInfo* v = runtime::Type::resolveClass("lumen.tweens.misc.VarTween");
    const std::vector<std::string> fields = runtime::Type::getInstanceFields(v);
    ASSERT_GE(fields.size(), 3u);
    // The order of the fields is part of the check, not just their presence.
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 3),
              (std::vector<std::string>{"_object", "_properties", "_propertyInfos"}));
}

TEST_F(Tweens, APropertyRecordWithoutFieldsRunsTheClockAndWritesNothing) {
    Dynamic object = Dynamic::record({{"v", 1}});
    LumTween* t = LumTween::tween(object, Dynamic::record(), 1);
    // With nothing to write, the tween still works as a timer: the scale moves on while v keeps
    // its value.
    advance(0.5);
    EXPECT_DOUBLE_EQ(t->scale, 0.5);
    EXPECT_EQ(object.rec().get("v").toInt(), 1);
}

}  // namespace

namespace {

// A state whose update reads what the tweens wrote in the same step.
class WatchingState : public LumState {
public:
    Ref<lumen::LumSprite> sprite = runtime::make<lumen::LumSprite>();
    std::vector<double> seen;
    void create() override {
        LumState::create();
        // Made in create(), so the tween exists only once the switch has happened and is not wiped
        // by it.
        LumTween::tween(Dynamic::instance(sprite.get()), Dynamic::record({{"x", 100}}), 1);
    }
    void update(double elapsed) override {
        LumState::update(elapsed);
        // Reads the sprite within the step. If the tweens were stepped after the state, the list
        // would begin with 0 instead of 25.
        seen.push_back(sprite->x);
    }
};

TEST_F(Tweens, ThePluginStepsTweensBeforeTheStateInEveryEngineStep) {
    auto state = runtime::make<WatchingState>();
    LumG::switchState(state.get());
    advance(0.25);  // switches, then the new state's tween takes its first step
    advance(0.25);
    advance(0.25);
    EXPECT_EQ(state->seen, (std::vector<double>{25, 50, 75}));
    // One tween, made by one call of create().
    EXPECT_EQ(global->_tweens.size(), 1u);
}

}  // namespace
