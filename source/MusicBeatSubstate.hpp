#pragma once
// The base of the game's overlays (fade, pause, options, prompts): follows the song clock's
// steps and beats like a screen does, without sections.

#include <cstdint>

#include "lumen/LumSubState.hpp"
#include "source/OnScreenTrace.hpp"

class Controls;

class MusicBeatSubstate : public lumen::LumSubState {
    RT_CLASS(MusicBeatSubstate)
public:
    MusicBeatSubstate();
    ~MusicBeatSubstate() override;

    double lastBeat = 0;
    double lastStep = 0;
    int32_t curStep = 0;
    int32_t curBeat = 0;
    double curDecStep = 0;
    double curDecBeat = 0;

    Controls* get_controls() const;

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    void stepHit();
    virtual void beatHit() {}
    void updateCurStep();
    void updateBeat();

    OnScreenTrace onScreenTrace;  // traced errors shown over this screen
};
