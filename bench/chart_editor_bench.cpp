// The chart editor on a 5,000-note chart against the same editor on a chart of as many
// sections without notes, in one run on a 1280 x 720 window over the game's assets: the song
// plays back, and every other second of frames the view is scrolled on with the mouse wheel
// instead. Main-thread CPU milliseconds per frame, median and 99th percentile, and their
// ratios. The frame clock moves on 16 ms per frame; frames run back to back.
//
//   chart_editor_bench [frames=600] [warmup=120]      (run from anywhere; reads the game's assets)
//
// Prints one line:
//   chart_editor notes=5000 sections=<s> frames=<f> empty_median_ms=<a> empty_p99_ms=<b>
//   notes_median_ms=<c> notes_p99_ms=<d> median_ratio=<c/a> p99_ratio=<d/b> drawn_notes=<n>
//   end_section=<section shown at the end> song_ms=<song position at the end>
//   section_changes=<frames that moved to another section> empty_change_median_ms=<e>
//   notes_change_median_ms=<g>   (the median of those frames alone, on each chart)

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "runtime/Dynamic.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/ManifestResources.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "platform/Sound.hpp"
#include "source/Note.hpp"
#include "source/editors/ChartingState.hpp"

namespace {

using runtime::Dynamic;

constexpr int kWidth = 1280, kHeight = 720, kStepMs = 16;
constexpr int kNotes = 5000, kSections = 125;  // 40 notes a 4-beat section

// The built-in song "Rizavu" at 120 beats a minute (2000 ms a section), with `notes` notes
// spread evenly over its sections: every lane of both sides, a hold on every fifth.
Dynamic chart(int notes) {
    Dynamic song = editors::defaultChart();
    std::vector<Dynamic> sections;
    const int perSection = notes / kSections;
    for (int s = 0; s < kSections; ++s) {
        std::vector<Dynamic> rows;
        for (int i = 0; i < perSection; ++i) {
            const double time = s * 2000.0 + (i % 16) * 125.0;
            rows.push_back(Dynamic::array({Dynamic(time), Dynamic(i % 8), Dynamic(i % 5 == 0 ? 250.0 : 0.0)}));
        }
        sections.push_back(Dynamic::record({{"sectionBeats", Dynamic(4)},
                                            {"bpm", Dynamic(120)},
                                            {"changeBPM", Dynamic(false)},
                                            {"mustHitSection", Dynamic(s % 2 == 0)},
                                            {"gfSection", Dynamic(false)},
                                            {"sectionNotes", Dynamic::array(std::move(rows))},
                                            {"typeOfSection", Dynamic(0)},
                                            {"altAnim", Dynamic(false)}}));
    }
    song.rec().set("song", Dynamic("Rizavu"));
    song.rec().set("notes", Dynamic::array(std::move(sections)));
    song.rec().set("bpm", Dynamic(120));
    return song;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, warmup = 120;
    if (const int refused = bench::startFrameBench("chart_editor_bench", argc, argv, frames, warmup, BM_SOURCE_DIR))
        return refused;
    try {
        bench::WindowGame window("chart_editor_bench", kWidth, kHeight, &lumen::LumState::staticClass(), kStepMs);
        lumen::LumG::fixedTimestep = false;
        ManifestResources::init(Dynamic());
        ManifestResources::loadLibraries();
        PlayerSettings::init();
        ClientPrefs::reloadControls();

        // The editor opened on `song`, its instrumental playing; then frames of playback
        // and of wheel scrolling, 60 of each in turn.
        int frameNo = 0;
        editors::ChartingState* editor = nullptr;
        std::vector<double> changeMs;  // frames in which the editor moved to another section
        auto run = [&](int count) {
            std::vector<double> ms;
            changeMs.clear();
            for (int f = 0; f < count; ++f, ++frameNo) {
                const int section = editors::ChartingState::curSec;
                const double t0 = bench::cpuMs();
                if (editor) {
                    lumen::LumSound* inst = lumen::LumG::sound->music.get();
                    const bool scrolling = frameNo / 60 % 2 == 1;
                    if (scrolling) editor->wheelSeek(-1);
                    else if (inst && !inst->get_playing()) editor->togglePlayback();
                }
                window.step();
                ms.push_back(bench::cpuMs() - t0);
                if (editors::ChartingState::curSec != section) changeMs.push_back(ms.back());
            }
            return ms;
        };
        auto open = [&](const Dynamic& song) -> bool {
            editor = nullptr;
            PlayState::SONG = song;
            editors::ChartingState::curSec = 0;
            lumen::LumG::sound->playMusic(Dynamic(Paths::inst(Paths::formatToSongPath("Rizavu"))), 0);
            if (lumen::LumG::sound->music) lumen::LumG::sound->music->pause();
            lumen::LumTransitionableState::skipNextTransIn = true;
            lumen::LumTransitionableState::skipNextTransOut = true;
            runtime::Ref<editors::ChartingState> state = runtime::make<editors::ChartingState>();
            lumen::LumG::switchState(state.get());
            for (int i = 0; i < 5 && window.game->_state.get() != state.get(); ++i) window.step();
            if (window.game->_state.get() != state.get()) return false;
            editor = state.get();
            return true;
        };

        if (!open(chart(0))) {
            std::fprintf(stderr, "chart_editor_bench: the chart editor did not open\n");
            return 1;
        }
        run(warmup);
        const bench::Spread empty = bench::spread(run(frames));
        const bench::Spread emptyChange = bench::spread(changeMs);

        if (!open(chart(kNotes))) {
            std::fprintf(stderr, "chart_editor_bench: the chart editor did not open\n");
            return 1;
        }
        frameNo = 0;
        run(warmup);
        const bench::Spread notes = bench::spread(run(frames));
        const bench::Spread notesChange = bench::spread(changeMs);
        const size_t changes = changeMs.size();
        const int drawn = editor->curRenderedNotes ? editor->curRenderedNotes->length : 0;
        const int section = editors::ChartingState::curSec;

        std::printf("chart_editor notes=%d sections=%d frames=%d empty_median_ms=%.3f empty_p99_ms=%.3f "
                    "notes_median_ms=%.3f notes_p99_ms=%.3f median_ratio=%.2f p99_ratio=%.2f drawn_notes=%d end_section=%d song_ms=%.0f section_changes=%zu "
                    "empty_change_median_ms=%.3f notes_change_median_ms=%.3f\n",
                    kNotes, kSections, frames, empty.median, empty.p99, notes.median, notes.p99,
                    empty.median > 0 ? notes.median / empty.median : 0, empty.p99 > 0 ? notes.p99 / empty.p99 : 0,
                    drawn, section, Conductor::songPosition, changes, emptyChange.median, notesChange.median);
        editor = nullptr;
        lumen::LumG::switchState(runtime::make<lumen::LumState>().get());
        window.step();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chart_editor_bench: %s\n", e.what());
        return 1;
    }
}
