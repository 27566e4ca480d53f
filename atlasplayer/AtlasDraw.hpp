#pragma once
// Bounds and pictures of composed atlas players, worked out on the CPU: each sheet piece is
// drawn through the product of the matrices above it (a player's own affine matrix, or a
// plain container's place, scale and rotation) with the product of the colour transforms
// and opacities above it. Only what the frame maker draws goes through here, once per frame
// when a sprite loads, so nothing of it runs while a song plays.

#include "platform/DisplaySprite.hpp"

namespace platform {
class BitmapData;
}

namespace atlasplayer {

// The box around every visible sheet piece under `root`, in root's own coordinates
// (root's own transform left out); all zero when nothing shows.
platform::DisplayRect atlasBounds(const platform::DisplaySprite& root);

// Draws everything under `root` in root's own coordinates into `target` over what it holds.
void drawAtlas(platform::BitmapData& target, const platform::DisplaySprite& root);

}  // namespace atlasplayer
