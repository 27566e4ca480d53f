#pragma once
// A modal message box over a screen: a dimmed backdrop, a panel with a title and a body, and
// one to three buttons, built from the toolkit's pop-up layout unless another id is set. A
// click on a button that answers is passed to the state underneath as "click_popup" with the
// button's number, and the pop-up closes.
//
// It also passes for a widget: its widget values are stored and move nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUISubState.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"

namespace lumen {

class LumPoint;

class LumUIPopup : public LumUISubState, public ILumUIWidget {
    RT_CLASS(LumUIPopup)
public:
    static const std::string CLICK_EVENT;

    struct QuickSetup {
        std::string title;
        std::string body;
        std::optional<std::vector<std::string>> button_labels;
    };

    explicit LumUIPopup(int32_t bgColor = 0);
    ~LumUIPopup() override;

    double x = 0, y = 0;
    double _width = 0, _height = 0;
    double alpha = 1.0;
    double angle = 0;
    int32_t facing = 0;
    bool moves = false;
    bool immovable = false;
    runtime::Ref<LumPoint> offset, origin, scale, velocity, maxVelocity, acceleration, drag, scrollFactor;
    runtime::Dynamic params;  // list appended to the params of every event the pop-up receives
    std::optional<QuickSetup> _quickSetupParams;

    // Title, body and button labels to apply when the pop-up is first opened.
    void quickSetup(const std::string& title, const std::string& body, const std::vector<std::string>& labels);

    void create() override;
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;
    IEventGetter* castParent() const;
    static std::string myGetTextFallback(const std::string& flag, const std::string& context, bool safe);
    void reset(double X, double Y) { setPosition(X, Y); }
    void setPosition(double X = 0, double Y = 0) {
        x = X;
        y = Y;
    }

    double get_width() const override { return _width; }
    double set_width(double value) override { return _width = value; }
    double get_height() const override { return _height; }
    double set_height(double value) override { return _height = value; }

private:
    void _doQuickSetup();
    // The number a click on a button with these merged params answers with, if it answers.
    static std::optional<int32_t> answerOf(const runtime::Dynamic& params);
};

}  // namespace lumen
