#pragma once
// The menu-character editor: the story menu's strip of three week characters, one of which
// (the chosen type) shows the edited record live, with panels for its sheet, animations,
// scale and mirroring, arrow keys for its offset, and load/save through the file dialogs.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

class MenuCharacter;
namespace lumen {
class LumText;
class LumUITabMenu;
class LumUIInputText;
class LumUICheckBox;
class LumUINumericStepper;
template <class T>
class LumTypedGroup;
}  // namespace lumen
namespace platform {
class FileReference;
}

namespace editors {

class MenuCharacterEditorState : public MusicBeatState {
    RT_CLASS(MenuCharacterEditorState)
public:
    explicit MenuCharacterEditorState(lumen::TransitionData* transIn = nullptr,
                                      lumen::TransitionData* transOut = nullptr);
    ~MenuCharacterEditorState() override;

    runtime::Ref<lumen::LumTypedGroup<MenuCharacter>> grpWeekCharacters;
    runtime::Dynamic characterFile;
    runtime::Ref<lumen::LumText> txtOffsets;
    std::vector<std::string> defaultCharacters{"dad", "bf", "gf"};
    runtime::Ref<lumen::LumUITabMenu> UI_typebox;
    runtime::Ref<lumen::LumUITabMenu> UI_mainbox;
    std::vector<runtime::Ref<lumen::LumUIInputText>> blockPressWhileTypingOn;
    runtime::Ref<lumen::LumUICheckBox> opponentCheckbox;
    runtime::Ref<lumen::LumUICheckBox> boyfriendCheckbox;
    runtime::Ref<lumen::LumUICheckBox> girlfriendCheckbox;
    int32_t curTypeSelected = 0;
    runtime::Ref<lumen::LumUIInputText> imageInputText;
    runtime::Ref<lumen::LumUIInputText> idleInputText;
    runtime::Ref<lumen::LumUIInputText> confirmInputText;
    runtime::Ref<lumen::LumUINumericStepper> scaleStepper;
    runtime::Ref<lumen::LumUICheckBox> flipXCheckbox;
    runtime::Ref<platform::FileReference> _file;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;

    void updateCharTypeBox();
    void updateCharacters();
    void reloadSelectedCharacter();
    void updateOffset();

    void loadCharacter();
    void onLoadComplete(const runtime::Dynamic& event);
    void onLoadCancel(const runtime::Dynamic& event);
    void onLoadError(const runtime::Dynamic& event);
    void saveCharacter();
    void onSaveComplete(const runtime::Dynamic& event);
    void onSaveCancel(const runtime::Dynamic& event);
    void onSaveError(const runtime::Dynamic& event);

    // The save dialog's proposed name for an image input's text: "Menu_Dad" gives "dad.json".
    static std::string proposedFileName(const std::string& imageText);
    // What keeps a loaded record from being shown (a key the preview reads holding a value of
    // another type); empty when it can be.
    static std::string recordProblem(const runtime::Dynamic& record);

private:
    void addEditorBox();
    void addTypeUI();
    void addCharacterUI();
    MenuCharacter* editedSprite() const;
    // Takes the dialog's listeners off `_file` and clears it.
    void releaseFile();
    uint64_t fileListeners_[3] = {0, 0, 0};
};

}  // namespace editors
