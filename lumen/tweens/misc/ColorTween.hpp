#pragma once
// A colour blended channel by channel (alpha included) from a start to an end colour, written
// into a sprite's color and alpha. Overshooting eases clamp each channel, never wrap it.

#include <cstdint>

#include "lumen/tweens/LumTween.hpp"

namespace lumen {

class ColorTween : public LumTween {
    RT_CLASS(ColorTween)
public:
    using LumTween::LumTween;

    int32_t color = 0;  // ARGB
    int32_t startColor = 0;
    int32_t endColor = 0;
    runtime::Ref<LumSprite> sprite;

    ColorTween* tween(double duration, int32_t fromColor, int32_t toColor, LumSprite* sprite = nullptr);
    void update(double elapsed) override;
    bool isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field = std::nullopt) override;
    void destroy() override;

    // The blend of two ARGB colours at `scale`.
    static int32_t interpolate(int32_t from, int32_t to, double scale);
};

}  // namespace lumen
