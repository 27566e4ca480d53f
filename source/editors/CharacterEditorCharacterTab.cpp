// The character editor's Character tab: image, icon, sing length, scale, flips, smoothing,
// position, camera point and health colour of the edited figure, and its save button. The
// fields and steppers report through getEvent; the boxes and buttons act here.

#include <string>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "source/Character.hpp"
#include "source/CharacterFile.hpp"
#include "source/ClientPrefs.hpp"
#include "source/CoolUtil.hpp"
#include "source/HealthIcon.hpp"
#include "source/editors/CharacterEditorState.hpp"

namespace editors {

using runtime::Dynamic;
using runtime::make;

// Builds the tab from the figure's present values, or from zeros and clear boxes when there is no
// figure yet. Most positions derive from widgets made earlier, so the order of creation cannot be
// changed freely.
void CharacterEditorState::addCharacterUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    tab->name = "Character";
    Character* c = char_.get();

    imageInputText = make<lumen::LumUIInputText>(15, 30, 200, std::string("characters/BOYFRIEND"), 8);
    auto reloadImage = make<lumen::LumButton>(imageInputText->x + 210, imageInputText->y - 3,
                                              std::string("Reload Image"), [this] {
                                                  if (!char_) return;
                                                  // Must be set before the reload, which takes the
                                                  // sheet's name from imageFile.
                                                  char_->imageFile = imageInputText->text;
                                                  reloadCharacterImage();
                                                  // With no current animation there is no name to
                                                  // replay. The forced play starts the current one
                                                  // from its beginning.
                                                  if (char_->animation->get_curAnim())
                                                      char_->playAnim(char_->currentAnimName(), true);
                                              });
    // Runs on a click, so it may use the colour steppers although they are created further down.
    auto iconColor = make<lumen::LumButton>(reloadImage->x, reloadImage->y + 30, std::string("Get Icon Color"), [this] {
        if (!leHealthIcon) return;
        const uint32_t colour = CoolUtil::dominantColor(*leHealthIcon);
        // Splits a colour packed as alpha, red, green and blue bytes: 0xFF31B0D1 gives 49, 176 and
        // 209.
        healthColorStepperR->set_value((colour >> 16) & 0xFF);
        healthColorStepperG->set_value((colour >> 8) & 0xFF);
        healthColorStepperB->set_value(colour & 0xFF);
        // Passes each stepper to getEvent as a change, so the picked colour takes the same path as
        // one set by hand. All three hold their new values before the first report, so no report
        // sees a half-changed colour.
        for (lumen::LumUINumericStepper* s :
             {healthColorStepperR.get(), healthColorStepperG.get(), healthColorStepperB.get()})
            getEvent(lumen::LumUINumericStepper::CHANGE_EVENT, s, Dynamic(), Dynamic());
    });
    healthIconInputText = make<lumen::LumUIInputText>(15, imageInputText->y + 35, 75,
                                                      leHealthIcon ? leHealthIcon->getCharacter() : std::string(), 8);

    // Step 0.1, start 4, range 0 to 999, one decimal.
    singDurationStepper = make<lumen::LumUINumericStepper>(15, healthIconInputText->y + 45, 0.1, 4, 0, 999, 1);
    // The lower limit of 0.05 keeps the figure from being scaled to nothing or turned negative.
    scaleStepper = make<lumen::LumUINumericStepper>(15, singDurationStepper->y + 40, 0.1, 1, 0.05, 10, 1);

    flipXCheckBox = make<lumen::LumUICheckBox>(singDurationStepper->x + 80, singDurationStepper->y, Dynamic(),
                                               Dynamic(), "Flip X", 50);
    // A player figure is drawn with its flip reversed, so the box shows the opposite of flipX for
    // it: a player drawn flipped gives a clear box. The box is set before the callback exists, so
    // filling it in cannot toggle the figure.
    flipXCheckBox->set_checked(c && (c->isPlayer ? !c->flipX : c->flipX));
    flipXCheckBox->callback = [this] {
        if (!char_) return;
        // Toggles the stored flip and does not read the box, so each call must stand for one real
        // click. For a player whose originalFlipX was false, it becomes true and the drawn flip
        // becomes false.
        char_->originalFlipX = !char_->originalFlipX;
        char_->set_flipX(char_->isPlayer ? !char_->originalFlipX : char_->originalFlipX);
        // The ghost takes the drawn flip, with the player's reversal already applied.
        if (ghostChar) ghostChar->set_flipX(char_->flipX);
    };
    noAntialiasingCheckBox = make<lumen::LumUICheckBox>(flipXCheckBox->x, flipXCheckBox->y + 40, Dynamic(), Dynamic(),
                                                        "No Antialiasing", 80);
    noAntialiasingCheckBox->set_checked(c && c->noAntialiasing);
    noAntialiasingCheckBox->callback = [this] {
        if (!char_) return;
        // Smoothing needs both a clear box and the global preference. noAntialiasing records the
        // box alone, so a preference that is off does not get into the character's own setting.
        char_->set_antialiasing(!noAntialiasingCheckBox->checked && ClientPrefs::globalAntialiasing);
        char_->noAntialiasing = noAntialiasingCheckBox->checked;
        if (ghostChar) ghostChar->set_antialiasing(char_->antialiasing);
    };

    // Shared by the position and camera steppers: step 10, whole numbers from -9000 to 9000.
    const auto place = [](double x, double y, double at) {
        return make<lumen::LumUINumericStepper>(x, y, 10, at, -9000, 9000, 0);
    };
    positionXStepper = place(flipXCheckBox->x + 110, flipXCheckBox->y, c ? characterfile::numberAt(c->positionArray, 0) : 0);
    positionYStepper = place(positionXStepper->x + 60, positionXStepper->y, c ? characterfile::numberAt(c->positionArray, 1) : 0);
    positionCameraXStepper =
        place(positionXStepper->x, positionXStepper->y + 40, c ? characterfile::numberAt(c->cameraPosition, 0) : 0);
    positionCameraYStepper =
        place(positionYStepper->x, positionYStepper->y + 40, c ? characterfile::numberAt(c->cameraPosition, 1) : 0);

    // Made before the colour steppers, which take their y from this button.
    auto save = make<lumen::LumButton>(reloadImage->x, noAntialiasingCheckBox->y + 40, std::string("Save Character"),
                                       [this] { saveCharacter(); });
    const auto colour = [&](double x, int64_t i) {
        // Step 20 within 0 to 255, the range of one colour byte.
        return make<lumen::LumUINumericStepper>(x, save->y, 20, c ? characterfile::numberAt(c->healthColorArray, i) : 0, 0, 255, 0);
    };
    // Entries 0, 1 and 2 of healthColorArray are red, green and blue, in steppers 65 pixels apart.
    healthColorStepperR = colour(singDurationStepper->x, 0);
    healthColorStepperG = colour(singDurationStepper->x + 65, 1);
    healthColorStepperB = colour(singDurationStepper->x + 130, 2);

    // Only the first widget of a pair or triple gets a caption, whose text names the whole group,
    // as in "Character X/Y:".
    const auto label = [&](const lumen::LumObject& over, const char* line) {
        tab->add(make<lumen::LumText>(over.x, over.y - 18, 0, std::string(line)).get());
    };
    label(*imageInputText, "Image file name:");
    label(*healthIconInputText, "Health icon name:");
    label(*singDurationStepper, "Sing Animation length:");
    label(*scaleStepper, "Scale:");
    label(*positionXStepper, "Character X/Y:");
    label(*positionCameraXStepper, "Camera X/Y:");
    label(*healthColorStepperR, "Health bar R/G/B:");
    for (lumen::LumSprite* w : std::initializer_list<lumen::LumSprite*>{
             imageInputText.get(), reloadImage.get(), iconColor.get(), healthIconInputText.get(),
             singDurationStepper.get(), scaleStepper.get(), flipXCheckBox.get(), noAntialiasingCheckBox.get(),
             positionXStepper.get(), positionYStepper.get(), positionCameraXStepper.get(),
             positionCameraYStepper.get(), healthColorStepperR.get(), healthColorStepperG.get(),
             healthColorStepperB.get(), save.get()})
        tab->add(w);
    // The tab joins the box only after its captions and widgets are in it.
    UI_characterbox->addGroup(tab.get());
}

}  // namespace editors
