/*
 * Makes collections that hold a single frame of a graphic, and hands out an existing one when the
 * graphic already has a match. The factories look first with findFrame or findEmptyFrame; on a
 * miss they make a collection, whose base constructor files it on the graphic, and add its one
 * frame. The variants with spaces and borders first get a padded graphic from the bitmap cache,
 * then go the same way. Look-ups hand weak rectangles and points back to their pool, so a caller
 * who needs one afterwards has to clear its flag before the call.
 */
#include "lumen/graphics/frames/LumImageFrame.hpp"

#include <cmath>

#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumBitmapDataUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

namespace {

// The bound itself still counts as equal.
bool near(double a, double b) { return std::fabs(a - b) <= LumPoint::EPSILON; }

// Null for a destroyed collection, an empty one or one whose first entry is null. The pointer is
// borrowed from the collection.
LumFrame* firstFrame(const LumFramesCollection& c) {
    return c.hasFrames() && !c.frames.empty() ? c.frames.front().get() : nullptr;
}

// The equality of `equals`, for any collection filed under IMAGE.
bool sameRegionAndBorder(const LumFramesCollection& c, const LumRect& region, const LumPoint& border) {
    const LumFrame* frame = firstFrame(c);
    if (!frame || !frame->frame) return false;
    const LumRect& r = *frame->frame;
    if (!(near(region.x, r.x) && near(region.y, r.y) && near(region.width, r.width) && near(region.height, r.height)))
        return false;
    // A collection without a border matches nothing, not even (0, 0).
    return c.border && near(border.x, c.border->x) && near(border.y, c.border->y);
}

// Collections of other kinds filed under IMAGE are candidates too; they are handed out only
// when they are single-image collections.
Ref<LumImageFrame> asImage(const Ref<LumFramesCollection>& c) {
    return Ref<LumImageFrame>(dynamic_cast<LumImageFrame*>(c.get()));
}

}  // namespace

// Always files under IMAGE, the kind both look-ups search.
LumImageFrame::LumImageFrame(Ref<LumGraphic> graphic, Ref<LumPoint> frameBorder)
    : LumFramesCollection(std::move(graphic), LumFrameCollectionType::IMAGE, std::move(frameBorder)) {}

LumFrame* LumImageFrame::get_frame() const { return firstFrame(*this); }

// ---- look-ups ----

Ref<LumImageFrame> LumImageFrame::findFrame(LumGraphic* graphic, LumRect* region, LumPoint* frameBorder) {
    if (!graphic || !region) runtime::throwNullObject();
    // No border is compared as (0, 0), the border the base constructor gives a collection made
    // without one.
    const LumPoint zero(0, 0);
    const LumPoint& b = frameBorder ? *frameBorder : zero;
    Ref<LumImageFrame> result;
    for (const Ref<LumFramesCollection>& c : graphic->getFramesCollections(LumFrameCollectionType::IMAGE)) {
        if (!c) continue;
        LumFrame* frame = firstFrame(*c);
        // Empty frames are left to findEmptyFrame. A collection whose frame was destroyed is
        // passed over, so the caller cuts a new one.
        if (frame && sameRegionAndBorder(*c, *region, b) && frame->type != LumFrameType::EMPTY && c->intact()) {
            // A match of another kind leaves the result null and the search goes on.
            if ((result = asImage(c))) break;
        }
    }
    // Handed back only after the loop, which reads both for each candidate. A weak argument must
    // not be used by the caller after this.
    region->putWeak();
    if (frameBorder) frameBorder->putWeak();
    return result;
}

// Compares sourceSize because addEmptyFrame gives the frame a rectangle of zeros. The sizes must
// be exactly equal, without the tolerance findFrame allows.
Ref<LumImageFrame> LumImageFrame::findEmptyFrame(LumGraphic* graphic, LumRect* size) {
    if (!graphic || !size) runtime::throwNullObject();
    Ref<LumImageFrame> result;
    for (const Ref<LumFramesCollection>& c : graphic->getFramesCollections(LumFrameCollectionType::IMAGE)) {
        if (!c) continue;
        LumFrame* frame = firstFrame(*c);
        if (frame && frame->type == LumFrameType::EMPTY && c->intact() && frame->sourceSize && frame->sourceSize->x == size->width &&
            frame->sourceSize->y == size->height) {
            if ((result = asImage(c))) break;
        }
    }
    size->putWeak();
    return result;
}

// Unlike findFrame, a null border is refused here rather than taken as (0, 0).
bool LumImageFrame::equals(LumRect* region, LumPoint* frameBorder) const {
    if (!region || !frameBorder) runtime::throwNullObject();
    const bool result = sameRegionAndBorder(*this, *region, *frameBorder);
    region->putWeak();
    frameBorder->putWeak();
    return result;
}

// ---- factories ----

Ref<LumImageFrame> LumImageFrame::fromImage(const runtime::Dynamic& source) { return fromRectangle(source); }

Ref<LumImageFrame> LumImageFrame::fromRectangle(const runtime::Dynamic& source, Ref<LumRect> region) {
    Ref<LumGraphic> graphic = BitmapFrontEnd::current().add(source, false, std::nullopt);
    return fromGraphic(graphic, std::move(region));
}

// Takes over the region: on a miss it becomes the new frame's rectangle and is completed and cut
// in place, so the caller's object changes too.
Ref<LumImageFrame> LumImageFrame::fromGraphic(Ref<LumGraphic> graphic, Ref<LumRect> region) {
    if (!graphic) return nullptr;
    // The look-up uses the region as given: a zero width or height is completed only below,
    // so such a region never finds the collection an earlier call made from it.
    if (region) {
        region->_weak = false;  // the region becomes the frame's own: never handed back by a read
        if (Ref<LumImageFrame> found = findFrame(graphic.get(), region.get())) return found;
    } else {
        LumRect whole(0, 0, graphic->width, graphic->height);
        if (Ref<LumImageFrame> found = findFrame(graphic.get(), &whole)) return found;
    }
    Ref<LumImageFrame> collection = runtime::make<LumImageFrame>(graphic);
    if (!region) {
        // A rectangle from the pool, as the frame keeps it beyond this call, which the local
        // `whole` would not outlast.
        region = LumRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // Zero means "up to the edge": with x 30 in a graphic 100 wide, the width becomes 70.
        if (region->width == 0) region->width = graphic->width - region->x;
        if (region->height == 0) region->height = graphic->height - region->y;
    }
    collection->addSpriteSheetFrame(region);
    return collection;
}

// The border of the source's collection is not carried over: the look-up asks for (0, 0) and a new
// collection gets the same.
Ref<LumImageFrame> LumImageFrame::fromFrame(LumFrame* source) {
    if (!source || !source->frame) runtime::throwNullObject();
    Ref<LumGraphic> graphic = source->parent;
    if (!graphic) runtime::throwNullObject();
    const LumRect& r = *source->frame;
    if (Ref<LumImageFrame> found = findFrame(graphic.get(), source->frame.get())) return found;
    Ref<LumImageFrame> collection = runtime::make<LumImageFrame>(graphic);
    // A copy, so that the new frame and the source don't share one rectangle, which
    // addSpriteSheetFrame cuts in place.
    collection->addSpriteSheetFrame(LumRect::get(r.x, r.y, r.width, r.height));
    return collection;
}

Ref<LumImageFrame> LumImageFrame::fromEmptyFrame(Ref<LumGraphic> graphic, LumRect* size) {
    if (!graphic || !size) return nullptr;
    const bool weakSize = size->_weak;
    // Otherwise findEmptyFrame would hand a weak size back to the pool before addEmptyFrame reads
    // it.
    size->_weak = false;  // read twice below; handed back once at the end
    Ref<LumImageFrame> result = findEmptyFrame(graphic.get(), size);
    if (!result) {
        result = runtime::make<LumImageFrame>(graphic);
        result->addEmptyFrame(size);
    }
    if (weakSize) size->put();
    return result;
}

// Gets the padded copy of the bitmap, takes the whole of it as one frame, then has addBorder
// derive the collection with the border. Null when the source yields no graphic or no bitmap.
Ref<LumImageFrame> LumImageFrame::fromBitmapAddSpacesAndBorders(const runtime::Dynamic& source, LumPoint* frameBorder,
                                                               LumRect* region) {
    if (!frameBorder) runtime::throwNullObject();
    BitmapFrontEnd& cache = BitmapFrontEnd::current();
    Ref<LumGraphic> graphic = cache.add(source, false, std::nullopt);
    if (!graphic || !graphic->bitmap) return nullptr;
    // The key is made from the source's key, the border and the region, so asking again with the
    // same three finds the padded graphic and skips the copying of pixels.
    const std::string key =
        cache.getKeyWithSpacesAndBorders(graphic->key.value_or("null"), nullptr, nullptr, frameBorder, region);
    Ref<LumGraphic> bordered(cache.get(key));
    if (!bordered) {
        Ref<BitmapData> copy =
            LumBitmapDataUtil::addSpacesAndBorders(*graphic->bitmap, nullptr, nullptr, frameBorder, region);
        bordered = cache.add(runtime::Dynamic(copy), false, key);
    }
    // The key and the copy both read the region, so it is handed back only after them.
    if (region) region->putWeak();
    Ref<LumImageFrame> whole = fromGraphic(bordered);
    if (!whole) return nullptr;
    // The cast relies on LumImageFrame::addBorder, which returns a LumImageFrame whether it finds
    // one or makes one.
    return Ref<LumImageFrame>(static_cast<LumImageFrame*>(whole->addBorder(frameBorder).get()));
}

// The frame is first painted into a bitmap of its own, so no region is passed on.
Ref<LumImageFrame> LumImageFrame::fromFrameAddSpacesAndBorders(LumFrame* frame, LumPoint* frameBorder) {
    if (!frame || !frameBorder) runtime::throwNullObject();
    Ref<BitmapData> painted = frame->paint();
    return fromBitmapAddSpacesAndBorders(runtime::Dynamic(painted), frameBorder);
}

// ---- derived collections ----

Ref<LumFramesCollection> LumImageFrame::addBorder(LumPoint* add) {
    if (!add || !border) runtime::throwNullObject();
    LumFrame* frame = get_frame();
    if (!frame || !frame->frame || !parent) runtime::throwNullObject();
    // Borders add up: (1, 1) here and (2, 2) added look for, or make, a collection with (3, 3).
    Ref<LumPoint> combined = LumPoint::get(border->x + add->x, border->y + add->y);
    if (Ref<LumImageFrame> found = findFrame(parent.get(), frame->frame.get(), combined.get())) {
        // Needed only for the look-up in this case, so it goes back to the pool. On a miss it
        // becomes the new collection's border and must not be put back.
        combined->put();
        add->putWeak();
        return found;
    }
    Ref<LumImageFrame> collection = runtime::make<LumImageFrame>(parent, combined);
    collection->pushFrame(frame->setBorderTo(add));
    // Handed back last, since setBorderTo still reads it.
    add->putWeak();
    return collection;
}

void LumImageFrame::destroy() { LumFramesCollection::destroy(); }

}  // namespace lumen

using lumen::LumImageFrame;

// Arguments declared with opt may be left out: without a region fromGraphic takes the whole
// graphic, and without a border findFrame compares with (0, 0).
RT_REFLECT(LumImageFrame, "lumen.graphics.frames.LumImageFrame", lumen::LumFramesCollection) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<runtime::Ref<lumen::LumGraphic>, runtime::Ref<lumen::LumPoint>>(opt("parent"), opt("border"))
        .property("frame", &LumImageFrame::get_frame, nullptr)
        .method("get_frame", &LumImageFrame::get_frame)
        .method("equals", &LumImageFrame::equals, arg("rect"), arg("border"))
        .method("addBorder", &LumImageFrame::addBorder, arg("border"))
        .method("destroy", &LumImageFrame::destroy)
        .staticMethod("fromImage", &LumImageFrame::fromImage, arg("source"))
        .staticMethod("fromRectangle", &LumImageFrame::fromRectangle, arg("source"), opt("region"))
        .staticMethod("fromGraphic", &LumImageFrame::fromGraphic, arg("graphic"), opt("region"))
        .staticMethod("fromFrame", &LumImageFrame::fromFrame, arg("source"))
        .staticMethod("fromEmptyFrame", &LumImageFrame::fromEmptyFrame, opt("graphic"), opt("frameRect"))
        .staticMethod("fromBitmapAddSpacesAndBorders", &LumImageFrame::fromBitmapAddSpacesAndBorders, arg("source"),
                      arg("border"), opt("region"))
        .staticMethod("fromFrameAddSpacesAndBorders", &LumImageFrame::fromFrameAddSpacesAndBorders, arg("source"),
                      arg("border"))
        .staticMethod("findFrame", &LumImageFrame::findFrame, arg("graphic"), arg("frameRect"), opt("frameBorder"))
        .staticMethod("findEmptyFrame", &LumImageFrame::findEmptyFrame, arg("graphic"), arg("frameRect"));
}
