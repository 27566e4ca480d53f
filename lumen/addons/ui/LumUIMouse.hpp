#pragma once
// The engine's mouse with one switch: while updateGlobalScreenPosition is false, the step
// leaves the pointer's place on the game screen where someone else (the widget cursor) put
// it. Positions derived during the step, the buttons and the wheel still follow the real
// mouse.

#include "lumen/input/mouse/LumMouse.hpp"

namespace lumen {

class LumUIMouse : public LumMouse {
    RT_CLASS(LumUIMouse)
public:
    explicit LumUIMouse(runtime::Object* cursorContainer = nullptr);
    ~LumUIMouse() override;

    bool updateGlobalScreenPosition = true;

    void update() override;
};

}  // namespace lumen
