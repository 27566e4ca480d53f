#pragma once
// One tile of the tiled transition: a sprite that plays a growing ("in") or shrinking ("out")
// shape a delay after start, then rests covered ("full") or uncovered ("empty"). setStatus
// jumps to a status at once and cancels nothing: a pending status still fires after its delay.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

class LumTransitionSprite : public LumSprite {
    RT_CLASS(LumTransitionSprite)
public:
    // No tile sheet: the built-in diamond strip with 32 x 32 frames, whatever sizes are given.
    LumTransitionSprite(double x, double y, double delay, const runtime::Dynamic& tileSheet = {},
                        int32_t frameWidth = 32, int32_t frameHeight = 32, int32_t frameRate = 40);
    ~LumTransitionSprite() override;

    double _delay = 0;
    double _count = 0;
    bool _starting = true;
    bool _finished = false;
    int32_t status;
    int32_t _newStatus;

    void start(int32_t status);
    void setStatus(int32_t status);
    void startStatus(int32_t status) { setStatus(status); }
    void update(double elapsed) override;
    void onTime();
    void onFinishAnim(const std::string& name);
};

}  // namespace lumen
