/*
 * Shows an animated check box built from two moves and the two resting poses they end in.
 * set_daValue starts a move, the controller's finish callback passes its name to
 * animationFinished, and that starts the matching pose. Each animation has its own drawing offset,
 * which start sets together with it.
 */
#include "source/CheckboxThingie.hpp"

#include <cmath>

#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

CheckboxThingie::CheckboxThingie(double x, double y, bool checked) : LumSprite(x, y) {
    set_frames(Paths::getSparrowAtlas("checkboxanim").get());
    animation->addByPrefix("unchecked", "checkbox0", 24, false);
    animation->addByPrefix("unchecking", "checkbox anim reverse", 24, false);
    animation->addByPrefix("checking", "checkbox anim0", 24, false);
    animation->addByPrefix("checked", "checkbox finish", 24, false);
    set_antialiasing(ClientPrefs::globalAntialiasing);
    // The new width is cut to a whole number: 151 * 0.9 = 135.9 gives 135.
    setGraphicSize(int32_t(std::trunc(width * 0.9)));
    updateHitbox();
    // Straight into the resting pose, without the move.
    animationFinished(checked ? "checking" : "unchecking");
    // The callback captures this, so destroy clears it before the base class is torn down.
    animation->finishCallback = [this](const std::string& name) { animationFinished(name); };
    // The matching pose is already playing, so this call only stores the value.
    set_daValue(checked);
}

CheckboxThingie::~CheckboxThingie() = default;

void CheckboxThingie::start(const char* name, double offX, double offY) {
    animation->play(std::string(name), true);
    offset.set(offX, offY);
}

bool CheckboxThingie::set_daValue(bool check) {
    const std::optional<std::string> current = animation->get_name();
    // Without a current animation the name is empty and matches neither pair, so a move starts for
    // either value.
    const std::string n = current.value_or("");
    // Assigning the same value again leaves a running move alone, while the opposite value
    // interrupts it at once.
    if (check) {
        if (n != "checked" && n != "checking") start("checking", 34, 25);
    } else if (n != "unchecked" && n != "unchecking") {
        start("unchecking", 25, 28);
    }
    daValue = check;
    return check;
}

void CheckboxThingie::animationFinished(const std::string& name) {
    // The resting poses match neither name, so the chain ends with them.
    if (name == "checking") start("checked", 3, 12);
    else if (name == "unchecking") start("unchecked", 0, 2);
}

void CheckboxThingie::update(double elapsed) {
    if (sprTracker) {
        // With both offsets 0, a label at (200, 100) puts the box at (70, 130).
        setPosition(sprTracker->x - 130 + offsetX, sprTracker->y + 30 + offsetY);
        if (copyAlpha) set_alpha(sprTracker->alpha);
    }
    LumSprite::update(elapsed);
}

void CheckboxThingie::destroy() {
    sprTracker = nullptr;
    if (animation) animation->finishCallback = nullptr;
    LumSprite::destroy();
}

RT_REFLECT(CheckboxThingie, "CheckboxThingie", lumen::LumSprite) {
    using C = CheckboxThingie;
    using runtime::arg;
    b.constructor<double, double, bool>(arg("x", 0.0), arg("y", 0.0), arg("checked", false))
        .field("sprTracker", &C::sprTracker)
        .field("daValue", &C::daValue)
        .property("daValue", nullptr, &C::set_daValue)
        .field("copyAlpha", &C::copyAlpha)
        .field("offsetX", &C::offsetX)
        .field("offsetY", &C::offsetY)
        .method("set_daValue", &C::set_daValue, arg("check"))
        .method("animationFinished", &C::animationFinished, arg("name"))
        .method("update", &C::update, arg("elapsed"));
}
