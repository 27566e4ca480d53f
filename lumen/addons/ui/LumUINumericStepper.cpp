/*
 * Keeps one bounded number and shows it in a text field. The setters for bounds, decimals and
 * percent mode lead back to set_value, which clamps, stores the unrounded number and rewrites the
 * text. Button releases and typed text arrive as callbacks, pass through the same setter and only
 * then report to the hub. The constructor depends on its order: the field first, then bounds and
 * value, then buttons sized from the field, and the layout last.
 */
#include "lumen/addons/ui/LumUINumericStepper.hpp"

#include <cmath>
#include <limits>

#include "lumen/addons/ui/LumInputText.hpp"
#include "lumen/addons/ui/LumUIFormImages.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "lumen/ui/LumButtonEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/NumberText.hpp"

namespace lumen {

using runtime::Ref;

const std::string LumUINumericStepper::CLICK_EVENT = "click_numeric_stepper";
const std::string LumUINumericStepper::EDIT_EVENT = "edit_numeric_stepper";
const std::string LumUINumericStepper::CHANGE_EVENT = "change_numeric_stepper";

namespace {

constexpr const char* kSkin = LumUIFormImages::BUTTON_THIN;

// floor(v * 10^digits + 0.5) / 10^digits. The floor goes through a 32-bit integer where it
// fits; beyond that range the double itself is kept, so large numbers still show sensibly.
double roundHalfUp(double v, int32_t digits) {
    // Halves go up, not away from zero: with one digit 1.25 becomes 12.5 + 0.5 = 13 and so 1.3,
    // while -1.25 becomes -12 and so -1.2.
    const double m = std::pow(10.0, digits);
    double scaled = std::floor(v * m + 0.5);
    // NaN and infinities fail this test too, so the cast, which is undefined outside the 32-bit
    // range, never sees them.
    if (scaled >= std::numeric_limits<int32_t>::min() && scaled <= std::numeric_limits<int32_t>::max())
        scaled = double(int32_t(scaled));
    return scaled / m;
}

Ref<LumUITypedButton> makeButton(int32_t size, const char* mark) {
    LumUIFormImages::install();
    auto button = runtime::make<LumUITypedButton>(0, 0);
    button->loadGraphicSlice9(LumUITypedButton::Assets{{runtime::Dynamic(kSkin)}}, size, size,
                              LumUITypedButton::Grids{{std::vector<int32_t>{2, 2, 15, 15}}}, 0, -1, false, 18, 18);
    button->set_label(runtime::make<LumSprite>(0, 0, runtime::Dynamic(mark)).get());
    return button;
}

// The number that starts the text (after white space), if any.
std::optional<double> leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    std::string_view rest(text);
    rest.remove_prefix(i);
    if (auto read = runtime::readDecimal(rest)) return read->value;
    // A point with digits after it but none before (".5").
    if ((rest.size() >= 2 && rest[0] == '.') || (rest.size() >= 3 && (rest[0] == '-' || rest[0] == '+') && rest[1] == '.')) {
        // The sign, if any, is kept in front and a zero is put before the point, so "-.5" is read
        // again as "-0.5".
        std::string withZero(rest.substr(0, rest[0] == '.' ? 0 : 1));
        withZero += "0";
        withZero += rest.substr(rest[0] == '.' ? 0 : 1);
        if (auto read = runtime::readDecimal(withZero)) return read->value;
    }
    return std::nullopt;
}

}  // namespace

LumUINumericStepper::LumUINumericStepper(double x, double y, double step, double defaultValue, double minValue,
                                         double maxValue, int32_t decimalsArg, int32_t stackArg, Ref<LumText> textField,
                                         Ref<LumUITypedButton> buttonPlus, Ref<LumUITypedButton> buttonMinus,
                                         bool percent)
    : LumUIGroup(x, y) {
    // A field or button handed in by the caller is taken over: the field is moved to the group's
    // corner, and the callbacks set below replace earlier ones.
    if (!textField) textField = runtime::make<LumUIInputText>(0, 0, 25);
    textField->set_x(0);
    textField->set_y(0);
    text_field = textField;
    text_field->set_text(runtime::formatFloat(defaultValue));
    // A plain text only displays the number; typing is wired up for an input field alone.
    if (auto* input = dynamic_cast<LumUIInputText*>(text_field.get())) {
        input->set_lines(1);
        input->callback = [this](const std::string& t, const std::string& a) { _onInputTextEvent(t, a); };
        input->broadcastToLumUI = false;
    }
    // The members start at value 0 with bounds 0 and 10, and the bounds arrive one at a time, so
    // the value may be clamped wrongly for a moment: a minimum of 20 first leaves it at 10, the
    // old maximum. Setting the default after both bounds puts that right.
    stepSize = step;
    set_decimals(decimalsArg);
    set_min(minValue);
    set_max(maxValue);
    set_value(defaultValue);
    set_isPercent(percent);

    // Needs the field's height, so it follows the text setup. Only buttons made here use this
    // size; set_stack fits given ones as well.
    const int32_t b = int32_t(text_field->get_height()) + 1;
    if (!buttonPlus) buttonPlus = makeButton(b, LumUIFormImages::PLUS_MARK);
    if (!buttonMinus) buttonMinus = makeButton(b, LumUIFormImages::MINUS_MARK);
    button_plus = buttonPlus;
    button_minus = buttonMinus;
    add(text_field.get());
    add(button_plus.get());
    add(button_minus.get());
    button_plus->onUp->callback = [this] { _onPlus(); };
    button_plus->broadcastToLumUI = false;
    button_minus->onUp->callback = [this] { _onMinus(); };
    button_minus->broadcastToLumUI = false;
    // Comes last because set_stack places nothing until the field and both buttons exist.
    set_stack(stackArg);
}

LumUINumericStepper::~LumUINumericStepper() = default;

std::string LumUINumericStepper::decimalize(double v, int32_t digits) {
    return runtime::formatFloat(roundHalfUp(v, digits));
}

// In percent mode the decimals count in the percentage, not in the fraction: 0.256 with no
// decimals shows as "26%".
std::string LumUINumericStepper::shownText() const {
    if (isPercent) return runtime::formatFloat(roundHalfUp(value * 100, decimals)) + "%";
    return decimalize(value, decimals);
}

// Rounding touches only the text. With no decimals 1.25 shows as "1", and a step of 0.5 goes on
// from 1.25 to 1.75, shown as "2". The maximum is tested last, so it wins if the bounds cross. No
// event is sent from here.
double LumUINumericStepper::set_value(double v) {
    value = v;
    if (value < min) value = min;
    if (value > max) value = max;
    if (text_field) text_field->set_text(shownText());
    return value;
}

// The bound is stored before the value is pushed, since set_value clamps against the member. A
// value of 3 moves to 5 when the minimum becomes 5; a value already inside is left alone.
double LumUINumericStepper::set_min(double v) {
    min = v;
    if (min > value) set_value(min);
    return min;
}

double LumUINumericStepper::set_max(double v) {
    max = v;
    if (max < value) set_value(max);
    return max;
}

int32_t LumUINumericStepper::set_decimals(int32_t v) {
    // Negative counts become 0; setting the value to itself then redraws the text with the new
    // rounding.
    decimals = v < 0 ? 0 : v;
    set_value(value);
    return decimals;
}

// Changes the display only: value, bounds and step stay fractions, so 0.5 turns from "0.5" into
// "50%" when one decimal is shown.
bool LumUINumericStepper::set_isPercent(bool v) {
    isPercent = v;
    set_value(value);
    return isPercent;
}

int32_t LumUINumericStepper::set_stack(int32_t v) {
    stack = v;
    if (!text_field || !button_plus || !button_minus) return stack;
    // An input field gets a margin of one pixel around it; a plain text gets none.
    const double o = dynamic_cast<LumUIInputText*>(text_field.get()) ? 1 : 0;
    const double tx = text_field->x, ty = text_field->y;
    const double w = text_field->get_width(), h = text_field->get_height();
    auto fit = [](LumUITypedButton& button, int32_t s) {
        if (button.get_height() != s) button.resize(s, s);
    };
    // Any other stack number is stored but leaves the buttons where they are.
    if (stack == STACK_HORIZONTAL) {
        const int32_t s = int32_t(h) + 2;
        fit(*button_plus, s);
        fit(*button_minus, s);
        button_plus->set_x(tx + o + w);
        button_plus->set_y(ty - o);
        button_minus->set_x(button_plus->x + button_plus->get_width());
        button_minus->set_y(button_plus->y);
    } else if (stack == STACK_VERTICAL) {
        // Two half-height buttons share the field's side. For an input field 20 high each is 11:
        // plus covers -1 to 10 and minus 10 to 21, measured from the field's top.
        const int32_t s = 1 + int32_t(h / 2);
        fit(*button_plus, s);
        fit(*button_minus, s);
        button_plus->set_x(tx + o + w);
        button_plus->set_y(ty - o);
        button_minus->set_x(tx + o + w);
        button_minus->set_y(ty + o + (h - button_minus->get_height()));
    }
    return stack;
}

bool LumUINumericStepper::set_skipButtonUpdate(bool v) {
    skipButtonUpdate = v;
    if (button_plus) button_plus->set_skipButtonUpdate(v);
    if (button_minus) button_minus->set_skipButtonUpdate(v);
    return v;
}

int32_t LumUINumericStepper::set_color(int32_t c) {
    color = c;
    if (button_plus) button_plus->set_color(c);
    if (button_minus) button_minus->set_color(c);
    // An input field takes the colour as its background, a plain text as its own colour.
    if (auto* input = dynamic_cast<LumInputText*>(text_field.get())) input->set_backgroundColor(c);
    else if (text_field) text_field->set_color(c);
    return c;
}

// The value is set first, so listeners receive the clamped result. Both events are sent even when
// a bound kept the value from moving.
void LumUINumericStepper::_onPlus() {
    set_value(value + stepSize);
    _doCallback(CLICK_EVENT);
    _doCallback(CHANGE_EVENT);
}

void LumUINumericStepper::_onMinus() {
    set_value(value - stepSize);
    _doCallback(CLICK_EVENT);
    _doCallback(CHANGE_EVENT);
}

void LumUINumericStepper::_onInputTextEvent(const std::string& typed, const std::string&) {
    // An emptied field counts as if the minimum's text had been typed.
    const std::string text = typed.empty() ? runtime::formatFloat(min) : typed;
    const size_t points = std::count(text.begin(), text.end(), '.');
    // Going on would rewrite "12." as "12" and take away the point just typed.
    if (points == 1 && text.back() == '.') return;  // the decimals are still to come
    // A text without a number yet (a lone minus sign before the digits of a negative number,
    // letters) leaves the value and the text as they are until the number is complete.
    std::optional<double> number = leadingNumber(text);
    if (!number) return;
    // What is typed is what is shown: in percent mode that is a hundred times the value.
    set_value(isPercent ? *number / 100 : *number);
    _doCallback(EDIT_EVENT);
    _doCallback(CHANGE_EVENT);
}

// Listeners get the unrounded value, as a fraction in percent mode, together with the widget's
// params.
void LumUINumericStepper::_doCallback(const std::string& eventName) {
    if (broadcastToLumUI) LumUI::event(eventName, this, runtime::Dynamic(value), params);
}

}  // namespace lumen

// Members with a setter are registered twice, as a field and as a property that has only a setter,
// so that assigning from a script also clamps and redraws.
RT_REFLECT(lumen::LumUINumericStepper, "lumen.addons.ui.LumUINumericStepper", lumen::LumUIGroup) {
    using namespace lumen;
    using T = LumUINumericStepper;
    using runtime::arg;
    using runtime::opt;
    // These defaults repeat the ones in the class declaration and have to change together with
    // them.
    b.constructor<double, double, double, double, double, double, int32_t, int32_t, runtime::Ref<LumText>,
                  runtime::Ref<LumUITypedButton>, runtime::Ref<LumUITypedButton>, bool>(
         arg("X", 0.0), arg("Y", 0.0), arg("StepSize", 1.0), arg("DefaultValue", 0.0), arg("Min", -999.0),
         arg("Max", 999.0), arg("Decimals", 0), arg("Stack", T::STACK_HORIZONTAL), opt("TextField"),
         opt("ButtonPlus"), opt("ButtonMinus"), arg("IsPercent", false))
        .staticField("STACK_VERTICAL", &T::STACK_VERTICAL)
        .staticField("STACK_HORIZONTAL", &T::STACK_HORIZONTAL)
        .staticField("CLICK_EVENT", &T::CLICK_EVENT)
        .staticField("EDIT_EVENT", &T::EDIT_EVENT)
        .staticField("CHANGE_EVENT", &T::CHANGE_EVENT)
        .field("button_plus", &T::button_plus)
        .field("button_minus", &T::button_minus)
        .field("text_field", &T::text_field)
        .field("stepSize", &T::stepSize)
        .field("decimals", &T::decimals)
        .property("decimals", nullptr, &T::set_decimals)
        .field("min", &T::min)
        .property("min", nullptr, &T::set_min)
        .field("max", &T::max)
        .property("max", nullptr, &T::set_max)
        .field("value", &T::value)
        .property("value", nullptr, &T::set_value)
        .field("stack", &T::stack)
        .property("stack", nullptr, &T::set_stack)
        .field("isPercent", &T::isPercent)
        .property("isPercent", nullptr, &T::set_isPercent);
    reflect::widgetParams<T>(b);
    // The member belongs to the interface, so its pointer is converted to one of this class before
    // registering.
    b.field("skipButtonUpdate", static_cast<bool T::*>(&ILumUIClickable::skipButtonUpdate))
        .property("skipButtonUpdate", nullptr, &T::set_skipButtonUpdate)
        .staticMethod("decimalize", &T::decimalize, arg("value"), arg("digits"))
        .method("_onPlus", &T::_onPlus)
        .method("_onMinus", &T::_onMinus)
        .method("_onInputTextEvent", &T::_onInputTextEvent, arg("text"), arg("action"))
        .method("_doCallback", &T::_doCallback, arg("event_name"))
        .method("set_value", &T::set_value, arg("V"))
        .method("set_min", &T::set_min, arg("V"))
        .method("set_max", &T::set_max, arg("V"))
        .method("set_decimals", &T::set_decimals, arg("V"))
        .method("set_isPercent", &T::set_isPercent, arg("V"))
        .method("set_stack", &T::set_stack, arg("V"));
}
