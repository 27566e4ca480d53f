/*
 * Edits the record of a story menu character, with a live preview among three sprites.
 * characterFile holds the values being edited: the fields, checkbox, stepper and arrow keys write
 * into it, and reloadSelectedCharacter and updateOffset draw the selected sprite from it. Choosing
 * another type resets all three sprites and applies the same record to the new one. Loading checks
 * a file before it replaces the record, and saving writes the record out as text. create has to
 * make the record before the boxes that show it, and the boxes before the first updateCharTypeBox.
 */
#include "source/editors/MenuCharacterEditorState.hpp"

#include <cctype>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "platform/Sound.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/FileReference.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "source/DiscordClient.hpp"
#include "source/MenuCharacter.hpp"
#include "source/Paths.hpp"
#include "source/TitleState.hpp"
#include "source/editors/EditorFileDialog.hpp"
#include "source/editors/EditorRecordFields.hpp"
#include "source/editors/EditorKeys.hpp"
#include "source/editors/MasterEditorMenu.hpp"
#include "source/ScreenGuard.hpp"

namespace editors {

using lumen::LumG;
using lumen::LumKey;
using runtime::Dynamic;
using runtime::make;

namespace {

constexpr auto field = recordField;
constexpr auto text = recordText;
// A record without a scale is shown at its natural size, as the story menu shows it.
double scaleOf(const Dynamic& record) {
    const Dynamic v = field(record, "scale");
    return v.isNumber() ? v.toFloat() : 1;
}
// The offset as two whole numbers; missing elements read as 0.
void positionOf(const Dynamic& record, double out[2]) {
    // [12] reads as 12 and 0, ["a", 5] as 0 and 5. Elements after the second are passed over.
    out[0] = out[1] = 0;
    const Dynamic list = field(record, "position");
    if (!list.isArray()) return;
    for (size_t i = 0; i < 2 && i < list.arr().items.size(); ++i)
        if (list.arr().items[i].isNumber()) out[i] = list.arr().items[i].toFloat();
}

const char* const kHelp =
    "Arrow Keys - Change Offset (Hold shift for 10x speed)\n\t\t\t\nSpace - Play \"Start Press\" animation "
    "(Boyfriend Character Type)";

}  // namespace

MenuCharacterEditorState::MenuCharacterEditorState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

// Leaving the editor with a file dialog pending lets go of the dialog and its listeners.
MenuCharacterEditorState::~MenuCharacterEditorState() { releaseFile(); }

void MenuCharacterEditorState::create() {
    const double W = LumG::width;
    // Has to come first: the presence text just below and the input fields made in addEditorBox
    // read this record.
    characterFile = MenuCharacter::createCharacterFile();
    DiscordClient::changePresence("Menu Character Editor", "Editting: " + text(characterFile, "image"));

    grpWeekCharacters = make<lumen::LumTypedGroup<MenuCharacter>>();
    // The index is also the type number: 0 opponent, 1 boyfriend, 2 girlfriend. On a screen 1280
    // wide the sprites get x 170, 490 and 810. All start dim, and reloadSelectedCharacter
    // brightens the edited one.
    for (int32_t i = 0; i < 3; ++i) {
        auto ch = make<MenuCharacter>(W * 0.25 * (i + 1) - 150, defaultCharacters[size_t(i)]);
        ch->set_y(ch->y + 70);
        ch->set_alpha(0.2);
        grpWeekCharacters->add(ch.get());
    }
    auto strip = make<lumen::LumSprite>(0, 56);
    strip->makeGraphic(int32_t(W), 386, int32_t(0xFFF9CF51));
    // The strip is added before the group so that it lies behind the characters.
    add(strip.get());
    add(grpWeekCharacters.get());

    txtOffsets = make<lumen::LumText>(20, 10, 0, std::string("[0, 0]"), 32);
    txtOffsets->setFormat(std::string("VCR OSD Mono"), 32, int32_t(0xFFFFFFFF), std::string("center"));
    txtOffsets->set_alpha(0.7);
    add(txtOffsets.get());

    auto help = make<lumen::LumText>(0, 540, W, std::string(kHelp), 16);
    help->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), std::string("center"));
    help->scrollFactor.set(0, 0);
    add(help.get());

    // Makes the checkboxes that updateCharTypeBox ticks, so the two calls cannot change places.
    addEditorBox();
    if (LumG::mouse) LumG::mouse->set_visible(true);
    updateCharTypeBox();
    MusicBeatState::create();
}

void MenuCharacterEditorState::addEditorBox() {
    const double W = LumG::width, H = LumG::height;
    // Describes a box with a single tab. The same text is given as the name of the group in
    // addTypeUI or addCharacterUI, so the two have to change together.
    const auto tabs = [](const char* name) {
        return Dynamic::array({Dynamic::record({{"name", Dynamic(name)}, {"label", Dynamic(name)}})});
    };
    UI_typebox = make<lumen::LumUITabMenu>(nullptr, std::nullopt, tabs("Character Type"), nullptr, true);
    UI_typebox->resize(120, 180);
    UI_typebox->set_x(100);
    // Placed after resize, since the position is worked out from the new height to leave 50 free
    // below the box.
    UI_typebox->set_y(H - UI_typebox->get_height() - 50);
    UI_typebox->scrollFactor.set(0, 0);
    addTypeUI();
    add(UI_typebox.get());

    UI_mainbox = make<lumen::LumUITabMenu>(nullptr, std::nullopt, tabs("Character"), nullptr, true);
    UI_mainbox->resize(240, 180);
    UI_mainbox->set_x(W - UI_mainbox->get_width() - 100);
    UI_mainbox->set_y(H - UI_mainbox->get_height() - 50);
    UI_mainbox->scrollFactor.set(0, 0);
    addCharacterUI();
    add(UI_mainbox.get());

    auto load = make<lumen::LumButton>(0, 480, std::string("Load Character"), [this] { loadCharacter(); });
    // The buttons sit 60 to either side of the middle: with a width of 80 on a 1280 screen, at 540
    // and 660.
    load->set_x((W - load->get_width()) / 2 - 60);
    auto save = make<lumen::LumButton>(0, 480, std::string("Save Character"), [this] { saveCharacter(); });
    save->set_x((W - save->get_width()) / 2 + 60);
    add(load.get());
    add(save.get());
}

void MenuCharacterEditorState::addTypeUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_typebox.get());
    tab->name = "Character Type";
    // Makes one of three checkboxes that act as a single choice. The callback stores the type and
    // lets updateCharTypeBox set all the ticks again, so clicking the box that is already ticked
    // leaves it ticked.
    const auto typeBox = [this](double y, const char* label, int32_t type) {
        auto box = make<lumen::LumUICheckBox>(10, y, Dynamic(), Dynamic(), label, 100);
        box->callback = [this, type] {
            curTypeSelected = type;
            updateCharTypeBox();
        };
        return box;
    };
    opponentCheckbox = typeBox(20, "Opponent", 0);
    boyfriendCheckbox = typeBox(opponentCheckbox->y + 40, "Boyfriend", 1);
    girlfriendCheckbox = typeBox(boyfriendCheckbox->y + 40, "Girlfriend", 2);
    tab->add(opponentCheckbox.get());
    tab->add(boyfriendCheckbox.get());
    tab->add(girlfriendCheckbox.get());
    UI_typebox->addGroup(tab.get());
}

void MenuCharacterEditorState::addCharacterUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_mainbox.get());
    tab->name = "Character";

    imageInputText = make<lumen::LumUIInputText>(10, 20, 80, text(characterFile, "image"), 8);
    idleInputText = make<lumen::LumUIInputText>(10, imageInputText->y + 35, 100, text(characterFile, "idle_anim"), 8);
    confirmInputText =
        make<lumen::LumUIInputText>(10, idleInputText->y + 35, 100, text(characterFile, "confirm_anim"), 8);
    // update hands this list to typingGuard to learn whether a field is being typed in. A new text
    // field belongs here too, or its keys would also move the character or leave the editor.
    blockPressWhileTypingOn = {imageInputText, idleInputText, confirmInputText};

    flipXCheckbox = make<lumen::LumUICheckBox>(10, confirmInputText->y + 30, Dynamic(), Dynamic(), "Flip X", 100);
    // The flip is applied straight to the sprite, without reloading its sheet, and also stored in
    // the record so that a later reload or save carries it.
    flipXCheckbox->callback = [this] {
        if (MenuCharacter* sprite = editedSprite()) sprite->set_flipX(flipXCheckbox->checked);
        if (characterFile.isRecord()) characterFile.rec().set("flipX", Dynamic(flipXCheckbox->checked));
    };
    auto reload = make<lumen::LumButton>(140, flipXCheckbox->y, std::string("Reload Char"),
                                         [this] { reloadSelectedCharacter(); });
    scaleStepper = make<lumen::LumUINumericStepper>(140, imageInputText->y, 0.05, 1, 0.1, 30, 2);

    const auto label = [](const lumen::LumObject* over, const char* line) {
        return make<lumen::LumText>(over->x, over->y - 18, 0, std::string(line));
    };
    auto confirmLabel = label(confirmInputText.get(), "Start Press animation on the .XML:");
    tab->add(label(imageInputText.get(), "Image file name:").get());
    tab->add(label(idleInputText.get(), "Idle animation on the .XML:").get());
    tab->add(label(scaleStepper.get(), "Scale:").get());
    tab->add(flipXCheckbox.get());
    tab->add(reload.get());
    tab->add(confirmLabel.get());
    tab->add(imageInputText.get());
    tab->add(idleInputText.get());
    tab->add(confirmInputText.get());
    tab->add(scaleStepper.get());
    UI_mainbox->addGroup(tab.get());
}

// Gives null before the group exists or when the type is out of range, so callers test the result.
MenuCharacter* MenuCharacterEditorState::editedSprite() const {
    if (!grpWeekCharacters || curTypeSelected < 0 || curTypeSelected >= grpWeekCharacters->length) return nullptr;
    return grpWeekCharacters->members[size_t(curTypeSelected)].get();
}

void MenuCharacterEditorState::updateCharTypeBox() {
    opponentCheckbox->set_checked(false);
    boyfriendCheckbox->set_checked(false);
    girlfriendCheckbox->set_checked(false);
    // The order matches the type numbers given to typeBox. All boxes are cleared first, which
    // leaves at most one ticked.
    lumen::LumUICheckBox* boxes[] = {opponentCheckbox.get(), boyfriendCheckbox.get(), girlfriendCheckbox.get()};
    if (curTypeSelected >= 0 && curTypeSelected < 3) boxes[curTypeSelected]->set_checked(true);
    updateCharacters();
}

void MenuCharacterEditorState::updateCharacters() {
    for (int32_t i = 0; i < 3 && i < grpWeekCharacters->length; ++i) {
        MenuCharacter* ch = grpWeekCharacters->members[size_t(i)].get();
        ch->set_alpha(0.2);
        // reloadSelectedCharacter changes the picture without touching this name, so a sprite that
        // was edited still carries its old one. Emptying it makes changeCharacter start from no
        // name.
        ch->character = Dynamic(std::string());
        ch->changeCharacter(defaultCharacters[size_t(i)]);
    }
    // Comes after the loop, which has just put the edited sprite back to its default look and
    // dimmed it with the others.
    reloadSelectedCharacter();
}

// Rebuilds the edited sprite from the record: sheet, animations, flip, scale, then offset. The
// other two sprites are left alone.
void MenuCharacterEditorState::reloadSelectedCharacter() {
    MenuCharacter* ch = editedSprite();
    if (!ch) return;
    ch->set_alpha(1);
    // No sheet under an empty name (a loaded file without one was named when it was read).
    const std::string image = text(characterFile, "image");
    // The sheet is set before the animations, because their prefixes are looked up among its
    // frames.
    ch->set_frames(image.empty() ? nullptr : Paths::getSparrowAtlas("menucharacters/" + image).get());
    ch->animation->addByPrefix("idle", text(characterFile, "idle_anim"), 24, true);
    // Only the boyfriend type gets "confirm", the same condition under which update lets Space
    // play it. It does not loop, so it can finish and give way to "idle".
    if (curTypeSelected == 1) ch->animation->addByPrefix("confirm", text(characterFile, "confirm_anim"), 24, false);
    const Dynamic flip = field(characterFile, "flipX");
    // An absent flipX, or one that is not a boolean, shows the sprite unflipped.
    ch->set_flipX(flip.isBool() && flip.asBool());
    const double s = scaleOf(characterFile);
    ch->scale.set(s, s);
    ch->updateHitbox();
    ch->animation->play(std::string("idle"));
    // Called after updateHitbox so that the offset from the record is the last one written to the
    // sprite.
    updateOffset();
    DiscordClient::changePresence("Menu Character Editor", "Editting: " + text(characterFile, "image"));
}

// The sprite uses the two numbers positionOf gives, while the text shows the list as the record
// holds it: [5, 10] appears as "[5,10]". Without a list it shows "[0,0]".
void MenuCharacterEditorState::updateOffset() {
    double at[2];
    positionOf(characterFile, at);
    if (MenuCharacter* ch = editedSprite()) ch->offset.set(at[0], at[1]);
    std::string shown = "[";
    const Dynamic list = field(characterFile, "position");
    if (list.isArray()) {
        for (size_t i = 0; i < list.arr().items.size(); ++i)
            shown += (i ? "," : "") + list.arr().items[i].toString();
    } else {
        shown += "0,0";
    }
    txtOffsets->set_text(shown + "]");
}

void MenuCharacterEditorState::getEvent(const std::string& id, runtime::Object* sender, const Dynamic&,
                                        const Dynamic&) {
    // Typing only changes the record. A new image or animation name shows once "Reload Char" is
    // pressed, so half-typed names are not looked up.
    if (id == lumen::LumUIInputText::CHANGE_EVENT) {
        if (!characterFile.isRecord()) return;
        if (sender == imageInputText.get()) characterFile.rec().set("image", Dynamic(imageInputText->text));
        else if (sender == idleInputText.get()) characterFile.rec().set("idle_anim", Dynamic(idleInputText->text));
        else if (sender == confirmInputText.get())
            characterFile.rec().set("confirm_anim", Dynamic(confirmInputText->text));
    } else if (id == lumen::LumUINumericStepper::CHANGE_EVENT && sender == scaleStepper.get()) {
        if (characterFile.isRecord()) characterFile.rec().set("scale", Dynamic(scaleStepper->value));
        // A scale is complete at every step, so unlike the text fields it is previewed at once.
        reloadSelectedCharacter();
    }
}

void MenuCharacterEditorState::update(double elapsed) {
    // While a field is being typed in, Escape, the arrows and Space belong to the text and the
    // shortcuts below are skipped.
    const bool typing = typingGuard(blockPressWhileTypingOn);
    if (!typing) {
        TitleState::restoreVolumeKeys();
        if (tapped(LumKey::ESCAPE)) {
            MusicBeatState::switchState(make<MasterEditorMenu>().get());
            if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
        }
        const int32_t step = held(LumKey::SHIFT) ? 10 : 1;
        // Left and Up raise the offset, Right and Down lower it. From [10, 5], Shift with Right
        // gives [0, 5].
        const struct {
            int32_t key, axis, sign;
        } arrows[] = {{LumKey::LEFT, 0, 1}, {LumKey::RIGHT, 0, -1}, {LumKey::UP, 1, 1}, {LumKey::DOWN, 1, -1}};
        for (const auto& a : arrows) {
            if (!tapped(a.key) || !characterFile.isRecord()) continue;
            double at[2];
            // Read again for each arrow, so two keys tapped in the same frame both count: Left and
            // Up from [0, 0] end at [1, 1].
            positionOf(characterFile, at);
            // Fractions are cut towards zero before the step, 12.7 to 12 and -3.5 to -3. The
            // stored list then always has exactly two whole numbers.
            int32_t whole[2] = {int32_t(std::trunc(at[0])), int32_t(std::trunc(at[1]))};
            whole[a.axis] += a.sign * step;
            characterFile.rec().set("position", Dynamic::array({Dynamic(whole[0]), Dynamic(whole[1])}));
            updateOffset();
        }
        if (tapped(LumKey::SPACE) && curTypeSelected == 1)
            if (MenuCharacter* ch = editedSprite()) ch->animation->play(std::string("confirm"), true);
    }
    // Returns the boyfriend sprite to "idle" once "confirm" has played out. This stands outside
    // the typing check, so it still happens if a field is clicked in the meantime.
    if (grpWeekCharacters && grpWeekCharacters->length > 1) {
        MenuCharacter* boy = grpWeekCharacters->members[1].get();
        if (boy->animation->get_name() == std::optional<std::string>("confirm") && boy->animation->get_finished())
            boy->animation->play(std::string("idle"), true);
    }
    MusicBeatState::update(elapsed);
}

// Trims the ends, keeps what follows the last underscore, then lowers the case and removes spaces:
// " Menu_Dad GF " becomes "dadgf.json". Without an underscore the whole text is used, and an empty
// one gives just ".json". The casts to unsigned char are needed because isspace and tolower are
// undefined for negative values.
std::string MenuCharacterEditorState::proposedFileName(const std::string& imageText) {
    size_t begin = 0, end = imageText.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(imageText[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(imageText[end - 1]))) --end;
    const std::string trimmed = imageText.substr(begin, end - begin);
    const size_t cut = trimmed.rfind('_');
    std::string name;
    for (char c : cut == std::string::npos ? trimmed : trimmed.substr(cut + 1))
        if (c != ' ') name += char(std::tolower(static_cast<unsigned char>(c)));
    return name + ".json";
}

// A loaded file has to carry the keys the preview reads with the types it reads them as;
// absent keys other than the two animations read as the defaults.
std::string MenuCharacterEditorState::recordProblem(const Dynamic& record) {
    // Returns an empty string when the record can be used, otherwise the first problem found,
    // worded to follow the path in the log. A "scale" of "1" in quotes is refused, a missing one
    // is accepted.
    if (!record.isRecord()) return "not a JSON object";
    for (const char* key : {"image", "idle_anim", "confirm_anim"}) {
        const Dynamic v = field(record, key);
        if (!v.isNull() && !v.isString()) return std::string("\"") + key + "\" is not a string";
    }
    const Dynamic s = field(record, "scale");
    if (!s.isNull() && !s.isNumber()) return "\"scale\" is not a number";
    const Dynamic f = field(record, "flipX");
    if (!f.isNull() && !f.isBool()) return "\"flipX\" is not true or false";
    const Dynamic p = field(record, "position");
    if (!p.isNull()) {
        if (!p.isArray()) return "\"position\" is not a list";
        for (const Dynamic& e : p.arr().items)
            if (!e.isNumber()) return "\"position\" holds something that is not a number";
    }
    return {};
}

void MenuCharacterEditorState::releaseFile() { releaseFileDialog(_file, fileListeners_); }

void MenuCharacterEditorState::loadCharacter() {
    browseJsonFile(_file, fileListeners_, loadHandlers(runtime::Ref<MenuCharacterEditorState>(this)));
}

void MenuCharacterEditorState::onLoadComplete(const Dynamic&) {
    if (!_file) return;
    const auto [path, name] = takeChosenFile(_file, fileListeners_);
    if (path.empty()) return;
    // The file is read into a local value and replaces characterFile only after every check has
    // passed, so a failed load leaves the current work as it was.
    Dynamic loaded;
    if (!readJsonFile(path, loaded, "[ERROR] menu character ", "[ERROR] menu character: ")) return;
    // A file of another kind (no animation keys) is passed over without a word.
    if (!loaded.isRecord() || !loaded.rec().has("idle_anim") || !loaded.rec().has("confirm_anim")) return;
    if (const std::string problem = recordProblem(loaded); !problem.empty()) {
        RT_TRACE(Dynamic("[ERROR] menu character " + path + ": " + problem));
        return;
    }
    traceLoaded(name);
    if (text(loaded, "image").empty())
        RT_TRACE(Dynamic("[WARNING] menu character " + path + " has no \"image\"; the character has no picture"));
    // Replaced before the fields are refilled, because getEvent writes into whichever record is
    // current. The other way round, a change event raised by the refill would alter the old one.
    characterFile = loaded;
    reloadSelectedCharacter();
    imageInputText->set_text(text(characterFile, "image"));
    idleInputText->set_text(text(characterFile, "idle_anim"));
    confirmInputText->set_text(text(characterFile, "confirm_anim"));
    // A file without a scale puts 1 in the stepper, the same value the preview uses.
    scaleStepper->set_value(scaleOf(characterFile));
    updateOffset();
}

void MenuCharacterEditorState::onLoadCancel(const Dynamic&) { loadCancelled(_file, fileListeners_); }
void MenuCharacterEditorState::onLoadError(const Dynamic&) { loadFailed(_file, fileListeners_); }

void MenuCharacterEditorState::saveCharacter() {
    const std::string data = MenuCharacter::characterFileText(characterFile);
    // An empty text means there is nothing to write, so no save dialog opens.
    if (data.empty()) return;
    // The proposed name comes from the image field as it is now, even if the character has not
    // been reloaded since.
    saveFileAs(_file, fileListeners_, data, proposedFileName(imageInputText->text),
               saveHandlers(runtime::Ref<MenuCharacterEditorState>(this)));
}

// Complete, cancelled or failed, a save ends the same way: the dialog and its listeners are
// released, and the record stays open for editing.
void MenuCharacterEditorState::onSaveComplete(const Dynamic&) { releaseFile(); }
void MenuCharacterEditorState::onSaveCancel(const Dynamic&) { releaseFile(); }
void MenuCharacterEditorState::onSaveError(const Dynamic&) { releaseFile(); }

}  // namespace editors

RT_REFLECT(editors::MenuCharacterEditorState, "editors.MenuCharacterEditorState", MusicBeatState) {
    using M = editors::MenuCharacterEditorState;
    b.constructor<>()
        .field("characterFile", &M::characterFile)
        .field("curTypeSelected", &M::curTypeSelected)
        .method("updateCharTypeBox", &M::updateCharTypeBox)
        .method("updateCharacters", &M::updateCharacters)
        .method("reloadSelectedCharacter", &M::reloadSelectedCharacter)
        .method("updateOffset", &M::updateOffset)
        .method("loadCharacter", &M::loadCharacter)
        .method("saveCharacter", &M::saveCharacter);
    refuseUnlessRunning(editors::MenuCharacterEditorState::staticClass());
}
