#pragma once
// One row of a settings list: a label bound by name to a setting of ClientPrefs, with the
// kind of value the setting holds, its range, step and text form. The value itself lives
// only in the store; every read and write goes there.

#include <cstdint>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class Alphabet;

namespace options {

class Option : public runtime::Object {
    RT_CLASS(Option)
public:
    static constexpr const char* kNoDefault = "null variable value";

    Option(const std::string& name = "Unknown", const runtime::Dynamic& description = runtime::Dynamic(std::string()),
           const std::string& variable = "", const runtime::Dynamic& type = runtime::Dynamic("bool"),
           const runtime::Dynamic& defaultValue = runtime::Dynamic(kNoDefault),
           const runtime::Dynamic& options = runtime::Dynamic());
    ~Option() override;

    runtime::Ref<Alphabet> child;
    runtime::Dynamic onChange;  // function without arguments, or null
    std::string type = "bool";  // read through get_type
    bool showBoyfriend = false;
    double scrollSpeed = 50;
    std::string variable;
    runtime::Dynamic defaultValue;
    int32_t curOption = 0;
    runtime::Dynamic options;  // list of texts, or null
    runtime::Dynamic changeValue = runtime::Dynamic(1);
    runtime::Dynamic minValue;  // number or null
    runtime::Dynamic maxValue;
    int32_t decimals = 1;
    std::string displayFormat = "%v";
    std::string description;
    std::string name = "Unknown";

    runtime::Dynamic getValue() const;
    void setValue(const runtime::Dynamic& value);
    void change();
    void setChild(Alphabet* text);
    runtime::Dynamic get_text() const;
    runtime::Dynamic set_text(const runtime::Dynamic& value);
    std::string get_type();

    int32_t optionCount() const;
    runtime::Dynamic optionAt(int32_t index) const;
    int32_t optionIndex(const runtime::Dynamic& value) const;  // -1 when not a choice

    // The kind a type text stands for: "int", "float", "percent", "string" or "bool".
    static std::string normalType(const std::string& type);
    // A value as a row shows it: numbers in the shortest general form of 15 digits.
    static std::string valueText(const runtime::Dynamic& value);
    // The pattern with every "%v" replaced by the value, then every "%d" by the default.
    static std::string formatText(const std::string& pattern, const runtime::Dynamic& value,
                                  const runtime::Dynamic& fallback);
};

}  // namespace options
