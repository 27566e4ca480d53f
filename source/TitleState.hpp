#pragma once
// The title screen. So far only what the start-up needs of it: the main save slot bound,
// settings and scores loaded, player one's controls, presence reporting started once.

#include "runtime/Dynamic.hpp"
#include "source/MusicBeatState.hpp"

class TitleState : public MusicBeatState {
    RT_CLASS(TitleState)
public:
    // Key codes of the volume keys; the settings store replaces them.
    static runtime::Dynamic muteKeys;
    static runtime::Dynamic volumeDownKeys;
    static runtime::Dynamic volumeUpKeys;

    void create() override;
};
