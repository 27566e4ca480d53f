/*
 * Draws a runner whose place follows the song clock, not the frame time. A caller makes one,
 * places it with resetShit and sets strumTime; update then moves it until that time, switches to
 * the shot animation and kills the sprite when that has finished.
 */
#include "source/TankmenBG.hpp"

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Paths.hpp"

runtime::Dynamic TankmenBG::animationNotes = runtime::Dynamic::array();

TankmenBG::TankmenBG(double x_, double y_, bool facingRight) : LumSprite(x_, y_) {
    goingRight = facingRight;
    set_frames(Paths::getSparrowAtlas("tankmanKilled1").get());
    animation->addByPrefix("run", "tankman running", 24, true);
    animation->addByPrefix("shot", "John Shot " + std::to_string(lumen::LumG::random->int_(1, 2)), 24, false);
    animation->play("run");
    // A random first frame keeps several runners from moving their legs in step.
    if (lumen::LumAnimation* run = animation->get_curAnim(); run && run->get_numFrames() > 0)
        run->set_curFrame(lumen::LumG::random->int_(0, run->get_numFrames() - 1));
    set_antialiasing(ClientPrefs::globalAntialiasing);
    // The first call gives width the frame's size, from which the 0.8 is taken; the second fits
    // the hitbox to the scaled picture.
    updateHitbox();
    setGraphicSize(int32_t(width * 0.8));
    updateHitbox();
}

TankmenBG::~TankmenBG() = default;

// Leaves strumTime and the animation as they are.
void TankmenBG::resetShit(double x_, double y_, bool right) {
    x = x_;
    y = y_;
    goingRight = right;
    endingOffset = lumen::LumG::random->float_(50, 200);
    tankSpeed = lumen::LumG::random->float_(0.6, 1);
    set_flipX(right);
}

void TankmenBG::update(double elapsed) {
    LumSprite::update(elapsed);
    const double w = lumen::LumG::width;
    const double t = Conductor::songPosition;
    set_visible(x > -0.5 * w && x < 1.2 * w);
    const lumen::LumAnimation* cur = animation->get_curAnim();
    if (cur && cur->name == "run") {
        // Negative before strumTime. With width 1280, endingOffset 100 and tankSpeed 0.8, a runner
        // going right is at -874.4 one second before and at -74.4 on time. The x given to
        // resetShit is thus overwritten.
        const double d = (t - strumTime) * tankSpeed;
        x = goingRight ? (0.02 * w - endingOffset) + d : (0.74 * w + endingOffset) - d;
    } else if (cur && cur->finished) {
        kill();
    }
    // Once the shot plays, the branch above no longer moves x.
    if (t > strumTime) {
        animation->play("shot");
        if (goingRight) offset.set(300, 200);
    }
}

RT_REFLECT(TankmenBG, "TankmenBG", lumen::LumSprite) {
    using T = TankmenBG;
    using runtime::arg;
    b.constructor<double, double, bool>(arg("x", 0.0), arg("y", 0.0), arg("facingRight", false))
        .staticField("animationNotes", &T::animationNotes)
        .field("tankSpeed", &T::tankSpeed)
        .field("endingOffset", &T::endingOffset)
        .field("goingRight", &T::goingRight)
        .field("strumTime", &T::strumTime)
        .method("resetShit", &T::resetShit, arg("x"), arg("y"), arg("goingRight"))
        .method("update", &T::update, arg("elapsed"));
}
