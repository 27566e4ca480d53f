/*
 * Paints a picture at a requested size by cutting the source into nine pieces: corners keep their
 * size, edges and middle are stretched or repeated to fill what is left. resize asks the graphics
 * cache for a finished picture and paints one on a miss, going through paintScale9 (cut lines),
 * paintCompoundBitmap (placement), paintBitmapSection (cutting) and bitmapFillRect (pixels). Cut
 * pieces sit in a class-wide cache, with a use record for a painting's source, slices and size;
 * destroy gives the sprite's use back. Painting works in shared scratch objects, so paintings must
 * not overlap in time.
 */
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

const char* const LumUI9SliceSprite::DEFAULT_GRAPHIC = "lumen/lumen-ui/img/chrome.png";
// Counts pieces cut from a source in paintBitmapSection. Canvases and the work bitmaps of
// bitmapFillRect are not counted.
int32_t LumUI9SliceSprite::bitmapsCreated = 0;
// When false, paintBitmapSection cuts its piece anew and neither reads nor fills sectionCache;
// entries already there stay until purged.
bool LumUI9SliceSprite::useSectionCache = true;
// Cut pieces by sectionKey. Unset until the first cacheable piece is painted, so readers must test
// it before use.
std::optional<std::unordered_map<std::string, Ref<BitmapData>>> LumUI9SliceSprite::sectionCache;
// Use records by makePaintScale9Id. Unset until the first painting with slices; the release
// methods simply return while it is unset.
std::optional<std::unordered_map<std::string, PaintUseRecord>> LumUI9SliceSprite::cacheCounter;

namespace {

// Piece keys in the order of the use record's section keys.
const char* const kPieces[9] = {"top.left", "top", "top.right", "left", "middle",
                                "right", "bottom.left", "bottom", "bottom.right"};

// The class-wide scratch of a painting, made once.
struct Scratch {
    std::optional<std::unordered_map<std::string, Ref<LumRect>>> rects;  // made on first painting
    Ref<LumRect> lumRect = LumRect::get(0, 0, 0, 0);   // the target of a resize
    Ref<LumRect> lumRect2 = LumRect::get(0, 0, 0, 0);  // the target of one piece
    Ref<LumRect> rect = runtime::make<LumRect>();       // the repeated region of a fill
    Ref<LumRect> rect2 = runtime::make<LumRect>();      // the filled rectangle
    Ref<LumMatrix> matrix = runtime::make<LumMatrix>();
    Ref<LumPoint> point = LumPoint::_new(0, 0);
    Ref<LumPoint> pointZero = LumPoint::_new(0, 0);
};

// Built on the first call rather than during static initialisation, so the runtime objects inside
// are not created before they are needed.
Scratch& scratch() {
    static Scratch* s = new Scratch();  // lives to the end of the process, like the class's statics
    return *s;
}

BitmapFrontEnd& cache() { return BitmapFrontEnd::current(); }

void truncate(LumRect& r) {
    r.x = std::trunc(r.x);
    r.y = std::trunc(r.y);
    r.width = std::trunc(r.width);
    r.height = std::trunc(r.height);
}

// Unset slices give "null" while an empty list gives an empty string, so the two lead to different
// keys. The slices 4, 4, 7, 7 give "4,4,7,7".
std::string joinSlices(const Slice9& slices) {
    std::string out;
    if (!slices) return "null";
    for (size_t i = 0; i < slices->size(); ++i) {
        if (i) out += ",";
        out += std::to_string((*slices)[i]);
    }
    return out;
}

// A list that is too short reads as if filled up with zeros, which lets script code pass a list of
// any length without an out-of-range read.
int32_t sliceAt(const std::vector<int32_t>& s, size_t i) { return i < s.size() ? s[i] : 0; }

std::string whole(double v) { return runtime::formatFloat(std::trunc(v)); }

platform::Rect pixelRect(const LumRect& r) {
    return platform::Rect{int(r.x), int(r.y), int(r.width), int(r.height)};
}

// A missing or null piece counts as 0 by 0, so its neighbours take over its space: without "left",
// the middle starts at x 0.
const LumRect& pieceRect(const std::unordered_map<std::string, Ref<LumRect>>& rects, const char* key) {
    static const LumRect* none = new LumRect(0, 0, 0, 0);
    auto it = rects.find(key);
    return it != rects.end() && it->second ? *it->second : *none;
}

}  // namespace

LumUI9SliceSprite::LumUI9SliceSprite(double x, double y, const Dynamic& graphic, const LumRect* rect, Slice9 slice9,
                                     int32_t tile, bool smooth, std::string id, double ratio, LumPoint* resizePoint,
                                     int32_t ratioAxis, bool delay, int32_t color)
    : LumUISprite(x, y) {
    // The size comes from this rectangle, so a missing one is an error here. Unset slices are
    // accepted, because resize fills in a default.
    if (!rect) runtime::throwNullObject();
    set_color(color);
    _slice9 = std::move(slice9);
    _tile = tile;
    _smooth = smooth;
    const Dynamic source = graphic.isNull() ? Dynamic(DEFAULT_GRAPHIC) : graphic;
    // A string is kept as a name and its pixels are looked up at painting time. A bitmap has no
    // name of its own, so the id argument names it in the cache keys. A graphic supplies both name
    // and pixels, with an empty name if it has no key.
    if (source.isString()) {
        _asset_id = source.toString();
    } else if (auto* bitmap = source.as<BitmapData>()) {
        _asset_id = id;
        _raw_pixels = bitmap;
    } else if (auto* g = source.as<LumGraphic>()) {
        _asset_id = g->key.value_or(std::string());
        _raw_pixels = g->bitmap;
    }
    // Ratio, axis and resize point are set before the resize below because resize reads them.
    set_resize_ratio(ratio);
    resize_ratio_axis = ratioAxis;
    if (resizePoint) set_resize_point(resizePoint);
    // With delay only the size is set, after the same ratio rule that resize applies. Nothing is
    // painted until resize is called.
    if (delay) {
        Ref<LumPoint> size = U::applyResize(resize_ratio, resize_ratio_axis, rect->width, rect->height);
        set_width(size->x);
        set_height(size->y);
    } else {
        resize(rect->width, rect->height);
    }
}

LumUI9SliceSprite::~LumUI9SliceSprite() = default;

// Holds what decides the look of the finished picture. For a source "a.png", slices 4,4,7,7, size
// 100 by 50, tile mode 0 and no smoothing it is "a.png_4,4,7,7_100x50_0_false". The pixels
// themselves are not part of it, so the source name has to tell pictures apart.
std::string LumUI9SliceSprite::graphicsKey(int32_t width, int32_t height) const {
    return _asset_id + "_" + joinSlices(_slice9) + "_" + std::to_string(width) + "x" + std::to_string(height) + "_" +
           std::to_string(_tile) + "_" + (_smooth ? "true" : "false");
}

void LumUI9SliceSprite::resize(double w, double h) {
    // Raises sizes below one whole pixel, zero and negatives included, to 1 before the ratio is
    // applied: 0.6 becomes 1, while 1.9 stays as it is.
    if (std::trunc(w) < 1) w = 1;
    if (std::trunc(h) < 1) h = 1;
    // Read before the new graphic is loaded, since the shift at the end of the method needs the
    // old size.
    const double oldWidth = get_width(), oldHeight = get_height();
    Ref<LumPoint> size = U::applyResize(resize_ratio, resize_ratio_axis, w, h);
    w = size->x;
    h = size->y;
    // The graphics key and the canvas use whole pixels, so widths 100.2 and 100.6 share one
    // picture of width 100. The painting id below is still built from the unrounded size.
    const int32_t iw = int32_t(w), ih = int32_t(h);
    // Must come before the key is built, as the slices are part of it, and before painting, as
    // paintScale9 paints nothing without slices. The default is stored in the sprite and stays for
    // later resizes.
    if (!_slice9 || _slice9->empty()) _slice9 = std::vector<int32_t>{4, 4, 7, 7};
    const std::string key = graphicsKey(iw, ih);
    if (cache().get(key)) {
        loadGraphic(Dynamic(key), false, iw, ih);
    } else {
        auto canvas = runtime::make<BitmapData>(iw, ih, true, 0xFFFFFFFFu);
        Scratch& s = scratch();
        // Filled in afresh for each painting, because paintCompoundBitmap truncates this shared
        // rectangle in place.
        s.lumRect->x = 0;
        s.lumRect->y = 0;
        s.lumRect->width = w;
        s.lumRect->height = h;
        const std::string newId = makePaintScale9Id(_asset_id, _slice9, *s.lumRect);
        if (newId != paintScale9_id) {
            // Copied because the member is overwritten on the next line, while the old id is
            // needed to give its use back. On a first painting it is empty and matches no record,
            // since a painting id contains at least the underscores.
            const std::string previous = paintScale9_id;
            paintScale9_id = paintScale9(*canvas, _asset_id, _slice9, *s.lumRect, _tile, _smooth, _raw_pixels.get());
            // paintScale9 only makes sure that the record exists; counting this sprite as a user
            // of it is done here.
            if (cacheCounter) {
                auto it = cacheCounter->find(paintScale9_id);
                if (it != cacheCounter->end()) ++it->second.useCount;
            }
            // The new use is taken before the old one is given back, so shared pieces survive.
            noLongerUsingCachedID(previous);
        } else {
            // Same painting, but its picture left the graphics cache (or tile mode or
            // smoothing changed): paint again rather than show a blank canvas. The use this
            // sprite holds stays as it is.
            paintScale9(*canvas, _asset_id, _slice9, *s.lumRect, _tile, _smooth, _raw_pixels.get());
        }
        // The canvas is handed over under the key looked up above, so a sprite with the same
        // source, slices, size, tile mode and smoothing can take the first branch and skip
        // painting.
        loadGraphic(Dynamic::instance(canvas.get()), false, canvas->width(), canvas->height(), false, key);
    }
    const double dw = get_width() - oldWidth, dh = get_height() - oldHeight;
    // Moves the sprite so that the resize point stays put. Growing from 100 to 140 wide with a
    // point of 0.5 moves x by -20, which keeps the centre in place; a point of 0 keeps the left
    // edge.
    if (resize_point) {
        set_x(x - dw * resize_point->x);
        set_y(y - dh * resize_point->y);
    }
}

// Gives back this sprite's use of its painting before the base class tears down the rest.
void LumUI9SliceSprite::destroy() {
    noLongerUsingCachedID(paintScale9_id);
    LumUISprite::destroy();
}

// An unknown id is ignored, which covers a sprite that has not painted yet. When the count falls
// to zero or below, the record and its pieces are dropped.
void LumUI9SliceSprite::noLongerUsingCachedID(const std::string& id) {
    if (!cacheCounter) return;
    auto it = cacheCounter->find(id);
    if (it == cacheCounter->end()) return;
    if (--it->second.useCount <= 0) purgeSections(id);
}

// Drops the record whatever its count. Erasing a key only lets go of the cache's own reference,
// and a key with no entry, such as that of a piece without area, is simply passed over. A piece
// wanted later is cut again from the source.
void LumUI9SliceSprite::purgeSections(const std::string& id) {
    if (!cacheCounter) return;
    auto it = cacheCounter->find(id);
    if (it == cacheCounter->end()) return;
    if (it->second.subKeys && sectionCache)
        for (const std::string& k : *it->second.subKeys) sectionCache->erase(k);
    it->second.subKeys.reset();
    cacheCounter->erase(it);
}

// Tile mode and smoothing are left out: they change how pieces are painted, not which pieces are
// cut, so paintings that differ only in them share one use record. resize compares ids made here
// with the one paintScale9 returns, so both must use the same inputs.
std::string LumUI9SliceSprite::makePaintScale9Id(const std::string& sourceName, const Slice9& slice9,
                                                 const LumRect& rect) {
    return sourceName + "_" + joinSlices(slice9) + "_" + rect.toString();
}

// Names a piece by its place in the source, without the target size, so paintings of one source in
// several sizes reuse the same cuts. Fractions are dropped, so 4.0 and 4.9 give the same key; that
// lets keys recorded before truncation match those looked up after it.
std::string LumUI9SliceSprite::sectionKey(const std::string& sourceName, const LumRect& r) {
    return sourceName + "_" + whole(r.x) + "_" + whole(r.y) + "_" + whole(r.width) + "_" + whole(r.height) + "_";
}

std::string LumUI9SliceSprite::paintScale9(BitmapData& canvas, const std::string& sourceName, const Slice9& slice9,
                                           LumRect& target, int32_t tile, bool smooth, BitmapData* raw) {
    // The empty id tells the caller that nothing was painted and no record was made.
    if (!slice9) return "";
    int32_t W = 0, H = 0;
    // Only the source's size is needed here, to find the extent of the right column and bottom
    // row. Pixels passed in win over a lookup by name.
    if (raw) {
        W = raw->width();
        H = raw->height();
    } else if (Ref<BitmapData> bmp = U::getBmp(Dynamic(sourceName))) {
        W = bmp->width();
        H = bmp->height();
    } else if (Ref<LumGraphic> g = cache().get(sourceName)) {
        W = g->width;
        H = g->height;
    } else {
        // Painting goes on with a size of 0 by 0 instead of stopping. The right and bottom pieces
        // then get no positive extent, and paintBitmapSection skips them.
        RT_TRACE(Dynamic("Nine-slice source not found: " + sourceName));
    }
    const std::vector<int32_t>& s = *slice9;
    // The four numbers are two cut positions across and two down, in the order left, top, right,
    // bottom. They are not a position with a width and height.
    const double x1 = sliceAt(s, 0), y1 = sliceAt(s, 1), x2 = sliceAt(s, 2), y2 = sliceAt(s, 3);
    Scratch& sc = scratch();
    if (!sc.rects) {
        sc.rects.emplace();
        for (const char* k : kPieces) (*sc.rects)[k] = LumRect::get(0, 0, 0, 0);
    }
    // Rewrites the shared rectangles instead of making new ones. For a 16 by 16 source cut at 4,
    // 4, 7, 7 the columns are 4, 3 and 9 wide, so "top" is 3 by 4 at (4, 0) and "bottom.right" is
    // 9 by 9 at (7, 7).
    auto set = [&](const char* k, double x, double y, double w, double h) {
        LumRect& r = *(*sc.rects)[k];
        r.x = x;
        r.y = y;
        r.width = w;
        r.height = h;
    };
    set("top.left", 0, 0, x1, y1);
    set("top", x1, 0, x2 - x1, y1);
    set("top.right", x2, 0, W - x2, y1);
    set("left", 0, y1, x1, y2 - y1);
    set("middle", x1, y1, x2 - x1, y2 - y1);
    set("right", x2, y1, W - x2, y2 - y1);
    set("bottom.left", 0, y2, x1, H - y2);
    set("bottom", x1, y2, x2 - x1, H - y2);
    set("bottom.right", x2, y2, W - x2, H - y2);
    if (!cacheCounter) cacheCounter.emplace();
    // Built before painting, because paintCompoundBitmap truncates the target in place. Afterwards
    // a fractional size would give an id different from the one resize computed.
    const std::string id = makePaintScale9Id(sourceName, slice9, target);
    // An existing record is left alone so that its count of current users is kept.
    if (cacheCounter->find(id) == cacheCounter->end()) {
        PaintUseRecord record;
        record.subKeys.emplace();
        for (const char* k : kPieces) record.subKeys->push_back(sectionKey(sourceName, *(*sc.rects)[k]));
        cacheCounter->emplace(id, std::move(record));
    }
    paintCompoundBitmap(canvas, sourceName, *sc.rects, target, tile, smooth, raw);
    return id;
}

void LumUI9SliceSprite::paintCompoundBitmap(BitmapData& canvas, const std::string& sourceName,
                                            const std::unordered_map<std::string, Ref<LumRect>>& rects,
                                            LumRect& target, int32_t tile, bool smooth, BitmapData* raw) {
    truncate(target);
    // Taken after truncation, so placements are measured against whole pixels.
    const double W = target.width, H = target.height;
    const LumRect& tl = pieceRect(rects, "top.left");
    const LumRect& tr = pieceRect(rects, "top.right");
    const LumRect& t = pieceRect(rects, "top");
    const LumRect& bl = pieceRect(rects, "bottom.left");
    const LumRect& br = pieceRect(rects, "bottom.right");
    const LumRect& b = pieceRect(rects, "bottom");
    const LumRect& l = pieceRect(rects, "left");
    const LumRect& r = pieceRect(rects, "right");
    // Where one piece lands and how it repeats. With corners 4 and 9 wide on a target 100 wide,
    // the top edge gets 100 - 4 - 9 = 87 pixels. On a target 10 wide it gets -3 and is not drawn,
    // while the corners keep their size and overlap. Edges repeat only along their length; the
    // middle takes the full tile mode.
    struct Placement {
        const char* key;
        double x, y, w, h;
        int32_t tile;
    };
    // The right column spans between its own corners (the left column between the left ones).
    const Placement placements[] = {
        {"top.left", 0, 0, tl.width, tl.height, TILE_NONE},
        {"top.right", W - tr.width, 0, tr.width, tr.height, TILE_NONE},
        {"top", tl.width, 0, W - tl.width - tr.width, t.height, tile & TILE_H},
        {"bottom.left", 0, H - bl.height, bl.width, bl.height, TILE_NONE},
        {"bottom.right", W - br.width, H - br.height, br.width, br.height, TILE_NONE},
        {"bottom", bl.width, H - b.height, W - bl.width - br.width, b.height, tile & TILE_H},
        {"left", 0, tl.height, l.width, H - tl.height - bl.height, tile & TILE_V},
        {"right", W - r.width, tr.height, r.width, H - tr.height - br.height, tile & TILE_V},
        {"middle", l.width, t.height, W - l.width - r.width, H - t.height - b.height, tile},
    };
    // One rectangle serves all placements. paintBitmapSection truncates it, so its four fields are
    // set again for each piece.
    LumRect& dest = *scratch().lumRect2;
    for (const Placement& p : placements) {
        auto it = rects.find(p.key);
        if (it == rects.end() || !it->second) continue;
        dest.x = p.x;
        dest.y = p.y;
        dest.width = p.w;
        dest.height = p.h;
        paintBitmapSection(canvas, sourceName, *it->second, dest, nullptr, p.tile, smooth, raw);
    }
}

void LumUI9SliceSprite::paintBitmapSection(BitmapData& canvas, const std::string& sourceName, LumRect& sourceRect,
                                           LumRect& targetRect, BitmapData* source, int32_t tile, bool smooth,
                                           BitmapData* raw) {
    // Pixels are taken from source, else raw, else a lookup by name. This may still end up null,
    // which matters only if the piece is not cached.
    Ref<BitmapData> from(source ? source : raw);
    if (!from) from = U::getBmp(Dynamic(sourceName));
    truncate(sourceRect);
    truncate(targetRect);
    // A piece of no area (equal slices, a slice on the edge) has nothing to stretch or repeat.
    if (sourceRect.width <= 0 || sourceRect.height <= 0) return;
    // An empty name cannot tell one source from another, so such pieces are cut for this call and
    // not stored.
    const bool cached = useSectionCache && !sourceName.empty();
    std::string key;
    Ref<BitmapData> piece;
    if (cached) {
        if (!sectionCache) sectionCache.emplace();
        // Built after truncation from name and rectangle alone. A hit uses the stored pixels,
        // whatever source or raw hold, so a name must stand for one set of pixels.
        key = sectionKey(sourceName, sourceRect);
        auto it = sectionCache->find(key);
        if (it != sectionCache->end()) piece = it->second;
    }
    if (!piece) {
        if (!from) return;
        // The piece is a copy of its own, because bitmapFillRect stretches or repeats a whole
        // bitmap, not a region of one.
        piece = runtime::make<BitmapData>(int(sourceRect.width), int(sourceRect.height), true, 0x00FFFFFFu);
        piece->copyPixels(*from, pixelRect(sourceRect), 0, 0);
        if (cached) (*sectionCache)[key] = piece;
        ++bitmapsCreated;
    }
    // Tested only after the cut, so a piece with no room on this target is still cached for a
    // larger one.
    if (targetRect.width > 0 && targetRect.height > 0) {
        LumRect& r2 = *scratch().rect2;
        r2.x = targetRect.x;
        r2.y = targetRect.y;
        r2.width = targetRect.width;
        r2.height = targetRect.height;
        bitmapFillRect(canvas, r2, *piece, tile, smooth);
    }
}

// Composes the filled area in a bitmap of exactly the target size and copies it over at the end,
// so tiles that run past the edge cannot spill into neighbouring pieces.
void LumUI9SliceSprite::bitmapFillRect(BitmapData& bitmap, const LumRect& rect, const BitmapData& filler, int32_t tile,
                                       bool smooth) {
    const int rw = int(rect.width), rh = int(rect.height);
    // Besides skipping empty work, this guarantees a repeat step of at least one pixel; with a
    // step of 0 the loops below would not end.
    if (rw <= 0 || rh <= 0 || filler.width() <= 0 || filler.height() <= 0) return;
    auto work = runtime::make<BitmapData>(rw, rh, true, 0u);
    Scratch& s = scratch();
    LumMatrix& m = *s.matrix;
    // Must be a different scratch rectangle from the one paintBitmapSection passes as rect, which
    // is still read below while this one is changed.
    LumRect& region = *s.rect;
    m.identity();
    region.x = region.y = 0;
    region.width = filler.width();
    region.height = filler.height();
    // An axis that is not tiled is stretched to the full target, and the region to repeat then
    // spans that whole axis. A tiled axis keeps scale 1 and the filler's own size.
    if (!(tile & TILE_H)) {
        m.scale(rect.width / filler.width(), 1);
        region.width = rect.width;
    }
    if (!(tile & TILE_V)) {
        m.scale(1, rect.height / filler.height());
        region.height = rect.height;
    }
    // At equal size the pixels are copied directly, with no scaling or smoothing involved.
    if (rect.width == filler.width() && rect.height == filler.height())
        work->copyPixels(filler, filler.rect(), 0, 0);
    else
        drawBitmap(*work, filler, m, smooth);
    if (tile != 0) {
        LumPoint& p = *s.point;
        const platform::Rect from = pixelRect(region);
        // The first tile is already drawn, so copying starts one step on. A filler 4 wide on a
        // target 10 wide is copied to 4, 8 and 12; the last copy lies past the edge, so the loop
        // relies on copyPixels clipping it. Source and destination do not overlap, as the step
        // equals the region's width.
        if (tile & TILE_H) {
            p.set(0, 0);
            while (p.x < rect.width) {
                p.set_x(p.x + region.width);
                work->copyPixels(*work, from, int(p.x), int(p.y));
            }
        }
        // Has to follow the horizontal pass: the region is widened to the full width, so the
        // finished top row is repeated downward. In the other order only the first column of tiles
        // would be filled when both axes are tiled.
        if (tile & TILE_V) {
            p.set(0, 0);
            region.width = work->width();
            const platform::Rect column = pixelRect(region);
            while (p.y < rect.height) {
                p.set_y(p.y + region.height);
                work->copyPixels(*work, column, int(p.x), int(p.y));
            }
        }
    }
    bitmap.copyPixels(*work, work->rect(), int(rect.x), int(rect.y));
    // The work bitmap is of no use once copied, so its pixels are released now; one is made for
    // each fill.
    LumDestroyUtil::dispose(work.get());
}

// The text after the last comma also counts as a part, so three commas are needed: "4,4,7,7" gives
// four numbers, while "4,4,7" and an empty text give no value.
Slice9 LumUI9SliceSprite::getRectIntsFromString(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 4) return std::nullopt;
    std::vector<int32_t> out;
    for (const std::string& p : parts) out.push_back(runtime::parseIntPrefix(p));
    return out;
}

Ref<LumRect> LumUI9SliceSprite::getRectFromString(const std::string& text) {
    Slice9 ints = getRectIntsFromString(text);
    if (!ints) return nullptr;
    // The fixed indexes hold because a set result has exactly four entries.
    return runtime::make<LumRect>((*ints)[0], (*ints)[1], (*ints)[2], (*ints)[3]);
}

namespace {

// Anything but an array or list, null included, becomes unset slices. The length is not checked
// here; sliceAt copes with short lists.
Slice9 slicesFrom(const Dynamic& d) {
    if (!d.isArray() && !d.isList()) return std::nullopt;
    std::vector<int32_t> out;
    for (const Dynamic& v : d.arr().items) out.push_back(v.toInt());
    return out;
}

// Returns a new array, so changing it in a script leaves the sprite alone. The changed array has
// to be assigned back to the field, and it then shows at the next resize that paints.
Dynamic slicesTo(const Slice9& s) {
    if (!s) return Dynamic();
    std::vector<Dynamic> items;
    for (int32_t v : *s) items.emplace_back(v);
    return Dynamic::array(std::move(items));
}

// Treats an argument left out like one passed as null, so the wrappers below need only one test
// for both.
const Dynamic& at(runtime::Args a, size_t i) {
    static const Dynamic none;
    return i < a.size() ? a[i] : none;
}

// Raises an error for a missing argument or one of another type, because the callers dereference
// the result.
BitmapData* bitmapArg(runtime::Args a, size_t i) {
    BitmapData* b = at(a, i).as<BitmapData>();
    if (!b) runtime::throwNullObject();
    return b;
}

LumRect* rectArg(runtime::Args a, size_t i) {
    LumRect* r = at(a, i).as<LumRect>();
    if (!r) runtime::throwNullObject();
    return r;
}

// Null becomes an empty text, which as a source name keeps paintBitmapSection from caching the
// piece.
std::string textArg(runtime::Args a, size_t i) { return at(a, i).isNull() ? std::string() : at(a, i).toString(); }

}  // namespace

RT_REFLECT(LumUI9SliceSprite, "lumen.addons.ui.LumUI9SliceSprite", lumen::LumUISprite) {
    using S = LumUI9SliceSprite;
    using runtime::Args;
    using runtime::arg;
    S::staticClass().setConstructor([](Args a) {
        // The default applies to a missing or null argument, not to a zero that was passed.
        auto num = [&](size_t i, double d) { return at(a, i).isNull() ? d : at(a, i).toFloat(); };
        auto flag = [&](size_t i) { return !at(a, i).isNull() && at(a, i).toBool(); };
        // The rectangle is passed on unchecked, as the constructor itself raises the error for
        // null. The default colour is cast so that its 32 bits survive in a signed integer, as -1.
        return Ref<runtime::Object>(runtime::make<S>(num(0, 0), num(1, 0), at(a, 2), at(a, 3).as<LumRect>(), slicesFrom(at(a, 4)),
                                          int32_t(num(5, 0)), flag(6), textArg(a, 7), num(8, -1),
                                          at(a, 9).as<LumPoint>(), int32_t(num(10, 1)), flag(11),
                                          at(a, 12).isNull() ? int32_t(0xFFFFFFFF) : at(a, 12).toInt()));
    });
    b.staticField("TILE_NONE", &S::TILE_NONE)
        .staticField("TILE_V", &S::TILE_V)
        .staticField("TILE_H", &S::TILE_H)
        .staticField("TILE_BOTH", &S::TILE_BOTH)
        .staticField("bitmapsCreated", &S::bitmapsCreated)
        .staticField("useSectionCache", &S::useSectionCache)
        .rawStaticMethod("get_sectionCache",
                         [](Args) {
                             if (!S::sectionCache) return Dynamic();
                             Dynamic r = Dynamic::record();
                             // The record is a fresh copy, but its values are the cached bitmaps
                             // themselves: removing a field leaves the cache alone, while drawing
                             // on a bitmap changes later paintings.
                             for (const auto& [k, v] : *S::sectionCache)
                                 runtime::Reflect::setField(r, k, Dynamic::instance(v.get()));
                             return r;
                         })
        .rawStaticMethod("get_cacheCounter",
                         [](Args) {
                             if (!S::cacheCounter) return Dynamic();
                             Dynamic r = Dynamic::record();
                             // Counts and keys are copied out, so scripts can inspect the use
                             // records but not change them through this result.
                             for (const auto& [k, v] : *S::cacheCounter) {
                                 Dynamic keys;
                                 if (v.subKeys) {
                                     std::vector<Dynamic> items(v.subKeys->begin(), v.subKeys->end());
                                     keys = Dynamic::array(std::move(items));
                                 }
                                 runtime::Reflect::setField(
                                     r, k, Dynamic::record({{"useCount", Dynamic(v.useCount)}, {"subKeys", keys}}));
                             }
                             return r;
                         })
        .field("paintScale9_id", &S::paintScale9_id)
        .field("_slice9", [](S& s) { return slicesTo(s._slice9); }, [](S& s, const Dynamic& v) { s._slice9 = slicesFrom(v); })
        .field("_tile", &S::_tile)
        .field("_smooth", &S::_smooth)
        .field("_asset_id", &S::_asset_id)
        .field("_raw_pixels", &S::_raw_pixels)
        .method("resize", &S::resize, arg("w"), arg("h"))
        .method("destroy", &S::destroy)
        .rawMethod("noLongerUsingCachedID", [](S&, Args a) { S::noLongerUsingCachedID(textArg(a, 0)); return Dynamic(); })
        .rawMethod("purgeSections", [](S&, Args a) { S::purgeSections(textArg(a, 0)); return Dynamic(); })
        .rawStaticMethod("paintScale9",
                         [](Args a) {
                             return Dynamic(S::paintScale9(*bitmapArg(a, 0), textArg(a, 1), slicesFrom(at(a, 2)),
                                                           *rectArg(a, 3), at(a, 4).toInt(), at(a, 5).toBool(),
                                                           at(a, 6).as<BitmapData>()));
                         })
        .rawStaticMethod("paintCompoundBitmap",
                         [](Args a) {
                             // The rectangles arrive as a record of piece key to rectangle.
                             std::unordered_map<std::string, Ref<LumRect>> rects;
                             // Entries that are not rectangles are left out, and
                             // paintCompoundBitmap then treats those pieces as having no size.
                             if (at(a, 2).isRecord())
                                 for (const auto& [k, v] : at(a, 2).rec().fields)
                                     if (auto* r = v.as<LumRect>()) rects[k] = r;
                             S::paintCompoundBitmap(*bitmapArg(a, 0), textArg(a, 1), rects, *rectArg(a, 3),
                                                    at(a, 4).toInt(), at(a, 5).toBool(), at(a, 6).as<BitmapData>());
                             return Dynamic();
                         })
        .rawStaticMethod("paintBitmapSection",
                         [](Args a) {
                             // Both rectangles are truncated in place, so the script's own objects
                             // change. The two bitmaps may be null, in which case the pixels are
                             // looked up by name.
                             S::paintBitmapSection(*bitmapArg(a, 0), textArg(a, 1), *rectArg(a, 2), *rectArg(a, 3),
                                                   at(a, 4).as<BitmapData>(), at(a, 5).toInt(), at(a, 6).toBool(),
                                                   at(a, 7).as<BitmapData>());
                             return Dynamic();
                         })
        .rawStaticMethod("bitmapFillRect",
                         [](Args a) {
                             S::bitmapFillRect(*bitmapArg(a, 0), *rectArg(a, 1), *bitmapArg(a, 2), at(a, 3).toInt(),
                                               at(a, 4).toBool());
                             return Dynamic();
                         })
        .rawStaticMethod("makePaintScale9Id",
                         [](Args a) { return Dynamic(S::makePaintScale9Id(textArg(a, 0), slicesFrom(at(a, 1)), *rectArg(a, 2))); })
        .rawStaticMethod("getRectFromString",
                         [](Args a) { return Dynamic::instance(S::getRectFromString(textArg(a, 0)).get()); })
        .rawStaticMethod("getRectIntsFromString", [](Args a) { return slicesTo(S::getRectIntsFromString(textArg(a, 0))); });
}

}  // namespace lumen
