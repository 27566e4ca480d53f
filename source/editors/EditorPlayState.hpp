#pragma once
// The chart editor's test play, for now only the trip: it goes straight back to a new chart
// editor on the same chart (the editor has autosaved it before leaving).

#include "source/MusicBeatState.hpp"

namespace editors {

class EditorPlayState : public MusicBeatState {
    RT_CLASS(EditorPlayState)
public:
    explicit EditorPlayState(double startPos = 0);
    ~EditorPlayState() override;

    double startPos = 0;  // song time in milliseconds the test would start from

    void update(double elapsed) override;

private:
    bool leaving_ = false;
};

}  // namespace editors
