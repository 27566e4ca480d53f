#pragma once
// The title picture of one week in the story menu's list: eases toward its slot and, once
// its week is chosen, flashes cyan ten times a second.

#include <cstdint>
#include <string>

#include "lumen/LumSprite.hpp"

class MenuItem : public lumen::LumSprite {
    RT_CLASS(MenuItem)
public:
    MenuItem(double x = 0, double y = 0, const std::string& weekName = "");
    ~MenuItem() override;

    double targetY = 0;
    int32_t flashingInt = 0;
    bool isFlashing = false;
    int32_t fakeFramerate = 1;  // frames per flash cycle, sampled once

    void startFlashing() { isFlashing = true; }
    void update(double elapsed) override;
};
