/*
 * Draws a one-pixel sprite stretched over the view of each camera that accepts it. The constructor
 * makes the pixel, and draw() replaces the inherited placement with a matrix of its own.
 */
#include "lumen/system/LumBGSprite.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraDraws.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumBGSprite::LumBGSprite() : LumSprite(0, 0) {
    makeGraphic(1, 1, int32_t(0xFFFFFFFF), true, std::string("bg_graphic_"));
    scrollFactor.set(0, 0);
}

void LumBGSprite::draw() {
    if (!frame) return;
    const LumCameraListRef cameras = get_cameras();  // held: drawing may replace the default list
    if (!cameras) return;
    for (size_t i = 0; i < cameras->size(); ++i) {
        LumCamera* camera = (*cameras)[i].get();
        if (!cameraDraws(camera)) continue;
        // A new matrix for each camera keeps the scales from multiplying. As the graphic is 1 x 1,
        // the scale is the size in pixels: a 640 x 480 view gets 640 by 480. There is no
        // translation, so the sprite's position has no effect.
        LumMatrix m;
        m.scale(camera->viewWidth, camera->viewHeight);
        platform::ColorTransform colors;
        camera->drawPixels(frame.get(), framePixels.get(), m, drawnColorTransform(colors));
    }
}

}  // namespace lumen

using lumen::LumBGSprite;

RT_REFLECT(LumBGSprite, "lumen.system.LumBGSprite", lumen::LumSprite) { b.method("draw", &LumBGSprite::draw); }
