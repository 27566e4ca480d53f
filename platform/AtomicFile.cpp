#include "platform/AtomicFile.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "runtime/Dynamic.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Trace.hpp"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Temporary files are named after the file they replace: "." and 12 lower-case hexadecimal
// digits, then ".tmp".
constexpr size_t kTemporaryDigits = 12;

// Creates a new temporary file beside `path` under a name no one else uses: never an existing
// file, never through a symbolic link planted there. Two processes flushing one slot get two
// names. The writer holds a lock on it until it is closed, so that a sweep never takes it.
// Returns the descriptor, or -1 with `error` set.
int createTemporary(const std::string& path, std::string& tmp, std::string& error) {
    static std::atomic<uint32_t> counter{0};
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%08x%04x.tmp", unsigned(entropy()),
                      unsigned(counter.fetch_add(1) & 0xFFFF));
        tmp = path + suffix;
#ifdef _WIN32
        int fd = _open(tmp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) ::flock(fd, LOCK_EX);
#endif
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    error = std::string("cannot open ") + tmp + ": " + std::strerror(errno);
    return -1;
}

// True for the names createTemporary gives temporaries of any file: a name, then the suffix.
bool isTemporary(std::string_view name) {
    constexpr size_t suffix = 1 + kTemporaryDigits + 4;
    if (name.size() <= suffix) return false;
    const size_t dot = name.size() - suffix;
    if (name[dot] != '.' || name.substr(name.size() - 4) != ".tmp") return false;
    for (char c : name.substr(dot + 1, kTemporaryDigits))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// True for the names createTemporary gives temporaries of `target` (a file name, no folder).
bool isTemporaryOf(std::string_view name, std::string_view target) {
    return name.size() == target.size() + 1 + kTemporaryDigits + 4 && name.substr(0, target.size()) == target &&
           isTemporary(name);
}

// A temporary that no writer holds any more. An empty one may belong to a writer that has
// made it and not yet locked it, so it counts only once it is a minute old.
bool isAbandoned(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;  // never what the writer made
    const auto size = fs::file_size(file, ec);
    if (ec) return false;
    if (size == 0) {
        const auto written = fs::last_write_time(file, ec);
        if (ec || fs::file_time_type::clock::now() - written < std::chrono::minutes(1)) return false;
    }
#ifdef _WIN32
    return true;  // a file that a writer has open cannot be removed there
#else
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
#endif
}

// Writes all of `text`, then makes it durable; false with errno set on failure.
bool writeAndSync(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
#ifdef _WIN32
        const int n = _write(fd, text.data() + done, unsigned(std::min<size_t>(text.size() - done, 1u << 30)));
#else
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
#endif
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
#ifdef _WIN32
    return _commit(fd) == 0;
#else
    return fsync(fd) == 0;
#endif
}

// The file that the chain of symbolic links at `path` ends at: `path` itself when it is no
// link, and possibly a file not there yet. False with `error` set for a loop or an unreadable link.
bool followLinks(const fs::path& path, fs::path& end, std::string& error) {
    fs::path at = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) {
            end = at;
            return true;
        }
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            error = "cannot read the link " + at.string() + ": " + ec.message();
            return false;
        }
        // Joined, not normalised: the system resolves ".." from where the link really is.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    error = "cannot follow the link " + path.string() + ": " + std::strerror(ELOOP);
    return false;
}

// An existing file that this user may not write, or that no one may (root may still write
// such a file, but its owner marked it as one to keep).
bool isReadOnly(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (ec || !fs::is_regular_file(st)) return false;  // missing: made new; else the write says why
    constexpr fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((st.permissions() & writable) == fs::perms::none) return true;
#ifndef _WIN32
    if (::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) return true;
#endif
    return false;
}

// Removes the files in `folder` whose names `ours` accepts and that no writer holds.
template <class Accept>
void sweepFolder(const fs::path& folder, const Accept& ours) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return;  // no folder yet: nothing was left there
    std::vector<fs::path> stale;
    for (const fs::directory_entry& e : it) {
        if (ours(e.path().filename().string()) && isAbandoned(e.path())) stale.push_back(e.path());
    }
    for (const fs::path& p : stale) {
        if (!fs::remove(p, ec) && ec)
            RT_TRACE(runtime::Dynamic("A temporary file " + p.string() + " could not be removed (" + ec.message() +
                                      ")."));
    }
}

void syncFolder(const fs::path& folder) {
#ifndef _WIN32
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

// Keeps the lock that createTemporary took on a file after its descriptor is closed.
class HeldLock {
public:
#ifdef _WIN32
    explicit HeldLock(int) {}
#else
    explicit HeldLock(int fd) : fd_(::fcntl(fd, F_DUPFD_CLOEXEC, 0)) {}
    ~HeldLock() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_;
#endif
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
};

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         const AtomicWriteOptions& options) {
    if (!runtime::mayOpen(path)) {
        error = "cannot write " + path + ": it leaves the game's folders";
        return false;
    }
    fs::path target(path);
    if (options.throughLinks && !followLinks(path, target, error)) return false;
    const std::string written = target.string();
    fs::path folder = target.parent_path();
    std::error_code ec;
    if (options.refuseReadOnly && isReadOnly(target)) {
        error = written + " is read-only";
        return false;
    }
    if (options.makeFolders && !folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot make the folder " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    if (options.sweepFolder && !fs::is_directory(target, ec)) sweepAbandonedTemporariesIn(folder.string());
    std::string tmp;
    const int fd = createTemporary(written, tmp, error);
    if (fd < 0) return false;
    const HeldLock lock(fd);  // till the rename is done, not just till the close
    bool ok = writeAndSync(fd, text);
    int writeErrno = errno;
#ifdef _WIN32
    const bool closed = _close(fd) == 0;
#else
    const bool closed = ::close(fd) == 0;
#endif
    if (!closed && ok) {
        ok = false;
        writeErrno = errno;
    }
    if (!ok) {
        error = std::string("cannot write ") + tmp + ": " + std::strerror(writeErrno);
        fs::remove(tmp, ec);
        return false;
    }
    if (options.beforeReplace && !options.beforeReplace(error)) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        error = "cannot replace " + written + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    syncFolder(folder);
    return true;
}

void sweepAbandonedTemporaries(const std::string& path) {
    const fs::path target(path);
    const std::string name = target.filename().string();
    sweepFolder(target.parent_path(), [&name](const std::string& file) { return isTemporaryOf(file, name); });
}

void sweepAbandonedTemporariesIn(const std::string& folder) {
    sweepFolder(fs::path(folder), [](const std::string& file) { return isTemporary(file); });
}

}  // namespace platform
