#pragma once
// UI hosts in a running game without a window: a screen and an overlay that log every widget
// event they receive, driven frame by frame on the engine harness's clock.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "../../EngineHarness.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUIState.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIPopup.hpp"
#include "lumen/addons/ui/LumUISubState.hpp"
#include "lumen/addons/ui/UXml.hpp"

namespace ui_states_test {

struct Received {
    std::string id;
    runtime::Object* sender;
    runtime::Dynamic data;
    runtime::Dynamic params;
    // What the host had done when the event came.
    bool tooltipsMade;
    bool transitionRequested;
};

inline std::vector<Received> describe(lumen::LumState& s, std::string id, runtime::Object* sender,
                                      const runtime::Dynamic& data, const runtime::Dynamic& params,
                                      bool tooltipsMade) {
    return {{std::move(id), sender, data, params, tooltipsMade, s._requestedSubState != nullptr}};
}

class Screen : public lumen::LumUIState {
    RT_CLASS(Screen)
public:
    using LumUIState::LumUIState;
    std::vector<Received> received;
    runtime::Dynamic answer;  // what getRequest gives
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override {
        for (Received& r : describe(*this, id, sender, data, params, tooltips != nullptr)) received.push_back(r);
    }
    runtime::Dynamic getRequest(const std::string&, runtime::Object*, const runtime::Dynamic&,
                                const runtime::Dynamic&) override {
        return answer;
    }
};

class Overlay : public lumen::LumUISubState {
    RT_CLASS(Overlay)
public:
    using LumUISubState::LumUISubState;
    std::vector<Received> received;
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override {
        for (Received& r : describe(*this, id, sender, data, params, tooltips != nullptr)) received.push_back(r);
    }
};

// A pop-up that builds its layout's buttons itself when the layout engine asks for them, so
// its own logic is seen whichever widget builders exist; the loader still places them.
class BridgedPopup : public lumen::LumUIPopup {
public:
    std::vector<std::string> heard;
    runtime::Dynamic getRequest(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                                const runtime::Dynamic& params) override {
        if (id != "ui_get:button") return LumUIPopup::getRequest(id, sender, data, params);
        auto* element = data.as<lumen::UXml>();
        if (!element) return {};
        auto button = runtime::make<lumen::LumUIButton>(0, 0, std::string(element->node().attribute("label").value()));
        button->set_params(lumen::LumUI::getParams(element->node()));
        return runtime::Dynamic::instance(button.get());
    }
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override {
        heard.push_back(id);
        LumUIPopup::getEvent(id, sender, data, params);
    }
};

class UIStateHarness : public lumen::test::EngineHarness {
protected:
    static constexpr int kFrameMs = 125;

    // The game started on a fresh Screen, its first frame run.
    Screen& begin() {
        start(&Screen::staticClass());
        frame(kFrameMs);
        return *current<Screen>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(kFrameMs);
    }
    // Opens the sub-state over the current state and runs the frame that carries it out.
    void open(lumen::LumSubState* sub) {
        current<lumen::LumState>()->openSubState(sub);
        frame(kFrameMs);
    }
    std::vector<std::string> ids(const std::vector<Received>& list) {
        std::vector<std::string> out;
        for (const Received& r : list) out.push_back(r.id);
        return out;
    }
};

}  // namespace ui_states_test
