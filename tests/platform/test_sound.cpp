// Sounds and channels, heard through the mixer's wave-file output.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "platform/Sound.hpp"
#include "platform/SoundChannel.hpp"
#include "platform/SoundDevice.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "support/AccountRoom.hpp"
#include "support/SoundTestSupport.hpp"

using platform::Sound;
using platform::SoundChannel;
using platform::SoundDevice;
using namespace soundtest;

namespace {

constexpr int kRate = 48000;

// Plays for ms, asking for the position now and then as a game loop would.
void playFor(SoundChannel* c, double ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(int64_t(ms * 1000));
    while (std::chrono::steady_clock::now() < end) {
        if (c) c->position();
        SoundChannel::dispatchCompletions();
        sleepMs(1);
    }
}

// Made before any channel, so let go after the channel list's own static at the exit, as a
// script's sound on a screen the inline runner still names would be.
struct HeldToExit {
    runtime::Ref<Sound> sound;
    runtime::Ref<SoundChannel> channel;
} heldToExit;

}  // namespace

TEST(SoundExit, AChannelLetGoDuringTheExitStopsSafely) {
    const fs::path dir = tempDir("exit");
    ASSERT_TRUE(writeTone(dir / "t.ogg", 440, 2.0));
    EXPECT_EXIT(
        {
            heldToExit.sound = Sound::load((dir / "t.ogg").string());
            if (heldToExit.sound) heldToExit.channel = heldToExit.sound->play(0);
            std::exit(heldToExit.channel ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SoundLoad, BadFilesFailWithTheirNameAndPlayNothing) {
    const fs::path dir = tempDir("bad");
    const fs::path good = dir / "good.ogg";
    ASSERT_TRUE(writeTone(good, 440, 0.5));
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "empty.ogg").close();
    std::ofstream(dir / "text.ogg") << "this is not a sound at all";
    std::ofstream(dir / "cut.ogg", std::ios::binary) << bytes.substr(0, 60);
    std::string garbled = bytes;
    for (size_t i = bytes.size() / 3; i < bytes.size(); ++i) garbled[i] = char(i * 7);
    std::ofstream(dir / "garbled.ogg", std::ios::binary) << garbled;

    struct Case {
        const char* file;
        const char* why;
    } cases[] = {{"missing.ogg", "no such file"},
                 {"empty.ogg", "empty file"},
                 {"text.ogg", "not an Ogg Vorbis file"},
                 {"cut.ogg", ""},
                 {"garbled.ogg", ""}};
    for (const Case& c : cases) {
        const std::string path = (dir / c.file).string();
        for (bool stream : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (stream ? " streamed" : " whole"));
            std::string error;
            auto sound = stream ? Sound::openStream(path, &error) : Sound::load(path, &error);
            if (std::string(c.file) == "garbled.ogg" && sound) {
                // The header survived: a stream only finds the damage while playing.
                EXPECT_TRUE(stream);
                continue;
            }
            EXPECT_FALSE(sound);
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
    }
}

TEST(SoundLoad, LengthRateAndTitle) {
    const fs::path dir = tempDir("len");
    ASSERT_TRUE(writeOgg(dir / "t.ogg", 44100, 2, 44100 * 3 / 2, [](int64_t, int) { return 0.1f; }, "Night Song"));
    for (bool stream : {false, true}) {
        auto s = stream ? Sound::openStream((dir / "t.ogg").string()) : Sound::load((dir / "t.ogg").string());
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->length(), 1500.0, 0.1);
        EXPECT_EQ(s->sampleRate(), 44100);
        EXPECT_EQ(s->channels(), 2);
        EXPECT_EQ(s->title(), "Night Song");
        EXPECT_EQ(s->streamed(), stream);
    }
}

TEST(SoundNoDevice, RunsSilentOnTheClockAndStillCompletes) {
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    const fs::path dir = tempDir("nodev");
    ASSERT_TRUE(writeTone(dir / "t.ogg", 440, 0.3));
    auto s = Sound::load((dir / "t.ogg").string());
    ASSERT_TRUE(s);
    auto c = s->play(100);
    ASSERT_TRUE(c);
    EXPECT_FALSE(SoundDevice::available());
    bool done = false;
    c->setOnComplete([&] { done = true; });
    EXPECT_GE(c->position(), 100);
    playFor(c.get(), 400);
    EXPECT_TRUE(done);
    EXPECT_NEAR(c->position(), 300, 0.01);
}

TEST(SoundOutput, ToneLevelFrequencyPitchAndPan) {
    WaveOutput wave("tone");
    const fs::path dir = tempDir("tone-src");
    ASSERT_TRUE(writeTone(dir / "a.ogg", 440, 2.0));
    ASSERT_TRUE(writeTone(dir / "stereo.ogg", 440, 2.0, 0.5f, kRate, 2));
    auto s = Sound::load((dir / "a.ogg").string());
    auto stereo = Sound::load((dir / "stereo.ogg").string());
    ASSERT_TRUE(s && stereo);
    SOUNDTEST_REQUIRE_WAVE(wave);

    // Five plays, 300 ms each, silence between: full, half volume, pitch 1.5, panned left,
    // and a two-channel sound panned right.
    struct Step {
        double volume, pitch, pan;
        bool stereo;
    } steps[] = {{1, 1, 0, false}, {0.5, 1, 0, false}, {1, 1.5, 0, false}, {1, 1, -1, false}, {1, 1, 1, true}};
    for (const Step& st : steps) {
        auto c = (st.stereo ? stereo : s)->play(0, {st.volume, st.pan});
        ASSERT_TRUE(c);
        c->setPitch(st.pitch);
        playFor(c.get(), 300);
        c->stop();
        playFor(nullptr, 150);
    }
    SoundDevice::close();
    const Mix m = readWave(wave.file);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.rate, kRate);
    const auto seg = segments(m);
    ASSERT_EQ(seg.size(), 5u);
    auto mid = [&](int i) { return std::pair(seg[i].first + 2400, seg[i].second - 2400); };
    const auto [a0, a1] = mid(0);
    const double full = rms(m.left, a0, a1);
    EXPECT_GT(full, 0.1);
    EXPECT_NEAR(rms(m.right, a0, a1) / full, 1.0, 0.05) << "centred";
    EXPECT_NEAR(frequency(m.left, a0, a1, kRate), 440, 4);

    const auto [b0, b1] = mid(1);
    EXPECT_NEAR(rms(m.left, b0, b1) / full, 0.5, 0.05);

    const auto [c0, c1] = mid(2);
    EXPECT_NEAR(frequency(m.left, c0, c1, kRate), 660, 6);

    const auto [d0, d1] = mid(3);
    EXPECT_GT(rms(m.left, d0, d1), full);
    EXPECT_LT(rms(m.right, d0, d1), 0.05 * full);

    const auto [e0, e1] = mid(4);
    EXPECT_GT(rms(m.right, e0, e1), 4 * rms(m.left, e0, e1)) << "both channels moved to the right";
}

// The position a channel reports against what the mixer really played: each trial reads the
// position and stops at once; the mixed output shows how much was played by then.
class SoundClock : public ::testing::TestWithParam<std::tuple<bool, double>> {};

TEST_P(SoundClock, PositionMatchesTheMixedOutput) {
    const auto [streamed, pitch] = GetParam();
    WaveOutput wave(std::string("clock") + (streamed ? "s" : "w") + std::to_string(int(pitch * 10)));
    const fs::path dir = tempDir("clock-src");
    ASSERT_TRUE(writeTone(dir / "long.ogg", 440, 6.0, 0.6f));
    auto s = streamed ? Sound::openStream((dir / "long.ogg").string()) : Sound::load((dir / "long.ogg").string());
    ASSERT_TRUE(s);
    SOUNDTEST_REQUIRE_WAVE(wave);

    const double waits[] = {230, 410, 655, 820, 1070};
    std::vector<double> reported, gaps;
    for (double w : waits) {
        auto c = s->play(0);
        c->setPitch(pitch);
        playFor(c.get(), w);
        // The mixer goes on between the read and the stop; on a loaded machine that gap is
        // real playback the clock could not have reported.
        const auto before = std::chrono::steady_clock::now();
        reported.push_back(c->position());
        c->stop();
        gaps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count() * pitch);
        playFor(nullptr, 120);
    }
    SoundDevice::close();
    const Mix m = readWave(wave.file);
    ASSERT_TRUE(m.ok());
    const auto seg = segments(m, 2400);
    ASSERT_EQ(seg.size(), std::size(waits));
    int close = 0;
    for (size_t i = 0; i < seg.size(); ++i) {
        const double played = double(seg[i].second - seg[i].first) * pitch * 1000.0 / m.rate;
        SCOPED_TRACE("trial " + std::to_string(i) + ": reported " + std::to_string(reported[i]) + " ms, mixed " +
                     std::to_string(played) + " ms");
        std::printf("trial %zu: reported %.2f ms, mixed %.2f ms\n", i, reported[i], played);
        EXPECT_NEAR(reported[i], waits[i] * pitch, 60) << "the clock follows the playback";
        if (reported[i] - played <= 5 && played - reported[i] <= 5 + gaps[i]) ++close;
        else ADD_FAILURE_AT(__FILE__, __LINE__) << "more than 5 ms apart";
    }
    EXPECT_EQ(close, int(seg.size()));
}

INSTANTIATE_TEST_SUITE_P(WholeAndStreamed, SoundClock,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1.0, 1.5)));

TEST(SoundOutput, StreamPlaysToItsEndAndCompletes) {
    WaveOutput wave("streamend");
    const fs::path dir = tempDir("streamend-src");
    // Longer than the stream's queued buffers, so the decoding thread must refill them.
    ASSERT_TRUE(writeTone(dir / "m.ogg", 330, 1.2));
    auto s = Sound::openStream((dir / "m.ogg").string());
    ASSERT_TRUE(s);
    SOUNDTEST_REQUIRE_WAVE(wave);
    auto c = s->play(200);
    bool done = false;
    c->setOnComplete([&] { done = true; });
    playFor(c.get(), 1400);
    EXPECT_TRUE(done);
    EXPECT_NEAR(c->position(), 1200, 0.5);
    SoundDevice::close();
    const Mix m = readWave(wave.file);
    const auto seg = segments(m);
    ASSERT_EQ(seg.size(), 1u);
    EXPECT_NEAR(double(seg[0].second - seg[0].first) / m.rate * 1000, 1000, 15);
    EXPECT_NEAR(frequency(m.left, seg[0].first + 4800, seg[0].second - 4800, m.rate), 330, 3);
}

// The waveform's samples: a whole sound gives its own, a stream is decoded whole once on
// request (the same samples as a whole load), and a sound with nothing to decode gives none.
TEST(SoundSamples, WholeAndStreamedSoundsGiveTheSameDecodedSamples) {
    const fs::path dir = tempDir("samples");
    const fs::path tone = dir / "stereo.ogg";
    constexpr int64_t kFrames = kRate / 2;
    ASSERT_TRUE(writeOgg(tone, kRate, 2, kFrames, [](int64_t i, int c) {
        return float((c == 0 ? 0.5 : 0.25) * std::sin(2 * M_PI * 440 * double(i) / kRate));
    }));
    auto whole = Sound::load(tone.string());
    auto stream = Sound::openStream(tone.string());
    ASSERT_TRUE(whole && stream);
    const platform::SampleBuffer a = whole->decodedSamples();
    const platform::SampleBuffer b = stream->decodedSamples();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.sampleRate, kRate);
    EXPECT_EQ(b.sampleRate, kRate);
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(b.channels, 2);
    EXPECT_EQ(a.frames, kFrames);
    ASSERT_EQ(b.frames, a.frames);
    EXPECT_TRUE(std::equal(a.samples, a.samples + a.frames * 2, b.samples));
    // Channels interleaved: the left channel peaks near half of full scale, the right near a quarter.
    int peak[2] = {0, 0};
    for (int64_t i = 0; i < a.frames; ++i)
        for (int c = 0; c < 2; ++c) peak[c] = std::max(peak[c], std::abs(int(a.samples[i * 2 + c])));
    EXPECT_NEAR(peak[0], 16384, 800);
    EXPECT_NEAR(peak[1], 8192, 800);
    // Kept: a second request hands out the same buffer, no second decode.
    EXPECT_EQ(stream->decodedSamples().samples, b.samples);

    EXPECT_TRUE(runtime::make<Sound>()->decodedSamples().empty());
    // A stream whose file went away after it was opened has nothing to give.
    const fs::path gone = dir / "gone.ogg";
    ASSERT_TRUE(writeTone(gone, 440, 0.2));
    auto lost = Sound::openStream(gone.string());
    ASSERT_TRUE(lost);
    fs::remove(gone);
    EXPECT_TRUE(lost->decodedSamples().empty());
}

// Decoded sounds, each far under the longest a sound may decode, share the one account: a
// sound is admitted from its header (its samples and one read more) and counted while it lives, refused with the sizes once the sounds held
// pass the account (a script asking is stopped for memory), streamed music takes nothing, and
// what the sounds held comes back when they go.
TEST(SoundLoad, DecodedSoundsShareTheOneAccount) {
    using runtime::MemoryAccount;
    using runtime::ScriptBudget;
    const fs::path dir = tempDir("account");
    const std::string tone = (dir / "tone.ogg").string();
    ASSERT_TRUE(writeOgg(tone, kRate, 2, kRate, [](int64_t i, int) { return float(0.3 * std::sin(double(i) / 20)); }));
    std::ifstream in(tone, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int64_t before = MemoryAccount::held();
    const int64_t sounds = MemoryAccount::held(MemoryAccount::Kind::Sounds);
    // A second of stereo samples, and the device's copy of them it gets when played.
    const int64_t one = 2 * int64_t(kRate) * 2 * sizeof(int16_t);
    {
        auto sound = Sound::load(tone);
        ASSERT_TRUE(sound);
        EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Sounds) - sounds, one);
        EXPECT_EQ(MemoryAccount::held() - before, one);
    }
    EXPECT_EQ(MemoryAccount::held(), before);
    {
        const bmtest::AccountRoom room(one * 5 / 2);
        std::vector<runtime::Ref<Sound>> kept;
        std::string error;
        while (kept.size() < 10)
            if (auto s = Sound::load(tone, &error)) kept.push_back(s);
            else break;
        EXPECT_EQ(kept.size(), 2u);
        EXPECT_EQ(error, "sound \"" + tone + "\" not loaded: not enough memory for sounds (407 KB asked; the game holds " +
                             MemoryAccount::sizeText(MemoryAccount::held()) + " of at most " +
                             MemoryAccount::sizeText(MemoryAccount::limit()) + ")");
        Sound fromBytes;
        EXPECT_FALSE(fromBytes.loadCompressedDataFromByteArray(bytes.data(), bytes.size(), &error));
        EXPECT_EQ(fromBytes.length(), 0) << "left as it was";
        // Music is streamed, not decoded whole: it takes nothing and plays.
        auto music = Sound::openStream(tone, &error);
        ASSERT_TRUE(music) << error;
        EXPECT_EQ(MemoryAccount::held() - before, 2 * one);
        {
            const ScriptBudget::Call call({0, 0, size_t(1) << 30});
            EXPECT_FALSE(Sound::load(tone));
            EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::Memory);
        }
        kept.pop_back();
        EXPECT_TRUE(Sound::load(tone)) << "the room a sound held is free again";
    }
    EXPECT_EQ(MemoryAccount::held(), before);
}

// A whole sound played has a second copy of its samples, the device's: counted from the sound's
// load, so that playing it (however many sounds are played later) adds nothing past what the
// account admitted; given back when the sound goes.
TEST(SoundLoad, APlayedSoundCountsTheDevicesCopy) {
    using runtime::MemoryAccount;
    WaveOutput wave("copy");
    const fs::path dir = tempDir("copy-src");
    ASSERT_TRUE(writeTone(dir / "a.ogg", 440, 1.0));
    const int64_t before = MemoryAccount::held(MemoryAccount::Kind::Sounds);
    auto s = Sound::load((dir / "a.ogg").string());
    ASSERT_TRUE(s);
    SOUNDTEST_REQUIRE_WAVE(wave);
    const int64_t one = MemoryAccount::held(MemoryAccount::Kind::Sounds) - before;
    EXPECT_EQ(one, 2 * int64_t(kRate) * sizeof(int16_t)) << "a second of one channel, and the device's copy";
    for (int round = 0; round < 2; ++round) {
        auto c = s->play(0);
        ASSERT_TRUE(c);
        playFor(c.get(), 50);
        c->stop();
        EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Sounds) - before, one) << "played: nothing more";
    }
    SoundDevice::close();
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Sounds) - before, one);
    s = nullptr;
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Sounds), before);
}
