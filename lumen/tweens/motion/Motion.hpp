#pragma once
// The base of the tweens that move one game object along a figure: the kind turns `scale`
// into a position x, y, and the object is placed there through setPosition. While a motion
// runs its object is immovable; the flag it had comes back when the motion ends or is
// cancelled (not when it loops).

#include "lumen/tweens/LumTween.hpp"

namespace lumen {

class Motion : public LumTween {
    RT_CLASS(Motion)
public:
    using LumTween::LumTween;

    double x = 0;
    double y = 0;
    runtime::Ref<LumObject> _object;
    bool _wasObjectImmovable = false;

    // A null object raises the null-object error.
    Motion* setObject(LumObject* object);
    void update(double elapsed) override;
    void postUpdate();
    void onEnd() override;
    bool isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field = std::nullopt) override;
    void destroy() override;

protected:
    // The base step, then the object placed at the position of the previous step.
    void stepAndPlace(double elapsed);
};

}  // namespace lumen
