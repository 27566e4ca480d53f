#pragma once
// A sprite that shows a value between a minimum and a maximum as a partly filled bar: an empty
// image over the whole bar and a filled image over the part that stands for the value,
// measured from one of eight directions and snapped to whole divisions. The value is set
// directly, as a percentage, or follows a property of a parent object.
//
// Blit mode composes both images into the bar's own pixels; tile mode shows the empty image
// as the sprite's frame and draws the filled image as a second, clipped frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "platform/Rect.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Dynamic.hpp"

namespace runtime {
class EnumInfo;
}

namespace lumen {

class LumImageFrame;

enum class LumBarFillDirection : int32_t {
    LEFT_TO_RIGHT,
    RIGHT_TO_LEFT,
    TOP_TO_BOTTOM,
    BOTTOM_TO_TOP,
    HORIZONTAL_INSIDE_OUT,
    HORIZONTAL_OUTSIDE_IN,
    VERTICAL_INSIDE_OUT,
    VERTICAL_OUTSIDE_IN
};
const runtime::EnumInfo* barFillDirectionEnum();

class LumBar : public LumSprite {
    RT_CLASS(LumBar)
public:
    using Callback = runtime::Callable<void()>;

    LumBar(double x = 0, double y = 0, std::optional<LumBarFillDirection> direction = std::nullopt,
           int32_t width = 100, int32_t height = 10, runtime::Dynamic parentRef = runtime::Dynamic(),
           std::string variable = "", double min = 0, double max = 100, bool showBorder = false);
    ~LumBar() override;

    bool fixedPosition = true;
    double pxPerPercent = 0;
    runtime::Ref<LumPoint> positionOffset;
    bool killOnEmpty = false;
    double value = 0;
    double min = 0;
    double max = 100;
    double range = 100;
    double pct = 1;
    int32_t numDivisions = 100;
    Callback emptyCallback;
    Callback filledCallback;
    runtime::Dynamic parent;
    std::optional<std::string> parentVariable;
    int32_t barWidth = 100;
    int32_t barHeight = 10;
    runtime::Ref<LumImageFrame> frontFrames;
    LumBarFillDirection fillDirection = LumBarFillDirection::LEFT_TO_RIGHT;
    bool _fillHorizontal = true;
    runtime::Ref<LumFrame> _frontFrame;
    runtime::Ref<LumRect> _filledLumRect;
    runtime::Ref<platform::BitmapData> _emptyBar;
    platform::Rect _emptyBarRect;
    runtime::Ref<platform::BitmapData> _filledBar;
    platform::Rect _filledBarRect;
    int32_t _filledBarPointX = 0, _filledBarPointY = 0;
    int32_t _maxPercent = 100;

    // ---- value, range and parent ----
    void setRange(double min, double max);
    void setParent(runtime::Dynamic parentRef, const std::string& variable, bool track = false, int32_t offsetX = 0,
                   int32_t offsetY = 0);
    void trackParent(int32_t offsetX, int32_t offsetY);
    void stopTrackingParent(int32_t posX, int32_t posY);
    void updateValueFromParent();
    void setCallbacks(Callback onEmpty, Callback onFilled, bool killOnEmpty = false);
    double get_value() const { return value; }
    double set_value(double newValue);
    double get_percent() const;
    double set_percent(double newPct);
    int32_t set_numDivisions(int32_t count);
    LumBarFillDirection set_fillDirection(LumBarFillDirection direction);

    // ---- images ----
    LumBar* createFilledBar(int32_t empty, int32_t fill, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    LumBar* createColoredEmptyBar(int32_t empty, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    LumBar* createColoredFilledBar(int32_t fill, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    LumBar* createGradientBar(const std::vector<int32_t>& empty, const std::vector<int32_t>& fill, int32_t chunkSize = 1,
                              int32_t rotation = 180, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    LumBar* createGradientEmptyBar(const std::vector<int32_t>& colors, int32_t chunkSize = 1, int32_t rotation = 180,
                                   bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    LumBar* createGradientFilledBar(const std::vector<int32_t>& colors, int32_t chunkSize = 1, int32_t rotation = 180,
                                    bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
    LumBar* createImageBar(const runtime::Dynamic& empty = runtime::Dynamic(),
                           const runtime::Dynamic& fill = runtime::Dynamic(), int32_t emptyBackground = int32_t(0xFF000000),
                           int32_t fillBackground = int32_t(0xFF00FF00));
    LumBar* createImageEmptyBar(const runtime::Dynamic& empty = runtime::Dynamic(),
                                int32_t background = int32_t(0xFF000000));
    LumBar* createImageFilledBar(const runtime::Dynamic& fill = runtime::Dynamic(),
                                 int32_t background = int32_t(0xFF00FF00));
    void updateBar();
    void updateEmptyBar();
    void updateFilledBar();
    LumImageFrame* get_frontFrames() const;
    LumImageFrame* set_frontFrames(LumImageFrame* value);
    LumImageFrame* get_backFrames() const;
    LumImageFrame* set_backFrames(LumImageFrame* value);

    // The colour text of cache keys: "0x" and eight upper-case hexadecimal digits.
    static std::string colorText(int32_t color);

    // ---- re-implemented ----
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    platform::BitmapData* set_pixels(platform::BitmapData* pixels) override;
    std::string toString() const override;

private:
    runtime::Ref<platform::BitmapData> flatBitmap(int32_t color, bool showBorder, int32_t border) const;
    runtime::Ref<platform::BitmapData> gradientBitmap(const std::vector<int32_t>& colors, int32_t chunkSize,
                                                      int32_t rotation, bool showBorder, int32_t border) const;
    std::string gradientKey(const std::vector<int32_t>& colors, int32_t chunkSize, int32_t rotation) const;
    // Tile mode: the cached graphic under `key`, made by `make` when missing.
    template <class Make>
    LumGraphic* cached(const std::string& key, Make make);
    void setEmptyImage(LumGraphic* graphic);
    void setFilledImage(LumGraphic* graphic);
    void fitGraphic();
};

}  // namespace lumen
