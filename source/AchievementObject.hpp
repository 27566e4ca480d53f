#pragma once
// The pop-up that announces an unlocked achievement: a black box near the top left corner
// with the icon, name and description, which fades in, stays, fades out and then calls its
// owner back. The owner removes and destroys it.

#include <string>

#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {
class LumCamera;
class LumTween;
}  // namespace lumen

class AchievementObject : public lumen::LumTypedSpriteGroup {
    RT_CLASS(AchievementObject)
public:
    explicit AchievementObject(const std::string& name, lumen::LumCamera* camera = nullptr);

    runtime::Dynamic onFinish;  // callable without arguments, or null
    runtime::Ref<lumen::LumTween> alphaTween;

    void destroy() override;

private:
    void fadeOut();
    void finish();
};
