#pragma once
// One finished press of a pointer: where and when it went down and came up. LumG::swipes
// lists the swipes of the current step only.

#include <cstdint>
#include <string>

#include "runtime/Object.hpp"

namespace lumen {

class LumPoint;

class LumSwipe : public runtime::Object {
    RT_CLASS(LumSwipe)
public:
    // The end time is the game object's ticks now. The start point stays the pointer's own.
    LumSwipe(int32_t ID = 0, runtime::Ref<LumPoint> startPosition = nullptr, runtime::Ref<LumPoint> endPosition = nullptr,
             int32_t startTimeInTicks = 0);
    ~LumSwipe() override;

    int32_t ID = 0;
    runtime::Ref<LumPoint> startPosition;
    runtime::Ref<LumPoint> endPosition;
    int32_t _startTimeInTicks = 0;
    int32_t _endTimeInTicks = 0;

    double get_distance() const;
    double get_radians() const;
    double get_degrees() const;
    double get_angle() const { return get_degrees(); }
    double get_duration() const;

    std::string toString() const override;
};

}  // namespace lumen
