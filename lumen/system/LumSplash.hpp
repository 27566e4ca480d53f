#pragma once
// The engine's splash screen: builds the five-coloured logo piece by piece on black, plays
// the engine's jingle, fades out over three seconds and then requests nextState. The logo
// is a display sprite above the game's picture, not a game object; the state has no members.
// While it runs the splash turns off the fixed timestep, auto-pause and the keyboard, and
// restores them at the end.

#include <cstdint>
#include <string>
#include <vector>

#include "lumen/LumState.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class ClassInfo;
}

namespace platform {
class DisplayGraphics;
class DisplaySprite;
class TextField;
}  // namespace platform

namespace lumen {

using platform::DisplayGraphics;
using platform::DisplaySprite;
class LumTimer;
class LumTween;

class LumSplash : public LumState {
    RT_CLASS(LumSplash)
public:
    static constexpr int kParts = 5;
    static const char* const NAME;  // shown under the logo

    // The state class shown after the splash; set by the game object.
    static const runtime::ClassInfo* nextState;
    // When true the splash plays no sound.
    static bool muted;

    explicit LumSplash(int32_t maxSize = 0);
    ~LumSplash() override;

    void destroy() override;
    void create() override;
    void onResize(int32_t width, int32_t height) override;

    void timerCallback(LumTimer* timer);
    void onComplete(LumTween* tween);

    // Each piece: its outline (closed), in logo units around the centre, y downward; the
    // engine's logo, centred.
    static const std::vector<std::pair<double, double>>& piecePoints(int part);
    static uint32_t color(int part);
    // Adds piece `part` (or all five) to the graphics, its centre at (cx, cy).
    static void drawPiece(DisplayGraphics& graphics, int part, double cx = 0, double cy = 0);
    static void drawLogo(DisplayGraphics& graphics, double cx = 0, double cy = 0);
    static const double TIMES[kParts];

    // ---- fields ----
    runtime::Ref<DisplaySprite> _sprite;
    runtime::Ref<platform::TextField> _text;  // the name, in the colour of the newest piece
    std::vector<double> _times;
    std::vector<uint32_t> _colors;
    int32_t _curPart = 0;
    int32_t _cachedBgColor = 0;
    bool _cachedTimestep = true;
    bool _cachedAutoPause = true;
    // They call into this splash, so they end with it.
    std::vector<runtime::Ref<LumTimer>> _timers;
    runtime::Ref<LumTween> _fade;

private:
    void cancelCallbacks();
};

}  // namespace lumen
