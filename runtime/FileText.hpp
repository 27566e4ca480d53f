#pragma once
// Reading a whole file into memory for the runtime's readers and the save code.

#include <string>

namespace runtime {

// Appends the file's bytes to `out`. On failure returns false with the system's reason in
// `error`; a folder or an unreadable file fails like a missing one.
bool readWholeFile(const std::string& path, std::string& out, std::string& error);

// The file's bytes, or runtime::Exception "<path>: cannot open the file (<reason>)" or
// "<path>: cannot read the file (<reason>)".
std::string readWholeFile(const std::string& path);

}  // namespace runtime
