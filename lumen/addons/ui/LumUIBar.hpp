#pragma once
// The engine's fill bar as a widget that can be sized and restyled: its style says which bar
// graphics to build (solid colours, gradients or images, framed or not), and every resize or
// new style rebuilds them. Starts with broadcastToLumUI false.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"
#include "lumen/ui/LumBar.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

// Every field optional; presence selects the kind of bar (see LumUIBar::resize).
struct BarStyleRecord {
    std::optional<int32_t> filledColor;
    std::optional<int32_t> emptyColor;
    std::optional<int32_t> borderColor;
    std::optional<std::vector<int32_t>> filledColors;
    std::optional<std::vector<int32_t>> emptyColors;
    std::optional<int32_t> chunkSize;
    std::optional<int32_t> gradRotation;
    // Image sources (asset keys, bitmaps or graphics); null when absent.
    runtime::Dynamic filledImgSrc;
    runtime::Dynamic emptyImgSrc;

    // The record of a script or layout (an anonymous object); null gives none.
    static std::optional<BarStyleRecord> fromDynamic(const runtime::Dynamic& record);
    runtime::Dynamic toDynamic() const;
};

class LumUIBar : public LumBar, public ILumUIWidget, public IResizable, public IHasParams {
    RT_CLASS(LumUIBar)
public:
    LumUIBar(double x = 0, double y = 0, std::optional<LumBarFillDirection> direction = std::nullopt,
             int32_t width = 100, int32_t height = 10, runtime::Dynamic parentRef = runtime::Dynamic(),
             std::string variable = "", double min = 0, double max = 100, bool showBorder = false);
    ~LumUIBar() override;

    std::optional<BarStyleRecord> style;  // written through set_style

    LUM_UI_SIZE_ACCESSORS(LumBar)

    // Sets the size and rebuilds the graphics from the style; without a style the graphics
    // already built are kept.
    void resize(double w, double h) override;
    const std::optional<BarStyleRecord>& set_style(std::optional<BarStyleRecord> value);
    runtime::Ref<LumSprite> clone() override;
};

}  // namespace lumen
