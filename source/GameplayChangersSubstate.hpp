#pragma once
// The gameplay-changers screen a menu opens over itself before a song: one row per changer,
// a label with a check box or a value text. Every change lands in the changer map at once;
// leaving the screen saves the settings.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "source/MusicBeatSubstate.hpp"

class Alphabet;
class AttachedText;
class CheckboxThingie;
namespace lumen {
class LumSprite;
template <class T>
class LumTypedGroup;
}  // namespace lumen

// One row: a label bound to a key of the changer map, with the value's type, range, step and
// text form. The value itself lives only in the map.
class GameplayOption : public runtime::Object {
    RT_CLASS(GameplayOption)
public:
    static constexpr const char* kNoDefault = "null variable value";

    GameplayOption(const std::string& name = "Unknown", const std::string& variable = "",
                   const std::string& type = "bool", const runtime::Dynamic& defaultValue = runtime::Dynamic(kNoDefault),
                   const runtime::Dynamic& options = runtime::Dynamic());
    ~GameplayOption() override;

    std::string name = "Unknown";
    runtime::Dynamic variable;  // text, null when not given
    std::string type = "bool";  // read through get_type
    runtime::Dynamic defaultValue;
    runtime::Dynamic options;  // list of text, or null
    int32_t curOption = 0;
    double changeValue = 1;
    runtime::Dynamic minValue;  // number or null
    runtime::Dynamic maxValue;
    int32_t decimals = 1;
    double scrollSpeed = 50;
    std::string displayFormat = "%v";
    bool showBoyfriend = false;
    runtime::Dynamic onChange;  // function with no arguments, or null
    runtime::Ref<Alphabet> child;

    runtime::Dynamic getValue() const;
    void setValue(const runtime::Dynamic& value);
    void change();
    void setChild(Alphabet* text);
    runtime::Dynamic get_text() const;
    runtime::Dynamic set_text(const runtime::Dynamic& value);
    std::string get_type();

    int32_t optionIndex(const runtime::Dynamic& value) const;  // -1 when not a choice
    int32_t optionCount() const;
    runtime::Dynamic optionAt(int32_t index) const;
};

class GameplayChangersSubstate : public MusicBeatSubstate {
    RT_CLASS(GameplayChangersSubstate)
public:
    GameplayChangersSubstate();
    ~GameplayChangersSubstate() override;

    std::vector<runtime::Ref<GameplayOption>> optionsArray;
    int32_t curSelected = 0;
    runtime::Ref<GameplayOption> curOption;
    runtime::Ref<lumen::LumSprite> bg;
    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpOptions;
    runtime::Ref<lumen::LumTypedGroup<AttachedText>> grpTexts;
    runtime::Ref<lumen::LumTypedGroup<CheckboxThingie>> checkboxGroup;
    int32_t nextAccept = 5;
    double holdTime = 0;
    double holdValue = 0;

    void getOptions();
    void changeSelection(int32_t change = 0);
    void update(double elapsed) override;
    void updateTextFrom(GameplayOption* option);
    void reloadCheckboxes();
    void clearHold();
    GameplayOption* getOptionByName(const std::string& name) const;

private:
    void stepOption(GameplayOption& option, bool left, bool leftPressed);
    void holdOption(GameplayOption& option, bool left, double elapsed);
    void resetAll();
};
