// Tweens on the song's timeline: made through the play screen's facade they stand still while an
// overlay pauses the screen's update, and engine tweens keep running.
#include <gtest/gtest.h>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "lumen/tweens/motion/LinearMotion.hpp"
#include "runtime/Reflect.hpp"
#include "source/LumTweenPlayState.hpp"

using runtime::Dynamic;
using utils::LumTweenPlayState;

namespace {

// Advances the facade's manager right after its own update, as the play screen does.
class SongScreen : public lumen::LumState {
public:
    void update(double elapsed) override {
        lumen::LumState::update(elapsed);
        // Tied to this screen's update, so the tweens move only when the screen does. When an
        // overlay holds the update back, no time reaches the manager and nothing has to be paused
        // tween by tween.
        LumTweenPlayState::globalManager->update(elapsed);
    }
};

class TweenFacade : public lumen::test::GameWindow {
protected:
    TweenFacade() : GameWindow(1280, 720) {}
    void SetUp() override {
        GameWindow::SetUp();
        // Without a game there is no screen to switch to; the members stay null, and TearDown
        // copes with that.
        if (!game) return;
        screen = runtime::make<SongScreen>();
        lumen::LumG::switchState(screen.get());
        // The switch takes effect during a frame, so one is run before the state is checked and
        // the sprite is added.
        frame();
        ASSERT_EQ(lumen::LumG::get_state(), screen.get());
        sprite = runtime::make<lumen::LumSprite>();
        screen->add(sprite.get());
    }
    void TearDown() override {
        // The manager is static and outlives the fixture, so it is emptied while the sprites and
        // the engine are still there.
        LumTweenPlayState::globalManager->clear();  // nothing of a test outlives its engine
        sprite = nullptr;
        screen = nullptr;
        GameWindow::TearDown();
    }
    // Turns seconds into 17 ms frames, rounded to the nearest: 0.5 gives 29 frames, or 493 ms.
    // Tests therefore allow some distance or run past the end of a tween.
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 1000 / 17 + 0.5); ++i) frame();
    }
    size_t facadeTweens() const { return LumTweenPlayState::globalManager->_tweens.size(); }
    runtime::Ref<SongScreen> screen;
    runtime::Ref<lumen::LumSprite> sprite;
};

Dynamic toX(double x) { return Dynamic::record({{"x", Dynamic(x)}}); }
Dynamic toY(double y) { return Dynamic::record({{"y", Dynamic(y)}}); }

TEST_F(TweenFacade, FrozenWhileAnOverlayPausesTheScreenWhileEngineTweensRunOn) {
    auto other = runtime::make<lumen::LumSprite>();
    screen->add(other.get());
    LumTweenPlayState::tween(Dynamic(sprite), toX(100), 1);
    lumen::LumTween::tween(Dynamic(other), toX(100), 1);
    run(0.5);
    // After 493 ms of a one-second tween x is about 49, and a single frame is worth 1.7, so the
    // tolerance covers about two frames either way.
    EXPECT_NEAR(sprite->x, 50, 4);

    auto pause = runtime::make<lumen::LumSubState>();
    // Set before the overlay opens, so that the screen stops updating as soon as the overlay is
    // there.
    screen->persistentUpdate = false;
    screen->openSubState(pause.get());
    frame();  // the overlay opens with the next step
    // Read after the opening frame, which may still have moved the sprite.
    const double atPause = sprite->x;
    run(3);
    EXPECT_DOUBLE_EQ(sprite->x, atPause) << "the song's tween waits for the song";
    EXPECT_DOUBLE_EQ(other->x, 100) << "the engine's tween ran on";

    pause->close();
    // 21 frames bring the song's time to roughly 0.86 s, short of the end. The 15 frames after
    // that take it past one second, so x lands on exactly 100.
    run(0.35);
    EXPECT_GT(sprite->x, atPause);
    EXPECT_LT(sprite->x, 100) << "resumed where it stopped, not finished at once";
    run(0.25);
    EXPECT_DOUBLE_EQ(sprite->x, 100);
}

TEST_F(TweenFacade, DefaultsAndOnlyItsOwnManager) {
    // No frame runs until the end of this test, so the tween counts below change only through the
    // calls made here, not because something finished.
    auto* n = LumTweenPlayState::num(0, 10);
    EXPECT_DOUBLE_EQ(n->duration, 1);
    auto* line = LumTweenPlayState::linearMotion(sprite.get(), 0, 0, 300, 0);
    EXPECT_DOUBLE_EQ(line->duration, 1) << "a missing flag reads the value as a duration";
    EXPECT_EQ(facadeTweens(), 2u);
    // The number tween must be absent from the engine's list, as being in both would advance it
    // twice.
    for (const auto& t : lumen::LumTween::globalManager->_tweens) EXPECT_NE(t.get(), n);

    // By name, as scripts reach it; the manager is readable and writable there too.
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("utils.LumTweenPlayState");
    ASSERT_NE(cls, nullptr);
    const Dynamic args[] = {Dynamic(sprite), toY(40), Dynamic(0.5)};
    const Dynamic made = runtime::Reflect::callMethod(Dynamic::classValue(cls), "tween", runtime::Args(args));
    ASSERT_NE(made.as<lumen::LumTween>(), nullptr);
    EXPECT_EQ(made.as<lumen::LumTween>()->manager.get(), LumTweenPlayState::globalManager.get());
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(cls), "globalManager").as<lumen::LumTweenManager>(),
              LumTweenPlayState::globalManager.get());

    // Cancelling through the facade leaves the engine's tween of the same sprite alone, and the
    // engine's own cancel leaves the facade's.
    LumTweenPlayState::cancelTweensOf(Dynamic(sprite));
    auto* engine = lumen::LumTween::tween(Dynamic(sprite), toX(50), 1);
    // The two tweens move different fields, x for the engine and y for the facade, so the final y
    // can come only from the facade.
    LumTweenPlayState::tween(Dynamic(sprite), toY(70), 1);
    LumTweenPlayState::cancelTweensOf(Dynamic(sprite));
    EXPECT_EQ(facadeTweens(), 1u) << "only the number tween is left";
    EXPECT_TRUE(engine->active);
    LumTweenPlayState::tween(Dynamic(sprite), toY(70), 1);
    lumen::LumTween::cancelTweensOf(Dynamic(sprite));
    // The number tween and the new y tween.
    EXPECT_EQ(facadeTweens(), 2u);
    LumTweenPlayState::completeTweensOf(Dynamic(sprite));
    frame();
    // Reached after one frame of a one-second tween, so it was completed by the call and not by
    // time passing.
    EXPECT_DOUBLE_EQ(sprite->y, 70);
}

TEST_F(TweenFacade, AStateSwitchDropsThemUnfinishedAndOtherScreensNeverAdvanceThem) {
    int completed = 0;
    lumen::TweenOptions options;
    // Holds a reference to the local counter, so the tween must not outlive this test; the state
    // switch drops it.
    options.onComplete = [&completed](lumen::LumTween*) { ++completed; };
    LumTweenPlayState::tween(Dynamic(sprite), toX(100), 1, options);
    // 12 frames, about 204 ms: long enough to have moved the sprite, far too short to finish.
    run(0.2);
    EXPECT_GT(sprite->x, 0);

    auto menu = runtime::make<lumen::LumState>();
    lumen::LumG::switchState(menu.get());
    frame();
    ASSERT_EQ(lumen::LumG::get_state(), menu.get());
    EXPECT_EQ(facadeTweens(), 0u);
    // Dropping a tween is not completing it, so the callback stays silent.
    EXPECT_EQ(completed, 0);

    auto prop = runtime::make<lumen::LumSprite>();
    menu->add(prop.get());
    LumTweenPlayState::tween(Dynamic(prop), toX(100), 0.5);
    // Twice the tween's duration, so it would have finished if anything advanced it. The menu is a
    // plain LumState without SongScreen's manager update; the waiting tween is cleared in
    // TearDown.
    run(1);
    EXPECT_DOUBLE_EQ(prop->x, 0) << "only the play screen moves the song's tweens";
}

}  // namespace
