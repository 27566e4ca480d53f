#pragma once
// The dialogue-portrait editor: the portrait as the dialogue box shows it, with the speech
// bubble and a typed sample line, two tinted ghosts for lining up an expression's talking and
// resting offsets, panels for the side, image, position, scale and expressions, and loading
// and saving of portrait files (images/dialogue/NAME.json) through the file dialogs.
//
// The portrait and both ghosts hold one shared record; every widget writes straight into it,
// so members the editor does not know are written back as they were read.

#include <cstdint>
#include <string>
#include <vector>

#include "source/editors/EditorFileDialog.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

class DialogueCharacter;
class LumUIDropDownMenuCustom;
class TypedAlphabet;
namespace lumen {
class LumCamera;
class LumSprite;
class LumText;
class LumTypedSpriteGroup;
class LumUITabMenu;
class LumUIInputText;
class LumUICheckBox;
class LumUINumericStepper;
}  // namespace lumen
namespace platform {
class FileReference;
}

namespace editors {

class DialogueCharacterEditorState : public MusicBeatState {
    RT_CLASS(DialogueCharacterEditorState)
public:
    static std::string TIP_TEXT_MAIN;
    static std::string TIP_TEXT_OFFSET;
    static std::string DEFAULT_TEXT;

    DialogueCharacterEditorState();
    ~DialogueCharacterEditorState() override;

    runtime::Ref<lumen::LumSprite> box;
    runtime::Ref<TypedAlphabet> daText;
    runtime::Ref<lumen::LumText> tipText;
    runtime::Ref<lumen::LumText> offsetLoopText;
    runtime::Ref<lumen::LumText> offsetIdleText;
    runtime::Ref<lumen::LumText> animText;
    runtime::Ref<lumen::LumCamera> camGame;
    runtime::Ref<lumen::LumCamera> camHUD;
    runtime::Ref<lumen::LumTypedSpriteGroup> mainGroup;
    runtime::Ref<lumen::LumTypedSpriteGroup> hudGroup;
    runtime::Ref<DialogueCharacter> character;
    runtime::Ref<DialogueCharacter> ghostLoop;
    runtime::Ref<DialogueCharacter> ghostIdle;
    int32_t curAnim = 0;
    runtime::Ref<lumen::LumUITabMenu> UI_typebox;
    runtime::Ref<lumen::LumUITabMenu> UI_mainbox;
    runtime::Ref<lumen::LumUICheckBox> leftCheckbox;
    runtime::Ref<lumen::LumUICheckBox> centerCheckbox;
    runtime::Ref<lumen::LumUICheckBox> rightCheckbox;
    std::string curSelectedAnim;
    std::vector<std::string> animationArray;
    runtime::Ref<LumUIDropDownMenuCustom> animationDropDown;
    runtime::Ref<lumen::LumUIInputText> animationInputText;
    runtime::Ref<lumen::LumUIInputText> loopInputText;
    runtime::Ref<lumen::LumUIInputText> idleInputText;
    runtime::Ref<lumen::LumUIInputText> imageInputText;
    runtime::Ref<lumen::LumUINumericStepper> scaleStepper;
    runtime::Ref<lumen::LumUINumericStepper> xStepper;
    runtime::Ref<lumen::LumUINumericStepper> yStepper;
    std::vector<runtime::Ref<lumen::LumUIInputText>> blockPressWhileTypingOn;
    int32_t currentGhosts = 0;
    std::string lastTab = "Character";
    bool transitioning = false;
    runtime::Ref<platform::FileReference> _file;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;

    void addEditorBox();
    void addTypeUI();
    void addAnimationsUI();
    void addCharacterUI();

    void reloadCharacter();
    void reloadAnimationsDropDown();
    void updateCharTypeBox();
    void updateTextBox();

    void loadCharacter();
    void onLoadComplete(const runtime::Dynamic& event);
    void onLoadCancel(const runtime::Dynamic& event);
    void onLoadError(const runtime::Dynamic& event);
    void saveCharacter();
    void onSaveComplete(const runtime::Dynamic& event);
    void onSaveCancel(const runtime::Dynamic& event);
    void onSaveError(const runtime::Dynamic& event);

    std::string ClipboardAdd(const std::string& prefix = "");

    // The edited record (the portrait's `jsonFile`).
    runtime::Dynamic record() const;
    // The portrait file's text as the editor saves it: tab per level, ": " after keys.
    static std::string portraitFileText(const runtime::Dynamic& record);
    // The save dialog's proposed name for the image field's text: "Bf Sad_talk" gives "bfsad.json".
    static std::string proposedFileName(const std::string& imageText);
    // Why a parsed portrait file cannot be edited ("" when it can): members the editor reads
    // must have the types it reads them as.
    static std::string recordProblem(const runtime::Dynamic& record);

private:
    void onDropDown(const std::string& id);
    void addOrUpdateAnimation();
    void removeAnimation();
    void showOffsets(const runtime::Dynamic& entry);
    void updateAnimText();
    void playCurAnim();
    void releaseFile();
    FileDialogListeners fileListeners_ = {0, 0, 0};
};

}  // namespace editors
