#pragma once
// Reading a whole file into memory for the runtime's readers and the save code.
//
// This is the one door every text and data file goes through (a mod's credits, weeks,
// characters, stages, dialogue, charts, what the menus and editors read): a file past the size
// it is read with is refused from its length before a byte is read (its reader traces why with
// the file's name), so a stranger's file of any size costs nothing to refuse.

#include <cstdint>
#include <string>

namespace runtime {

// What a data file may hold unless its reader says otherwise: twenty times the largest the game
// ships (under 100 KB), and as much as a script's text may hold.
constexpr int64_t kDataFileBytes = int64_t(2) << 20;
// For a reader that bounds what the file makes itself (a chart, counted against the memory
// account before it is parsed) or reads the player's own files (saves).
constexpr int64_t kAnyFileBytes = int64_t(1) << 40;

// Appends the file's bytes to `out`. On failure returns false with the system's reason in
// `error`; a folder or an unreadable file fails like a missing one. A file of more than
// `maxBytes` is not read: "it is 100 MB, more than the 2 MB a data file may have".
bool readWholeFile(const std::string& path, std::string& out, std::string& error, int64_t maxBytes = kDataFileBytes);

// The file's bytes, or runtime::Exception "<path>: cannot open the file (<reason>)" or
// "<path>: cannot read the file (<reason>)".
std::string readWholeFile(const std::string& path, int64_t maxBytes = kDataFileBytes);

}  // namespace runtime
