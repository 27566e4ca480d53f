#pragma once
// The volume overlay, a child of the game object: a half-transparent box with "VOLUME" and
// ten bars, lit up to the master volume. show() drops it in with a beep; after a second it
// slides up at twice the game's height per second, and once out of view it saves the player's
// own volume and mute flag. The game updates it every frame while it is active (even while paused)
// and re-centres it on every resize. Coordinates are the window's; the tray's own children
// are laid out in tray units, drawn at the tray's scale.

#include <cstdint>
#include <string>
#include <vector>

#include "lumen/graphics/display/DisplayBitmap.hpp"

namespace platform {
class TextField;
}

namespace lumen {


class LumSoundTray : public DisplaySprite {
    RT_CLASS(LumSoundTray)
public:
    static constexpr int kBars = 10;
    static constexpr uint32_t BOX_COLOR = 0x7F000000;
    static constexpr const char* LABEL = "VOLUME";

    LumSoundTray();
    ~LumSoundTray() override;

    // ---- fields, in declaration order ----
    bool active = false;  // shown and sliding; the game calls update only while true
    double _timer = 0;    // seconds left before the slide
    int32_t _width = 80;
    double _defaultScale = 2.0;
    std::string volumeUpSound = "lumen/sounds/beep";
    std::string volumeDownSound = "lumen/sounds/beep";
    bool silent = false;

    // The bars, left to right (alpha 1 lit, 0.5 unlit); the box is the first child.
    std::vector<runtime::Ref<DisplayBitmap>> _bars;
    // "VOLUME", centred across the box, its line just under the bars.
    runtime::Ref<platform::TextField> _label;
    // Bar i: 4 wide, i + 1 tall, at (10 + 6i, 14 - i) in tray units.
    static constexpr int barX(int i) { return 10 + 6 * i; }
    static constexpr int barY(int i) { return 14 - i; }
    static constexpr int barHeight(int i) { return i + 1; }
    // The tray's height in the window: the box and the label line below its top, at the
    // tray's scale (the label is 30 units tall at y 16).
    double get_height() const { return 46 * scaleY; }
    int32_t litBars() const;

    // The change went up when up is true.
    virtual void show(bool up = false);
    // The frame's duration in milliseconds.
    virtual void update(double elapsedMS);
    // Re-applies the default scale and centres the tray horizontally on the stage.
    virtual void screenCenter();
};

}  // namespace lumen
