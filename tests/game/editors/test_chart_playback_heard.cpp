// The chart editor's playback as heard in the mixer's wave output: each note's hit sound and
// each metronome tick starts on the instrumental where the update that reached it stood, notes
// of the left half sound from the left and those of the right half from the right.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/SoundChannel.hpp"
#include "platform/SoundDevice.hpp"
#include "source/Conductor.hpp"
#include "source/Paths.hpp"
#include "support/SoundTestSupport.hpp"

using namespace charttest;

namespace {

constexpr int kRate = 48000;

class PlaybackHeard : public ChartInputWindow {
protected:
    void beforeGame() override {
        ChartInputWindow::beforeGame();
        wave = std::make_unique<soundtest::WaveOutput>("chart_playback");
        // An instrumental that is silent but for a 4 ms blip at its very start: the blip marks
        // where song time 0 lies in the mix.
        std::filesystem::create_directories("mods/songs/blipsong");
        ASSERT_TRUE(soundtest::writeOgg("mods/songs/blipsong/Inst.ogg", kRate, 1, int64_t(3.2 * kRate),
                                        [](int64_t i, int) {
                                            return i < kRate * 4 / 1000 ? float(0.8 * std::sin(2 * M_PI * 3000.0 * i / kRate)) : 0.f;
                                        }));
    }
    std::unique_ptr<soundtest::WaveOutput> wave;
};

// The loud runs of the mix, in milliseconds.
struct Sounding {
    double from, to;
};

std::vector<Sounding> runs(const soundtest::Mix& m) {
    std::vector<Sounding> out;
    const double perMs = m.rate / 1000.0;
    for (const auto& [from, to] : soundtest::segments(m, size_t(8 * perMs), 0.02f)) out.push_back({from / perMs, to / perMs});
    return out;
}

// Whether the left channel is the louder one between two times of the mix.
bool leftLouder(const soundtest::Mix& m, double fromMs, double toMs) {
    const double perMs = m.rate / 1000.0;
    const size_t from = size_t(fromMs * perMs), to = size_t(toMs * perMs);
    return soundtest::rms(m.left, from, to) > soundtest::rms(m.right, from, to);
}

// A sound is played by the first update whose song position has reached its time, and is heard
// where the music stood while that update ran. How long an update runs is the machine's (a
// loaded one can hold it up for several milliseconds), so each sound is held, both measured
// on the music's own samples, between the song position its update read and the music's
// position once the update returned; either way a mixer period (under 3 ms) more. Its pan
// reaches it at the next update.
TEST_F(PlaybackHeard, HitSoundsAndTicksStartWithinFiveMillisecondsOfTheUpdateThatReachesThem) {
    SOUNDTEST_REQUIRE_WAVE(*wave);
    // 120 beats a minute: ticks every 500 ms, notes between them, lanes 0 and 2 on the left
    // half, 5 and 7 on the right.
    Dynamic song = chart({section(4, true, {noteRow(250, 0), noteRow(750, 5), noteRow(1250, 2), noteRow(1750, 7)}),
                          section(4, true)});
    runtime::Reflect::setField(song, "song", Dynamic("Blipsong"));
    auto* editor = openEditor(song);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(LumG::sound->music);
    editor->playSoundBf->checked = true;
    editor->playSoundDad->checked = true;
    editor->metronome->checked = true;
    editor->metronomeStepper->set_value(120);
    editor->metronomeOffsetStepper->set_value(0);
    // The sounds decoded before the clock runs.
    Paths::sound("hitsound");
    Paths::sound("Metronome_Tick");

    tap("Space");
    ASSERT_TRUE(LumG::sound->music->get_playing());
    // Engine steps a frame apart, as the game runs them (no drawing): a sound played an update
    // late starts a frame after the update that should have played it returned.
    struct Update {
        double read, returned;
    };
    std::vector<Update> updates;
    while (Conductor::songPosition < 2300) {
        game->step();
        ASSERT_TRUE(LumG::sound->music && LumG::sound->music->channel());
        updates.push_back({Conductor::songPosition, LumG::sound->music->channel()->position()});
        soundtest::sleepMs(1000.0 / 60);
    }
    // The first update whose song position has reached `t`.
    const auto reaching = [&](double t) {
        size_t i = 0;
        while (i + 1 < updates.size() && updates[i].read < t) ++i;
        return i;
    };
    LumG::sound->music->stop();
    settle(3);
    platform::SoundDevice::close();

    const soundtest::Mix m = soundtest::readWave(wave->file);
    ASSERT_TRUE(m.ok());
    const std::vector<Sounding> heard = runs(m);
    // The instrumental's blip is the last run as short as it that is heard as long before the
    // next as the first hit sound's update read: the set-up may let a sliver of it through
    // before it pauses the music, at any time before.
    const double firstRead = updates[reaching(250)].read;
    size_t first = heard.size();
    for (size_t i = 0; i + 1 < heard.size(); ++i)
        if (heard[i].to - heard[i].from < 8 && std::fabs(heard[i + 1].from - heard[i].from - firstRead) <= 20) first = i;
    ASSERT_LT(first, heard.size()) << "the blip and the first hit sound";
    const double zero = heard[first].from;
    struct Expected {
        double at;
        const char* what;
        int side;  // -1 left louder, 1 right louder, 0 centred
    };
    const Expected expected[] = {{250, "hit lane 0", -1}, {500, "tick", 0},  {750, "hit lane 5", 1},
                                 {1000, "tick", 0},       {1250, "hit lane 2", -1}, {1500, "tick", 0},
                                 {1750, "hit lane 7", 1}, {2000, "tick", 0}};
    ASSERT_GE(heard.size(), first + std::size(expected) + 1) << "every sound is heard apart";
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Sounding& run = heard[first + i + 1];
        const double start = run.from - zero;
        const size_t k = reaching(expected[i].at);
        const Update& u = updates[k];
        const std::string update =
            " by the update that read " + std::to_string(u.read) + " and returned at " + std::to_string(u.returned);
        EXPECT_GE(start, u.read - 5) << expected[i].what << " played" << update;
        EXPECT_LE(start, u.returned + 5) << expected[i].what << " played" << update;
        if (expected[i].side == 0) continue;
        // From where the next update handed the pan over to the next sound, its quiet tail
        // included (a loaded machine may hold that update back for most of the sound).
        ASSERT_LT(k + 1, updates.size());
        const double panned = std::max(run.from, updates[k + 1].returned + zero);
        const double until = first + i + 2 < heard.size() ? heard[first + i + 2].from : run.to;
        ASSERT_LT(panned + 1, until) << expected[i].what << " ended before the next update gave it its pan";
        EXPECT_EQ(leftLouder(m, panned, until), expected[i].side < 0) << expected[i].what;
    }
}

}  // namespace
