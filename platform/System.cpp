#include "platform/System.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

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

}  // namespace

void alert(const std::string& message, const std::string& title) {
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

bool openURL(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace platform
