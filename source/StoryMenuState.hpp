#pragma once
// What the other screens need of the story menu before the menu itself exists: the map of
// completed weeks, restored from the save by the title screen.

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class StoryMenuState : public runtime::Object {
    RT_CLASS(StoryMenuState)
public:
    // Week file name -> completed flag; a string map.
    static runtime::Dynamic weekCompleted;
};
