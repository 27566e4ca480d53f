#pragma once
// The graphics settings list: low quality, anti-aliasing, shaders and the frame rate, the
// last two hooks applying the new value at once.

#include "source/options/BaseOptionsMenu.hpp"

namespace options {

class GraphicsSettingsSubState : public BaseOptionsMenu {
    RT_CLASS(GraphicsSettingsSubState)
public:
    GraphicsSettingsSubState();
    ~GraphicsSettingsSubState() override;

    void onChangeAntiAliasing();
    void onChangeFramerate();
};

}  // namespace options
