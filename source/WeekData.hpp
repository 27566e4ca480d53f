#pragma once
// One week (playlist, story-menu characters and titles, lock rules, difficulties, the mod
// folder it came from) and, through the statics, the registry of every week found on disk.
// The registry is rebuilt only when a menu asks for it; between rebuilds it keeps the last
// result.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class WeekData : public runtime::Object {
    RT_CLASS(WeekData)
public:
    // Texts and lists stay null when the file lacks their key.
    std::string folder;
    runtime::Dynamic songs;
    runtime::Dynamic weekCharacters;
    runtime::Dynamic weekBackground;
    runtime::Dynamic weekBefore;
    runtime::Dynamic storyName;
    runtime::Dynamic weekName;
    runtime::Dynamic freeplayColor;
    bool startUnlocked = false;
    bool hiddenUntilUnlocked = false;
    bool hideStoryMode = false;
    bool hideFreeplay = false;
    runtime::Dynamic difficulties;
    std::string fileName;

    WeekData() = default;
    WeekData(const runtime::Dynamic& weekFile, const std::string& fileName);

    // Week name -> record; a string map of instances so scripts can walk and replace it.
    static runtime::Dynamic weeksLoaded;
    static std::vector<std::string> weeksList;

    static runtime::Dynamic createWeekFile();
    // Null for a missing or empty file; a file that is not JSON is traced and gives null too.
    static runtime::Dynamic getWeekFile(const std::string& path);
    static void reloadWeekFiles(std::optional<bool> isStoryMode = std::nullopt);
    static void addWeek(const std::string& weekToCheck, const std::string& path, const std::string& directory,
                        int32_t i, int32_t originalLength);
    static runtime::Dynamic getWeekFileName();
    static runtime::Ref<WeekData> getCurrentWeek();
    static runtime::Ref<WeekData> find(const std::string& name);
    static void setDirectoryFromWeek(WeekData* data = nullptr);
    static void loadTheFirstEnabledMod();

    static void staticInit();
};
