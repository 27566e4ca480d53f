/*
 * Builds a movable, resizable debugger panel from stretched bitmaps, a title and optional buttons.
 * The constructor makes the pieces, then a frame listener waits for the stage, where init connects
 * the mouse. Mouse moves set the hover flags, a press turns them into a drag or a resize, and
 * further moves call reposition or resize until the button is released. Positions are clamped to
 * the optional bounds, sizes to minSize and maxSize. Windows that are not closable also keep their
 * visibility in the save, at an index taken from windowAmount.
 */
#include "lumen/system/debug/Window.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/debug/DebuggerUtil.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Event.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

using platform::BitmapData;
using platform::DisplayBitmap;
using runtime::Dynamic;
using runtime::make;

// The constructor reads these colours, the opacity and the header height, so changing them affects
// only windows made afterwards.
uint32_t Window::BG_COLOR = 0xDD5F5F5F;
uint32_t Window::HEADER_COLOR = 0xBB000000;
double Window::HEADER_ALPHA = 0.8;
int32_t Window::HEADER_HEIGHT = 15;
int32_t Window::windowAmount = 0;

namespace {

constexpr const char* kSettings = "windowSettings";

// Folds "no save" and "save not bound" into one null, so callers need a single test before reading
// or writing settings.
LumSave* boundSave() {
    LumSave* save = LumG::save.get();
    return save && save->isBound() ? save : nullptr;
}

// Lower limit first, upper limit last, so the upper one wins when they cross.
double clampUpperWins(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// The size as drawn inside the window: the bitmap's pixels times the scale. A piece that was not
// made, such as the handle of a fixed-size window, counts as 0.
double bitmapWidth(const runtime::Ref<DisplayBitmap>& b) {
    return b && b->bitmapData ? b->bitmapData->width() * b->scaleX : 0;
}
double bitmapHeight(const runtime::Ref<DisplayBitmap>& b) {
    return b && b->bitmapData ? b->bitmapData->height() * b->scaleY : 0;
}

}  // namespace

Window::Window(const std::string& title, BitmapData* icon, double width, double height, bool resizable,
               LumRect* bounds, bool closable, bool alwaysOnTop) {
    minSize = make<LumPoint>(50, 30);
    _width = debuggerPixelSize(width);
    _height = debuggerPixelSize(height);
    updateBounds(bounds);
    _drag = make<LumPoint>(0, 0);
    _resizable = resizable;
    _closable = closable;
    _alwaysOnTop = alwaysOnTop;
    _shadow = make<DisplayBitmap>(make<BitmapData>(1, 2, true, 0xFF000000));
    // A single pixel, so the scale set in updateSize is directly the size in pixels.
    _background = make<DisplayBitmap>(make<BitmapData>(1, 1, true, BG_COLOR));
    _header = make<DisplayBitmap>(make<BitmapData>(1, HEADER_HEIGHT, true, HEADER_COLOR));
    // Starts below the header, so the two translucent colours do not overlap.
    _background->y = bitmapHeight(_header);
    _title = DebuggerUtil::createTextField(2, -1);
    _title->set_alpha(HEADER_ALPHA);
    _title->set_text(title);
    addChild(_shadow.get());
    addChild(_background.get());
    addChild(_header.get());
    addChild(_title.get());
    if (icon) {
        DebuggerUtil::fixSize(icon);
        _icon = make<DisplayBitmap>(runtime::Ref<BitmapData>(icon));
        _icon->x = 5;
        _icon->y = 2;
        _icon->set_alpha(HEADER_ALPHA);
        // The title begins 2 pixels after the icon: an icon 11 wide puts it at 5 + 11 + 2 = 18.
        _title->x = _icon->x + bitmapWidth(_icon) + 2;
        addChild(_icon.get());
    }
    if (_resizable) {
        runtime::Ref<BitmapData> grip = make<GraphicWindowHandle>(0, 0);
        _handle = make<DisplayBitmap>(runtime::Ref<BitmapData>(DebuggerUtil::fixSize(grip.get())));
        addChild(_handle.get());
    }
    if (_closable) {
        runtime::Ref<BitmapData> cross = make<GraphicCloseButton>(0, 0);
        _closeButton = make<LumSystemButton>(cross.get(), runtime::Callable<void()>::method<&Window::close>(this), false);
        _closeButton->set_alpha(HEADER_ALPHA);
        addChild(_closeButton.get());
    } else {
        // The id has to be set before loadSaveData, which reads the entry at that index. Ids
        // follow the order of creation, so creating these windows in another order gives them each
        // other's saved visibility.
        _id = windowAmount;
        loadSaveData();
        ++windowAmount;
    }
    // A window given as 0 x 0 is not laid out here, and the minimum size is not applied until
    // resize or updateSize is called. With 200 x 0 the layout runs and the height becomes 30.
    if (_width != 0 || _height != 0) updateSize();
    // Comes after updateSize because the limits depend on the final width and height.
    bound();
    // The stage is not known during construction, so init is tried on each frame until there is
    // one.
    frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event& e) { init(e); });
}

Window::~Window() { stopListening(); }

void Window::stopListening() {
    platform::Stage* stage = LumG::get_stage();
    // The stage listeners are removed only if the stage that was listened to is still the current
    // one; a replaced stage is not touched.
    if (listenedStage_ && listenedStage_ == stage) {
        if (moveListener_) stage->removeEventListener(moveListener_);
        if (upListener_) stage->removeEventListener(upListener_);
    }
    moveListener_ = upListener_ = 0;
    listenedStage_ = nullptr;
    if (downListener_) removeEventListener(downListener_);
    downListener_ = 0;
}

void Window::init(platform::Event&) {
    platform::Stage* s = stage();
    if (!s) return;
    // Ends the waiting, so later frames do not connect the mouse again.
    removeEventListener(frameListener_);
    frameListener_ = 0;
    listenedStage_ = s;
    // Move and release are heard on the stage, so a drag continues when the pointer leaves the
    // window. The press is heard on the window itself.
    moveListener_ = s->addEventListener(platform::MouseEvent::MOUSE_MOVE, [this](platform::Event& e) { onMouseMove(e); });
    upListener_ = s->addEventListener(platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) { onMouseUp(e); });
    downListener_ = addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { onMouseDown(e); });
}

void Window::resize(double width, double height) {
    _width = debuggerPixelSize(width);
    _height = debuggerPixelSize(height);
    updateSize();
}

void Window::reposition(double nx, double ny) {
    x = nx;
    y = ny;
    bound();
}

void Window::updateBounds(LumRect* bounds) {
    _bounds = bounds;
    // The limits are copied from the rectangle now. If its size changes later, maxSize keeps the
    // old values until this is called again. Without bounds the limit is practically infinite.
    maxSize = bounds ? make<LumPoint>(bounds->width, bounds->height) : make<LumPoint>(1.79e+308, 1.79e+308);
}

void Window::bound() {
    if (!_bounds) return;
    // With bounds from 0 to 800 and a window 200 wide, x = 700 becomes 600. A window 900 wide ends
    // up at -100, its right edge on the bound.
    x = clampUpperWins(x, _bounds->x, _bounds->get_right() - _width);
    y = clampUpperWins(y, _bounds->y, _bounds->get_bottom() - _height);
}

void Window::updateSize() {
    // The maximum wins over the minimum: bounds only 40 wide give a width of 40 despite the
    // minimum of 50.
    _width = int32_t(clampUpperWins(_width, minSize->x, maxSize->x));
    _height = int32_t(clampUpperWins(_height, minSize->y, maxSize->y));
    _header->scaleX = _width;
    _background->scaleX = _width;
    // The background covers what the header leaves: a height of 100 with a header of 15 gives 85.
    _background->scaleY = _height - bitmapHeight(_header);
    _shadow->scaleX = _width;
    _shadow->y = _height;
    _title->set_width(_width - 4);
    if (_resizable && _handle) {
        // Keeps the resize handle inside the lower right corner, where onMouseMove looks for it.
        _handle->x = _width - bitmapWidth(_handle);
        _handle->y = _height - bitmapHeight(_handle);
    }
    if (_closeButton) {
        _closeButton->x = _width - _closeButton->get_width() - 3;
        _closeButton->y = 3;
    }
}

void Window::putOnTop() {
    // Adding a child that is already there moves it above its siblings.
    if (DisplaySprite* p = parent()) p->addChild(this);
}

void Window::loadSaveData() {
    LumSave* save = boundSave();
    // Without a usable save the current visibility is kept.
    if (!save) return;
    if (runtime::Reflect::field(save->data, kSettings).isNull()) {
        // First use: the windows with ids 0 to 9 start as shown.
        std::vector<Dynamic> shown(10, Dynamic(true));
        runtime::Reflect::setField(save->data, kSettings, Dynamic::array(std::move(shown)));
        save->flush();
    }
    const Dynamic list = runtime::Reflect::field(save->data, kSettings);
    const Dynamic entry = list.isArray() ? list.arr().get(_id) : Dynamic();
    // Assigned directly, since setVisible would write the value just read back to the save. A null
    // entry, or settings that are not an array, hides the window.
    visible = !entry.isNull() && entry.toBool();
}

void Window::setVisible(bool value) {
    visible = value;
    // Closable windows are given no id of their own, so storing their state would overwrite
    // another window's entry.
    if (!_closable) {
        if (LumSave* save = boundSave()) {
            Dynamic list = runtime::Reflect::field(save->data, kSettings);
            // Settings of another type are replaced by a new array, so the entry can be stored.
            if (!list.isArray()) {
                list = Dynamic::array();
                runtime::Reflect::setField(save->data, kSettings, list);
            }
            list.arr().set(_id, Dynamic(value));
            save->flush();
        }
    }
    // The button's state is the reverse of the window's: toggled means hidden.
    if (toggleButton) toggleButton->set_toggled(!visible);
    if (visible && _alwaysOnTop) putOnTop();
}

void Window::toggleVisible() { setVisible(!visible); }

void Window::close() { destroy(); }

void Window::destroy() {
    // Clearing minSize also marks the window as destroyed for onMouseMove, as clearing _drag does
    // for onMouseDown.
    minSize = nullptr;
    maxSize = nullptr;
    _bounds = nullptr;
    for (runtime::Ref<DisplayBitmap>* piece : {&_shadow, &_background, &_header, &_handle}) {
        if (*piece && (*piece)->parent() == this) removeChild(piece->get());
        *piece = nullptr;
    }
    if (_title && _title->parent() == this) removeChild(_title.get());
    _title = nullptr;
    _drag = nullptr;
    if (_closeButton) _closeButton->destroy();
    _closeButton = nullptr;
    // The stage listeners capture a bare this and the stage may outlive the window, so they are
    // removed here and again in the destructor.
    stopListening();
    runtime::markEnded(this);  // its pieces are gone: calls by name are refused
}

void Window::onMouseMove(platform::Event&) {
    if (!minSize) return;  // destroyed while the stage still sends
    // Negative positions become 0 because resize drops the sign. With a grab offset of 5, a
    // pointer at -80 would otherwise ask for -75 and get a width of 75; now it asks for 5 and gets
    // the minimum.
    const double mx = std::max(0.0, get_mouseX());
    const double my = std::max(0.0, get_mouseY());
    DisplaySprite* p = parent();
    // A hidden parent clears the hover flags, so no press can start a drag on the strength of an
    // old position.
    if (p && !p->visible) {
        _overHeader = _overHandle = false;
    } else if (_dragging) {
        _overHeader = true;
        // The pointer is read in the parent's coordinates because the window's own move with it.
        // Grabbed at 30 with the parent's pointer at 230, the window goes to x = 200, and
        // reposition then applies the bounds.
        reposition(p ? p->get_mouseX() - _drag->x : x, p ? p->get_mouseY() - _drag->y : y);
    } else if (_resizing) {
        _overHandle = true;
        // The corner keeps the offset it had from the pointer when the drag began.
        resize(mx + _drag->x, my + _drag->y);
    } else if (mx <= _width && my <= _height) {
        _overHeader = mx <= bitmapWidth(_header) && my <= bitmapHeight(_header);
        // In a window 200 wide with a handle 10 wide, the handle begins at 190.
        if (_resizable) _overHandle = mx >= _width - bitmapWidth(_handle) && my >= _height - bitmapHeight(_handle);
    } else {
        _overHeader = _overHandle = false;
    }
}

void Window::onMouseDown(platform::Event&) {
    if (!_drag) return;
    // The choice rests on the flags left by the latest mouse move, and the header wins if both are
    // set.
    if (_overHeader) {
        if (_alwaysOnTop) putOnTop();
        _dragging = true;
        // While dragging, _drag holds the point grabbed inside the window.
        _drag->set(get_mouseX(), get_mouseY());
    } else if (_overHandle) {
        if (_alwaysOnTop) putOnTop();
        _resizing = true;
        // While resizing, _drag holds the distance from the pointer to the lower right corner.
        // Width 200 grabbed at 195 stores 5, so moving the pointer to 245 gives 250 without a
        // jump.
        _drag->set(_width - get_mouseX(), _height - get_mouseY());
    }
}

void Window::onMouseUp(platform::Event&) {
    // The hover flags stay as they are; the next move works them out again.
    _dragging = false;
    _resizing = false;
}

}  // namespace lumen

using lumen::Window;
using runtime::arg;

namespace {

// Adapts a mouse or frame handler for calls by name. Script arguments are ignored and a blank
// event is passed, which suffices because the handlers do not read theirs.
template <void (Window::*Handler)(platform::Event&)>
runtime::Dynamic byName(Window& w, runtime::Args) {
    platform::MouseEvent event("");
    (w.*Handler)(event);
    return runtime::Dynamic();
}

}  // namespace

RT_REFLECT(Window, "lumen.system.debug.Window", platform::DisplaySprite) {
    // Closable defaults to false here, so a window a script makes without that argument takes an
    // id and uses the saved visibility.
    b.constructor<std::string, platform::BitmapData*, double, double, bool, lumen::LumRect*, bool, bool>(
         arg("Title", std::string()), runtime::opt("Icon"), arg("Width", 0.0), arg("Height", 0.0),
         arg("Resizable", true), runtime::opt("Bounds"), arg("Closable", false), arg("AlwaysOnTop", true))
        .staticField("BG_COLOR", &Window::BG_COLOR)
        .staticField("HEADER_COLOR", &Window::HEADER_COLOR)
        .staticField("HEADER_ALPHA", &Window::HEADER_ALPHA)
        .staticField("HEADER_HEIGHT", &Window::HEADER_HEIGHT)
        .staticField("windowAmount", &Window::windowAmount)
        .field("minSize", &Window::minSize)
        .field("maxSize", &Window::maxSize)
        .field("toggleButton", &Window::toggleButton)
        .field("_width", &Window::_width)
        .field("_height", &Window::_height)
        .field("_bounds", &Window::_bounds)
        .field("_background", &Window::_background)
        .field("_header", &Window::_header)
        .field("_shadow", &Window::_shadow)
        .field("_title", &Window::_title)
        .field("_handle", &Window::_handle)
        .field("_icon", &Window::_icon)
        .field("_closeButton", &Window::_closeButton)
        .field("_overHeader", &Window::_overHeader)
        .field("_overHandle", &Window::_overHandle)
        .field("_drag", &Window::_drag)
        .field("_dragging", &Window::_dragging)
        .field("_resizing", &Window::_resizing)
        .field("_resizable", &Window::_resizable)
        .field("_closable", &Window::_closable)
        .field("_alwaysOnTop", &Window::_alwaysOnTop)
        .field("_id", &Window::_id)
        .method("destroy", &Window::destroy)
        .method("toggleVisible", &Window::toggleVisible)
        .method("update", &Window::update)
        .method("resize", &Window::resize, arg("Width"), arg("Height"))
        .method("reposition", &Window::reposition, arg("X"), arg("Y"))
        .method("updateBounds", &Window::updateBounds, runtime::opt("Bounds"))
        .method("setVisible", &Window::setVisible, arg("Value"))
        .method("putOnTop", &Window::putOnTop)
        .method("loadSaveData", &Window::loadSaveData)
        .method("bound", &Window::bound)
        .method("updateSize", &Window::updateSize)
        .method("close", &Window::close)
        .rawMethod("init", &byName<&Window::init>)
        .rawMethod("onMouseMove", &byName<&Window::onMouseMove>)
        .rawMethod("onMouseDown", &byName<&Window::onMouseDown>)
        .rawMethod("onMouseUp", &byName<&Window::onMouseUp>);
}
