#pragma once
// One sprite whose own bitmap collects the images of a group of other sprites: every `delay`
// draws it fades the whole bitmap through a colour transform, then stamps the current image
// of each existing member on top, so moving sprites leave fading trails, all in one bitmap.
// The members are only drawn from here: they are neither updated nor owned by the area (they
// are normally members of the state as well).
//
// `width` and `height` are the area's size: setting either (0 or less meaning the game's)
// starts a new, empty bitmap of that size. The hitbox size of the object is not touched.

#include <cstdint>
#include <optional>

#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"

namespace lumen {

class LumTrailArea : public LumSprite {
    RT_CLASS(LumTrailArea)
public:
    using Group = LumTypedGroup<LumSprite>;

    explicit LumTrailArea(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0,
                          double alphaMultiplier = 0.8, int32_t delay = 2, bool simpleRender = false,
                          bool antialiasing = false, std::optional<platform::BlendMode> trailBlendMode = std::nullopt);
    ~LumTrailArea() override;

    int32_t delay = 2;
    // Stamps plain frame pixels: no scale, rotation, colour transform or blend.
    bool simpleRender = false;
    std::optional<platform::BlendMode> blendMode;  // of each stamp in the full render
    runtime::Ref<Group> group;
    double redMultiplier = 1.0;
    double greenMultiplier = 1.0;
    double blueMultiplier = 1.0;
    double alphaMultiplier = 0.8;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;
    int32_t _counter = 0;
    double _width = 1.0;
    double _height = 1.0;
    runtime::Ref<platform::BitmapData> _areaPixels;

    LumSprite* add(LumSprite* sprite);
    void resetTrail();
    void setSize(double width, double height) override;
    double set_width(double value) override;
    double set_height(double value) override;
    double get_width() const override { return _width; }
    double get_height() const override { return _height; }
    void draw() override;
    void destroy() override;

private:
    // Set while the sprite takes up the area bitmap: the size its new frame brings is the
    // bitmap's whole-pixel size, not a new area size.
    bool _showingArea = false;

    void redraw();
    void stamp(LumSprite& member);
    void newArea(double width, double height);
};

}  // namespace lumen
