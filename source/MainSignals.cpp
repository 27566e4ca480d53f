// Fatal signals report as an escaped error does. The handler first writes a report without its
// call stack using only async-signal-safe calls (preformatted text, open/write/close), then,
// with a watchdog against a lock the fault left taken, resolves the stack, rewrites the report
// and shows the alert. It runs on a stack of its own, so a stack overflow reports too. One
// thread reports; a fault on another thread meanwhile waits for the process to end.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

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
// Seconds the unsafe half may take before the process ends anyway.
constexpr unsigned kWatchdogSeconds = 20;

// Made while nothing is wrong, so the handler only reads them.
std::string gReportWithoutStack[kFatalCount];
long gUtcOffset = 0;
std::string gFallbackFolder;
const void* gFrames[kMaxFrames];
char gFallbackPath[4096];
// The thread writing the report, 0 while none is.
std::atomic<pid_t> gReporter{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "the handler takes no lock");

std::string errorText(const Fatal& f) { return std::string("Fatal signal ") + f.name + " (" + f.what + ")"; }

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

[[noreturn]] void onWatchdog(int) { _exit(1); }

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

void onFatal(int sig, siginfo_t*, void*) {
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    pid_t reporter = 0;
    if (!gReporter.compare_exchange_strong(reporter, self)) {
        // A fault while reporting one ends the process as a crash does.
        if (reporter == self) _exit(1);
        // Another thread's report is on its way: ending now would cut it short. Its handler
        // (or its watchdog) ends the process.
        for (;;) ::pause();
    }
    size_t which = 0;
    while (which + 1 < kFatalCount && kFatal[which].number != sig) ++which;
    // From the frame that faulted: the handler's own is left out.
    const size_t frames = runtime::CallStack::captureInto(gFrames, kMaxFrames, 1);

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    toCalendar(static_cast<long long>(now.tv_sec) + gUtcOffset, local);
    char path[Main::kCrashPathSize];
    const size_t length = Main::formatCrashReportPath(local, path);
    ::mkdir("crash", 0755);
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fd = openFallback(std::strchr(path, '/') + 1);
    if (fd >= 0) {
        writeAll(fd, gReportWithoutStack[which].data(), gReportWithoutStack[which].size());
        ::close(fd);
    }

    // From here on the calls allocate: the watchdog ends a process the fault left stuck.
    struct sigaction watchdog {};
    watchdog.sa_handler = &onWatchdog;
    sigemptyset(&watchdog.sa_mask);
    ::sigaction(SIGALRM, &watchdog, nullptr);
    ::alarm(kWatchdogSeconds);
    try {
        const auto stack = runtime::CallStack::fromFrames(gFrames, frames);
        const std::string report = Main::writeCrashReport(std::string(path, length), stack->entries(),
                                                          runtime::Dynamic(errorText(kFatal[which])));
        ::alarm(0);  // the player reads the alert for as long as they like
        Main::showCrash(report);
    } catch (...) {
    }
    _exit(1);
}

}  // namespace

void Main::installSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (size_t i = 0; i < kFatalCount; ++i)
        gReportWithoutStack[i] = crashReportText({}, runtime::Dynamic(errorText(kFatal[i]))) + "\n";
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
