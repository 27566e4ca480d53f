#pragma once
// A picture (or an animated piece) glued to another sprite: each frame, after its own update,
// it takes the tracker's position plus its distances, the tracker's scroll factor and, as its
// copy flags say, the tracker's angle, alpha and visibility.

#include <optional>
#include <string>

#include "lumen/LumSprite.hpp"

class AttachedSprite : public lumen::LumSprite {
    RT_CLASS(AttachedSprite)
public:
    explicit AttachedSprite(const std::optional<std::string>& file = std::nullopt,
                            const std::optional<std::string>& anim = std::nullopt,
                            const std::optional<std::string>& library = std::nullopt, bool loop = false);
    ~AttachedSprite() override;

    runtime::Ref<lumen::LumSprite> sprTracker;  // followed, not owned
    double xAdd = 0;
    double yAdd = 0;
    double angleAdd = 0;
    double alphaMult = 1;
    bool copyAngle = true;
    bool copyAlpha = true;
    bool copyVisible = true;

    void update(double elapsed) override;
};
