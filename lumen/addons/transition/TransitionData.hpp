#pragma once
// The settings of one transition: which effect, its colour, length, sweep direction, the part
// of the screen it covers, the options of its tween and, for tiles, the tile sheet. Shared by
// reference: every state built while a class-wide default is set points at the same object,
// and the effects write into it (the fade its tween's onComplete, the tiles a missing
// tileData).
//
// tileData is a record read entry by entry: asset (graphic source or null: the built-in
// diamond), width, height (frame size and grid step), frameRate (absent: 40).
// tweenOptions is a tween options record (onComplete, ease, ...).

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumPoint;
class LumRect;

class TransitionData : public runtime::Object, public ILumDestroyable {
    RT_CLASS(TransitionData)
public:
    // Missing direction: a new (0, 0); missing region: a new rectangle as large as the game now.
    explicit TransitionData(std::optional<std::string> type = std::nullopt, std::optional<int32_t> color = std::nullopt,
                            std::optional<double> duration = std::nullopt, LumPoint* direction = nullptr,
                            runtime::Dynamic tileData = {}, LumRect* region = nullptr);
    ~TransitionData() override;

    std::string type;
    runtime::Dynamic tileData;
    int32_t color = int32_t(0xFFFFFFFF);
    double duration = 1.0;
    runtime::Ref<LumPoint> direction;
    runtime::Dynamic tweenOptions;
    runtime::Ref<LumRect> region;

    // Drops the tile data, direction, options and region; type, colour and duration stay.
    void destroy() override;
};

}  // namespace lumen
