// Reading a 5,000-note chart through the game's chart reader (file, clean-up, parse into
// dynamic values, stage step, migration of an older layout) against a bare RapidJSON DOM parse
// of the same file, in one run. Prints the median times and the ratio.
//
//   chart_bench [repetitions]   (default 21)

#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "source/Song.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// 125 sections of 40 notes, some held, a few typed, and one older-layout event per section.
std::string chartText() {
    std::string t = "{\"song\": {\"song\": \"Bench\", \"bpm\": 150, \"speed\": 2.7, \"needsVoices\": true, "
                    "\"player1\": \"bf\", \"player2\": \"dad\", \"player3\": \"gf\", \"notes\": [";
    uint32_t seed = 11;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    double time = 0;
    for (int section = 0; section < 125; ++section) {
        if (section) t += ',';
        t += "{\"sectionBeats\": 4, \"mustHitSection\": " + std::string(section % 2 ? "true" : "false") +
             ", \"bpm\": 150, \"changeBPM\": false, \"altAnim\": false, \"sectionNotes\": [";
        for (int n = 0; n < 40; ++n) {
            time += 12.5 + (next() % 1000) / 7.0;
            char note[128];
            const char* type = next() % 10 == 0 ? ", \"Hurt Note\"" : "";
            std::snprintf(note, sizeof note, "%s[%.6f, %u, %.3f%s]", n ? ", " : "", time, next() % 8,
                          (next() % 4 == 0) ? (next() % 2000) / 3.0 : 0.0, type);
            t += note;
        }
        char event[96];
        std::snprintf(event, sizeof event, ", [%.3f, -1, \"Hey!\", \"BF\", \"0.6\"]", time + 1);
        t += event;
        t += "]}";
    }
    t += "]}}\n";
    return t;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The candidates take turns within each repetition, so a load that comes and goes on a shared
// machine falls on all of them alike.
template <class... F>
std::vector<double> interleavedMedianMs(int reps, F&&... f) {
    std::vector<std::vector<double>> times(sizeof...(F));
    for (int i = 0; i < reps; ++i) {
        size_t k = 0;
        ([&] {
            const auto start = Clock::now();
            f();
            times[k++].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }(), ...);
    }
    std::vector<double> medians;
    for (auto& t : times) medians.push_back(median(std::move(t)));
    return medians;
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const auto dir = std::filesystem::temp_directory_path() / ("bm-chart-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "assets" / "data" / "bench");
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::string path = "assets/data/bench/bench.json";
    const std::string text = chartText();
    std::ofstream(path, std::ios::binary) << text;

    size_t notes = 0;
    const auto medians = interleavedMedianMs(
        reps,
        [&] {
            const runtime::Dynamic c = Song::loadFromJson("bench", "bench");
            notes = 0;
            for (const auto& s : c.rec().get("notes").arr().items)
                notes += size_t(s.rec().get("sectionNotes").arr().length());
        },
        [&] {
            const std::string file = runtime::readWholeFile(path);
            rapidjson::Document d;
            d.Parse(file.c_str(), file.size());
            if (d.HasParseError()) std::abort();
        },
        // The share of the runtime's JSON reader alone.
        [&] {
            if (runtime::parseJson(runtime::readWholeFile(path)).isNull()) std::abort();
        });
    const double reader = medians[0], bare = medians[1], json = medians[2];
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);

    std::printf("chart of %zu notes (%zu bytes), median of %d runs\n", notes,
                text.size(), reps);
    std::printf("chart reader      %8.3f ms\n", reader);
    std::printf("  of which JSON   %8.3f ms\n", json);
    std::printf("RapidJSON DOM     %8.3f ms\n", bare);
    std::printf("ratio reader / RapidJSON: %.2f\n", reader / bare);
    return 0;
}
