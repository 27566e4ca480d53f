// The chart editor's audio: the voices and the instrumental it loads, the instrumental's volume
// from the Charting tab, the song looping back to section 0 at its end, and the waveform drawn
// from the tracks' decoded samples for tones of known loudness.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "ChartEditorFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/Sound.hpp"
#include "runtime/Json.hpp"
#include "support/SoundTestSupport.hpp"

namespace charttest {
namespace {

constexpr int kRate = 44100;
constexpr uint32_t kBar = 0xFF0000FF;

class ChartAudio : public ChartEditorWindow {
protected:
    // songs/NAME/Inst.ogg (and Voices.ogg when voiceAmplitude is set) in the "mods/" folder:
    // sines of 441 Hz at the given share of full scale, per channel.
    void tones(const std::string& name, double seconds, std::vector<float> inst, std::vector<float> voices = {}) {
        const fs::path folder = fs::current_path() / "mods/songs" / name;
        fs::create_directories(folder);
        auto write = [&](const char* file, const std::vector<float>& amp) {
            ASSERT_TRUE(soundtest::writeOgg(folder / file, kRate, int(amp.size()), int64_t(seconds * kRate),
                                            [amp](int64_t i, int c) {
                                                return float(amp[size_t(c)] * std::sin(2 * M_PI * 441 * double(i) / kRate));
                                            }));
        };
        write("Inst.ogg", inst);
        if (!voices.empty()) write("Voices.ogg", voices);
    }
    void waveformsShown(bool inst, bool voices) {
        LumG::save->data.rec().set("chart_waveformInst", Dynamic(inst));
        LumG::save->data.rec().set("chart_waveformVoices", Dynamic(voices));
    }
    static Dynamic named(const std::string& name, double bpm = 120) {
        Dynamic c = chart({section(4, true), section(4, true), section(4, true)}, {}, bpm);
        c.rec().set("song", Dynamic(name));
        return c;
    }
    // The first and last blue column of a row of the waveform's picture; {-1, -1} when none.
    static std::pair<int, int> bar(const platform::BitmapData& pixels, int row) {
        int first = -1, last = -1;
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.getPixel32(x, row) == kBar) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

// How far a bar reaches from the middle (160) for a sine of amplitude a on one channel side:
// samples read as value / 65535, so full scale is about 0.5; times 320 / 1.12, at most 160, halved.
double reach(double a) { return std::min(a * 32767 / 65535 * 320 / 1.12, 160.0) / 2; }

TEST_F(ChartAudio, WaveformBarsFollowTheTonesLoudness) {
    const struct {
        const char* name;
        std::vector<float> inst, voices;
        bool showInst, showVoices;
        double left, right;  // expected reach left and right of the middle
    } cases[] = {
        // Mono: its one channel counts on both sides.
        {"mono-half", {0.5f}, {}, true, false, 2 * reach(0.5), 2 * reach(0.5)},
        // Stereo with a silent right channel: only the left channel's share.
        {"left-only", {0.5f, 0.0f}, {}, true, false, reach(0.5), reach(0.5)},
        // Voices alone; the instrumental is not asked for.
        {"voices-only", {0.9f}, {0.25f}, false, true, 2 * reach(0.25), 2 * reach(0.25)},
        // Both tracks add up before scaling.
        {"both", {0.25f}, {0.25f}, true, true, 2 * reach(0.5), 2 * reach(0.5)},
        // Loud enough to be held at 80 pixels a channel side: the whole 320 pixels.
        {"clipped", {1.0f, 1.0f}, {1.0f, 1.0f}, true, true, 160, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tones(c.name, 2.5, c.inst, c.voices);
        waveformsShown(c.showInst, c.showVoices);
        ChartingState* ed = openEditor(named(c.name));
        ASSERT_NE(ed, nullptr);
        ASSERT_TRUE(ed->waveformPrinted);
        const auto pixels = ed->waveformSprite->get_pixels();
        ASSERT_TRUE(pixels);
        // One row per pixel row of a 4-beat section's grid at zoom 1, after a first row that
        // closes at the section's first frame; the scan stops once it has one row more.
        EXPECT_EQ(pixels->width(), 320);
        EXPECT_EQ(pixels->height(), 640);
        EXPECT_EQ(ed->wavData.arr().get(0).arr().get(1).arr().length(), 641);
        for (int row : {100, 320, 600}) {
            const auto [first, last] = bar(*pixels, row);
            EXPECT_NEAR(160 - first, c.left, 3) << "row " << row;
            EXPECT_NEAR(last + 1 - 160, c.right, 3) << "row " << row;
        }
        EXPECT_EQ(pixels->getPixel32(0, 320) >> 24, c.left >= 160 ? 0xFFu : 0u);
    }
    // At zoom 2 the same span of time has twice the rows.
    ChartingState* ed = editor();
    ed->curZoom = 3;
    ed->updateZoom();
    const auto pixels = ed->waveformSprite->get_pixels();
    EXPECT_EQ(pixels->height(), 1280);
    EXPECT_EQ(ed->wavData.arr().get(0).arr().get(1).arr().length(), 1281);
    EXPECT_EQ(bar(*pixels, 1000), (std::pair<int, int>{0, 319}));
}

// A grid taller than a bitmap may be (16 beats at zoom 24: 61440 rows) gets one row of the
// waveform per 4 pixels, stretched back over the whole grid.
TEST_F(ChartAudio, WaveformOfAVeryTallGrid) {
    tones("tall", 9, {0.5f});
    waveformsShown(true, false);
    Dynamic song = chart({section(16, true), section(4, true)});
    song.rec().set("song", Dynamic("tall"));
    ChartingState* ed = openEditor(song);
    ASSERT_NE(ed, nullptr);
    ed->curZoom = 10;
    ed->updateZoom();
    ASSERT_NEAR(ed->gridBG->height, 61440, 1);
    const auto pixels = ed->waveformSprite->get_pixels();
    EXPECT_EQ(pixels->height(), 15360);
    EXPECT_NEAR(ed->waveformSprite->height, 61440, 1);
    EXPECT_NEAR(ed->waveformSprite->y, 0, 1e-9);
    // A row is 22 frames now, less than half the tone's period: a few rows together swing both ways.
    int first = 320, last = -1;
    for (int row = 15000; row < 15010; ++row) {
        const auto [f, l] = bar(*pixels, row);
        if (f >= 0) first = std::min(first, f);
        last = std::max(last, l);
    }
    EXPECT_NEAR(160 - first, 2 * reach(0.5), 3);
    EXPECT_NEAR(last + 1 - 160, 2 * reach(0.5), 3);
}

TEST_F(ChartAudio, NoWaveformAskedForOrNoSamplesPaintsNothing) {
    tones("quiet", 2.5, {0.5f});
    waveformsShown(false, false);
    ChartingState* ed = openEditor(named("quiet"));
    ASSERT_NE(ed, nullptr);
    EXPECT_FALSE(ed->waveformPrinted);
    const auto pixels = ed->waveformSprite->get_pixels();
    EXPECT_EQ(bar(*pixels, 320).first, -1);
    // Voices asked for, but the song has none: nothing to paint, and the picture is wiped.
    waveformsShown(false, true);
    ed->updateWaveform();
    EXPECT_EQ(bar(*ed->waveformSprite->get_pixels(), 320).first, -1);
    // A sound without samples reduces to the empty start value.
    EXPECT_EQ(runtime::stringifyJson(ed->waveformData(Dynamic(ed->vocals), Dynamic(), 0, 2000)), "[[[0],[0]],[[0],[0]]]");
}

// The reduction stops at the last sample frame, wherever the asked span ends; rows too short
// for one frame close nothing; a mono track repeats its side; rows add onto a given list.
TEST_F(ChartAudio, WaveformDataEdges) {
    tones("short", 0.1, {0.5f});
    ChartingState* ed = openEditor(named("short"));
    ASSERT_NE(ed, nullptr);
    const Dynamic music(LumG::sound->music);
    auto list = [](const Dynamic& d, int side, int kind) { return d.arr().get(side).arr().get(kind); };
    // 0.1 s is 4410 frames; 2 s over 640 rows is 137 frames a row: rows at frames 0, 137, ... 4384.
    const Dynamic d = ed->waveformData(music, Dynamic(), 0, 2000, 1, Dynamic(), Dynamic(640));
    EXPECT_EQ(list(d, 0, 1).arr().length(), 4410 / 137 + 1);
    EXPECT_NEAR(list(d, 0, 1).arr().get(10).toFloat(), 0.25, 0.02);
    EXPECT_NEAR(list(d, 0, 0).arr().get(10).toFloat(), 0.25, 0.02);
    EXPECT_EQ(runtime::stringifyJson(list(d, 1, 1)), runtime::stringifyJson(list(d, 0, 1)));
    // Past the end of the sound: nothing read, the start value.
    EXPECT_EQ(runtime::stringifyJson(ed->waveformData(music, Dynamic(), 5000, 7000)), "[[[0],[0]],[[0],[0]]]");
    // More rows than frames: no row closes, the given lists keep what they held.
    const Dynamic given = runtime::parseJson("[[[1],[2]],[[3],[4]]]");
    EXPECT_EQ(runtime::stringifyJson(ed->waveformData(music, Dynamic(), 0, 10, 1, given, Dynamic(1000))),
              "[[[1],[2]],[[3],[4]]]");
    // Onto a given list: the first row's values are added to what it held, the rest appended.
    const Dynamic onto = ed->waveformData(music, Dynamic(), 0, 2000, 2, runtime::parseJson("[[[1],[1]],[[1],[1]]]"),
                                          Dynamic(640));
    EXPECT_EQ(list(onto, 0, 1).arr().length(), 4410 / 137 + 1);
    EXPECT_NEAR(list(onto, 0, 1).arr().get(10).toFloat(), 0.5, 0.04);
    EXPECT_GE(list(onto, 0, 1).arr().get(0).toFloat(), 1);
}

// Shown over the grid on screen, centred on the eight lanes, with the section's later rows
// where the section's later steps are.
TEST_F(ChartAudio, WaveformOnScreen) {
    tones("shown", 2.5, {0.5f});
    waveformsShown(true, false);
    ChartingState* ed = openEditor(named("shown"));
    ASSERT_NE(ed, nullptr);
    const auto shot = keepEditorShot("chart-waveform");
    const double middle = ed->waveformSprite->x + 160, row = ed->waveformSprite->y + 200;
    auto at = [&](double dx) {
        const auto [x, y] = onScreen(middle + dx, row);
        return shot->getPixel32(int(x), int(y));
    };
    auto blue = [](uint32_t c) { return channel(c, 0) > 200 && channel(c, 8) < 60 && channel(c, 16) < 60; };
    for (double dx : {-60.0, -20.0, 20.0, 60.0}) EXPECT_TRUE(blue(at(dx))) << dx;
    // The lanes' own cells beyond the bar's reach.
    for (double dx : {-100.0, 100.0}) EXPECT_GT(channel(at(dx), 16), 150) << dx;
}

// The voices are loaded fresh each time and the old ones leave the sound list; the
// instrumental plays at 0.6 on entry, later at the tab's volume, muted by its box.
TEST_F(ChartAudio, LoadingTheAudioAgain) {
    tones("again", 1.5, {0.3f}, {0.3f});
    ChartingState* ed = openEditor(named("again"));
    ASSERT_NE(ed, nullptr);
    lumen::LumSound* music = LumG::sound->music.get();
    ASSERT_NE(music, nullptr);
    EXPECT_NEAR(music->get_volume(), 0.6, 1e-9);
    EXPECT_FALSE(music->get_playing());
    const runtime::Ref<lumen::LumSound> firstVoices = ed->vocals;
    ASSERT_TRUE(firstVoices);
    EXPECT_GT(firstVoices->get_length(), 1000);

    ASSERT_TRUE(ed->instVolume && ed->check_mute_inst);
    ed->instVolume->set_value(0.3);
    ed->loadSong();
    EXPECT_NEAR(LumG::sound->music->get_volume(), 0.3, 1e-9);
    ed->check_mute_inst->set_checked(true);
    ed->loadSong();
    EXPECT_EQ(LumG::sound->music->get_volume(), 0);
    EXPECT_NE(ed->vocals.get(), firstVoices.get());
    const auto& members = LumG::sound->get_list()->members;
    EXPECT_EQ(std::count(members.begin(), members.end(), firstVoices), 0);
    EXPECT_EQ(std::count(members.begin(), members.end(), ed->vocals), 1);

    // A song without a voices file: an empty sound, not in the list.
    tones("no-voices", 1.5, {0.3f});
    ed->currentSongName = "no-voices";
    ed->loadSong();
    ASSERT_TRUE(ed->vocals);
    EXPECT_EQ(ed->vocals->get_length(), 0);
    EXPECT_EQ(std::count(members.begin(), members.end(), ed->vocals), 0);
}

// At the instrumental's end the editor goes back to section 0 and both tracks play on from
// the start.
TEST_F(ChartAudio, TheSongLoopsBackToSectionZero) {
    tones("loop", 1.0, {0.3f}, {0.3f});
    // 480 beats a minute: 500 ms a section, so the song's end is in the third.
    ChartingState* ed = openEditor(named("loop", 480));
    ASSERT_NE(ed, nullptr);
    ed->changeSection(1);
    ASSERT_EQ(ChartingState::curSec, 1);
    lumen::LumSound* music = LumG::sound->music.get();
    music->play(true, 800);
    ed->vocals->play(true, 800);
    // The instrumental starts again when its time falls back, however long a busy machine makes
    // the frames in between; the vocals start again with it.
    bool wrapped = false;
    double last = 800, now = 800;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!music->get_playing()) continue;
        now = music->get_time();
        if (now + 200 < last) {
            wrapped = true;
            break;
        }
        last = now;
    }
    ASSERT_TRUE(wrapped) << "the instrumental started again";
    EXPECT_EQ(ChartingState::curSec, 0);
    EXPECT_TRUE(LumG::sound->music->get_playing());
    EXPECT_TRUE(ed->vocals->get_playing());
    EXPECT_LT(ed->vocals->get_time(), now + 150) << "the instrumental stood at " << now << " ms";
}

}  // namespace
}  // namespace charttest
