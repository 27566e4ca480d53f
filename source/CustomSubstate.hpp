#pragma once
// An empty overlay a script opens over the play screen and fills itself: it only tells the
// scripts of its life cycle.

#include "source/MusicBeatSubstate.hpp"

class CustomSubstate : public MusicBeatSubstate {
    RT_CLASS(CustomSubstate)
public:
    // The name of the one built last (null for a script's nil); every event carries it.
    static runtime::Dynamic name;
    // The one created last; cleared only by closing it from a script.
    static runtime::Ref<CustomSubstate> instance;

    explicit CustomSubstate(const runtime::Dynamic& name);
    ~CustomSubstate() override;

    void destroy() override;
    void update(double elapsed) override;
    void create() override;
};
