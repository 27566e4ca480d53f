#pragma once
// A UI sprite painted at any size from a source image cut into nine pieces by two slice
// points: corners keep their size, edges stretch (or repeat) along their side, the middle in
// both directions.
//
// Cut pieces are shared through a class-wide section cache and a use count per painting (its
// paint id), so the pieces go when the last sprite lets the painting go. Finished pictures
// live in the engine's graphics cache under a key of source, slices, size, tile mode and
// smoothing, so sprites that look the same share one graphic. Painting uses class-wide
// scratch objects: it is not re-entrant (main thread only).

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumen/addons/ui/LumUISprite.hpp"
#include "runtime/Dynamic.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class LumMatrix;
class LumPoint;
class LumRect;

using Slice9 = std::optional<std::vector<int32_t>>;

// How many sprites hold one painting, and the section keys of its nine pieces.
struct PaintUseRecord {
    int32_t useCount = 0;
    std::optional<std::vector<std::string>> subKeys;
};

class LumUI9SliceSprite : public LumUISprite {
    RT_CLASS(LumUI9SliceSprite)
public:
    static constexpr int32_t TILE_NONE = 0x00;
    static constexpr int32_t TILE_V = 0x01;  // repeat vertically instead of stretching
    static constexpr int32_t TILE_H = 0x10;  // repeat horizontally instead of stretching
    static constexpr int32_t TILE_BOTH = 0x11;
    static const char* const DEFAULT_GRAPHIC;

    // Pieces cut so far; never reset.
    static int32_t bitmapsCreated;
    static bool useSectionCache;
    // Made on first use.
    static std::optional<std::unordered_map<std::string, runtime::Ref<platform::BitmapData>>> sectionCache;
    static std::optional<std::unordered_map<std::string, PaintUseRecord>> cacheCounter;

    // Only the rectangle's width and height are used. A null graphic is DEFAULT_GRAPHIC; a
    // bitmap is named by `id`, a graphic by its key.
    LumUI9SliceSprite(double x, double y, const runtime::Dynamic& graphic, const LumRect* rect,
                      Slice9 slice9 = std::nullopt, int32_t tile = TILE_NONE, bool smooth = false,
                      std::string id = "", double ratio = -1, LumPoint* resizePoint = nullptr,
                      int32_t ratioAxis = RESIZE_RATIO_Y, bool delay = false, int32_t color = int32_t(0xFFFFFFFF));
    ~LumUI9SliceSprite() override;

    std::string paintScale9_id;
    Slice9 _slice9;
    int32_t _tile = TILE_NONE;
    bool _smooth = false;
    std::string _asset_id;
    runtime::Ref<platform::BitmapData> _raw_pixels;

    // Repaints at the new size (at least 1 x 1, after the ratio rule), keeping the resize point.
    void resize(double w, double h) override;
    void destroy() override;
    static void noLongerUsingCachedID(const std::string& id);
    static void purgeSections(const std::string& id);

    // ---- painting ----
    // Paints the canvas and returns the paint id; an absent slice list paints nothing ("").
    static std::string paintScale9(platform::BitmapData& canvas, const std::string& sourceName, const Slice9& slice9,
                                   LumRect& target, int32_t tile = TILE_NONE, bool smooth = false,
                                   platform::BitmapData* raw = nullptr);
    static void paintCompoundBitmap(platform::BitmapData& canvas, const std::string& sourceName,
                                    const std::unordered_map<std::string, runtime::Ref<LumRect>>& rects,
                                    LumRect& target, int32_t tile = TILE_NONE, bool smooth = false,
                                    platform::BitmapData* raw = nullptr);
    static void paintBitmapSection(platform::BitmapData& canvas, const std::string& sourceName, LumRect& sourceRect,
                                   LumRect& targetRect, platform::BitmapData* source = nullptr,
                                   int32_t tile = TILE_NONE, bool smooth = false, platform::BitmapData* raw = nullptr);
    static void bitmapFillRect(platform::BitmapData& bitmap, const LumRect& rect, const platform::BitmapData& filler,
                               int32_t tile = TILE_NONE, bool smooth = false);
    static std::string makePaintScale9Id(const std::string& sourceName, const Slice9& slice9, const LumRect& rect);
    // Four comma-separated integers (a part that is none counts as 0), else nothing.
    static runtime::Ref<LumRect> getRectFromString(const std::string& text);
    static Slice9 getRectIntsFromString(const std::string& text);

    // The graphics-cache key of a picture of this sprite's source at a whole size.
    std::string graphicsKey(int32_t width, int32_t height) const;

private:
    static std::string sectionKey(const std::string& sourceName, const LumRect& r);
};

}  // namespace lumen
