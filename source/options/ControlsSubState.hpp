#pragma once
// The key binding menu: every keyboard action in sections with its two keys. Accept on an
// action waits for the next key and binds it to the selected column; the last row puts the
// default bindings back. A binding is written as the bindings' check takes it; leaving
// applies the map to the player's controls, and the options screen saves it.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.hpp"
#include "source/MusicBeatSubstate.hpp"

class Alphabet;
class AttachedText;
namespace lumen {
class LumSprite;
template <class T>
class LumTypedGroup;
}  // namespace lumen

namespace options {

class ControlsSubState : public MusicBeatSubstate {
    RT_CLASS(ControlsSubState)
public:
    ControlsSubState();
    ~ControlsSubState() override;

    static int32_t curSelected;
    static bool curAlt;
    static std::string defaultKey;

    // [label] for a header, a blank line or the reset row; [label, action] for a binding.
    std::vector<std::vector<std::string>> optionShit;
    runtime::Ref<lumen::LumSprite> bg;
    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpOptions;
    std::vector<runtime::Ref<AttachedText>> grpInputs;
    std::vector<runtime::Ref<AttachedText>> grpInputsAlt;
    bool rebindingKey = false;
    int32_t nextAccept = 5;
    double bindingTime = 0;

    void changeSelection(int32_t change = 0);
    void changeAlt();
    int32_t getInputTextNum() const;
    void reloadKeys();
    bool unselectableCheck(int32_t index, bool countResetRow = false) const;
    void addBindTexts(Alphabet* rowText, int32_t index);
    void update(double elapsed) override;
    void destroy() override;

private:
    // The row's action (empty for none) and whether it is the reset row; any index is asked.
    std::string actionAt(int32_t index) const;
    bool isResetRow(int32_t index) const;
    void highlight();
    AttachedText* selectedKeyText() const;
    void clearInputs(std::vector<runtime::Ref<AttachedText>>& list);
};

}  // namespace options
