// N animated sprites from one 256 x 256 atlas of sixteen 64 x 64 frames, drawn by the
// engine through the default camera on a 1280 x 720 window, frames run back to back. Every
// sprite is scaled to <size> pixels (3: tiny, vertex-bound; 48: fill-bound), moves, turns
// about its centre and is tinted; bench/love and the floor program do the same work. The
// mouse shows as the system cursor, as in LÖVE: the window holds the sprites and nothing else.
// Prints the wall-clock, process-CPU and main-thread-CPU milliseconds per frame, averaged
// over the measured frames (warm-up frames not counted), as one line:
//
//   sprites N=<n> size=<px> frames=<f> wall_ms=<w> cpu_ms=<c> main_cpu_ms=<m> draw_calls=<d> lit_pixels=<p>
//
// Under a software GL (Mesa llvmpipe) the rasteriser runs on worker threads and the driver's
// vertex work on Mesa's GL thread: the main thread's time is the engine plus handing the GL
// calls over, the wall time adds the rest.
//
// draw_calls and lit_pixels (non-black pixels of the window) come from the last frame and
// show whether the sprites reached the screen at all; --shot also saves that frame.
//
//   sprites_bench <atlas.png> <N> [frames=120] [warmup=20] [--size <px>=3] [--shot <out.png>]
//
// The game clock is replaced by one that advances exactly one update step (20 ms) per
// frame, so every frame runs one update and one draw, as the LÖVE counterpart does.

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "platform/Application.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Rect.hpp"
#include "platform/Renderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kCell = 64;
constexpr int kStepMs = 20;  // 50 updates per second, a whole number of milliseconds
constexpr double kAnimFps = 30;

std::string gAtlas;
int gCount = 0;
int gSize = 3;

class SpritesState : public lumen::LumState {
    RT_CLASS(SpritesState)
public:
    void create() override {
        lumen::LumState::create();
        lumen::LumG::mouse->set_useSystemCursor(true);
        std::mt19937 rng(12345);
        // Kept far enough inside the window that no sprite leaves it during the run.
        std::uniform_real_distribution<double> px(100, kWidth - 100 - kCell), py(100, kHeight - 100 - kCell);
        std::uniform_real_distribution<double> speed(-20, 20), turn(-90, 90);
        std::uniform_int_distribution<int32_t> start(0, 15), tint(0x404040, 0xFFFFFF);
        lumen::LumFrameIndices frames(16);
        for (int32_t i = 0; i < 16; ++i) frames[size_t(i)] = i;
        const double scale = double(gSize) / kCell;
        for (int i = 0; i < gCount; ++i) {
            auto s = runtime::make<lumen::LumSprite>(px(rng), py(rng));
            s->loadGraphic(runtime::Dynamic(gAtlas), true, kCell, kCell);
            s->animation->add("loop", frames, kAnimFps, true);
            s->animation->play(std::string("loop"), true, false, start(rng));
            s->scale.set(scale, scale);
            s->velocity.set(speed(rng), speed(rng));
            s->angularVelocity = turn(rng);
            s->set_color(tint(rng));
            add(s);
        }
    }
};

}  // namespace

RT_REFLECT(SpritesState, "bench.SpritesState", lumen::LumState) {}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string shot;
    for (size_t i = 0; i + 1 < args.size();) {
        if (args[i] == "--shot") {
            shot = args[i + 1];
        } else if (args[i] == "--size") {
            if (!bench::parseCount(args[i + 1].c_str(), gSize) || gSize == 0) gSize = -1;
        } else {
            ++i;
            continue;
        }
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    }
    int frames = 120, warmup = 20;
    if (args.size() < 2 || !bench::parseCount(args[1].c_str(), gCount) ||
        (args.size() > 2 && !bench::parseCount(args[2].c_str(), frames)) ||
        (args.size() > 3 && !bench::parseCount(args[3].c_str(), warmup)) || frames == 0 || gSize <= 0) {
        std::fprintf(stderr, "usage: sprites_bench <atlas.png> <N> [frames=120] [warmup=20] [--size px] [--shot out.png]\n");
        return 2;
    }
    gAtlas = args[0];

    try {
        bench::WindowGame window("sprites_bench", kWidth, kHeight, &SpritesState::staticClass(), kStepMs);
        platform::Application& app = window.app;

        auto* state = lumen::LumG::get_state();
        if (!state || state->length != gCount) {
            std::fprintf(stderr, "state has %d members, wanted %d\n", state ? state->length : -1, gCount);
            return 1;
        }

        // Runs after the game's drawing; reads the window back on the last frame only.
        bool capture = false;
        long lit = -1;
        app.stage().addRenderCallback([&](platform::Renderer& r) {
            if (!capture) return;
            runtime::Ref<platform::BitmapData> pixels = r.readPixels(platform::Rect{0, 0, kWidth, kHeight});
            if (!pixels) return;
            lit = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (pixels->getPixel32(x, y) & 0x00FFFFFFu) ++lit;
            if (!shot.empty()) {
                std::string error;
                if (!pixels->savePng(shot, &error))
                    std::fprintf(stderr, "cannot write %s: %s\n", shot.c_str(), error.c_str());
            }
        });

        double cpu0 = 0, main0 = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < warmup + frames; ++f) {
            if (f == warmup) {
                t0 = std::chrono::steady_clock::now();
                cpu0 = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID);
                main0 = bench::cpuMs();
            }
            window.step();
            if (app.exitRequested()) break;
        }
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        const double mainCpu = bench::cpuMs() - main0;

        // One more frame, not timed, to count its draw calls and look at its pixels.
        app.renderer().resetDrawCalls();
        capture = true;
        window.step();
        const unsigned long long calls = app.renderer().drawCalls();

        std::printf("sprites N=%d size=%d frames=%d wall_ms=%.3f cpu_ms=%.3f main_cpu_ms=%.3f draw_calls=%llu lit_pixels=%ld\n",
                    gCount, gSize, frames, wall / frames, cpu / frames, mainCpu / frames, calls, lit);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sprites_bench: %s\n", e.what());
        return 1;
    }
}
