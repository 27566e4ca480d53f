// The built-in songs' show on its timeline: what each cue step does (a table per song, first
// and last cue included), the catch-up walk over skipped, repeated and earlier steps, the beat
// bumps and shader pulses, the flashing setting, and a whole song played on the song clock.

#include <functional>

#include "game/play/show/ShowFixture.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "platform/ColorTransform.hpp"
#include "source/utils/Bloom.hpp"
#include "source/utils/ChromaticAberration.hpp"
#include "source/utils/ContrastShader.hpp"
#include "source/utils/NoiseShader.hpp"
#include "vlcvideo/VideoHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

namespace {

using namespace showtest;
using lumen::LumSprite;

// Each test calls start() first, which fills `handler`; the helpers below read through it. They
// fire one cue in isolation by rewinding the handler's own counter, then read the sprites, the
// tween manager and the shader uniforms.
class ShowCues : public ShowWindow {
protected:
    void SetUp() override {
        ShowWindow::SetUp();
        // The base set-up can return early without a screen, and its failed assertion ends just
        // that function, so the null check has to be repeated here.
        if (IsSkipped() || !screen) return;
        // Both settings are on before any start(), so a handler's set-up and its cues run with
        // them; a test that wants one off changes it before its own start().
        ClientPrefs::shaders = true;
        ClientPrefs::flashing = true;
    }
    // Runs the cues of exactly one step (or beat), on a manager with nothing else running.
    void only(int step) {
        // Clearing drops the tweens of earlier cues, so the counts taken afterwards belong to this
        // step alone. It does not restore values: a sprite stays wherever its dropped tween had
        // brought it.
        utils::LumTweenPlayState::globalManager->clear();
        // onStep runs every step after lastStep, so without this line only(182) after only(64)
        // would run 65 to 182. With lastStep at 181 just 182 runs, and a step lower than the
        // previous one works too.
        handler->lastStep = step - 1;
        handler->onStep(step);
    }
    void onlyBeat(int beat) {
        utils::LumTweenPlayState::globalManager->clear();
        // Same rewind for beats: onlyBeat(47) puts lastBeat at 46, so the walk covers beat 47
        // alone.
        handler->lastBeat = beat - 1;
        handler->onBeat(beat);
    }
    // uniform() gives NAN for a parameter without a value, and NAN fails every EXPECT_NEAR and
    // EXPECT_EQ, so an unset uniform cannot pass as a number.
    double contrast() const { return uniform(handler->shaders->contrast->intensity.get()); }
    double bloom() const { return uniform(handler->shaders->bloom->intensity.get()); }
    double chroma() const { return uniform(handler->shaders->chroma->aberrationAmount.get()); }
    void setAll(const std::vector<LumSprite*>& sprites, double alpha) {
        for (LumSprite* s : sprites) s->set_alpha(alpha);
    }
    // The pointers are borrowed from the group, so the list is good for as long as the group keeps
    // its receptors. The order is the group's own.
    static std::vector<LumSprite*> receptors(lumen::LumTypedGroup<StrumNote>& group) {
        std::vector<LumSprite*> out;
        for (const auto& r : group.members) out.push_back(r.get());
        return out;
    }
    std::vector<LumSprite*> singers() const { return {screen->dad.get(), screen->boyfriend.get(), screen->gf.get()}; }
    // Full alpha alone would also fit a cover that is stuck on screen, so a running tween is
    // required as well. Ask this before tweens() runs, since the first frame may already lower the
    // alpha.
    bool flashed() const { return handler->blackHUD->alpha == 1 && tweensOf(handler->blackHUD.get()) > 0; }
    // The tolerance allows for the rounding a tween's arithmetic leaves at its end value.
    static void allAt(const std::vector<LumSprite*>& sprites, double alpha) {
        for (LumSprite* s : sprites) EXPECT_NEAR(s->alpha, alpha, 1e-9);
    }
};

// One cue step: what is set up before it, what shows at once, and what shows once its tweens
// have run for `settle` seconds.
struct Cue {
    // Rows are run in the order of the table, and each starts from the values the previous one
    // left behind.
    int step;
    // May be null, like the other two callbacks. It puts a value somewhere the cue has to move it
    // from, so that the later check proves the cue did it.
    std::function<void()> before;
    std::function<void()> atOnce;
    // Seconds, turned into whole frames of 1/60: 0.4 runs 24 frames, 1.0 / 60 runs one, and 0
    // leaves the tweens where they began.
    double settle;
    std::function<void()> after;
};

// A free function cannot reach the fixture's protected helpers, so the test hands them in as
// callbacks.
void run(const std::vector<Cue>& cues, const std::function<void(int)>& only,
         const std::function<void(double)>& tweens) {
    for (const Cue& c : cues) {
        // Many rows share the same check functions, so a failure's line number would not tell
        // which row it came from; the trace names the step.
        SCOPED_TRACE("step " + std::to_string(c.step));
        if (c.before) c.before();
        only(c.step);
        if (c.atOnce) c.atOnce();
        tweens(c.settle);
        if (c.after) c.after();
    }
}

TEST_F(ShowCues, RizavuStepTable) {
    start("rizavu");
    ShowScreen& s = *screen;
    lumen::LumCamera& game = *s.camGame;
    std::vector<LumSprite*> opponents = receptors(*s.opponentStrums);
    std::vector<LumSprite*> players = receptors(*s.playerStrums);
    // `zoom` is copied because the returned function outlives this call's parameter. The
    // references are fine, as the screen and camera last for the whole test.
    auto zoomTo = [&](double zoom) {
        return [&, zoom] {
            EXPECT_DOUBLE_EQ(s.defaultCamZoom, zoom);  // the resting zoom moves at once
        };
    };
    // The counterpart of zoomTo: the camera's actual zoom, which gets to the resting value when
    // the cue's tween has ended.
    auto zoomed = [&](double zoom) { return [&, zoom] { EXPECT_NEAR(game.zoom, zoom, 1e-9); }; };
    // The mask drops the alpha byte, so just the red, green and blue of white are compared.
    auto flash = [&] { EXPECT_TRUE(flashed()); EXPECT_EQ(uint32_t(handler->blackHUD->color) & 0xFFFFFF, 0xFFFFFFu); };
    auto faded = [&] { EXPECT_EQ(handler->blackHUD->alpha, 0); };
    // Takes and keeps both functions by value, so temporaries such as zoomTo(0.8) can be passed
    // in.
    auto both = [](std::function<void()> a, std::function<void()> b) { return [a, b] { a(); b(); }; };
    const std::vector<Cue> cues{
        {64, nullptr, [&] { EXPECT_EQ(s.camHUD->alpha, 0); }, 2, [&] { EXPECT_NEAR(s.camHUD->alpha, 1, 1e-9); }},
        {182, nullptr, zoomTo(1.0), 0.6, zoomed(1.0)},
        {188, nullptr, zoomTo(1.15), 0.4, zoomed(1.15)},
        {192, nullptr, both(zoomTo(0.8), [&] { EXPECT_EQ(s.gfGroup->y, -850); }), 1.5,
         both(zoomed(0.8), [&] { EXPECT_NEAR(s.gfGroup->y, 0, 1e-9); })},
        {444, nullptr, zoomTo(1.0), 0.4, both(zoomed(1.0), [&] { EXPECT_NEAR(contrast(), 1.7, 1e-9); })},
        {448, nullptr,
         [&] {
             // Step 444 has brought the contrast to 1.7, so an exact 1.0 before any frame runs
             // shows that this cue resets it without a tween.
             EXPECT_EQ(contrast(), 1.0);
             // The camera jumps to just left of the girlfriend's middle.
             Ref<lumen::LumPoint> mid = s.gf->getMidpoint();
             EXPECT_DOUBLE_EQ(s.camFollow->x, mid->x - 50);
             EXPECT_DOUBLE_EQ(s.camFollow->y, mid->y);
             // camFollowPos has to match before a frame has run, so the cue itself must move it
             // along with the target; setting camFollow alone would not pass.
             EXPECT_DOUBLE_EQ(s.camFollowPos->x, mid->x - 50);
         },
         1.0 / 60, zoomed(0.8)},
        {449, nullptr, zoomTo(1.15), 25.5, zoomed(1.15)},
        {688, nullptr, zoomTo(1.3), 0.6, zoomed(1.3)},
        {700, nullptr, zoomTo(1.6), 0.4, zoomed(1.6)},
        {704, nullptr, zoomTo(0.8), 1.0 / 60, zoomed(0.8)},
        {764, nullptr, zoomTo(1.0), 0.4, zoomed(1.0)},
        {768, nullptr, both(flash, zoomTo(0.8)), 1, both(faded, zoomed(0.8))},
        {832, nullptr, both(flash, zoomTo(0.8)), 1, faded},
        {892, nullptr, zoomTo(1.0), 0.4, [&] { EXPECT_NEAR(contrast(), 1.3, 1e-9); }},
        {896, nullptr, both(flash, [&] { EXPECT_EQ(contrast(), 1.0); }), 1, both(faded, zoomed(0.8))},
        {960, nullptr, flash, 1, faded},
        {1088, nullptr, flash, 1, faded},
        {1200, nullptr, nullptr, 0.6,
         [&] {
             // The opponent's receptors go with the score pieces while the player's stay visible.
             allAt(s.scoreHud(), 0);
             allAt(opponents, 0);
             allAt(players, 1);
         }},
        {1216, nullptr,
         [&] {
             // The score pieces return at once, but the opponent's receptors are still hidden here
             // and fade in during the second that follows.
             allAt(s.scoreHud(), 1);
             allAt(opponents, 0);
             flash();
         },
         1, [&] { allAt(opponents, 1); }},
        {1344, nullptr, flash, 1, faded},
        {1728, nullptr, flash, 1, faded},
        {1856, nullptr, nullptr, 4,
         [&] {
             // The closing cue fades the game camera out and zooms it in to 1.5 over the same four
             // seconds.
             EXPECT_NEAR(game.alpha, 0, 1e-9);
             EXPECT_NEAR(game.zoom, 1.5, 1e-9);
         }},
    };
    // Inside the fixture `only` means the member taking a step, which hides the namespace function
    // of that name that takes a camera.
    run(cues, [this](int step) { only(step); }, [this](double t) { tweens(t); });

    // Between the cues nothing happens.
    for (int step : {1, 51, 53, 100, 1217, 1855, 1857, 2400}) {
        // Several of these sit right beside a cue, such as 51 and 53 around 52 or 1855 and 1857
        // around 1856, to catch a cue that fires one step early or late.
        SCOPED_TRACE(step);
        const double zoom = game.zoom;
        only(step);
        EXPECT_EQ(tweenCount(), 0);
        // A bump changes the zoom without making a tween, so the tween count alone would miss it.
        EXPECT_EQ(game.zoom, zoom);
    }
}

TEST_F(ShowCues, DadeZarozeStepTable) {
    start("dade-zaroze");
    ShowScreen& s = *screen;
    utils::EventHandler& h = *handler;
    lumen::LumCamera& game = *s.camGame;
    std::vector<LumSprite*> all = receptors(*s.strumLineNotes);
    std::vector<LumSprite*> opponents = receptors(*s.opponentStrums);
    std::vector<LumSprite*> players = receptors(*s.playerStrums);
    auto flash = [&] { EXPECT_TRUE(flashed()); };
    // `k` counts lyrics from 1 while the array counts from 0: lyric(1) expects entry 0 and
    // lyric(9) entry 8.
    auto lyric = [&](int k) {
        return [&, k] {
            EXPECT_EQ(h.lyricsText->text, utils::EventHandler::dadeZarozeLyrics[size_t(k - 1)]);
        };
    };
    auto noFade = [] {};
    // The yfBg slot a script could have filled.
    auto scripted = runtime::make<LumSprite>();
    // Stays -1 if the sprite was never found among the members, which the later ASSERT_GE reports
    // before the value is used as an index.
    int scriptedAt = -1;
    const std::vector<Cue> cues{
        {64, nullptr, nullptr, 2,
         [&] {
             // The opponent and the receptors have faded in, but the player's character is still
             // fully hidden; step 96 brings him in.
             EXPECT_NEAR(s.dad->alpha, 1, 1e-9);
             EXPECT_EQ(s.boyfriend->alpha, 0);
             allAt(all, 1);
         }},
        {96, nullptr, nullptr, 2, [&] { EXPECT_NEAR(s.boyfriend->alpha, 1, 1e-9); }},
        {304, nullptr, [&] { EXPECT_DOUBLE_EQ(s.defaultCamZoom, 0.8); }, 1,
         [&] {
             EXPECT_NEAR(s.dad->alpha, 0, 1e-9);
             EXPECT_NEAR(s.boyfriend->alpha, 0, 1e-9);
             EXPECT_NEAR(game.zoom, 0.8, 1e-9);
         }},
        {320, [&] { game.set_alpha(0); },
         [&] {
             flash();
             EXPECT_EQ(tweensOf(h.blackHUD.get()), 2);  // flashed twice in the one step
             EXPECT_EQ(s.dad->alpha, 1);
             EXPECT_EQ(s.boyfriend->alpha, 1);
             for (LumSprite* singer : std::initializer_list<LumSprite*>{s.dad.get(), s.boyfriend.get()}) {
                 // No red or blue may be added to the singers' own colours once the flash has
                 // gone.
                 EXPECT_EQ(singer->colorTransform->redOffset, 0);
                 EXPECT_EQ(singer->colorTransform->blueOffset, 0);
             }
             // The row set the game camera to 0 beforehand, so reading 1 proves that this cue
             // shows it again.
             EXPECT_EQ(game.alpha, 1);
         },
         1,
         [&] {
             // The flash and the girlfriend need one second; the score pieces and daVoid are read
             // after one more, two seconds from the cue.
             EXPECT_EQ(h.blackHUD->alpha, 0);
             EXPECT_NEAR(s.gf->alpha, 1, 1e-9);
             tweens(1);
             allAt(s.scoreHud(), 1);
             EXPECT_NEAR(h.daVoid->alpha, 0, 1e-9);
         }},
        {856, nullptr, nullptr, 0.6, [&] { EXPECT_NEAR(game.zoom, 0.9, 1e-9); }},
        {864, nullptr, flash, 1, [&] { EXPECT_NEAR(game.zoom, 0.8, 1e-9); }},
        {1328, nullptr, nullptr, 0, noFade},
        {1344, [&] { game.set_zoom(0.8); },
         [&] {
             // The row starts from a known 0.8 because step 1328 has just bumped the zoom; 1.0
             // before any frame means the change is immediate.
             EXPECT_NEAR(game.zoom, 1.0, 1e-9);
             flash();
             // The camera jumps to just right of the opponent's middle.
             Ref<lumen::LumPoint> mid = s.dad->getMidpoint();
             EXPECT_DOUBLE_EQ(s.camFollow->x, mid->x + 100);
             EXPECT_DOUBLE_EQ(s.camFollowPos->y, mid->y);
         },
         2,
         [&] {
             // While daVoid fades in, all three singers fade out; step 1440 shows them again at
             // once.
             EXPECT_NEAR(h.daVoid->alpha, 1, 1e-9);
             allAt(singers(), 0);
         }},
        {1440, nullptr, [&] { allAt(singers(), 1); EXPECT_DOUBLE_EQ(s.defaultCamZoom, 0.7); flash(); }, 2,
         [&] { EXPECT_NEAR(h.daVoid->alpha, 0, 1e-9); }},
        {1824, nullptr, flash, 1, noFade},
        {1952, nullptr,
         [&] {
             // These change on the step itself, whereas the score pieces and both receptor rows
             // fade out over the next two seconds.
             EXPECT_EQ(game.alpha, 0);
             EXPECT_EQ(h.daVoid->alpha, 1);
             allAt(singers(), 0);
             EXPECT_DOUBLE_EQ(s.defaultCamZoom, 0.7);
         },
         2,
         [&] {
             allAt(s.scoreHud(), 0);
             allAt(all, 0);
         }},
        {1984, nullptr, [&] { lyric(1)(); EXPECT_EQ(h.lyricsText->alpha, 1); }, 0, noFade},
        {2000, nullptr, [&] { EXPECT_EQ(game.alpha, 1); }, 0, noFade},
        {2008, nullptr, lyric(2), 0, noFade},
        {2044, nullptr, lyric(3), 0, noFade},
        {2072, nullptr, lyric(4), 0, noFade},
        {2112, nullptr, lyric(5), 0, noFade},
        {2136, nullptr, lyric(6), 0, noFade},
        {2176, nullptr, lyric(7), 0, noFade},
        {2204, nullptr, lyric(8), 0, noFade},
        {2232, nullptr, lyric(9), 2,
         [&] {
             // Just the player's row has come back by the ninth lyric; the opponent's row waits
             // for step 2496.
             allAt(players, 1);
             allAt(opponents, 0);
         }},
        {2272, nullptr, nullptr, 2, [&] { EXPECT_NEAR(h.lyricsText->alpha, 0, 1e-9); }},
        {2360, [&] { h.lyricsText->set_text("-"); }, [&] { lyric(9)(); EXPECT_EQ(h.lyricsText->alpha, 1); }, 0, noFade},
        {2400, nullptr, nullptr, 2, [&] { EXPECT_NEAR(h.lyricsText->alpha, 0, 1e-9); }},
        {2464, nullptr, nullptr, 1.25,
         [&] {
             // Part way: growing, turning upright and fading in together.
             EXPECT_GT(h.paper->angle, -120);
             // Half way through the 2.5 seconds the values are checked against bounds rather than
             // exact numbers, so the test does not depend on the easing curve.
             EXPECT_LT(h.paper->angle, 0);
             EXPECT_GT(h.paper->alpha, 0);
             EXPECT_LT(h.paper->alpha, 1);
             // Equal scales on both axes mean the picture keeps its proportions while it grows.
             EXPECT_EQ(h.paper->scale->x, h.paper->scale->y);
             // Another 1.25 seconds completes the 2.5 the tweens take.
             tweens(1.25);
             EXPECT_NEAR(h.paper->angle, 0, 1e-9);
             EXPECT_NEAR(h.paper->alpha, 1, 1e-9);
             EXPECT_NEAR(h.paper->scale->x, 0.75, 1e-9);
             EXPECT_NEAR(h.paper->scale->y, 0.75, 1e-9);
         }},
        {2496,
         [&] {
             // The sprite is both put in the slot and added to the screen, and its index is kept
             // so that the same place can be looked at after the cue.
             s.yfBg = scripted;
             s.add(scripted.get());
             scriptedAt = s.indexOf(scripted.get());
         },
         [&] {
             // Exact comparisons before any frame: the new scene is switched in at once under the
             // cover of the flash.
             EXPECT_EQ(h.overlay->alpha, 0.35);
             EXPECT_EQ(h.paper->alpha, 0);
             EXPECT_EQ(h.fire->alpha, 1);
             EXPECT_EQ(h.yfBgFire->alpha, 1);
             EXPECT_EQ(s.dad->alpha, 1);
             EXPECT_EQ(s.boyfriend->alpha, 1);
             EXPECT_EQ(chroma(), 0);
             EXPECT_EQ(s.indexOf(scripted.get()), -1);
             ASSERT_GE(scriptedAt, 0);
             // Both assertions guard the indexing below. They leave this callback, not the test,
             // so the table goes on with its next row.
             ASSERT_LT(scriptedAt, s.length);
             EXPECT_EQ(s.members[size_t(scriptedAt)], nullptr);  // its slot stays, empty
             flash();
         },
         2,
         [&] {
             allAt(s.scoreHud(), 1);
             allAt(opponents, 1);
             EXPECT_NEAR(h.daVoid->alpha, 0, 1e-9);
         }},
        {2752, nullptr, flash, 1, noFade},
        {3072, nullptr, flash, 2, [&] { EXPECT_NEAR(game.alpha, 0, 1e-9); }},
        {3136, nullptr, [&] { EXPECT_EQ(s.camHUD->alpha, 0); }, 0, noFade},
    };
    run(cues, [this](int step) { only(step); }, [this](double t) { tweens(t); });

    // 1336 bumps the zoom like 1328, without a tween; nothing else moves.
    const double zoom = game.zoom;
    // An earlier step than the table's last one still runs, because only() moves lastStep back to
    // 1335 first.
    only(1336);
    EXPECT_NEAR(game.zoom, zoom + 0.15, 1e-9);
    EXPECT_EQ(tweenCount(), 0);
    for (int step : {1, 63, 65, 321, 1983, 3137, 4000}) {
        SCOPED_TRACE(step);
        only(step);
        EXPECT_EQ(tweenCount(), 0);
    }
}

TEST_F(ShowCues, WithFlashingOffNoStepFlashesButTheRestRuns) {
    // The fixture turned flashing on, so it is switched off before the handler is made.
    ClientPrefs::flashing = false;
    start("rizavu");
    // Starting from 0 makes the final reading of 1 the work of a cue rather than a leftover.
    setAll(screen->scoreHud(), 0);
    for (int step : {768, 832, 896, 1216, 1344, 1728}) {
        only(step);
        EXPECT_EQ(handler->blackHUD->alpha, 0) << step;
        EXPECT_EQ(tweensOf(handler->blackHUD.get()), 0) << step;
    }
    allAt(screen->scoreHud(), 1);  // 1216 still brings the HUD back
    EXPECT_DOUBLE_EQ(screen->defaultCamZoom, 0.8);

    // This replaces the handler but keeps the screen, so blackHUD below is the new handler's while
    // the cameras and characters are the ones used above.
    start("dade-zaroze");
    screen->camGame->set_alpha(0);
    only(320);
    EXPECT_EQ(handler->blackHUD->alpha, 0);
    EXPECT_EQ(tweensOf(handler->blackHUD.get()), 0);
    EXPECT_EQ(screen->camGame->alpha, 1);
    EXPECT_EQ(screen->dad->alpha, 1);
    // The fade of daVoid belongs to the same step as the flash and must survive without it.
    EXPECT_EQ(tweensOf(handler->daVoid.get()), 1);
}

TEST_F(ShowCues, ASkippingFrameRunsEveryPassedStepInOrder) {
    start("dade-zaroze");
    // 1952 hides the singers at once, 1984 shows the first lyric, 2008 the second.
    handler->lastStep = 1950;
    // Walks 1951 to 2010 in a single call, which passes the cues at 1952, 1984, 2000 and 2008.
    handler->onStep(2010);
    EXPECT_EQ(handler->lastStep, 2010);
    // Entry 1 is the second lyric. Running the steps in the wrong order would leave the first one
    // showing.
    EXPECT_EQ(handler->lyricsText->text, utils::EventHandler::dadeZarozeLyrics[1]);
    EXPECT_EQ(handler->lyricsText->alpha, 1);
    EXPECT_EQ(screen->camGame->alpha, 1);  // 1952 hid the game, 2000 showed it again
    // None of the steps passed after 1952 shows the singers again.
    allAt(singers(), 0);
}

TEST_F(ShowCues, AStepRunsOnceAndEarlierStepsRunAgainAfterGoingBack) {
    start("dade-zaroze");
    // Brings the walk to just before the cue; the tweens this starts on the way are cleared so
    // that they do not enter the count.
    handler->onStep(319);
    utils::LumTweenPlayState::globalManager->clear();
    handler->onStep(320);
    const int afterFirst = tweenCount();
    EXPECT_GT(afterFirst, 0);
    // A second run of the cue would add its tweens again, and the count would rise.
    handler->onStep(320);
    EXPECT_EQ(tweenCount(), afterFirst);

    // Back to 100: nothing runs, and 320 fires again when it comes round.
    utils::LumTweenPlayState::globalManager->clear();
    // Going back moves lastStep without replaying anything, not even the cues at 64 and 96 that
    // lie below 100.
    handler->onStep(100);
    EXPECT_EQ(handler->lastStep, 100);
    EXPECT_EQ(tweenCount(), 0);
    // Walks 101 to 330, so the two flash tweens of step 320 appear once more.
    handler->onStep(330);
    EXPECT_EQ(tweensOf(handler->blackHUD.get()), 2);
    EXPECT_EQ(handler->lastStep, 330);

    // Beats walk the same way.
    handler->lastBeat = 80;
    const double zoom = screen->camGame->zoom;
    handler->onBeat(80);
    EXPECT_EQ(screen->camGame->zoom, zoom);
    // Covers 81 to 84, giving 2 x 0.075 = 0.15 in all; the odd beats add nothing.
    handler->onBeat(84);  // 82 and 84 bump
    EXPECT_NEAR(screen->camGame->zoom, zoom + 2 * 0.075, 1e-9);
    handler->onBeat(10);
    EXPECT_EQ(handler->lastBeat, 10);
    EXPECT_NEAR(screen->camGame->zoom, zoom + 2 * 0.075, 1e-9);
}

TEST_F(ShowCues, BeatBumpsAndPulses) {
    struct Row {
        const char* song;
        int beat;
        // The amount added to the camera's zoom on the beat itself; 0 means the beat leaves it
        // alone.
        double bump;
        bool bloom, chroma;
    };
    // The beats lie on both sides of each stretch's edges, for instance 47 and 48, or 107 and 108.
    // Rows of one song stay together, since a change of song makes a new handler.
    const std::vector<Row> rows{
        {"rizavu", 47, 0, false, false},      {"rizavu", 48, 0.12, false, false},
        {"rizavu", 49, 0.075, false, false},  {"rizavu", 107, 0.075, false, false},
        {"rizavu", 108, 0, false, false},     {"rizavu", 175, 0, false, false},
        {"rizavu", 176, 0.12, false, false},  {"rizavu", 190, 0.12, false, false},
        {"rizavu", 191, 0, false, false},     {"rizavu", 192, 0.12, false, false},
        {"rizavu", 301, 0.075, false, false}, {"rizavu", 302, 0, false, false},
        {"rizavu", 303, 0, false, false},     {"rizavu", 304, 0.12, true, false},
        {"rizavu", 305, 0.075, true, false},  {"rizavu", 431, 0.075, true, false},
        {"rizavu", 432, 0, false, false},

        {"dade-zaroze", 79, 0, false, false},     {"dade-zaroze", 80, 0.075, true, true},
        {"dade-zaroze", 81, 0, false, false},     {"dade-zaroze", 206, 0.075, true, true},
        {"dade-zaroze", 208, 0, false, false},    {"dade-zaroze", 214, 0, false, false},
        {"dade-zaroze", 216, 0.075, true, true},  {"dade-zaroze", 318, 0.075, true, true},
        {"dade-zaroze", 320, 0, false, false},    {"dade-zaroze", 321, 0, false, false},
        {"dade-zaroze", 322, 0.075, true, true},  {"dade-zaroze", 330, 0.075, true, true},
        {"dade-zaroze", 332, 0, false, false},    {"dade-zaroze", 428, 0.075, true, true},
        {"dade-zaroze", 456, 0.075, true, true},  {"dade-zaroze", 483, 0, false, false},
        {"dade-zaroze", 484, 0, false, false},    {"dade-zaroze", 623, 0, false, false},
        {"dade-zaroze", 624, 0.15, true, false},  {"dade-zaroze", 625, 0.085, false, false},
        {"dade-zaroze", 684, 0, false, false},    {"dade-zaroze", 688, 0.15, true, false},
        {"dade-zaroze", 751, 0.085, false, false}, {"dade-zaroze", 752, 0, false, false},
    };
    std::string song;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.song) + " beat " + std::to_string(r.beat));
        // `song` is assigned as it is passed, so the handler is made once for each run of rows
        // with the same name.
        if (song != r.song) start(song = r.song);
        const double before = screen->camGame->zoom;
        // Read before the beat, because the resting amount need not be 0 and the pulse has to come
        // back to this value.
        const double chromaAtRest = chroma();
        onlyBeat(r.beat);
        // Bumps pile up from row to row, so the difference is compared and not the zoom itself.
        EXPECT_NEAR(screen->camGame->zoom - before, r.bump, 1e-9);
        EXPECT_EQ(tweensOf(screen->camGame.get()), 0);  // a bump is no tween
        tweens(1.0 / 60);
        // After one frame a pulse is still well above rest. The limits merely tell a pulse from no
        // pulse, and the value is printed on failure.
        EXPECT_EQ(bloom() > 0.25, r.bloom) << bloom();
        EXPECT_EQ(chroma() > 0.12, r.chroma) << chroma();
        // Every pulse settles where the set-up left the shader.
        tweens(0.5);
        EXPECT_NEAR(bloom(), 0, 1e-9);
        EXPECT_NEAR(chroma(), chromaAtRest, 1e-9);
    }
}

TEST_F(ShowCues, TheShowsTweensRunOnThePlayScreensOwnClock) {
    start("rizavu");
    // The size before the cue is kept, as the engine's manager may already hold tweens of its own.
    const size_t engineBefore = lumen::LumTween::globalManager->_tweens.size();
    only(768);
    EXPECT_EQ(lumen::LumTween::globalManager->_tweens.size(), engineBefore);
    EXPECT_GT(tweenCount(), 0);
    // The engine's frames alone do not move them: only the play screen's update does.
    lumen::LumTween::globalManager->update(1);
    // A whole second on the engine's manager would have finished the flash had it been running
    // there.
    EXPECT_EQ(handler->blackHUD->alpha, 1);
    tweens(1);
    EXPECT_EQ(handler->blackHUD->alpha, 0);
}

// The file a video sprite was last asked to play ("" when none).
std::string playingFile(const vlcvideo::VideoSprite& video) {
    // A sprite without a bitmap counts as playing nothing.
    const std::string mrl = video.bitmap ? video.bitmap->get_mrl() : std::string();
    const size_t slash = mrl.rfind('/');
    // Keeps what follows the last slash, so "a/b/CUTSCENE_1.mp4" gives "CUTSCENE_1.mp4"; a text
    // without a slash is returned whole.
    return slash == std::string::npos ? mrl : mrl.substr(slash + 1);
}

TEST_F(ShowCues, VideosStartAtSongStartAndOnTheirSteps) {
    start("tutorial");
    handler->onSongStart();
    // Steps 1200 and 1984 start videos in the other two songs, so this shows that the cues go by
    // song.
    only(1200);
    only(1984);
    EXPECT_EQ(playingFile(*screen->midSongVideo), "");
    EXPECT_EQ(playingFile(*screen->midSongVideo1), "");

    // "rizavu" opens on the first cut-scene and fades it out at step 52.
    start("rizavu");
    handler->onSongStart();
    EXPECT_EQ(playingFile(*screen->midSongVideo), "CUTSCENE_1.mp4");
    EXPECT_EQ(playingFile(*screen->midSongVideo1), "");
    only(52);
    tweens(1);
    EXPECT_NEAR(screen->midSongVideo->alpha, 0, 1e-9);
    // Step 1200 plays its own cut-scene in the second sprite and fades the first one back in.
    only(1200);
    EXPECT_EQ(playingFile(*screen->midSongVideo1), "CUTSCENE_Rizavu.mp4");
    tweens(0.6);
    EXPECT_NEAR(screen->midSongVideo->alpha, 1, 1e-9);

    // The screen and its video sprites carry over from "rizavu", which is why the first sprite
    // still names the earlier file.
    start("dade-zaroze");
    handler->onSongStart();
    EXPECT_EQ(playingFile(*screen->midSongVideo), "CUTSCENE_1.mp4");  // nothing new at song start
    only(1984);
    EXPECT_EQ(playingFile(*screen->midSongVideo), "CUTSCENE_2.mp4");
}

// The whole of each song on the song clock, one hook call per step and beat change as the
// play screen makes them, every tween running frame by frame.
TEST_F(ShowCues, WholeSongsEndAsTheShowsEnd) {
    struct Song {
        const char* name;
        double bpm;
        // The song's last cue, not its length.
        int lastStep;
    };
    for (const Song& song : {Song{"rizavu", 172, 1856}, Song{"dade-zaroze", 180, 3136}}) {
        SCOPED_TRACE(song.name);
        // Both songs share one screen, and the first ends with the camera faded out and zoomed to
        // 1.5, so everything is put back before the second begins.
        utils::LumTweenPlayState::globalManager->clear();
        screen->camGame->set_alpha(1);
        screen->camGame->set_zoom(1);
        screen->camHUD->set_alpha(1);
        start(song.name);
        // Four steps make a beat: at 180 beats a minute a step lasts 60 / 180 / 4 = 0.083 s, or
        // five frames.
        const double stepSeconds = 60 / song.bpm / 4;
        int step = 0, beat = 0;
        int flashes = 0;
        double time = 0;
        // Sixty more steps are about five seconds at either tempo, enough for the closing
        // four-second fade to finish.
        while (step < song.lastStep + 60) {
            time += 1.0 / 60;
            // Tweens move before the step hook, so one started in this pass first advances in the
            // next.
            utils::LumTweenPlayState::globalManager->update(1.0 / 60);
            handler->onUpdate(1.0 / 60);
            // A frame is shorter than a step at both tempos, so the number grows by at most one
            // per pass and no step is skipped.
            const int nowStep = int(time / stepSeconds);
            if (nowStep != step) {
                step = nowStep;
                const int before = tweensOf(handler->blackHUD.get());
                handler->onStep(step);
                // Counts steps and not tweens: step 320 starts two flash tweens at once but adds
                // 1.
                flashes += tweensOf(handler->blackHUD.get()) > before;
                // Integer division gives the beat: step 7 is still beat 1, and step 8 calls the
                // hook with 2. The step's cues run before the beat's.
                if (step / 4 != beat) handler->onBeat(beat = step / 4);
            }
        }
        if (std::string(song.name) == "rizavu") {
            EXPECT_NEAR(screen->camGame->alpha, 0, 1e-9);
            EXPECT_NEAR(screen->camGame->zoom, 1.5, 1e-9);
            EXPECT_EQ(flashes, 10);
            EXPECT_EQ(tweenCount(), 1);  // only the girlfriend's rocking goes on
        } else {
            EXPECT_EQ(screen->camHUD->alpha, 0);
            EXPECT_NEAR(screen->camGame->alpha, 0, 1e-9);
            EXPECT_EQ(flashes, 9);
            EXPECT_EQ(tweenCount(), 0);
        }
        // The uniform has to equal the sum of the times passed to onUpdate for this song alone,
        // since each song has its own handler.
        EXPECT_NEAR(uniform(handler->shaders->noise->iTime.get()), time, 1e-6);
        // The last bloom pulse has died away too.
        EXPECT_NEAR(bloom(), 0, 1e-9);
    }
}

}  // namespace
