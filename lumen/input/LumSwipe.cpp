/*
 * Describes one finished swipe by its two end points and its start and end ticks. Distance, angle
 * and duration are not stored but computed from those fields at each call, so a changed point or
 * tick shows up in the next answer and in toString.
 */
#include "lumen/input/LumSwipe.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Need.hpp"

namespace lumen {

namespace {
using runtime::need;
}  // namespace

// The end time is not an argument but the game's tick count at this moment, so the object has to
// be created when the swipe ends. Without a game it is 0.
LumSwipe::LumSwipe(int32_t ID, runtime::Ref<LumPoint> startPosition, runtime::Ref<LumPoint> endPosition,
                   int32_t startTimeInTicks)
    : ID(ID),
      startPosition(std::move(startPosition)),
      endPosition(std::move(endPosition)),
      _startTimeInTicks(startTimeInTicks),
      _endTimeInTicks(LumG::game ? LumG::game->ticks : 0) {}

LumSwipe::~LumSwipe() = default;

// From (10, 10) to (13, 14) the differences are -3 and -4, which gives 5.
double LumSwipe::get_distance() const {
    const LumPoint &s = need(startPosition), &e = need(endPosition);
    const double dx = s.x - e.x, dy = s.y - e.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The direction runs from start to end: (10, 10) to (10, 30) gives half of pi, or 90 degrees.
// Equal points give 0.
double LumSwipe::get_radians() const {
    const LumPoint &s = need(startPosition), &e = need(endPosition);
    return std::atan2(e.y - s.y, e.x - s.x);
}

double LumSwipe::get_degrees() const {
    constexpr double kToDegrees = 180 / 3.141592653589793;
    return get_radians() * kToDegrees;
}

double LumSwipe::get_duration() const {
    // Subtracting as unsigned avoids signed overflow when the tick counter wraps: a start of
    // 2147483600 and an end of -2147483596 still give 100, so 0.1 is returned.
    const int32_t ticks = static_cast<int32_t>(static_cast<uint32_t>(_endTimeInTicks) - static_cast<uint32_t>(_startTimeInTicks));
    return ticks / 1000.0;
}

std::string LumSwipe::toString() const {
    using runtime::Dynamic;
    return LumStringUtil::getDebugString({
        LabelValuePair::weak("ID", Dynamic(ID)),
        LabelValuePair::weak("start", Dynamic::instance(startPosition.get())),
        LabelValuePair::weak("end", Dynamic::instance(endPosition.get())),
        LabelValuePair::weak("distance", Dynamic(get_distance())),
        LabelValuePair::weak("degrees", Dynamic(get_degrees())),
        LabelValuePair::weak("duration", Dynamic(get_duration())),
    });
}

}  // namespace lumen

using lumen::LumPoint;
using lumen::LumSwipe;
using runtime::opt;

RT_REFLECT(LumSwipe, "lumen.input.LumSwipe", void) {
    b.constructor<int32_t, runtime::Ref<LumPoint>, runtime::Ref<LumPoint>, int32_t>(opt("ID"), opt("StartPosition"),
                                                                                 opt("EndPosition"),
                                                                                 opt("StartTimeInTicks"))
        .field("ID", &LumSwipe::ID)
        .field("startPosition", &LumSwipe::startPosition)
        .field("endPosition", &LumSwipe::endPosition)
        .field("_startTimeInTicks", &LumSwipe::_startTimeInTicks)
        .field("_endTimeInTicks", &LumSwipe::_endTimeInTicks)
        .property("distance", &LumSwipe::get_distance)
        .property("radians", &LumSwipe::get_radians)
        .property("degrees", &LumSwipe::get_degrees)
        .property("angle", &LumSwipe::get_angle)
        .property("duration", &LumSwipe::get_duration)
        .method("toString", &LumSwipe::toString);
}
