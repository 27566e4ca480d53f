#pragma once
// The "tiles" transition effect: a grid of animated tiles over the settings' region, each
// changing a delay after the start so that a wave sweeps across in the settings' direction
// (the tiles nearest the side it starts from go first). The delay step per column and row is
// duration / max(columns, rows), times the direction's size on that axis. The effect ends
// when every tile rests in the end status.

#include "lumen/addons/transition/TransitionEffect.hpp"

namespace lumen {

class TransitionTiles : public TransitionEffect {
    RT_CLASS(TransitionTiles)
public:
    // Settings without tileData get a new record (no asset, 32 x 32) written into them.
    explicit TransitionTiles(TransitionData* data);
    ~TransitionTiles() override;

    runtime::Ref<LumSpriteGroup> _grpSprites;  // the tiles, row by row

    void start(int32_t status) override;
    void setStatus(int32_t status) override;
    void update(double elapsed) override;
    void destroy() override;
};

}  // namespace lumen
