// The sound front end: music, recycled effects, master volume and mute, the volume keys,
// saved preferences and state switches.

#include <gtest/gtest.h>

#include "lumen/LumState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "lumen/util/LumSave.hpp"
#include "runtime/Reflect.hpp"
#include "test_sound_fixture.hpp"

using namespace lumen;
using namespace lumen::test;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Most of these tests work on the running LumG::sound through front(), while a few build a second
// SoundFrontEnd to see what a new one starts with or reads from LumG::save. Volume keys arrive
// through release(), which gives the front end exactly one step with those keys, and run() lets
// sounds really play out. Effects share a list whose dead entries are used again, but only when
// nobody else holds them. For that reason a test keeps a plain pointer where a slot should become
// free and a Ref where it must stay taken.
class SoundFront : public SoundFixture {
protected:
    SoundFrontEnd& front() { return *LumG::sound; }
};

}  // namespace

TEST_F(SoundFront, StartsWithItsDefaults) {
    SoundFrontEnd f;
    EXPECT_DOUBLE_EQ(f.get_volume(), 1);
    EXPECT_FALSE(f.muted);
    EXPECT_TRUE(f.soundTrayEnabled);
    EXPECT_EQ(f.volumeUpKeys, (std::vector<int32_t>{187, 107}));
    EXPECT_EQ(f.volumeDownKeys, (std::vector<int32_t>{189, 109}));
    EXPECT_EQ(f.muteKeys, (std::vector<int32_t>{48, 96}));
    EXPECT_EQ(f.get_list()->members.size(), 0u);
    EXPECT_DOUBLE_EQ(f.defaultMusicGroup->get_volume(), 1);
    EXPECT_DOUBLE_EQ(f.defaultSoundGroup->get_volume(), 1);
    // Even a front end built by hand reports the game's tray and does not own a separate one.
    EXPECT_EQ(f.get_soundTray(), game->soundTray.get());
}

TEST_F(SoundFront, ReadsTheSavedVolumeAndMute) {
    // A saved volume is clamped, so 1.7 becomes 1 and -2 becomes 0. A null entry leaves the
    // default: volume 1, not muted.
    struct Case {
        Dynamic volume, mute;
        double wantVolume;
        bool wantMuted;
    } cases[] = {{Dynamic(1.7), Dynamic(), 1, false}, {Dynamic(0.3), Dynamic(true), 0.3, true},
                 {Dynamic(), Dynamic(false), 1, false}, {Dynamic(-2.0), Dynamic(), 0, false}};
    ASSERT_TRUE(LumG::save->isBound());
    for (const Case& c : cases) {
        runtime::Reflect::setField(LumG::save->data, "volume", c.volume);
        runtime::Reflect::setField(LumG::save->data, "mute", c.mute);
        // The saved values are read during construction, so the fields must be set before this
        // line.
        SoundFrontEnd f;
        EXPECT_DOUBLE_EQ(f.get_volume(), c.wantVolume);
        EXPECT_EQ(f.muted, c.wantMuted);
    }
}

TEST_F(SoundFront, VolumeKeysActOnReleaseOneActionPerStep) {
    // With the tray off, the key presses change only the volume and no beep joins the sound list.
    front().soundTrayEnabled = false;
    for (int i = 0; i < 10; ++i) release({189});
    EXPECT_GT(front().get_volume(), 0);
    // Taking 0.1 from 1 ten times in floating point leaves about 1.4e-16 instead of 0, so the
    // volume is not yet exactly silent.
    EXPECT_LT(front().get_volume(), 1e-15);
    // The eleventh step would go below zero and is clamped to exactly 0. It also shows that the
    // second key in the list works like the first.
    release({109});
    EXPECT_DOUBLE_EQ(front().get_volume(), 0);
    for (int i = 0; i < 10; ++i) release({187});
    // The same rounding on the way up: ten additions of 0.1 end just short of 1, and the next
    // press clamps to 1.
    EXPECT_DOUBLE_EQ(front().get_volume(), 0.9999999999999999);
    release({107});
    EXPECT_DOUBLE_EQ(front().get_volume(), 1);

    // Mute and a volume key released together: only the mute toggles.
    release({48, 189});
    EXPECT_TRUE(front().muted);
    EXPECT_DOUBLE_EQ(front().get_volume(), 1);
    release({189});  // a volume key unmutes
    EXPECT_FALSE(front().muted);
    EXPECT_DOUBLE_EQ(front().get_volume(), 0.9);
    // Lists are read every step: an emptied list does nothing.
    front().volumeDownKeys.clear();
    release({189});
    EXPECT_DOUBLE_EQ(front().get_volume(), 0.9);
    // No released key, nothing happens.
    front().update(0.016);
    EXPECT_DOUBLE_EQ(front().get_volume(), 0.9);
}

TEST_F(SoundFront, TheVolumeHandlerHearsTheEffectiveVolume) {
    std::vector<double> heard;
    front().volumeHandler = SoundFrontEnd::VolumeHandler([&](double v) { heard.push_back(v); });
    const Dynamic d = Dynamic::instance(&front());
    // This assignment yields the clamped 1, unlike a sound's volume property, which yields its
    // argument.
    EXPECT_DOUBLE_EQ(runtime::Reflect::setProperty(d, "volume", Dynamic(1.5)).toFloat(), 1);
    front().toggleMuted();
    front().set_volume(0.5);
    front().toggleMuted();
    // The four calls in order: volume set to 1 is heard as 1, muting as 0, setting 0.5 while muted
    // still as 0, and unmuting as the 0.5 stored meanwhile.
    EXPECT_EQ(heard, (std::vector<double>{1, 0, 0, 0.5}));
}

TEST_F(SoundFront, PlayRecyclesTheFirstSoundThatNoLongerExists) {
    // Plain pointers on purpose: a Ref held here would keep the slot from being reused once the
    // sound is dead.
    LumSound* a = front().play(Dynamic(std::string("short.ogg")));
    LumSound* b = front().play(Dynamic(std::string("tone.ogg")), 0.5);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->get_playing());
    EXPECT_DOUBLE_EQ(b->get_volume(), 0.5);
    EXPECT_EQ(b->get_group(), front().defaultSoundGroup.get());
    EXPECT_TRUE(a->autoDestroy);
    run(400);  // the short one ends and, auto-destroying, frees its slot
    EXPECT_FALSE(a->exists);
    LumSound* c = front().play(Dynamic(std::string("tone.ogg")));
    // The dead first sound is handed out again, so the list stays at two entries instead of
    // growing to three.
    EXPECT_EQ(c, a);
    EXPECT_EQ(front().get_list()->members.size(), 2u);
    // load with neither asset nor URL: null.
    EXPECT_EQ(front().load(), nullptr);
}

// A screen's own track that never loaded (a song without vocals) is dead but still held:
// the screen will set its volume and time later, so it is never an effect's sound.
TEST_F(SoundFront, PlayNeverHandsOutADeadSoundThatSomeoneStillHolds) {
    Ref<LumSound> held = runtime::make<LumSound>();
    front().get_list()->add(held.get());
    ASSERT_FALSE(held->exists);
    LumSound* effect = front().play(Dynamic(std::string("tone.ogg")));
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect, held.get());
    EXPECT_TRUE(effect->get_playing());
    EXPECT_FALSE(held->exists);
    // The held sound was not even touched on the way: no group was assigned to it.
    EXPECT_EQ(held->get_group(), nullptr);
    held->set_volume(0);  // what the screen does to its track
    // If both were the same object, silencing the held track would have silenced the effect.
    EXPECT_DOUBLE_EQ(effect->get_volume(), 1);
    EXPECT_EQ(front().get_list()->members.size(), 2u);

    // A held sound in a group, dead after its end, is kept out too.
    Ref<LumSound> grouped(front().play(Dynamic(std::string("short.ogg"))));
    run(400);
    ASSERT_FALSE(grouped->exists);
    ASSERT_NE(grouped->get_group(), nullptr);
    EXPECT_NE(front().load(Dynamic(std::string("tone.ogg"))), grouped.get());

    // Once the holder lets go, the slot is reused as before.
    LumSound* freed = held.get();
    held = nullptr;
    EXPECT_EQ(front().play(Dynamic(std::string("tone.ogg"))), freed);
}

TEST_F(SoundFront, MusicIsReusedPersistentAndSurvivesStateSwitches) {
    front().playMusic(Dynamic(std::string("music/song.ogg")), 0.7);
    // This Ref lets the test check later that the same music object is used again, not a new one.
    Ref<LumSound> music = front().music;
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->get_playing());
    EXPECT_TRUE(music->persist);
    // Music comes from the music folder and is streamed.
    EXPECT_TRUE(music->platformSound()->streamed());
    EXPECT_EQ(music->get_group(), front().defaultMusicGroup.get());
    EXPECT_DOUBLE_EQ(music->get_volume(), 0.7);
    run(150);
    const double before = music->get_time();
    EXPECT_GT(before, 100);

    // A null asset keeps the platform sound: playing music starts over.
    front().playMusic(Dynamic());
    EXPECT_EQ(front().music.get(), music.get());
    EXPECT_TRUE(music->get_playing());
    EXPECT_LT(music->get_time(), before);
    // Leaving out the volume means 1, so the earlier 0.7 is not carried over.
    EXPECT_DOUBLE_EQ(music->get_volume(), 1);

    LumSound* effect = front().play(Dynamic(std::string("tone.ogg")));
    LumSound* kept = front().play(Dynamic(std::string("tone.ogg")));
    // persist is what separates the two effects: the switch destroys the other one and leaves this
    // one playing.
    kept->persist = true;
    LumG::switchState(runtime::make<LumState>().get());
    frame(17);
    EXPECT_TRUE(music->get_playing());
    EXPECT_FALSE(effect->exists);
    EXPECT_TRUE(kept->get_playing());
    // The effect destroyed by the switch has become a free slot, and the next play takes it.
    EXPECT_EQ(front().play(Dynamic(std::string("tone.ogg"))), effect);

    // A reset drops everything, the music too.
    front().destroy(true);
    // persist protects against a state switch but not against this forced destroy.
    EXPECT_EQ(front().music, nullptr);
    EXPECT_FALSE(kept->exists);
}

TEST_F(SoundFront, PauseAndResumeTouchOnlyWhatPlays) {
    LumSound* playing = front().play(Dynamic(std::string("tone.ogg")));
    LumSound* paused = front().play(Dynamic(std::string("tone.ogg")));
    // Paused by hand before the front end's pause, to see whether resume tells the two apart. It
    // does not, while regaining focus resumes only what the focus loss had stopped.
    paused->pause();
    front().pause();
    EXPECT_FALSE(playing->get_playing());
    EXPECT_TRUE(playing->_paused);
    front().resume();
    EXPECT_TRUE(playing->get_playing());
    EXPECT_TRUE(paused->get_playing()) << "resume continues every paused sound";
}

TEST_F(SoundFront, FocusLossPausesAndFocusResumesThroughTheGame) {
    LumSound* s = front().play(Dynamic(std::string("tone.ogg")));
    front().playMusic(Dynamic(std::string("music/song.ogg")));
    platform::Event lost(platform::Event::DEACTIVATE), back(platform::Event::ACTIVATE);
    // The event goes to the stage, so the test covers the whole way through the game to the front
    // end.
    stage->dispatchEvent(lost);
    EXPECT_FALSE(s->get_playing());
    EXPECT_FALSE(front().music->get_playing());
    stage->dispatchEvent(back);
    EXPECT_TRUE(s->get_playing());
    EXPECT_TRUE(front().music->get_playing());
}

TEST_F(SoundFront, AStreamAutoPlaysWhenItsLoadCompletes) {
    int loaded = 0;
    LumSound* s = front().stream(file("music/song.ogg"), 1, false, nullptr, true, nullptr,
                                 SoundFrontEnd::Callback([&] { ++loaded; }));
    ASSERT_NE(s, nullptr);
    // Auto-play has to wait: the stream is loaded in the front end's next update and starts there,
    // after which its length of 3000 ms is known.
    EXPECT_FALSE(s->get_playing());
    front().update(0.016);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(s->get_playing());
    EXPECT_NEAR(s->get_length(), 3000, 1);
}

TEST_F(SoundFront, CacheKnowsSoundsAndMusicByFolder) {
    EXPECT_TRUE(front().cache("tone.ogg"));
    // Comparing the pointers shows that the second request returns the same platform sound and
    // does not decode the file again.
    EXPECT_EQ(front().cache("tone.ogg").get(), front().cache("tone.ogg").get()) << "cached";
    EXPECT_TRUE(front().cache("music/song.ogg")->streamed());
    EXPECT_FALSE(front().cache("missing.ogg"));
    // This file is not in the temporary folder. It is found through the second root, the source
    // tree's assets folder.
    EXPECT_TRUE(front().cache("lumen/sounds/beep.ogg")) << "the engine's own sounds";
    const auto ids = SoundAssets::list(SoundAssets::SOUND);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "short.ogg"), ids.end());
    // Files in the music folder are left out of the list of sounds.
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "music/song.ogg"), ids.end());
}
