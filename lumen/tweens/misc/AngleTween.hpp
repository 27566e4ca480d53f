#pragma once
// An angle in degrees, written into a sprite's angle reduced modulo 360 (sign of the angle kept).

#include "lumen/tweens/LumTween.hpp"

namespace lumen {

class AngleTween : public LumTween {
    RT_CLASS(AngleTween)
public:
    using LumTween::LumTween;

    double angle = 0;  // not reduced
    runtime::Ref<LumSprite> sprite;
    double _start = 0;
    double _range = 0;

    AngleTween* tween(double fromAngle, double toAngle, double duration, LumSprite* sprite = nullptr);
    void update(double elapsed) override;
    bool isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field = std::nullopt) override;
    void destroy() override;
};

}  // namespace lumen
