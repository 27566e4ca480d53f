#include "platform/System.hpp"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__) || defined(__FreeBSD__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/Application.hpp"

namespace platform {

namespace {

bool headless() {
    const char* v = std::getenv("BRIGHTMORROW_HEADLESS");
    return v != nullptr && *v != '\0';
}

bool displayMissing() {
#if defined(__linux__) || defined(__FreeBSD__)
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (!x || !*x) && (!wayland || !*wayland);
#else
    return false;
#endif
}

std::vector<AlertRecord>& alerts() {
    static std::vector<AlertRecord> list;
    return list;
}

}  // namespace

const std::vector<AlertRecord>& recordedAlerts() { return alerts(); }
void clearRecordedAlerts() { alerts().clear(); }

void alert(const std::string& message, const std::string& title) {
    alerts().push_back({title, message});
    if (!headless() && !displayMissing()) {
        SDL_Window* parent = nullptr;
        if (Application* app = Application::current())
            parent = SDL_GetWindowFromID(app->windowId());
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                     parent) == 0)
            return;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    std::fflush(stderr);
}

std::string getClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return std::string();
    char* text = SDL_GetClipboardText();
    if (!text) return std::string();
    std::string out(text);
    SDL_free(text);
    return out;
}

bool setClipboardText(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool textInputActive() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive() == SDL_TRUE; }

void exit(int code) {
    Application* app = Application::current();
    if (app && app->running()) {
        app->requestExit(code);
        return;
    }
    if (app) app->runExitHooks(code);
    std::fflush(nullptr);
    std::exit(code);
}

#if defined(__linux__) || defined(__FreeBSD__)

bool openURL(const std::string& url) {
    if (url.empty()) return false;
    // A pipe that closes on exec tells whether the opener started; the middle child exits at
    // once so the opener is nobody's zombie.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t middle = fork();
    if (middle < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (middle == 0) {
        close(report[0]);
        const pid_t opener = fork();
        if (opener == 0) {
            std::signal(SIGXFSZ, SIG_DFL);  // ignored by the game, and kept so across exec
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp(argv[0], argv);
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        if (opener < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    return got == 0;
}

int64_t totalMemory() {
    // Resident pages, without reading into a growing buffer.
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    const char* p = text;
    while (*p && *p != ' ') ++p;  // total size, then resident
    int64_t pages = 0;
    for (++p; *p >= '0' && *p <= '9'; ++p) pages = pages * 10 + (*p - '0');
    return pages * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

#else

bool openURL(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }
int64_t totalMemory() { return 0; }

#endif

void keepLargeAllocations() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        // A free top above this goes back to the system at once. High enough for the GL
        // driver's triangle bins, which it frees at the end of every frame: over 16 MB for
        // 50,000 small sprites, and given back each time, every page of them faulted in again
        // in the next frame. The C library's own sliding threshold stops at this size too.
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        // Every thread allocates from the one main heap. A thread heap's free top is never
        // given back below that threshold, and releaseFreeMemory reaches only the main heap's:
        // the driver's threads and libVLC's decoders kept up to 57 MB of freed pages resident
        // there after a song, more or less from song to song. The main thread takes no heap
        // lock in a steady frame, so sharing costs the frame nothing.
        mallopt(M_ARENA_MAX, 1);
        return true;
    }();
    (void)done;
#endif
}

void ignoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void askForDriverGlThread() { setenv("mesa_glthread", "true", 0); }

void releaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void releaseFreeMemoryAfterFrame() {
    if (Application* app = Application::current()) app->releaseFreeMemoryAfterFrame();
    else releaseFreeMemory();
}

}  // namespace platform
