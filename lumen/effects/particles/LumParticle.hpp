#pragma once
// A sprite with a limited life: it moves each active property from a start toward an end over
// its lifespan and kills itself when its age reaches it. Emitters revive and re-emit it.

#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumColor.hpp"
#include "lumen/util/helpers/LumRange.hpp"

namespace lumen {

class LumParticle : public LumSprite {
    RT_CLASS(LumParticle)
public:
    LumParticle();
    ~LumParticle() override;

    double lifespan = 0;
    double age = 0;
    double percent = 0;
    bool autoUpdateHitbox = false;
    runtime::Ref<LumRange<LumPointRef>> velocityRange;
    runtime::Ref<LumRange<double>> angularVelocityRange;
    runtime::Ref<LumRange<LumPointRef>> scaleRange;
    runtime::Ref<LumRange<double>> alphaRange;
    runtime::Ref<LumRange<LumColor>> colorRange;
    runtime::Ref<LumRange<LumPointRef>> dragRange;
    runtime::Ref<LumRange<LumPointRef>> accelerationRange;
    runtime::Ref<LumRange<double>> elasticityRange;
    double _delta = 0;

    // Called by an emitter once the particle has its values and place.
    virtual void onEmit() {}
    void reset(double x, double y) override;
    void update(double elapsed) override;
    void destroy() override;
};

}  // namespace lumen
