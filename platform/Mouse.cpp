#include "platform/Mouse.hpp"

#include <SDL.h>

namespace platform {

namespace {
bool gShown = true;

void apply() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(gShown ? SDL_ENABLE : SDL_DISABLE);
}
}  // namespace

void Mouse::show() {
    gShown = true;
    apply();
}

void Mouse::hide() {
    gShown = false;
    apply();
}

bool Mouse::isShown() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    return gShown;
}

}  // namespace platform
