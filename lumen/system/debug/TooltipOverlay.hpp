#pragma once
// The debugger kit's hover tooltips (not the UI toolkit's): a dark box with one text that
// shows next to the pointer while it is over its owner and keeps itself on the stage.
// Tooltip keeps the container new overlays go into and every overlay it made.

#include <cstdint>
#include <string>
#include <vector>

#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/DisplayBitmap.hpp"
#include "platform/EventDispatcher.hpp"

namespace platform {
class Event;
class TextField;
}  // namespace platform

namespace lumen {

class TooltipOverlay : public platform::DisplaySprite {
    RT_CLASS(TooltipOverlay)
public:
    static uint32_t BG_COLOR;
    static double TEXT_ALPHA;
    static int32_t MARGIN_X;
    static double MARGIN_Y;

    explicit TooltipOverlay(platform::DisplaySprite* owner = nullptr, const std::string& text = "", double width = 0,
                            double height = 0);
    ~TooltipOverlay() override;

    // ---- fields, in declaration order ----
    int32_t _width = 0;
    int32_t _height = 0;
    runtime::Ref<platform::DisplayBitmap> _background;
    runtime::Ref<platform::DisplayBitmap> _shadow;
    runtime::Ref<platform::TextField> textField;
    runtime::Ref<platform::DisplaySprite> owner;
    runtime::Ref<LumPoint> maxSize;

    void setText(const std::string& text);
    void setVisible(bool value);
    void toggleVisible();
    void putOnTop();
    void reposition(double x, double y);
    void resize(double width, double height);
    void updateSize();
    void ensureOnScreen();
    void handleMouseEvents(platform::Event& event);
    void update() {}
    void destroy();

private:
    void stopListening();
    platform::ListenerId overListener_ = 0;
    platform::ListenerId outListener_ = 0;
};

class Tooltip : public runtime::Object {
    RT_CLASS(Tooltip)
public:
    Tooltip() = delete;

    static runtime::Ref<platform::DisplaySprite> _container;
    static std::vector<runtime::Ref<TooltipOverlay>> _tooltips;

    static void init(platform::DisplaySprite* container);
    // Without a container (init not called yet) the overlay is made but put nowhere.
    static TooltipOverlay* add(platform::DisplaySprite* element, const std::string& text);
    static bool remove(platform::DisplaySprite* element);
};

}  // namespace lumen
