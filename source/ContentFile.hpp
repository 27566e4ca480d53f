#pragma once
// Content files that players and mods put on disk (charts, stage files).

#include <string>

namespace contentfile {

// A regular file is at the path (an empty path never is).
bool exists(const std::string& path);

}  // namespace contentfile
