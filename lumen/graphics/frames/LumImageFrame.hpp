#pragma once
// The frames collection of type IMAGE that holds exactly one frame: a whole image, one
// rectangle of it, or an empty frame of a given size. The factories hand out a collection
// already filed on the graphic for the same rectangle and border instead of cutting another.
//
// A region handed to fromGraphic becomes the new frame's region (completed in place when its
// width or height is 0); when an existing collection is handed out it is not kept. Weak
// points and rectangles given to the look-ups and to addBorder are only read, then go back to
// their pool.

#include "lumen/graphics/frames/LumFramesCollection.hpp"

namespace runtime {
class Dynamic;
}

namespace lumen {

class LumImageFrame : public LumFramesCollection {
    RT_CLASS(LumImageFrame)
public:
    explicit LumImageFrame(runtime::Ref<LumGraphic> parent, runtime::Ref<LumPoint> border = nullptr);

    // The one frame; null when the collection holds none.
    LumFrame* get_frame() const;

    // A source is anything the bitmap cache's add accepts.
    static runtime::Ref<LumImageFrame> fromImage(const runtime::Dynamic& source);
    static runtime::Ref<LumImageFrame> fromRectangle(const runtime::Dynamic& source,
                                                     runtime::Ref<LumRect> region = nullptr);
    static runtime::Ref<LumImageFrame> fromGraphic(runtime::Ref<LumGraphic> graphic,
                                                   runtime::Ref<LumRect> region = nullptr);
    // One frame over the source frame's region: no name, offset (0, 0), source size = region size.
    static runtime::Ref<LumImageFrame> fromFrame(LumFrame* source);
    // Only the size's width and height are read; it stays the caller's.
    static runtime::Ref<LumImageFrame> fromEmptyFrame(runtime::Ref<LumGraphic> graphic, LumRect* size);
    // The region (whole image when absent) copied with a border of repeated edge pixels,
    // cached under the bordered key; the frame shows exactly the source region.
    static runtime::Ref<LumImageFrame> fromBitmapAddSpacesAndBorders(const runtime::Dynamic& source,
                                                                     LumPoint* border, LumRect* region = nullptr);
    static runtime::Ref<LumImageFrame> fromFrameAddSpacesAndBorders(LumFrame* frame, LumPoint* border);

    // Collections filed under IMAGE whose first frame is not EMPTY and matches region and border.
    static runtime::Ref<LumImageFrame> findFrame(LumGraphic* graphic, LumRect* region,
                                                 LumPoint* border = nullptr);
    // The first EMPTY frame of exactly the size's width and height; the border is not compared.
    static runtime::Ref<LumImageFrame> findEmptyFrame(LumGraphic* graphic, LumRect* size);
    bool equals(LumRect* region, LumPoint* border) const;

    runtime::Ref<LumFramesCollection> addBorder(LumPoint* border) override;
    void destroy() override;
};

}  // namespace lumen
