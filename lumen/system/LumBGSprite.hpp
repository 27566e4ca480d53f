#pragma once
// The background of a sub-state in tile rendering: a sprite of one pixel, stretched over
// each camera's view at the view's origin, ignoring its own position and the scroll.

#include "lumen/LumSprite.hpp"

namespace lumen {

class LumBGSprite : public LumSprite {
    RT_CLASS(LumBGSprite)
public:
    // A unique 1 x 1 opaque white graphic under a key made unique from "bg_graphic_".
    LumBGSprite();

    void draw() override;
};

}  // namespace lumen
