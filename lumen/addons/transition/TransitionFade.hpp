#pragma once
// The "fade" transition effect: one cover sprite in the settings' colour, picked by the signs
// of the settings' direction and moved by one tween of the settings' duration and options:
//   (0, 0)        a rectangle over the region whose alpha is tweened;
//   one axis      a band twice the region's size, half solid and half a soft edge, sliding in;
//   both axes     a 3W x 3H cover whose soft edge runs diagonally, sliding along both axes.
// Tween values are screen coordinates; the region only places the cover before the start.

#include <string>

#include "lumen/addons/transition/TransitionEffect.hpp"
#include "runtime/Dynamic.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class LumRect;
class LumSprite;
class LumTween;

class TransitionFade : public TransitionEffect {
    RT_CLASS(TransitionFade)
public:
    explicit TransitionFade(TransitionData* data);
    ~TransitionFade() override;

    runtime::Ref<LumSprite> back;
    std::string tweenStr;
    std::string tweenStr2;
    double tweenValStart = 0;
    double tweenValStart2 = 0;
    double tweenValEnd = 0;
    double tweenValEnd2 = 0;

    void destroy() override;
    void start(int32_t status) override;

    void setTweenValues(int32_t status, double dirX, double dirY);
    runtime::Ref<LumSprite> makeSprite(double dirX, double dirY, LumRect* region);
    // A new 3W x 3H bitmap in the settings' colour whose lower-right 2W x 2H alpha is the
    // scaled diagonal picture.
    runtime::Ref<platform::BitmapData> getGradient();
    void finishTween(LumTween* tween);

private:
    // The onComplete this effect put into the settings' tween options.
    runtime::Dynamic _finishTweenFn;
};

}  // namespace lumen
