/*
 * Cuts a graphic or a single frame into a grid of equal tiles, presents ready-made frames as a
 * one-row grid, and builds new sheets with gaps and borders around the tiles. Cutting starts with
 * findFrame, and only a miss builds a new collection. The bordered-sheet path gets a graphic from
 * the bitmap cache, cuts it with fromGraphic and trims the tiles with addBorder. Points and
 * rectangles are pooled, so ownership sets the order of steps: what a collection keeps loses its
 * weak mark before the look-up, and destroy gives it back. The closing block exposes the class to
 * runtime reflection.
 */
#include "lumen/graphics/frames/LumTileFrames.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumBitmapDataUtil.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

namespace {

// Grid values are compared within a tolerance because they may be results of floating-point
// arithmetic, such as the sums and differences in addBorder.
bool near(double a, double b) { return std::fabs(a - b) <= LumPoint::EPSILON; }
bool samePoint(const LumPoint& p, double x, double y) { return near(p.x, x) && near(p.y, y); }
bool sameRect(const LumRect& r, double x, double y, double w, double h) {
    return near(r.x, x) && near(r.y, y) && near(r.width, w) && near(r.height, h);
}

// Accepts null because most callers pass optional arguments straight through.
void putWeak(LumPoint* p) {
    if (p) p->putWeak();
}
void putWeak(LumRect* r) {
    if (r) r->putWeak();
}

// Tiles along one axis: partial tiles are dropped; a tile extent of 0 gives exactly one.
int32_t tileCount(double tile, double extent, double spacing) {
    // Taken before the division, since a tile and spacing that are both 0 would make the divisor
    // 0.
    if (tile == 0) return 1;
    // The last tile has no gap after it, so one spacing is added to the extent to make up for it.
    // With tiles of 16 and a spacing of 2, an extent of 106 gives 108 / 18 = 6 tiles, and 100
    // gives 102 / 18, cut down to 5. An extent of 10 gives 0 tiles.
    return floatToInt((extent + spacing) / (tile + spacing));
}

}  // namespace

LumTileFrames::LumTileFrames(Ref<LumGraphic> graphic, Ref<LumPoint> frameBorder)
    : LumFramesCollection(std::move(graphic), LumFrameCollectionType::TILES, std::move(frameBorder)) {}

LumFrame* LumTileFrames::getByTilePosition(int32_t column, int32_t row) const {
    // Computed in 64 bits so that a large row cannot wrap round into a valid index. Only the final
    // index is checked: with four columns, column -1 of row 1 lands on tile 3, while column -1 of
    // row 0 gives null.
    const int64_t i = int64_t(row) * numCols + column;
    if (i < 0 || !hasFrames() || i >= int64_t(frames.size())) return nullptr;
    return frames[size_t(i)].get();
}

// ---- look-ups ----

bool LumTileFrames::matches(const LumPoint& size, const LumRect* givenRegion, const LumFrame* givenAtlasFrame,
                            const LumPoint* spacing, const LumPoint* frameBorder) const {
    // Collections from fromFrames set neither field, so a look-up never hands them out in place of
    // a cut grid.
    if (!region && !atlasFrame) return false;
    double rx = 0, ry = 0, rw = 0, rh = 0;
    // The rectangle to compare comes from the atlas frame if there is one, else from the given
    // region, else it is the whole graphic. An atlas frame therefore overrides a region passed
    // along with it.
    if (givenAtlasFrame) {
        if (!givenAtlasFrame->frame) return false;
        const LumRect& f = *givenAtlasFrame->frame;
        rx = f.x, ry = f.y, rw = f.width, rh = f.height;
    } else if (givenRegion) {
        rx = givenRegion->x, ry = givenRegion->y, rw = givenRegion->width, rh = givenRegion->height;
    } else if (parent) {
        rw = parent->width, rh = parent->height;
    }
    // A missing spacing or border counts as (0, 0), which is also what the factories store when no
    // spacing is given.
    const double sx = spacing ? spacing->x : 0, sy = spacing ? spacing->y : 0;
    const double bx = frameBorder ? frameBorder->x : 0, by = frameBorder ? frameBorder->y : 0;
    // The atlas frame must be the very same object, while the other values are compared by
    // content. Each stored object is tested for null just before it is dereferenced, so the order
    // of the conditions matters.
    return atlasFrame.get() == givenAtlasFrame && region && sameRect(*region, rx, ry, rw, rh) && tileSize &&
           samePoint(*tileSize, size.x, size.y) && tileSpacing && samePoint(*tileSpacing, sx, sy) && border &&
           samePoint(*border, bx, by);
}

bool LumTileFrames::equals(LumPoint* size, LumRect* givenRegion, LumFrame* givenAtlasFrame, LumPoint* spacing,
                           LumPoint* frameBorder) const {
    if (!size) runtime::throwNullObject();
    const bool result = matches(*size, givenRegion, givenAtlasFrame, spacing, frameBorder);
    // Given back only after the comparison, because a pooled object may be reused once it is
    // returned. The atlas frame is not pooled this way and is left alone.
    putWeak(size);
    putWeak(givenRegion);
    putWeak(spacing);
    putWeak(frameBorder);
    return result;
}

Ref<LumTileFrames> LumTileFrames::findFrame(LumGraphic* graphic, LumPoint* size, LumRect* givenRegion,
                                            LumFrame* givenAtlasFrame, LumPoint* spacing, LumPoint* frameBorder) {
    if (!graphic || !size) runtime::throwNullObject();
    Ref<LumTileFrames> result;
    for (const Ref<LumFramesCollection>& c : graphic->getFramesCollections(LumFrameCollectionType::TILES)) {
        // The collections are filed by type as their base class, so the cast both filters them and
        // gives access to the grid fields.
        auto* tiles = dynamic_cast<LumTileFrames*>(c.get());
        if (tiles && tiles->intact() && tiles->matches(*size, givenRegion, givenAtlasFrame, spacing, frameBorder)) {
            result = tiles;
            break;
        }
    }
    // The arguments are read again for every candidate, so they can go back to the pool only after
    // the loop. This happens on a hit and on a miss alike, and a caller must not use a weak
    // argument afterwards.
    putWeak(size);
    putWeak(givenRegion);
    putWeak(spacing);
    putWeak(frameBorder);
    return result;
}

// ---- cutting ----

Ref<LumTileFrames> LumTileFrames::fromGraphic(Ref<LumGraphic> graphic, Ref<LumPoint> size, Ref<LumRect> area,
                                              Ref<LumPoint> spacing) {
    if (!graphic || !size) runtime::throwNullObject();
    // These become the collection's own: never handed back by a read.
    size->_weak = false;
    if (area) area->_weak = false;
    if (spacing) spacing->_weak = false;
    if (Ref<LumTileFrames> found = findFrame(graphic.get(), size.get(), area.get(), nullptr, spacing.get()))
        return found;

    if (!area) {
        area = LumRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // A zero width or height means the rest of the graphic from the region's corner: with a
        // graphic 320 wide and x = 20, the width becomes 300.
        if (area->width == 0) area->width = graphic->width - area->x;
        if (area->height == 0) area->height = graphic->height - area->y;
    }
    // The spacing is filled in even when it is zero, because matches rejects a collection that has
    // no stored spacing.
    if (!spacing) spacing = LumPoint::get(0, 0);

    Ref<LumTileFrames> tiles = runtime::make<LumTileFrames>(graphic);
    tiles->region = area;
    tiles->tileSize = size;
    tiles->tileSpacing = spacing;
    tiles->atlasFrame = nullptr;
    // The collection already holds these same objects, so flooring them here also changes its
    // fields. It has to come before the steps and counts below, or the tiles would not agree with
    // the stored grid.
    area->floor();
    spacing->floor();
    size->floor();

    // The distance from one tile's start to the next. With a region at x = 4, tiles of 16 and a
    // spacing of 2, column 3 starts at 4 + 3 * 18 = 58.
    const double spacedWidth = size->x + spacing->x, spacedHeight = size->y + spacing->y;
    const int32_t rows = tileCount(size->y, area->height, spacing->y);
    const int32_t cols = tileCount(size->x, area->width, spacing->x);
    // Rows are the outer loop so that frames are added in the order getByTilePosition counts them.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            tiles->addSpriteSheetFrame(
                LumRect::get(area->x + c * spacedWidth, area->y + r * spacedHeight, size->x, size->y));
    tiles->numCols = cols;
    tiles->numRows = rows;
    return tiles;
}

Ref<LumTileFrames> LumTileFrames::fromRectangle(const runtime::Dynamic& source, Ref<LumPoint> size, Ref<LumRect> area,
                                                Ref<LumPoint> spacing) {
    Ref<LumGraphic> graphic = BitmapFrontEnd::current().add(source, false, std::nullopt);
    // fromGraphic throws on a null graphic, so a source that gives none has to end here to return
    // null instead.
    if (!graphic) return nullptr;
    return fromGraphic(graphic, std::move(size), std::move(area), std::move(spacing));
}

Ref<LumTileFrames> LumTileFrames::fromFrame(Ref<LumFrame> frame, Ref<LumPoint> size, Ref<LumPoint> spacing) {
    if (!frame || !size || !frame->frame || !frame->sourceSize) runtime::throwNullObject();
    Ref<LumGraphic> graphic = frame->parent;
    if (!graphic) runtime::throwNullObject();
    // findFrame ends by calling putWeak on its arguments. A size still marked weak would go back
    // to the pool there, although it is stored in the new collection below.
    size->_weak = false;
    if (spacing) spacing->_weak = false;
    if (Ref<LumTileFrames> found = findFrame(graphic.get(), size.get(), nullptr, frame.get(), spacing.get()))
        return found;
    if (!spacing) spacing = LumPoint::get(0, 0);

    Ref<LumTileFrames> tiles = runtime::make<LumTileFrames>(graphic);
    const LumRect& f = *frame->frame;
    tiles->atlasFrame = frame;
    // A copy, because destroy puts the region back into the pool and the original rectangle is
    // still in use by the frame. It is also what matches compares when it is given this atlas
    // frame.
    tiles->region = LumRect::get(f.x, f.y, f.width, f.height);
    tiles->tileSize = size;
    tiles->tileSpacing = spacing;
    spacing->floor();
    size->floor();

    const double spacedWidth = size->x + spacing->x, spacedHeight = size->y + spacing->y;
    // The count uses the frame's source size, not the size of its rectangle on the sheet, so
    // trimmed-away margins still take up grid cells and tile numbers stay the same however the
    // frame was trimmed.
    const int32_t rows = tileCount(size->y, frame->sourceSize->y, spacing->y);
    const int32_t cols = tileCount(size->x, frame->sourceSize->x, spacing->x);
    // Cells are measured from the frame's own top left corner, so unlike in fromGraphic no region
    // offset is added. The one rectangle is moved for each tile and returned to the pool after the
    // loops.
    Ref<LumRect> cell = LumRect::get(0, 0, size->x, size->y);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            cell->x = c * spacedWidth;
            cell->y = r * spacedHeight;
            tiles->pushFrame(frame->subFrameTo(cell.get()));
        }
    }
    cell->put();
    tiles->numCols = cols;
    tiles->numRows = rows;
    return tiles;
}

Ref<LumTileFrames> LumTileFrames::fromFrames(const std::vector<Ref<LumFrame>>& list) {
    if (list.empty() || !list.front()) runtime::throwNullObject();
    const LumFrame& first = *list.front();
    if (!first.sourceSize) runtime::throwNullObject();
    // The whole list is checked before anything is built. A null entry throws, while a frame of
    // another graphic or source size makes the result null.
    for (const Ref<LumFrame>& f : list) {
        if (!f) runtime::throwNullObject();
        if (f->parent.get() != first.parent.get() || !f->sourceSize ||
            !samePoint(*f->sourceSize, first.sourceSize->x, first.sourceSize->y))
            return nullptr;
    }
    Ref<LumTileFrames> tiles = runtime::make<LumTileFrames>(first.parent);
    // Tells destroy to let go of the frames before the base class gets to them.
    tiles->ownsFrames_ = false;
    tiles->tileSize = LumPoint::get(first.sourceSize->x, first.sourceSize->y);
    tiles->tileSpacing = LumPoint::get(0, 0);
    // All frames form a single row, so a tile's column equals its index in the list: seven frames
    // give 7 columns and 1 row.
    tiles->numCols = int32_t(list.size());
    tiles->numRows = 1;
    for (const Ref<LumFrame>& f : list) {
        tiles->frames.push_back(f);
        if (f->name) tiles->framesHash[*f->name] = f;  // a later frame of a name replaces an earlier one
    }
    return tiles;
}

Ref<LumTileFrames> LumTileFrames::fromAtlasByPrefix(LumAtlasFrames* atlas, const std::string& prefix) {
    if (!atlas) runtime::throwNullObject();
    std::vector<Ref<LumFrame>> picked;
    atlas->framesByPrefix(prefix, picked);
    if (picked.empty()) return nullptr;
    const std::string& name = *picked.front()->name;
    // The search starts after the prefix so that a dot inside the prefix is not taken for the
    // start of the ending. For the prefix "run_" and the first name "run_12.png", the ending is
    // ".png".
    const size_t dot = name.find('.', prefix.size());
    const std::string postfix = dot == std::string::npos ? std::string() : name.substr(dot);
    // The sort gets the lengths to skip at both ends of a name: 4 and 4 in that example, which
    // leaves "12". The ending is taken from the first picked frame and its length is applied to
    // all of them.
    LumFrame::sort(picked, int32_t(runtime::utf::length(prefix)), int32_t(runtime::utf::length(postfix)));
    return fromFrames(picked);
}

// ---- derived collections ----

Ref<LumFramesCollection> LumTileFrames::addBorder(LumPoint* add) {
    if (!add || !border || !tileSize || !parent) runtime::throwNullObject();
    // Borders add up, and the visible tile shrinks by the added border on both sides. An 18x18
    // tile without a border, given (1, 1), becomes 16x16 with border (1, 1); a further (2, 2)
    // makes it 12x12 with border (3, 3).
    Ref<LumPoint> combined = LumPoint::get(border->x + add->x, border->y + add->y);
    Ref<LumPoint> innerSize = LumPoint::get(tileSize->x - 2 * add->x, tileSize->y - 2 * add->y);
    if (Ref<LumTileFrames> found =
            findFrame(parent.get(), innerSize.get(), region.get(), atlasFrame.get(), tileSpacing.get(), combined.get())) {
        // On a hit these two points served only the look-up and go back to the pool. On a miss
        // they become the new collection's border and tile size.
        innerSize->put();
        combined->put();
        add->putWeak();
        return found;
    }
    Ref<LumTileFrames> tiles = runtime::make<LumTileFrames>(parent, combined);
    // Region and spacing are copied because each collection returns its own to the pool in
    // destroy; a shared object would be returned twice.
    tiles->region = region ? LumRect::get(region->x, region->y, region->width, region->height) : nullptr;
    tiles->atlasFrame = atlasFrame;
    tiles->tileSize = innerSize;
    tiles->tileSpacing = tileSpacing ? LumPoint::get(tileSpacing->x, tileSpacing->y) : nullptr;
    tiles->numRows = numRows;
    tiles->numCols = numCols;
    // Each frame is replaced by its bordered counterpart in the same order, so the row and column
    // counts carry over unchanged.
    for (const Ref<LumFrame>& f : frames)
        if (f) tiles->pushFrame(f->setBorderTo(add));
    add->putWeak();
    return tiles;
}

void LumTileFrames::destroy() {
    if (!ownsFrames_) {
        // Shared with the collection they came from, which destroys them.
        frames.clear();
    }
    LumFramesCollection::destroy();
    // The atlas frame is only released, as it was not made here. The three objects below are this
    // collection's own and go back to their pool, which is why no other collection may hold them.
    atlasFrame = nullptr;
    region = LumDestroyUtil::put(region);
    tileSize = LumDestroyUtil::put(tileSize);
    tileSpacing = LumDestroyUtil::put(tileSpacing);
}

// ---- new sheets ----

Ref<LumTileFrames> LumTileFrames::fromBitmapAddSpacesAndBorders(const runtime::Dynamic& source, LumPoint* size,
                                                               Ref<LumPoint> spacing, LumPoint* tileBorder,
                                                               LumRect* area) {
    if (!size) runtime::throwNullObject();
    BitmapFrontEnd& cache = BitmapFrontEnd::current();
    Ref<LumGraphic> graphic = cache.add(source, false, std::nullopt);
    if (!graphic || !graphic->bitmap) return nullptr;
    if (spacing) spacing->_weak = false;  // kept by the result
    const std::string key =
        cache.getKeyWithSpacesAndBorders(graphic->key.value_or("null"), size, spacing.get(), tileBorder, area);
    // The key is built from the source's key together with the layout arguments, so a repeated
    // call with the same layout finds the finished sheet and skips the pixel copying.
    Ref<LumGraphic> spaced(cache.get(key));
    if (!spaced) {
        Ref<BitmapData> copy =
            LumBitmapDataUtil::addSpacesAndBorders(*graphic->bitmap, size, spacing.get(), tileBorder, area);
        spaced = cache.add(runtime::Dynamic(copy), false, key);
    }
    const int32_t bx = tileBorder ? floatToInt(tileBorder->x) : 0, by = tileBorder ? floatToInt(tileBorder->y) : 0;
    // The new sheet is first cut into cells that include the border, and addBorder then trims each
    // cell back. A 16x16 tile with border (1, 1) is cut as 18x18 and ends up showing 16x16 again.
    Ref<LumPoint> borderedSize = LumPoint::get(size->x + 2.0 * bx, size->y + 2.0 * by);
    // This is the first point where size and area are no longer needed. The tile border is still
    // to be read, and addBorder gives it back.
    size->putWeak();
    if (area) area->putWeak();
    Ref<LumTileFrames> tiles = fromGraphic(spaced, borderedSize, nullptr, spacing);
    if (!tileBorder) return tiles;
    // The cast holds because this class's addBorder returns either a collection from findFrame or
    // one it has just made, both of this type.
    return Ref<LumTileFrames>(static_cast<LumTileFrames*>(tiles->addBorder(tileBorder).get()));
}

Ref<LumTileFrames> LumTileFrames::fromFrameAddSpacesAndBorders(LumFrame* frame, LumPoint* size, Ref<LumPoint> spacing,
                                                              LumPoint* tileBorder) {
    if (!frame || !size) runtime::throwNullObject();
    // The frame is painted into a bitmap of its own, so the whole bitmap is the area to cut and no
    // region is passed on.
    Ref<BitmapData> painted = frame->paint();
    return fromBitmapAddSpacesAndBorders(runtime::Dynamic(painted), size, std::move(spacing), tileBorder);
}

Ref<LumTileFrames> LumTileFrames::combineTileSets(const std::vector<Ref<BitmapData>>& bitmaps, LumPoint* size,
                                                  LumPoint* spacing, LumPoint* tileBorder) {
    if (!size) runtime::throwNullObject();
    std::vector<Ref<LumTileFrames>> sets;
    for (const Ref<BitmapData>& bitmap : bitmaps) {
        if (!bitmap) continue;
        // Each bitmap gets a fresh size point, because fromGraphic keeps the point it is given and
        // floors it in place. Null bitmaps, and those that give no graphic, are left out.
        if (Ref<LumTileFrames> t = fromRectangle(runtime::Dynamic(bitmap), LumPoint::get(size->x, size->y)))
            sets.push_back(t);
    }
    size->putWeak();
    return combineTileFrames(sets, spacing, tileBorder);
}

Ref<LumTileFrames> LumTileFrames::combineTileFrames(const std::vector<Ref<LumTileFrames>>& sets, LumPoint* spacing,
                                                    LumPoint* tileBorder) {
    const LumFrame* first = sets.empty() || !sets.front() ? nullptr : sets.front()->getByIndex(0);
    if (!first || !first->sourceSize) throw runtime::Exception("combineTileFrames: the first tile set has no tiles");
    const int32_t tw = floatToInt(first->sourceSize->x), th = floatToInt(first->sourceSize->y);
    const int32_t sx = spacing ? floatToInt(spacing->x) : 0, sy = spacing ? floatToInt(spacing->y) : 0;
    const int32_t bx = tileBorder ? floatToInt(tileBorder->x) : 0, by = tileBorder ? floatToInt(tileBorder->y) : 0;
    // A slot is a tile plus its border on both sides. The 64-bit type carries over into the area
    // sums below.
    const int64_t cw = int64_t(tw) + 2 * int64_t(bx), ch = int64_t(th) + 2 * int64_t(by);

    // Sums the slot areas of all sets to choose a roughly square sheet. Ten 16x16 tiles with
    // border 1 have slots of 18x18 and a total of 3240; the square root, about 56.9, divided by 18
    // gives 3 columns.
    int64_t total = 0;
    for (const Ref<LumTileFrames>& s : sets)
        if (s) total += ch * s->numCols * s->numRows * cw;
    // Too few or too wide tiles for one column by the area rule still get one column.
    int64_t cols = cw > 0 ? int64_t(std::sqrt(double(total)) / double(cw)) : 1;
    if (cols < 1) cols = 1;
    const double slotArea = double(cw * ch * cols);
    // Rounded up so that the last, partly filled row gets its space: 3240 / (18 * 18 * 3) is about
    // 3.3, so 4 rows.
    const int64_t rows = slotArea > 0 ? int64_t(std::ceil(double(total) / slotArea)) : 0;
    // Spacing lies only between slots: 3 columns of 18 with a spacing of 2 make 58 pixels, and 4
    // rows make 78. The lower bound of 0 matters when there are no rows, where the formula would
    // give minus one spacing.
    const int64_t width = std::max<int64_t>(0, cols * cw + (cols - 1) * sx);
    const int64_t height = std::max<int64_t>(0, rows * ch + (rows - 1) * sy);
    // Checked in 64 bits before the sizes are narrowed to int and the bitmap is allocated.
    if (width > BitmapData::kMaxSide || height > BitmapData::kMaxSide)
        throw runtime::Exception("combineTileFrames: a sheet of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " is too large");

    Ref<BitmapData> sheet = runtime::make<BitmapData>(int(width), int(height), true, 0u);
    Ref<LumGraphic> graphic = BitmapFrontEnd::current().add(runtime::Dynamic(sheet), false, std::nullopt);
    Ref<LumTileFrames> result = runtime::make<LumTileFrames>(graphic);
    result->region = LumRect::get(0, 0, double(width), double(height));
    result->atlasFrame = nullptr;
    result->tileSize = LumPoint::get(tw, th);
    result->tileSpacing = LumPoint::get(sx, sy);
    result->numCols = int32_t(cols);
    result->numRows = int32_t(rows);

    // The cursor marks where a tile's own pixels start, inside the slot's border, so the first
    // tile begins at (bx, by).
    LumPoint cursor(bx, by);
    for (const Ref<LumTileFrames>& s : sets) {
        if (!s) continue;
        for (const Ref<LumFrame>& f : s->frames) {
            // A null frame takes no slot, so the tiles after it move up by one place.
            if (!f) continue;
            f->paint(sheet, &cursor, true);
            result->addAtlasFrame(LumRect::get(cursor.x, cursor.y, tw, th), LumPoint::get(tw, th),
                                  LumPoint::get(0, 0));
            // With slots of 18, a spacing of 2 and a border of 1, x runs 1, 21, 41 and then 61,
            // which is past the width of 58, so the next tile starts a new row at x = 1 and y =
            // 21.
            cursor.x += double(cw + sx);
            if (cursor.x >= double(sheet->width())) {
                cursor.x = bx;
                cursor.y += double(ch + sy);
            }
        }
    }
    // Has to come last, because the borders are filled from tile pixels already painted on the
    // sheet.
    LumBitmapDataUtil::copyBorderPixels(*sheet, tw, th, sx, sy, bx, by, int32_t(cols), int32_t(rows));
    return result;
}

}  // namespace lumen

// ---- reflection ----

namespace {

using lumen::LumFrame;
using lumen::LumPoint;
using lumen::LumRect;
using lumen::LumTileFrames;
using runtime::Dynamic;

// An argument that is missing or is no list gives an empty vector. Entries are not filtered, so
// the functions called deal with null entries themselves: fromFrames throws, and the combining
// functions skip them.
template <class T>
std::vector<runtime::Ref<T>> listArg(runtime::Args a, size_t i) {
    std::vector<runtime::Ref<T>> out;
    if (i < a.size() && (a[i].isArray() || a[i].isList()))
        for (const Dynamic& d : a[i].arr().items) out.emplace_back(d.as<T>());
    return out;
}

// A missing trailing argument becomes null, which stands in for the C++ default arguments that a
// raw call does not get.
template <class T>
T* objectArg(runtime::Args a, size_t i) {
    return i < a.size() ? a[i].as<T>() : nullptr;
}

}  // namespace

// Methods that take a vector are registered as raw ones, with listArg and objectArg unpacking
// their arguments by position. Those positions and the order of the named arguments have to follow
// the C++ signatures.
RT_REFLECT(LumTileFrames, "lumen.graphics.frames.LumTileFrames", lumen::LumFramesCollection) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<runtime::Ref<lumen::LumGraphic>, runtime::Ref<LumPoint>>(opt("parent"), opt("border"))
        .field("atlasFrame", &LumTileFrames::atlasFrame)
        .field("region", &LumTileFrames::region)
        .field("tileSize", &LumTileFrames::tileSize)
        .field("tileSpacing", &LumTileFrames::tileSpacing)
        .field("numRows", &LumTileFrames::numRows)
        .field("numCols", &LumTileFrames::numCols)
        .method("getByTilePosition", &LumTileFrames::getByTilePosition, arg("column"), arg("row"))
        .method("equals", &LumTileFrames::equals, arg("tileSize"), opt("region"), opt("atlasFrame"),
                opt("tileSpacing"), opt("border"))
        .method("addBorder", &LumTileFrames::addBorder, arg("border"))
        .method("destroy", &LumTileFrames::destroy)
        .staticMethod("fromGraphic", &LumTileFrames::fromGraphic, arg("graphic"), arg("tileSize"), opt("region"),
                      opt("tileSpacing"))
        .staticMethod("fromRectangle", &LumTileFrames::fromRectangle, arg("source"), arg("tileSize"), opt("region"),
                      opt("tileSpacing"))
        .staticMethod("fromFrame", &LumTileFrames::fromFrame, arg("frame"), arg("tileSize"), opt("tileSpacing"))
        .rawStaticMethod("fromFrames",
                         [](runtime::Args a) { return Dynamic(LumTileFrames::fromFrames(listArg<LumFrame>(a, 0))); })
        .staticMethod("fromAtlasByPrefix", &LumTileFrames::fromAtlasByPrefix, arg("atlas"), arg("prefix"))
        .staticMethod("findFrame", &LumTileFrames::findFrame, arg("graphic"), arg("tileSize"), opt("region"),
                      opt("atlasFrame"), opt("tileSpacing"), opt("border"))
        .staticMethod("fromBitmapAddSpacesAndBorders", &LumTileFrames::fromBitmapAddSpacesAndBorders, arg("source"),
                      arg("tileSize"), opt("tileSpacing"), opt("tileBorder"), opt("region"))
        .staticMethod("fromFrameAddSpacesAndBorders", &LumTileFrames::fromFrameAddSpacesAndBorders, arg("frame"),
                      arg("tileSize"), opt("tileSpacing"), opt("tileBorder"))
        .rawStaticMethod("combineTileSets",
                         [](runtime::Args a) {
                             return Dynamic(LumTileFrames::combineTileSets(listArg<platform::BitmapData>(a, 0),
                                                                           objectArg<LumPoint>(a, 1),
                                                                           objectArg<LumPoint>(a, 2),
                                                                           objectArg<LumPoint>(a, 3)));
                         })
        .rawStaticMethod("combineTileFrames", [](runtime::Args a) {
            return Dynamic(LumTileFrames::combineTileFrames(listArg<LumTileFrames>(a, 0), objectArg<LumPoint>(a, 1),
                                                            objectArg<LumPoint>(a, 2)));
        });
}
