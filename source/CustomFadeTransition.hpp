#pragma once
// The curtain between screens: a black sheet with a soft gradient edge sliding down. Fading
// in, it uncovers the new screen and closes itself; fading out, it covers the screen and then
// runs the static finish action, which carries out the screen change.

#include <memory>

#include "runtime/Callable.hpp"
#include "source/MusicBeatSubstate.hpp"

namespace lumen {
class LumCamera;
class LumSprite;
class LumTween;
}  // namespace lumen

class CustomFadeTransition : public MusicBeatSubstate {
    RT_CLASS(CustomFadeTransition)
public:
    using FinishCallback = runtime::Callable<void()>;

    static FinishCallback finishCallback;
    // The next fade draws on this camera only; every fade's construction clears it.
    static runtime::Ref<lumen::LumCamera> nextCamera;

    CustomFadeTransition(double duration = 0, bool isTransIn = false);
    ~CustomFadeTransition() override;

    bool isTransIn = false;
    runtime::Ref<lumen::LumSprite> transGradient;
    runtime::Ref<lumen::LumSprite> transBlack;
    runtime::Ref<lumen::LumTween> leTween;

    void update(double elapsed) override;
    void destroy() override;
    // A fade-out: the player waits on it to reach the next screen.
    bool heldForPlayer() const override { return fadesOut_; }

private:
    bool fadesOut_ = false;  // as made; the field isTransIn is the scripts' to write
    // The fade's length and how long it has been open: it ends by its own time as well, as
    // its tween (which script code reaches) may never end.
    double duration_ = 0, openTime_ = 0;
    // This fade-out's finish action already ran. Shared with its tween, which may outlive the
    // fade: one replaced before it opened is freed without being destroyed.
    std::shared_ptr<bool> finishRan_ = std::make_shared<bool>(false);
    runtime::Ref<lumen::LumTween> inTween_;  // a fade-in's slide: cancelled if the screen goes first
    void placeBlack();
};
