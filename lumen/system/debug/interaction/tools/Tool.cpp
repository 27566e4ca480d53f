/*
 * Holds what the tools have in common: the link to the host, the button with its tooltip and the
 * registered cursor. A derived init calls this init first, then sets its name and shortcut, then
 * calls setButton and setCursor, which read them. A click on the button comes back through
 * onButtonClicked and asks the host to make this tool the active one.
 */
#include "lumen/system/debug/interaction/tools/Tool.hpp"

#include <vector>

#include "lumen/system/debug/TooltipOverlay.hpp"
#include "lumen/system/debug/interaction/Interaction.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

Tool::Tool() = default;
// Defined here, where LumSystemButton is a complete type; the header only declares it.
Tool::~Tool() = default;

Tool* Tool::init(Interaction* brain) {
    _brain = brain;
    return this;
}

bool Tool::isActive() const { return _brain && _brain->activeTool.get() == this && _brain->visible; }

// With a null class the button is made with a null icon. The tooltip text is put together once,
// here, so a name or shortcut changed later does not show in it.
void Tool::setButton(const runtime::ClassInfo* iconClass) {
    runtime::Ref<platform::BitmapData> icon;
    if (iconClass) {
        const std::vector<runtime::Dynamic> size{runtime::Dynamic(0), runtime::Dynamic(0)};
        icon = runtime::Type::createInstance(iconClass, size).as<platform::BitmapData>();
    }
    button = runtime::make<LumSystemButton>(icon.get(), runtime::Callable<void()>::method<&Tool::onButtonClicked>(this),
                                            true);
    button->set_toggled(true);
    std::string tip = _name;
    if (_shortcut) tip += " (" + *_shortcut + ")";
    Tooltip::add(button.get(), tip);
}

// The host knows the picture by the tool's name, so the name must be set before this call. Without
// a host the picture is only stored.
void Tool::setCursor(platform::BitmapData* icon) {
    cursor = icon;
    if (_brain) _brain->registerCustomCursor(_name, icon);
}

void Tool::onButtonClicked() {
    if (_brain) _brain->setActiveTool(this);
}

}  // namespace lumen

using lumen::Tool;
using runtime::arg;
using runtime::Dynamic;

RT_REFLECT(Tool, "lumen.system.debug.interaction.tools.Tool", platform::DisplaySprite) {
    b.field("button", &Tool::button)
        .field("cursor", &Tool::cursor)
        .field("cursorInUse", &Tool::cursorInUse)
        .field("_name", &Tool::_name)
        .field(
            "_shortcut", [](Tool& t) { return t._shortcut ? Dynamic(*t._shortcut) : Dynamic(); },
            [](Tool& t, const Dynamic& v) {
                // Null and the empty string differ: null means no shortcut, while an empty one
                // would still add " ()" to the tooltip.
                t._shortcut = v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
            })
        .field(
            "_brain", [](Tool& t) { return Dynamic::instance(t._brain); },
            [](Tool& t, const Dynamic& v) { t._brain = v.as<lumen::Interaction>(); })
        .method("init", &Tool::init, arg("brain"))
        .method("update", &Tool::update)
        .method("draw", &Tool::draw)
        .method("activate", &Tool::activate)
        .method("deactivate", &Tool::deactivate)
        .method("destroy", &Tool::destroy)
        .method("getName", &Tool::getName)
        .method("isActive", &Tool::isActive)
        .rawMethod("setButton",
                   [](Tool& t, runtime::Args a) {
                       // Called without arguments, this acts as setButton with a null class.
                       t.setButton(a.empty() ? nullptr : a[0].classInfo());
                       return Dynamic();
                   })
        .method("setCursor", &Tool::setCursor, arg("icon"))
        .method("setCursorInUse", &Tool::setCursorInUse, arg("name"))
        .method("useDefaultCursor", &Tool::useDefaultCursor)
        .method("onButtonClicked", &Tool::onButtonClicked);
}
