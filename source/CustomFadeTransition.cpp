#include "source/CustomFadeTransition.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "lumen/util/LumGradient.hpp"
#include "runtime/ClassBuilder.hpp"

using lumen::LumG;
using runtime::Dynamic;

CustomFadeTransition::FinishCallback CustomFadeTransition::finishCallback;
runtime::Ref<lumen::LumCamera> CustomFadeTransition::nextCamera;

namespace {
void stretchTo(lumen::LumSprite& sprite, int32_t width, int32_t height) {
    sprite.scale.set(double(width) / sprite.frameWidth, double(height) / sprite.frameHeight);
    sprite.updateHitbox();
}
}  // namespace

CustomFadeTransition::CustomFadeTransition(double duration, bool transIn)
    : isTransIn(transIn), fadesOut_(!transIn), duration_(duration) {
    // A zoom that is no number (a script's write) is taken as none: clamping passes NaN on.
    const double cameraZoom = LumG::camera ? LumG::camera->zoom : 1.0;
    const double zoom = std::isfinite(cameraZoom) ? std::clamp(cameraZoom, 0.05, 1.0) : 1.0;
    const int32_t width = int32_t(LumG::width / zoom);
    const int32_t height = int32_t(LumG::height / zoom);

    const std::vector<int32_t> colors = transIn ? std::vector<int32_t>{0x00000000, int32_t(0xFF000000)}
                                                : std::vector<int32_t>{int32_t(0xFF000000), 0x00000000};
    // Every column of the curtain is the same: one column stretched across keeps the bitmaps
    // small however far the camera is zoomed out.
    transGradient = lumen::LumGradient::createGradientLumSprite(1, uint32_t(height), colors);
    stretchTo(*transGradient, width, height);
    transGradient->scrollFactor.set(0, 0);
    add(transGradient.get());

    transBlack = runtime::make<lumen::LumSprite>();
    transBlack->makeGraphic(1, 1, int32_t(0xFF000000));
    stretchTo(*transBlack, width, height + 400);
    transBlack->scrollFactor.set(0, 0);
    add(transBlack.get());

    transGradient->x -= (width - LumG::width) / 2.0;
    transBlack->x = transGradient->x;

    lumen::TweenOptions options;
    options.ease = lumen::LumEase::linear;
    const Dynamic target = Dynamic::record({{"y", Dynamic(transGradient->height + 50)}});
    if (transIn) {
        transGradient->y = transBlack->y - transBlack->height;
        options.onComplete = [this](lumen::LumTween*) { close(); };
        inTween_ = lumen::LumTween::tween(Dynamic::instance(transGradient.get()), target, duration, options);
    } else {
        transGradient->y = -transGradient->height;
        transBlack->y = transGradient->y - transBlack->height + 50;
        // Holds no pointer to the fade: when it was replaced before it opened, its end still
        // carries out the newest change.
        options.onComplete = [ran = finishRan_](lumen::LumTween*) {
            if (*ran) return;
            *ran = true;
            if (finishCallback) finishCallback();
        };
        leTween = lumen::LumTween::tween(Dynamic::instance(transGradient.get()), target, duration, options);
    }

    if (nextCamera) {
        auto only = std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{nextCamera});
        transBlack->set_cameras(only);
        transGradient->set_cameras(only);
    }
    nextCamera = nullptr;
}

CustomFadeTransition::~CustomFadeTransition() {
    // A fade-in replaced before it opened: its slide would close a fade that is gone.
    if (inTween_) inTween_->cancel();
}

void CustomFadeTransition::placeBlack() {
    if (!transGradient || !transBlack) return;
    transBlack->y = isTransIn ? transGradient->y + transGradient->height : transGradient->y - transBlack->height;
}

void CustomFadeTransition::update(double elapsed) {
    // The player waits on the fade: a tween that a script cancelled, stopped or stretched does
    // not hold the next screen, or this one, past the fade's length (and a frame's grace).
    constexpr double kGrace = 0.1;
    if ((openTime_ += elapsed) >= duration_ + kGrace) {
        if (!fadesOut_) {
            close();
        } else if (!*finishRan_) {
            *finishRan_ = true;
            if (finishCallback) finishCallback();
        }
    }
    placeBlack();
    MusicBeatSubstate::update(elapsed);
    placeBlack();
}

void CustomFadeTransition::destroy() {
    if (leTween) {
        // A fade-out replaced before its end still carries out the (newest) change; one that
        // already ran its finish action does not run it again when the screen goes. When the
        // run itself is over there is no screen to change to: the change is dropped, and with
        // it the screen it would have opened.
        if (!LumG::game || LumG::game->ended()) finishCallback = nullptr;
        if (!*finishRan_ && finishCallback) {
            *finishRan_ = true;
            finishCallback();
        }
        leTween->cancel();
        leTween = nullptr;
    }
    if (inTween_) {
        inTween_->cancel();
        inTween_ = nullptr;
    }
    MusicBeatSubstate::destroy();
    transGradient = nullptr;
    transBlack = nullptr;
}

namespace {
Dynamic getFinishCallback() {
    const CustomFadeTransition::FinishCallback& f = CustomFadeTransition::finishCallback;
    if (!f) return Dynamic();
    if (Dynamic script = f.scriptFunction(); !script.isNull()) return script;
    return Dynamic::function([f](runtime::Args) {
        f();
        return Dynamic();
    });
}
// Whether a fade-out the player waits on is open (or opening) on the running screen.
bool fadeOutOpen() {
    auto held = [](const lumen::LumSubState* s) {
        return dynamic_cast<const CustomFadeTransition*>(s) && s->heldForPlayer();
    };
    for (const lumen::LumState* s = LumG::game ? LumG::game->_state.get() : nullptr; s; s = s->subState.get())
        if (held(s->subState.get()) || held(s->_requestedSubState.get())) return true;
    return false;
}

Dynamic setFinishCallback(const Dynamic& value) {
    // The change a fade-out ends in is the player's way to the next screen.
    if (runtime::ScriptRun::active() && fadeOutOpen())
        throw runtime::Exception(Dynamic("CustomFadeTransition.finishCallback: a fade out is open for the player; "
                                         "the screen change it ends in is the game's"));
    CustomFadeTransition::finishCallback =
        value.isNull() ? CustomFadeTransition::FinishCallback() : CustomFadeTransition::FinishCallback::fromDynamic(value);
    return value;
}
}  // namespace

RT_REFLECT(CustomFadeTransition, "CustomFadeTransition", MusicBeatSubstate) {
    using runtime::arg;
    b.constructor<double, bool>(arg("duration"), arg("isTransIn"))
        .field("isTransIn", &CustomFadeTransition::isTransIn)
        .field("transGradient", &CustomFadeTransition::transGradient)
        .field("transBlack", &CustomFadeTransition::transBlack)
        .field("leTween", &CustomFadeTransition::leTween)
        .staticProperty("finishCallback", &getFinishCallback, &setFinishCallback)
        .staticField("nextCamera", &CustomFadeTransition::nextCamera, runtime::mayBeNull)
        .method("update", &CustomFadeTransition::update, arg("elapsed"))
        .method("destroy", &CustomFadeTransition::destroy);
}
