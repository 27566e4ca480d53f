/*
 * Shows a vertical list of editors, opens the chosen one by its class name, and lets left and
 * right choose the mod folder that Paths uses. create builds the lines and the folder list, then
 * calls changeDirectory and changeSelection with no change to show the starting state. update
 * turns the controls into index changes and places each line relative to curSelected. That index
 * serves both options and kEntries, so the two have to keep the same order and length.
 */
#include "source/editors/MasterEditorMenu.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/Alphabet.hpp"
#include "source/Character.hpp"
#include "source/Controls.hpp"
#include "source/DiscordClient.hpp"
#include "source/FreeplayState.hpp"
#include "source/LoadingState.hpp"
#include "source/MainMenuState.hpp"
#include "source/MenuSound.hpp"
#include "source/Paths.hpp"
#include "source/StateByName.hpp"
#include "source/WeekData.hpp"
#include "source/ScreenGuard.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace editors {

namespace {

// Each entry's editor by its registered class name, so this menu needs none of their code;
// `loading` entries go through the loading step.
struct Entry {
    const char* label;
    const char* className;
    bool loading;
};
// The constructor copies the labels into options in this order and openSelected indexes this table
// with the same number.
constexpr Entry kEntries[] = {
    {"Week Editor", "editors.WeekEditorState", false},
    {"Menu Character Editor", "editors.MenuCharacterEditorState", false},
    {"Dialogue Editor", "editors.DialogueEditorState", true},
    {"Dialogue Portrait Editor", "editors.DialogueCharacterEditorState", true},
    {"Character Editor", "editors.CharacterEditorState", true},
    {"Chart Editor", "editors.ChartingState", true},
};
// The position of "Character Editor" in kEntries, counted from 0; it has to follow if entries are
// added before it or reordered.
constexpr int32_t kCharacterEditor = 4;

}  // namespace

// directories starts with one empty element, the choice of no mod folder, so changeDirectory has
// something to index even when no mods are installed.
MasterEditorMenu::MasterEditorMenu(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut), directories{std::nullopt} {
    for (const Entry& e : kEntries) options.emplace_back(e.label);
}

// Defined here because the header only forward-declares the classes its references point to.
MasterEditorMenu::~MasterEditorMenu() = default;

void MasterEditorMenu::create() {
    const double W = LumG::width, H = LumG::height;
    if (LumG::camera) LumG::camera->bgColor = int32_t(0xFF000000);
    DiscordClient::changePresence("Editors Main Menu", std::nullopt);

    auto bg = runtime::make<lumen::LumSprite>(0, 0);
    bg->loadGraphic(Dynamic(Paths::image("menuDesat")));
    bg->scrollFactor.set(0, 0);
    bg->set_color(int32_t(0xFF353535));
    add(bg.get());

    grpTexts = runtime::make<lumen::LumTypedGroup<Alphabet>>();
    add(grpTexts.get());
    for (size_t i = 0; i < options.size(); ++i) {
        auto line = runtime::make<Alphabet>(90, 320, options[i], true);
        line->isMenuItem = true;
        line->targetY = int32_t(i);
        grpTexts->add(line.get());
        line->snapToPosition();
    }

    auto strip = runtime::make<lumen::LumSprite>(0, H - 42);
    strip->makeGraphic(int32_t(W), 42, int32_t(0xFF000000));
    strip->set_alpha(0.6);
    add(strip.get());

    directoryTxt = runtime::make<lumen::LumText>(strip->x, strip->y + 4, W, std::string(), 32);
    directoryTxt->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"));
    directoryTxt->scrollFactor.set(0, 0);
    add(directoryTxt.get());

    for (const std::string& folder : Paths::getModDirectories()) directories.emplace_back(folder);
    // Starts on the folder that is already current. If none matches, curDirectory stays 0.
    for (size_t i = 0; i < directories.size(); ++i)
        if (directories[i] && *directories[i] == Paths::currentModDirectory) {
            curDirectory = int32_t(i);
            break;
        }
    // Needs directoryTxt, which it writes, and the curDirectory found above; called earlier, it
    // would put the wrong folder in place.
    changeDirectory();
    changeSelection();

    if (LumG::mouse) LumG::mouse->set_visible(false);
    MusicBeatState::create();
}

void MasterEditorMenu::update(double elapsed) {
    if (Controls* c = get_controls()) {
        if (c->get_UI_UP_P()) changeSelection(-1);
        if (c->get_UI_DOWN_P()) changeSelection(1);
        if (c->get_UI_LEFT_P()) changeDirectory(-1);
        if (c->get_UI_RIGHT_P()) changeDirectory(1);
        if (c->get_BACK()) MusicBeatState::switchState(runtime::make<MainMenuState>().get());
        if (c->get_ACCEPT()) openSelected();
    }
    int32_t k = 0;
    for (const runtime::Ref<Alphabet>& line : grpTexts->members) {
        if (line) {
            // The selected line gets 0, the ones above it negative numbers: with curSelected 2 the
            // six lines get -2 to 3. k also counts empty slots, so it stays in step with options.
            line->targetY = k - curSelected;
            line->set_alpha(line->targetY == 0 ? 1 : 0.6);
        }
        ++k;
    }
    MusicBeatState::update(elapsed);
}

void MasterEditorMenu::openSelected() {
    if (curSelected < 0 || size_t(curSelected) >= std::size(kEntries)) return;
    const Entry& entry = kEntries[curSelected];
    // The character editor alone is given constructor arguments: the default character and false.
    runtime::Ref<lumen::LumState> editor =
        curSelected == kCharacterEditor
            ? makeStateByName(entry.className, {Dynamic(Character::DEFAULT_CHARACTER), Dynamic(false)})
            : makeStateByName(entry.className);
    if (!editor) {
        // A class the registry lacks: the menu stays as it is, its music playing.
        RT_TRACE(Dynamic(std::string("[WARNING] ") + entry.label + " is not in this build yet"));
        return;
    }
    if (entry.loading) LoadingState::loadAndSwitchState(editor.get(), false);
    else MusicBeatState::switchState(editor.get());
    // Reached only when an editor was made. The menu music is silenced rather than stopped.
    if (LumG::sound && LumG::sound->music) LumG::sound->music->set_volume(0);
    FreeplayState::destroyFreeplayVocals();
}

// Wraps at both ends: with six entries, up from 0 goes to 5 and down from 5 goes to 0. A larger
// step past an end also lands on the last or first entry instead of carrying the rest over. The
// sound plays even for a change of 0.
void MasterEditorMenu::changeSelection(int32_t change) {
    playMenuSound("scrollMenu", 0.4);
    curSelected += change;
    if (curSelected < 0) curSelected = int32_t(options.size()) - 1;
    if (curSelected >= int32_t(options.size())) curSelected = 0;
}

// Wraps as changeSelection does, but the choice takes effect at once, without a confirming key.
void MasterEditorMenu::changeDirectory(int32_t change) {
    playMenuSound("scrollMenu", 0.4);
    curDirectory += change;
    if (curDirectory < 0) curDirectory = int32_t(directories.size()) - 1;
    if (curDirectory >= int32_t(directories.size())) curDirectory = 0;

    // Comes before the assignment below, so nothing it does to the current folder can replace the
    // chosen one. For the empty choice no later line sets a folder.
    WeekData::setDirectoryFromWeek();
    const std::optional<std::string>& folder = directories[size_t(curDirectory)];
    std::string line;
    if (!folder || folder->empty()) {
        line = "< No Mod Directory Loaded >";
    } else {
        Paths::currentModDirectory = *folder;
        line = "< Loaded Mod Directory: " + *folder + " >";
    }
    // Only the shown line changes case; the current folder keeps its name.
    directoryTxt->set_text(runtime::utf::toUpper(line));
}

}  // namespace editors

// The defaults of 0 given to change here repeat those in the header and have to be kept equal to
// them.
RT_REFLECT(editors::MasterEditorMenu, "editors.MasterEditorMenu", MusicBeatState) {
    using M = editors::MasterEditorMenu;
    using runtime::arg;
    b.constructor<>()
        .field("options", &M::options)
        .field("grpTexts", &M::grpTexts)
        .field("directories", &M::directories)
        .field("curSelected", &M::curSelected)
        .field("curDirectory", &M::curDirectory)
        .field("directoryTxt", &M::directoryTxt)
        .method("update", &M::update, arg("elapsed"))
        .method("create", &M::create)
        .method("changeSelection", &M::changeSelection, arg("change", 0))
        .method("changeDirectory", &M::changeDirectory, arg("change", 0));
    refuseUnlessRunning(editors::MasterEditorMenu::staticClass());
}
