#pragma once
// The frames collection of type TILES: an image (or one frame's image) cut into a regular grid
// of equal tiles, numbered row by row (index = row * numCols + column). The factories hand out
// an equal collection already filed on the graphic (same tile size, region or atlas frame,
// spacing and border) instead of cutting again.
//
// Ownership: the tile size, region and spacing handed to fromGraphic (tile size and spacing
// to fromFrame) become the new collection's own objects and are floored in place; they must
// not be weak. Weak arguments of findFrame, equals and addBorder are only read, then go back
// to their pool. A collection made by fromFrames (or fromAtlasByPrefix) shows the very frames
// of the collection they came from and leaves them alone when it is destroyed: their own
// collection owns them.
//
// Also here: spaced and bordered tile sheets (fromBitmapAddSpacesAndBorders,
// fromFrameAddSpacesAndBorders) and merged tile sets (combineTileSets, combineTileFrames).

#include <cstdint>
#include <string>
#include <vector>

#include "lumen/graphics/frames/LumFramesCollection.hpp"

namespace platform {
class BitmapData;
}
namespace runtime {
class Dynamic;
}

namespace lumen {

class LumAtlasFrames;

class LumTileFrames : public LumFramesCollection {
    RT_CLASS(LumTileFrames)
public:
    explicit LumTileFrames(runtime::Ref<LumGraphic> parent, runtime::Ref<LumPoint> border = nullptr);

    runtime::Ref<LumFrame> atlasFrame;  // the frame cut into tiles, when cut from a frame
    runtime::Ref<LumRect> region;       // the area cut, in the graphic's pixels
    runtime::Ref<LumPoint> tileSize;
    runtime::Ref<LumPoint> tileSpacing;
    int32_t numRows = 0;
    int32_t numCols = 0;

    // Null outside the list; a column past numCols gives a tile of a later row.
    LumFrame* getByTilePosition(int32_t column, int32_t row) const;

    static runtime::Ref<LumTileFrames> fromGraphic(runtime::Ref<LumGraphic> graphic, runtime::Ref<LumPoint> tileSize,
                                                   runtime::Ref<LumRect> region = nullptr,
                                                   runtime::Ref<LumPoint> tileSpacing = nullptr);
    // Null when the source (anything the bitmap cache's add accepts) gives no graphic.
    static runtime::Ref<LumTileFrames> fromRectangle(const runtime::Dynamic& source, runtime::Ref<LumPoint> tileSize,
                                                     runtime::Ref<LumRect> region = nullptr,
                                                     runtime::Ref<LumPoint> tileSpacing = nullptr);
    // The grid covers the frame's whole upright image box; tiles wholly in trimmed-away parts
    // are EMPTY frames.
    static runtime::Ref<LumTileFrames> fromFrame(runtime::Ref<LumFrame> frame, runtime::Ref<LumPoint> tileSize,
                                                 runtime::Ref<LumPoint> tileSpacing = nullptr);
    // Null unless every frame has the first one's graphic and source size.
    static runtime::Ref<LumTileFrames> fromFrames(const std::vector<runtime::Ref<LumFrame>>& frames);
    // The atlas frames whose names begin with the prefix, in the order of the number after it.
    static runtime::Ref<LumTileFrames> fromAtlasByPrefix(LumAtlasFrames* atlas, const std::string& prefix);

    static runtime::Ref<LumTileFrames> findFrame(LumGraphic* graphic, LumPoint* tileSize, LumRect* region = nullptr,
                                                 LumFrame* atlasFrame = nullptr, LumPoint* tileSpacing = nullptr,
                                                 LumPoint* border = nullptr);
    bool equals(LumPoint* tileSize, LumRect* region = nullptr, LumFrame* atlasFrame = nullptr,
                LumPoint* tileSpacing = nullptr, LumPoint* border = nullptr) const;

    runtime::Ref<LumFramesCollection> addBorder(LumPoint* border) override;
    void destroy() override;

    // ---- new sheets ----
    // The tiles of the region (whole image when absent) copied with the spacing between them
    // and a border of repeated edge pixels around each, cached under the bordered key; the
    // tiles are cut in by the border, so each shows exactly its old pixels. The collection
    // takes over the spacing object.
    static runtime::Ref<LumTileFrames> fromBitmapAddSpacesAndBorders(const runtime::Dynamic& source,
                                                                     LumPoint* tileSize,
                                                                     runtime::Ref<LumPoint> tileSpacing = nullptr,
                                                                     LumPoint* tileBorder = nullptr,
                                                                     LumRect* region = nullptr);
    static runtime::Ref<LumTileFrames> fromFrameAddSpacesAndBorders(LumFrame* frame, LumPoint* tileSize,
                                                                    runtime::Ref<LumPoint> tileSpacing = nullptr,
                                                                    LumPoint* tileBorder = nullptr);
    // Every call makes a new sheet and graphic.
    static runtime::Ref<LumTileFrames> combineTileSets(const std::vector<runtime::Ref<platform::BitmapData>>& bitmaps,
                                                       LumPoint* tileSize, LumPoint* spacing = nullptr,
                                                       LumPoint* border = nullptr);
    // Needs a first tile set with a first frame; every tile gets a slot of that frame's size.
    static runtime::Ref<LumTileFrames> combineTileFrames(const std::vector<runtime::Ref<LumTileFrames>>& tileSets,
                                                         LumPoint* spacing = nullptr, LumPoint* border = nullptr);

private:
    bool matches(const LumPoint& tileSize, const LumRect* region, const LumFrame* atlasFrame,
                 const LumPoint* tileSpacing, const LumPoint* border) const;
    bool ownsFrames_ = true;
};

}  // namespace lumen
