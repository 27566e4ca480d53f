#pragma once
// Shows the current image of another sprite (its target) through a chain of bitmap effects:
// each draw copies the target's frame pixels and hands the bitmap to every active effect in
// turn, and the result is drawn at this sprite's own position, moved by the summed offsets of
// the effects. Where the target stands does not matter.

#include <vector>

#include "lumen/LumSprite.hpp"

namespace lumen {

class ILumEffect;

class LumEffectSprite : public LumSprite {
    RT_CLASS(LumEffectSprite)
public:
    using Effects = std::vector<runtime::Ref<ILumEffect>>;

    explicit LumEffectSprite(LumSprite* target, Effects effects = {});
    ~LumEffectSprite() override;

    bool effectsEnabled = true;
    runtime::Ref<LumSprite> target;
    // Advances the target's animation from this sprite's update.
    bool updateTargetAnimation = true;
    Effects effects;  // applied in order
    runtime::Ref<LumPoint> _effectOffset;  // pooled; the active effects' offsets at the last draw

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    runtime::Ref<LumPoint> getScreenPosition(const runtime::Ref<LumPoint>& result = nullptr,
                                             LumCamera* camera = nullptr) override;

private:
    void copyTargetFrame(platform::BitmapData& source);
    void applyEffects();
};

}  // namespace lumen
