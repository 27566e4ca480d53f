// The engine's sound object: its states, clock, loops, fades, volume chain and fall-off.

#include <gtest/gtest.h>

#include "lumen/LumObject.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "platform/Sound.hpp"
#include "runtime/Reflect.hpp"
#include "test_sound_fixture.hpp"

using namespace lumen;
using namespace lumen::test;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// These tests drive one LumSound at a time, loaded from the tone files that the fixture writes. A
// sound made here belongs to no list, so a test that needs its clock, loops or natural end adds it
// to LumG::sound's list and then lets real time pass with run(). Other tests step by hand whatever
// moves the state they look at: the sound's own update for proximity, the global tween manager for
// fades, the front end's update for pending stream loads. Times and lengths are in milliseconds,
// while fade durations and update steps are in seconds.
class SoundObject : public SoundFixture {
protected:
    Ref<LumSound> loaded(const char* name = "tone.ogg") {
        auto s = runtime::make<LumSound>();
        s->loadEmbedded(Dynamic(file(name)));
        return s;
    }
};

}  // namespace

TEST_F(SoundObject, AFreshSoundDoesNotExistAndPlaysNothing) {
    auto s = runtime::make<LumSound>();
    EXPECT_FALSE(s->exists);
    EXPECT_FALSE(s->active);
    EXPECT_FALSE(s->visible);
    // Playing without an asset is harmless: the call still returns the sound itself, so chained
    // calls keep working.
    EXPECT_EQ(s->play(), s.get());
    EXPECT_FALSE(s->get_playing());
    EXPECT_EQ(s->toString(), "(playing: false | time: 0 | length: 0 | volume: 1 | pitch: 1)");
    // A null asset changes nothing, not even a reset.
    s->set_volume(0.3);
    s->loadEmbedded(Dynamic());
    EXPECT_DOUBLE_EQ(s->get_volume(), 0.3);
}

TEST_F(SoundObject, LoadsPlaysPausesResumesAndStops) {
    auto s = loaded();
    EXPECT_TRUE(s->exists);
    // The fixture writes tone.ogg with 2.0 seconds of sound, hence 2000 ms.
    EXPECT_NEAR(s->get_length(), 2000, 1);
    EXPECT_DOUBLE_EQ(*s->endTime, s->get_length());
    s->play();
    EXPECT_TRUE(s->get_playing());
    EXPECT_TRUE(s->active);
    // endTime is optional. Loading set it to the length, and a play without an end argument
    // empties it.
    EXPECT_FALSE(s->endTime) << "play without an end time clears it";
    // Nothing updates this sound until it is in the front end's list, and run() only updates that
    // front end.
    LumG::sound->get_list()->add(s.get());
    run(200);
    EXPECT_NEAR(s->get_time(), 200, 40);

    s->pause();
    const double at = s->get_time();
    EXPECT_FALSE(s->get_playing());
    EXPECT_TRUE(s->_paused);
    run(100);
    EXPECT_DOUBLE_EQ(s->get_time(), at) << "paused time stands still";

    // play while paused resumes where it was and takes the new end time.
    s->play(false, 1500, 1900.0);
    EXPECT_TRUE(s->get_playing());
    EXPECT_NEAR(s->get_time(), at, 0.001);
    EXPECT_DOUBLE_EQ(*s->endTime, 1900);
    // play on a playing sound without force changes nothing.
    s->play(false, 0, 100.0);
    EXPECT_DOUBLE_EQ(*s->endTime, 1900);
    // Force restarts even a playing sound, here at 1000 ms. Without it the call would be ignored,
    // like the one above.
    s->play(true, 1000);
    EXPECT_NEAR(s->get_time(), 1000, 0.001);
    run(50);
    EXPECT_GE(s->get_time(), 1000);

    s->stop();
    EXPECT_FALSE(s->get_playing());
    EXPECT_DOUBLE_EQ(s->get_time(), 0);
    EXPECT_TRUE(s->exists) << "a sound that does not destroy itself stays loaded";

    s->autoDestroy = true;
    // The pitch is moved off its default so that the check after stop() can tell a real reset from
    // a value that never changed.
    s->set_pitch(2);
    s->play();
    s->stop();
    EXPECT_FALSE(s->exists);
    EXPECT_DOUBLE_EQ(s->get_volume(), 1);
    EXPECT_DOUBLE_EQ(s->get_pitch(), 1);
    // After the self-destruction the end time is present and 0, not empty as it is after a plain
    // play.
    EXPECT_DOUBLE_EQ(*s->endTime, 0);
}

TEST_F(SoundObject, VolumeClampsButTheAssignmentYieldsTheArgument) {
    auto s = loaded();
    const Dynamic d = Dynamic::instance(s.get());
    // The property assignment yields the 1.5 it was given, though the stored volume is 1. The
    // front end's volume property differs: there the assignment yields the clamped value.
    EXPECT_DOUBLE_EQ(runtime::Reflect::setProperty(d, "volume", Dynamic(1.5)).toFloat(), 1.5);
    EXPECT_DOUBLE_EQ(s->get_volume(), 1);
    s->set_volume(-0.2);
    EXPECT_DOUBLE_EQ(s->get_volume(), 0);
}

TEST_F(SoundObject, SeekingWhilePlayingPausedAndStopped) {
    auto s = loaded();
    s->play();
    s->set_time(1200);
    EXPECT_TRUE(s->get_playing());
    // The channel's own position is checked, since the sound's time alone would not show that the
    // audible playback moved.
    EXPECT_NEAR(s->channel()->position(), 1200, 5);
    s->pause();
    s->set_time(300);
    // A seek while paused has to be kept until here: resume must start at 300, not at the place
    // where the sound was paused.
    s->resume();
    EXPECT_NEAR(s->channel()->position(), 300, 5);
    s->stop();
    s->set_time(700);
    EXPECT_DOUBLE_EQ(s->get_time(), 700);
    s->play(false, 50);
    EXPECT_NEAR(s->get_time(), 50, 0.001) << "a stopped sound starts at play's start time";
}

TEST_F(SoundObject, EndTimeLoopsFromLoopTimeAndCallsOnCompleteEachTime) {
    auto s = loaded();
    int completes = 0;
    // This second load replaces the one made by loaded(), because looping and the completion
    // callback are passed at load time.
    s->loadEmbedded(Dynamic(file("tone.ogg")), true, false, LumSound::Callback([&] { ++completes; }));
    s->loopTime = 100;
    s->play(false, 0, 200.0);
    LumG::sound->get_list()->add(s.get());
    // The first pass runs from 0 to 200 and later ones from 100 to 200, so ends fall near 200, 300
    // and 400 ms. Asking for two completions leaves room for late steps.
    run(450);
    EXPECT_GE(completes, 2);
    EXPECT_TRUE(s->get_playing());
    EXPECT_GE(s->get_time(), 100);
    // The end time is noticed in an update, so the clock may run a little past 200 before it jumps
    // back. The extra 30 allows for that.
    EXPECT_LT(s->get_time(), 200 + 30);
    EXPECT_DOUBLE_EQ(*s->endTime, 200) << "each loop keeps the end time";
}

TEST_F(SoundObject, TheNaturalEndCompletesAndCleansUp) {
    struct Case {
        bool looped, autoDestroy;
    } cases[] = {{false, false}, {false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.looped ? "looped" : "once") + (c.autoDestroy ? ", auto-destroy" : ""));
        auto s = runtime::make<LumSound>();
        int completes = 0;
        s->loadEmbedded(Dynamic(file("short.ogg")), c.looped, c.autoDestroy, LumSound::Callback([&] { ++completes; }));
        s->play();
        LumG::sound->get_list()->add(s.get());
        // short.ogg lasts 250 ms, so 400 ms holds one natural end. A looped sound would reach its
        // second end only near 500 ms, which is why fewer than three completions are expected
        // below.
        run(400);
        EXPECT_GE(completes, 1);
        EXPECT_EQ(s->get_playing(), c.looped);
        EXPECT_EQ(s->exists, !c.autoDestroy);
        if (!c.looped) {
            // A sound that ended by itself is rewound to 0, just as after stop().
            EXPECT_DOUBLE_EQ(s->get_time(), 0);
        } else {
            EXPECT_LT(completes, 3);
        }
    }
}

TEST_F(SoundObject, OutputVolumeMultipliesMasterMuteGroupOwnAndDistance) {
    auto s = loaded();
    auto g = runtime::make<LumSoundGroup>(0.5);
    s->set_group(g.get());
    s->set_volume(0.8);
    LumG::sound->set_volume(0.5);
    s->updateTransform();
    // Master 0.5, group 0.5 and own volume 0.8 give 0.2. No proximity is set, so distance takes
    // nothing away.
    EXPECT_DOUBLE_EQ(s->outputVolume(), 0.5 * 0.5 * 0.8);
    g->set_volume(2);  // not clamped, applied at once
    // The group's new volume gives 0.5 * 2 * 0.8 = 0.8 with no updateTransform call in between.
    EXPECT_DOUBLE_EQ(s->outputVolume(), 0.5 * 2 * 0.8);
    LumG::sound->muted = true;
    // muted is assigned directly as a field, so the sound is told to work out its volume again
    // before the check.
    s->updateTransform();
    EXPECT_DOUBLE_EQ(s->outputVolume(), 0);
    s->play();
    LumG::sound->get_list()->add(s.get());
    run(50);
    EXPECT_EQ(s->amplitude, 0);
    EXPECT_EQ(s->amplitudeLeft, 0);
    LumG::sound->muted = false;
    run(50);
    EXPECT_GT(s->amplitude, 0.3) << "the tone's peak, whatever the output volume";
    EXPECT_LT(s->amplitude, 0.7);
}

TEST_F(SoundObject, ProximityFallOffAndPan) {
    auto target = runtime::make<LumObject>(100, 0);
    // The target is at x 100 and the radius is 100. The factor is 1 minus distance / 100, not
    // below 0, and the pan is (x - 100) / 100, held within -1 and 1. At x 75 the distance is 25,
    // giving 0.75 and -0.25. At x -50 the distance of 150 exceeds the radius, so both stop at
    // their limits.
    struct Case {
        double x, factor, pan;
    } cases[] = {{100, 1, 0}, {75, 0.75, -0.25}, {0, 0, -1}, {-50, 0, -1}, {150, 0.5, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x));
        auto s = loaded();
        s->proximity(c.x, 0, target.get(), 100, true);
        s->play();
        // The sound is in no list, so this single direct update is what applies the proximity.
        s->update(0.016);
        EXPECT_NEAR(s->_volumeAdjust, c.factor, 1e-9);
        EXPECT_NEAR(s->get_pan(), c.pan, 1e-9);
        EXPECT_NEAR(s->getActualVolume(), c.factor, 1e-9);
    }
    // Without panning the pan stays where it was.
    auto s = loaded();
    // At x 0 panning would give -1, so a pan of 0 shows that the flag was respected.
    s->proximity(0, 0, target.get(), 100, false);
    s->play();
    s->update(0.016);
    EXPECT_DOUBLE_EQ(s->get_pan(), 0);
}

TEST_F(SoundObject, GroupsHoldEachSoundOnce) {
    auto a = runtime::make<LumSoundGroup>();
    auto b = runtime::make<LumSoundGroup>(0.25);
    auto s = loaded();
    EXPECT_TRUE(a->add(s.get()));
    EXPECT_FALSE(a->add(s.get()));
    EXPECT_EQ(s->get_group(), a.get());
    // Joining a second group takes the sound out of the first, so it is never scaled by two
    // groups.
    EXPECT_TRUE(b->add(s.get()));
    EXPECT_EQ(s->get_group(), b.get());
    EXPECT_TRUE(a->sounds.empty());
    ASSERT_EQ(b->sounds.size(), 1u);
    EXPECT_DOUBLE_EQ(s->outputVolume(), 0.25);
    // Setting the group it already has must not enter the sound twice.
    s->set_group(b.get());
    EXPECT_EQ(b->sounds.size(), 1u);
    s->set_group(a.get());
    EXPECT_TRUE(b->sounds.empty());
    EXPECT_EQ(a->sounds.size(), 1u);
    // remove reports whether the sound was in that group. It has moved to a, so b answers false.
    EXPECT_FALSE(b->remove(s.get()));
    EXPECT_TRUE(a->remove(s.get()));
    EXPECT_EQ(s->get_group(), nullptr);
    EXPECT_TRUE(a->sounds.empty());
}

TEST_F(SoundObject, FocusResumesOnlyWhatWasPlaying) {
    auto playing = loaded();
    auto paused = loaded();
    playing->play();
    paused->play();
    // This pause comes from the caller, not from the focus loss, and regaining focus must not undo
    // it.
    paused->pause();
    playing->onFocusLost();
    paused->onFocusLost();
    EXPECT_FALSE(playing->get_playing());
    playing->onFocus();
    paused->onFocus();
    EXPECT_TRUE(playing->get_playing());
    EXPECT_FALSE(paused->get_playing());
}

TEST_F(SoundObject, FadesRunOnTheTweenManager) {
    auto s = loaded();
    int done = 0;
    s->fadeIn(0.2, 0, 1, LumSound::TweenCallback([&](LumTween*) { ++done; }));
    EXPECT_TRUE(s->get_playing()) << "fadeIn starts a stopped sound";
    EXPECT_DOUBLE_EQ(s->get_volume(), 1) << "nothing moves before the first step";
    // Half of the 0.2 s fade from 0 to 1 gives 0.5.
    LumTween::globalManager->update(0.1);
    EXPECT_NEAR(s->get_volume(), 0.5, 1e-9);
    LumTween::globalManager->update(0.1);
    EXPECT_DOUBLE_EQ(s->get_volume(), 1);
    EXPECT_EQ(done, 1);
    s->fadeOut(0.4, 0.2);
    // Half of the 0.4 s fade from 1 down to 0.2 gives 0.6.
    LumTween::globalManager->update(0.2);
    EXPECT_NEAR(s->get_volume(), 0.6, 1e-9);
    // The running tween is held here so it can still be examined after another takes its place.
    auto first = s->fadeTween;
    s->fadeOut(1, 0.0);  // a new fade replaces the running one
    // The new fade starts from the current 0.6, not from 1, so half way to 0 is 0.3.
    LumTween::globalManager->update(0.5);
    EXPECT_NEAR(s->get_volume(), 0.3, 1e-9);
    EXPECT_FALSE(first->active);
    EXPECT_TRUE(s->get_playing()) << "fadeOut does not stop";
}

TEST_F(SoundObject, StreamsLoadAtTheNextStepAndReadTheirTitle) {
    const std::string path = file("named.ogg");
    // 48000 frames at 48000 Hz make one second, and the last argument is the title that the sound
    // later takes as its name.
    ASSERT_TRUE(soundtest::writeOgg(path, 48000, 1, 48000, [](int64_t, int) { return 0.2f; }, "Wind"));
    auto s = runtime::make<LumSound>();
    int loads = 0;
    s->loadStream("file://" + path, false, false, nullptr, LumSound::Callback([&] { ++loads; }));
    EXPECT_TRUE(s->exists);
    // The sound exists at once, but its length stays 0 until the load completes in the front end's
    // next update.
    EXPECT_DOUBLE_EQ(s->get_length(), 0);
    LumG::sound->update(0.016);
    EXPECT_EQ(loads, 1);
    EXPECT_NEAR(s->get_length(), 1000, 1);
    EXPECT_EQ(s->name, std::optional<std::string>("Wind"));

    // A reload before the step drops the earlier load's callback.
    s->loadStream(path, false, false, nullptr, LumSound::Callback([&] { loads += 10; }));
    s->loadEmbedded(Dynamic(file("tone.ogg")));
    LumG::sound->update(0.016);
    // Had the dropped callback still run, the count would be 11.
    EXPECT_EQ(loads, 1);
}

TEST_F(SoundObject, BrokenFilesAreTracedByNameAndStaySilent) {
    std::ofstream(dir / "empty.ogg").close();
    std::ofstream(dir / "junk.ogg") << "junk junk junk";
    for (const char* name : {"empty.ogg", "junk.ogg"}) {
        SCOPED_TRACE(name);
        traces.clear();
        // play hands back a sound even when the file cannot be decoded, so callers need no null
        // check for a broken file.
        auto s = LumG::sound->play(Dynamic(std::string(name)));
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->get_playing());
        EXPECT_DOUBLE_EQ(s->get_length(), 0);
        EXPECT_TRUE(traced(name)) << (traces.empty() ? "" : traces[0]);
        auto t = runtime::make<LumSound>();
        t->loadStream(file(name));
        t->play();
        EXPECT_FALSE(t->get_playing());
        EXPECT_TRUE(traced(std::string(name))) << "streams too";
    }
    // A missing id is not an asset: nothing plays, nothing is reported.
    traces.clear();
    auto s = LumG::sound->play(Dynamic(std::string("nowhere.ogg")));
    EXPECT_FALSE(s->get_playing());
    EXPECT_TRUE(traces.empty());
}
