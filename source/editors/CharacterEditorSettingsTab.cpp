// The character editor's Settings tab: which character file is edited, on which side, reloading
// it, and resetting the figure to the built-in template; and the list of character files.

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"  // the drop-down's default panel argument
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "source/Character.hpp"
#include "source/CharacterFile.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Paths.hpp"
#include "source/editors/CharacterEditorState.hpp"

namespace editors {

using runtime::Dynamic;
using runtime::make;

namespace {

// Searching backwards from position 0 can match only at the start: "bf-car" passes and "my-bf"
// does not. create() makes the same test for the first load, so both must agree on the side.
bool startsWithBf(const std::string& name) { return name.rfind("bf", 0) == 0; }

}  // namespace

// Needs UI_box, and fills its one tab. The tab's name has to equal the "Settings" entry that
// create() gave the box.
void CharacterEditorState::addSettingsUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    tab->name = "Settings";

    playableCheckBox_ = make<lumen::LumUICheckBox>(10, 60, Dynamic(), Dynamic(), "Playable Character", 100);
    // The starting tick is set before the callback is attached, so it cannot flip the freshly
    // loaded figure.
    playableCheckBox_->set_checked(startsWithBf(daAnim));
    // Inverts the figure's present side and flip instead of reading the box, so box and figure
    // must agree beforehand. The ghost copies the resulting flip and so faces the same way even if
    // it differed before.
    playableCheckBox_->callback = [this] {
        if (!char_) return;
        char_->isPlayer = !char_->isPlayer;
        char_->set_flipX(!char_->flipX);
        updatePointerPos();
        reloadBGs();
        if (ghostChar) ghostChar->set_flipX(char_->flipX);
    };

    // Starts with a single empty row, which reloadCharacterDropDown() replaces just below. The id
    // passed to the callback is a row number as text, an index into characterList.
    charDropDown = make<LumUIDropDownMenuCustom>(10, 30, LumUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                                 [this](const std::string& id) { onCharacterChosen(id); });
    charDropDown->set_selectedLabel(daAnim);
    reloadCharacterDropDown();

    // The list is rebuilt even when the load is refused, so files added or removed since the last
    // scan show up.
    auto reload = make<lumen::LumButton>(140, 20, std::string("Reload Char"), [this] {
        loadCheckedChar();
        reloadCharacterDropDown();
    });
    auto templateButton = make<lumen::LumButton>(140, 50, std::string("Load Template"), [this] { loadTemplate(); });
    templateButton->set_color(int32_t(0xFFFF0000));
    if (lumen::LumText* label = templateButton->textLabel()) label->set_color(int32_t(0xFFFFFFFF));

    tab->add(make<lumen::LumText>(charDropDown->x, charDropDown->y - 18, 0, std::string("Character:")).get());
    tab->add(playableCheckBox_.get());
    tab->add(reload.get());
    tab->add(charDropDown.get());
    tab->add(templateButton.get());
    UI_box->addGroup(tab.get());
}

bool CharacterEditorState::loadCheckedChar() {
    // A file that does not read as a character would show the default character instead:
    // the editor keeps the figure it has and says why.
    if (const std::string problem = characterfile::fileProblem(daAnim); !problem.empty()) {
        RT_TRACE(Dynamic("[ERROR] character \"" + daAnim + "\" not loaded: " + problem));
        return false;
    }
    // loadChar() asks for the opponent side, hence the negation: a ticked box gives false, and an
    // unticked or absent box gives true.
    loadChar(!(playableCheckBox_ && playableCheckBox_->checked));
    return true;
}

// Text that is not a number counts as row 0. The range check also covers the single empty row
// shown when no files exist: its index 0 is not below a size of 0.
void CharacterEditorState::onCharacterChosen(const std::string& id) {
    const int32_t i = lumen::utext::parseInt(id).value_or(0);
    if (i < 0 || size_t(i) >= characterList.size()) return;
    // The name and the tick are remembered because both change before the load, which may be
    // refused.
    const std::string previous = daAnim;
    const bool wasChecked = playableCheckBox_ && playableCheckBox_->checked;
    daAnim = characterList[size_t(i)];
    // Set before loading, since loadCheckedChar() takes the side from this box.
    if (playableCheckBox_) playableCheckBox_->set_checked(startsWithBf(daAnim));
    if (!loadCheckedChar()) {
        // Puts back the old name and side, so that the editor's state matches the figure still on
        // show.
        daAnim = previous;
        if (playableCheckBox_) playableCheckBox_->set_checked(wasChecked);
    }
    updatePresence();
    // Selects daAnim again, which after a refused load moves the drop-down back to the previous
    // name.
    reloadCharacterDropDown();
}

// Overwrites the values of the figure and its ghost with the template's. Parsing and checking come
// first, so a bad template leaves both untouched. daAnim stays as it was, so a later save still
// suggests the current character's name.
void CharacterEditorState::loadTemplate() {
    Dynamic parsed;
    try {
        parsed = runtime::parseJson(TemplateCharacter, "template character");
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(std::string("[ERROR] template character: ") + e.what()));
        return;
    }
    if (const std::string problem = characterfile::problemOf(parsed); !problem.empty()) {
        RT_TRACE(Dynamic("[ERROR] template character: " + problem));
        return;
    }
    const auto& t = parsed.rec();
    // A template without animations is treated as having an empty list, so the loop below has
    // nothing to add and no animation is started.
    const Dynamic anims = t.get("animations").isNull() ? Dynamic::array() : t.get("animations");
    for (Character* c : {char_.get(), ghostChar.get()}) {
        if (!c) continue;
        // Without this, offsets of the previous character's animations would remain beside the
        // template's.
        c->animOffsets.smap().items.clear();
        c->animationsArray = anims;
        for (const Dynamic& entry : anims.arr().items) {
            const Dynamic offsets = entry.rec().get("offsets");
            c->addOffset(entry.rec().get("anim").toString(), characterfile::numberAt(offsets, 0), characterfile::numberAt(offsets, 1));
        }
        if (!anims.arr().items.empty()) c->playAnim(anims.arr().items[0].rec().get("anim").toString(), true);
        c->singDuration = t.get("sing_duration").toFloat();
        c->positionArray = t.get("position");
        c->cameraPosition = t.get("camera_position");
        c->imageFile = t.get("image").toString();
        c->jsonScale = t.get("scale").toFloat();
        c->noAntialiasing = t.get("no_antialiasing").toBool();
        c->originalFlipX = t.get("flip_x").toBool();
        c->healthIcon = t.get("healthicon");
        c->healthColorArray = t.get("healthbar_colors");
        // The same stage shift as in getEvent(): a template x of 0 stands at 400 while OFFSET_X is
        // 300.
        c->set_x(characterfile::numberAt(c->positionArray, 0) + OFFSET_X + 100);
        c->set_y(characterfile::numberAt(c->positionArray, 1));
    }
    reloadCharacterImage();
    reloadCharacterDropDown();
    // Copies from the figure into the widgets, so it has to come after the loop that gives the
    // figure its new values.
    reloadCharacterOptions();
    resetHealthBarColor();
    updatePointerPos();
    genBoyOffsets();
}

// Rebuilds characterList and the drop-down rows from it in the same order. onCharacterChosen()
// relies on that match, because it turns a row number back into a name.
void CharacterEditorState::reloadCharacterDropDown() {
    characterList.clear();
    // Shared by all the folders, so a name found in several is listed once, at the place of the
    // first folder that has it.
    std::set<std::string> listed;
    // A mod name that would leave "mods/" is passed over, as every mod-folder look-up does.
    const auto modFolder = [](const std::string& mod) {
        return Paths::isPlainModFolder(mod) ? Paths::mods(mod + "/characters/") : std::string();
    };
    std::vector<std::string> folders{Paths::mods("characters/"), modFolder(Paths::currentModDirectory),
                                     "assets/characters/"};
    for (const std::string& mod : Paths::getGlobalMods()) folders.push_back(modFolder(mod));
    namespace fs = std::filesystem;
    for (const std::string& folder : folders) {
        std::error_code ec;
        // An empty entry is a refused mod name. The error code makes a missing or unreadable
        // folder count as no folder instead of throwing.
        if (folder.empty() || !fs::is_directory(folder, ec)) continue;
        std::vector<std::string> names;
        // A failure while stepping ends the scan of this folder but keeps the names gathered so
        // far.
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::error_code dirEc;
            if (it->is_directory(dirEc)) continue;
            const std::string name = it->path().filename().string();
            // The name must be longer than the extension, so a file called just ".json" is
            // skipped, while "bf.json" gives "bf".
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
                names.push_back(name.substr(0, name.size() - 5));
        }
        // One order whatever the file system lists.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (listed.insert(name).second) characterList.push_back(name);
    }
    // characterList is refreshed even when there is no drop-down to show it.
    if (!charDropDown) return;
    // The list needs a row to select; without any file there is the one empty row.
    charDropDown->setData(LumUIDropDownMenuCustom::makeStrIdLabelArray(
        characterList.empty() ? std::vector<std::string>{""} : characterList, true));
    charDropDown->set_selectedLabel(daAnim);
}

}  // namespace editors
