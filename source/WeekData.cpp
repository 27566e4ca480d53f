/*
 * Builds the list of playable weeks from JSON files in the asset and mod folders and answers which
 * week and mod folder are current. reloadWeekFiles gathers the directories in order of precedence,
 * then reads the week files, and the first accepted file for a name wins. Accepted weeks go
 * through registerWeek into two shared statics: weeksLoaded finds a week by name, weeksList keeps
 * the order. getCurrentWeek needs both, as it takes a name from the list by PlayState::storyWeek
 * and looks it up in the map.
 */
#include "source/WeekData.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/CoolUtil.hpp"
#include "source/MenuWeeks.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"

using runtime::Dynamic;
namespace fs = std::filesystem;

Dynamic WeekData::weeksLoaded;
// PlayState::storyWeek is an index into this list, so a change of its order changes which week
// counts as current.
std::vector<std::string> WeekData::weeksList;

namespace {

// The error_code overload keeps a failed lookup from throwing; a missing or unreadable path reads
// as false.
bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && !ec;
}
bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec) && !ec;
}
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
std::string trimmed(const std::string& s) {
    // std::isspace is undefined for negative values, which a plain char can hold for bytes of
    // non-ASCII text, hence the cast.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t a = 0, b = s.size();
    while (a < b && isSpace(s[a])) ++a;
    while (b > a && isSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}
// Copied as it is; anything but a text or null in a text field reads as its text form.
Dynamic textField(const Dynamic& v) {
    if (v.isNull() || v.isString()) return v;
    return Dynamic(v.toString());
}
// A number counts by its whole-number part; null and a missing key read false.
bool flagField(const Dynamic& v) {
    if (v.isNull()) return false;
    // 0.5 is cut to 0 and reads false, while 1.5 and -1 read true.
    if (v.isNumber()) return std::trunc(v.toFloat()) != 0;
    return v.toBool();
}

// weeksLoaded is open to scripts, which can assign a value of another kind. Going through here
// puts an empty map back first, so smap() is only called on a string map.
Dynamic& loadedMap() {
    if (!(WeekData::weeksLoaded.kind() == runtime::Kind::StringMap)) WeekData::weeksLoaded = Dynamic::stringMap();
    return WeekData::weeksLoaded;
}
bool isLoaded(const std::string& name) {
    const Dynamic& map = loadedMap();
    return map.smap().items.count(name) != 0;
}
// Map and list must grow together. The list takes duplicates, so callers check isLoaded before
// they register a name.
void registerWeek(const runtime::Ref<WeekData>& week) {
    loadedMap().smap().items[week->fileName] = Dynamic::instance(week.get());
    WeekData::weeksList.push_back(week->fileName);
}
void setFolderFrom(WeekData& week, const std::string& directory, int32_t i, int32_t originalLength) {
    // Directories from index originalLength on are single mod folders; the base ones before them
    // leave folder empty. The cut drops the leading "mods/" and the final slash: "mods/foo/" has 9
    // characters, so substr(5, 3) gives "foo".
    if (i >= originalLength && directory.size() > 6) week.folder = directory.substr(5, directory.size() - 6);
}
bool passes(const WeekData& week, bool storyMode) { return storyMode ? !week.hideStoryMode : !week.hideFreeplay; }

// A rebuild tries one file for several names and passes; each fault of a file is told once per
// rebuild. Outside a rebuild every call tells its own.
std::set<std::string>* toldThisRebuild = nullptr;

void report(const std::string& path, const std::string& problem) {
    // insert reports false in second when the same path and problem are already in the set, which
    // ends the call before the trace.
    if (toldThisRebuild && !toldThisRebuild->insert(path + '\n' + problem).second) return;
    RT_TRACE(Dynamic("[ERROR] week file " + path + ": " + problem));
}

}  // namespace

WeekData::WeekData(const Dynamic& weekFile, const std::string& name) : fileName(name) {
    // Takes a parsed record or any other object with properties. A null weekFile gives null for
    // each key, so the fields stay null and the flags false.
    const auto read = [&](std::string_view key) {
        if (weekFile.isRecord()) return weekFile.rec().get(key);
        return weekFile.isNull() ? Dynamic() : runtime::Reflect::getProperty(weekFile, key);
    };
    songs = read("songs");
    weekCharacters = read("weekCharacters");
    weekBackground = textField(read("weekBackground"));
    weekBefore = textField(read("weekBefore"));
    storyName = textField(read("storyName"));
    weekName = textField(read("weekName"));
    freeplayColor = read("freeplayColor");
    startUnlocked = flagField(read("startUnlocked"));
    hiddenUntilUnlocked = flagField(read("hiddenUntilUnlocked"));
    hideStoryMode = flagField(read("hideStoryMode"));
    hideFreeplay = flagField(read("hideFreeplay"));
    difficulties = textField(read("difficulties"));
}

// Template for a new week, with the same keys the constructor reads. The lambdas build a separate
// array on each call, so no two songs are given the same colour array.
Dynamic WeekData::createWeekFile() {
    const auto colour = [] { return Dynamic::array({Dynamic(146), Dynamic(113), Dynamic(253)}); };
    const auto song = [&](const char* name) { return Dynamic::array({Dynamic(name), Dynamic("dad"), colour()}); };
    return Dynamic::record({
        {"songs", Dynamic::array({song("Ruzizod"), song("Fresh"), song("Rad Ivedad")})},
        {"weekCharacters", Dynamic::array({Dynamic("dad"), Dynamic("bf"), Dynamic("gf")})},
        {"weekBackground", Dynamic("stage")},
        {"weekBefore", Dynamic("tutorial")},
        {"storyName", Dynamic("Your New Week")},
        {"weekName", Dynamic("Custom Week")},
        {"freeplayColor", colour()},
        {"startUnlocked", Dynamic(true)},
        {"hiddenUntilUnlocked", Dynamic(false)},
        {"hideStoryMode", Dynamic(false)},
        {"hideFreeplay", Dynamic(false)},
        {"difficulties", Dynamic("")},
    });
}

// Returns the parsed record, or null when the week has to be skipped. A path with nothing there
// gives null without a report, because reloadWeekFiles tries each name in many directories and
// most tries may miss.
Dynamic WeekData::getWeekFile(const std::string& path) {
    if (!isFile(path)) {
        if (isDirectory(path)) report(path, "a folder, not a file; week skipped");
        return {};
    }
    std::string text, error;
    if (!runtime::readWholeFile(path, text, error)) {
        report(path, error);
        return {};
    }
    // Week files come from players: a broken one is reported and its week left out.
    if (text.empty()) {
        report(path, "the file is empty; week skipped");
        return {};
    }
    Dynamic parsed;
    try {
        parsed = runtime::parseJson(text);
    } catch (const std::exception& e) {
        report(path, std::string(e.what()) + "; week skipped");
        return {};
    }
    if (!parsed.isRecord()) {
        report(path, "not a JSON object; week skipped");
        return {};
    }
    // A problem in the songs is only reported; the record is still returned and the week can be
    // registered.
    if (const std::string problem = menuweeks::songsProblem(parsed.rec().get("songs")); !problem.empty())
        report(path, problem);
    return parsed;
}

void WeekData::reloadWeekFiles(std::optional<bool> isStoryMode) {
    // Without an argument the weeks are chosen as for freeplay, by hideFreeplay.
    const bool story = isStoryMode.value_or(false);
    std::set<std::string> told;
    toldThisRebuild = &told;
    struct Done {
        // The set is a local variable, so the global pointer to it must be cleared on each way
        // out, an exception included. Otherwise a later report would write to a destroyed set.
        ~Done() { toldThisRebuild = nullptr; }
    } done;
    weeksList = {};
    weeksLoaded = Dynamic::stringMap();

    std::vector<std::string> disabledMods;
    // The order is the precedence: "mods/" comes before "assets/", so a week file placed there
    // replaces the one of the same name in the assets.
    std::vector<std::string> directories{"mods/", "assets/"};
    const int32_t originalLength = int32_t(directories.size());

    // Declared in the if statement, own lives through both the check and the reading of
    // modsList.txt and ends before the folders below are searched.
    if (const runtime::EngineFiles own; isFile("modsList.txt")) {
        for (const std::string& raw : CoolUtil::coolTextFile("modsList.txt")) {
            const std::vector<std::string> parts = runtime::utf::split(trimmed(raw), "|");
            const std::string& name = parts[0];
            // "foo|0" disables foo. A line without a bar, or with another value after it, counts
            // as enabled here.
            if (parts.size() > 1 && parts[1] == "0") {
                disabledMods.push_back(name);
                continue;
            }
            const std::string path = Paths::mods(name);
            // The name becomes part of a path, so it has to pass isSafeKey and lead to an existing
            // folder before it is used.
            if (!Paths::isSafeKey(name) || !isDirectory(path)) continue;
            if (contains(Paths::ignoreModFolders, name) || contains(disabledMods, name)) continue;
            // The closing slash is needed twice: "weeks/" is appended directly to the directory,
            // and setFolderFrom cuts off exactly one character at the end.
            if (!contains(directories, path + "/")) directories.push_back(path + "/");
        }
    }
    // Adds the mod folders that modsList.txt does not mention. They come after the listed ones, so
    // the order in that file decides between mods.
    for (const std::string& folder : Paths::getModDirectories()) {
        const std::string path = Paths::mods(folder) + "/";
        if (!contains(disabledMods, folder) && !contains(directories, path)) directories.push_back(path);
    }

    // The names in the assets list come first in weeksList, in the order of that file, even when a
    // mod supplies the week itself.
    for (const std::string& name : CoolUtil::coolTextFile("assets/weeks/weekList.txt")) {
        for (size_t j = 0; j < directories.size(); ++j) {
            // Once a name is registered the remaining directories are passed over. A file that is
            // broken or hidden in this mode registers nothing, so the next directory still gets
            // its turn.
            if (isLoaded(name)) continue;
            const std::string file = directories[j] + "weeks/" + name + ".json";
            Dynamic weekFile = getWeekFile(file);
            if (weekFile.isNull()) continue;
            auto week = runtime::make<WeekData>(weekFile, name);
            setFolderFrom(*week, directories[j], int32_t(j), originalLength);
            if (passes(*week, story)) registerWeek(week);
        }
    }

    // Second pass, for weeks the assets list does not name. In each directory its own weekList.txt
    // goes first to fix the order, then the other JSON files follow in whatever order the file
    // system gives them.
    for (size_t i = 0; i < directories.size(); ++i) {
        const std::string directory = directories[i] + "weeks/";
        if (!isDirectory(directory)) continue;
        for (const std::string& name : CoolUtil::coolTextFile(directory + "weekList.txt")) {
            const std::string path = directory + name + ".json";
            if (isFile(path)) addWeek(name, path, directories[i], int32_t(i), originalLength);
        }
        // With ec a folder that cannot be opened gives an empty range instead of an exception.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(directory, ec)) {
            const std::string file = entry.path().filename().string();
            std::error_code dirEc;
            // The length test must come first: for a name shorter than 5 characters size() - 5
            // would wrap around and compare would throw.
            if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
            if (entry.is_directory(dirEc)) {
                if (!isLoaded(file.substr(0, file.size() - 5))) report(directory + file, "a folder, not a file; week skipped");
                continue;
            }
            // Files already taken from weekList.txt are met again here; addWeek returns at once
            // for them, so they keep their place.
            addWeek(file.substr(0, file.size() - 5), directory + file, directories[i], int32_t(i), originalLength);
        }
    }
}

void WeekData::addWeek(const std::string& weekToCheck, const std::string& path, const std::string& directory, int32_t i,
                       int32_t originalLength) {
    // Tested before the file is read, so a name met again costs no parsing and cannot enter
    // weeksList twice.
    if (isLoaded(weekToCheck)) return;
    Dynamic weekFile = getWeekFile(path);
    if (weekFile.isNull()) return;
    auto week = runtime::make<WeekData>(weekFile, weekToCheck);
    setFolderFrom(*week, directory, i, originalLength);
    if (passes(*week, PlayState::isStoryMode)) registerWeek(week);
}

Dynamic WeekData::getWeekFileName() {
    const int32_t at = PlayState::storyWeek;
    // Also covers an empty list, where even index 0 is out of range; the caller then gets null.
    if (at < 0 || at >= int32_t(weeksList.size())) return {};
    return Dynamic(weeksList[size_t(at)]);
}

runtime::Ref<WeekData> WeekData::find(const std::string& name) {
    // Looks at weeksLoaded directly instead of through loadedMap, so a search never replaces its
    // value.
    if (weeksLoaded.kind() != runtime::Kind::StringMap) return nullptr;
    const auto& items = weeksLoaded.smap().items;
    const auto it = items.find(name);
    if (it == items.end()) return nullptr;
    return runtime::Ref<WeekData>(it->second.as<WeekData>());
}

runtime::Ref<WeekData> WeekData::getCurrentWeek() {
    const Dynamic name = getWeekFileName();
    return name.isNull() ? nullptr : find(name.toString());
}

void WeekData::setDirectoryFromWeek(WeekData* data) {
    // Cleared first, so a null week or one from the base directories leaves no mod folder selected
    // from an earlier call.
    Paths::currentModDirectory.clear();
    if (data && !data->folder.empty()) Paths::currentModDirectory = data->folder;
}

void WeekData::loadTheFirstEnabledMod() {
    Paths::currentModDirectory.clear();
    const runtime::EngineFiles own;  // the mod list is the game's, whoever asks
    if (!isFile("modsList.txt")) return;
    std::string text, error;
    if (!runtime::readWholeFile("modsList.txt", text, error)) return;
    for (const std::string& line : CoolUtil::listFromString(text)) {
        const std::vector<std::string> parts = runtime::utf::split(line, "|");
        // Here a mod needs an explicit "1": a line without a bar is skipped, although
        // reloadWeekFiles counts it as enabled. The first match ends the search, and without one
        // currentModDirectory stays empty.
        if (parts.size() > 1 && parts[1] == "1") {
            Paths::currentModDirectory = parts[0];
            return;
        }
    }
}

void WeekData::staticInit() {
    // A default Dynamic is null, and find gives up on anything but a string map, so the empty map
    // is set here.
    weeksLoaded = Dynamic::stringMap();
    weeksList.clear();
}

namespace {
const runtime::Registrar kEmpty([] { WeekData::staticInit(); });

// Builds a new array on each read. A script that changes the array it got does not change
// weeksList; it has to assign the array back.
Dynamic namesList() {
    std::vector<Dynamic> items;
    for (const std::string& n : WeekData::weeksList) items.emplace_back(n);
    return Dynamic::array(std::move(items));
}
}  // namespace

RT_REFLECT(WeekData, "WeekData", void) {
    using W = WeekData;
    using runtime::arg;
    b.constructor<Dynamic, std::string>(arg("weekFile", Dynamic()), arg("fileName", std::string()))
        .field("folder", &W::folder)
        .field("songs", &W::songs)
        .field("weekCharacters", &W::weekCharacters)
        .field("weekBackground", &W::weekBackground)
        .field("weekBefore", &W::weekBefore)
        .field("storyName", &W::storyName)
        .field("weekName", &W::weekName)
        .field("freeplayColor", &W::freeplayColor)
        .field("startUnlocked", &W::startUnlocked)
        .field("hiddenUntilUnlocked", &W::hiddenUntilUnlocked)
        .field("hideStoryMode", &W::hideStoryMode)
        .field("hideFreeplay", &W::hideFreeplay)
        .field("difficulties", &W::difficulties)
        .field("fileName", &W::fileName)
        .staticField("weeksLoaded", &W::weeksLoaded)
        .staticProperty(
            "weeksList", +[] { return namesList(); },
            +[](const Dynamic& v) {
                // The old names go in any case, so assigning something other than an array empties
                // the list. weeksLoaded is not touched, and a name without an entry there makes
                // getCurrentWeek return null.
                W::weeksList.clear();
                if (v.isArray())
                    for (const Dynamic& n : v.arr().items) W::weeksList.push_back(n.toString());
            })
        .staticMethod("createWeekFile", &W::createWeekFile)
        .staticMethod("getWeekFile", &W::getWeekFile, arg("path"))
        .rawStaticMethod("reloadWeekFiles",
                         [](runtime::Args a) {
                             std::optional<bool> story;
                             // A missing or null argument leaves story unset, which
                             // reloadWeekFiles reads as false.
                             if (!a.empty() && !a[0].isNull()) story = a[0].toBool();
                             W::reloadWeekFiles(story);
                             return Dynamic();
                         })
        .staticMethod("addWeek", &W::addWeek, arg("weekToCheck"), arg("path"), arg("directory"), arg("i"),
                      arg("originalLength"))
        .staticMethod("getWeekFileName", &W::getWeekFileName)
        .rawStaticMethod("getCurrentWeek",
                         [](runtime::Args) {
                             runtime::Ref<W> w = W::getCurrentWeek();
                             return w ? Dynamic::instance(w.get()) : Dynamic();
                         })
        .rawStaticMethod("setDirectoryFromWeek",
                         [](runtime::Args a) {
                             // Called without an argument, this only clears the current mod
                             // folder.
                             W::setDirectoryFromWeek(a.empty() ? nullptr : a[0].as<W>());
                             return Dynamic();
                         })
        .staticMethod("loadTheFirstEnabledMod", &W::loadTheFirstEnabledMod);
}
