#include "runtime/FileText.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/MemoryAccount.hpp"

namespace runtime {

namespace {

// The refusal of a file too large to read; its reader traces it with the file's name.
bool tooLarge(int64_t bytes, int64_t maxBytes, std::string& error) {
    error = "it is " + MemoryAccount::sizeText(bytes) + ", more than the " + MemoryAccount::sizeText(maxBytes) +
            " a data file may have";
    return false;
}

// Which step failed, so the raising form can say "open" or "read".
bool readInto(const std::string& path, std::string& out, std::string& error, bool& opened, int64_t maxBytes) {
    opened = false;
    if (!mayOpen(path)) {
        error = "it leaves the game's folders";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    opened = true;
    const size_t had = out.size();
    // Measured before it is read: a file past the bound costs nothing to refuse.
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        if (st.st_size > maxBytes) {
            std::fclose(f);
            return tooLarge(int64_t(st.st_size), maxBytes, error);
        }
        // Sized once from the file's length; a file that grows meanwhile is still read to its end.
        out.resize(had + size_t(st.st_size));
        const size_t got = std::fread(out.data() + had, 1, size_t(st.st_size), f);
        out.resize(had + got);
    }
    char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // A file that grows while it is read, or no plain file, meets the same bound.
        if (int64_t(out.size() - had + n) > maxBytes) {
            const int64_t read = int64_t(out.size() - had + n);
            out.resize(had);
            std::fclose(f);
            return tooLarge(read, maxBytes, error);
        }
        out.append(buf, n);
    }
    const bool ok = !std::ferror(f);  // a folder opens but fails here (EISDIR)
    if (!ok) error = std::strerror(errno);
    std::fclose(f);
    return ok;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& out, std::string& error, int64_t maxBytes) {
    bool opened;
    return readInto(path, out, error, opened, maxBytes);
}

std::string readWholeFile(const std::string& path, int64_t maxBytes) {
    std::string text, error;
    bool opened;
    if (!readInto(path, text, error, opened, maxBytes))
        throw Exception(path + (opened ? ": cannot read the file (" : ": cannot open the file (") + error + ")");
    return text;
}

}  // namespace runtime
