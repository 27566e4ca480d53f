#pragma once
// The gameplay settings list: controller mode, scroll direction, lane layout, ghost tapping,
// the reset key, the hit sound's volume and the timing windows.

#include "source/options/BaseOptionsMenu.hpp"

namespace options {

class GameplaySettingsSubState : public BaseOptionsMenu {
    RT_CLASS(GameplaySettingsSubState)
public:
    GameplaySettingsSubState();
    ~GameplaySettingsSubState() override;

    void onChangeHitsoundVolume();
};

}  // namespace options
