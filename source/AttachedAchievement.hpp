#pragma once
// An achievement's icon (or the locked icon while it is locked) that follows another
// sprite, 130 pixels left of it and 25 lower.

#include <string>

#include "lumen/LumSprite.hpp"

class AttachedAchievement : public lumen::LumSprite {
    RT_CLASS(AttachedAchievement)
public:
    AttachedAchievement(double x = 0, double y = 0, const std::string& name = "");

    runtime::Ref<lumen::LumSprite> sprTracker;
    std::string tag;

    void changeAchievement(const std::string& newTag);
    // The picture for the unlock state at the time of the call.
    void reloadAchievementImage();
    void update(double elapsed) override;
};
