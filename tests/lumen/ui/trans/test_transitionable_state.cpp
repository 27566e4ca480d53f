// Transitionable states in a running game: in- and out-transitions around a switch, the skip
// flags, the class-wide defaults and the settings themselves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TransitionHarness.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/TransitionFade.hpp"
#include "lumen/addons/transition/TransitionTiles.hpp"
#include "lumen/addons/transition/TransitionType.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumG;
using lumen::LumPoint;
using lumen::LumRect;
using lumen::LumTransitionableState;
using lumen::Transition;
using lumen::TransitionData;
using lumen::TransitionFade;
using lumen::TransitionStatus;
using lumen::TransitionTiles;
using lumen::test::eventLog;
using lumen::test::Scene;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

// The third argument gives the base class for the reflection data, and the empty body means Scene
// adds no reflected members of its own.
RT_REFLECT(lumen::test::Scene, "test.transition.Scene", lumen::LumTransitionableState) {}

namespace {

using lumen::test::TransitionHarness;

// With the default direction of (0, 0) the cover fades through its alpha, which is what
// coverAlpha() reads. One frame of the harness lasts 0.125 s, so the durations used below are
// mostly whole numbers of frames.
Ref<TransitionData> fade(double duration, double dx = 0, double dy = 0) {
    return runtime::make<TransitionData>("fade", int32_t(0xFF000000), duration, runtime::make<LumPoint>(dx, dy).get());
}

class TransitionableState : public TransitionHarness {
protected:
    // Alpha runs from 0 to 1, so -1 cannot be mistaken for a real value: it means that no
    // transition is open or that its effect is not a fade.
    double coverAlpha() {
        Transition* t = openTransition();
        auto* f = t ? dynamic_cast<TransitionFade*>(t->_effect.get()) : nullptr;
        return f ? f->back->alpha : -1;
    }
};

// The skip flags belong to the class, not to a state, and are used up only by a state that has a
// transition to skip. Here there is none, so both must survive the switch for a later state to
// find.
TEST_F(TransitionableState, WithoutSettingsStatesSwitchAtOnceAndTheFlagsStay) {
    Scene& home = begin();
    EXPECT_FALSE(home.get_hasTransIn());
    EXPECT_FALSE(home.get_hasTransOut());
    EXPECT_EQ(home.subState, nullptr);
    LumTransitionableState::skipNextTransIn = true;
    LumTransitionableState::skipNextTransOut = true;

    auto next = runtime::make<Scene>(nullptr, nullptr, "next");
    // Asking the state directly shows its answer on its own; the request through LumG that follows
    // is what really switches.
    EXPECT_TRUE(home.switchTo(next.get()));
    LumG::switchState(next.get());
    frame(kFrameMs);
    EXPECT_EQ(current<Scene>(), next.get());
    EXPECT_EQ(next->subState, nullptr);
    EXPECT_TRUE(LumTransitionableState::skipNextTransIn) << "no transition: the flags are not this state's business";
    EXPECT_TRUE(LumTransitionableState::skipNextTransOut);
}

// The out-transition lasts 0.5 s, or four frames, during which the game keeps the old state. The
// timer of the fifth frame marks it finished and repeats the request, the sixth frame replaces the
// state, and the new state's own transition starts within that same frame.
TEST_F(TransitionableState, ASwitchPlaysTheOutTransitionThenTheNextStatesInTransition) {
    Scene& home = begin();
    home.transOut = fade(0.5);
    auto next = runtime::make<Scene>(fade(0.375).get(), nullptr, "next");
    // Clearing the log here leaves only the events of the switch itself to compare.
    eventLog().clear();

    LumG::switchState(next.get());
    EXPECT_TRUE(home._exiting);
    EXPECT_FALSE(home.transOutFinished);
    EXPECT_EQ(game->_requestedState, game->_state) << "held back while the cover comes in";
    // The transition is only requested at this point; it becomes the open sub-state during the
    // next frame, so it has to be looked up in the request field.
    auto* opening = dynamic_cast<Transition*>(home._requestedSubState.get());
    ASSERT_NE(opening, nullptr);
    EXPECT_DOUBLE_EQ(dynamic_cast<TransitionFade*>(opening->_effect.get())->back->alpha, 0)
        << "an out-transition starts uncovered";

    // Covering over 0.5 s: alpha 0 -> 1, linear, from the frame after the request on. The
    // transition opens after the state's update.
    frame(kFrameMs);
    ASSERT_EQ(openTransition(), opening);
    EXPECT_DOUBLE_EQ(coverAlpha(), 0.25);
    frame(kFrameMs);
    EXPECT_DOUBLE_EQ(coverAlpha(), 0.5);
    // A second request to another state is answered no and changes nothing.
    auto other = runtime::make<Scene>(nullptr, nullptr, "other");
    // While the cover is coming in, the state turns down other targets. Were the second request
    // accepted, the finish would lead to the wrong state.
    EXPECT_FALSE(home.switchTo(other.get()));
    LumG::switchState(other.get());
    frames(2);
    EXPECT_DOUBLE_EQ(coverAlpha(), 1);
    EXPECT_EQ(current<Scene>(), &home) << "the finish comes from a timer on the next frame";
    EXPECT_FALSE(home.transOutFinished);
    frame(kFrameMs);
    EXPECT_TRUE(home.transOutFinished);
    // The finish makes the request again by itself, this time with transOutFinished set, so the
    // state no longer holds it back.
    EXPECT_EQ(game->_requestedState.get(), next.get()) << "the first target, not the later request";
    EXPECT_NE(openTransition(), nullptr) << "the cover stays up until the state goes";
    frame(kFrameMs);
    ASSERT_EQ(current<Scene>(), next.get());
    // The order matters: the old state is destroyed before the next one is created, so the two
    // never run side by side.
    EXPECT_EQ(eventLog(), (std::vector<std::string>{"scene.destroy", "next.create"}));

    // The next state comes in covered and uncovers over 0.375 s, its tween running from the
    // step that created it, then closes its transition.
    EXPECT_DOUBLE_EQ(coverAlpha(), 1 - 1 / 3.0);
    frame(kFrameMs);
    EXPECT_DOUBLE_EQ(coverAlpha(), 1 - 2 / 3.0);
    frame(kFrameMs);
    EXPECT_DOUBLE_EQ(coverAlpha(), 0);
    EXPECT_NE(openTransition(), nullptr);
    frame(kFrameMs);  // the timer fires before the state's update, which closes it
    EXPECT_EQ(openTransition(), nullptr);
    EXPECT_EQ(next->subState, nullptr);
}

// The callback is not run from the tween's last step. Two frames of 0.125 s complete the 0.25 s
// fade, and the timer of the third frame sets the finished flag and calls back.
TEST_F(TransitionableState, TheFinishCallbackRunsOnceOnTheFrameAfterTheEffectEnds) {
    Scene& home = begin();
    home.transIn = fade(0.25);
    int calls = 0;
    home.transitionIn();
    Transition* t = dynamic_cast<Transition*>(home._requestedSubState.get());
    ASSERT_NE(t, nullptr);
    t->set_finishCallback([&] { ++calls; });
    // This reference keeps the effect readable after the finish, whatever happens to the
    // transition that holds it.
    Ref<lumen::TransitionEffect> effect = t->_effect;
    frames(2);  // 0.25 s of tween
    EXPECT_DOUBLE_EQ(coverAlpha(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(effect->finished);
    frame(kFrameMs);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(effect->finished);
    // The effect lets go of its callback once it has run, so the three further frames have nothing
    // left to call.
    EXPECT_EQ(effect->finishCallback, nullptr);
    frames(3);
    EXPECT_EQ(calls, 1);
}

// Skipping does not leave the transition out: it is built and started, but counts as finished at
// once. The flag is cleared by that use, so the next out-transition plays normally.
TEST_F(TransitionableState, SkippingTheNextOutTransitionSwitchesAtTheNextStep) {
    Scene& home = begin();
    home.transOut = fade(1);
    LumTransitionableState::skipNextTransOut = true;
    auto next = runtime::make<Scene>(nullptr, nullptr, "next");
    EXPECT_TRUE(home.switchTo(next.get())) << "the nested switch and this answer both let it through";
    EXPECT_FALSE(LumTransitionableState::skipNextTransOut);
    EXPECT_TRUE(home.transOutFinished);
    LumG::switchState(next.get());
    // Both references are taken before the frame, because the old state goes away in it and the
    // cover is still examined afterwards.
    Ref<Transition> opened(dynamic_cast<Transition*>(home._requestedSubState.get()));
    ASSERT_NE(opened, nullptr) << "opened and started all the same";
    Ref<TransitionFade> cover(dynamic_cast<TransitionFade*>(opened->_effect.get()));
    // A single frame is enough although the fade is set to a full second.
    frame(kFrameMs);
    EXPECT_EQ(current<Scene>(), next.get());
    EXPECT_EQ(cover->back, nullptr) << "destroyed with the old state before it was ever updated";
}

// These states never enter the game: create() is called by hand, so only the requests it leaves
// behind are seen. That is also why each of them is destroyed by hand at the end.
TEST_F(TransitionableState, SkipFlagsAndTypeNoneOnTheInTransition) {
    begin();
    // "none": nothing plays and a set skip flag stays set.
    LumTransitionableState::skipNextTransIn = true;
    auto plain = runtime::make<Scene>(runtime::make<TransitionData>("none").get());
    EXPECT_FALSE(plain->get_hasTransIn());
    plain->create();
    EXPECT_EQ(plain->_requestedSubState, nullptr);
    EXPECT_FALSE(plain->_requestSubStateReset);
    EXPECT_TRUE(LumTransitionableState::skipNextTransIn);

    // A real in-transition is skipped once: no sub-state, the flag cleared, a close requested.
    auto skipped = runtime::make<Scene>(fade(1).get());
    skipped->create();
    EXPECT_EQ(skipped->_requestedSubState, nullptr);
    // The close request distinguishes a skipped transition from type \"none\", which leaves the
    // sub-state alone altogether.
    EXPECT_TRUE(skipped->_requestSubStateReset);
    EXPECT_FALSE(LumTransitionableState::skipNextTransIn);

    // The next one plays: opened covered.
    auto played = runtime::make<Scene>(fade(1).get());
    played->create();
    auto* t = dynamic_cast<Transition*>(played->_requestedSubState.get());
    ASSERT_NE(t, nullptr);
    auto* cover = dynamic_cast<TransitionFade*>(t->_effect.get());
    ASSERT_NE(cover, nullptr);
    // An in-transition starts fully covered and tweens alpha from 1 to 0, the reverse of an
    // out-transition.
    EXPECT_DOUBLE_EQ(cover->back->alpha, 1);
    EXPECT_EQ(cover->tweenStr, "alpha");
    EXPECT_EQ(cover->tweenValStart, 1);
    EXPECT_EQ(cover->tweenValEnd, 0);
    played->destroy();
    skipped->destroy();
    plain->destroy();
}

// The constructor takes the default for any argument that is null or left out, so c gets its own
// in-transition and the shared out-transition.
TEST_F(TransitionableState, DefaultsAreTakenAtConstructionAndSharedNotCopied) {
    begin();
    Ref<TransitionData> in = fade(1), out = fade(2);
    LumTransitionableState::defaultTransIn = in;
    LumTransitionableState::defaultTransOut = out;
    auto a = runtime::make<Scene>();
    auto b = runtime::make<Scene>();
    Ref<TransitionData> own = fade(3);
    auto c = runtime::make<Scene>(own.get(), nullptr);
    // Clearing the default afterwards reaches only states built later; a and b keep the object
    // they took.
    LumTransitionableState::defaultTransIn = nullptr;
    EXPECT_EQ(a->transIn, in);
    EXPECT_EQ(b->transIn, in) << "one shared object";
    EXPECT_EQ(a->transOut, out);
    EXPECT_EQ(c->transIn, own);
    EXPECT_EQ(c->transOut, out);
    auto late = runtime::make<Scene>();
    EXPECT_EQ(late->transIn, nullptr);
    // Destroying a state lets go of its settings without destroying them.
    a->destroy();
    EXPECT_EQ(a->transIn, nullptr);
    EXPECT_EQ(in->type, "fade");
    // Destroying settings clears their direction, so a direction still in place shows that only
    // the state's reference was dropped. The other states sharing the object depend on this.
    EXPECT_NE(in->direction, nullptr);
    for (auto* s : {b.get(), c.get(), late.get()}) s->destroy();
}

// A type other than \"none\" counts as a transition even if no effect exists for it, so
// get_hasTransIn() is true while createTransition() returns null. Both directions must cope with
// that null: nothing opens on the way in, and the switch goes through within one frame on the way
// out.
TEST_F(TransitionableState, SettingsOfAnUnknownTypePlayNothingAndHoldNoSwitch) {
    Scene& home = begin();
    home.transIn = runtime::make<TransitionData>("wipe");
    home.transOut = runtime::make<TransitionData>("wipe");
    EXPECT_TRUE(home.get_hasTransIn());
    EXPECT_EQ(home.createTransition(home.transIn.get()), nullptr);
    home.transitionIn();
    EXPECT_EQ(home._requestedSubState, nullptr);
    auto next = runtime::make<Scene>(nullptr, nullptr, "next");
    LumG::switchState(next.get());
    frame(kFrameMs);
    EXPECT_EQ(current<Scene>(), next.get());
}

// Called directly, transitionOut() has no next state. Two frames play the 0.25 s fade and the
// third runs the callback. Since _exiting is not set, the fourth frame removes the cover, whereas
// a real switch leaves it up until the state is gone.
TEST_F(TransitionableState, ADirectOutTransitionClosesItselfAndRunsTheCallback) {
    Scene& home = begin();
    int exits = 0;
    home.transitionOut([&] { ++exits; });
    EXPECT_EQ(exits, 1) << "without an out-transition at once";
    home.transOut = fade(0.25);
    home.transitionOut([&] { ++exits; });
    frames(3);
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(home.transOutFinished);
    EXPECT_FALSE(home._exiting);
    frame(kFrameMs);
    EXPECT_EQ(home.subState, nullptr) << "not leaving: the cover is taken away";
}

TEST_F(TransitionableState, ATransitionSubStateDestroysItsEffectTwiceSafely) {
    begin();
    for (const char* type : {"fade", "tiles"}) {
        auto t = runtime::make<Transition>(runtime::make<TransitionData>(type).get());
        // Holding the effect separately makes it possible to destroy it a second time after the
        // transition has already done so.
        Ref<lumen::TransitionEffect> effect = t->_effect;
        ASSERT_NE(effect, nullptr) << type;
        t->set_finishCallback([] {});
        t->destroy();
        EXPECT_EQ(t->_effect, nullptr);
        EXPECT_EQ(effect->finishCallback, nullptr);
        EXPECT_EQ(t->get_finishCallback(), nullptr);
        EXPECT_EQ(t->set_finishCallback([] {}), nullptr) << "no effect: nothing stored";
        effect->destroy();
    }
}

// The transition here is requested but never opened, yet its tween and timer already run. Its
// callback leads back to the state, so the state has to clear it when it is destroyed.
TEST_F(TransitionableState, DestroyingAStateDropsTheCallbackOfATransitionNotYetOpened) {
    begin();
    Ref<TransitionData> data = fade(0.1);
    auto s = runtime::make<Scene>(data.get());
    s->create();
    Ref<Transition> pending(dynamic_cast<Transition*>(s->_requestedSubState.get()));
    ASSERT_NE(pending, nullptr);
    s->destroy();
    EXPECT_EQ(pending->get_finishCallback(), nullptr);
    // Four frames make 0.5 s, enough for the 0.1 s tween and the timer after it.
    frames(4);  // its tween and timer run out without calling into the destroyed state
    pending->destroy();
}

// ---- settings ----

TEST_F(TransitionableState, SettingsDefaultsAndDestroy) {
    begin();
    auto d = runtime::make<TransitionData>();
    EXPECT_EQ(d->type, "fade");
    EXPECT_EQ(d->color, int32_t(0xFFFFFFFF));
    EXPECT_EQ(d->duration, 1.0);
    ASSERT_NE(d->direction, nullptr);
    EXPECT_EQ(d->direction->x, 0);
    EXPECT_EQ(d->direction->y, 0);
    EXPECT_TRUE(d->tileData.isNull());
    ASSERT_TRUE(d->tweenOptions.isRecord());
    // The key exists with a null value. has() is checked as well as get(), because a missing key
    // and a null value are different things in a record.
    EXPECT_TRUE(d->tweenOptions.rec().has("onComplete"));
    EXPECT_TRUE(d->tweenOptions.rec().get("onComplete").isNull());
    ASSERT_NE(d->region, nullptr);
    EXPECT_EQ(d->region->toString(), LumRect(0, 0, 1280, 720).toString());

    LumG::width = 640;  // a region keeps the size of the game when it was built
    EXPECT_EQ(d->region->width, 1280);
    EXPECT_EQ(runtime::make<TransitionData>()->region->width, 640);
    // The width is shared by the whole program and must be put back before the rest of the test
    // goes on.
    LumG::width = 1280;

    Ref<LumPoint> dir = runtime::make<LumPoint>(1, 0);
    auto given = runtime::make<TransitionData>("tiles", 0x11223344, 2.5, dir.get());
    EXPECT_EQ(given->direction, dir) << "stored by reference";
    // Destroying the settings drops their references, including the region and the tween options,
    // but leaves the plain values for type, colour and duration as they were.
    given->destroy();
    EXPECT_EQ(given->type, "tiles");
    EXPECT_EQ(given->color, 0x11223344);
    EXPECT_EQ(given->duration, 2.5);
    EXPECT_EQ(given->direction, nullptr);
    EXPECT_TRUE(given->tileData.isNull());
    EXPECT_TRUE(given->tweenOptions.isNull());
    EXPECT_EQ(given->region, nullptr);
}

// The same objects are reached through names and dynamic values, as a script would reach them.
// Each write by name is checked on the C++ side, which shows that the dynamic value wraps the
// object and does not copy it.
TEST_F(TransitionableState, EverythingIsReachableByName) {
    begin();
    const runtime::ClassInfo* dataClass = runtime::registry::resolveClass("lumen.addons.transition.TransitionData");
    ASSERT_NE(dataClass, nullptr);
    // Arguments are given by position, and the ones left out take their defaults; the direction is
    // therefore still an object.
    const Dynamic args[] = {Dynamic("tiles"), Dynamic(int32_t(0xFF0000FF)), Dynamic(0.25)};
    Ref<runtime::Object> made = dataClass->createInstance(args);
    Dynamic d = Dynamic::instance(made.get());
    EXPECT_EQ(Reflect::field(d, "type").toString(), "tiles");
    EXPECT_EQ(Reflect::field(d, "duration").toFloat(), 0.25);
    EXPECT_TRUE(Reflect::field(d, "direction").isInstance());
    Reflect::setField(d, "duration", Dynamic(2.0));
    EXPECT_EQ(dynamic_cast<TransitionData*>(made.get())->duration, 2.0);

    const runtime::ClassInfo* state = runtime::registry::resolveClass("lumen.addons.transition.LumTransitionableState");
    ASSERT_NE(state, nullptr);
    Dynamic cls = Dynamic::classValue(state);
    Reflect::setField(cls, "defaultTransIn", d);
    // Comparing addresses shows that the class-wide field now holds the very object made above.
    EXPECT_EQ(LumTransitionableState::defaultTransIn.get(), made.get());
    Reflect::setField(cls, "skipNextTransOut", Dynamic(true));
    EXPECT_TRUE(LumTransitionableState::skipNextTransOut);
    Ref<runtime::Object> s = state->createInstance({});
    Dynamic sd = Dynamic::instance(s.get());
    // The state was created without arguments, so it took the default set by name just before; no
    // out default was set here. The two values come from get_ methods and are read as properties,
    // while transIn and _exiting are read as stored fields.
    EXPECT_TRUE(Reflect::getProperty(sd, "hasTransIn").toBool());
    EXPECT_FALSE(Reflect::getProperty(sd, "hasTransOut").toBool());
    EXPECT_TRUE(Reflect::field(sd, "transIn").isInstance());
    EXPECT_FALSE(Reflect::field(sd, "_exiting").toBool());

    for (const char* name : {"lumen.addons.transition.Transition", "lumen.addons.transition.TransitionEffect",
                             "lumen.addons.transition.TransitionFade", "lumen.addons.transition.TransitionTiles",
                             "lumen.addons.transition.LumTransitionSprite",
                             "lumen.addons.transition.GraphicTransTileSquare",
                             "lumen.addons.transition.GraphicTransTileCircle",
                             "lumen.addons.transition.GraphicTransTileDiamond",
                             "lumen.addons.transition._TransitionFade.GraphicDiagonalGradient"})
        EXPECT_NE(runtime::registry::resolveClass(name), nullptr) << name;
    // The statuses and types are constants of a class, so they are read from the class value and
    // need no instance.
    Dynamic status = Dynamic::classValue(runtime::registry::resolveClass("lumen.addons.transition.TransitionStatus"));
    EXPECT_EQ(Reflect::field(status, "UNSET").toInt(), -1);
    EXPECT_EQ(Reflect::field(status, "FULL").toInt(), 3);
    Dynamic type = Dynamic::classValue(runtime::registry::resolveClass("lumen.addons.transition.TransitionType"));
    EXPECT_EQ(Reflect::field(type, "TILES").toString(), "tiles");
    dynamic_cast<LumTransitionableState*>(s.get())->destroy();
}

}  // namespace
