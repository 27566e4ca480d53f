#pragma once
// A running game in a real window whose state takes widget events and logs them, with a
// pointer driven by pushed mouse events: the game is 320 x 240 in a 320 x 240 window, so game
// pixels are window pixels. Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumState.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/interfaces/ILumUIState.hpp"
#include "lumen/GameWindow.hpp"

namespace wbutton {

struct SentEvent {
    std::string name;
    runtime::Object* sender;
    runtime::Dynamic data;
    runtime::Dynamic params;
};

// Widgets go into the state's root layout, as in a UI state; the layout does not hold its
// members back after creation, so the first frames already reach them.
class EventState : public lumen::LumState, public lumen::ILumUIState {
    RT_CLASS(EventState)
public:
    std::vector<SentEvent> events;
    runtime::Ref<lumen::LumUI> ui;
    void create() override {
        ui = runtime::make<lumen::LumUI>(nullptr, this);
        ui->do_safe_input_delay = false;
        addBasic(ui.get());
    }
    void forceFocus(bool flag, runtime::Object* widget) override {
        ui->set_focus(flag ? dynamic_cast<lumen::LumSprite*>(widget) : nullptr);
    }
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override {
        events.push_back({id, sender, data, params});
    }
    runtime::Dynamic getRequest(const std::string&, runtime::Object*, const runtime::Dynamic&,
                                const runtime::Dynamic&) override {
        return {};
    }
};

class WidgetWindow : public lumen::test::WidgetGameWindow {
protected:
    WidgetWindow() : WidgetGameWindow(0xFF000000, &EventState::staticClass()) {}

    void moveTo(int x, int y);
    // Over, down and up at (x, y), a frame after each.
    void click(int x, int y);
    void add(lumen::LumBasic* b);
    EventState& state();
    // The names of the events sent since the last call, space-separated.
    std::string takeNames();
    std::vector<SentEvent> take();
    runtime::Ref<platform::BitmapData> screen() { return shot(); }
};

}  // namespace wbutton
