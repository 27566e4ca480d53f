/*
 * Computes the easing curves that shape a tween's progress, and pairs each with its name in one
 * table, kEases. Lookup by name, listing and script registration all read that table, so an ease
 * left out of it cannot be reached by name. Apart from t the curves depend only on shared mutable
 * constants: assigning one changes the bounce, elastic or quarter-sine curves from the next call
 * on.
 */
#include "lumen/tweens/LumEase.hpp"

#include <cmath>
#include <cstring>
#include <numbers>

#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
constexpr double kPi = std::numbers::pi;

// S and R: the smooth-step and smoother-step curves.
double smooth(double x) { return (3 - 2 * x) * x * x; }
// At 0.5 this gives (0.5 * -12 + 10) * 0.125 = 0.5, the midpoint smootherStepIn and
// smootherStepOut rely on.
double smoother(double x) { return (x * (6 * x - 15) + 10) * x * x * x; }

// Four parabolas of equal steepness, chosen by where x falls; each reaches 1 where the next takes
// over. For x = 0.5 the second applies: d is 0.5 - 0.5455 = -0.0455, giving 0.0156 + 0.75 =
// 0.7656.
double bounce(double x) {
    if (x < LumEase::B1) return 7.5625 * x * x;
    if (x < LumEase::B2) {
        const double d = x - LumEase::B3;
        return 7.5625 * d * d + 0.75;
    }
    if (x < LumEase::B4) {
        const double d = x - LumEase::B5;
        return 7.5625 * d * d + 0.9375;
    }
    const double d = x - LumEase::B6;
    return 7.5625 * d * d + 0.984375;
}

// Shifts the sine so the curve meets its resting end: with amplitude 1 and period 0.4 the phase is
// 0.1, and elasticOut(0) is sin(-pi/2) + 1 = 0. An amplitude smaller than 1 in size puts asin
// outside its domain and gives NaN.
double elasticPhase() {
    return LumEase::ELASTIC_PERIOD / (2 * kPi) * std::asin(1 / LumEase::ELASTIC_AMPLITUDE);
}
}  // namespace

double LumEase::PI2 = kPi * 0.5;
double LumEase::EL = kPi * 2 / 0.45;
// B1, B2 and B4 bound the bounce pieces; B3, B5 and B6 are the centres of the last three. They
// have to change together, or the pieces no longer meet.
double LumEase::B1 = 1 / 2.75;
double LumEase::B2 = 2 / 2.75;
double LumEase::B3 = 1.5 / 2.75;
double LumEase::B4 = 2.5 / 2.75;
double LumEase::B5 = 2.25 / 2.75;
double LumEase::B6 = 2.625 / 2.75;
double LumEase::ELASTIC_AMPLITUDE = 1;
double LumEase::ELASTIC_PERIOD = 0.4;

double LumEase::linear(double t) { return t; }
double LumEase::quadIn(double t) { return t * t; }
double LumEase::quadOut(double t) { return -t * (t - 2); }
double LumEase::quadInOut(double t) {
    if (t <= 0.5) return t * t + t * t;
    const double u = t - 1;
    return 1 - (u * u + u * u);
}
double LumEase::cubeIn(double t) { return t * t * t; }
double LumEase::cubeOut(double t) {
    const double u = t - 1;
    return u * u * u + 1;
}
double LumEase::cubeInOut(double t) {
    if (t <= 0.5) return t * t * t * 4;
    const double u = t - 1;
    return u * u * u * 4 + 1;
}
double LumEase::quartIn(double t) { return t * t * t * t; }
double LumEase::quartOut(double t) {
    const double u = t - 1;
    return 1 - u * u * u * u;
}
double LumEase::quartInOut(double t) {
    if (t <= 0.5) return t * t * t * t * 8;
    const double u = t * 2 - 2;
    return (1 - u * u * u * u) * 0.5 + 0.5;
}
double LumEase::quintIn(double t) { return t * t * t * t * t; }
double LumEase::quintOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}
double LumEase::quintInOut(double t) {
    const double u = t * 2;
    if (u < 1) return u * u * u * u * u * 0.5;
    const double v = u - 2;
    return (v * v * v * v * v + 2) * 0.5;
}
// Stretches the first half of the curve: smooth(0.5) is 0.5, so doubling reaches 1 at t = 1.
// smoothStepOut takes the second half and subtracts 1 to begin at 0.
double LumEase::smoothStepIn(double t) { return 2 * smooth(t * 0.5); }
double LumEase::smoothStepOut(double t) { return 2 * smooth(t * 0.5 + 0.5) - 1; }
double LumEase::smoothStepInOut(double t) { return smooth(t); }
double LumEase::smootherStepIn(double t) { return 2 * smoother(t * 0.5); }
double LumEase::smootherStepOut(double t) { return 2 * smoother(t * 0.5 + 0.5) - 1; }
double LumEase::smootherStepInOut(double t) { return smoother(t); }
double LumEase::sineIn(double t) { return 1 - std::cos(t * PI2); }
double LumEase::sineOut(double t) { return std::sin(t * PI2); }
double LumEase::sineInOut(double t) { return 0.5 - std::cos(t * kPi) * 0.5; }
// bounceOut turned about the centre: bounceIn(0.5) is 1 - 0.7656 = 0.2344.
double LumEase::bounceIn(double t) { return 1 - bounce(1 - t); }
double LumEase::bounceOut(double t) { return bounce(t); }
double LumEase::bounceInOut(double t) {
    if (t < 0.5) return (1 - bounce(1 - t * 2)) * 0.5;
    return bounce(t * 2 - 1) * 0.5 + 0.5;
}
// t beyond 1 makes the square root's argument negative and the result NaN.
double LumEase::circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }
double LumEase::circOut(double t) {
    const double u = t - 1;
    return std::sqrt(1 - u * u);
}
double LumEase::circInOut(double t) {
    if (t <= 0.5) return (std::sqrt(1 - t * t * 4) - 1) * -0.5;
    const double u = t * 2 - 2;
    return (std::sqrt(1 - u * u) + 1) * 0.5;
}
// Begins at 2^-10, about 0.001, rather than 0; expoOut(1) falls short of 1 by the same amount.
// LumTween::update sets the exact end value itself.
double LumEase::expoIn(double t) { return std::pow(2, (t - 1) * 10); }
double LumEase::expoOut(double t) { return 1 - std::pow(2, t * -10); }
double LumEase::expoInOut(double t) {
    const double u = t * 2 - 1;
    if (t < 0.5) return std::pow(2, u * 10) * 0.5;
    return (2 - std::pow(2, u * -10)) * 0.5;
}
// Dips below 0 before rising: backIn(0.5) is (1.35079 - 1.70158) * 0.25, about -0.088.
double LumEase::backIn(double t) { return (t * 2.70158 - 1.70158) * (t * t); }
double LumEase::backOut(double t) {
    const double u = t - 1;
    return 1 - (u * -2.70158 - 1.70158) * (u * u);
}
double LumEase::backInOut(double t) {
    const double u = t * 2;
    if (u < 1) return (u * 2.70158 - 1.70158) * (u * u) * 0.5;
    const double v = u - 2;
    return (1 - (v * -2.70158 - 1.70158) * (v * v)) * 0.5 + 0.5;
}
double LumEase::elasticIn(double t) {
    const double u = t - 1;
    return -(std::pow(2, u * 10) * ELASTIC_AMPLITUDE * std::sin((u - elasticPhase()) * (2 * kPi) / ELASTIC_PERIOD));
}
double LumEase::elasticOut(double t) {
    return std::pow(2, t * -10) * ELASTIC_AMPLITUDE * std::sin((t - elasticPhase()) * (2 * kPi) / ELASTIC_PERIOD) + 1;
}
// Leaves ELASTIC_AMPLITUDE out, so only the period tunes it. At t = 0.5 the sine is -1 and both
// branches give 0.5.
double LumEase::elasticInOut(double t) {
    const double u = t - 0.5;
    const double q = ELASTIC_PERIOD * 0.25;
    if (t < 0.5) return std::sin((2 * kPi) * (u - q) / ELASTIC_PERIOD) * std::pow(2, u * 10) * -0.5;
    return std::sin((2 * kPi) * (u - q) / ELASTIC_PERIOD) * std::pow(2, u * -10) * 0.5 + 1;
}

// Name and function come from one token, so an entry cannot pair a curve with another's name.
#define LUM_EASE(n) {#n, &LumEase::n}
const LumEase::Named kEases[] = {
    LUM_EASE(linear),         LUM_EASE(quadIn),          LUM_EASE(quadOut),           LUM_EASE(quadInOut),
    LUM_EASE(cubeIn),         LUM_EASE(cubeOut),         LUM_EASE(cubeInOut),         LUM_EASE(quartIn),
    LUM_EASE(quartOut),       LUM_EASE(quartInOut),      LUM_EASE(quintIn),           LUM_EASE(quintOut),
    LUM_EASE(quintInOut),     LUM_EASE(smoothStepIn),    LUM_EASE(smoothStepOut),     LUM_EASE(smoothStepInOut),
    LUM_EASE(smootherStepIn), LUM_EASE(smootherStepOut), LUM_EASE(smootherStepInOut), LUM_EASE(sineIn),
    LUM_EASE(sineOut),        LUM_EASE(sineInOut),       LUM_EASE(bounceIn),          LUM_EASE(bounceOut),
    LUM_EASE(bounceInOut),    LUM_EASE(circIn),          LUM_EASE(circOut),           LUM_EASE(circInOut),
    LUM_EASE(expoIn),         LUM_EASE(expoOut),         LUM_EASE(expoInOut),         LUM_EASE(backIn),
    LUM_EASE(backOut),        LUM_EASE(backInOut),       LUM_EASE(elasticIn),         LUM_EASE(elasticOut),
    LUM_EASE(elasticInOut),
};
#undef LUM_EASE

// The array is static: callers read it and must not free it.
const LumEase::Named* LumEase::all(int& count) {
    count = int(std::size(kEases));
    return kEases;
}

// Exact, case-sensitive match; null for an unknown name. name must not be null, since strcmp reads
// it.
LumEase::Function LumEase::byName(const char* name) {
    for (const Named& e : kEases)
        if (std::strcmp(e.name, name) == 0) return e.function;
    return nullptr;
}

}  // namespace lumen

// Scripts reach every ease by name as a function value, and the constants as numbers they may assign.
RT_REFLECT(lumen::LumEase, "lumen.tweens.LumEase", void) {
    using lumen::LumEase;
    b.anyNumbers()  // the eases are functions of numbers
        .staticField("PI2", &LumEase::PI2)
        .staticField("EL", &LumEase::EL)
        .staticField("B1", &LumEase::B1)
        .staticField("B2", &LumEase::B2)
        .staticField("B3", &LumEase::B3)
        .staticField("B4", &LumEase::B4)
        .staticField("B5", &LumEase::B5)
        .staticField("B6", &LumEase::B6)
        .staticField("ELASTIC_AMPLITUDE", &LumEase::ELASTIC_AMPLITUDE)
        .staticField("ELASTIC_PERIOD", &LumEase::ELASTIC_PERIOD);
    // Uses the same table as byName, so a new entry there reaches scripts without a change here.
    for (const LumEase::Named& e : lumen::kEases) b.staticMethod(e.name, e.function, runtime::arg("t", 0.0));
}
