/*
 * Shows an achievement's icon at 0.7 scale and keeps it beside a tracked sprite. The constructor
 * goes through changeAchievement, which stores the tag and then has reloadAchievementImage ask
 * Achievements for its state. That state is not watched, so a later unlock shows only after
 * another reload.
 */
#include "source/AttachedAchievement.hpp"

#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

AttachedAchievement::AttachedAchievement(double x, double y, const std::string& name) : LumSprite(x, y) {
    changeAchievement(name);
    set_antialiasing(ClientPrefs::globalAntialiasing);
}

void AttachedAchievement::changeAchievement(const std::string& newTag) {
    tag = newTag;
    reloadAchievementImage();
}

void AttachedAchievement::reloadAchievementImage() {
    const std::string key =
        Achievements::isAchievementUnlocked(tag) ? "achievements/" + tag : std::string("achievements/lockedachievement");
    // A missing picture keeps the one shown before.
    if (runtime::Ref<lumen::LumGraphic> picture = Paths::image(key)) loadGraphic(runtime::Dynamic(picture));
    // The hitbox is recomputed after the scale, so that width and height match the shrunken
    // picture.
    scale.set(0.7, 0.7);
    updateHitbox();
}

void AttachedAchievement::update(double elapsed) {
    // A tracker at (400, 100) puts the icon at (270, 125); without a tracker the position is left
    // alone.
    if (sprTracker) setPosition(sprTracker->x - 130, sprTracker->y + 25);
    LumSprite::update(elapsed);
}

RT_REFLECT(AttachedAchievement, "AttachedAchievement", lumen::LumSprite) {
    using A = AttachedAchievement;
    using runtime::arg;
    b.constructor<double, double, std::string>(arg("x", 0.0), arg("y", 0.0), arg("name", std::string()))
        .field("sprTracker", &A::sprTracker)
        .field("tag", &A::tag)
        .method("changeAchievement", &A::changeAchievement, arg("tag"))
        .method("reloadAchievementImage", &A::reloadAchievementImage);
}
