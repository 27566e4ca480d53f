#pragma once
// The debugger kit's icon button on the display list: it dims while the pointer is over it,
// calls its handler when a click completes (a press on it, then a release over it), and in
// toggle mode shows its toggled state by its opacity.

#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "platform/DisplayBitmap.hpp"
#include "runtime/Callable.hpp"

namespace platform {
class BitmapData;
class Event;
}  // namespace platform

namespace lumen {

class LumSystemButton : public platform::DisplaySprite, public ILumDestroyable {
    RT_CLASS(LumSystemButton)
public:
    explicit LumSystemButton(platform::BitmapData* icon = nullptr, runtime::Callable<void()> upHandler = {},
                             bool toggleMode = false);
    ~LumSystemButton() override;

    // ---- fields, in declaration order ----
    runtime::Callable<void()> upHandler;
    bool enabled = true;
    bool toggleMode = false;
    bool toggled = false;  // written through set_toggled
    runtime::Ref<platform::DisplayBitmap> _icon;
    bool _mouseDown = false;

    void changeIcon(platform::BitmapData* icon);
    void destroy() override;
    bool get_toggled() const { return toggled; }
    bool set_toggled(bool value);

    void onMouseUp(platform::Event& event);
    void onMouseDown(platform::Event& event);
    void onMouseOver(platform::Event& event);
    void onMouseOut(platform::Event& event);

private:
    platform::ListenerId listeners_[4] = {};
};

}  // namespace lumen
