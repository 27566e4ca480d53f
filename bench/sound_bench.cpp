// 64 sounds started in one frame (60 effects decoded whole, 4 streamed songs, all looped),
// then mixed for 10 s while the engine runs 60 frames a second on a plain stage (no window).
// Prints the main thread's CPU milliseconds per frame, against empty frames measured first
// in the same run, as:
//
//   sound start_frame_ms=<s> empty_frame_ms=<e> mixing_frame_ms=<m> ratio=<m/e> start_ratio=<s/e> device=<yes|no>
//
// The mixer runs on its own threads (and the streams' decoding on another); only the
// engine's share on the main thread is counted. Without ALSOFT_DRIVERS set the mixer's
// null output is used, so no sound card is needed.
//
//   sound_bench [seconds=10]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "BenchSupport.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/Event.hpp"
#include "platform/Sound.hpp"
#include "platform/SoundDevice.hpp"
#include "platform/Stage.hpp"
#include "runtime/Dynamic.hpp"
#include "tests/support/SoundTestSupport.hpp"

namespace fs = std::filesystem;

namespace {

struct Loop {
    platform::Stage& stage;
    int frameMs = 0;
    // One paced frame; returns the main thread's CPU ms of its work.
    template <class Work>
    double frame(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = bench::cpuMs();
        work();
        platform::Event e(platform::Event::ENTER_FRAME);
        stage.dispatchEvent(e);
        const double cpu = bench::cpuMs() - cpu0;
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        return cpu;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (!std::getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
    const fs::path dir = fs::temp_directory_path() / ("bm-sound-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "music");
    for (int i = 0; i < 4; ++i) {
        if (!soundtest::writeTone(dir / ("fx" + std::to_string(i) + ".ogg"), 300 + 100 * i, 2.0, 0.2f, 44100, 1) ||
            !soundtest::writeTone(dir / "music" / ("song" + std::to_string(i) + ".ogg"), 110 + 20 * i, 20.0, 0.2f, 44100,
                                  2)) {
            std::fprintf(stderr, "could not write the test sounds\n");
            return 1;
        }
    }

    platform::Stage stage(1280, 720, 60.0);
    lumen::LumG::staticInit();
    auto game = runtime::make<lumen::LumGame>(1280, 720, &lumen::LumState::staticClass(), 60, 60, true, false);
    game->addToStage(stage);
    lumen::SoundFrontEnd& sound = *lumen::LumG::sound;
    // Loaded (and cached) before measuring, as a game's loading screen would.
    for (int i = 0; i < 4; ++i) {
        sound.cache((dir / ("fx" + std::to_string(i) + ".ogg")).string());
        sound.cache((dir / "music" / ("song" + std::to_string(i) + ".ogg")).string());
    }
    platform::SoundDevice::open();
    Loop loop{stage};

    for (int i = 0; i < 30; ++i) loop.frame([] {});
    double empty = 0;
    const int emptyFrames = 120;
    for (int i = 0; i < emptyFrames; ++i) empty += loop.frame([] {});
    empty /= emptyFrames;

    const double start = loop.frame([&] {
        for (int i = 0; i < 60; ++i)
            sound.play(runtime::Dynamic((dir / ("fx" + std::to_string(i % 4) + ".ogg")).string()), 0.2, true);
        for (int i = 0; i < 4; ++i) {
            auto s = sound.load(runtime::Dynamic((dir / "music" / ("song" + std::to_string(i) + ".ogg")).string()),
                                0.2, true);
            s->play();
        }
    });

    double mixing = 0;
    const int mixFrames = int(seconds * 60);
    for (int i = 0; i < mixFrames; ++i) mixing += loop.frame([] {});
    mixing /= mixFrames;

    std::printf("sound start_frame_ms=%.4f empty_frame_ms=%.4f mixing_frame_ms=%.4f ratio=%.2f start_ratio=%.2f device=%s\n",
                start, empty, mixing, empty > 0 ? mixing / empty : 0, empty > 0 ? start / empty : 0,
                platform::SoundDevice::available() ? "yes" : "no");
    game = nullptr;
    lumen::LumG::staticInit();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
