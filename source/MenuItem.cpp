#include "source/MenuItem.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

MenuItem::MenuItem(double x, double y, const std::string& weekName) : lumen::LumSprite(x, y) {
    // Before any frame has run the elapsed time is 0: count as 60 frames a second. At least 1
    // so the flashing rule's modulo is defined.
    const double e = lumen::LumG::elapsed > 0 ? lumen::LumG::elapsed : 1.0 / 60.0;
    fakeFramerate = std::max<int32_t>(1, int32_t(std::floor(1.0 / e / 10.0 + 0.5)));
    loadGraphic(runtime::Dynamic(Paths::image("storymenu/" + weekName)));
    set_antialiasing(ClientPrefs::globalAntialiasing);
}

MenuItem::~MenuItem() = default;

void MenuItem::update(double elapsed) {
    lumen::LumSprite::update(elapsed);
    const double target = targetY * 120 + 480;
    y += (target - y) * std::clamp(elapsed * 10.2, 0.0, 1.0);
    if (isFlashing) ++flashingInt;
    // A cycle written by name may be 0 or negative: the remainder must never divide by it.
    const int32_t cycle = std::max<int32_t>(1, fakeFramerate);
    set_color(flashingInt % cycle >= cycle / 2 ? int32_t(0xFF33FFFF) : int32_t(0xFFFFFFFF));
}

RT_REFLECT(MenuItem, "MenuItem", lumen::LumSprite) {
    using M = MenuItem;
    using runtime::arg;
    b.constructor<double, double, std::string>(arg("x", 0.0), arg("y", 0.0), arg("weekName", std::string()))
        .field("targetY", &M::targetY)
        .field("flashingInt", &M::flashingInt)
        .field("isFlashing", &M::isFlashing)
        .field("fakeFramerate", &M::fakeFramerate)
        .method("startFlashing", &M::startFlashing)
        .method("update", &M::update, arg("elapsed"));
}
