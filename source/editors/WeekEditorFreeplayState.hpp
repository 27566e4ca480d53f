#pragma once
// The week editor's free-play page: the week's songs as the free-play list shows them, over a
// background tinted with the chosen song's colour, with a panel for that song's colour and
// icon and the week's free-play flag. It edits the very record of the story page.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

class Alphabet;
class HealthIcon;
namespace lumen {
class LumSprite;
class LumUITabMenu;
class LumUIInputText;
class LumUINumericStepper;
template <class T>
class LumTypedGroup;
}  // namespace lumen

namespace editors {

class WeekEditorFreeplayState : public MusicBeatState {
    RT_CLASS(WeekEditorFreeplayState)
public:
    explicit WeekEditorFreeplayState(const runtime::Dynamic& weekFile = runtime::Dynamic());
    ~WeekEditorFreeplayState() override;

    runtime::Dynamic weekFile;
    runtime::Ref<lumen::LumSprite> bg;
    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpSongs;
    std::vector<runtime::Ref<HealthIcon>> iconArray;
    int32_t curSelected = 0;
    runtime::Ref<lumen::LumUITabMenu> UI_box;
    runtime::Ref<lumen::LumUINumericStepper> bgColorStepperR;
    runtime::Ref<lumen::LumUINumericStepper> bgColorStepperG;
    runtime::Ref<lumen::LumUINumericStepper> bgColorStepperB;
    runtime::Ref<lumen::LumUIInputText> iconInputText;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;

    void addEditorBox();
    void addFreeplayUI();
    void changeSelection(int32_t change = 0);
    void updateBG();
    void copyColor();
    // Takes the first three whole numbers of the text (separated by ",") as the chosen
    // song's colour; a text with fewer changes nothing.
    void pasteColor(const std::string& clipboardText);

    // The channels a pasted colour text gives, each limited to 0..255 (negative ones made
    // positive); pieces without a number are skipped.
    static std::vector<int32_t> colorChannels(const std::string& text);
};

}  // namespace editors
