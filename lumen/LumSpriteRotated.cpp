// LumSprite's pre-rotated graphics: a sheet of turned copies, cached, chosen by angle.

#include <cmath>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumTileFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumBitmapDataUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

// Replaces turning at draw time with a sheet of copies turned in advance. The source is fetched
// through LumG::bitmap, optionally cut down to one square cell, and its sheet is looked up by key
// and generated only when absent. The sheet is then split into tile frames and the baked angle
// step is recorded, which makes the drawing code skip its own rotation. loadRotatedFrame first
// paints a single frame into a graphic, then takes the same path.
LumSprite* LumSprite::loadRotatedGraphic(const runtime::Dynamic& source, int32_t rotations, int32_t frameNumber,
                                         bool antialiasing, bool autoBuffer, std::optional<std::string> key) {
    if (!LumG::bitmap) runtime::throwNullObject();
    runtime::Ref<LumGraphic> graphic = LumG::bitmap->add(source, false, key);
    if (!graphic || !graphic->bitmap) return this;
    runtime::Ref<platform::BitmapData> brush = graphic->bitmap;
    std::string sheetKey = graphic->key.value_or("");
    if (frameNumber >= 0) {
        // Cells are squares as tall as the sheet, read from one row: a 128 by 32 sheet has 4.
        const int side = brush->height();
        const int count = side > 0 ? brush->width() / side : 0;
        // Wrapped before it enters the key, so with 4 cells frame 6 shares the sheet of frame 2.
        if (frameNumber >= count && count != 0) frameNumber %= count;
        sheetKey += ":" + std::to_string(frameNumber);
        auto square = runtime::make<platform::BitmapData>(side, side, true, 0);
        const LumPlainPoint at = flashPointZero();
        square->copyPixels(*brush, platform::Rect{frameNumber * side, 0, side, side}, int(at.x), int(at.y), false);
        brush = square;
    }
    sheetKey += ":" + std::to_string(rotations) + ":" + (autoBuffer ? "true" : "false");
    runtime::Ref<LumGraphic> sheet(LumG::bitmap->get(sheetKey));
    if (!sheet) {
        runtime::Ref<platform::BitmapData> baked =
            LumBitmapDataUtil::generateRotations(*brush, rotations, antialiasing, autoBuffer);
        sheet = LumGraphic::fromBitmapData(baked, false, sheetKey, true);
    }
    // The longer side sets the cell: a 40 by 30 brush gives 40, or 60 with autoBuffer.
    int32_t cell = std::max(brush->height(), brush->width());
    if (autoBuffer) cell = int32_t(cell * 1.5);
    set_frames(LumTileFrames::fromGraphic(sheet, LumPoint::get(cell, cell)).get());
    // The enlarged cells would otherwise set the sprite's size, so it is put back to the brush's
    // own.
    if (autoBuffer) {
        set_width(brush->width());
        set_height(brush->height());
        centerOffsets();
    }
    // 16 rotations give a step of 22.5 degrees. Any value above 0 makes isSimpleRenderBlit treat
    // the sprite as unrotated.
    setBakedRotationAngle(360.0 / rotations);
    animation->createPrerotated();
    return this;
}

LumSprite* LumSprite::loadRotatedFrame(LumFrame* frameToRotate, int32_t rotations, bool antialiasing,
                                       bool autoBuffer) {
    if (!frameToRotate || !frameToRotate->parent) runtime::throwNullObject();
    std::string key = frameToRotate->parent->key.value_or("") + ":";
    // An unnamed frame is told apart by its region within the parent.
    if (frameToRotate->name) key += *frameToRotate->name;
    else if (frameToRotate->frame) key += frameToRotate->frame->toString();
    runtime::Ref<LumGraphic> graphic(LumG::bitmap->get(key));
    if (!graphic) graphic = LumGraphic::fromBitmapData(frameToRotate->paint(), false, key, true);
    // The -1 skips the cell cutting, since the painted graphic already holds just this frame.
    return loadRotatedGraphic(runtime::Dynamic::instance(graphic.get()), rotations, -1, antialiasing, autoBuffer);
}

}  // namespace lumen
