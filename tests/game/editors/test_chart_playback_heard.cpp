// The chart editor's playback as heard in the mixer's wave output: each note's hit sound and
// each metronome tick starts within 5 ms of its time on the instrumental, notes of the left
// half sound from the left and those of the right half from the right.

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

// Starts of the loud runs of the mix, in milliseconds, with the louder channel of each.
struct Onset {
    double ms;
    bool leftLouder;
};

std::vector<Onset> onsets(const soundtest::Mix& m) {
    std::vector<Onset> out;
    const double perMs = m.rate / 1000.0;
    for (const auto& [from, to] : soundtest::segments(m, size_t(8 * perMs), 0.02f)) {
        const size_t end = std::min(to, from + size_t(20 * perMs));
        out.push_back({from / perMs, soundtest::rms(m.left, from, end) > soundtest::rms(m.right, from, end)});
    }
    return out;
}

// A sound is played by the first update whose song position has reached its time, and is heard
// where the music stood then. How late that update comes is the machine's (a loaded one can
// hold a step back for several milliseconds), so each sound is held to its own update.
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
    // Engine steps back to back (no drawing), so a passed note is heard at the next mix.
    std::vector<double> positions;
    while (Conductor::songPosition < 2300) {
        game->step();
        positions.push_back(Conductor::songPosition);
        soundtest::sleepMs(0.3);
    }
    // The song position of the update that reached `t`.
    const auto reachedAt = [&](double t) {
        for (double p : positions)
            if (p >= t) return p;
        return positions.back();
    };
    LumG::sound->music->stop();
    settle(3);
    platform::SoundDevice::close();

    const soundtest::Mix m = soundtest::readWave(wave->file);
    ASSERT_TRUE(m.ok());
    const std::vector<Onset> heard = onsets(m);
    // The instrumental's blip is the run heard 250 ms before the first hit sound (the set-up
    // may let a sliver of it through before it pauses the music).
    size_t first = 0;
    while (first + 1 < heard.size() && std::fabs(heard[first + 1].ms - heard[first].ms - 250) > 20) ++first;
    ASSERT_LT(first + 1, heard.size()) << "the blip and the first hit sound";
    const double zero = heard[first].ms;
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
        const Onset& o = heard[first + i + 1];
        const double played = reachedAt(expected[i].at);
        EXPECT_NEAR(o.ms - zero, played, 5) << expected[i].what << ", played by the update at " << played;
        if (expected[i].side != 0) { EXPECT_EQ(o.leftLouder, expected[i].side < 0) << expected[i].what; }
    }
}

}  // namespace
