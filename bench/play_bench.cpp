// The play screen with a 5,000-note chart in auto-play against an empty state, in one run on
// a 1280 x 720 window: main-thread CPU milliseconds per frame, median and 99th percentile, and
// their ratios. The chart has no instrumental on disk, so the song clock runs on the frame
// clock; that clock moves on 16 ms per frame, frames run back to back.
//
//   play_bench [frames=600] [warmup=120]      (run from anywhere; reads the game's assets)
//
// Prints one line:
//   play notes=5000 frames=<f> empty_median_ms=<a> empty_p99_ms=<b> play_median_ms=<c>
//   play_p99_ms=<d> median_ratio=<c/a> p99_ratio=<d/b> live_notes=<n>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "game/play/flow/HandBuiltPlay.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "source/Conductor.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kStepMs = 16;

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, warmup = 120;
    if (const int refused = bench::startFrameBench("play_bench", argc, argv, frames, warmup, BM_SOURCE_DIR))
        return refused;
    try {
        bench::WindowGame window("play_bench", kWidth, kHeight, &lumen::LumState::staticClass(), kStepMs);
        lumen::LumG::fixedTimestep = false;

        auto run = [&](int count) {
            std::vector<double> ms;
            for (int f = 0; f < count; ++f) {
                const double t0 = bench::cpuMs();
                window.step();
                ms.push_back(bench::cpuMs() - t0);
            }
            return ms;
        };

        run(warmup);
        const bench::Spread empty = bench::spread(run(frames));

        PlayState::SONG = flowtest::chart("no-such-song", 150, 2.7);
        Conductor::changeBPM(150);
        lumen::LumTransitionableState::skipNextTransOut = true;
        runtime::Ref<flowtest::HandBuiltPlay> play = runtime::make<flowtest::HandBuiltPlay>();
        lumen::LumG::switchState(play.get());
        for (int i = 0; i < 5 && window.game->_state.get() != play.get(); ++i) run(1);
        if (window.game->_state.get() != play.get()) {
            std::fprintf(stderr, "play_bench: the play screen did not open\n");
            return 1;
        }
        play->build(PlayState::SONG);
        // 5,000 notes, 25 a second: more than the run plays, so notes stay on screen.
        play->queueMany(5000, 300, 40);
        play->cpuControlled = true;
        play->skipCountdown = true;
        play->startCountdown();

        run(warmup);
        const bench::Spread playing = bench::spread(run(frames));
        const int live = play->notes->length;

        std::printf("play notes=5000 frames=%d empty_median_ms=%.3f empty_p99_ms=%.3f play_median_ms=%.3f "
                    "play_p99_ms=%.3f median_ratio=%.2f p99_ratio=%.2f live_notes=%d\n",
                    frames, empty.median, empty.p99, playing.median, playing.p99,
                    empty.median > 0 ? playing.median / empty.median : 0, empty.p99 > 0 ? playing.p99 / empty.p99 : 0,
                    live);
        play = nullptr;
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "play_bench: %s\n", e.what());
        return 1;
    }
}
