#pragma once
// The base of the interaction window's tools: a name, an optional shortcut label, a button in
// the host window with its tooltip, a cursor picture, the cursor to show while active, and
// the link to the host. The host calls init once, then update and draw every turn (for every
// tool, active or not), activate and deactivate as the active tool changes.

#include <optional>
#include <string>

#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class ClassInfo;
}

namespace lumen {

class Interaction;
class LumSystemButton;

class Tool : public platform::DisplaySprite, public ILumDestroyable {
    RT_CLASS(Tool)
public:
    Tool();
    ~Tool() override;

    // ---- fields, in declaration order ----
    runtime::Ref<LumSystemButton> button;
    runtime::Ref<platform::BitmapData> cursor;
    std::string cursorInUse;
    std::string _name = "(Unknown tool)";
    std::optional<std::string> _shortcut;
    Interaction* _brain = nullptr;  // the host owns its tools

    // ---- hooks the host calls ----
    virtual Tool* init(Interaction* brain);
    virtual void update() {}
    virtual void draw() {}
    virtual void activate() {}
    virtual void deactivate() {}
    void destroy() override {}

    const std::string& getName() const { return _name; }
    // Active: the host's active tool is this one and the host window is shown.
    bool isActive() const;
    // A fresh picture of `iconClass` (made with width and height 0) on a toggle button
    // showing "not selected", with the tool's name (and shortcut) as its tooltip.
    void setButton(const runtime::ClassInfo* iconClass);
    void setCursor(platform::BitmapData* icon);
    void setCursorInUse(const std::string& name) { cursorInUse = name; }
    void useDefaultCursor() {
        if (!cursorInUse.empty()) cursorInUse.clear();
    }
    void onButtonClicked();
};

}  // namespace lumen
