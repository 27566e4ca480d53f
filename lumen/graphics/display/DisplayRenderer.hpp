#pragma once
// Draws display trees through the platform renderer: each command of a sprite's graphics is
// one platform draw call, with the sprite's accumulated place, opacity and colour
// transform sent to the program as uniforms (openfl_Matrix, openfl_Alpha,
// openfl_ColorMultiplier, openfl_ColorOffset, openfl_HasColorTransform). Clipping rectangles
// are scissor boxes; a clipping rectangle under a rotation, and an object with shader
// filters, are drawn into an off-screen bitmap first (the filters then run over that
// picture, one pass each).
//
// A shader that fails to compile is reported once through the trace output and its draws are
// left out (a filter that fails is left out, the picture still shows).

#include <cstdint>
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

    // Draws the display objects among `roots` (other objects are passed over) in order,
    // moved by (originX, originY) window pixels, with `filters` over all of them.
    static void render(platform::Renderer& renderer, std::span<const runtime::Ref<runtime::Object>> roots,
                       double originX = 0, double originY = 0, const DisplayFilterList* filters = nullptr);
    static void render(platform::Renderer& renderer, DisplaySprite& root);

    // The game object's children at the game's place, under its filters.
    static void renderGame(platform::Renderer& renderer, const LumGame& game);

    // Draws the game object on `stage` every frame, while it is on that stage. Adding it more
    // than once to the same stage changes nothing.
    static void attachTo(platform::Stage& stage);

    // Off-screen bitmaps kept for reuse (tests read it).
    static size_t pooledLayers();
};

}  // namespace lumen
