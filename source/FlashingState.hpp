#pragma once
// The one-time warning about flashing lights, shown before the title screen until the player
// has answered it once (accepting saves the setting off; going back saves nothing).

#include "source/MusicBeatState.hpp"

namespace lumen {
class LumText;
}

class FlashingState : public MusicBeatState {
    RT_CLASS(FlashingState)
public:
    // Set once the player answered in this run; never cleared.
    static bool leftState;
    static const char* const kWarning;

    explicit FlashingState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~FlashingState() override;

    runtime::Ref<lumen::LumText> warnText;

    void create() override;
    void update(double elapsed) override;
};
