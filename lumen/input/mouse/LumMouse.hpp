#pragma once
// The engine's mouse (LumG::mouse): a pointer that follows the platform pointer each step,
// three buttons, the wheel of the step, and the cursor: the engine's image drawn above the
// cameras, or the system cursor.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "lumen/input/ILumInputManager.hpp"
#include "lumen/input/LumPointer.hpp"
#include "runtime/Dynamic.hpp"

namespace platform {
class DisplayBitmap;
class DisplaySprite;
class Event;
class Stage;
}  // namespace platform

namespace lumen {

using platform::DisplayBitmap;
using platform::DisplaySprite;
class LumMouseButton;
class MouseRecord;

class LumMouse : public LumPointer, public ILumInputManager {
    RT_CLASS(LumMouse)
public:
    // cursorContainer: the display object the cursor image is drawn in (the game's input
    // container); anything that is not a display sprite leaves the mouse without one.
    explicit LumMouse(runtime::Object* cursorContainer = nullptr);
    ~LumMouse() override;

    bool enabled = true;
    int32_t wheel = 0;
    runtime::Ref<DisplaySprite> cursorContainer;
    bool visible = true;          // written through set_visible
    bool useSystemCursor = false;  // written through set_useSystemCursor
    runtime::Ref<LumMouseButton> _leftButton;
    runtime::Ref<LumMouseButton> _middleButton;
    runtime::Ref<LumMouseButton> _rightButton;
    // The left, middle and right buttons (null once destroyed).
    std::array<LumMouseButton*, 3> buttons() const {
        return {_leftButton.get(), _middleButton.get(), _rightButton.get()};
    }
    runtime::Ref<DisplayBitmap> _cursor;
    bool _wheelUsed = false;
    bool _visibleWhenFocusLost = true;
    int32_t _lastX = 0;
    int32_t _lastY = 0;
    int32_t _lastWheel = 0;
    int32_t _lastLeftButtonState = 0;
    int32_t _prevX = 0;
    int32_t _prevY = 0;
    platform::Stage* _stage = nullptr;

    virtual void update() override;
    void reset() override;
    void destroy() override;
    void onFocus() override;
    void onFocusLost() override;
    void onGameStart();
    void onMouseWheel(platform::Event& event);
    void onMouseLeave(platform::Event& event);

    // graphic: a display class, bitmap data, an asset id, or none (the built-in arrow).
    void load(const runtime::Dynamic& graphic = runtime::Dynamic(), double scale = 1, int32_t xOffset = 0,
              int32_t yOffset = 0);
    void unload();
    void showCursor();
    void hideCursor();
    void showSystemCursor();
    void hideSystemCursor();
    bool set_visible(bool value);
    bool set_useSystemCursor(bool value);

    runtime::Ref<MouseRecord> record();
    void playback(const MouseRecord& record);

    bool get_justMoved() const { return x != _prevX || y != _prevY; }
    bool get_pressed() const;
    bool get_pressedMiddle() const;
    bool get_pressedRight() const;
    bool get_justPressed() const;
    bool get_justPressedMiddle() const;
    bool get_justPressedRight() const;
    bool get_released() const;
    bool get_releasedMiddle() const;
    bool get_releasedRight() const;
    bool get_justReleased() const;
    bool get_justReleasedMiddle() const;
    bool get_justReleasedRight() const;
    int32_t get_justPressedTimeInTicks() const;
    int32_t get_justPressedTimeInTicksMiddle() const;
    int32_t get_justPressedTimeInTicksRight() const;

private:
    void listen(const char* type, void (*handler)(LumMouse&, platform::Event&));
    void placeCursor();

    std::vector<uint64_t> listeners_;
    std::shared_ptr<LumMouse*> self_;
    bool subscribed_ = false;
};

}  // namespace lumen
