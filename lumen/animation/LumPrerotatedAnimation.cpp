/*
 * Turns an angle into the index of a baked rotation frame and pushes that index to the controller.
 * The constructor derives the number of rotations from the step; set_angle wraps the angle, rounds
 * it to the nearest step and goes through set_curIndex when the index changes.
 */
#include "lumen/animation/LumPrerotatedAnimation.hpp"

#include <cmath>

#include "lumen/animation/LumAnimationController.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {

// Halves up; anything that is not a finite count of at least one (a zero, negative or NaN
// step) gives one, so that the index arithmetic never divides by zero.
int32_t rotationCount(double baked) {
    // A step of 22.5 gives 16, a step of 7 gives 51 (51.43 rounded), and a step of 1000 gives 0,
    // which the next line turns into 1.
    const double n = std::floor(360.0 / baked + 0.5);
    if (!(n >= 1) || !std::isfinite(n)) return 1;
    // Converting a double beyond the int32_t range is undefined, so the cap comes before the cast.
    if (n > 2147483647.0) return 2147483647;
    return int32_t(n);
}

}  // namespace

LumPrerotatedAnimation::LumPrerotatedAnimation(LumAnimationController* parent, double baked)
    : LumBaseAnimation(parent, LumFrameName::shared(PREROTATED)) {
    this->baked = baked;
    rotations = rotationCount(baked);
}

double LumPrerotatedAnimation::set_angle(double value) {
    if (std::isnan(value)) throw runtime::Exception("angle must not be NaN");
    const int32_t old = curIndex;
    // fmod keeps the sign, so a negative angle is lifted by 360: -10 becomes 350. Infinite angles
    // count as 0.
    double h = std::isfinite(value) ? std::floor(std::fmod(value, 360.0)) : 0.0;
    if (h < 0) h += 360;
    const double step = std::floor(h / baked + 0.5);
    // A degenerate step maps every angle to the first frame.
    const int64_t index = std::isfinite(step) ? int64_t(step) : 0;
    // The modulo brings rounding past the last frame back to the first: 350 with a step of 22.5
    // gives step 16, and 16 % 16 is 0.
    const int32_t next = int32_t(index % rotations);
    if (next != old) set_curIndex(next);
    // Stores the angle as given, not wrapped, and after the index has moved, so code called from
    // set_curIndex still reads the old angle.
    angle = value;
    return value;
}

int32_t LumPrerotatedAnimation::set_curIndex(int32_t value) {
    curIndex = value;
    if (LumAnimationController* owner = parent.get()) {
        // Holds a counted controller until set_frameIndex returns, even if the call clears the
        // parent link. For an embedded controller this is null.
        const runtime::Ref<LumAnimationController> keep = parent.hold();
        owner->set_frameIndex(value);
    }
    return value;
}

// Only the step carries over; the copy works out its rotations again and starts at index 0 and
// angle 0.
runtime::Ref<LumBaseAnimation> LumPrerotatedAnimation::clone(LumAnimationController* newParent) {
    return runtime::make<LumPrerotatedAnimation>(newParent, baked);
}

}  // namespace lumen

namespace {
// The reflection takes a pointer to a std::string, so the constant needs an object that lasts as
// long as the class entry.
const std::string prerotatedName = lumen::LumPrerotatedAnimation::PREROTATED;
}

using lumen::LumPrerotatedAnimation;

RT_REFLECT(LumPrerotatedAnimation, "lumen.animation.LumPrerotatedAnimation", lumen::LumBaseAnimation) {
    using namespace lumen;
    using runtime::arg;
    using runtime::opt;
    b.constructor<LumAnimationController*, double>(opt("animation"), arg("baked", 0.0))
        .field("rotations", &LumPrerotatedAnimation::rotations)
        .field("baked", &LumPrerotatedAnimation::baked)
        .field("angle", &LumPrerotatedAnimation::angle)
        .property("angle", nullptr, &LumPrerotatedAnimation::set_angle)
        .method("set_angle", &LumPrerotatedAnimation::set_angle, arg("Value"))
        .staticField("PREROTATED", &prerotatedName);
}
