// The chart target reads no files: the path service it links against finds none. (The game
// library as a whole needs the engine, which the fuzzing compiler need not build.)

#include "source/Paths.hpp"

std::string Paths::formatToSongPath(const std::string& path) { return path; }
std::string Paths::modFolders(const std::string&) { return {}; }
std::string Paths::getPath(const std::string&, const std::string&, const std::optional<std::string>&) { return {}; }
std::string Paths::getPreloadPath(const std::string&) { return {}; }
bool Paths::isSafeKey(const std::string&) { return false; }
