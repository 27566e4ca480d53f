#pragma once
// Keeps the picture's aspect ratio: letterboxed (default) or cropped to fill the window.

#include "lumen/system/scaleModes/BaseScaleMode.hpp"

namespace lumen {

class RatioScaleMode : public BaseScaleMode {
    RT_CLASS(RatioScaleMode)
public:
    explicit RatioScaleMode(bool fillScreen = false);

    // false: the whole picture is visible; true: it covers the window and is cut on one axis.
    bool fillScreen = false;

    void updateGameSize(int32_t width, int32_t height) override;
};

}  // namespace lumen
