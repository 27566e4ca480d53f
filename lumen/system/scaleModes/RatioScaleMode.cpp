#include "lumen/system/scaleModes/RatioScaleMode.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
// Truncation to an int that stays defined for sizes made from a zero logical size.
int32_t truncated(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}
}  // namespace

RatioScaleMode::RatioScaleMode(bool fillScreen) : fillScreen(fillScreen) {}

void RatioScaleMode::updateGameSize(int32_t width, int32_t height) {
    const double ratio = static_cast<double>(LumG::width) / LumG::height;
    const double windowRatio = static_cast<double>(width) / height;
    bool fitWidth = ratio > windowRatio;  // a zero height gives no ratio: fit to height
    if (fillScreen) fitWidth = !fitWidth;
    if (fitWidth) {
        gameSize->set(width, truncated(std::floor(width / ratio)));
    } else {
        gameSize->set(truncated(std::floor(ratio * height)), height);
    }
}

}  // namespace lumen

using lumen::RatioScaleMode;
using runtime::arg;

RT_REFLECT(RatioScaleMode, "lumen.system.scaleModes.RatioScaleMode", lumen::BaseScaleMode) {
    b.constructor<bool>(arg("fillScreen", false)).field("fillScreen", &RatioScaleMode::fillScreen);
}
