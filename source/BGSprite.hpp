#pragma once
// One prop of a stage: a still picture (inactive, only drawn) or, given a list of animation
// names, an animated piece from the key's Sparrow atlas that idles on its first animation and
// replays it when told to dance.

#include <optional>
#include <string>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class BGSprite : public lumen::LumSprite {
    RT_CLASS(BGSprite)
public:
    // `animArray`: null for a still prop, else a list of names (each its own frame prefix).
    explicit BGSprite(const std::optional<std::string>& image = std::nullopt, double x = 0, double y = 0,
                      double scrollX = 1, double scrollY = 1, const runtime::Dynamic& animArray = {},
                      bool loop = false);
    ~BGSprite() override;

    std::optional<std::string> idleAnim;

    void dance(bool forceplay = false);
};
