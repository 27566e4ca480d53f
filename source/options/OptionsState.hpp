#pragma once
// The options screen. So far only its way back: the menus that open it keep working, and
// back returns to the main menu.

#include "source/MusicBeatState.hpp"

namespace options {

class OptionsState : public MusicBeatState {
    RT_CLASS(OptionsState)
public:
    explicit OptionsState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~OptionsState() override;

    bool leaving = false;

    void update(double elapsed) override;
};

}  // namespace options
