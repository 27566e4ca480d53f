// A chart of 74,000 events at one moment beside 450 scripts that do nothing, against the same
// chart without them, in one run on a 1280 x 720 window: the load and the longest frame on the
// main thread's clock, and how often the slowness rule read that clock (a kernel call) a frame.
// Each frame moves the song 83 ms on, as a slow machine's frames do.
//
//   crowd_bench [events=74000] [scripts=450]   (run from anywhere; reads the game's assets)
//
// Prints one line:
//   crowd events=<e> scripts=<s> load_s=<a> longest_s=<b> reads_a_frame=<r> bare_load_s=<c>
//   bare_longest_s=<d> bare_reads_a_frame=<q> load_ratio=<a/c> longest_ratio=<b/d>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchSupport.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumState.hpp"
#include "runtime/ScriptBudget.hpp"
#include "source/Conductor.hpp"
#include "source/ManifestResources.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "support/GameStatics.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720, kStepMs = 83;

// `count` events at 3 s in rows of 100, each named Rob, which no script has a function for.
std::string chartText(int count) {
    std::string t =
        R"({"song":{"song":"Crowd","bpm":150,"speed":1,"player1":"bf","player2":"dad","stage":"rizavu",)"
        R"("needsVoices":false,"notes":[{"sectionBeats":4,"mustHitSection":true,"sectionNotes":[]}],"events":[)";
    for (int k = 0; k < count; k += 100) {
        t += k ? ",[3000,[" : "[3000,[";
        for (int e = k; e < std::min(count, k + 100); ++e) t += e > k ? R"(,["Rob","x","y"])" : R"(["Rob","x","y"])";
        t += "]]";
    }
    return t + "]}}";
}

struct Run {
    double load = 0, longest = 0, readsAFrame = 0;
};

Run play(bench::WindowGame& window, int events) {
    Run r;
    int frames = 0;
    auto timed = [&] {
        ++frames;
        const double t0 = bench::cpuMs();
        window.step();
        return (bench::cpuMs() - t0) / 1e3;
    };
    lumen::LumG::switchState(runtime::make<lumen::LumState>().get());
    window.step();
    PlayState::startOnTime = 2500;
    PlayState::SONG = Song::parseJSONshit(chartText(events));
    lumen::LumG::switchState(runtime::make<PlayState>().get());
    const uint64_t reads = runtime::ScriptBudget::threadClockReads();
    r.load = timed();
    auto* p = dynamic_cast<PlayState*>(window.game->_state.get());
    if (!p) throw std::runtime_error("the play screen did not open");
    // The software renderer's cost of the notes' lanes is the same with and without scripts.
    p->camHUD->set_visible(false);
    p->practiceMode = true;
    for (int i = 0; i < 40 && window.game->_state.get() == p && Conductor::songPosition < 4500; ++i)
        r.longest = std::max(r.longest, timed());
    r.readsAFrame = double(runtime::ScriptBudget::threadClockReads() - reads) / frames;
    lumen::LumG::switchState(runtime::make<lumen::LumState>().get());
    window.step();
    window.step();
    PlayState::startOnTime = 0;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int events = 74000, scripts = 450;
    if ((argc > 1 && !bench::parseCount(argv[1], events)) || (argc > 2 && !bench::parseCount(argv[2], scripts))) {
        std::fprintf(stderr, "usage: crowd_bench [events=74000] [scripts=450]\n");
        return 2;
    }
    // A scratch folder over the game's assets, the scripts in its mods folder.
    std::string pattern = (fs::temp_directory_path() / "bm_crowd_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "crowd_bench: no scratch folder\n");
        return 1;
    }
    const fs::path folder = pattern;
    int status = 0;
    try {
        fs::create_directory_symlink(fs::path(BM_SOURCE_DIR) / "assets", folder / "assets");
        fs::create_directory_symlink(fs::path(BM_SOURCE_DIR) / "manifest", folder / "manifest");
        fs::create_directories(folder / "mods" / "scripts");
        fs::create_directories(folder / "save");
        setenv("BRIGHTMORROW_SAVE_DIR", (folder / "save").c_str(), 1);
        fs::current_path(folder);
        bmtest::resetGameStatics();
        ManifestResources::init(runtime::Dynamic());
        ManifestResources::loadLibraries();
        for (int k = 0; k < scripts; ++k)
            std::ofstream(folder / "mods" / "scripts" / ("s" + std::to_string(k) + ".lua")) << "-- a script that does nothing";
        {
            bench::WindowGame window("crowd_bench", kWidth, kHeight, &lumen::LumState::staticClass(), kStepMs);
            const Run crowd = play(window, events);
            fs::remove_all(folder / "mods" / "scripts");
            const Run bare = play(window, events);
            std::printf("crowd events=%d scripts=%d load_s=%.3f longest_s=%.3f reads_a_frame=%.1f bare_load_s=%.3f "
                        "bare_longest_s=%.3f bare_reads_a_frame=%.1f load_ratio=%.2f longest_ratio=%.2f\n",
                        events, scripts, crowd.load, crowd.longest, crowd.readsAFrame, bare.load, bare.longest,
                        bare.readsAFrame, bare.load > 0 ? crowd.load / bare.load : 0,
                        bare.longest > 0 ? crowd.longest / bare.longest : 0);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crowd_bench: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
}
