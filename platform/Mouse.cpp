/*
 * Records each show or hide request before handing it to SDL, so a request made before video
 * starts is kept until sync() applies it.
 */
#include "platform/Mouse.hpp"

#include <SDL.h>

namespace platform {

namespace {
bool gShown = true;  // what was asked last
}  // namespace

void Mouse::sync() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(gShown ? SDL_ENABLE : SDL_DISABLE);
}

void Mouse::show() {
    gShown = true;
    sync();
}

void Mouse::hide() {
    gShown = false;
    sync();
}

bool Mouse::isShown() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    return gShown;
}

}  // namespace platform
