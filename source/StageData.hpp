#pragma once
// Stage files (stages/NAME.json, one JSON object as written by hand) and the asset directory
// that a chart's stage picks for the next play screen.

#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class StageData : public runtime::Object {
    RT_CLASS(StageData)
public:
    StageData() = delete;

    // Null at start; a string once a chart was read, taken and cleared by the loading step.
    static runtime::Dynamic forceNextDirectory;

    // The parsed file, mod folders first; null when no file exists. A file that is not JSON
    // raises with its path and the position.
    static runtime::Dynamic getStageFile(const std::string& stage);
    static void loadDirectory(const runtime::Dynamic& chart);

    // The chart's stage: its `stage` key, else the one of its song's name.
    static std::string stageOfChart(const runtime::Dynamic& chart);
    // What the play screen uses when a stage has no file.
    static runtime::Dynamic defaultStageFile();
};
