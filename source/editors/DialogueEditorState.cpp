/*
 * Runs the screen where a dialogue file is written line by line, with a live preview of portrait,
 * speech bubble and typed text. The dialogue record is the single source of truth: a widget change
 * arrives through the event handler or the checkbox callback, is written into the selected line at
 * once, and the preview is refreshed from it. Moving to another line goes the other way, from the
 * record into the widgets and then the preview. Two indexes steer this, one for the selected line
 * and one for the portrait's expression, and both are checked against their lists before use.
 * Loading swaps the whole record only after it has parsed and been checked.
 */
#include "source/editors/DialogueEditorState.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/FileReference.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/DialogueCharacter.hpp"
#include "source/DiscordClient.hpp"
#include "source/Paths.hpp"
#include "source/TitleState.hpp"
#include "source/TypedAlphabet.hpp"
#include "source/editors/EditorFileDialog.hpp"
#include "source/editors/EditorRecordFields.hpp"
#include "source/editors/MasterEditorMenu.hpp"
#include "source/editors/EditorKeys.hpp"
#include "source/ScreenGuard.hpp"

// These three are copied into defaultLine once, in create(). Changing them later does not alter
// the lines that copyDefaultLine() hands out until create() runs again.
std::string editors::DialogueEditorState::DEFAULT_TEXT = "coolswag";
double editors::DialogueEditorState::DEFAULT_SPEED = 0.05;
std::string editors::DialogueEditorState::DEFAULT_BUBBLETYPE = "normal";

namespace editors {

using lumen::LumG;
using lumen::LumKey;
using runtime::Dynamic;
using runtime::make;

namespace {

constexpr auto field = recordField;
constexpr auto text = recordText;
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }
bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }
// Counts characters rather than bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
// skipped, so a two-byte accented letter counts as 1.
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The stepper's sums (0.05 + 0.005) land beside the decimal they mean: keep 15 digits.
double fifteenDigits(double v) {
    char buf[32];
    // Printing at 15 significant digits and reading back drops the binary rounding tail: a value
    // held as 0.30000000000000004 prints as 0.3 and returns as the double nearest to 0.3. The
    // 32-byte buffer holds sign, point, 15 digits and exponent.
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
    // Starts as the input, so if the text could not be read back the caller would still get its
    // own value.
    double out = v;
    std::from_chars(buf, end, out);
    return out;
}

const char* const kHelp =
    "Press O to remove the current dialogue line, Press P to add another line after the current one.";
const char* const kNoAnimations = "ERROR! NO ANIMATIONS FOUND";

}  // namespace

DialogueEditorState::DialogueEditorState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

// A file dialog still pending when the editor goes away is let go here, through the same helper
// that the save handlers use.
DialogueEditorState::~DialogueEditorState() { releaseFile(); }

// The order matters. defaultLine must exist before copyDefaultLine() reads it, and changeText()
// touches the character, box, widgets, status texts and daText, so it comes after all of them are
// made.
void DialogueEditorState::create() {
    const double W = LumG::width;
    persistentUpdate = true;
    persistentDraw = true;
    // Hue 0, saturation 0, lightness 0.5.
    if (LumG::camera) LumG::camera->bgColor = int32_t(0xFF808080);

    defaultLine = Dynamic::record({{"portrait", Dynamic(DialogueCharacter::DEFAULT_CHARACTER)},
                                   {"expression", Dynamic("talk")},
                                   {"text", Dynamic(DEFAULT_TEXT)},
                                   {"boxState", Dynamic(DEFAULT_BUBBLETYPE)},
                                   {"speed", Dynamic(DEFAULT_SPEED)},
                                   {"sound", Dynamic(std::string())}});
    // The dialogue starts with one line, never with an empty list. The O key and dialogueProblem()
    // keep to the same rule, so there is a line to show.
    dialogueFile = Dynamic::record({{"dialogue", Dynamic::array({copyDefaultLine()})}});

    character = make<DialogueCharacter>(0, 0, DialogueCharacter::DEFAULT_CHARACTER);
    character->scrollFactor.set(0, 0);
    add(character.get());

    box = make<lumen::LumSprite>(70, 370);
    box->set_frames(Paths::getSparrowAtlas("speech_bubble").get());
    box->scrollFactor.set(0, 0);
    box->set_antialiasing(ClientPrefs::globalAntialiasing);
    static const char* const bubbles[][2] = {{"normal", "speech bubble normal"},
                                             {"angry", "AHH speech bubble"},
                                             {"center", "speech bubble middle"},
                                             {"center-angry", "AHH Speech Bubble middle"}};
    // The left-hand names are the ones updateTextBox() plays, and the right-hand ones are prefixes
    // in the speech bubble atlas. A renamed bubble has to change in both places.
    for (const auto& b : bubbles) box->animation->addByPrefix(b[0], b[1], 24, true);
    box->animation->play(std::string("normal"), true);
    box->setGraphicSize(int32_t(box->width * 0.9));
    box->updateHitbox();
    add(box.get());

    addEditorBox();
    if (LumG::mouse) LumG::mouse->set_visible(true);

    // Makes one full-width status line with a margin of 10 on either side, adds it to the state
    // and returns it, so that the texts which change later can be kept in members.
    const auto line = [&](double y, int32_t size) {
        auto t = make<lumen::LumText>(10, y, W - 20, std::string(), size);
        t->setFormat(Paths::font("vcr.ttf"), size, int32_t(0xFFFFFFFF), std::string("left"),
                     lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        t->scrollFactor.set(0, 0);
        add(t.get());
        return t;
    };
    line(10, 16)->set_text(kHelp);
    selectedText = line(32, 24);
    animText = line(62, 24);

    daText = make<TypedAlphabet>(DialogueBoxVireo::DEFAULT_TEXT_X, DialogueBoxVireo::DEFAULT_TEXT_Y, DEFAULT_TEXT);
    daText->set_scaleX(0.7);
    daText->set_scaleY(0.7);
    add(daText.get());

    // Fills the widgets and the preview from the first line. Until this call they show only their
    // construction defaults.
    changeText();
    MusicBeatState::create();
}

void DialogueEditorState::addEditorBox() {
    const Dynamic tabs =
        Dynamic::array({Dynamic::record({{"name", Dynamic("Dialogue Line")}, {"label", Dynamic("Dialogue Line")}})});
    UI_box = make<lumen::LumUITabMenu>(nullptr, std::nullopt, tabs, nullptr, true);
    UI_box->resize(250, 210);
    // Needs the size set just above: the box is placed by its own width, so on a screen 1280 wide
    // a box of 250 goes to x = 1280 - 250 - 10 = 1020.
    UI_box->set_x(LumG::width - UI_box->get_width() - 10);
    UI_box->set_y(10);
    UI_box->scrollFactor.set(0, 0);
    UI_box->set_alpha(0.8);
    addDialogueLineUI();
    add(UI_box.get());
}

// Each row is placed from the one above it: character at y 20, speed at 60, sound at 100, text at
// 135 and the buttons at 160. Moving one row moves those below it, and the tab is resized to a
// height of 210 in addEditorBox().
void DialogueEditorState::addDialogueLineUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    tab->name = "Dialogue Line";

    characterInputText = make<lumen::LumUIInputText>(10, 20, 80, DialogueCharacter::DEFAULT_CHARACTER, 8);
    speedStepper = make<lumen::LumUINumericStepper>(10, characterInputText->y + 40, 0.005, DEFAULT_SPEED, 0, 0.5, 3);
    angryCheckbox = make<lumen::LumUICheckBox>(speedStepper->x + 120, speedStepper->y, Dynamic(), Dynamic(),
                                               "Angry Textbox", 200);
    // The checkbox writes its own result here, as getEvent() handles only the text fields and the
    // stepper. The bubble is redrawn even when there is no line to write to.
    angryCheckbox->callback = [this] {
        updateTextBox();
        const Dynamic line = currentLine();
        if (line.isRecord()) line.rec().set("boxState", Dynamic(angryCheckbox->checked ? "angry" : "normal"));
    };
    soundInputText = make<lumen::LumUIInputText>(10, speedStepper->y + 40, 150, std::string(), 8);
    lineInputText = make<lumen::LumUIInputText>(10, soundInputText->y + 35, 200, DEFAULT_TEXT, 8);
    auto load = make<lumen::LumButton>(20, lineInputText->y + 25, std::string("Load Dialogue"), [this] {
        loadDialogue();
    });
    auto save = make<lumen::LumButton>(load->x + 120, load->y, std::string("Save Dialogue"), [this] {
        saveDialogue();
    });
    // update() skips its single-letter shortcuts while one of these has the focus. A new text
    // field on this tab must be listed too, or typing an "o" in it would delete the current line.
    blockPressWhileTypingOn = {characterInputText, soundInputText, lineInputText};

    // Labels sit 18 above the widget they name, so the widgets have to be created first.
    const auto label = [](const lumen::LumObject* over, const char* words) {
        return make<lumen::LumText>(over->x, over->y - 18, 0, std::string(words), 8);
    };
    tab->add(label(characterInputText.get(), "Character:").get());
    tab->add(label(speedStepper.get(), "Interval/Speed (ms):").get());
    tab->add(label(soundInputText.get(), "Sound file name:").get());
    tab->add(label(lineInputText.get(), "Text:").get());
    tab->add(characterInputText.get());
    tab->add(speedStepper.get());
    tab->add(angryCheckbox.get());
    tab->add(soundInputText.get());
    tab->add(lineInputText.get());
    tab->add(load.get());
    tab->add(save.get());
    UI_box->addGroup(tab.get());
}

// Builds a new record on each call, so that two inserted lines never share one and editing the
// first cannot change the second. The sound is written as empty here and not taken from
// defaultLine.
Dynamic DialogueEditorState::copyDefaultLine() const {
    // Keys in the order the game's files have always had them.
    return Dynamic::record({{"sound", Dynamic(std::string())},
                            {"speed", field(defaultLine, "speed")},
                            {"portrait", field(defaultLine, "portrait")},
                            {"boxState", field(defaultLine, "boxState")},
                            {"expression", field(defaultLine, "expression")},
                            {"text", field(defaultLine, "text")}});
}

// Gives null when there is no list or the index is outside it, so callers test isRecord() first.
// What comes back refers to the record inside dialogueFile: callers set members on it, and that is
// how their edits reach the saved file.
Dynamic DialogueEditorState::currentLine() const {
    const Dynamic lines = field(dialogueFile, "dialogue");
    if (!isList(lines) || curSelected < 0 || curSelected >= lines.arr().length()) return Dynamic();
    return lines.arr().get(curSelected);
}

// Shows the expression's place counted from 1: with curAnim 0 in a list of four, the text reads
// "(1 / 4)". A missing character, a bad index or an entry that is not an object gives the error
// text instead.
void DialogueEditorState::showAnimText() {
    const Dynamic anims = character ? field(character->jsonFile, "animations") : Dynamic();
    const Dynamic entry = isList(anims) && curAnim >= 0 && curAnim < anims.arr().length() ? anims.arr().get(curAnim)
                                                                                            : Dynamic();
    if (!entry.isRecord()) {
        animText->set_text(kNoAnimations);
        return;
    }
    animText->set_text("Animation: " + text(entry, "anim") + " (" + std::to_string(curAnim + 1) + " / " +
                       std::to_string(anims.arr().length()) + ") - Press W or S to scroll");
}

// Plays entry `index` of the portrait's list when the portrait holds that expression, as its
// idle pose once the preview has finished typing.
void DialogueEditorState::playExpression(int32_t index) {
    const Dynamic anims = field(character->jsonFile, "animations");
    if (!isList(anims) || index < 0 || index >= anims.arr().length()) return;
    const std::string name = text(anims.arr().get(index), "anim");
    // An expression can be listed in the portrait file without being held by the loaded character,
    // so the name is looked up first. When it is not there, the animation already playing is left
    // alone.
    if (character->dialogueAnimations.smap().items.count(name))
        character->playAnim(name, daText->finishedText);
}

// Selects a line and rebuilds everything shown from it. With add 0 it refreshes in place, which is
// what deleting and loading rely on.
void DialogueEditorState::changeText(int32_t add) {
    const Dynamic lines = field(dialogueFile, "dialogue");
    const int32_t count = isList(lines) ? lines.arr().length() : 0;
    curSelected += add;
    // Wraps at both ends. With three lines, stepping on from index 2 gives 3 and so 0, and
    // stepping back from 0 gives -1 and so 2. An index left past the end after a deletion or a
    // shorter file also becomes 0.
    if (curSelected < 0) curSelected = count - 1;
    else if (curSelected >= count) curSelected = 0;
    const Dynamic line = currentLine();
    if (!line.isRecord()) return;

    characterInputText->set_text(text(line, "portrait"));
    lineInputText->set_text(text(line, "text"));
    // Any state other than "angry" shows as unticked.
    angryCheckbox->set_checked(text(line, "boxState") == "angry");
    const Dynamic speed = field(line, "speed");
    // A speed that is missing or not a number is shown as 0.
    speedStepper->set_value(speed.isNumber() ? speed.toFloat() : 0);

    // Writes the missing member into the line itself, so merely selecting a line without a sound
    // is enough for an empty "sound" to be saved with it.
    if (field(line, "sound").isNull()) line.rec().set("sound", Dynamic(std::string()));
    soundInputText->set_text(text(line, "sound"));

    daText->delay = speedStepper->value;
    // A blank field, including one of spaces only, previews with the sound named "dialogue", while
    // the line keeps what was typed.
    daText->sound = blank(soundInputText->text) ? std::string("dialogue") : soundInputText->text;

    // Reset before the portrait changes, because the old index belongs to the previous portrait's
    // list and both reloadCharacter() and reloadText() read it.
    curAnim = 0;
    character->reloadCharacterJson(characterInputText->text);
    reloadCharacter();
    reloadText(false);
    updateTextBox();

    const Dynamic anims = field(character->jsonFile, "animations");
    if (isList(anims) && !anims.arr().items.empty()) {
        // Looks up the line's expression by name in the new portrait's list. If it is not there,
        // curAnim stays 0 and the first expression is previewed, but the name in the line is not
        // rewritten.
        const std::string expression = text(line, "expression");
        for (int32_t i = 0; i < anims.arr().length(); ++i)
            if (text(anims.arr().get(i), "anim") == expression) {
                curAnim = i;
                break;
            }
        playExpression(curAnim);
        showAnimText();
    } else {
        animText->set_text(kNoAnimations);
    }
    characterAnimSpeed();
    selectedText->set_text("Line: (" + std::to_string(curSelected + 1) + " / " + std::to_string(count) +
                           ") - Press A or D to scroll");
}

// Rebuilds the sprite from character->jsonFile, so the caller loads that record first with
// reloadCharacterJson(). The picture is set before the animations are rebuilt, and sizing comes
// before placing because the x position depends on the final width.
void DialogueEditorState::reloadCharacter() {
    const Dynamic& file = character->jsonFile;
    // A portrait file without a picture was named when it was read; there is no sheet to look for.
    const std::string image = text(file, "image");
    character->set_frames(image.empty() ? nullptr : Paths::getSparrowAtlas("dialogue/" + image).get());
    character->reloadAnimations();
    if (character->frames) character->sizeAsInBox();

    character->set_x(DialogueCharacter::sideX(character->dialoguePos(), character->width) + character->filePosition(0));
    character->set_y(DialogueBoxVireo::DEFAULT_CHAR_Y + character->filePosition(1));

    character->playAnim();
    characterAnimSpeed();
    if (character->animation->get_curAnim() && isList(field(file, "animations"))) showAnimText();
    else animText->set_text(kNoAnimations);
}

// Restarts the preview text from the text field. With skipDialogue it is shown complete at once,
// as suits typing in the field; otherwise it types out and the portrait talks along, unless the
// delay is 0.
void DialogueEditorState::reloadText(bool skipDialogue) {
    // An empty line is previewed as a single space. The record is not changed by this.
    const std::string shown = lineInputText->text.empty() ? std::string(" ") : lineInputText->text;
    daText->set_text(shown);
    if (skipDialogue) {
        daText->finishText();
    } else if (daText->delay > 0) {
        const Dynamic anims = field(character->jsonFile, "animations");
        if (isList(anims) && curAnim >= 0 && curAnim < anims.arr().length())
            character->playAnim(text(anims.arr().get(curAnim), "anim"));
        characterAnimSpeed();
    }
    // Read after the text is set, since the row count belongs to the new text. Only text of more
    // than two rows is shifted.
    daText->set_y(DialogueBoxVireo::DEFAULT_TEXT_Y - (daText->rows > 2 ? DialogueBoxVireo::LONG_TEXT_ADD : 0));

    std::string state = lineInputText->text;
    if (state.empty()) state = "(Empty)";
    else if (codePoints(state) < 3) state += "   ";
    DiscordClient::changePresence("Dialogue Editor", state);
}

// The bubble depends on the portrait's side as well as the checkbox, so this must run after a
// portrait change. A left portrait mirrors the bubble, and a centre one picks other animations:
// ticked with "center" plays "center-angry".
void DialogueEditorState::updateTextBox() {
    // Cleared first, or the mirroring from an earlier left-hand portrait would stay on.
    box->set_flipX(false);
    const bool angry = angryCheckbox->checked;
    std::string anim = angry ? "angry" : "normal";
    const std::string side = character->dialoguePos();
    if (side == "left") box->set_flipX(true);
    else if (side == "center") anim = angry ? "center-angry" : "center";
    box->animation->play(anim, true);
    // Comes last, when the bubble's new animation has been chosen.
    DialogueBoxVireo::updateBoxOffsets(box.get());
}

void DialogueEditorState::characterAnimSpeed() {
    // The rate is set on the animation now playing, so callers run this again after they start
    // another one. Without a current animation it does nothing.
    if (lumen::LumAnimation* a = character->animation->get_curAnim())
        a->set_frameRate(DialogueBoxVireo::portraitFrameRate(speedStepper->value));
}

void DialogueEditorState::update(double elapsed) {
    // Once the switch to the menu has begun, only the base class still runs, so a further key
    // press cannot edit the dialogue or start a second switch.
    if (transitioning) {
        MusicBeatState::update(elapsed);
        return;
    }
    if (lumen::LumAnimation* a = character->animation->get_curAnim()) {
        // While the text is still typing, a finished talking animation is started again so the
        // mouth keeps moving. When the text is complete, the loop is allowed to end and then gives
        // way to the idle pose of the same expression.
        if (daText->finishedText) {
            if (a->finished && character->animationIsLoop())
                character->playAnim(character->currentAnimName(), true);
        } else if (a->finished) {
            a->restart();
        }
    }

    if (lumen::LumUIInputText* input = focusedInput(blockPressWhileTypingOn)) {
        if (tapped(LumKey::ENTER)) {
            if (input == lineInputText.get()) {
                // Adds two characters, a backslash and an n, and not a real line break, which is
                // why the caret moves on by 2. In the other fields Enter just gives up the focus.
                input->set_text(input->text + "\\n");
                input->set_caretIndex(input->caretIndex + 2);
            } else {
                input->set_hasFocus(false);
            }
        }
        MusicBeatState::update(elapsed);
        return;
    }

    // Reached only when none of the listed fields has the focus, so the volume keys come back as
    // soon as typing ends.
    TitleState::restoreVolumeKeys();
    if (tapped(LumKey::SPACE)) reloadText(false);
    if (tapped(LumKey::ESCAPE)) {
        MusicBeatState::switchState(make<MasterEditorMenu>().get());
        if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
        transitioning = true;
        MusicBeatState::update(elapsed);
        return;
    }
    const auto stepExpression = [this](int32_t by) {
        const Dynamic anims = field(character->jsonFile, "animations");
        if (!isList(anims) || anims.arr().items.empty()) return;
        const int32_t n = anims.arr().length();
        // The second "+ n" keeps the result from going negative, as % in C++ takes the sign of the
        // left side. With n = 3, stepping back from 0 gives (-1 + 3) % 3 = 2.
        curAnim = ((curAnim + by) % n + n) % n;
        const std::string name = text(anims.arr().get(curAnim), "anim");
        if (character->dialogueAnimations.smap().items.count(name)) {
            character->playAnim(name, daText->finishedText);
            const Dynamic line = currentLine();
            // The line takes the new expression only if the character holds that animation.
            // Otherwise the counter moves on but the record keeps its old name.
            if (line.isRecord()) line.rec().set("expression", Dynamic(name));
        }
        showAnimText();
    };
    if (tapped(LumKey::W)) stepExpression(-1);
    if (tapped(LumKey::D)) changeText(1);
    if (tapped(LumKey::S)) stepExpression(1);
    if (tapped(LumKey::A)) changeText(-1);
    if (tapped(LumKey::O)) {
        Dynamic lines = field(dialogueFile, "dialogue");
        auto& items = lines.arr().items;
        // The index is left as it is, so the line after the deleted one becomes current. Deleting
        // index 2 of three leaves two lines, and changeText() then wraps 2 to 0.
        if (curSelected >= 0 && size_t(curSelected) < items.size()) items.erase(items.begin() + curSelected);
        if (items.empty()) items.push_back(copyDefaultLine());
        changeText();
    } else if (tapped(LumKey::P)) {
        Dynamic lines = field(dialogueFile, "dialogue");
        auto& items = lines.arr().items;
        // Inserts after the current line, held to the end of the list, and then steps onto it:
        // from index 1 the new line goes in at 2 and changeText(1) selects 2.
        items.insert(items.begin() + std::min<size_t>(size_t(curSelected) + 1, items.size()), copyDefaultLine());
        changeText(1);
    }
    MusicBeatState::update(elapsed);
}

// Widget changes arrive here and are told apart by event id and sender. Each branch writes to the
// current line and brings the preview up to date; with no valid line, nothing happens.
void DialogueEditorState::getEvent(const std::string& id, runtime::Object* sender, const Dynamic&, const Dynamic&) {
    const Dynamic line = currentLine();
    if (!line.isRecord()) return;
    if (id == lumen::LumUIInputText::CHANGE_EVENT) {
        if (sender == characterInputText.get()) {
            // A new portrait starts from its first expression, since the old index means nothing
            // in its list.
            curAnim = 0;
            character->reloadCharacterJson(characterInputText->text);
            reloadCharacter();
            const Dynamic anims = field(character->jsonFile, "animations");
            if (isList(anims) && !anims.arr().items.empty()) {
                playExpression(0);
                showAnimText();
                characterAnimSpeed();
            }
            line.rec().set("portrait", Dynamic(characterInputText->text));
            reloadText(false);
            updateTextBox();
        } else if (sender == lineInputText.get()) {
            line.rec().set("text", Dynamic(lineInputText->text));
            // Shown complete, so that the preview does not start typing again at each key press.
            reloadText(true);
        } else if (sender == soundInputText.get()) {
            daText->finishText();
            line.rec().set("sound", Dynamic(soundInputText->text));
            daText->sound = soundInputText->text;
        }
    } else if (id == lumen::LumUINumericStepper::CHANGE_EVENT && sender == speedStepper.get()) {
        const double v = speedStepper->value;
        // NaN needs its own test because it compares false with everything, so "v < 0.001" would
        // let it through. Tiny remainders from stepping down, such as 0.0000001, are stored as
        // exactly 0.
        const double speed = std::isnan(v) || v < 0.001 ? 0.0 : fifteenDigits(v);
        line.rec().set("speed", Dynamic(speed));
        daText->delay = speed;
        reloadText(false);
    }
}

std::string DialogueEditorState::dialogueFileText(const Dynamic& dialogue) {
    return runtime::stringifyJson(dialogue, "\t");
}

// Lines that are not objects cannot be shown or edited: such a file is refused whole.
std::string DialogueEditorState::dialogueProblem(const Dynamic& loaded) {
    if (!loaded.isRecord()) return "not a JSON object";
    const Dynamic lines = field(loaded, "dialogue");
    if (!isList(lines)) return "no \"dialogue\" list of lines";
    if (lines.arr().items.empty()) return "the \"dialogue\" list is empty";
    for (size_t i = 0; i < lines.arr().items.size(); ++i)
        if (!lines.arr().items[i].isRecord()) return "line " + std::to_string(i) + " is not an object";
    return {};
}

void DialogueEditorState::releaseFile() { releaseFileDialog(_file, fileListeners_); }

void DialogueEditorState::loadDialogue() {
    browseJsonFile(_file, fileListeners_, loadHandlers(runtime::Ref<DialogueEditorState>(this)));
}

void DialogueEditorState::onLoadComplete(const Dynamic&) {
    if (!_file) return;
    const auto [path, name] = takeChosenFile(_file, fileListeners_);
    // No path means there is nothing to read, and the current dialogue stays.
    if (path.empty()) return;
    Dynamic loaded;
    try {
        // The play screen's own reader, so the editor takes what the dialogue box will read.
        loaded = DialogueBoxVireo::parseDialogue(path);
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(std::string("[ERROR] dialogue file: ") + e.what()));
        return;
    }
    // Checked while the file is still in a local, so a refused file leaves the dialogue being
    // edited untouched.
    if (const std::string problem = dialogueProblem(loaded); !problem.empty()) {
        RT_TRACE(Dynamic("[ERROR] dialogue file " + path + ": " + problem + "; the dialogue is kept"));
        return;
    }
    traceLoaded(name);
    dialogueFile = loaded;
    // The selected index carries over from the old dialogue: index 4 stays 4 in a longer file and
    // becomes 0 in one of three lines.
    changeText();
}

void DialogueEditorState::onLoadCancel(const Dynamic&) { loadCancelled(_file, fileListeners_); }
void DialogueEditorState::onLoadError(const Dynamic&) { loadFailed(_file, fileListeners_); }

void DialogueEditorState::saveDialogue() {
    std::string data;
    try {
        // The text is made before the dialog opens, so if this fails the user is not asked for a
        // file name and only the trace tells of it.
        data = dialogueFileText(dialogueFile);
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(std::string("The dialogue was not saved: ") + e.what()));
        return;
    }
    saveFileAs(_file, fileListeners_, data, "dialogue.json", saveHandlers(runtime::Ref<DialogueEditorState>(this)));
}

void DialogueEditorState::onSaveComplete(const Dynamic&) { releaseFile(); }
void DialogueEditorState::onSaveCancel(const Dynamic&) { releaseFile(); }
void DialogueEditorState::onSaveError(const Dynamic&) { releaseFile(); }

}  // namespace editors

// The quoted names are what callers by reflection use, so renaming a C++ member does not require
// changing its string. Only "add" of changeText has a default here, 0, which makes a call without
// it a plain refresh.
RT_REFLECT(editors::DialogueEditorState, "editors.DialogueEditorState", MusicBeatState) {
    using D = editors::DialogueEditorState;
    using runtime::arg;
    b.constructor<>()
        .staticField("DEFAULT_TEXT", &D::DEFAULT_TEXT)
        .staticField("DEFAULT_SPEED", &D::DEFAULT_SPEED)
        .staticField("DEFAULT_BUBBLETYPE", &D::DEFAULT_BUBBLETYPE)
        .field("character", &D::character)
        .field("box", &D::box)
        .field("daText", &D::daText)
        .field("selectedText", &D::selectedText)
        .field("animText", &D::animText)
        .field("defaultLine", &D::defaultLine)
        .field("dialogueFile", &D::dialogueFile)
        .field("UI_box", &D::UI_box)
        .field("characterInputText", &D::characterInputText)
        .field("lineInputText", &D::lineInputText)
        .field("angryCheckbox", &D::angryCheckbox)
        .field("speedStepper", &D::speedStepper)
        .field("soundInputText", &D::soundInputText)
        .field("curSelected", &D::curSelected)
        .field("curAnim", &D::curAnim)
        .field("transitioning", &D::transitioning)
        .method("update", &D::update, arg("elapsed"))
        .method("create", &D::create)
        .method("copyDefaultLine", &D::copyDefaultLine)
        .method("changeText", &D::changeText, arg("add", 0))
        .method("reloadCharacter", &D::reloadCharacter)
        .method("reloadText", &D::reloadText, arg("skipDialogue"))
        .method("updateTextBox", &D::updateTextBox)
        .method("characterAnimSpeed", &D::characterAnimSpeed)
        .method("loadDialogue", &D::loadDialogue)
        .method("saveDialogue", &D::saveDialogue);
    refuseUnlessRunning(editors::DialogueEditorState::staticClass());
}
