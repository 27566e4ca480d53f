#pragma once
// The debugger kit's floating panel: a dark body under a black header with a title (and an
// optional icon), a shadow line below, an optional resize handle and close button. It is
// dragged by its header and resized by its handle, kept inside its bounds and between its
// minimum and maximum size; a window that cannot be closed remembers in the engine save
// ("windowSettings", one flag per window id) whether it is shown.

#include <cstdint>
#include <string>

#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/DisplayBitmap.hpp"
#include "platform/EventDispatcher.hpp"

namespace platform {
class BitmapData;
class Event;
class Stage;
class TextField;
}  // namespace platform

namespace lumen {

class LumSystemButton;

class Window : public platform::DisplaySprite {
    RT_CLASS(Window)
public:
    static uint32_t BG_COLOR;
    static uint32_t HEADER_COLOR;
    static double HEADER_ALPHA;
    static int32_t HEADER_HEIGHT;
    // The id the next window that cannot be closed gets.
    static int32_t windowAmount;

    explicit Window(const std::string& title = "", platform::BitmapData* icon = nullptr, double width = 0,
                    double height = 0, bool resizable = true, LumRect* bounds = nullptr, bool closable = false,
                    bool alwaysOnTop = true);
    ~Window() override;

    // ---- fields, in declaration order ----
    runtime::Ref<LumPoint> minSize;
    runtime::Ref<LumPoint> maxSize;
    runtime::Ref<LumSystemButton> toggleButton;
    int32_t _width = 0;
    int32_t _height = 0;
    runtime::Ref<LumRect> _bounds;
    runtime::Ref<platform::DisplayBitmap> _background;
    runtime::Ref<platform::DisplayBitmap> _header;
    runtime::Ref<platform::DisplayBitmap> _shadow;
    runtime::Ref<platform::TextField> _title;
    runtime::Ref<platform::DisplayBitmap> _handle;
    runtime::Ref<platform::DisplayBitmap> _icon;
    runtime::Ref<LumSystemButton> _closeButton;
    bool _overHeader = false;
    bool _overHandle = false;
    runtime::Ref<LumPoint> _drag;
    bool _dragging = false;
    bool _resizing = false;
    bool _resizable = true;
    bool _closable = false;
    bool _alwaysOnTop = true;
    int32_t _id = 0;

    virtual void destroy();
    virtual void toggleVisible();
    // A per-frame hook for subclasses; nothing calls it.
    virtual void update() {}

    void resize(double width, double height);
    void reposition(double x, double y);
    void updateBounds(LumRect* bounds);
    void setVisible(bool value);
    void putOnTop();
    void loadSaveData();
    void bound();
    void updateSize();
    void close();

    void init(platform::Event& event);
    void onMouseMove(platform::Event& event);
    void onMouseDown(platform::Event& event);
    void onMouseUp(platform::Event& event);

private:
    void stopListening();

    platform::ListenerId frameListener_ = 0;
    platform::ListenerId downListener_ = 0;
    platform::ListenerId moveListener_ = 0;
    platform::ListenerId upListener_ = 0;
    platform::Stage* listenedStage_ = nullptr;
};

}  // namespace lumen
