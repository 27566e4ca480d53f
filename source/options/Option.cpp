/*
 * Settles a row's kind, default and choice index once in the constructor, then passes value reads
 * and writes to the ClientPrefs store by setting name. The helpers in RowEditing.hpp drive it:
 * they step a value, write it with setValue and run the hook through change. The static helpers
 * turn kinds and values into text without touching a row. A choice row keeps an index beside the
 * stored value, so code that writes one must keep the other in step.
 */
#include "source/options/Option.hpp"

#include <algorithm>
#include <cctype>

#include "runtime/ClassBuilder.hpp"
#include "source/Alphabet.hpp"
#include "source/ClientPrefs.hpp"
#include "source/GameClasses.hpp"

using runtime::Dynamic;

namespace options {

namespace {

// The search resumes behind the text just inserted, so a replacement that contains the searched
// text cannot loop. The searched text must not be empty, since find would match it at every
// position.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

bool isMarker(const Dynamic& v) { return v.isString() && v.str() == Option::kNoDefault; }

}  // namespace

// Case and outer blanks do not count: " Integer " becomes "int". Text that matches no kind ends as
// "bool".
std::string Option::normalType(const std::string& given) {
    std::string t = given;
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const size_t first = t.find_first_not_of(" \t\r\n");
    const size_t last = t.find_last_not_of(" \t\r\n");
    // Blank text leaves first at npos, and substr would throw on that start.
    t = first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
    if (t == "integer") return "int";
    if (t == "str") return "string";
    if (t == "fl") return "float";
    if (t == "int" || t == "float" || t == "percent" || t == "string") return t;
    return "bool";
}

std::string Option::valueText(const Dynamic& v) {
    if (v.isFloat()) return runtime::formatFloat(v.asFloat());
    return v.toString();
}

// The default goes in second, over the finished result, so a "%d" inside the value's own text is
// replaced too. "%v of %d" with 3 and 5 gives "3 of 5".
std::string Option::formatText(const std::string& pattern, const Dynamic& value, const Dynamic& fallback) {
    return replaceAll(replaceAll(pattern, "%v", valueText(value)), "%d", valueText(fallback));
}

Option::Option(const std::string& label, const Dynamic& help, const std::string& key, const Dynamic& kind,
               const Dynamic& initial, const Dynamic& choices) {
    name = label;
    description = help.isNull() ? std::string() : help.toString();
    variable = key;
    const std::string given = kind.isNull() ? std::string("bool") : kind.toString();
    type = given;
    defaultValue = initial;
    options = choices;

    // Needs options assigned already, because a choice row without a default takes its first
    // choice, or empty text when it has none.
    if (isMarker(defaultValue)) {
        // A type text outside the five names takes the fallback of the kind the row is edited
        // as, so the reset key never writes the marker text into a setting.
        const std::string fallbackKind =
            given == "bool" || given == "int" || given == "float" || given == "percent" || given == "string"
                ? given
                : normalType(given);
        if (fallbackKind == "bool") defaultValue = Dynamic(false);
        else if (fallbackKind == "int" || fallbackKind == "float") defaultValue = Dynamic(0);
        else if (fallbackKind == "percent") defaultValue = Dynamic(1);
        else defaultValue = optionCount() > 0 ? optionAt(0) : Dynamic(std::string());
    }
    // Only a null setting is seeded, so a stored value survives. It comes after the marker is
    // resolved and before the choice lookup reads the setting.
    if (getValue().isNull()) setValue(defaultValue);

    if (given == "string") {
        // A stored value that is not a choice gives -1 and leaves curOption at 0, a valid place to
        // step from.
        const int32_t found = optionIndex(getValue());
        if (found >= 0) curOption = found;
    } else if (given == "percent") {
        displayFormat = "%v%";
        // This step needs the two decimals set below: writes round to that count, and with the
        // usual 1 a step from 0.5 to 0.51 would round back to 0.5.
        changeValue = Dynamic::floatExact(0.01);
        minValue = Dynamic(0);
        maxValue = Dynamic(1);
        scrollSpeed = 0.5;
        decimals = 2;
    }
}

Option::~Option() = default;

Dynamic Option::getValue() const { return gameStatic("ClientPrefs", variable); }

// Does not run the hook; the caller follows up with change(), as editRow does.
void Option::setValue(const Dynamic& value) { ClientPrefs::setSetting(variable, value); }

void Option::change() {
    if (!onChange.isNull()) runtime::callFunction(onChange, {});
}

void Option::setChild(Alphabet* text) { child = runtime::Ref<Alphabet>(text); }

Dynamic Option::get_text() const { return child ? Dynamic(child->text) : Dynamic(); }

Dynamic Option::set_text(const Dynamic& value) {
    if (child) child->set_text(value.isNull() ? std::string() : value.toString());
    return value;
}

// Stores the normalised kind back into the field, so the raw text given to the constructor lasts
// until the first call.
std::string Option::get_type() {
    type = normalType(type);
    return type;
}

int32_t Option::optionCount() const {
    return options.isArray() || options.isList() ? int32_t(options.arr().items.size()) : 0;
}

Dynamic Option::optionAt(int32_t index) const {
    return index >= 0 && index < optionCount() ? options.arr().get(index) : Dynamic();
}

// The first of equal choices wins. After a -1 stored by resetRow, nextChoice still lands in range:
// forward gives 0, back gives the last.
int32_t Option::optionIndex(const Dynamic& value) const {
    for (int32_t i = 0; i < optionCount(); ++i)
        if (optionAt(i) == value) return i;
    return -1;
}

}  // namespace options

RT_REFLECT(options::Option, "options.Option", void) {
    using O = options::Option;
    using runtime::arg;
    // These defaults repeat the ones in the header's constructor, so a change to one belongs in
    // both.
    b.constructor<std::string, Dynamic, std::string, Dynamic, Dynamic, Dynamic>(
         arg("name", std::string("Unknown")), arg("description", Dynamic(std::string())),
         arg("variable", std::string()), arg("type", Dynamic("bool")), arg("defaultValue", Dynamic(O::kNoDefault)),
         arg("options", Dynamic()))
        .field("child", &O::child)
        .field("onChange", &O::onChange)
        .property("text", &O::get_text, &O::set_text)
        .field("type", &O::type)
        .property("type", &O::get_type, nullptr)
        .field("showBoyfriend", &O::showBoyfriend)
        .field("scrollSpeed", &O::scrollSpeed)
        .field("variable", &O::variable)
        .field("defaultValue", &O::defaultValue)
        .field("curOption", &O::curOption)
        .field("options", &O::options)
        .field("changeValue", &O::changeValue)
        .field("minValue", &O::minValue)
        .field("maxValue", &O::maxValue)
        .field("decimals", &O::decimals)
        .field("displayFormat", &O::displayFormat)
        .field("description", &O::description)
        .field("name", &O::name)
        .method("getValue", &O::getValue)
        .method("setValue", &O::setValue, arg("value"))
        .method("change", &O::change)
        .method("setChild", &O::setChild, arg("child"))
        .method("get_text", &O::get_text)
        .method("set_text", &O::set_text, arg("value"))
        .method("get_type", &O::get_type);
}
