/*
 * Reads week data that players may have written badly. songEntries and songsProblem share one
 * test, so what is reported is what the menus drop, and weekOfSong searches through the same
 * filtered entries. applyWeekDifficulties replaces the shared list CoolUtil::difficulties, which
 * openingDifficulty then searches, so it has to run first for the chosen week.
 */
#include "source/MenuWeeks.hpp"

#include <algorithm>
#include <cctype>

#include "runtime/Utf.hpp"
#include "source/CoolUtil.hpp"
#include "source/Paths.hpp"
#include "source/WeekData.hpp"

using runtime::Dynamic;

namespace menuweeks {

namespace {
std::string trimmed(const std::string& s) {
    // isspace is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t a = 0, b = s.size();
    while (a < b && space(s[a])) ++a;
    while (b > a && space(s[b - 1])) --b;
    return s.substr(a, b - a);
}
// An empty text still counts as a name.
bool namesASong(const Dynamic& entry) {
    return entry.isArray() && !entry.arr().items.empty() && entry.arr().items[0].isString();
}
}  // namespace

std::vector<Dynamic> songEntries(const WeekData& week) {
    std::vector<Dynamic> out;
    if (!week.songs.isArray()) return out;
    for (const Dynamic& entry : week.songs.arr().items)
        if (namesASong(entry)) out.push_back(entry);
    return out;
}

std::string songsProblem(const Dynamic& songs) {
    if (songs.isNull()) return {};
    if (!songs.isArray()) return "\"songs\" is not a list; the week has no songs";
    const auto& items = songs.arr().items;
    std::string left;
    size_t count = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (!namesASong(items[i])) {
            // Places count from 0 and the first three are listed. Bad entries at 1, 2, 5 and 7
            // give "song entries 1, 2, 5 and 1 more are not lists...".
            if (count++ < 3) left += (left.empty() ? "" : ", ") + std::to_string(i);
        }
    if (count == 0) return {};
    if (count > 3) left += " and " + std::to_string(count - 3) + " more";
    return std::string(count == 1 ? "song entry " : "song entries ") + left +
           (count == 1 ? " is not a list starting with a song name; it is left out"
                       : " are not lists starting with a song name; they are left out");
}

std::string entryText(const Dynamic& entry, size_t at) {
    if (!entry.isArray() || entry.arr().items.size() <= at) return "";
    const Dynamic& v = entry.arr().items[at];
    return v.isNull() ? std::string() : v.toString();
}

std::string songName(const Dynamic& entry) { return entryText(entry, 0); }

runtime::Ref<WeekData> weekOfSong(const std::string& song) {
    const std::string wanted = Paths::formatToSongPath(song);
    for (const std::string& name : WeekData::weeksList) {
        // A listed name without a week behind it is skipped, and the search goes on.
        runtime::Ref<WeekData> week = WeekData::find(name);
        if (!week) continue;
        for (const Dynamic& entry : songEntries(*week))
            if (Paths::formatToSongPath(songName(entry)) == wanted) return week;
    }
    return nullptr;
}

void applyWeekDifficulties(const WeekData* week) {
    // The default goes in first, so each early return below leaves it in force. It is a copy,
    // which keeps later changes to the list out of the defaults.
    CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
    if (!week || week->difficulties.isNull()) return;
    const std::string text = trimmed(week->difficulties.toString());
    if (text.empty()) return;
    std::vector<std::string> names = runtime::utf::split(text, ",");
    // From the last name down to the second: the first keeps its blanks, and a name left empty
    // takes the first empty entry of the list with it.
    for (size_t i = names.size(); i-- > 1;) {
        if (i >= names.size()) continue;
        names[i] = trimmed(names[i]);
        // The search always finds something, since names[i] is itself empty. "Easy, ,Hard" becomes
        // "Easy", "Hard".
        if (names[i].empty()) names.erase(std::find(names.begin(), names.end(), std::string()));
    }
    if (!names.empty() && !names[0].empty()) CoolUtil::difficulties = names;
}

int32_t openingDifficulty(const std::string& lastName) {
    const auto& list = CoolUtil::difficulties;
    // A missing name gives the list's size, which is what the comparisons below test for.
    const auto at = [&](const std::string& name) {
        return int32_t(std::find(list.begin(), list.end(), name) - list.begin());
    };
    int32_t index = at(CoolUtil::defaultDifficulty);
    // With a list of "Easy", "Hard" and neither the default nor the last name in it, both lookups
    // give 2 and the result is 0. An empty list also gives 0, so the result is not always a valid
    // index.
    if (index >= int32_t(list.size())) index = 0;
    if (const int32_t last = at(lastName); last < int32_t(list.size())) index = last;
    return index;
}

}  // namespace menuweeks
