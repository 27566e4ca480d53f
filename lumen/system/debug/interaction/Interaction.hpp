#pragma once
// The debugger's "Tools" window: hosts the interaction tools and what they share (the active
// tool, the selection, the pointer in world coordinates with its button states, the keys
// held and released, a layer of cursor pictures). It records the stage's mouse and key events
// all the time; it runs its tools when its owner calls update, and lets them draw after each
// drawn frame, only while the debugger front end and the window are both visible.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lumen/group/LumGroup.hpp"
#include "lumen/system/debug/Window.hpp"

namespace platform {
class MouseEvent;
class KeyboardEvent;
}  // namespace platform

namespace lumen {

class LumObject;
class LumPointer;
class LumSpriteCanvas;
class LumState;
class Tool;

class Interaction : public Window {
    RT_CLASS(Interaction)
public:
    explicit Interaction(platform::DisplaySprite* container = nullptr);
    ~Interaction() override;

    // ---- fields, in declaration order ----
    runtime::Ref<Tool> activeTool;
    runtime::Ref<LumTypedGroup<LumObject>> selectedItems;
    runtime::Ref<LumPoint> lumenPointer;
    bool pointerJustPressed = false;
    bool pointerJustReleased = false;
    bool pointerPressed = false;
    bool shouldDrawItemsSelection = true;
    runtime::Ref<platform::DisplaySprite> _container;
    runtime::Ref<platform::DisplaySprite> _customCursor;
    std::unique_ptr<std::vector<runtime::Ref<Tool>>> _tools;
    int32_t _turn = 2;
    std::unique_ptr<std::map<int32_t, bool>> _keysDown;
    std::unique_ptr<std::map<int32_t, int32_t>> _keysUp;
    bool _wasMouseVisible = false;
    bool _wasUsingSystemCursor = false;
    bool _debuggerInteraction = false;
    runtime::Ref<LumPointer> _lumenPointer;

    void addTool(Tool* tool);
    // The first tool that is an instance of `toolClass` (a subclass counts), or null.
    Tool* getTool(const runtime::ClassInfo* toolClass) const;
    template <class T>
    T* getTool() const {
        return static_cast<T*>(getTool(&T::staticClass()));
    }
    int32_t countToolsWithUIButton() const;
    void setActiveTool(Tool* tool);
    bool isActive() const;
    bool isInUse() const;
    bool keyPressed(int32_t keyCode) const;
    // True during the turn after the one in which the key was last released.
    bool keyJustPressed(int32_t keyCode) const;
    void clearSelection();
    void findItemsWithinState(std::vector<runtime::Ref<LumObject>>& items, LumState* state, LumRect* area);
    // Scans the group's slots from the last to the first, depth first into groups.
    void findItemsWithinArea(std::vector<runtime::Ref<LumObject>>& items, LumTypedGroupBase* members, LumRect* area);
    // The shared scratch canvas, cleared, in blit rendering; null otherwise.
    LumSpriteCanvas* getDebugGraphics();
    void drawItemsSelection();
    void registerCustomCursor(const std::string& name, platform::BitmapData* icon);
    void updateCustomCursors();
    void setSystemCursorVisibility(bool value);
    void setToolsCursorVisibility(bool value);
    void saveSystemCursorInfo();
    void restoreSystemCursor();
    bool belongsToDebugger(platform::DisplaySprite* object) const;
    void postDraw();
    void handleDebuggerVisibilityChanged();
    void updateMouse(platform::Event& event);
    void handleMouseClick(platform::Event& event);
    void handleMouseInDebugger(platform::Event& event);
    void handleKeyEvent(platform::Event& event);

    void update() override;
    void toggleVisible() override;
    void destroy() override;

private:
    void listen();
    void stopListening();

    platform::Stage* stage_ = nullptr;
    std::vector<platform::ListenerId> stageListeners_;
    std::vector<platform::ListenerId> containerListeners_;
    bool signalsHooked_ = false;
};

// Draws the shared scratch canvas into the main camera's buffer; used by the host and the
// tools after drawing their shapes on it.
void drawDebugGraphicsOnCamera();

}  // namespace lumen
