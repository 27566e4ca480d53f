/*
 * Finds the stage a chart plays on, reads that stage's JSON file and keeps the asset directory it
 * names for the loading step. The stage name comes from the chart's own key or else from a table
 * of song names, and getStageFile turns it into a path. loadDirectory runs the whole chain and
 * leaves its result in the static forceNextDirectory.
 */
#include "source/StageData.hpp"


#include "runtime/ClassBuilder.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "source/ContentFile.hpp"
#include "source/Paths.hpp"

using runtime::Dynamic;

Dynamic StageData::forceNextDirectory;

namespace {

// Reads a parsed chart as a record and a script-built one by reflection. A null chart raises here,
// so callers can take a null result to mean that the key is unset.
Dynamic chartField(const Dynamic& chart, const char* name) {
    if (chart.isRecord()) return chart.rec().get(name);
    if (chart.isNull()) runtime::throwNullObject();
    return runtime::Reflect::field(chart, name);
}

// Song names must have the form stageOfSong compares: lower case, with dashes for spaces. An entry
// spelt otherwise would never match.
struct SongStage {
    const char* song;
    const char* stage;
};
// Songs whose charts name no stage.
constexpr SongStage kSongStages[] = {
    {"cocoa", "mall"},     {"eggnog", "mall"},          {"high", "limo"},       {"milf", "limo"},
    {"satin-panties", "limo"}, {"monster", "spooky"},   {"south", "spooky"},    {"vazudedo", "spooky"},
    {"blammed", "philly"}, {"philly", "philly"},        {"philly-nice", "philly"}, {"pico", "philly"},
    {"roses", "school"},   {"senpai", "school"},        {"guns", "tank"},       {"stress", "tank"},
    {"ugh", "tank"},       {"thorns", "schoolEvil"},    {"winter-horrorland", "mallEvil"},
};

// "Satin Panties" becomes "satin-panties" and gives "limo"; a name outside the table gives
// "stage".
std::string stageOfSong(std::string name) {
    for (char& c : name) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == ' ') c = '-';
    }
    for (const SongStage& s : kSongStages)
        if (name == s.song) return s.stage;
    return "stage";
}

Dynamic pair(double x, double y) { return Dynamic::array({Dynamic(x), Dynamic(y)}); }

}  // namespace

Dynamic StageData::getStageFile(const std::string& stage) {
    const std::string key = "stages/" + stage + ".json";
    std::string path = Paths::modFolders(key);
    if (!contentfile::exists(path)) {
        // The stage name can come straight from a chart, so the fallback path is built only for a
        // key that isSafeKey accepts.
        path = Paths::isSafeKey(key) ? Paths::getPreloadPath(key) : std::string();
        if (!contentfile::exists(path)) return Dynamic();
    }
    return runtime::parseJson(runtime::readWholeFile(path), path);
}

std::string StageData::stageOfChart(const Dynamic& chart) {
    const Dynamic stage = chartField(chart, "stage");
    if (!stage.isNull()) return stage.toString();
    const Dynamic song = chartField(chart, "song");
    if (song.isNull()) return "stage";
    return stageOfSong(song.toString());
}

void StageData::loadDirectory(const Dynamic& chart) {
    const Dynamic file = getStageFile(stageOfChart(chart));
    if (file.isNull()) {
        // A stage without a file sets a string, while a file without a "directory" key sets null
        // below, so the two cases stay distinct.
        forceNextDirectory = Dynamic("");
        return;
    }
    const Dynamic dir = file.isRecord() ? file.rec().get("directory") : Dynamic();
    forceNextDirectory = dir.isNull() ? Dynamic() : Dynamic(dir.toString());
}

Dynamic StageData::defaultStageFile() {
    return Dynamic::record({{"directory", Dynamic("")},
                            {"defaultZoom", Dynamic(0.9)},
                            {"isPixelStage", Dynamic(false)},
                            {"boyfriend", pair(770, 100)},
                            {"girlfriend", pair(400, 130)},
                            {"opponent", pair(100, 100)},
                            {"hide_girlfriend", Dynamic(false)},
                            {"camera_boyfriend", pair(0, 0)},
                            {"camera_opponent", pair(0, 0)},
                            {"camera_girlfriend", pair(0, 0)},
                            {"camera_speed", Dynamic(1)}});
}

RT_REFLECT(StageData, "StageData", void) {
    b.staticField("forceNextDirectory", &StageData::forceNextDirectory)
        .staticMethod("getStageFile", &StageData::getStageFile, runtime::arg("stage"))
        .staticMethod("loadDirectory", &StageData::loadDirectory, runtime::arg("chart"));
}
