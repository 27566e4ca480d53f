#pragma once
// Writing a file whole or not at all: the text goes into a fresh temporary file beside the
// target, is synced, and is renamed over the target, so a crash or a full disk leaves the
// old file or the new one, never a part of either. The save slot and the save dialog share it.

#include <functional>
#include <string>

namespace platform {

struct AtomicWriteOptions {
    // Make a missing folder (and its parents) first; otherwise a missing folder fails.
    bool makeFolders = false;
    // A symbolic link at `path` is written through: the file it leads to gets the text (its
    // temporary beside that file) and the link stays. Otherwise the link itself is replaced,
    // so that a link planted at a slot's name never sends the write elsewhere.
    bool throughLinks = false;
    // An existing file that may not be written (no write permission for anyone, or not for
    // this user) is left as it is and the write fails; otherwise the rename replaces it.
    bool refuseReadOnly = false;
    // First removes what killed writers left in the target's folder (sweepAbandonedTemporariesIn).
    bool sweepFolder = false;
    // Runs once the new text is safely in the temporary file, just before the rename; false
    // (with `error` set) gives up and leaves the target as it was.
    std::function<bool(std::string& error)> beforeReplace;
};

// False with the reason in `error` when the text could not be put in place; no temporary
// file is left behind then.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         const AtomicWriteOptions& options = {});

// Removes the temporaries that writers of `path` killed before their rename left beside it.
// Only files named as writeFileAtomically names them and held by no writer are touched.
void sweepAbandonedTemporaries(const std::string& path);

// The same for the temporaries of every file in `folder`: any name writeFileAtomically gives
// a temporary, and again only those held by no writer.
void sweepAbandonedTemporariesIn(const std::string& folder);

}  // namespace platform
