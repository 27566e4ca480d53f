#pragma once
// One image repeated so that it covers the whole view of every camera along one or both axes,
// with an optional gap between copies, wherever the sprite, its scroll factor and the camera
// scroll put it. The copies are laid out once (a pre-rendered bitmap when blitting, a list of
// copy offsets when drawing tiles) on every load, scale change and game resize; a draw only
// works out where the first copy starts on each camera.
//
// The repeated frame is not the sprite's graphic: the backdrop holds one use count of the
// frame's graphic while it shows it. `scale` is a callback point, so every change of its x or
// y lays the copies out again. Angle, flips, blend, antialiasing and shader are not used.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

class LumFrame;
class LumPoint;
template <class... A>
class LumTypedSignal;

class LumBackdrop : public LumSprite {
    RT_CLASS(LumBackdrop)
public:
    // `graphic`: anything the bitmap cache accepts (an asset key, a bitmap, a LumGraphic), or
    // null to load one later.
    explicit LumBackdrop(const runtime::Dynamic& graphic = runtime::Dynamic(), double scrollX = 1.0,
                         double scrollY = 1.0, bool repeatX = true, bool repeatY = true, int32_t spaceX = 0,
                         int32_t spaceY = 0);
    ~LumBackdrop() override;

    runtime::Ref<LumPoint> _ppoint;
    int32_t _scrollW = 0;
    int32_t _scrollH = 0;
    bool _repeatX = false;
    bool _repeatY = false;
    int32_t _spaceX = 0;
    int32_t _spaceY = 0;
    runtime::Ref<LumFrame> _tileFrame;
    std::optional<std::vector<double>> _tileInfo;  // tile mode: x0, y0, x1, y1, ... from _ppoint
    int32_t _numTiles = 0;
    // Tile mode: each copy is drawn one screen pixel larger, so that no seam shows between them.
    bool useScaleHack = true;

    // Only the graphic is used; the sprite's own graphic stays as it is.
    LumSprite* loadGraphic(const runtime::Dynamic& graphic, bool animated = false, int32_t frameWidth = 0,
                           int32_t frameHeight = 0, bool unique = false,
                           std::optional<std::string> key = std::nullopt) override;
    LumBackdrop* loadFrame(LumFrame* frame);
    void draw() override;
    void destroy() override;

    // Lays the copies out. A step of zero or less along an axis leaves no copy to draw.
    void regenGraphic();
    LumFrame* setTileFrame(LumFrame* frame);
    void onGameResize(int32_t width, int32_t height);
    void scaleCallback(LumPoint* scale);

private:
    using SizeSignal = LumTypedSignal<int32_t, int32_t>;
    void takeSteps();
    void stopListening();
    // The signal listened to, so that a backdrop let go of without destroy still leaves it.
    runtime::Ref<SizeSignal> _resizeSignal;
};

}  // namespace lumen
