#pragma once
// Drawing into a bitmap's texture instead of the window. Draws that follow land in the
// bitmap, row 0 at the top like its pixels; drawn afterwards, the bitmap shows what was drawn
// until its own pixels change (which uploads them over the drawing). The caller flushes the
// renderer before switching and sets the viewport for the new target.

namespace platform {

class BitmapData;

class RenderTarget {
public:
    RenderTarget() = delete;

    // Makes `bitmap` (null: the window) the target. False, with the window bound again, when
    // the driver cannot draw into that bitmap.
    static bool bind(BitmapData* bitmap);
};

}  // namespace platform
