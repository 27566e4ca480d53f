#pragma once
// A group of particles launched from a rectangle, in one burst or continuously at a period.
// Every launch property is drawn from a range setting at emission time; particles are made up
// front and recycled.

#include <cstdint>
#include <optional>

#include "lumen/effects/particles/LumParticle.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/util/helpers/LumBounds.hpp"
#include "lumen/util/helpers/LumPointRangeBounds.hpp"
#include "lumen/util/helpers/LumRangeBounds.hpp"
#include "platform/BlendMode.hpp"

namespace runtime {
class Dynamic;
class EnumInfo;
}

namespace lumen {

enum class LumEmitterMode : int32_t { SQUARE, CIRCLE };
const runtime::EnumInfo* emitterModeEnum();

class LumTypedEmitter : public LumTypedGroup<LumParticle> {
    RT_CLASS(LumTypedEmitter)
public:
    explicit LumTypedEmitter(double x = 0, double y = 0, int32_t size = 0);
    ~LumTypedEmitter() override;

    LumClass particleClass = LumClass::of<LumParticle>();
    bool emitting = false;
    double frequency = 0.1;
    std::optional<platform::BlendMode> blend;
    double x = 0, y = 0, width = 0, height = 0;
    LumEmitterMode launchMode = LumEmitterMode::CIRCLE;
    bool keepScaleRatio = false;
    runtime::Ref<LumPointRangeBounds> velocity;
    runtime::Ref<LumRangeBounds<double>> speed, angularAcceleration, angularDrag, angularVelocity, angle;
    bool ignoreAngularVelocity = false;
    runtime::Ref<LumBounds<double>> launchAngle, lifespan;
    runtime::Ref<LumPointRangeBounds> scale;
    runtime::Ref<LumRangeBounds<double>> alpha;
    runtime::Ref<LumRangeBounds<LumColor>> color;
    runtime::Ref<LumPointRangeBounds> drag, acceleration;
    runtime::Ref<LumRangeBounds<double>> elasticity;
    bool immovable = false;
    bool autoUpdateHitbox = false;
    int32_t allowCollisions = 0;
    int32_t _quantity = 0;
    bool _explode = true;
    double _timer = 0;
    int32_t _counter = 0;
    runtime::Ref<LumPoint> _point;
    bool _waitForKill = false;

    // Image: any graphic source a sprite loads. A sheet gives each particle a random frame.
    LumTypedEmitter* loadParticles(const runtime::Dynamic& graphics, int32_t quantity = 50,
                                   int32_t bakedRotationAngles = 16, bool multiple = false, bool autoBuffer = false);
    // Quantity is accepted for symmetry and unused; the particle is not added to the group.
    runtime::Ref<LumParticle> loadParticle(const runtime::Dynamic& graphics, int32_t quantity,
                                           int32_t bakedRotationAngles, bool multiple = false,
                                           bool autoBuffer = false, int32_t totalFrames = 1);
    LumTypedEmitter* makeParticles(int32_t width = 2, int32_t height = 2, int32_t color = int32_t(0xFFFFFFFF),
                                   int32_t quantity = 50);
    LumTypedEmitter* start(bool explode = true, double frequency = 0.1, int32_t quantity = 0);
    runtime::Ref<LumParticle> emitParticle();
    void explode();
    void emitContinuously(double elapsed);
    void emitParticleContinuously();
    void onFinished();
    void focusOn(LumObject* object);
    void setPosition(double x = 0, double y = 0);
    void setSize(double width = 0, double height = 0);
    bool get_solid() const;
    bool set_solid(bool solid);

    void update(double elapsed) override;
    void kill() override;
    void destroy() override;
};

}  // namespace lumen
