#include "runtime/FileText.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/Exception.hpp"

namespace runtime {

namespace {

// Which step failed, so the raising form can say "open" or "read".
bool readInto(const std::string& path, std::string& out, std::string& error, bool& opened) {
    opened = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    opened = true;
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
