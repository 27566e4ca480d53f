#pragma once
// A trail of fading copies behind a target sprite. Every `delay` updates it records the
// target's position and, as switched on, its angle, scale, frame, flips and current animation;
// copy i (member i of the group) shows record i, newest first, each copy fainter than the one
// before. The copies keep the alpha they were made with.
//
// Recorded positions and scales are points of the engine's pool, owned by the trail: once the
// lists are full the oldest point is reused in place, and destroy gives them all back.

#include <cstdint>
#include <vector>

#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

class LumAnimation;
class LumPoint;

class LumTrail : public LumTypedSpriteGroup {
    RT_CLASS(LumTrail)
public:
    // `graphic` null: the copies take the target's frames (and follow its frames, flips and
    // animation); otherwise they show that graphic. A length of 0 or less makes no copy.
    explicit LumTrail(LumSprite* target, const runtime::Dynamic& graphic = runtime::Dynamic(), int32_t length = 10,
                      int32_t delay = 3, double alpha = 0.4, double diff = 0.05);
    ~LumTrail() override;

    runtime::Ref<LumSprite> target;
    int32_t delay = 0;
    // Stored only: both coordinates are always followed.
    bool xEnabled = true;
    bool yEnabled = true;
    bool rotationsEnabled = true;
    bool scalesEnabled = true;
    bool framesEnabled = true;

    int32_t _counter = 0;
    int32_t _trailLength = 0;
    runtime::Dynamic _graphic;
    double _transp = 1.0;
    double _difference = 0;
    std::vector<runtime::Ref<LumPoint>> _recentPositions;
    std::vector<double> _recentAngles;
    std::vector<runtime::Ref<LumPoint>> _recentScales;
    std::vector<int32_t> _recentFrames;
    std::vector<bool> _recentFlipX;
    std::vector<bool> _recentFlipY;
    std::vector<runtime::Ref<LumAnimation>> _recentAnimations;
    runtime::Ref<LumPoint> _spriteOrigin;

    void update(double elapsed) override;
    void destroy() override;

    void increaseLength(int32_t amount);
    // Hides every copy and forgets the records; the copies and their images stay.
    void resetTrail();
    void changeGraphic(const runtime::Dynamic& graphic);
    void changeValuesEnabled(bool angle, bool x = true, bool y = true, bool scale = true);

    // Puts the value in front and cuts the list to the trail's length.
    template <class T>
    void cacheValue(std::vector<T>& list, const T& value) {
        list.insert(list.begin(), value);
        if (_trailLength >= 0 && list.size() > size_t(_trailLength)) list.resize(size_t(_trailLength));
    }

private:
    void record();
    void placeCopies();
    // The oldest point once the list is full (taken out of it), else a pooled one.
    runtime::Ref<LumPoint> recyclePoint(std::vector<runtime::Ref<LumPoint>>& list);
};

}  // namespace lumen
