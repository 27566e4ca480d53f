#pragma once
// The school stage's crowd: alternates a left and a right dance, forced on every call, and
// can switch between its normal and its dissuaded set of the same two dances.

#include "lumen/LumSprite.hpp"

class BackgroundGirls : public lumen::LumSprite {
    RT_CLASS(BackgroundGirls)
public:
    BackgroundGirls(double x = 0, double y = 0);
    ~BackgroundGirls() override;

    bool isPissed = true;
    bool danceDir = false;

    void dance();
    void swapDanceType();
};
