#pragma once
// The thin bar at the completion list's right edge; its handle shows which part of the
// candidates the rows show.

#include <cstdint>

#include "lumen/graphics/display/DisplaySprite.hpp"

namespace platform {
class DisplayBitmap;
}

namespace lumen {

class CompletionListScrollBar : public DisplaySprite {
    RT_CLASS(CompletionListScrollBar)
public:
    static constexpr uint32_t BG_COLOR = 0xFF444444;
    static constexpr uint32_t HANDLE_COLOR = 0xFF222222;

    CompletionListScrollBar(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);
    ~CompletionListScrollBar() override;

    // One pixel high, stretched to its height by its vertical scale.
    runtime::Ref<platform::DisplayBitmap> handle;

    void updateHandle(int32_t lowerVisibleIndex, int32_t itemCount, int32_t entryCount);

private:
    runtime::Ref<platform::DisplayBitmap> background_;
};

}  // namespace lumen
