#pragma once
// One finger on the screen: a pointer with an input cell whose ID is the platform's
// touch-point id. Reports a swipe in the first step that sees it released.

#include <cstdint>

#include "lumen/input/ILumInput.hpp"
#include "lumen/input/LumPointer.hpp"
#include "lumen/util/ILumDestroyable.hpp"

namespace lumen {

class LumInput;
class LumPoint;

class LumTouch : public LumPointer, public ILumInput, public ILumDestroyable {
    RT_CLASS(LumTouch)
public:
    // x, y: stage pixels.
    LumTouch(int32_t x = 0, int32_t y = 0, int32_t pointID = 0, double pressure = 0.0);
    ~LumTouch() override;

    double pressure = 0;
    runtime::Ref<LumInput> input;
    // The last stage position given to setXY, in the game object's coordinates.
    double flashPointX = 0;
    double flashPointY = 0;
    runtime::Ref<LumPoint> justPressedPosition;
    int32_t justPressedTimeInTicks = -1;

    int32_t get_touchPointID() const;
    bool get_justReleased() const override;
    bool get_released() const override;
    bool get_pressed() const override;
    bool get_justPressed() const override;

    void setXY(int32_t x, int32_t y);
    void recycle(int32_t x, int32_t y, int32_t pointID, double pressure);
    void update();
    void destroy() override;
};

}  // namespace lumen
