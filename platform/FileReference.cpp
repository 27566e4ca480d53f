/*
 * Runs a file chooser away from the main thread and turns its outcome into events. Both save and
 * browse go through start, which hands a Job to a new thread and lists it with a reference that
 * keeps its owner alive. That thread gets an answer, writes a save's text and marks the Job done;
 * dispatchPending later takes the Job off the list and finish sends the events. The list and the
 * provider slot have no lock and belong to the main thread, while a Job's mutex guards what both
 * threads touch.
 */
#include "platform/FileReference.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "platform/AtomicFile.hpp"
#include "platform/Event.hpp"
#include "platform/IOErrorEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"

namespace fs = std::filesystem;

RT_REFLECT(platform::FileReference, "openfl.net.FileReference", void) {
    using platform::FileReference;
    b.field("name", &FileReference::name);
}

namespace platform {

// One dialog: filled in by the main thread before its thread starts, then owned by that
// thread until `done`; the main thread reads the answer only after seeing `done`.
struct FileReference::Job {
    FileDialogRequest request;
    std::string text;  // what a save writes
    AnswerProvider provider;

    // Guards the fields below except `thread`. The request, text and provider need no lock,
    // because they are set before the thread starts.
    std::mutex mutex;
    bool done = false;
    // Stays 0 until the dialog ends, then takes the next value of gEndCounter, which starts at 1.
    uint64_t endedAs = 0;  // order of ending, for delivery
    // Set by closeAll and read just before the spawn, so a chooser not yet started never starts.
    bool closing = false;
#ifndef _WIN32
    pid_t child = -1;  // set while the chooser runs and is not yet reaped
#endif
    FileDialogAnswer answer;
    std::thread thread;

    // Delivery and closeAll join first; only a dialog still open at program exit gets here
    // with its thread running, and it must not hold the exit up.
    ~Job() {
        // Destroying a std::thread that is still joinable would call std::terminate.
        if (thread.joinable()) thread.detach();
    }
};

namespace {

struct Open {
    runtime::Ref<FileReference> ref;
    std::shared_ptr<FileReference::Job> job;
};

// Dialog threads reach only their own Job, never this list, which is why it can do without a
// mutex.
std::vector<Open>& openList() {
    static std::vector<Open> list;
    return list;
}

// Atomic because jobs end on different threads, each holding only its own Job's mutex.
std::atomic<uint64_t> gEndCounter{0};

FileReference::AnswerProvider& providerSlot() {
    static FileReference::AnswerProvider provider;
    return provider;
}

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

#ifndef _WIN32

// The program's full path through PATH, or "" when it is not there; no shell involved.
std::string findProgram(const std::string& program) {
    const char* env = std::getenv("PATH");
    if (!env) return {};
    std::string paths(env);
    size_t start = 0;
    // The last entry sets `start` to size + 1, which ends the loop. "/usr/bin::/bin" gives
    // "/usr/bin", an empty entry that is skipped, and "/bin".
    while (start <= paths.size()) {
        size_t end = paths.find(':', start);
        if (end == std::string::npos) end = paths.size();
        std::string dir = paths.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;  // an empty entry would mean the working folder: not searched
        std::string candidate = dir + "/" + program;
        struct stat st;
        // The regular-file test is needed because access with X_OK also succeeds for a folder that
        // may be entered.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool kdeSession() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // The variable can hold several names separated by colons, so a part of it is enough to match.
    if (desktop && std::strstr(desktop, "KDE")) return true;
    const char* full = std::getenv("KDE_FULL_SESSION");
    return full && std::strcmp(full, "true") == 0;
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as no display.
        if (v && *v) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}

// A positional argument that starts with "-" would be read as an option.
std::string asPathArgument(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

std::vector<std::string> zenityArguments(const std::string& program, const FileDialogRequest& r) {
    std::vector<std::string> args{program, "--file-selection"};
    if (r.kind == FileDialogKind::Save) {
        args.insert(args.end(), {"--save", "--confirm-overwrite"});
        if (!r.defaultFileName.empty()) args.push_back("--filename=" + r.defaultFileName);
    } else {
        // Otherwise the chooser opens on its "Recent" list, where a typed name finds nothing:
        // it starts in the working folder, where a save's relative name lands too.
        std::error_code ec;
        std::string folder = fs::current_path(ec).string();
        if (!ec && !folder.empty()) {
            // The trailing slash makes the path name a folder to open in, not an entry to select
            // in its parent.
            if (folder.back() != '/') folder += '/';
            args.push_back("--filename=" + folder);
        }
    }
    for (const FileFilter& f : r.filters) {
        const std::vector<std::string> patterns = f.patterns();
        if (patterns.empty()) continue;
        // A filter described as "Charts" with extension "json;txt" becomes "--file-filter=Charts |
        // *.json *.txt"; without a description the patterns serve as the label too.
        args.push_back("--file-filter=" + (f.description.empty() ? joined(patterns, " ") : f.description) + " | " +
                       joined(patterns, " "));
    }
    return args;
}

std::vector<std::string> kdialogArguments(const std::string& program, const FileDialogRequest& r) {
    std::vector<std::string> args{program};
    if (r.kind == FileDialogKind::Save) {
        args.push_back("--getsavefilename");
        // The start path must be present even without a proposed name: the filter list is
        // positional and comes after it, so it would otherwise be taken for the path.
        args.push_back(r.defaultFileName.empty() ? std::string(".") : asPathArgument(r.defaultFileName));
    } else {
        args.push_back("--getopenfilename");
        args.push_back(".");
    }
    std::vector<std::string> lines;
    for (const FileFilter& f : r.filters) {
        const std::vector<std::string> patterns = f.patterns();
        // kdialog wants the patterns first: "*.json *.txt|Charts", with one filter per line in a
        // single argument.
        if (!patterns.empty()) lines.push_back(joined(patterns, " ") + "|" + f.description);
    }
    if (!lines.empty()) args.push_back(joined(lines, "\n"));
    return args;
}

// Counts bytes, not lines: 500 bytes with `most` 300 give "..." and the last 300, since the end of
// the output tends to hold the actual error.
std::string lastLines(std::string text, size_t most) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.size() > most) text = "..." + text.substr(text.size() - most);
    return text;
}

// Runs the chooser and waits for it; stdout carries the chosen path.
FileDialogAnswer runChooser(FileReference::Job& job) {
    const std::string zenity = findProgram("zenity");
    const std::string kdialog = findProgram("kdialog");
    // With both installed, kdialog is used only in a KDE session; with one installed, that one is
    // used whatever the desktop.
    const bool useKdialog = !kdialog.empty() && (zenity.empty() || kdeSession());
    if (zenity.empty() && kdialog.empty())
        return FileDialogAnswer::failed("No file dialog can open: neither zenity nor kdialog was found on the PATH");
    const std::string shown = useKdialog ? "kdialog" : "zenity";
    // Without a display the chooser would end at once as if cancelled.
    if (!hasDisplay())
        return FileDialogAnswer::failed("No file dialog can open: there is no display (DISPLAY and WAYLAND_DISPLAY are not set)");
    const std::vector<std::string> args =
        useKdialog ? kdialogArguments(kdialog, job.request) : zenityArguments(zenity, job.request);

    int out[2], err[2];
    // Close-on-exec keeps the pipe ends out of the chooser, and out of other programs started
    // meanwhile. The dup2 actions below make the copies it does get, as descriptors 1 and 2.
    if (::pipe2(out, O_CLOEXEC) != 0) return FileDialogAnswer::failed("The file dialog " + shown + " did not start (" + std::strerror(errno) + ")");
    if (::pipe2(err, O_CLOEXEC) != 0) {
        // Saved first, because close may overwrite errno.
        const int e = errno;
        ::close(out[0]);
        ::close(out[1]);
        return FileDialogAnswer::failed("The file dialog " + shown + " did not start (" + std::strerror(e) + ")");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The game ignores SIGXFSZ, and an ignored signal would stay so in the chooser.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn
    // returns.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int spawned;
    {
        std::lock_guard<std::mutex> lock(job.mutex);
        // The check and the spawn share one lock with closeAll. Either closeAll comes first and
        // the spawn is refused with ECANCELED, or it comes later and finds the child's id to
        // signal. posix_spawn returns its error code instead of setting errno, so `spawned` is
        // what gets reported.
        spawned = job.closing ? ECANCELED : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        if (spawned == 0) job.child = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return FileDialogAnswer::failed("The file dialog " + shown + " did not start (" + std::strerror(spawned) + ")");
    }

    std::string chosen, messages;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&chosen, &messages};
    int openPipes = 2;
    char buffer[4096];
    // Both pipes are read together, because a chooser blocked on a full stderr pipe would never
    // finish its answer on stdout. End of file can arrive only because this process closed its own
    // write ends above.
    while (openPipes > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                // Past 1 MiB the output is still read but thrown away, so the chooser never blocks
                // on it. The test comes before the append, so a sink can end up to 4095 bytes
                // over.
                if (sinks[i]->size() < (1u << 20)) sinks[i]->append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the finished pipe is left out while the
                // other goes on.
                fds[i].fd = -1;
                --openPipes;
            }
        }
    }
    // Finds something to close only when poll itself failed and broke the loop.
    for (pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    {
        // Reaped only after the child is forgotten, so closeAll never signals a reused id.
        std::lock_guard<std::mutex> lock(job.mutex);
        job.child = -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return FileDialogAnswer::failed("The file dialog " + shown + " was ended by signal " +
                                        std::to_string(WTERMSIG(status)));
    // The -1 falls through to the failure branch below, as does every status other than 0 and 1.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 1) return FileDialogAnswer::cancelled();
    if (code != 0) {
        std::string reason = "The file dialog " + shown + " failed with status " + std::to_string(code);
        const std::string said = lastLines(messages, 300);
        if (!said.empty()) reason += ": " + said;
        return FileDialogAnswer::failed(reason);
    }
    // Takes off only the one newline the chooser adds, since a file name may itself end in blanks
    // or a newline.
    if (!chosen.empty() && chosen.back() == '\n') chosen.pop_back();
    if (chosen.empty()) return FileDialogAnswer::failed("The file dialog " + shown + " gave no file");
    return FileDialogAnswer::chosen(chosen);
}

#else

FileDialogAnswer runChooser(FileReference::Job&) {
    return FileDialogAnswer::failed("No file dialog can open: neither zenity nor kdialog is available here");
}

#endif

// The dialog's thread: the chooser (or the test hook), then a save's write.
void runJob(const std::shared_ptr<FileReference::Job>& job) {
    FileDialogAnswer answer;
    try {
        // An exception leaving a thread's function would end the program, so whatever the provider
        // or the chooser throws becomes a failed answer.
        answer = job->provider ? job->provider(job->request) : runChooser(*job);
    } catch (const std::exception& e) {
        answer = FileDialogAnswer::failed(std::string("The file dialog failed: ") + e.what());
    } catch (...) {
        answer = FileDialogAnswer::failed("The file dialog failed");
    }
    // finish sends "select" only for a non-empty path, so a choice without one would otherwise
    // bring a save's "complete" with no "select" before it.
    if (answer.outcome == FileDialogAnswer::Outcome::Chosen && answer.path.empty())
        answer = FileDialogAnswer::failed("The file dialog gave no file");
    if (answer.outcome == FileDialogAnswer::Outcome::Failed && answer.reason.empty())
        answer.reason = "The file dialog failed";
    // Writing here keeps a slow disk from holding up a frame. The Job is not done yet, so
    // "complete" cannot arrive before the text is written.
    if (answer.outcome == FileDialogAnswer::Outcome::Chosen && job->request.kind == FileDialogKind::Save) {
        std::string error;
        // The user chose this file: a link there is saved through, a file marked read-only is
        // kept, and what killed saves left in the folder goes.
        AtomicWriteOptions options;
        options.throughLinks = true;
        options.refuseReadOnly = true;
        options.sweepFolder = true;
        if (!writeFileAtomically(answer.path, job->text, error, options)) {
            FileDialogAnswer failed = FileDialogAnswer::failed("The file " + answer.path + " was not written (" + error + ")");
            failed.path = answer.path;  // chosen all the same: "select" still names it
            answer = std::move(failed);
        }
    }
    std::lock_guard<std::mutex> lock(job->mutex);
    // The answer, its order and `done` change under one lock, so a reader that sees `done` sees
    // the whole answer.
    job->answer = std::move(answer);
    job->endedAs = ++gEndCounter;
    job->done = true;
}

}  // namespace

std::vector<std::string> FileFilter::patterns() const {
    std::vector<std::string> out;
    size_t start = 0;
    // As an example, "json; .txt ;;*.png" gives "*.json", "*.txt" and "*.png": blanks are trimmed,
    // the empty part is dropped, and a part that already has a star is kept as it is.
    while (start <= extension.size()) {
        size_t end = extension.find(';', start);
        if (end == std::string::npos) end = extension.size();
        std::string p = extension.substr(start, end - start);
        start = end + 1;
        // For a part made only of blanks find_first_not_of returns npos, and erasing from 0 to
        // npos leaves it empty for the check below.
        p.erase(0, p.find_first_not_of(" \t"));
        p.erase(p.find_last_not_of(" \t") + 1);
        if (p.empty()) continue;
        if (p.find('*') == std::string::npos) p = (p[0] == '.' ? "*" : "*.") + p;
        out.push_back(std::move(p));
    }
    return out;
}

void FileReference::setAnswerProvider(AnswerProvider provider) { providerSlot() = std::move(provider); }

FileReference::FileReference() = default;

FileReference::~FileReference() = default;

bool FileReference::save(const std::string& text, const std::string& defaultFileName) {
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.defaultFileName = defaultFileName;
    return start(std::move(request), text);
}

bool FileReference::browse(const std::vector<FileFilter>& filters) {
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.filters = filters;
    return start(std::move(request), {});
}

bool FileReference::start(FileDialogRequest request, std::string text) {
    // job_ stays set until the outcome is delivered or closeAll drops it, so a dialog that has
    // ended but waits for dispatchPending still blocks a new one.
    if (job_) {
        RT_TRACE(runtime::Dynamic(std::string("A file dialog is already open on this file reference")));
        return false;
    }
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->text = std::move(text);
    // Copied now, so a later setAnswerProvider affects only dialogs started after it, and the
    // thread never reads the slot.
    job->provider = providerSlot();
    try {
        // The lambda holds its own shared pointer, so the Job lives as long as its thread runs,
        // whoever else lets go.
        job->thread = std::thread([job] { runJob(job); });
    } catch (const std::system_error& e) {
        // No thread, no chooser: reported like a chooser that cannot start.
        std::lock_guard<std::mutex> lock(job->mutex);
        // The Job is listed below all the same: start returns true and the failure arrives as
        // "ioError" through dispatchPending.
        job->answer = FileDialogAnswer::failed(std::string("The file dialog did not start (") + e.what() + ")");
        job->endedAs = ++gEndCounter;
        job->done = true;
    }
    job_ = job;
    openList().push_back({runtime::Ref<FileReference>(this), std::move(job)});
    return true;
}

void FileReference::dispatchPending() {
    // One outcome at a time, taken off the list first: a listener that throws (or opens a
    // new dialog) leaves the rest for the next call.
    while (true) {
        // The scan starts afresh on each turn, because listeners may have opened dialogs or closed
        // them all.
        std::vector<Open>& list = openList();
        size_t pick = list.size();
        uint64_t first = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            std::lock_guard<std::mutex> lock(list[i].job->mutex);
            // Picks the lowest endedAs among finished jobs: with 7, an unfinished one and 5 in the
            // list, 5 is delivered first and 7 on the next turn.
            if (list[i].job->done && (pick == list.size() || list[i].job->endedAs < first)) {
                pick = i;
                first = list[i].job->endedAs;
            }
        }
        if (pick == list.size()) return;
        Open open = std::move(list[pick]);
        list.erase(list.begin() + std::ptrdiff_t(pick));
        // The wait is short, since setting `done` is the last thing the thread does before it
        // returns.
        if (open.job->thread.joinable()) open.job->thread.join();
        // `open` is a local that holds both the reference and the Job, so neither goes away while
        // listeners run, even if the owner lets go.
        open.ref->finish(*open.job);
    }
}

void FileReference::finish(Job& job) {
    // Cleared before any event goes out, so a listener can call save or browse on this same
    // reference. The caller's `open` keeps `job` alive.
    job_.reset();
    const FileDialogAnswer& a = job.answer;
    // Tests the path and not the outcome: a save whose write failed still carries one, and so
    // sends "select" followed by "ioError".
    if (!a.path.empty()) {
        path_ = a.path;
        name = fileNameOf(a.path);
        Event select(Event::SELECT);
        dispatchEvent(select);
    }
    if (a.outcome == FileDialogAnswer::Outcome::Chosen) {
        if (job.request.kind == FileDialogKind::Save) {
            Event complete(Event::COMPLETE);
            dispatchEvent(complete);
        }
    } else if (a.outcome == FileDialogAnswer::Outcome::Cancelled) {
        Event cancel(Event::CANCEL);
        dispatchEvent(cancel);
    } else {
        RT_TRACE(runtime::Dynamic(a.reason));
        IOErrorEvent error(IOErrorEvent::IO_ERROR, a.reason);
        dispatchEvent(error);
    }
}

int FileReference::openDialogs() { return int(openList().size()); }

bool FileReference::waitForDialogs(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        bool all = true;
        for (const Open& open : openList()) {
            // Each Job is locked only for the look at `done`, so its thread can finish during the
            // sleep.
            std::lock_guard<std::mutex> lock(open.job->mutex);
            all = all && open.job->done;
        }
        if (all) return true;
        // Checked after the jobs, so a timeout of 0 still reports true when all have ended or none
        // is open.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FileReference::closeAll() {
    std::vector<Open> list = std::move(openList());
    // A moved-from vector is only promised to be valid, not empty.
    openList().clear();
    for (Open& open : list) {
        {
            std::lock_guard<std::mutex> lock(open.job->mutex);
            // Set before the signal and under the lock, so it also reaches a thread that has not
            // spawned its chooser yet.
            open.job->closing = true;
#ifndef _WIN32
            if (open.job->child > 0) ::kill(open.job->child, SIGTERM);
#endif
        }
        // The lock is released by now: the thread needs that mutex to record its answer, and
        // joining while holding it would deadlock. A provider gets no signal, so this waits until
        // it returns; a save already being written is finished first.
        if (open.job->thread.joinable()) open.job->thread.join();
        // Leaves the reference ready for a new dialog, as finish would, but without any event.
        open.ref->job_.reset();
    }
}

}  // namespace platform
