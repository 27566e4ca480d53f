#pragma once
// Draws display trees through the renderer: each command of a sprite's graphics is one draw
// call, with the sprite's accumulated place, opacity and colour transform sent to the program
// as uniforms (openfl_Matrix, openfl_Alpha, openfl_ColorMultiplier, openfl_ColorOffset,
// openfl_HasColorTransform). Children are drawn in order over their parent's content.
// Clipping rectangles are scissor boxes; a clipping rectangle under a rotation, an object with
// shader filters and an object with a blend mode are drawn into an off-screen bitmap first
// (the filters then run over that picture, one pass each, and the last one draws it with the
// blend mode).
//
// A shader that fails to compile is reported once through the trace output and its draws are
// left out (a filter that fails is left out, the picture still shows). A script's program not
// compiled yet is left out the same way once the frame's compiling time is spent, and compiled in
// a later frame; the game's own are compiled when first drawn, whatever the time.
//
// What drawing a script's display tree or compiling its program takes counts with its script.

#include <cstddef>
#include <span>

#include "platform/DisplaySprite.hpp"
#include "runtime/Object.hpp"

namespace platform {

class BitmapData;
class Renderer;

class Compositor {
public:
    Compositor() = delete;

    // Draws the display objects among `roots` (other objects are passed over) in order,
    // moved by (originX, originY) target pixels, with `filters` over all of them.
    static void render(Renderer& renderer, std::span<const runtime::Ref<runtime::Object>> roots,
                       double originX = 0, double originY = 0, const DisplayFilterList* filters = nullptr);
    static void render(Renderer& renderer, DisplaySprite& root);

    // Draws `root` into `target` (cleared to transparent first) with the target's top left as
    // the origin; drawing the target later shows the picture (see RenderTarget). The tree must
    // not show `target` itself. False when the target is empty or off-screen drawing fails.
    static bool renderToBitmap(Renderer& renderer, const DisplaySprite& root, BitmapData& target);

    // Off-screen bitmaps kept for reuse (tests read it).
    static size_t pooledLayers();
};

}  // namespace platform
