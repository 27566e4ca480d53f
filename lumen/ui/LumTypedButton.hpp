#pragma once
// The engine's clickable sprite: three statuses shown as animations of its graphic, the mouse
// and touches of the current frame, four events (up, down, over, out), an optional label
// placed and faded per status, and an input cell of its own. A left click's up event fires
// when the platform reports the release, through the stage's "mouseUp".

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "lumen/input/ILumInput.hpp"
#include "lumen/ui/LumButtonEvent.hpp"
#include "platform/EventDispatcher.hpp"

namespace platform {
class MouseEvent;
}

namespace lumen {

class LumInput;
class LumPointer;

class LumTypedButton : public LumSprite, public ILumInput {
    RT_CLASS(LumTypedButton)
public:
    static constexpr int32_t NORMAL = 0, HIGHLIGHT = 1, PRESSED = 2;
    static constexpr const char* DEFAULT_GRAPHIC = "lumen/images/ui/button.png";

    LumTypedButton(double x = 0, double y = 0, LumButtonEvent::Callback onClick = nullptr);
    ~LumTypedButton() override;

    runtime::Ref<LumSprite> label;
    std::vector<runtime::Ref<LumPoint>> labelOffsets;
    std::vector<double> labelAlphas;
    std::vector<std::string> statusAnimations;
    bool allowSwiping = true;
    std::vector<int32_t> mouseButtons;
    double maxInputMovement = std::numeric_limits<double>::infinity();
    int32_t status = NORMAL;
    runtime::Ref<LumButtonEvent> onUp, onDown, onOver, onOut;
    runtime::Ref<LumSprite> _spriteLabel;
    runtime::Ref<LumInput> input;
    ILumInput* currentInput = nullptr;
    int32_t lastStatus = -1;

    bool get_justReleased() const override;
    bool get_released() const override;
    bool get_pressed() const override;
    bool get_justPressed() const override;

    // The default image, 80 x 60: three 80 x 20 frames (normal, highlight, pressed).
    static runtime::Ref<platform::BitmapData> paintDefaultGraphic();

    virtual void loadDefaultGraphic();
    virtual void updateStatusAnimation();
    virtual void updateButton();
    virtual void onUpHandler();
    virtual void onDownHandler();
    virtual void onOverHandler();
    virtual void onOutHandler();
    void setupAnimation(const std::string& name, int32_t frameIndex);
    bool checkMouseOverlap();
    // Whether the mouse, where it was last placed, is over the button on one of its cameras.
    bool pointerOver();
    bool checkTouchOverlap();
    bool checkInput(LumPointer& pointer, ILumInput& input, const LumPoint* justPressedPosition, LumCamera* camera);
    void updateStatus(ILumInput& input);
    void updateLabelPosition();
    void updateLabelAlpha();
    void onUpEventListener();
    LumSprite* set_label(LumSprite* value);
    int32_t set_status(int32_t value);

    void graphicLoaded() override;
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    double set_x(double value) override;
    double set_y(double value) override;
    double set_alpha(double value) override;

private:
    // The release at the stage event's place (null: the platform pointer).
    void releasedAt(const platform::MouseEvent* event);
    bool mouseOverlapsNow(const platform::MouseEvent* event);
    platform::ListenerId mouseUpListener_ = 0;
};

}  // namespace lumen
