#include "runtime/FileText.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"

namespace runtime {

namespace {

// Which step failed, so the raising form can say "open" or "read".
bool readInto(const std::string& path, std::string& out, std::string& error, bool& opened) {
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
    // Sized once from the file's length; a file that grows meanwhile is still read to its end.
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const size_t had = out.size();
        out.resize(had + size_t(st.st_size));
        const size_t got = std::fread(out.data() + had, 1, size_t(st.st_size), f);
        out.resize(had + got);
    }
    char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);  // a folder opens but fails here (EISDIR)
    if (!ok) error = std::strerror(errno);
    std::fclose(f);
    return ok;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& out, std::string& error) {
    bool opened;
    return readInto(path, out, error, opened);
}

std::string readWholeFile(const std::string& path) {
    std::string text, error;
    bool opened;
    if (!readInto(path, text, error, opened))
        throw Exception(path + (opened ? ": cannot read the file (" : ": cannot open the file (") + error + ")");
    return text;
}

}  // namespace runtime
