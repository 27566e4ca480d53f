#include "source/editors/CharacterEditorState.hpp"

#include <cctype>

#include "lumen/ui/LumButton.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/FileReference.hpp"
#include "platform/System.hpp"
#include "source/Character.hpp"
#include "source/CharacterFile.hpp"
#include "source/HealthIcon.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"

namespace editors {

CharacterEditorState::CharacterEditorState(const std::string& name, bool toPlayState)
    : MusicBeatState(), TemplateCharacter(characterfile::TEMPLATE) {
    daAnim = name;
    goToPlayState = toPlayState;
}

CharacterEditorState::~CharacterEditorState() = default;

std::string CharacterEditorState::ClipboardAdd(const std::string& prefix) {
    std::string out = prefix;
    if (!out.empty() && std::tolower(static_cast<unsigned char>(out.back())) == 'v') out.pop_back();
    for (char c : platform::getClipboardText())
        if (c != '\n') out += c;
    return out;
}

}  // namespace editors
