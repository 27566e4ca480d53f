#pragma once
// The visuals and interface settings list: note splashes, the HUD, the time bar, flashing
// lights, camera zooms, the score zoom, the frame-rate counter and combo stacking.

#include "source/options/BaseOptionsMenu.hpp"

namespace options {

class VisualsUISubState : public BaseOptionsMenu {
    RT_CLASS(VisualsUISubState)
public:
    VisualsUISubState();
    ~VisualsUISubState() override;

    bool changedMusic = false;

    void onChangeFPSCounter();
    void onChangePauseMusic();
    void destroy() override;
};

}  // namespace options
