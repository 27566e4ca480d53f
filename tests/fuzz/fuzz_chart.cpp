// libFuzzer target for the chart reader (scripts/fuzz.sh builds and runs it): the text clean-up,
// the parse with its root-key check, the migration of older layouts and the stage picked from
// the chart, and the chart editor's shape check. Any input must either read or raise
// runtime::Exception; after a migration that built the events list no note entry with a
// negative lane is left; a chart that passes the shape check is written, tab-indented as the
// editor saves it, and reads back the same. A chart whose notes are counted as fitting makes
// at most the bound of notes, counted the way the play screen makes them, and queues at most
// the bound of events.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "source/Song.hpp"
#include "source/StageData.hpp"

using runtime::Dynamic;

namespace {

bool isList(const Dynamic& d) { return d.isArray() || d.isList(); }

void checkNoNegativeLanes(const Dynamic& chart) {
    for (const Dynamic& section : chart.rec().get("notes").arr().items)
        for (const Dynamic& entry : section.rec().get("sectionNotes").arr().items) {
            if (!isList(entry)) continue;
            const Dynamic lane = entry.arr().get(1);
            if (lane.isNumber() && lane.asFloat() < 0) {
                std::fprintf(stderr, "a negative lane survived the migration\n");
                std::abort();
            }
        }
}

// The notes the play screen makes, with its own step and piece arithmetic.
void checkFits(const Dynamic& chart) {
    const Song::Fit fit = Song::checkNotesFit(chart, "fuzz.json");
    double events = 0;
    for (const Dynamic& row : chart.rec().get("events").arr().items) events += row.arr().get(1).arr().length();
    if (events > Song::maxEvents || fit.events != events || fit.characters > Song::maxCharacters) {
        std::fprintf(stderr, "a chart of %.0f events (%.0f counted) was counted as fitting\n", events, fit.events);
        std::abort();
    }
    const double step = 60 / chart.rec().get("bpm").toFloat() * 1000 / 4;
    double made = 0;
    for (const Dynamic& section : chart.rec().get("notes").arr().items) {
        const Dynamic rows = section.isRecord() ? section.rec().get("sectionNotes") : Dynamic();
        if (!isList(rows)) continue;
        for (const Dynamic& e : rows.arr().items) {
            if (!isList(e) || e.arr().length() < 2) continue;
            ++made;
            const double floorSus = std::floor((e.arr().length() > 2 ? e.arr().get(2).toFloat() : 0) / step);
            if (floorSus > 0) made += floorSus + 1;
        }
    }
    if (made > Song::maxNotes) {
        std::fprintf(stderr, "a chart of %.0f notes was counted as fitting\n", made);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const Dynamic chart = Song::parseChart(Song::cleanChartText(text), "fuzz.json");
        const bool hadEvents = !chart.rec().get("events").isNull();
        (void)StageData::stageOfChart(chart);
        Song::onLoadJson(chart);
        if (!hadEvents) checkNoNegativeLanes(chart);
        if (!isList(chart.rec().get("events"))) {
            if (!hadEvents) {
                std::fprintf(stderr, "the migration left no events list\n");
                std::abort();
            }
        }
        Song::checkChart(chart);
        checkFits(chart);
        const Dynamic root = Dynamic::record({{"song", chart}});
        if (runtime::stringifyJson(Song::parseChart(runtime::stringifyJson(root, "\t"), "saved.json")) !=
            runtime::stringifyJson(chart)) {
            std::fprintf(stderr, "a saved chart read back differently\n");
            std::abort();
        }
    } catch (const runtime::Exception&) {
    }
    return 0;
}
