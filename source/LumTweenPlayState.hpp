#pragma once
// Tweens on the song's timeline: the same operations as LumTween, but every tween belongs to
// a manager of its own that only the play screen's frame update advances. They freeze while
// an overlay pauses the song and go on where they stopped; a state switch empties the manager.

#include <string>
#include <vector>

#include "lumen/tweens/LumTween.hpp"

namespace utils {

class LumTweenPlayState {
public:
    LumTweenPlayState() = delete;
    static runtime::ClassInfo& staticClass();

    // Made at start-up; in no group and no plugin list, so nothing else updates it.
    static runtime::Ref<lumen::LumTweenManager> globalManager;

    static lumen::VarTween* tween(const runtime::Dynamic& object, const runtime::Dynamic& values, double duration = 1,
                                  const lumen::TweenOptions& options = {});
    static lumen::NumTween* num(double fromValue, double toValue, double duration = 1,
                                const lumen::TweenOptions& options = {},
                                runtime::Callable<void(double)> tweenFunction = nullptr);
    static lumen::AngleTween* angle(lumen::LumSprite* sprite, double fromAngle, double toAngle, double duration = 1,
                                    const lumen::TweenOptions& options = {});
    static lumen::ColorTween* color(lumen::LumSprite* sprite, double duration, int32_t fromColor, int32_t toColor,
                                    const lumen::TweenOptions& options = {});
    static lumen::LinearMotion* linearMotion(lumen::LumObject* object, double fromX, double fromY, double toX,
                                             double toY, double durationOrSpeed = 1, bool useDuration = true,
                                             const lumen::TweenOptions& options = {});
    static lumen::QuadMotion* quadMotion(lumen::LumObject* object, double fromX, double fromY, double controlX,
                                         double controlY, double toX, double toY, double durationOrSpeed = 1,
                                         bool useDuration = true, const lumen::TweenOptions& options = {});
    static lumen::CubicMotion* cubicMotion(lumen::LumObject* object, double fromX, double fromY, double aX, double aY,
                                           double bX, double bY, double toX, double toY, double duration = 1,
                                           const lumen::TweenOptions& options = {});
    static lumen::CircularMotion* circularMotion(lumen::LumObject* object, double centerX, double centerY,
                                                 double radius, double angle, bool clockwise,
                                                 double durationOrSpeed = 1, bool useDuration = true,
                                                 const lumen::TweenOptions& options = {});
    static lumen::LinearPath* linearPath(lumen::LumObject* object, const std::vector<runtime::Ref<lumen::LumPoint>>* points,
                                         double durationOrSpeed = 1, bool useDuration = true,
                                         const lumen::TweenOptions& options = {});
    static lumen::QuadPath* quadPath(lumen::LumObject* object, const std::vector<runtime::Ref<lumen::LumPoint>>* points,
                                     double durationOrSpeed = 1, bool useDuration = true,
                                     const lumen::TweenOptions& options = {});
    // Only this manager's tweens: those made through LumTween are left alone.
    static void cancelTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths = {});
    static void completeTweensOf(const runtime::Dynamic& object, const std::vector<std::string>& fieldPaths = {});
};

}  // namespace utils
