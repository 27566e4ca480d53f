/*
 * Runs one tile through a delayed change of status and lets it come to rest. start stores the
 * wanted status, update counts up to the delay, and onTime hands the status to setStatus, which
 * plays the matching animation. When that animation ends, onFinishAnim moves IN on to FULL and OUT
 * on to EMPTY. The animations are cut from one strip of frames that runs from empty to full.
 */
#include "lumen/addons/transition/LumTransitionSprite.hpp"

#include <vector>

#include "lumen/addons/transition/GraphicTransTileDiamond.hpp"
#include "lumen/addons/transition/TransitionStatus.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::Dynamic;

namespace {
const char* animationOf(int32_t status) {
    switch (status) {
        case TransitionStatus::IN: return "in";
        case TransitionStatus::OUT: return "out";
        case TransitionStatus::FULL: return "full";
        default: return "empty";  // UNSET, EMPTY and anything else: nothing shown
    }
}
}  // namespace

LumTransitionSprite::LumTransitionSprite(double x, double y, double delay, const Dynamic& tileSheet,
                                         int32_t frameWidth, int32_t frameHeight, int32_t frameRate)
    : LumSprite(x, y), status(TransitionStatus::IN), _newStatus(TransitionStatus::UNSET) {
    _starting = true;
    _finished = false;
    Dynamic sheet = tileSheet;
    if (sheet.isNull()) {
        sheet = Dynamic(LumGraphic::fromClass(&GraphicTransTileDiamond::staticClass()));
        // The built-in strip fixes its own frame size, so sizes passed in are overwritten.
        frameWidth = frameHeight = 32;
    }
    _delay = delay;
    loadGraphic(sheet, true, frameWidth, frameHeight);
    // Kept across state switches: every transition reuses the sheet.
    if (graphic) {
        graphic->persist = true;
        graphic->set_destroyOnNoUse(false);
    }
    // The first frame is the empty tile and the last the full one; the frames between them are the
    // movement. With 5 frames, "in" plays 1, 2, 3 and "out" plays 3, 2, 1, while 0 and 4 are the
    // resting frames. With 2 frames or fewer both movements are empty lists.
    const int32_t n = numFrames;
    std::vector<int32_t> in, out;
    for (int32_t i = 1; i <= n - 2; ++i) in.push_back(i);
    for (int32_t i = n - 2; i >= 1; --i) out.push_back(i);
    animation->add("empty", LumFrameIndices{0}, 0, false);
    animation->add("in", LumFrameIndices(in), frameRate, false);
    // The max keeps the index at 0 when the sheet gave no frames.
    animation->add("full", LumFrameIndices{std::max(n - 1, 0)}, 0, false);
    animation->add("out", LumFrameIndices(out), frameRate, false);
    setStatus(TransitionStatus::FULL);
}

LumTransitionSprite::~LumTransitionSprite() = default;

// Only arms the change: the tile keeps its present look until the delay has passed. Clearing
// _finished lets the coming animation move on to its resting status, and a second call before the
// delay is over restarts the count with the new status.
void LumTransitionSprite::start(int32_t s) {
    _starting = true;
    _finished = false;
    _count = 0;
    _newStatus = s;
}

void LumTransitionSprite::update(double elapsed) {
    LumSprite::update(elapsed);
    if (_starting) {
        _count += elapsed;
        // A delay of 0 fires on the first update after start, not within start itself.
        if (_count >= _delay) onTime();
    }
}

// The pending status is used before it is reset to UNSET, and _starting goes off first so that
// update does not fire again.
void LumTransitionSprite::onTime() {
    _starting = false;
    _count = 0;
    setStatus(_newStatus);
    _newStatus = TransitionStatus::UNSET;
}

void LumTransitionSprite::setStatus(int32_t s) {
    const std::string name = animationOf(s);
    animation->play(name);
    animation->finishCallback = LumAnimationController::FinishCallback::method<&LumTransitionSprite::onFinishAnim>(this);
    // Has to be set before the check below, because onFinishAnim decides from status where to go
    // next.
    status = s;
    // A sheet that gave no frames has nothing to play: the change is over at once, or the
    // tile would never rest and the switch its transition holds back would never come.
    const LumAnimation* shown = animation->getByName(name);
    if (!shown || shown->get_numFrames() == 0) onFinishAnim(name);
}

// Acts once per start. Moving to the resting status plays another animation whose own end comes
// back here, and _finished makes that second call return at once.
void LumTransitionSprite::onFinishAnim(const std::string&) {
    if (_finished) return;
    _finished = true;
    if (status == TransitionStatus::IN) setStatus(TransitionStatus::FULL);
    else if (status == TransitionStatus::OUT) setStatus(TransitionStatus::EMPTY);
}

}  // namespace lumen

using lumen::LumTransitionSprite;
using runtime::arg;

RT_REFLECT(LumTransitionSprite, "lumen.addons.transition.LumTransitionSprite", lumen::LumSprite) {
    b.constructor<double, double, double, runtime::Dynamic, int32_t, int32_t, int32_t>(
         arg("X", 0.0), arg("Y", 0.0), arg("Delay"), runtime::opt("TileSheet"), arg("FrameWidth", 32),
         arg("FrameHeight", 32), arg("FrameRate", 40))
        .field("_delay", &LumTransitionSprite::_delay)
        .field("_count", &LumTransitionSprite::_count)
        .field("_starting", &LumTransitionSprite::_starting)
        .field("_finished", &LumTransitionSprite::_finished)
        .field("status", &LumTransitionSprite::status)
        .field("_newStatus", &LumTransitionSprite::_newStatus)
        .method("start", &LumTransitionSprite::start, arg("NewStatus"))
        .method("setStatus", &LumTransitionSprite::setStatus, arg("NewStatus"))
        .method("startStatus", &LumTransitionSprite::startStatus, arg("NewStatus"))
        .method("update", &LumTransitionSprite::update, arg("elapsed"))
        .method("onTime", &LumTransitionSprite::onTime)
        .method("onFinishAnim", &LumTransitionSprite::onFinishAnim, arg("AnimName"));
}
