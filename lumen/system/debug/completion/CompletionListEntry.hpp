#pragma once
// One row of the completion list: a background showing one of two shared images (normal or
// highlighted) and the candidate's text, cut to the row's width when it is too long.

#include <cstdint>
#include <string>

#include "lumen/graphics/display/DisplaySprite.hpp"

namespace platform {
class BitmapData;
class DisplayBitmap;
class TextField;
}  // namespace platform

namespace lumen {

class CompletionListEntry : public DisplaySprite {
    RT_CLASS(CompletionListEntry)
public:
    static constexpr int32_t WIDTH = 150;
    static constexpr int32_t HEIGHT = 20;
    static constexpr uint32_t COLOR_NORMAL = 0xFF5F5F5F;
    static constexpr uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6D;
    static constexpr int32_t GUTTER = 4;
    // Shared by every row of every list, made with the first row and kept for the run.
    static runtime::Ref<platform::BitmapData> normalBitmapData;
    static runtime::Ref<platform::BitmapData> highlightBitmapData;

    CompletionListEntry();
    ~CompletionListEntry() override;

    bool selected = false;  // written through set_selected
    runtime::Ref<platform::DisplayBitmap> background;
    runtime::Ref<platform::TextField> label;

    void initBitmapDatas();
    void setItem(const std::string& item);
    bool set_selected(bool value);
};

}  // namespace lumen
