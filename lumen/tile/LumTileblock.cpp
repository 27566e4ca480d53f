/*
 * Paints tiles into a sprite's own bitmap, so the finished block is one picture. loadTiles settles
 * the tile size, cuts the sheet into frames and passes them to loadFrames, which sizes the block
 * and stamps random frames over it. setTile stamps single cells afterwards with the same brush
 * sprite, which the first loadFrames with a collection creates and later ones reuse.
 */
#include "lumen/tile/LumTileblock.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumTileFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumSpriteUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

LumTileblock::LumTileblock(int32_t x, int32_t y, int32_t width, int32_t height) : LumSprite(x, y) {
    newPicture(width, height);
    set_active(false);
    set_immovable(true);
    set_moves(false);
}

// The final argument asks for a bitmap of the block's own: on a shared one, stamped tiles would
// show in other sprites using it.
void LumTileblock::newPicture(int32_t width, int32_t height) { makeGraphic(width, height, 0, true); }

LumTileblock* LumTileblock::loadTiles(const runtime::Dynamic& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                      int32_t empties) {
    if (tileGraphic.isNull() || !LumG::bitmap) return this;
    runtime::Ref<LumGraphic> graphic = LumG::bitmap->add(tileGraphic, false, std::nullopt);
    if (!graphic) return this;
    // Width is settled before height, which derives from it: with both sizes 0, a 128 x 16 sheet
    // gives 16 x 16 tiles and an 8 x 32 sheet gives 8 x 8.
    if (tileWidth == 0) tileWidth = std::min(int32_t(graphic->height), int32_t(graphic->width));
    if (tileHeight == 0) tileHeight = std::min(tileWidth, int32_t(graphic->height));
    runtime::Ref<LumTileFrames> tiles = LumTileFrames::fromGraphic(graphic, LumPoint::get(tileWidth, tileHeight));
    return loadFrames(tiles.get(), empties);
}

LumTileblock* LumTileblock::loadFrames(LumFramesCollection* tileFrames, int32_t empties) {
    if (!tileFrames) return this;
    if (!tileSprite) tileSprite = runtime::make<LumSprite>();
    tileSprite->set_frames(tileFrames);

    const double spriteWidth = tileSprite->get_width(), spriteHeight = tileSprite->get_height();
    // Tiles under a pixel (a collection without frames) cannot be laid out, nor tiles past the
    // int range (an atlas file's frame size); compared before they are converted.
    constexpr double kPastInt = 2147483648.0;
    // Written as a negated conjunction so that a NaN size returns too. The brush already holds the
    // new frames here; only the block's picture is untouched.
    if (!(spriteWidth >= 1 && spriteHeight >= 1 && spriteWidth < kPastInt && spriteHeight < kPastInt)) return this;
    const int32_t tileWidth = int32_t(spriteWidth), tileHeight = int32_t(spriteHeight);
    const int32_t total = tileSprite->numFrames + empties;

    double w = get_width(), h = get_height();
    const bool wholeTiles = std::fmod(w, spriteWidth) == 0 && std::fmod(h, spriteHeight) == 0;
    // Rounds up to whole tiles: 50 wide with 16-pixel tiles gives trunc(4.125) = 4 tiles, 64
    // pixels. The guard matters, since an exact 48 would also come out as 4 tiles instead of 3.
    if (std::fmod(w, spriteWidth) != 0) w = std::trunc(w / tileWidth + 1) * tileWidth;
    if (std::fmod(h, spriteHeight) != 0) h = std::trunc(h / tileHeight + 1) * tileHeight;
    // Either branch clears the tiles of an earlier load, so skipped cells end up empty.
    if (wholeTiles) LumSpriteUtil::fill(this, 0);
    else newPicture(int32_t(w), int32_t(h));

    const int32_t columns = int32_t(w / tileWidth), rows = int32_t(h / tileHeight);
    if (!LumG::random) runtime::throwNullObject();
    LumRandom& random = *LumG::random;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // With 4 frames and empties 1, total is 5 and draws up to 0.2 skip the cell. The draw
            // is made even when empties is 0, so bypassing it would change the block a seed gives.
            if (random.float_() * total <= empties) continue;
            tileSprite->animation->randomFrame();
            tileSprite->drawFrame();
            stamp(tileSprite.get(), column * tileWidth, row * tileHeight);
        }
    }
    dirty = true;
    return this;
}

void LumTileblock::setTile(int32_t x, int32_t y, int32_t index) {
    // A negative index names no frame: the brush would stamp whatever it showed last.
    if (!tileSprite || index < 0) return;
    tileSprite->animation->set_frameIndex(index);
    // Cell to pixel offset: cell (2, 1) of 16 x 16 tiles lands at (32, 16).
    stamp(tileSprite.get(), x * int32_t(tileSprite->get_width()), y * int32_t(tileSprite->get_height()));
    dirty = true;
}

void LumTileblock::destroy() {
    tileSprite = LumDestroyUtil::destroy(tileSprite);
    LumSprite::destroy();
}

}  // namespace lumen

using lumen::LumTileblock;

RT_REFLECT(LumTileblock, "lumen.tile.LumTileblock", lumen::LumSprite) {
    using runtime::arg;
    using runtime::opt;
    // These defaults are stated apart from the header's, so change both together or reflected and
    // C++ callers will differ.
    b.constructor<int32_t, int32_t, int32_t, int32_t>(arg("X", 0), arg("Y", 0), arg("Width", 0), arg("Height", 0))
        .field("tileSprite", &LumTileblock::tileSprite)
        .method("loadTiles", &LumTileblock::loadTiles, opt("TileGraphic"), arg("TileWidth", 0), arg("TileHeight", 0),
                arg("Empties", 0))
        .method("loadFrames", &LumTileblock::loadFrames, opt("tileFrames"), arg("empties", 0))
        .method("setTile", &LumTileblock::setTile, arg("x"), arg("y"), arg("index"))
        .method("destroy", &LumTileblock::destroy);
}
