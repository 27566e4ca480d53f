#pragma once
// A character's face beside the health bar (or a menu entry): one icon image holding the
// normal and the losing face side by side, cut into frames 0 and 1; the owner picks the frame.
// Player icons are mirrored; "-pixel" icons are drawn without smoothing. With a tracker set,
// the icon keeps itself just right of that sprite.

#include <string>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class HealthIcon : public lumen::LumSprite {
    RT_CLASS(HealthIcon)
public:
    explicit HealthIcon(const std::string& icon = "bf", bool isPlayer = false);
    ~HealthIcon() override;

    runtime::Ref<lumen::LumSprite> sprTracker;
    bool isOldIcon = false;
    bool isPlayer = false;
    std::string char_;  // "char" to scripts: the name last asked for
    // [x, y] drawing offset that updateHitbox applies (scripts may change the list in place).
    runtime::Dynamic iconOffsets;

    void changeIcon(const std::string& icon);
    std::string getCharacter() const { return char_; }
    void swapOldIcon();
    void update(double elapsed) override;
    void updateHitbox() override;
};
