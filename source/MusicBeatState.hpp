#pragma once
// The base of every screen: follows the song clock with step, beat and section hooks, gives
// player one's controls, and carries every screen change through the fade between screens.

#include <cstdint>

#include "lumen/addons/ui/LumUIState.hpp"
#include "source/OnScreenTrace.hpp"

class Controls;
namespace lumen {
class LumCamera;
}

class MusicBeatState : public lumen::LumUIState {
    RT_CLASS(MusicBeatState)
public:
    using Base = lumen::LumUIState;

    // The default camera of the last screen made; read by scripts only.
    static runtime::Ref<lumen::LumCamera> camBeat;

    explicit MusicBeatState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~MusicBeatState() override;

    int32_t curSection = 0;
    int32_t stepsToDo = 0;  // first step of the next section; below 1: not worked out yet
    int32_t curStep = 0;
    int32_t curBeat = 0;
    double curDecStep = 0;
    double curDecBeat = 0;

    Controls* get_controls() const;

    void create() override;
    void update(double elapsed) override;
    void draw() override;
    virtual void stepHit();
    virtual void beatHit() {}
    virtual void sectionHit() {}

    void updateCurStep();
    void updateBeat();
    void updateSection();
    void rollbackSection();
    double getBeatsOnSection() const;

    static void switchState(lumen::LumState* nextState);
    static void resetState();
    static MusicBeatState* getState();

    OnScreenTrace onScreenTrace;  // traced errors shown over this screen
};
