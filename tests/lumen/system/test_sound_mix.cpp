// What the engine's sounds put into the mixed output: pause, master volume, mute, groups,
// loops from the loop time, fades, pitch and proximity panning.

#include <gtest/gtest.h>

#include "lumen/LumObject.hpp"
#include "platform/SoundDevice.hpp"
#include "test_sound_fixture.hpp"

using namespace lumen;
using namespace lumen::test;
using namespace soundtest;
using runtime::Dynamic;

namespace {

class SoundMix : public SoundFixture {};

}  // namespace

TEST_F(SoundMix, WhatThePlayerHears) {
    WaveOutput wave("enginemix");
    SOUNDTEST_REQUIRE_WAVE(wave);
    // 200 ms at 300 Hz, then 200 ms at 600 Hz.
    ASSERT_TRUE(writeOgg(dir / "two.ogg", 48000, 1, 19200, [](int64_t i, int) {
        const double hz = i < 9600 ? 300 : 600;
        return float(0.5 * std::sin(2 * M_PI * hz * double(i) / 48000));
    }));
    SoundFrontEnd& f = *LumG::sound;
    auto gap = [&] { run(200); };

    // 1, 2: played, paused (silence), resumed.
    // The wall clock says how long each part lasted, whatever the machine's load.
    auto clock = [] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
    LumSound* s = f.play(Dynamic(std::string("tone.ogg")));
    double t0 = clock();
    run(250);
    s->pause();
    const double playedMs = clock() - t0;
    const double pausedAt = s->get_time();
    t0 = clock();
    gap();
    s->resume();
    const double pausedMs = clock() - t0;
    EXPECT_NEAR(s->get_time(), pausedAt, 0.001);
    run(250);
    s->stop();
    gap();
    // 3: master volume one half.
    f.set_volume(0.5);
    s = f.play(Dynamic(std::string("tone.ogg")));
    run(250);
    s->stop();
    f.set_volume(1);
    gap();
    // (muted: nothing at all)
    f.muted = true;
    s = f.play(Dynamic(std::string("tone.ogg")));
    run(250);
    s->stop();
    f.muted = false;
    gap();
    // 4: a group at one half and the sound's own volume one half.
    auto group = runtime::make<LumSoundGroup>(0.5);
    s = f.play(Dynamic(std::string("tone.ogg")), 0.5, false, group.get());
    run(250);
    s->stop();
    gap();
    // 5: looped from 200 ms: the first pass has both halves, every later one the high half.
    s = f.play(Dynamic(std::string("two.ogg")), 1, true);
    s->loopTime = 200;
    t0 = clock();
    run(900);
    s->stop();
    const double loopedMs = clock() - t0;
    gap();
    // 6: faded out over 0.4 s.
    s = f.play(Dynamic(std::string("tone.ogg")));
    s->fadeOut(0.4);
    run(500);
    s->stop();
    gap();
    // 7: pitch 1.5.
    s = f.play(Dynamic(std::string("tone.ogg")));
    s->set_pitch(1.5);
    run(250);
    s->stop();
    gap();
    // 8: left of its target: heard on the left.
    auto target = runtime::make<LumObject>(100, 0);
    s = f.play(Dynamic(std::string("tone.ogg")));
    s->proximity(50, 0, target.get(), 100, true);
    run(250);
    s->stop();
    gap();

    platform::SoundDevice::close();
    const Mix m = readWave(wave.file);
    ASSERT_TRUE(m.ok());
    const auto seg = segments(m, 2400);
    ASSERT_EQ(seg.size(), 8u);
    const size_t ms = size_t(m.rate / 1000);
    auto level = [&](size_t i) { return rms(m.left, seg[i].first + 20 * ms, seg[i].second - 20 * ms); };
    auto length = [&](size_t i) { return double(seg[i].second - seg[i].first) / ms; };

    const double full = level(0);
    EXPECT_GT(full, 0.1);
    EXPECT_NEAR(length(0), playedMs, 15);
    EXPECT_NEAR(double(seg[1].first - seg[0].second) / ms, pausedMs, 15) << "silence while paused";
    EXPECT_NEAR(level(1) / full, 1, 0.05);
    EXPECT_NEAR(level(2) / full, 0.5, 0.05) << "master volume";
    EXPECT_NEAR(level(3) / full, 0.25, 0.04) << "group times own volume";

    const size_t loop = seg[4].first;
    EXPECT_NEAR(length(4), loopedMs, 40);
    EXPECT_NEAR(frequency(m.left, loop + 20 * ms, loop + 180 * ms, m.rate), 300, 5);
    // Later passes hold only the high half. (Each restart waits for the engine's next step, so
    // short gaps may sit between passes: count periods, not an average.)
    int high = 0, low = 0;
    int64_t lastRise = -1;
    for (size_t i = loop + 250 * ms; i < seg[4].second - 20 * ms; ++i) {
        if (!(m.left[i - 1] < 0 && m.left[i] >= 0)) continue;
        if (lastRise >= 0) {
            const int64_t period = int64_t(i) - lastRise;
            high += period >= 76 && period <= 84 ? 1 : 0;  // 600 Hz
            low += period >= 156 && period <= 164 ? 1 : 0;  // 300 Hz
        }
        lastRise = int64_t(i);
    }
    EXPECT_GT(high, 250) << "later passes start at the loop time";
    EXPECT_LE(low, 2);

    const size_t fade = seg[5].first;
    const double early = rms(m.left, fade + 10 * ms, fade + 60 * ms);
    const double late = rms(m.left, fade + 300 * ms, fade + 350 * ms);
    EXPECT_GT(early, 0.8 * full);
    EXPECT_LT(late, 0.3 * early);

    EXPECT_NEAR(frequency(m.left, seg[6].first + 20 * ms, seg[6].second - 20 * ms, m.rate), 660, 8);

    const double left = rms(m.left, seg[7].first + 20 * ms, seg[7].second - 20 * ms);
    const double right = rms(m.right, seg[7].first + 20 * ms, seg[7].second - 20 * ms);
    EXPECT_GT(left, 1.5 * right);
    EXPECT_LT(left, full) << "half way to the radius: quieter";
}
