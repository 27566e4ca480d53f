#pragma once
// One named frame animation: an ordered list of frame indices into the sprite's frames,
// played at a frame rate, forwards or backwards, once or looping back to a loop point, with
// flips of its own that the sprite combines with its own when drawing.
//
// The index list is shared, not copied: clone hands the same list to the copy and the
// controller's append operations grow it in place, so every holder sees the change.
//
// A new animation is idle (finished and paused) until play. Every move of curFrame puts the
// frame on the sprite (when this is the controller's current animation) and, while the
// animation is finished, reports its end through the controller's finishCallback.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumen/animation/LumBaseAnimation.hpp"

namespace runtime {
class Dynamic;
}

namespace lumen {

using LumFrameIndices = std::vector<int32_t>;
using LumFrameIndicesRef = std::shared_ptr<LumFrameIndices>;

// Index lists at the script edge: a script array gives a new list (null: none); reading
// gives a copy of the list as an array.
LumFrameIndicesRef frameIndicesFromDynamic(const runtime::Dynamic& v);
runtime::Dynamic frameIndicesToDynamic(const LumFrameIndicesRef& list);

class LumAnimation : public LumBaseAnimation {
    RT_CLASS(LumAnimation)
public:
    LumAnimation(LumAnimationController* parent, std::optional<std::string> name, LumFrameIndicesRef frames,
                 double frameRate = 0, bool looped = true, bool flipX = false, bool flipY = false);
    ~LumAnimation() override;

    double frameRate = 0;  // written through set_frameRate
    int32_t curFrame = 0;  // written through set_curFrame
    double delay = 0;      // seconds per frame; 0 when the rate is not positive
    bool finished = true;
    bool paused = true;
    bool looped = true;
    int32_t loopPoint = 0;
    bool reversed = false;
    bool flipX = false;
    bool flipY = false;
    LumFrameIndicesRef frames;  // null after destroy
    double _frameTimer = 0;

    int32_t get_numFrames() const noexcept { return frames ? int32_t(frames->size()) : 0; }

    // A negative frame starts at a random position; one past the end starts at the last.
    void play(bool force = false, bool reversed = false, int32_t frame = 0);
    void restart();
    void stop();
    void reset();
    void finish();
    void pause() { paused = true; }
    void resume() { paused = false; }
    void reverse();

    void update(double elapsed) override;
    int32_t set_curFrame(int32_t frame);
    double set_frameRate(double rate);
    runtime::Ref<LumBaseAnimation> clone(LumAnimationController* newParent) override;
    void destroy() override;

private:
    void reportEndIfFinished();
};

}  // namespace lumen
