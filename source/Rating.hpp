#pragma once
// One judgement tier of a hit: name, picture, the play screen's counter, hit window,
// accuracy weight, points and whether it shows a hit splash.

#include <cstdint>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class Rating : public runtime::Object {
    RT_CLASS(Rating)
public:
    std::string name;
    std::string image;
    std::string counter;
    // Largest accepted time difference in milliseconds, inclusive; null passes the tier over.
    runtime::Dynamic hitWindow = runtime::Dynamic(0);
    double ratingMod = 1;
    int32_t score = 350;
    bool noteSplash = true;

    // The window comes from the setting named name + "Window" (0 without one), read once.
    explicit Rating(const std::string& name);

    // Adds to the running play screen's field named by `counter`; nothing without a play screen.
    void increase(int32_t amount = 1);
    void increaseOn(const runtime::Dynamic& screen, int32_t amount = 1);
};
