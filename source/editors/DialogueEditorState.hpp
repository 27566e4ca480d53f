#pragma once
// The dialogue editor: one song's portrait dialogue written line by line, the current line
// previewed as the dialogue box shows it (bubble, speaking portrait with its expression, the
// words typed letter by letter), and the dialogue loaded and saved through the file dialogs.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

class DialogueCharacter;
class TypedAlphabet;
namespace lumen {
class LumSprite;
class LumText;
class LumUITabMenu;
class LumUIInputText;
class LumUICheckBox;
class LumUINumericStepper;
}  // namespace lumen
namespace platform {
class FileReference;
}

namespace editors {

class DialogueEditorState : public MusicBeatState {
    RT_CLASS(DialogueEditorState)
public:
    static std::string DEFAULT_TEXT;
    static double DEFAULT_SPEED;
    static std::string DEFAULT_BUBBLETYPE;

    explicit DialogueEditorState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~DialogueEditorState() override;

    runtime::Ref<DialogueCharacter> character;
    runtime::Ref<lumen::LumSprite> box;
    runtime::Ref<TypedAlphabet> daText;
    runtime::Ref<lumen::LumText> selectedText;
    runtime::Ref<lumen::LumText> animText;
    runtime::Dynamic defaultLine;   // a line record
    runtime::Dynamic dialogueFile;  // { dialogue: [line, ...] }, never an empty list
    runtime::Ref<lumen::LumUITabMenu> UI_box;
    runtime::Ref<lumen::LumUIInputText> characterInputText;
    runtime::Ref<lumen::LumUIInputText> lineInputText;
    runtime::Ref<lumen::LumUICheckBox> angryCheckbox;
    runtime::Ref<lumen::LumUINumericStepper> speedStepper;
    runtime::Ref<lumen::LumUIInputText> soundInputText;
    int32_t curSelected = 0;
    int32_t curAnim = 0;
    std::vector<runtime::Ref<lumen::LumUIInputText>> blockPressWhileTypingOn;
    bool transitioning = false;
    runtime::Ref<platform::FileReference> _file;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;

    void addEditorBox();
    void addDialogueLineUI();
    runtime::Dynamic copyDefaultLine() const;
    void changeText(int32_t add = 0);
    void reloadCharacter();
    void reloadText(bool skipDialogue);
    void updateTextBox();
    void characterAnimSpeed();

    void loadDialogue();
    void onLoadComplete(const runtime::Dynamic& event);
    void onLoadCancel(const runtime::Dynamic& event);
    void onLoadError(const runtime::Dynamic& event);
    void saveDialogue();
    void onSaveComplete(const runtime::Dynamic& event);
    void onSaveCancel(const runtime::Dynamic& event);
    void onSaveError(const runtime::Dynamic& event);

    // The dialogue file's text as the editor saves it: tab-indented JSON, no final line break.
    static std::string dialogueFileText(const runtime::Dynamic& dialogue);
    // What keeps a loaded dialogue from being edited (no list of line objects); empty when it can be.
    static std::string dialogueProblem(const runtime::Dynamic& loaded);

private:
    runtime::Dynamic currentLine() const;
    void playExpression(int32_t index);
    void showAnimText();
    void releaseFile();
    uint64_t fileListeners_[3] = {0, 0, 0};
};

}  // namespace editors
