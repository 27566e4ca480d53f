/*
 * Draws a scroll bar as two stretched bitmaps, a fixed background and a handle whose size and
 * position updateHandle derives from the list's window of visible items. It only displays the
 * position and handles no input.
 */
#include "lumen/system/debug/completion/CompletionListScrollBar.hpp"

#include <algorithm>

#include "platform/BitmapData.hpp"
#include "platform/DisplayBitmap.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

CompletionListScrollBar::CompletionListScrollBar(int32_t x_, int32_t y_, int32_t width, int32_t height) {
    x = x_;
    y = y_;
    background_ = runtime::make<platform::DisplayBitmap>(runtime::make<platform::BitmapData>(width, height, true, BG_COLOR));
    addChild(background_.get());
    // One pixel high, so that scaleY is the handle's height in pixels.
    handle = runtime::make<platform::DisplayBitmap>(runtime::make<platform::BitmapData>(width, 1, true, HANDLE_COLOR));
    addChild(handle.get());
}

CompletionListScrollBar::~CompletionListScrollBar() = default;

void CompletionListScrollBar::updateHandle(int32_t lowerVisibleIndex, int32_t itemCount, int32_t entryCount) {
    const platform::BitmapData* bg = background_->bitmapData.get();
    const double h = (bg ? bg->height() : 0) * background_->scaleY;
    if (itemCount <= 0) {
        // Nothing to show (the list is closed then): the handle fills the bar.
        handle->scaleY = h;
        handle->y = 0;
        return;
    }
    // With a bar of 100 pixels, 20 items and 5 rows, a step is 5 and the handle 25 high; a window
    // starting at item 15 puts it at 75, ending exactly at the bottom.
    const double step = h / itemCount;
    // With fewer items than rows the product exceeds the bar: 4 items in 5 rows give 125, cut to
    // 100.
    handle->scaleY = std::min(step * entryCount, h);
    double top = step * lowerVisibleIndex;
    if (top < 0) top = 0;
    if (top > h - handle->scaleY) top = h - handle->scaleY;
    handle->y = top;
}

}  // namespace lumen

using lumen::CompletionListScrollBar;

RT_REFLECT(CompletionListScrollBar, "lumen.system.debug.completion.CompletionListScrollBar", lumen::DisplaySprite) {
    b.constructor<int32_t, int32_t, int32_t, int32_t>(runtime::arg("x", 0), runtime::arg("y", 0), runtime::arg("width", 0),
                                                      runtime::arg("height", 0))
        .field("handle", &CompletionListScrollBar::handle)
        .method("updateHandle", &CompletionListScrollBar::updateHandle, runtime::arg("lowerVisibleIndex"),
                runtime::arg("itemCount"), runtime::arg("entryCount"));
}
