#pragma once
// The UI toolkit's screen: every state of the game derives from it. It gives the screen a root
// widget group (optionally built from an XML layout), a tooltip manager, an optional keyboard
// and gamepad widget cursor, and receives the events and requests of every widget on screen
// while it is the innermost open state.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/interfaces/ILumUIState.hpp"

namespace lumen {

class LumSprite;
class LumUICursor;
class LumUITooltip;
class LumUITooltipManager;
struct IFireTongue;

class LumUIState : public LumTransitionableState, public ILumUIState {
    RT_CLASS(LumUIState)
public:
    using Variables = std::map<std::string, std::string>;

    // The localisation provider every UI host takes at create; none unless a script sets it.
    static IFireTongue* static_tongue;

    explicit LumUIState(TransitionData* transIn = nullptr, TransitionData* transOut = nullptr);
    ~LumUIState() override;

    bool destroyed = false;
    runtime::Ref<LumUICursor> cursor;
    bool hideCursorOnSubstate = false;
    bool _cursorHidden = false;
    runtime::Ref<LumUITooltipManager> tooltips;
    std::optional<std::string> _xml_id = std::string();
    bool _makeCursor = false;
    std::optional<Variables> _ui_vars;  // buffered until the root group exists
    runtime::Ref<LumUI> _ui;
    IFireTongue* _tongue = nullptr;
    bool reload_ui_on_resize = false;
    bool _reload = false;
    int32_t _reload_countdown = 0;
    LumUI::TextFallback getTextFallback;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void openSubState(LumSubState* subState) override;
    void closeSubState() override;
    void onResize(int32_t width, int32_t height) override;

    // Widget events and requests of the whole screen; nothing here, screens override them.
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;
    runtime::Dynamic getRequest(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                                const runtime::Dynamic& params) override;
    void forceFocus(bool on, runtime::Object* widget) override;

    std::string getText(const std::string& flag, const std::string& context = "ui", bool safe = true);
    // Called by the tooltip manager after each fresh tooltip display.
    virtual void onShowTooltip(LumUITooltip* tooltip) {}
    void onCursorEvent(const std::string& code, LumSprite* target);
    void resizeScreen(double width = 1920, double height = 1080) {}
    runtime::Ref<LumUICursor> createCursor();
    runtime::Ref<LumUI> createUI(const LumUI::ElementRef& data = nullptr, IEventGetter* ptr = nullptr,
                                 LumUI* superIndex = nullptr, IFireTongue* tongue = nullptr,
                                 const std::string& liveFilePath = "");
    void loadUIFromData(const LumUI::ElementRef& data = nullptr);
    void reloadUI();
    void setUIVariable(const std::string& key, const std::string& value);
    void cleanup();
    void _cleanupUIVars();
};

}  // namespace lumen
