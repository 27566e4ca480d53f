#pragma once
// Shifts each pixel row (or column) of an image along a moving sine wave. The output is wider
// (or taller) than the input by twice the strength, and `offset` says how far it is moved back
// so that the unshifted lines stay where they were. The phase grows by `speed` times the
// elapsed seconds at each update, so the wave travels; the working bitmap is kept between
// applies and only grows.

#include <cstdint>

#include "lumen/addons/effects/chainable/ILumEffect.hpp"
#include "lumen/addons/effects/chainable/LumWaveDirection.hpp"
#include "lumen/addons/effects/chainable/LumWaveMode.hpp"

namespace lumen {

class LumRect;

class LumWaveEffect : public ILumEffect {
    RT_CLASS(LumWaveEffect)
public:
    explicit LumWaveEffect(LumWaveMode mode = LumWaveMode::ALL, int32_t strength = 10, double center = 0.5,
                           double speed = 3.0, int32_t wavelength = 5,
                           LumWaveDirection direction = LumWaveDirection::HORIZONTAL, double interlaceOffset = 0);
    ~LumWaveEffect() override;

    bool active = true;
    runtime::Ref<LumPoint> offset;  // pooled
    LumWaveMode mode = LumWaveMode::ALL;
    double speed = 3.0;          // radians of phase per second
    double center = 0.5;         // fraction of the length where START stops and END begins
    LumWaveDirection direction = LumWaveDirection::HORIZONTAL;
    int32_t wavelength = 5;      // lines per radian; 0 moves every line alike
    int32_t strength = 10;       // largest shift in pixels
    double interlaceOffset = 0;  // extra phase of odd lines, in turns; written through its setter
    double _time = 0;
    runtime::Ref<LumPoint> _flashPoint;
    runtime::Ref<LumRect> _flashRect;
    runtime::Ref<platform::BitmapData> _pixels;

    void update(double elapsed) override;
    runtime::Ref<platform::BitmapData> apply(platform::BitmapData* bitmap) override;
    void destroy() override;
    bool get_active() const override { return active; }
    LumPoint* get_offset() const override { return offset.get(); }

    // The wave's value (about -1..1) at line p; the second argument is not used.
    double calculateOffset(double p, int32_t n = 0) const;
    double get_interlaceOffset() const { return interlaceOffset; }
    // Clamped into 0..1 (NaN counts as 0).
    double set_interlaceOffset(double value);
};

}  // namespace lumen
