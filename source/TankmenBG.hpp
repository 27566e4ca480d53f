#pragma once
// A background runner that crosses the stage in step with the song clock, is shot at its
// `strumTime`, plays its death and kills itself. Only scripts make runners.

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class TankmenBG : public lumen::LumSprite {
    RT_CLASS(TankmenBG)
public:
    // The very list the character "pico-speaker" builds for its shots (chart note entries).
    static runtime::Dynamic animationNotes;

    TankmenBG(double x = 0, double y = 0, bool facingRight = false);
    ~TankmenBG() override;

    double tankSpeed = 0.7;
    double endingOffset = 0;
    bool goingRight = false;
    double strumTime = 0;

    void resetShit(double x, double y, bool goingRight);
    void update(double elapsed) override;
};
