#pragma once
// The base of every tween: a clock that turns the seconds of one run into a progress `scale`
// (eased, reversed while running backward), calls its callbacks at the start of a run, on each
// step and at the end, and then stops, removes itself, loops or turns round by its type.
// A tween does not advance by itself: its manager steps it once per frame and calls finish in
// the same frame in which a step reaches the end of a run.
//
//   LumTween::tween(sprite, Dynamic::record({{"alpha", 0}}), 0.5, {.ease = LumEase::quadOut});
//   LumTween::num(0, 1, 2, {}, [](double v) { ... })->then(other)->wait(1);
//
// Kinds derive from it, set `duration` and their targets, call start, and apply `scale` to
// their targets after the base step.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "runtime/ScriptOwner.hpp"

namespace lumen {

class LumTween;
class LumTweenManager;
class LumObject;
class LumSprite;
class LumPoint;
class VarTween;
class NumTween;
class AngleTween;
class ColorTween;
class ShakeTween;
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;

using TweenCallback = runtime::Callable<void(LumTween*)>;
// Linear progress (0 to 1) to eased progress.
using EaseFunction = runtime::Callable<double(double)>;

struct TweenOptions {
    std::optional<int32_t> type;  // missing: ONESHOT
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    EaseFunction ease;  // none: linear
    double startDelay = 0;
    double loopDelay = 0;
};

class LumTween : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumTween)
public:
    static constexpr int32_t PERSIST = 1;
    static constexpr int32_t LOOPING = 2;
    static constexpr int32_t PINGPONG = 4;
    static constexpr int32_t ONESHOT = 8;
    static constexpr int32_t BACKWARD = 16;

    // Set by the engine's plugin list when the engine starts.
    static runtime::Ref<LumTweenManager> globalManager;

    // Not started and in no manager's list: the kind's set-up starts it, the factory adds it.
    explicit LumTween(const TweenOptions& options = {}, LumTweenManager* manager = nullptr);
    ~LumTween() override;

    // A script's options record as options; a record without `type` gains type = ONESHOT.
    static TweenOptions resolveTweenOptions(const runtime::Dynamic& options);

    runtime::Ref<LumTweenManager> manager;
    bool active = false;  // written through set_active
    double duration = 0;
    EaseFunction ease;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    int32_t type = ONESHOT;  // written through set_type
    bool finished = false;
    double scale = 0;
    bool backward = false;
    int32_t executions = 0;
    double startDelay = 0;  // written through set_startDelay
    double loopDelay = 0;   // written through set_loopDelay
    double _secondsSinceStart = 0;
    double _delayToUse = 0;
    bool _running = false;
    bool _waitingForRestart = false;
    std::optional<std::vector<runtime::Ref<LumTween>>> _chainedTweens;
    runtime::Ref<LumTween> _nextTweenInChain;

    // Made while script code ran: a step that fails is that script's error, not the game's.
    bool madeByScript() const noexcept { return madeByScript_; }
    const runtime::ScriptOwner::Link& madeBy() const noexcept { return madeBy_; }

    // ---- virtual operations ----
    void destroy() override;
    virtual void update(double elapsed);
    virtual LumTween* start();
    virtual void onEnd();
    // Whether this tween animates `object` (and, when given, that field of it).
    virtual bool isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field = std::nullopt);

    // ---- running ----
    LumTween* setDelays(std::optional<double> startDelay = std::nullopt,
                        std::optional<double> loopDelay = std::nullopt);
    void finish();
    void restart();
    void cancel();
    void cancelChain();

    // ---- chains ----
    LumTween* then(LumTween* tween);
    // Queues a pause of `delay` seconds (a number tween from the global manager).
    LumTween* wait(double delay);
    LumTween* addChainedTween(LumTween* tween);
    void processTweenChain();
    void doNextTween(LumTween* next);
    void setChain(const std::optional<std::vector<runtime::Ref<LumTween>>>& list);
    void setVarsOnEnd();

    // ---- properties ----
    bool set_active(bool value);
    int32_t set_type(int32_t value);
    double get_percent() const;
    double set_percent(double value);
    double set_startDelay(double value);
    double set_loopDelay(std::optional<double> value);

    // ---- factories on the global manager ----
    static VarTween* tween(const runtime::Dynamic& object, const runtime::Dynamic& values, double duration = 1,
                           const TweenOptions& options = {});
    static NumTween* num(double fromValue, double toValue, double duration = 1, const TweenOptions& options = {},
                         runtime::Callable<void(double)> tweenFunction = nullptr);
    static AngleTween* angle(LumSprite* sprite, double fromAngle, double toAngle, double duration = 1,
                             const TweenOptions& options = {});
    static ColorTween* color(LumSprite* sprite, double duration, int32_t fromColor, int32_t toColor,
                             const TweenOptions& options = {});
    static ShakeTween* shake(LumSprite* sprite, double intensity = 0.05, double duration = 1, int32_t axes = 0x11,
                             const TweenOptions& options = {});
    static LinearMotion* linearMotion(LumObject* object, double fromX, double fromY, double toX, double toY,
                                      double durationOrSpeed = 1, bool useDuration = true,
                                      const TweenOptions& options = {});
    static QuadMotion* quadMotion(LumObject* object, double fromX, double fromY, double controlX, double controlY,
                                  double toX, double toY, double durationOrSpeed = 1, bool useDuration = true,
                                  const TweenOptions& options = {});
    static CubicMotion* cubicMotion(LumObject* object, double fromX, double fromY, double aX, double aY, double bX,
                                    double bY, double toX, double toY, double duration = 1,
                                    const TweenOptions& options = {});
    static CircularMotion* circularMotion(LumObject* object, double centerX, double centerY, double radius,
                                          double angle, bool clockwise, double durationOrSpeed = 1,
                                          bool useDuration = true, const TweenOptions& options = {});
    static LinearPath* linearPath(LumObject* object, const std::vector<runtime::Ref<LumPoint>>* points,
                                  double durationOrSpeed = 1, bool useDuration = true,
                                  const TweenOptions& options = {});
    static QuadPath* quadPath(LumObject* object, const std::vector<runtime::Ref<LumPoint>>* points,
                              double durationOrSpeed = 1, bool useDuration = true, const TweenOptions& options = {});
    static void cancelTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths = {});
    static void completeTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths = {});

protected:
    // The delay of the current run as the step sees it.
    double runDelay() const noexcept { return executions > 0 ? loopDelay : startDelay; }

private:
    runtime::ScriptOwner::Link madeBy_;
    bool madeByScript_ = false;
};

}  // namespace lumen
