#pragma once
// A play screen with a few extra fields that script paths address by name; it is the running
// screen while it lives, so the script maps the host reaches are its own.

#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "source/PlayState.hpp"

class StandInScreen : public PlayState {
    RT_CLASS(StandInScreen)
public:
    StandInScreen() { PlayState::instance = this; }
    runtime::Ref<lumen::LumSprite> hero, other;
    runtime::Ref<lumen::LumGroup> group;
    runtime::Dynamic grid, holder;
    runtime::Dynamic controlAnswer;  // scripts see it as the screen's "getControl"
};
