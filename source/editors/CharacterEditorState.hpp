#pragma once
// The character editor: one character file edited while the figure is shown live on a stage
// backdrop, with a ghost copy behind it, a HUD (health bar, icon, animation name, offsets) and
// two tab panels of widgets. Leaving returns to the play screen or to the editors menu.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

class Character;
class HealthIcon;
class LumUIDropDownMenuCustom;
namespace platform {
class FileReference;
}
namespace lumen {
class LumButton;
class LumCamera;
class LumObject;
class LumSprite;
class LumText;
class LumUICheckBox;
class LumUIInputText;
class LumUINumericStepper;
class LumUITabMenu;
template <class T>
class LumTypedGroup;
}  // namespace lumen

namespace editors {

// Reachable by name as "editors.CharacterEditorState": the editors menu and the play screen's
// character-editor key make it that way.
class CharacterEditorState : public MusicBeatState {
    RT_CLASS(CharacterEditorState)
public:
    explicit CharacterEditorState(const std::string& daAnim = "spooky", bool goToPlayState = true);
    ~CharacterEditorState() override;

    runtime::Ref<Character> char_;
    runtime::Ref<Character> ghostChar;
    runtime::Ref<lumen::LumText> textAnim;
    runtime::Ref<lumen::LumTypedGroup<lumen::LumSprite>> bgLayer;
    runtime::Ref<lumen::LumTypedGroup<Character>> charLayer;
    runtime::Ref<lumen::LumTypedGroup<lumen::LumText>> dumbTexts;
    int32_t curAnim = 0;
    std::string daAnim = "spooky";
    bool goToPlayState = true;
    runtime::Ref<lumen::LumObject> camFollow;
    runtime::Ref<lumen::LumUITabMenu> UI_box;
    runtime::Ref<lumen::LumUITabMenu> UI_characterbox;
    runtime::Ref<lumen::LumCamera> camEditor;
    runtime::Ref<lumen::LumCamera> camHUD;
    runtime::Ref<lumen::LumCamera> camMenu;
    runtime::Ref<lumen::LumButton> changeBGbutton;
    runtime::Ref<HealthIcon> leHealthIcon;
    std::vector<std::string> characterList;
    runtime::Ref<lumen::LumSprite> cameraFollowPointer;
    runtime::Ref<lumen::LumSprite> healthBarBG;
    bool onPixelBG = false;
    double OFFSET_X = 300.0;
    std::string TemplateCharacter;
    runtime::Ref<LumUIDropDownMenuCustom> charDropDown;
    runtime::Ref<lumen::LumUIInputText> imageInputText;
    runtime::Ref<lumen::LumUIInputText> healthIconInputText;
    runtime::Ref<lumen::LumUINumericStepper> singDurationStepper;
    runtime::Ref<lumen::LumUINumericStepper> scaleStepper;
    runtime::Ref<lumen::LumUINumericStepper> positionXStepper;
    runtime::Ref<lumen::LumUINumericStepper> positionYStepper;
    runtime::Ref<lumen::LumUINumericStepper> positionCameraXStepper;
    runtime::Ref<lumen::LumUINumericStepper> positionCameraYStepper;
    runtime::Ref<lumen::LumUICheckBox> flipXCheckBox;
    runtime::Ref<lumen::LumUICheckBox> noAntialiasingCheckBox;
    runtime::Ref<lumen::LumUINumericStepper> healthColorStepperR;
    runtime::Ref<lumen::LumUINumericStepper> healthColorStepperG;
    runtime::Ref<lumen::LumUINumericStepper> healthColorStepperB;
    runtime::Ref<LumUIDropDownMenuCustom> ghostDropDown;
    runtime::Ref<LumUIDropDownMenuCustom> animationDropDown;
    runtime::Ref<lumen::LumUIInputText> animationInputText;
    runtime::Ref<lumen::LumUIInputText> animationNameInputText;
    runtime::Ref<lumen::LumUIInputText> animationIndicesInputText;
    runtime::Ref<lumen::LumUINumericStepper> animationNameFramerate;
    runtime::Ref<lumen::LumUICheckBox> animationLoopCheckBox;
    runtime::Ref<platform::FileReference> _file;

    // `prefix` without a trailing "v" or "V", then the clipboard text on one line.
    std::string ClipboardAdd(const std::string& prefix = "");

    // ---- screen, loading, display and keys (CharacterEditorState.cpp,
    //      CharacterEditorDisplay.cpp, CharacterEditorUpdate.cpp) ----
    void create() override;
    void update(double elapsed) override;
    void loadChar(bool isOpponent, bool refreshTexts = true);
    void reloadCharacterImage();
    void reloadGhost();
    void genBoyOffsets();
    void reloadBGs();
    void updatePointerPos();
    // The first entry of the character's animation list named `name`, or null.
    runtime::Dynamic findAnimationByName(const std::string& name);

    // ---- tabs, widget events, lists and saving (CharacterEditorSettingsTab.cpp,
    //      CharacterEditorCharacterTab.cpp, CharacterEditorAnimationsTab.cpp,
    //      CharacterEditorEvents.cpp) ----
    void addSettingsUI();
    void addCharacterUI();
    void addAnimationsUI();
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;
    void reloadCharacterOptions();
    void resetHealthBarColor();
    void reloadAnimationDropDown();
    void reloadCharacterDropDown();
    void updatePresence();
    void saveCharacter();
    void onSaveComplete(const runtime::Dynamic& event);
    void onSaveCancel(const runtime::Dynamic& event);
    void onSaveError(const runtime::Dynamic& event);

private:
    // Loads daAnim as the side the "Playable Character" box shows, unless its file does not
    // read as a character file: then it traces why, keeps what is shown and returns false.
    bool loadCheckedChar();
    void onCharacterChosen(const std::string& id);
    void loadTemplate();
    void onAnimationChosen(const std::string& id);
    void onGhostChosen(const std::string& id);
    void addOrUpdateAnimation();
    void removeAnimation();
    void tintHealthBar();
    runtime::Ref<lumen::LumUICheckBox> playableCheckBox_;  // the Settings tab's side box
    uint64_t fileListeners_[3] = {0, 0, 0};
};

}  // namespace editors
