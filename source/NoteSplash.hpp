#pragma once
// The burst drawn over a player's receptor for a hit that earns one: one of two animations of
// the lane's colour at a slightly random speed, tinted like the note. Pooled: it kills itself
// when its animation ends and the play screen revives it for the next hit.

#include <cstdint>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class ColorSwap;

class NoteSplash : public lumen::LumSprite {
    RT_CLASS(NoteSplash)
public:
    runtime::Ref<ColorSwap> colorSwap;
    runtime::Dynamic idleAnim;
    runtime::Dynamic textureLoaded;

    explicit NoteSplash(double x = 0, double y = 0, int32_t note = 0);
    ~NoteSplash() override;

    void setupNoteSplash(double x, double y, int32_t note = 0, const runtime::Dynamic& texture = {},
                         double hueColor = 0, double satColor = 0, double brtColor = 0);
    void loadAnims(const std::string& skin);
    void update(double elapsed) override;
};
