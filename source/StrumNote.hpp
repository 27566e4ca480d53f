#pragma once
// The receptor of one lane: the fixed arrow its notes travel to, showing "static", "pressed"
// or "confirm", tinted by the lane's colour setting outside "static", with a timed return.

#include <cstdint>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class ColorSwap;

class StrumNote : public lumen::LumSprite {
    RT_CLASS(StrumNote)
public:
    runtime::Ref<ColorSwap> colorSwap;
    double resetAnim = 0;
    int32_t noteData = 0;
    double direction = 90;
    bool downScroll = false;
    bool sustainReduce = true;
    int32_t player = 0;
    runtime::Dynamic texture;  // through set_texture

    StrumNote(double x, double y, int32_t leData, int32_t player);
    ~StrumNote() override;

    runtime::Dynamic set_texture(const runtime::Dynamic& value);
    void reloadNote();
    void postAddedToGroup();
    void playAnim(const std::string& anim, bool force = false);
    void update(double elapsed) override;
    // Its lane's notes are drawn from its place: a place of no number (NaN, an infinity) is
    // refused to script code, and the engine's own steps (a motion, a tween) leave it as it was.
    double set_x(double value) override;
    double set_y(double value) override;

    std::string currentAnimation() const;

private:
    double heldPlace(const char* member, double value, double was) const;
};
