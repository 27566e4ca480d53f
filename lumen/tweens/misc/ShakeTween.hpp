#pragma once
// A random jitter of a sprite's drawing offset around where it stood at set-up, along one or
// both axes, up to `intensity` times the sprite's width (x) or height (y). Destroying the
// tween puts the offset back. Draws from the engine's one shared random generator.

#include <cstdint>

#include "lumen/tweens/LumTween.hpp"

namespace lumen {

class ShakeTween : public LumTween {
    RT_CLASS(ShakeTween)
public:
    using LumTween::LumTween;

    double intensity = 0;
    int32_t axes = 0;  // LumAxes
    runtime::Ref<LumSprite> sprite;
    runtime::Ref<LumPoint> initialOffset;  // owned, never pooled

    // Without a sprite the tween runs its clock and moves nothing.
    ShakeTween* tween(LumSprite* sprite, double intensity = 0.05, double duration = 1, int32_t axes = 0x11);
    void update(double elapsed) override;
    bool isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field = std::nullopt) override;
    void destroy() override;
};

}  // namespace lumen
