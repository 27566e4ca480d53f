#pragma once
// Holds tweens and steps every active one once per frame: first an update pass over the list
// (entries appended meanwhile are reached in the same pass), then a finish pass over the tweens
// whose runs ended, in the order the update pass met them. It empties itself, destroying its
// tweens without their completion callbacks, on every state switch.
//
// Its factories make a tween of one kind, set it up (which starts it) and add it, in one call;
// LumTween's statics do the same on the global manager.
//
// A tween holds its manager: whoever makes a manager of its own clears it when done with it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumen/LumBasic.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/util/LumSignal.hpp"

namespace lumen {

class LumTweenManager : public LumBasic {
    RT_CLASS(LumTweenManager)
public:
    using TweenList = std::vector<runtime::Ref<LumTween>>;
    using TweenVisitor = runtime::Callable<void(LumTween*)>;

    // Invisible; subscribes clear to the pre-state-switch signal.
    LumTweenManager();
    ~LumTweenManager() override;

    // Order of addition, except that a removal moves the last entry into the hole.
    TweenList _tweens;

    // Appends (a tween already listed is listed again); null gives null.
    template <class T>
    T* add(T* tween, bool start = false) {
        addTween(tween, start);
        return tween;
    }
    LumTween* addTween(LumTween* tween, bool start = false);
    // Deactivates, destroys when asked, and takes the first listing out; null gives null.
    LumTween* remove(LumTween* tween, bool destroy = true);
    virtual void clear();
    void update(double elapsed) override;
    // Runs every active tween that does not loop to the end of its run at once; their
    // completion follows in the next update.
    void completeAll();
    void forEach(const TweenVisitor& function);
    // Visits, from the last entry to the first, each tween of `object` (or of one of the
    // dotted field paths, when given). A null object raises an error.
    void forEachTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths,
                         const TweenVisitor& function);
    void cancelTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths = {});
    void completeTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths = {});
    // Leaves the tweens alone and stops clearing at state switches.
    void destroy() override;

    // ---- factories ----
    VarTween* tween(const runtime::Dynamic& object, const runtime::Dynamic& values, double duration = 1,
                    const TweenOptions& options = {});
    NumTween* num(double fromValue, double toValue, double duration = 1, const TweenOptions& options = {},
                  runtime::Callable<void(double)> tweenFunction = nullptr);
    AngleTween* angle(LumSprite* sprite, double fromAngle, double toAngle, double duration = 1,
                      const TweenOptions& options = {});
    ColorTween* color(LumSprite* sprite, double duration, int32_t fromColor, int32_t toColor,
                      const TweenOptions& options = {});
    ShakeTween* shake(LumSprite* sprite, double intensity = 0.05, double duration = 1, int32_t axes = 0x11,
                      const TweenOptions& options = {});
    LinearMotion* linearMotion(LumObject* object, double fromX, double fromY, double toX, double toY,
                               double durationOrSpeed = 1, bool useDuration = true, const TweenOptions& options = {});
    QuadMotion* quadMotion(LumObject* object, double fromX, double fromY, double controlX, double controlY, double toX,
                           double toY, double durationOrSpeed = 1, bool useDuration = true,
                           const TweenOptions& options = {});
    CubicMotion* cubicMotion(LumObject* object, double fromX, double fromY, double aX, double aY, double bX, double bY,
                             double toX, double toY, double duration = 1, const TweenOptions& options = {});
    CircularMotion* circularMotion(LumObject* object, double centerX, double centerY, double radius, double angle,
                                   bool clockwise, double durationOrSpeed = 1, bool useDuration = true,
                                   const TweenOptions& options = {});
    // Null entries of the list are skipped.
    LinearPath* linearPath(LumObject* object, const std::vector<runtime::Ref<LumPoint>>* points,
                           double durationOrSpeed = 1, bool useDuration = true, const TweenOptions& options = {});
    QuadPath* quadPath(LumObject* object, const std::vector<runtime::Ref<LumPoint>>* points,
                       double durationOrSpeed = 1, bool useDuration = true, const TweenOptions& options = {});

private:
    void subscribe();
    void unsubscribe();

    runtime::Ref<LumSignal> subscribed_;  // the pre-state-switch signal while listening
    TweenList finishedSpare_;             // the finish pass's storage, kept between frames
};

}  // namespace lumen
