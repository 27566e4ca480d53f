#pragma once
// One mouse button: an input cell that also remembers where and when it was last
// pressed, and reports a swipe into LumG::swipes when it is released.

#include <cstdint>

#include "lumen/input/LumInput.hpp"
#include "lumen/util/ILumDestroyable.hpp"

namespace platform {
class Event;
}

namespace lumen {

class LumPoint;

class LumMouseButton : public LumInput, public ILumDestroyable {
    RT_CLASS(LumMouseButton)
public:
    static constexpr int32_t LEFT = -1;
    static constexpr int32_t MIDDLE = -2;
    static constexpr int32_t RIGHT = -3;

    explicit LumMouseButton(int32_t ID = LEFT);
    ~LumMouseButton() override;

    runtime::Ref<LumPoint> justPressedPosition;
    int32_t justPressedTimeInTicks = -1;

    // The current mouse's button for the id; null for other ids.
    static LumMouseButton* getByID(int32_t id);

    void onDown(platform::Event* event = nullptr);
    void onUp(platform::Event* event = nullptr);
    void update() override;
    void destroy() override;
};

}  // namespace lumen
