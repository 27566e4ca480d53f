/*
 * Lets debugger tools act on the running game by following the mouse and keyboard, holding the
 * active tool and the selected objects, and swapping cursors. Stage events only record state:
 * pointer position, button flags and key turns. The update call then lets the tools read that
 * state, clears the one-shot flags and advances the turn counter, while the post-draw signal lets
 * tools and selection boxes paint over the frame. Updating and drawing need both the debugger and
 * this window to be visible. The constructor hooks up the listeners, and destroy or the destructor
 * must unhook them, since they hold a bare pointer to this object.
 */
#include "lumen/system/debug/interaction/Interaction.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/input/LumPointer.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/debug/LumDebugger.hpp"
#include "lumen/system/debug/interaction/tools/Pointer.hpp"
#include "lumen/system/debug/interaction/tools/Tool.hpp"
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"
#include "lumen/util/LumSpriteCanvas.hpp"
#include "lumen/util/LumSpriteUtil.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::make;
using runtime::Ref;

namespace {

using Listener = runtime::Callable<void()>;

// The engine's mouse can be missing, so each caller tests the result for null.
LumMouse* engineMouse() { return LumG::mouse.get(); }


}  // namespace

// Copies what is on the shared canvas into the camera's buffer. It applies only to blit rendering
// and does nothing if the camera, its buffer or the canvas is missing.
void drawDebugGraphicsOnCamera() {
    if (!LumG::renderBlit || !LumG::camera || !LumG::camera->buffer || !LumSpriteUtil::flashGfx) return;
    LumSpriteUtil::flashGfx->drawInto(*LumG::camera->buffer);
}

// The members are created before addTool and listen, because a tool's init receives this object
// and listeners may fire as soon as they are added. The cursor layer goes into the container, not
// into this window, so it can follow the pointer across the stage.
Interaction::Interaction(platform::DisplaySprite* container)
    : Window("Tools", make<GraphicInteractive>(0, 0).get(), 40, 25, false) {
    selectedItems = make<LumTypedGroup<LumObject>>();
    lumenPointer = make<LumPoint>(0, 0);
    _customCursor = make<platform::DisplaySprite>();
    _tools = std::make_unique<std::vector<Ref<Tool>>>();
    _keysDown = std::make_unique<std::map<int32_t, bool>>();
    _keysUp = std::make_unique<std::map<int32_t, int32_t>>();
    _lumenPointer = make<LumPointer>();
    reposition(2, 100);
    _container = container;
    _customCursor->mouseEnabled = false;
    // Refused before any listener is added, so a failed construction leaves no callback pointing
    // at this object.
    if (!_container) throw runtime::Exception("Null Object Reference");
    _container->addChild(_customCursor.get());
    addTool(make<Pointer>().get());
    // The mover, the eraser and the transform tool follow here.
    listen();
}

// Repeats the clean-up for an object that was never destroyed explicitly. After destroy it finds
// nothing left to remove.
Interaction::~Interaction() { stopListening(); }

void Interaction::listen() {
    if (LumG::signals && LumG::signals->postDraw) LumG::signals->postDraw->add(Listener::method<&Interaction::postDraw>(this));
    if (LumG::debugger && LumG::debugger->visibilityChanged)
        LumG::debugger->visibilityChanged->add(Listener::method<&Interaction::handleDebuggerVisibilityChanged>(this));
    // Set even if a signal was missing, since stopListening checks each signal again for itself.
    signalsHooked_ = true;
    // The stage is remembered so that the listener ids can later be matched to the stage that
    // issued them.
    stage_ = LumG::get_stage();
    if (stage_) {
        auto on = [this](const char* type, void (Interaction::*handler)(platform::Event&)) {
            // Each id is kept because the lambda can't be named again for removal. The lambda
            // captures this, so it must be gone before the object is.
            stageListeners_.push_back(stage_->addEventListener(type, [this, handler](platform::Event& e) { (this->*handler)(e); }));
        };
        on(platform::MouseEvent::MOUSE_MOVE, &Interaction::updateMouse);
        on(platform::MouseEvent::MOUSE_DOWN, &Interaction::handleMouseClick);
        on(platform::MouseEvent::MOUSE_UP, &Interaction::handleMouseClick);
        on(platform::KeyboardEvent::KEY_DOWN, &Interaction::handleKeyEvent);
        on(platform::KeyboardEvent::KEY_UP, &Interaction::handleKeyEvent);
    }
    for (const char* type : {"mouseOver", "mouseOut"})
        containerListeners_.push_back(
            _container->addEventListener(type, [this](platform::Event& e) { handleMouseInDebugger(e); }));
}

// Can be called repeatedly: the flag and both id lists are emptied as their listeners go, so a
// second call has nothing to do.
void Interaction::stopListening() {
    if (signalsHooked_) {
        if (LumG::signals && LumG::signals->postDraw)
            LumG::signals->postDraw->remove(Listener::method<&Interaction::postDraw>(this));
        if (LumG::debugger && LumG::debugger->visibilityChanged)
            LumG::debugger->visibilityChanged->remove(Listener::method<&Interaction::handleDebuggerVisibilityChanged>(this));
        signalsHooked_ = false;
    }
    // Ids are used only if the remembered stage is still the current one. Otherwise they are just
    // dropped, and the old stage is not touched.
    if (stage_ && stage_ == LumG::get_stage())
        for (platform::ListenerId id : stageListeners_) stage_->removeEventListener(id);
    stageListeners_.clear();
    stage_ = nullptr;
    if (_container)
        for (platform::ListenerId id : containerListeners_) _container->removeEventListener(id);
    containerListeners_.clear();
}

void Interaction::addTool(Tool* tool) {
    if (!tool || !_tools) return;
    tool->init(this);
    // Stored before the count below, so that the count includes the new tool. A tool without a
    // button is kept too, but takes no place in the window.
    _tools->emplace_back(tool);
    if (!tool->button) return;
    // Buttons fill two columns, row by row. With n = 3, lines is 2 and slot is 3 / 2 = 1, giving x
    // = 10 and y = 40; with n = 4, lines stays 2 and slot is 2, giving x = 35 in the same row. An
    // odd n lands in the first column, an even n in the second.
    const int32_t n = countToolsWithUIButton();
    const int32_t lines = int32_t(std::ceil(n / 2.0));
    const int32_t slot = n / lines;
    tool->button->x = 25 * slot - 15;
    tool->button->y = 20 * lines;
    addChild(tool->button.get());
    // The width stops growing at two columns: one button gives 35 by 35, two give 60 by 35, three
    // give 60 by 60.
    resize(25 * std::min(n, 2) + 10, 25 * lines + 10);
}

Tool* Interaction::getTool(const runtime::ClassInfo* toolClass) const {
    if (!toolClass || !_tools) return nullptr;
    // The search follows the order of adding, so the earliest match wins if several tools share a
    // base class.
    for (const Ref<Tool>& t : *_tools)
        if (t && t->classInfo()->isSubclassOf(toolClass)) return t.get();
    return nullptr;
}

int32_t Interaction::countToolsWithUIButton() const {
    if (!_tools) return 0;
    return int32_t(std::count_if(_tools->begin(), _tools->end(), [](const Ref<Tool>& t) { return t && t->button; }));
}

// Switches in a fixed order: the old tool is shut down, the new one recorded, then the new one
// started. Passing null, or the tool already active, leaves no tool active and brings the system
// cursor back.
void Interaction::setActiveTool(Tool* tool) {
    // A tool without a button (the eraser) has no button to show its state on.
    if (activeTool) {
        activeTool->deactivate();
        // Tested again because deactivate is foreign code that may itself have changed the active
        // tool.
        if (activeTool && activeTool->button) activeTool->button->set_toggled(true);
    }
    if (tool == activeTool.get()) tool = nullptr;
    // Holds the new tool for the rest of the call, so it survives even if activate replaces the
    // active tool.
    const Ref<Tool> keep(tool);
    activeTool = tool;
    if (tool) {
        setToolsCursorVisibility(true);
        if (tool->button) tool->button->set_toggled(false);
        tool->activate();
        updateCustomCursors();
    } else {
        setSystemCursorVisibility(true);
    }
    // The game's mouse is off while a tool is in use, so a click meant for the tool does not also
    // reach the game. It comes last because isInUse reads the new activeTool.
    if (LumMouse* m = engineMouse()) m->enabled = !isInUse();
}

bool Interaction::isActive() const { return LumG::debugger && LumG::debugger->visible && visible; }

// A tool may stay selected while the debugger is hidden; it does not count as in use then.
bool Interaction::isInUse() const { return isActive() && activeTool; }

bool Interaction::keyPressed(int32_t keyCode) const {
    if (!_keysDown) return false;
    auto it = _keysDown->find(keyCode);
    return it != _keysDown->end() && it->second;
}

// True during the one turn after the turn in which the key's release was recorded. A release
// stored at turn 7 gives 8 - 7 = 1 once update has moved the counter to 8, and 2 a turn later.
bool Interaction::keyJustPressed(int32_t keyCode) const {
    if (!_keysUp) return false;
    auto it = _keysUp->find(keyCode);
    const int32_t released = it == _keysUp->end() ? 0 : it->second;
    return _turn - released == 1;
}

void Interaction::clearSelection() {
    if (selectedItems) selectedItems->clear();
}

void Interaction::findItemsWithinState(std::vector<Ref<LumObject>>& items, LumState* state, LumRect* area) {
    // Each state in the chain of substates is searched, the outermost first, and the hits are
    // appended to the same list.
    for (LumState* s = state; s; s = s->subState.get()) findItemsWithinArea(items, s, area);
}

// Appends to items without clearing it, so results of several calls add up. Groups are searched
// recursively and never appended themselves.
void Interaction::findItemsWithinArea(std::vector<Ref<LumObject>>& items, LumTypedGroupBase* members, LumRect* area) {
    if (!members || !area) return;
    // Walks from the last slot to the first: hits on A, B, C are appended as C, B, A. The test
    // reads i before lowering it, so an empty group ends at once without the unsigned index
    // wrapping.
    for (size_t i = members->slotCount(); i-- > 0;) {
        LumBasic* member = members->slotAt(i);
        // A hidden or non-existing group is skipped here with everything inside it.
        if (!member || !member->visible || !member->exists) continue;
        if (LumTypedGroupBase* group = LumTypedGroupBase::resolveGroup(member)) {
            findItemsWithinArea(items, group, area);
            continue;
        }
        auto* sprite = dynamic_cast<LumSprite*>(member);
        if (!sprite) continue;
        const Ref<LumRect> box = sprite->getHitbox();
        // The comparisons are strict, so boxes that only touch do not overlap: a box from 0 to 10
        // misses an area starting at 10. An area of zero size still hits when it lies inside the
        // box, as 10 > 5 and 5 > 0 for a point at 5.
        if (box->x + box->width > area->x && area->x + area->width > box->x && box->y + box->height > area->y &&
            area->y + area->height > box->y)
            items.emplace_back(sprite);
    }
}

// Hands out the shared canvas wiped clean, so a second call discards whatever the first caller has
// not yet copied to the camera. Null means there is nothing to draw on.
LumSpriteCanvas* Interaction::getDebugGraphics() {
    if (!LumG::renderBlit || !LumSpriteUtil::flashGfx) return nullptr;
    LumSpriteUtil::flashGfx->clear();
    return LumSpriteUtil::flashGfx.get();
}

void Interaction::drawItemsSelection() {
    LumSpriteCanvas* gfx = getDebugGraphics();
    if (!gfx || !selectedItems) return;
    LumCamera* camera = LumG::camera.get();
    for (size_t i = 0; i < selectedItems->members.size(); ++i) {
        // A counted reference, so the object stays alive while its box is drawn.
        const Ref<LumObject> member = selectedItems->members[i];
        if (!member || !member->scrollFactor || !member->isOnScreen()) continue;
        gfx->lineStyle(0.9, 0xFF0000, 1);
        const double sx = camera && camera->scroll ? camera->scroll->x : 0;
        const double sy = camera && camera->scroll ? camera->scroll->y : 0;
        // World position minus camera scroll gives the place in the buffer: an object at x = 150
        // with the camera scrolled to 100 is outlined at 50. Without a camera the scroll counts as
        // 0.
        gfx->drawRect(member->x - sx, member->y - sy, member->width, member->height);
    }
    drawDebugGraphicsOnCamera();
}

// Wraps the picture in a hidden holder that carries the name; updateCustomCursors later finds it
// by that name. The name must therefore equal the tool's name or its cursorInUse text.
void Interaction::registerCustomCursor(const std::string& name, platform::BitmapData* icon) {
    if (!icon || !_customCursor) return;
    auto holder = make<platform::DisplaySprite>();
    holder->visible = false;
    holder->name = name;
    // A cursor never takes the pointer's events itself, though it lies under the pointer.
    holder->mouseEnabled = false;
    holder->addChild(make<platform::DisplayBitmap>(Ref<platform::BitmapData>(icon)).get());
    _customCursor->addChild(holder.get());
}

void Interaction::updateCustomCursors() {
    LumMouse* mouse = engineMouse();
    // Over the debugger itself the system cursor is used even with a tool active, so its windows
    // can be operated normally.
    if (activeTool && !_debuggerInteraction) {
        if (activeTool->cursor) {
            // A non-empty cursorInUse overrides the tool's name, which lets one tool switch
            // between several registered pictures.
            const std::string wanted = activeTool->cursorInUse.empty() ? activeTool->getName() : activeTool->cursorInUse;
            // Sets each holder, not just the wanted one, so the picture shown before is hidden in
            // the same pass.
            if (_customCursor)
                for (const Ref<platform::DisplaySprite>& c : _customCursor->children()) c->visible = c->name == wanted;
            if (mouse && mouse->visible) mouse->set_visible(false);
        } else if (mouse) {
            mouse->set_useSystemCursor(true);
        }
    } else if (mouse) {
        mouse->set_useSystemCursor(true);
    }
}

// Keeps the two cursors opposite: showing the system cursor hides the whole custom layer, and the
// reverse.
void Interaction::setSystemCursorVisibility(bool value) {
    if (LumMouse* m = engineMouse()) m->set_useSystemCursor(value);
    if (_customCursor) _customCursor->visible = !value;
}

void Interaction::setToolsCursorVisibility(bool value) {
    // The system cursor is switched off for either value; value decides only about the custom
    // layer.
    if (LumMouse* m = engineMouse()) m->set_useSystemCursor(false);
    if (!_customCursor) return;
    _customCursor->visible = value;
    // The pictures are hidden one by one as well, so making the layer visible again does not bring
    // back an old one.
    if (!value)
        for (const Ref<platform::DisplaySprite>& c : _customCursor->children()) c->visible = false;
}

void Interaction::saveSystemCursorInfo() {
    if (LumMouse* m = engineMouse()) {
        _wasMouseVisible = m->visible;
        _wasUsingSystemCursor = m->useSystemCursor;
    }
}

// Puts back what saveSystemCursorInfo last stored, so a save must come first for the values to
// describe the game's own cursor.
void Interaction::restoreSystemCursor() {
    if (LumMouse* m = engineMouse()) {
        m->set_useSystemCursor(_wasUsingSystemCursor);
        m->set_visible(_wasMouseVisible);
    }
    if (_customCursor) _customCursor->visible = false;
}

// Climbs the parent chain from the object itself. A null object belongs to nothing and gives
// false.
bool Interaction::belongsToDebugger(platform::DisplaySprite* object) const {
    for (platform::DisplaySprite* o = object; o; o = o->parent())
        if (dynamic_cast<LumDebugger*>(o)) return true;
    return false;
}

void Interaction::postDraw() {
    if (!isActive() || !_tools) return;
    // Iterates over a copy, so a tool that changes the tool list while drawing neither breaks the
    // loop nor frees a tool still to be called.
    const std::vector<Ref<Tool>> tools = *_tools;
    for (const Ref<Tool>& t : tools) t->draw();
    // This wipes the shared canvas, so a tool that draws on it has to copy its drawing to the
    // camera within its own draw call.
    if (shouldDrawItemsSelection) drawItemsSelection();
}

void Interaction::handleDebuggerVisibilityChanged() {
    // The cursor state is taken when the debugger appears and given back when it disappears, so
    // the game gets the cursor it had.
    if (LumG::debugger && LumG::debugger->visible)
        saveSystemCursorInfo();
    else
        restoreSystemCursor();
}

void Interaction::updateMouse(platform::Event& e) {
    auto* event = dynamic_cast<platform::MouseEvent*>(&e);
    if (!event) return;
    // The cursor picture is centred on the pointer, and the pointer's world position is where
    // the pointer really is: the tools act on the point the player sees.
    double ox = 0, oy = 0;
    if (activeTool && activeTool->cursor) {
        // Half the picture's size is subtracted below: a cursor 16 wide with the pointer at 100 is
        // placed at 92. Without a cursor picture the offset is 0.
        ox = activeTool->cursor->width() / 2.0;
        oy = activeTool->cursor->height() / 2.0;
    }
    if (_customCursor) {
        _customCursor->x = event->stageX - ox;
        _customCursor->y = event->stageY - oy;
    }
    if (!_lumenPointer || !lumenPointer) return;
    // The raw stage position goes in, without the centring offset. The resulting coordinates are
    // copied to lumenPointer, the point offered to tools.
    _lumenPointer->setGlobalScreenPositionUnsafe(event->stageX, event->stageY);
    lumenPointer->set(_lumenPointer->x, _lumenPointer->y);
}

void Interaction::handleMouseClick(platform::Event& e) {
    auto* event = dynamic_cast<platform::MouseEvent*>(&e);
    const bool down = e.type == platform::MouseEvent::MOUSE_DOWN;
    // Only presses on the debugger are ignored. A release there still passes, so a drag that
    // started in the game and ends over a debugger window clears pointerPressed.
    if (down && event && belongsToDebugger(event->target)) return;
    pointerJustPressed = down;
    pointerJustReleased = e.type == platform::MouseEvent::MOUSE_UP;
    if (pointerJustPressed)
        pointerPressed = true;
    else if (pointerJustReleased)
        pointerPressed = false;
}

// Keeps the flag by which updateCustomCursors chooses the cursor. While the tools are inactive,
// the flag keeps its last value and the event travels on.
void Interaction::handleMouseInDebugger(platform::Event& e) {
    if (!isActive()) return;
    if (e.type == "mouseOver")
        _debuggerInteraction = true;
    else if (e.type == "mouseOut")
        _debuggerInteraction = false;
    e.stopPropagation();
}

// A press sets only the held state, while a release also stores the current turn, which
// keyJustPressed compares with. Events of another type are ignored.
void Interaction::handleKeyEvent(platform::Event& e) {
    auto* event = dynamic_cast<platform::KeyboardEvent*>(&e);
    if (!event || !_keysDown || !_keysUp) return;
    if (e.type == platform::KeyboardEvent::KEY_DOWN) {
        (*_keysDown)[event->keyCode] = true;
    } else if (e.type == platform::KeyboardEvent::KEY_UP) {
        (*_keysDown)[event->keyCode] = false;
        (*_keysUp)[event->keyCode] = _turn;
    }
}

// One turn of the tools. While inactive, neither the one-shot flags nor the turn counter change.
void Interaction::update() {
    if (!isActive() || !_tools) return;
    updateCustomCursors();
    const std::vector<Ref<Tool>> tools = *_tools;
    // The tools run before the flags are cleared; in the other order they would never see a press
    // or release.
    for (const Ref<Tool>& t : tools) t->update();
    pointerJustPressed = false;
    pointerJustReleased = false;
    ++_turn;
}

void Interaction::toggleVisible() {
    Window::toggleVisible();
    // Reads the state after the base class has switched it. The window is already hidden here, so
    // setActiveTool finds no tool in use and enables the game's mouse again.
    if (!visible) {
        setActiveTool(nullptr);
        restoreSystemCursor();
    }
}

// Listeners go first, so no event or signal arrives while the members are being released. The
// pointers left null are what the guards in the other methods test for, and a second call passes
// over them.
void Interaction::destroy() {
    stopListening();
    if (_customCursor) {
        if (platform::DisplaySprite* p = _customCursor->parent()) p->removeChild(_customCursor.get());
        _customCursor = nullptr;
    }
    if (_tools) {
        // The tools are destroyed while the list still exists, and only then is the list dropped.
        for (const Ref<Tool>& t : *_tools)
            if (t) t->destroy();
        _tools->clear();
    }
    _tools.reset();
    activeTool = nullptr;
    if (selectedItems) selectedItems->destroy();
    selectedItems = nullptr;
    lumenPointer = nullptr;
    _keysDown.reset();
    _keysUp.reset();
}

}  // namespace lumen

using lumen::Interaction;
using lumen::LumObject;
using runtime::arg;
using runtime::Args;
using runtime::Dynamic;

namespace {

// Adapts an event handler to a call by name. A missing argument or one that is not an event is
// ignored, and the result is null either way.
template <void (Interaction::*Handler)(platform::Event&)>
Dynamic byName(Interaction& w, Args a) {
    if (!a.empty())
        if (auto* e = a[0].as<platform::Event>()) (w.*Handler)(*e);
    return Dynamic();
}

}  // namespace

// Publishes the window to scripts under the members' own names. Handlers that take an event
// reference go through byName, since a script passes untyped values.
RT_REFLECT(Interaction, "lumen.system.debug.interaction.Interaction", lumen::Window) {
    b.constructor<platform::DisplaySprite*>(runtime::opt("container"))
        .field("activeTool", &Interaction::activeTool)
        .field("selectedItems", &Interaction::selectedItems)
        .field("lumenPointer", &Interaction::lumenPointer)
        .field("pointerJustPressed", &Interaction::pointerJustPressed)
        .field("pointerJustReleased", &Interaction::pointerJustReleased)
        .field("pointerPressed", &Interaction::pointerPressed)
        .field("shouldDrawItemsSelection", &Interaction::shouldDrawItemsSelection)
        .field("_container", &Interaction::_container)
        .field("_customCursor", &Interaction::_customCursor)
        .field(
            "_tools",
            [](Interaction& w) {
                // Scripts get null after destroy and otherwise a new array, so changing that array
                // does not alter the tool list. The field has no setter.
                if (!w._tools) return Dynamic();
                std::vector<Dynamic> out;
                for (const auto& t : *w._tools) out.push_back(Dynamic::instance(t.get()));
                return Dynamic::array(std::move(out));
            },
            nullptr)
        .field("_turn", &Interaction::_turn)
        .field("_wasMouseVisible", &Interaction::_wasMouseVisible)
        .field("_wasUsingSystemCursor", &Interaction::_wasUsingSystemCursor)
        .field("_debuggerInteraction", &Interaction::_debuggerInteraction)
        .field("_lumenPointer", &Interaction::_lumenPointer)
        .method("addTool", &Interaction::addTool, arg("tool"))
        .rawMethod("getTool",
                   [](Interaction& w, Args a) {
                       // A call without an argument looks up a null class, for which getTool finds
                       // nothing.
                       return Dynamic::instance(w.getTool(a.empty() ? nullptr : a[0].classInfo()));
                   })
        .method("countToolsWithUIButton", &Interaction::countToolsWithUIButton)
        .method("setActiveTool", &Interaction::setActiveTool, runtime::opt("tool"))
        .method("isActive", &Interaction::isActive)
        .method("isInUse", &Interaction::isInUse)
        .method("keyPressed", &Interaction::keyPressed, arg("keyCode"))
        .method("keyJustPressed", &Interaction::keyJustPressed, arg("keyCode"))
        .method("clearSelection", &Interaction::clearSelection)
        .method("drawItemsSelection", &Interaction::drawItemsSelection)
        .method("registerCustomCursor", &Interaction::registerCustomCursor, arg("name"), arg("icon"))
        .method("updateCustomCursors", &Interaction::updateCustomCursors)
        .method("setSystemCursorVisibility", &Interaction::setSystemCursorVisibility, arg("value"))
        .method("setToolsCursorVisibility", &Interaction::setToolsCursorVisibility, arg("value"))
        .method("saveSystemCursorInfo", &Interaction::saveSystemCursorInfo)
        .method("restoreSystemCursor", &Interaction::restoreSystemCursor)
        .method("belongsToDebugger", &Interaction::belongsToDebugger, runtime::opt("object"))
        .method("postDraw", &Interaction::postDraw)
        .method("handleDebuggerVisibilityChanged", &Interaction::handleDebuggerVisibilityChanged)
        .rawMethod("updateMouse", &byName<&Interaction::updateMouse>)
        .rawMethod("handleMouseClick", &byName<&Interaction::handleMouseClick>)
        .rawMethod("handleMouseInDebugger", &byName<&Interaction::handleMouseInDebugger>)
        .rawMethod("handleKeyEvent", &byName<&Interaction::handleKeyEvent>)
        .method("update", &Interaction::update)
        .method("toggleVisible", &Interaction::toggleVisible)
        .method("destroy", &Interaction::destroy);
}
