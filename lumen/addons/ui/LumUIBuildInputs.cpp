// Layout builders of the editing widgets: input text fields and numeric steppers.

#include <pugixml.hpp>

#include <algorithm>
#include <string>

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/util/LumColor.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {

// Turns layout elements into input fields and numeric steppers. The small helpers map attribute
// words to widget constants, and the two loaders call them while reading the element. The input
// loader first gathers its settings, then creates the field and applies format, filters, border,
// params and height in turn. The stepper loader gets its text and buttons from _loadThing and
// passes them, possibly null, to the stepper's constructor. Both return a widget at (0, 0).
int32_t forceCaseOf(const std::string& value) {
    if (value == "upper" || value == "upper_case" || value == "uppercase") return LumInputText::UPPER_CASE;
    if (value == "lower" || value == "lower_case" || value == "lowercase") return LumInputText::LOWER_CASE;
    if (value == "u" || value == "l")
        throw runtime::Exception("LumUI._loadInputText(): 1 letter values have been deprecated (force_case attribute).");
    return LumInputText::ALL_CASES;
}

// The words are compared without underscores, so the caller must strip them first: "only_alpha"
// arrives as "onlyalpha". An empty or unknown word means no filter, while the old short forms
// throw, so that a layout using them is not silently left unfiltered.
int32_t filterOf(const std::string& value) {
    if (value == "alpha" || value == "onlyalpha") return LumInputText::ONLY_ALPHA;
    if (value == "num" || value == "numeric" || value == "onlynumeric") return LumInputText::ONLY_NUMERIC;
    if (value == "alphanum" || value == "alphanumeric" || value == "onlyalphanumeric")
        return LumInputText::ONLY_ALPHANUMERIC;
    if (value == "a" || value == "an" || value == "n")
        throw runtime::Exception("LumUI._loadInputText(): 1 letter values have been deprecated (filter attribute).");
    return LumInputText::NO_FILTER;
}

// An empty or unknown word falls through to horizontal, which makes that the default stacking.
int32_t stackOf(const std::string& value) {
    if (value == "v" || value == "vert" || value == "vertical") return LumUINumericStepper::STACK_VERTICAL;
    return LumUINumericStepper::STACK_HORIZONTAL;
}

// std::remove only moves the kept characters forward and returns the new end; the erase then cuts
// the leftover tail. "alpha_numeric" becomes "alphanumeric". The argument is taken by value, so
// the caller's string is untouched.
std::string withoutUnderscores(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '_'), s.end());
    return s;
}

}  // namespace

runtime::Ref<LumUIInputText> LumUI::_loadInputText(const pugi::xml_node& data) {
    std::string text = U::xml_str(data, "text");
    const std::string context = U::xml_str(data, "context", true, std::string("ui"));
    const std::string code = U::xml_str(data, "code", true, std::string());
    // From here on text holds what getText returned, not the raw attribute.
    text = getText(text, context, true, code);

    const int32_t W = floatToInt(_loadWidth(data, 100, "width"));
    // The default of -1 stands for a height that was not given; the resize at the end tests for
    // it.
    const int32_t H = floatToInt(_loadHeight(data, -1, "height"));
    const std::optional<std::string> font = _loadFontFace(data);
    std::optional<std::string> align = U::xml_str(data, "align");
    // An empty alignment is turned into an unset one, so setFormat can tell "not given" from a
    // word.
    if (align->empty()) align.reset();
    const int32_t size = floatToInt(_loadHeight(data, 8, "size"));
    const int32_t color = _loadColor(data);
    const runtime::Ref<BorderDef> border = _loadBorder(data);
    const std::optional<LumColor> parsed =
        LumColor::fromString(U::xml_str(data, "background", true, std::string("0x00000000")));
    // A background that cannot be parsed ends up as 0, the same transparent value as a missing
    // one.
    const int32_t background = parsed ? int32_t(*parsed) : 0;
    const bool password = U::xml_bool(data, "password_mode", false);

    auto field = runtime::make<LumUIInputText>(0, 0, W, text, size, color, background);
    field->set_passwordMode(password);
    const int32_t forceCase = forceCaseOf(U::xml_str(data, "force_case", true));
    // Underscores are stripped for the filter but not for force_case, which is why forceCaseOf
    // lists "upper_case" and "lower_case" itself.
    const int32_t filterMode = filterOf(withoutUnderscores(U::xml_str(data, "filter", true)));

    field->setFormat(font, size, color, align);
    field->set_forceCase(forceCase);
    field->set_filterMode(filterMode);
    if (border) border->apply(field.get());
    field->drawFrame(false);
    if (data.child("param")) field->set_params(getParams(data));
    // The height is adjusted last, once format and border are in place, and the width is kept as
    // it is. Testing for at least 1 leaves out both the -1 of a missing height and a zero.
    if (H >= 1 && field->get_height() != H) field->resize(field->get_width(), H);
    return field;
}

runtime::Ref<LumUINumericStepper> LumUI::_loadNumericStepper(const pugi::xml_node& data, bool attachParams) {
    const double step = U::xml_f(data, "step", 1);
    const double value = U::xml_f(data, "value", 0);
    const double min = U::xml_f(data, "min", 0);
    const double max = U::xml_f(data, "max", 10);
    const int32_t decimals = U::xml_i(data, "decimals", 0);
    const bool percent = U::xml_bool(data, "percent", false);

    std::string stack = U::xml_str(data, "stack", true, std::string());
    // "stacking" is an alternative spelling, read when "stack" gives nothing; if both are set,
    // "stack" wins.
    if (stack.empty()) stack = U::xml_str(data, "stacking", true, std::string());
    const int32_t stacking = stackOf(stack);

    runtime::Ref<LumText> field;
    runtime::Ref<LumUITypedButton> plus, minus;
    if (pugi::xml_node t = data.child("text")) {
        WidgetRef built = _loadThing("text", t);
        // The cast gives null when the loader built nothing or something that is not a LumText,
        // and the stepper is then created without a text of its own.
        field = runtime::Ref<LumText>(dynamic_cast<LumText*>(built.get()));
    }
    // Returns null both for an absent child and for a widget that is not a LumUITypedButton, so
    // "plus" and "minus" can be left out independently.
    auto buttonFrom = [&](const char* childName) {
        runtime::Ref<LumUITypedButton> b;
        if (pugi::xml_node c = data.child(childName)) {
            WidgetRef built = _loadThing("button", c);
            b = runtime::Ref<LumUITypedButton>(dynamic_cast<LumUITypedButton*>(built.get()));
        }
        return b;
    };
    plus = buttonFrom("plus");
    minus = buttonFrom("minus");

    auto stepper = runtime::make<LumUINumericStepper>(0, 0, step, value, min, max, decimals, stacking, field, plus,
                                                      minus, percent);
    // A caller that passes false gets a stepper without params and has to attach them itself if it
    // wants them.
    if (attachParams) stepper->set_params(getParams(data));
    return stepper;
}

}  // namespace lumen

LUM_UI_REFLECT_PART(inputs) {
    using lumen::LumUI;
    using runtime::arg;
    b.method("_loadInputText", &LumUI::_loadInputText, arg("data"))
        .method("_loadNumericStepper", &LumUI::_loadNumericStepper, arg("data"), arg("attachParams", true));
}
