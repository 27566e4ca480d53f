#pragma once
// Content files that players and mods put on disk (charts, stage files).

#include <string>

namespace runtime {
class Dynamic;
}

namespace contentfile {

// A regular file is at the path (an empty path never is).
bool exists(const std::string& path);
// A folder is at the path: where a reader looks for a file, it is passed over and reported.
bool isFolder(const std::string& path);

// The file's JSON object in `out`; false with the reason in `error` when the file cannot be
// read, is not JSON or holds no object.
bool readObject(const std::string& path, runtime::Dynamic& out, std::string& error);

}  // namespace contentfile
