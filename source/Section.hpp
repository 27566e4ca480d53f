#pragma once
// One section of a chart as a class; charts read from files hold plain records instead.

#include <cstdint>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class Section : public runtime::Object {
    RT_CLASS(Section)
public:
    runtime::Dynamic sectionNotes = runtime::Dynamic::array();
    double sectionBeats = 4;
    bool gfSection = false;
    int32_t typeOfSection = 0;
    bool mustHitSection = true;

    static int32_t COPYCAT;

    explicit Section(double sectionBeats = 4);
};
