#pragma once
// The note colours menu: the hue, saturation and brightness shift of each of the four note
// colours, previewed on a note of each colour. Every change goes into the setting at once;
// the options screen saves it when the menu closes.

#include <cstdint>
#include <vector>

#include "runtime/Object.hpp"
#include "source/MusicBeatSubstate.hpp"

class Alphabet;
class ColorSwap;
namespace lumen {
class LumSprite;
template <class T>
class LumTypedGroup;
}  // namespace lumen

namespace options {

class NotesSubState : public MusicBeatSubstate {
    RT_CLASS(NotesSubState)
public:
    NotesSubState();
    ~NotesSubState() override;

    static int32_t curSelected;
    static int32_t typeSelected;

    runtime::Ref<lumen::LumTypedGroup<lumen::LumSprite>> grpNotes;
    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpNumbers;
    std::vector<runtime::Ref<ColorSwap>> shaderArray;
    double curValue = 0;
    double holdTime = 0;
    int32_t nextAccept = 5;
    runtime::Ref<lumen::LumSprite> blackBG;
    runtime::Ref<Alphabet> hsbText;
    int32_t posX = 230;
    bool changingNote = false;

    void changeSelection(int32_t change = 0);
    void changeType(int32_t change = 0);
    void updateValue(double change = 0);
    void resetValue(int32_t selected, int32_t type);
    void update(double elapsed) override;
    void destroy() override;

private:
    Alphabet* numberAt(int32_t row, int32_t column) const;
    void applyToShader(int32_t row, int32_t column, int32_t value);
};

}  // namespace options
