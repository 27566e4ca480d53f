#pragma once
// Puts the game object's display list on the stage: the platform's compositor draws the
// game's children at the game's place, under its filters, every frame.

#include <cstddef>
#include <span>

#include "lumen/graphics/display/DisplaySprite.hpp"
#include "runtime/Object.hpp"

namespace platform {
class Renderer;
class Stage;
}  // namespace platform

namespace lumen {

class LumGame;

class DisplayRenderer {
public:
    DisplayRenderer() = delete;

    // As the platform compositor draws them.
    static void render(platform::Renderer& renderer, std::span<const runtime::Ref<runtime::Object>> roots,
                       double originX = 0, double originY = 0, const DisplayFilterList* filters = nullptr);
    static void render(platform::Renderer& renderer, DisplaySprite& root);

    // The game object's children at the game's place, under its filters.
    static void renderGame(platform::Renderer& renderer, const LumGame& game);

    // Draws the game object on `stage` every frame, while it is on that stage. Adding it more
    // than once to the same stage changes nothing.
    static void attachTo(platform::Stage& stage);

    // Off-screen bitmaps the compositor keeps for reuse (tests read it).
    static size_t pooledLayers();
};

}  // namespace lumen
