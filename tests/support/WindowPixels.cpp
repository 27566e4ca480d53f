// Reads back what the window system shows of a window, not what GL holds in its back buffer.
// The window's contents are redirected off screen (the Composite extension), so other test
// windows on the same server that overlap it do not hide them.

#include "platform/TestWindow.hpp"

// After the test headers: X's macros (None, Bool, Status) would break them.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace bmtest {

namespace {

struct XWindow {
    Display* display = nullptr;
    Window window = 0;
};

XWindow xWindow(uint32_t windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return {};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

}  // namespace

bool keepShownContents(uint32_t windowId) {
    const XWindow w = xWindow(windowId);
    int event = 0, error = 0, major = 0, minor = 2;
    if (!w.display || !XCompositeQueryExtension(w.display, &event, &error) ||
        !XCompositeQueryVersion(w.display, &major, &minor) || (major == 0 && minor < 2))
        return false;
    XCompositeRedirectWindow(w.display, w.window, CompositeRedirectAutomatic);
    XSync(w.display, False);
    return true;
}

int64_t shownPixel(uint32_t windowId, int x, int y) {
    const XWindow w = xWindow(windowId);
    if (!w.display) return -1;
    XSync(w.display, False);
    const Pixmap contents = XCompositeNameWindowPixmap(w.display, w.window);
    XImage* image = XGetImage(w.display, contents, x, y, 1, 1, AllPlanes, ZPixmap);
    XFreePixmap(w.display, contents);
    if (!image) return -1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return int64_t(pixel & 0xFFFFFFu);
}

}  // namespace bmtest
