/*
 * Adds the player's own timing to Character. update acts on the current animation first, then
 * hands over to Character::update, which leaves holdTimer alone while isPlayer is true, so the
 * time is not counted twice.
 */
#include "source/Boyfriend.hpp"

#include "lumen/animation/LumAnimationController.hpp"
#include "runtime/ClassBuilder.hpp"

namespace {
bool endsWith(const std::string& s, std::string_view p) {
    // The size test comes first because the subtraction would wrap around for a shorter string.
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}
}  // namespace

Boyfriend::Boyfriend(double x_, double y_, const std::string& character) : Character(x_, y_, character, true) {}

Boyfriend::~Boyfriend() = default;

void Boyfriend::update(double elapsed) {
    if (isDestroyed()) return;
    if (!debugMode && animation->get_curAnim()) {
        const std::string name = currentAnimName();
        // Misses such as singLEFTmiss also start with "sing" and count as holding.
        if (name.rfind("sing", 0) == 0) holdTimer += elapsed;
        else holdTimer = 0;
        if (endsWith(name, "miss") && currentAnimFinished()) playAnim("idle", true, false, 10);
        if (name == "firstDeath" && currentAnimFinished() && startedDeath) playAnim("deathLoop");
    }
    Character::update(elapsed);
}

RT_REFLECT(Boyfriend, "Boyfriend", Character) {
    using runtime::arg;
    b.constructor<double, double, std::string>(arg("x", 0.0), arg("y", 0.0), arg("char", std::string("bf")))
        .field("startedDeath", &Boyfriend::startedDeath)
        .method("update", &Boyfriend::update, arg("elapsed"));
}
