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
#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "game/play/flow/HandBuiltPlay.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "platform/Application.hpp"
#include "platform/Timer.hpp"
#include "source/Conductor.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kStepMs = 16;

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Spread {
    double median = 0, p99 = 0;
};

Spread spread(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return {};
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))]};
}

bool parseInt(const char* s, int& out) {
    const char* end = s + std::char_traits<char>::length(s);
    return std::from_chars(s, end, out).ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, warmup = 120;
    if ((argc > 1 && !parseInt(argv[1], frames)) || (argc > 2 && !parseInt(argv[2], warmup)) || frames <= 0) {
        std::fprintf(stderr, "usage: play_bench [frames=600] [warmup=120]\n");
        return 2;
    }
    if (chdir(BM_SOURCE_DIR) != 0) {
        std::fprintf(stderr, "play_bench: cannot enter %s\n", BM_SOURCE_DIR);
        return 1;
    }
    try {
        platform::ApplicationConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.title = "play_bench";
        config.frameRate = 1000;
        config.resizable = false;
        platform::Application app(config);

        int now = 0;
        platform::setTimerSource([&now] { return now; });
        lumen::LumG::staticInit();
        auto game = runtime::make<lumen::LumGame>(kWidth, kHeight, &lumen::LumState::staticClass(), 1000 / kStepMs,
                                                  1000 / kStepMs, true, false);
        game->addToStage(app.stage());
        lumen::LumG::autoPause = false;  // Xvfb may never give the window focus
        lumen::LumG::fixedTimestep = false;

        auto run = [&](int count) {
            std::vector<double> ms;
            for (int f = 0; f < count; ++f) {
                now += kStepMs;
                const double t0 = threadMs();
                app.step();
                ms.push_back(threadMs() - t0);
            }
            return ms;
        };

        run(warmup);
        const Spread empty = spread(run(frames));

        PlayState::SONG = flowtest::chart("no-such-song", 150, 2.7);
        Conductor::changeBPM(150);
        lumen::LumTransitionableState::skipNextTransOut = true;
        runtime::Ref<flowtest::HandBuiltPlay> play = runtime::make<flowtest::HandBuiltPlay>();
        lumen::LumG::switchState(play.get());
        for (int i = 0; i < 5 && game->_state.get() != play.get(); ++i) run(1);
        if (game->_state.get() != play.get()) {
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
        const Spread playing = spread(run(frames));
        const int live = play->notes->length;

        std::printf("play notes=5000 frames=%d empty_median_ms=%.3f empty_p99_ms=%.3f play_median_ms=%.3f "
                    "play_p99_ms=%.3f median_ratio=%.2f p99_ratio=%.2f live_notes=%d\n",
                    frames, empty.median, empty.p99, playing.median, playing.p99,
                    empty.median > 0 ? playing.median / empty.median : 0, empty.p99 > 0 ? playing.p99 / empty.p99 : 0,
                    live);
        play = nullptr;
        game = nullptr;
        lumen::LumG::staticInit();
        platform::resetTimerSource();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "play_bench: %s\n", e.what());
        return 1;
    }
}
