#pragma once
// A sprite whose picture is a rectangle of tiles picked at random from a sheet, some cells
// left empty. Until tiles are loaded it is an invisible, immovable rectangle that does not
// update: the camera walls are made of these.

#include <cstdint>

#include "lumen/LumSprite.hpp"

namespace lumen {

class LumFramesCollection;

class LumTileblock : public LumSprite {
    RT_CLASS(LumTileblock)
public:
    // A transparent bitmap of width x height of its own; inactive, immovable, not moving.
    LumTileblock(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);

    // Holds the tile frames; the brush of every stamped tile, never drawn itself.
    runtime::Ref<LumSprite> tileSprite;

    // The sheet: an asset path, a bitmap or a cached graphic. A tile width of 0 is the
    // sheet's height (at most its width), a tile height of 0 the tile width (at most the
    // sheet's height). Unchanged when the sheet gives no graphic.
    LumTileblock* loadTiles(const runtime::Dynamic& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                            int32_t empties = 0);
    // Grows the block to whole tiles and fills every cell with a random frame, or leaves it
    // empty with the chance empties / (frames + empties), drawing from LumG.random in cell
    // order (rows from the top), so a seed always gives the same block. Tiles smaller than a
    // pixel leave the block as it is.
    LumTileblock* loadFrames(LumFramesCollection* tileFrames, int32_t empties = 0);
    // Stamps frame `index` (wrapped by the frame count) at the cell. Nothing before tiles
    // are loaded, nor for a negative index.
    void setTile(int32_t x, int32_t y, int32_t index);

    void destroy() override;

private:
    void newPicture(int32_t width, int32_t height);
};

}  // namespace lumen
