// The chart target reads no files: the path service it links against finds none, and the song
// has no instrumental. (The game library as a whole needs the engine, which the fuzzing
// compiler need not build.) The two text helpers the chart's events are read with stand in
// for the engine's (decimal numbers only).

#include "lumen/addons/ui/UText.hpp"
#include "source/Paths.hpp"
#include "source/TambleLuaBodies.hpp"

std::string Paths::formatToSongPath(const std::string& path) { return path; }
std::string Paths::modFolders(const std::string&) { return {}; }
std::string Paths::getPath(const std::string&, const std::string&, const std::optional<std::string>&) { return {}; }
std::string Paths::getPreloadPath(const std::string&) { return {}; }
bool Paths::isSafeKey(const std::string&) { return false; }
double Paths::instLength(const std::string&) { return 0; }

std::optional<int32_t> lumen::utext::parseInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13))) ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
    return runtime::parseIntPrefix(s);
}

std::string tamblelua::trimText(const std::string& text) {
    const char* space = " \t\n\v\f\r";
    const size_t b = text.find_first_not_of(space);
    return b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(space) - b + 1);
}
