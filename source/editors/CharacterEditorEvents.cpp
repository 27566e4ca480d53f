// The character editor's widget events, which write each edit straight into the figure; the
// copy of the figure's values back into the widgets; the presence line; and saving the
// character file through the save dialog.

#include <algorithm>
#include <cmath>
#include <string>

#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "platform/FileReference.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "source/Character.hpp"
#include "source/CharacterFile.hpp"
#include "source/DiscordClient.hpp"
#include "source/HealthIcon.hpp"
#include "source/editors/CharacterEditorState.hpp"
#include "source/editors/EditorFileDialog.hpp"

namespace editors {

using runtime::Dynamic;

namespace {

// The whole pixels of a size; below 1 gives 0, which leaves the size alone.
int32_t wholePixels(double v) { return v > 0 && v < 2147483647.0 ? int32_t(v) : 0; }

// Writes entry i of a two- or three-number list, growing a short or missing list with zeros.
void setEntry(Dynamic& list, int64_t i, const Dynamic& value) {
    // A value that is no list at all, such as null, is replaced by an empty one, so whatever it
    // held is dropped.
    if (!list.isArray() && !list.isList()) list = Dynamic::array();
    while (list.arr().length() <= i) list.arr().items.emplace_back(0);
    // The list is now long enough for index i. Writing entry 2 of the list [10] first grows it to
    // [10, 0, 0], then sets the last zero.
    list.arr().set(i, value);
}

}  // namespace

// Sorts an event by its id and then by which widget sent it, comparing pointers. The sender must
// not be null before those comparisons, because a widget that has not been built is null too and
// would match. An event from an unknown widget changes nothing.
void CharacterEditorState::getEvent(const std::string& id, runtime::Object* sender, const Dynamic&,
                                    const Dynamic&) {
    if (!char_) return;
    Character& c = *char_;
    if (id == lumen::LumUIInputText::CHANGE_EVENT && sender) {
        if (sender == healthIconInputText.get()) {
            // The icon changes before updatePresence() runs, because the presence line takes its
            // icon name from leHealthIcon.
            if (leHealthIcon) leHealthIcon->changeIcon(healthIconInputText->text);
            c.healthIcon = Dynamic(healthIconInputText->text);
            updatePresence();
        } else if (sender == imageInputText.get()) {
            // Typing stores only the name; this branch does not reload the picture.
            c.imageFile = imageInputText->text;
        }
        return;
    }
    if (id != lumen::LumUINumericStepper::CHANGE_EVENT || !sender) return;
    if (sender == scaleStepper.get()) {
        reloadCharacterImage();
        c.jsonScale = scaleStepper->value;
        // The width is read after the image reload, and the fraction is dropped: a width of 150 at
        // scale 1.25 gives 187.5, set as 187.
        c.setGraphicSize(wholePixels(c.width * c.jsonScale));
        c.updateHitbox();
        if (ghostChar) {
            ghostChar->setGraphicSize(wholePixels(ghostChar->width * c.jsonScale));
            ghostChar->updateHitbox();
        }
        reloadGhost();
        updatePointerPos();
        if (c.animation->get_curAnim()) c.playAnim(c.currentAnimName(), true);
    } else if (sender == positionXStepper.get()) {
        setEntry(c.positionArray, 0, Dynamic(positionXStepper->value));
        // The list keeps the plain stepper value, while the figure stands OFFSET_X + 100 further
        // right: with OFFSET_X at 300, a value of 50 puts it at 450. loadTemplate() uses the same
        // sum, so change both together.
        c.set_x(positionXStepper->value + OFFSET_X + 100);
        updatePointerPos();
    } else if (sender == singDurationStepper.get()) {
        c.singDuration = singDurationStepper->value;
    } else if (sender == positionYStepper.get()) {
        setEntry(c.positionArray, 1, Dynamic(positionYStepper->value));
        // Only x is shifted on this stage; y is used as entered.
        c.set_y(positionYStepper->value);
        updatePointerPos();
    } else if (sender == positionCameraXStepper.get()) {
        setEntry(c.cameraPosition, 0, Dynamic(positionCameraXStepper->value));
        updatePointerPos();
    } else if (sender == positionCameraYStepper.get()) {
        setEntry(c.cameraPosition, 1, Dynamic(positionCameraYStepper->value));
        updatePointerPos();
    } else {
        // The order red, green, blue matters: the index of the matching stepper is also the index
        // written in healthColorArray.
        const lumen::LumUINumericStepper* colours[] = {healthColorStepperR.get(), healthColorStepperG.get(),
                                                       healthColorStepperB.get()};
        for (int64_t i = 0; i < 3; ++i) {
            if (sender != colours[i]) continue;
            // Rounds to the nearest whole number, halves upward, so 127.5 is stored as 128.
            setEntry(c.healthColorArray, i, Dynamic(int32_t(std::floor(colours[i]->value + 0.5))));
            // Must follow the store, since the tint is read from the list and not from the
            // steppers.
            tintHealthBar();
            break;
        }
    }
}

// Packs the first three entries of healthColorArray into one colour. A missing or non-numeric
// entry counts as 0, so a figure without a list gets a black bar.
void CharacterEditorState::tintHealthBar() {
    if (!healthBarBG || !char_) return;
    const Dynamic& list = char_->healthColorArray;
    uint32_t rgb = 0;
    for (int64_t i = 0; i < 3; ++i) {
        const Dynamic v = list.isArray() || list.isList() ? list.arr().get(i) : Dynamic();
        // The clamp keeps each channel within its 8 bits; a value of 300 would otherwise spill
        // into the channel to its left.
        const int32_t channel = std::clamp(v.isNumber() ? v.toInt() : 0, 0, 255);
        // Each pass moves the earlier channels up by 8 bits: 255, 128, 0 becomes 0xFF, then
        // 0xFF80, then 0xFF8000.
        rgb = (rgb << 8) | uint32_t(channel);
    }
    healthBarBG->set_color(int32_t(0xFF000000u | rgb));
}

// Goes the opposite way to getEvent(): the figure's list is copied into the steppers, and then the
// bar is tinted from that same list.
void CharacterEditorState::resetHealthBarColor() {
    if (!char_) return;
    const Dynamic& list = char_->healthColorArray;
    lumen::LumUINumericStepper* steppers[] = {healthColorStepperR.get(), healthColorStepperG.get(),
                                              healthColorStepperB.get()};
    for (int64_t i = 0; i < 3; ++i)
        if (steppers[i]) steppers[i]->set_value(characterfile::numberAt(list, i));
    tintHealthBar();
}

// Only the box and the figure are checked, while most widgets are used directly. It therefore has
// to run after the tabs are filled, as create() does.
void CharacterEditorState::reloadCharacterOptions() {
    if (!UI_characterbox || !char_) return;
    Character& c = *char_;
    imageInputText->set_text(c.imageFile);
    healthIconInputText->set_text(c.healthIcon.isString() ? c.healthIcon.toString() : std::string());
    singDurationStepper->set_value(c.singDuration);
    scaleStepper->set_value(c.jsonScale);
    // Shows the flag kept for the file, not the live flipX, which the Playable Character box
    // inverts.
    flipXCheckBox->set_checked(c.originalFlipX);
    noAntialiasingCheckBox->set_checked(c.noAntialiasing);
    resetHealthBarColor();
    // Uses the text just set above, which is empty when the figure's icon is not a string.
    if (leHealthIcon) leHealthIcon->changeIcon(healthIconInputText->text);
    positionXStepper->set_value(characterfile::numberAt(c.positionArray, 0));
    positionYStepper->set_value(characterfile::numberAt(c.positionArray, 1));
    positionCameraXStepper->set_value(characterfile::numberAt(c.cameraPosition, 0));
    positionCameraYStepper->set_value(characterfile::numberAt(c.cameraPosition, 1));
    reloadAnimationDropDown();
    updatePresence();
}

void CharacterEditorState::updatePresence() {
    DiscordClient::changePresence("Character Editor", "Character: " + daAnim,
                                  leHealthIcon ? leHealthIcon->getCharacter() : std::string());
}

// Builds the whole text before any dialog opens, so a figure that cannot be turned into text ends
// here without a save prompt.
void CharacterEditorState::saveCharacter() {
    if (!char_) return;
    std::string data;
    try {
        data = characterfile::textOf(characterfile::definitionOf(*char_));
    } catch (const runtime::Exception& e) {
        RT_TRACE(Dynamic(std::string("[ERROR] character \"") + daAnim + "\" not saved: " + e.what()));
        return;
    }
    if (data.empty()) return;
    // The suggested file name comes from daAnim: "bf" is offered as "bf.json".
    saveFileAs(_file, fileListeners_, data, daAnim + ".json", saveHandlers(runtime::Ref<CharacterEditorState>(this)));
}

// Saved, cancelled and failed all end alike, by releasing the dialog and the listeners that
// saveFileAs() was given.
void CharacterEditorState::onSaveComplete(const Dynamic&) { releaseFileDialog(_file, fileListeners_); }
void CharacterEditorState::onSaveCancel(const Dynamic&) { releaseFileDialog(_file, fileListeners_); }
void CharacterEditorState::onSaveError(const Dynamic&) { releaseFileDialog(_file, fileListeners_); }

}  // namespace editors
