#pragma once
// What the story menu and the list free-play menu read the same way from a week: its song
// entries, its own difficulty list, the difficulty to open on; and the script view of their
// object lists.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class WeekData;

namespace menuweeks {

// The week's song entries that name a song (an array whose first element is a text); other
// entries of a player's file are left out.
std::vector<runtime::Dynamic> songEntries(const WeekData& week);
// What of a week file's "songs" the menus leave out, for the reader's report: empty when it is
// absent or every entry names a song.
std::string songsProblem(const runtime::Dynamic& songs);
std::string songName(const runtime::Dynamic& entry);
// The entry's element at `at` as text, or "" when it has none.
std::string entryText(const runtime::Dynamic& entry, size_t at);

// The first week of the registry that lists the song (names compared in path form), or null.
runtime::Ref<WeekData> weekOfSong(const std::string& song);

// CoolUtil::difficulties for the week: the default list, or the week's own when its text
// gives a list whose first name is not empty.
void applyWeekDifficulties(const WeekData* week);
// The place in CoolUtil::difficulties to open on: the last chosen name when the list has it,
// else "Normal" when the list has it, else the first.
int32_t openingDifficulty(const std::string& lastName);

// A list of objects as scripts see it, and back.
template <class T>
runtime::Dynamic refList(const std::vector<runtime::Ref<T>>& list) {
    runtime::Dynamic out = runtime::Dynamic::array();
    for (const auto& item : list) out.arr().items.push_back(item ? runtime::Dynamic::instance(item.get()) : runtime::Dynamic());
    return out;
}
template <class T>
void setRefList(std::vector<runtime::Ref<T>>& list, const runtime::Dynamic& value) {
    list.clear();
    if (!value.isArray()) return;
    for (const runtime::Dynamic& item : value.arr().items)
        if (T* typed = dynamic_cast<T*>(item.as<runtime::Object>())) list.emplace_back(typed);
}

}  // namespace menuweeks
