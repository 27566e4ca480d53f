#pragma once
// The toolkit's numeric entry: a text field showing a number and a plus and a minus button
// beside it. Buttons step the number, typing sets it; it is always kept within its bounds and
// shown rounded to a number of decimals, optionally as a percentage. What the user changes is
// reported to the event hub; what code sets is only shown.

#include <cstdint>
#include <string>

#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"

namespace lumen {

class LumText;
class LumUITypedButton;

class LumUINumericStepper : public LumUIGroup, public ILumUIClickable, public IHasParams {
    RT_CLASS(LumUINumericStepper)
public:
    static constexpr int32_t STACK_VERTICAL = 0;
    static constexpr int32_t STACK_HORIZONTAL = 1;
    static const std::string CLICK_EVENT, EDIT_EVENT, CHANGE_EVENT;

    LumUINumericStepper(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0, double min = -999,
                        double max = 999, int32_t decimals = 0, int32_t stack = STACK_HORIZONTAL,
                        runtime::Ref<LumText> textField = nullptr, runtime::Ref<LumUITypedButton> buttonPlus = nullptr,
                        runtime::Ref<LumUITypedButton> buttonMinus = nullptr, bool isPercent = false);
    ~LumUINumericStepper() override;

    runtime::Ref<LumUITypedButton> button_plus;
    runtime::Ref<LumUITypedButton> button_minus;
    runtime::Ref<LumText> text_field;
    double stepSize = 0;
    int32_t decimals = 0;
    double min = 0;
    double max = 10;
    double value = 0;
    int32_t stack = STACK_HORIZONTAL;
    bool isPercent = false;

    double set_value(double v);
    double set_min(double v);
    double set_max(double v);
    int32_t set_decimals(int32_t v);
    bool set_isPercent(bool v);
    int32_t set_stack(int32_t v);
    bool set_skipButtonUpdate(bool v) override;
    int32_t set_color(int32_t c) override;

    // The number rounded to `digits` decimals (halves upward), as plain number text.
    static std::string decimalize(double value, int32_t digits);

    void _onPlus();
    void _onMinus();
    void _onInputTextEvent(const std::string& text, const std::string& action);
    void _doCallback(const std::string& eventName);

private:
    std::string shownText() const;
};

}  // namespace lumen
