// Fatal signals report as an escaped error does. The handler first writes a report without its
// call stack using only async-signal-safe calls (preformatted text, open/write/close), then,
// with a watchdog against a lock the fault left taken, takes and resolves the stack, rewrites
// the report and shows the alert. A report whose stack could not be had says why: the first
// write already does, and a second fault or the watchdog rewrite it with their own reason. It
// runs on a stack of its own, so a stack overflow reports too. One thread reports; a fault on
// another thread meanwhile waits for the process to end.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "runtime/CallStack.hpp"
#include "runtime/Dynamic.hpp"
#include "source/Main.hpp"

namespace {

struct Fatal {
    int number;
    const char* name;
    const char* what;
};
constexpr Fatal kFatal[] = {
    {SIGSEGV, "SIGSEGV", "invalid memory access"},
    {SIGBUS, "SIGBUS", "bad memory access"},
    {SIGFPE, "SIGFPE", "arithmetic fault"},
    {SIGABRT, "SIGABRT", "aborted"},
};
constexpr size_t kFatalCount = sizeof kFatal / sizeof kFatal[0];
constexpr size_t kMaxFrames = 64;
// Room for resolving the stack and showing the alert, not only for the first write.
constexpr size_t kHandlerStack = 1 << 20;
// Why a report stands without its stack, when the handler got no further.
enum Unread : size_t { kEnded, kSecondFault, kTooLong, kUnreadCount };

// Made while nothing is wrong, so the handler only reads them.
std::string gReportWithoutStack[kFatalCount][kUnreadCount];
long gUtcOffset = 0;
std::string gFallbackFolder;
const void* gFrames[kMaxFrames];
char gFallbackPath[4096];
// The thread writing the report, 0 while none is.
std::atomic<pid_t> gReporter{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "the handler takes no lock");
// The report file and the signal it is for, once the first write made it.
char gReportPath[4096];
std::atomic<size_t> gReportFatal{kFatalCount};
static_assert(std::atomic<size_t>::is_always_lock_free, "the handler takes no lock");

std::string errorText(const Fatal& f) { return std::string("Fatal signal ") + f.name + " (" + f.what + ")"; }

std::string unreadStack(const std::string& why) { return "(the call stack could not be read: " + why + ")"; }

std::vector<runtime::StackEntry> resolveFrames(const void* const* frames, size_t count) {
    return runtime::CallStack::fromFrames(frames, count)->entries();
}

// Days since 1970-01-01 to a calendar date, for a time localtime_r may not compute here.
void toCalendar(long long seconds, std::tm& out) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    out.tm_hour = int(rest / 3600);
    out.tm_min = int(rest / 60 % 60);
    out.tm_sec = int(rest % 60);
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    out.tm_year = int(yoe + era * 400 + (month <= 2) - 1900);
    out.tm_mon = int(month - 1);
    out.tm_mday = int(doy - (153 * mp + 2) / 5 + 1);
}

void writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

// The report as it stands when the handler gets no further, for the reason given.
void rewriteReport(Unread why) {
    const size_t which = gReportFatal.load();
    if (which >= kFatalCount) return;
    const int fd = ::open(gReportPath, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return;
    writeAll(fd, gReportWithoutStack[which][why].data(), gReportWithoutStack[which][why].size());
    ::close(fd);
}

[[noreturn]] void onWatchdog(int) {
    rewriteReport(kTooLong);
    _exit(1);
}

// The report file `name` in the save folder's crash folder, the folders made on the way.
int openFallback(const char* name) {
    const size_t folder = gFallbackFolder.size(), length = std::strlen(name);
    if (folder == 0 || folder + 1 + length >= sizeof gFallbackPath) return -1;
    std::memcpy(gFallbackPath, gFallbackFolder.data(), folder);
    for (size_t i = 1; i <= folder; ++i) {
        if (i < folder && gFallbackPath[i] != '/') continue;
        gFallbackPath[i] = '\0';
        ::mkdir(gFallbackPath, 0755);
        gFallbackPath[i] = '/';
    }
    std::memcpy(gFallbackPath + folder + 1, name, length + 1);
    return ::open(gFallbackPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// A call through a bad pointer leaves the thread at an address that holds no code, and the
// unwinder, looking for a signal frame there, reads that address and faults in its turn. The
// interrupted context is stepped back to the caller (the return address the call left), from
// where the stack unwinds as usual. The handler never returns, so the context is not resumed.
void stepOutOfBadJump(int sig, const siginfo_t* info, void* context) {
    if (!info || !context || (sig != SIGSEGV && sig != SIGBUS)) return;
    mcontext_t& m = static_cast<ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    if (info->si_addr != reinterpret_cast<void*>(m.gregs[REG_RIP]) || !m.gregs[REG_RSP]) return;
    // The call pushed its return address where the stack pointer stands: that push succeeded.
    m.gregs[REG_RIP] = static_cast<greg_t>(*reinterpret_cast<const uintptr_t*>(m.gregs[REG_RSP]));
    m.gregs[REG_RSP] += static_cast<greg_t>(sizeof(uintptr_t));
#elif defined(__aarch64__)
    if (info->si_addr != reinterpret_cast<void*>(m.pc)) return;
    m.pc = m.regs[30];  // the link register holds the return address
#endif
}

void onFatal(int sig, siginfo_t* info, void* context) {
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    pid_t reporter = 0;
    if (!gReporter.compare_exchange_strong(reporter, self)) {
        // A fault while reporting one ends the process as a crash does.
        if (reporter == self) {
            rewriteReport(kSecondFault);
            _exit(1);
        }
        // Another thread's report is on its way: ending now would cut it short. Its handler
        // (or its watchdog) ends the process.
        for (;;) ::pause();
    }
    size_t which = 0;
    while (which + 1 < kFatalCount && kFatal[which].number != sig) ++which;

    // The report without its stack comes first: taking the stack walks what the fault may have
    // broken.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    toCalendar(static_cast<long long>(now.tv_sec) + gUtcOffset, local);
    char path[Main::kCrashPathSize];
    const size_t length = Main::formatCrashReportPath(local, path);
    ::mkdir("crash", 0755);
    const char* written = path;
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fd = openFallback(std::strchr(path, '/') + 1);
        written = gFallbackPath;
    }
    if (fd >= 0) {
        writeAll(fd, gReportWithoutStack[which][kEnded].data(), gReportWithoutStack[which][kEnded].size());
        ::close(fd);
        const size_t n = std::strlen(written);
        std::memcpy(gReportPath, written, n + 1);
        gReportFatal.store(which);
    }

    // From here on a lock the fault left taken may hold the handler: the watchdog ends it.
    struct sigaction watchdog {};
    watchdog.sa_handler = &onWatchdog;
    sigemptyset(&watchdog.sa_mask);
    ::sigaction(SIGALRM, &watchdog, nullptr);
    ::alarm(Main::fatalStackSeconds);
    stepOutOfBadJump(sig, info, context);
    // From the frame that faulted: the handler's own is left out.
    const size_t frames = runtime::CallStack::captureInto(gFrames, kMaxFrames, 1);

    // From here on the calls allocate.
    try {
        std::string note;
        std::vector<runtime::StackEntry> stack;
        try {
            stack = Main::resolveFatalStack(gFrames, frames);
        } catch (const std::exception& e) {
            note = unreadStack(std::string("resolving it failed (") + e.what() + ")");
        } catch (...) {
            note = unreadStack("resolving it failed");
        }
        size_t placed = 0;
        for (const runtime::StackEntry& e : stack) placed += e.hasPosition();
        if (note.empty() && stack.empty()) note = unreadStack("no frame could be taken");
        if (note.empty() && placed == 0)
            note = unreadStack("none of its " + std::to_string(stack.size()) + " frames has a source position");
        const std::string report = Main::writeCrashReport(std::string(path, length), stack,
                                                          runtime::Dynamic(errorText(kFatal[which])), note);
        ::alarm(0);  // the player reads the alert for as long as they like
        Main::showCrash(report);
    } catch (...) {
    }
    _exit(1);
}

}  // namespace

std::vector<runtime::StackEntry> (*Main::resolveFatalStack)(const void* const*, size_t) = &resolveFrames;
unsigned Main::fatalStackSeconds = 20;

void Main::installSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    const std::string why[kUnreadCount] = {
        "the process ended before it was read",
        "a second fault came while it was being read",
        "reading it took over " + std::to_string(fatalStackSeconds) + " s",
    };
    for (size_t i = 0; i < kFatalCount; ++i)
        for (size_t w = 0; w < kUnreadCount; ++w)
            gReportWithoutStack[i][w] =
                crashReportText({}, runtime::Dynamic(errorText(kFatal[i])), nullptr, unreadStack(why[w])) + "\n";
    gFallbackFolder = fallbackCrashFolder();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&t, &local)) gUtcOffset = local.tm_gmtoff;
    // The unwinder's first use loads what it needs; done here, the handler's use only reads.
    const void* warm[4];
    runtime::CallStack::captureInto(warm, 4);

    void* memory = ::mmap(nullptr, kHandlerStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
        stack_t own{};
        own.ss_sp = memory;
        own.ss_size = kHandlerStack;
        ::sigaltstack(&own, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = &onFatal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const Fatal& f : kFatal) ::sigaction(f.number, &action, nullptr);
}
