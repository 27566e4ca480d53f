#pragma once
// How both week editor pages read and change the week record they share: keys looked up by
// name (absent reads as null), song entries as [name, icon, [red, green, blue]], and values
// of any other type shown by their text form rather than refused.

#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"

namespace editors::weekrecord {

// The colour a new song entry (and the new week's songs) starts with.
inline constexpr int kNewSongColor[3] = {146, 113, 253};

inline runtime::Dynamic field(const runtime::Dynamic& week, std::string_view key) {
    return week.isRecord() ? week.rec().get(key) : runtime::Dynamic();
}
// A text key; null reads as "".
inline std::string text(const runtime::Dynamic& week, std::string_view key) {
    const runtime::Dynamic v = field(week, key);
    return v.isNull() ? std::string() : v.toString();
}
// Boolean keys a file lacks count as false.
inline bool flag(const runtime::Dynamic& week, std::string_view key) {
    const runtime::Dynamic v = field(week, key);
    return v.isBool() && v.asBool();
}
inline void set(runtime::Dynamic& week, std::string_view key, runtime::Dynamic value) {
    if (week.isRecord()) week.rec().set(key, std::move(value));
}
inline size_t songCount(const runtime::Dynamic& week) {
    const runtime::Dynamic songs = field(week, "songs");
    return songs.isArray() ? songs.arr().items.size() : 0;
}
inline runtime::Dynamic song(const runtime::Dynamic& week, size_t i) {
    const runtime::Dynamic songs = field(week, "songs");
    return songs.isArray() && i < songs.arr().items.size() ? songs.arr().items[i] : runtime::Dynamic();
}
// Element `at` of a song entry; null when the entry has none.
inline runtime::Dynamic element(const runtime::Dynamic& entry, size_t at) {
    return entry.isArray() && at < entry.arr().items.size() ? entry.arr().items[at] : runtime::Dynamic();
}
// A song entry's name or icon as text ("null" for a missing one).
inline std::string elementText(const runtime::Dynamic& entry, size_t at) { return element(entry, at).toString(); }

inline std::string trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t begin = 0, end = s.size();
    while (begin < end && space(s[begin])) ++begin;
    while (end > begin && space(s[end - 1])) --end;
    return std::string(s.substr(begin, end - begin));
}

}  // namespace editors::weekrecord
