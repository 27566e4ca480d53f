#pragma once
// The UI toolkit's overlay: a sub-state with the same widget machinery as LumUIState (root
// widget group, optional layout, tooltip manager, optional cursor). While it is the innermost
// open state the events and requests of every widget on screen come to it.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/LumSubState.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/interfaces/ILumUIState.hpp"

namespace lumen {

class LumSprite;
class LumUICursor;
class LumUITooltip;
class LumUITooltipManager;
struct IFireTongue;

class LumUISubState : public LumSubState, public ILumUIState {
    RT_CLASS(LumUISubState)
public:
    // bgColor: ARGB; 0 leaves the picture under the overlay unchanged.
    explicit LumUISubState(int32_t bgColor = 0);
    ~LumUISubState() override;

    bool destroyed = false;
    runtime::Ref<LumUICursor> cursor;
    bool _makeCursor = false;
    runtime::Ref<LumUITooltipManager> tooltips;
    std::optional<std::string> _xml_id = std::string();
    runtime::Ref<LumUI> _ui;
    IFireTongue* _tongue = nullptr;
    bool reload_ui_on_resize = false;  // taken from a LumUIState parent at create
    bool _reload = false;
    int32_t _reload_countdown = 0;
    LumUI::TextFallback getTextFallback;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void onResize(int32_t width, int32_t height) override;

    // Pins the root group and each of its widgets to the scroll factor.
    void forceScrollFactor(double x, double y);

    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;
    runtime::Dynamic getRequest(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                                const runtime::Dynamic& params) override;
    void forceFocus(bool on, runtime::Object* widget) override;

    std::string getText(const std::string& flag, const std::string& context = "ui", bool safe = true);
    virtual void onShowTooltip(LumUITooltip* tooltip) {}
    void onCursorEvent(const std::string& code, LumSprite* target);
    runtime::Ref<LumUICursor> createCursor();
    // Unlike the state host's, the new group gets no variables.
    runtime::Ref<LumUI> createUI(const LumUI::ElementRef& data = nullptr, IEventGetter* ptr = nullptr,
                                 LumUI* superIndex = nullptr, IFireTongue* tongue = nullptr,
                                 const std::string& liveFilePath = "");
    void reloadUI();
    void cleanup();
};

}  // namespace lumen
