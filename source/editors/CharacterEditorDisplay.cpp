// The character editor's picture of its character: the character and its ghost built from the
// file, their frames and animations kept in step with the edited values, the offset list, the
// stage backdrop and the camera-point marker.

#include <cmath>
#include <string>

#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "source/BGSprite.hpp"
#include "source/Character.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Paths.hpp"
#include "source/editors/CharacterEditorState.hpp"

#include "source/CharacterFile.hpp"

namespace editors {

using runtime::Dynamic;
using runtime::make;

namespace {

// Covers both list kinds, so that arr() is only called on a list.
bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }

// Members go from the last to the first: killed, taken out and destroyed.
template <class T>
void emptyLayer(lumen::LumTypedGroup<T>& layer) {
    // Going backwards, a removal cannot shift members still to be visited. The local Ref keeps the
    // member alive between remove and destroy, even if the layer held the last reference.
    for (int32_t i = layer.length - 1; i >= 0; --i) {
        runtime::Ref<T> member = layer.members[size_t(i)];
        if (!member) continue;
        member->kill();
        layer.remove(member.get());
        member->destroy();
    }
    layer.clear();
}

// Drops the fraction, so 12.9 gives 12; zero, negative numbers and NaN all give 0.
int32_t wholePixels(double v) { return v > 0 ? int32_t(v) : 0; }

}  // namespace

// Rebuilds the ghost and the figure from daAnim and then everything that depends on them. Both are
// new objects, so a pointer to the old figure must not be kept across this call.
void CharacterEditorState::loadChar(bool isOpponent, bool refreshTexts) {
    emptyLayer(*charLayer);

    ghostChar = make<Character>(0, 0, daAnim, !isOpponent);
    ghostChar->debugMode = true;
    ghostChar->set_alpha(0.6);

    char_ = make<Character>(0, 0, daAnim, !isOpponent);
    // Starts the first listed animation; with no list or an empty one the figure stays as its
    // constructor left it.
    if (isList(char_->animationsArray) && !char_->animationsArray.arr().items.empty()) {
        const Dynamic first = char_->animationsArray.arr().items[0];
        if (first.isRecord()) char_->playAnim(first.rec().get("anim").toString(), true);
    }
    char_->debugMode = true;

    // The ghost is added first so that it is drawn behind the figure.
    charLayer->add(ghostChar.get());
    charLayer->add(char_.get());

    // Has to come before updatePointerPos, which works from the figure's midpoint.
    char_->setPosition(characterfile::numberAt(char_->positionArray, 0) + OFFSET_X + 100, characterfile::numberAt(char_->positionArray, 1));

    if (refreshTexts) genBoyOffsets();
    reloadCharacterOptions();
    reloadBGs();
    updatePointerPos();
}

void CharacterEditorState::reloadCharacterImage() {
    // Noted before the new sheet is loaded, so that the same animation can be resumed afterwards.
    const std::string lastAnim = char_->currentAnimName();

    char_->loadSheet(char_->imageFile);
    // The animations have to be built again on the new sheet's frames. A figure without any gets a
    // single "idle" from the prefix "BF idle dance".
    if (isList(char_->animationsArray) && !char_->animationsArray.arr().items.empty())
        char_->addAnimations(char_->animationsArray, false);
    else
        char_->quickAnimAdd("idle", "BF idle dance");

    if (!lastAnim.empty()) char_->playAnim(lastAnim, true);
    else char_->dance();

    // Clearing the label first makes reloadGhost hide the ghost, since it treats an empty label as
    // no choice.
    if (ghostDropDown) ghostDropDown->set_selectedLabel(std::string());
    reloadGhost();
}

// Gives the ghost the figure's frames and animation list, so that any listed animation can be
// played on it. Both characters must exist.
void CharacterEditorState::reloadGhost() {
    ghostChar->set_frames(char_->frames.get());
    ghostChar->addAnimations(char_->animationsArray, true);

    // Sets the look for a chosen ghost first and takes it back when the drop-down is missing or
    // its label is empty.
    char_->set_alpha(0.85);
    ghostChar->set_visible(true);
    if (!ghostDropDown || ghostDropDown->get_selectedLabel().value_or("").empty()) {
        ghostChar->set_visible(false);
        char_->set_alpha(1);
    }
    // A bluish grey tint that sets the ghost apart from the figure. The cast is there because the
    // literal does not fit a signed 32-bit number.
    ghostChar->set_color(int32_t(0xFF666688));
    ghostChar->set_antialiasing(char_->antialiasing);
}

// Rebuilds the whole offset list from the animOffsets map, so it must be called after a change to
// that map.
void CharacterEditorState::genBoyOffsets() {
    emptyLayer(*dumbTexts);

    int32_t i = 0;
    if (char_ && char_->animOffsets.kind() == runtime::Kind::StringMap) {
        for (const auto& [name, offset] : char_->animOffsets.smap().items) {
            const std::string shown = name + ": [" + runtime::formatFloat(characterfile::numberAt(offset, 0)) + "," +
                                      runtime::formatFloat(characterfile::numberAt(offset, 1)) + "]";
            // Rows are 18 pixels apart, at y 20, 38, 56 and so on.
            auto text = make<lumen::LumText>(10, 20 + 18 * i, 0, shown, 15);
            text->setFormat(std::nullopt, 16, int32_t(0xFFFFFFFF), std::string("center"),
                            lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
            text->set_borderSize(1);
            // A scroll factor of 0 keeps the text fixed on screen while the camera moves.
            text->scrollFactor.set(0, 0);
            dumbTexts->add(text.get());
            ++i;
        }
    }

    // Shown again first, because an earlier call that found no offsets may have hidden it.
    textAnim->set_visible(true);
    if (dumbTexts->length == 0) {
        auto text = make<lumen::LumText>(10, 38, 0, std::string("ERROR! No animations found."), 15);
        text->scrollFactor.set(0, 0);
        text->set_borderSize(1);
        dumbTexts->add(text.get());
        textAnim->set_visible(false);
    }
}

// Replaces the backdrop with the regular or the pixel stage, according to onPixelBG. For a player
// figure the scenery is shifted to the left.
void CharacterEditorState::reloadBGs() {
    emptyLayer(*bgLayer);

    double D = char_ && char_->isPlayer ? 670 : 0;
    if (!onPixelBG) {
        auto back = make<BGSprite>(std::string("stageback"), OFFSET_X - 600 - D, -300, 0.9, 0.9);
        bgLayer->add(back.get());
        auto front = make<BGSprite>(std::string("stagefront"), OFFSET_X - 650 - D, 500, 0.9, 0.9);
        front->setGraphicSize(wholePixels(front->width * 1.1));
        // setGraphicSize changes only the scale; updateHitbox brings the width, height and offset
        // into line with it.
        front->updateHitbox();
        bgLayer->add(front.get());
        // The button names the backdrop a switch would lead to, not the one on show.
        changeBGbutton->set_text(std::string("Pixel BG"));
        return;
    }

    double Y = 0;
    if (char_ && char_->isPlayer) {
        D += 200;
        Y = 220;
    }
    // For a player D is 670 + 200 = 870, so R is OFFSET_X - 1070 and the pieces stand 220 higher;
    // otherwise R is OFFSET_X - 200.
    const double R = OFFSET_X - 200 - D;
    auto sky = make<BGSprite>(std::string("weeb/weebSky"), OFFSET_X - D / 2 - 300, -Y, 0.1, 0.1);
    auto school = make<BGSprite>(std::string("weeb/weebSchool"), R, 6 - Y, 0.6, 0.9);
    auto street = make<BGSprite>(std::string("weeb/weebStreet"), R, -Y, 0.95, 0.95);
    // Taken before the loop enlarges the sky, and used for all pieces: a sky 300 wide gives 1800
    // for sky, school and street, and 2520 for the trees.
    const int32_t widthW = wholePixels(6 * sky->width);

    auto trees = make<lumen::LumSprite>(R - 380, -800 - Y);
    trees->set_frames(Paths::getPackerAtlas("weeb/weebTrees").get());
    lumen::LumFrameIndices loop;
    // Frames 0 to 18 are 19 frames, about 1.6 seconds a round at 12 frames per second.
    for (int32_t f = 0; f <= 18; ++f) loop.push_back(f);
    trees->animation->add("treeLoop", loop, 12, true);
    trees->animation->play("treeLoop");
    trees->scrollFactor.set(0.85, 0.85);

    lumen::LumSprite* pieces[] = {sky.get(), school.get(), street.get(), trees.get()};
    for (lumen::LumSprite* piece : pieces) {
        piece->setGraphicSize(piece == trees.get() ? wholePixels(widthW * 1.4) : widthW);
        piece->updateHitbox();
        // Enlarged pixel art keeps its hard edges only without smoothing.
        piece->set_antialiasing(false);
        bgLayer->add(piece);
    }
    changeBGbutton->set_text(std::string("Regular BG"));
}

void CharacterEditorState::updatePointerPos() {
    runtime::Ref<lumen::LumPoint> mid = char_->getMidpoint();
    const double camX = characterfile::numberAt(char_->cameraPosition, 0), camY = characterfile::numberAt(char_->cameraPosition, 1);
    // The camera offset is mirrored for a player: with the midpoint at 500 and camX 20, the point
    // is at 380 for a player and 670 otherwise.
    const double x = char_->isPlayer ? mid->x - 100 - camX : mid->x + 150 + camX;
    const double y = mid->y - 100 + camY;
    // Subtracting half the marker's size puts its centre, not its corner, on the point.
    cameraFollowPointer->setPosition(x - cameraFollowPointer->width / 2, y - cameraFollowPointer->height / 2);
}

// Gives the first entry whose "anim" is a text equal to the name, or null when there is no figure,
// list or match. Entries of another shape are passed over.
Dynamic CharacterEditorState::findAnimationByName(const std::string& name) {
    if (!char_ || !isList(char_->animationsArray)) return Dynamic();
    for (const Dynamic& entry : char_->animationsArray.arr().items)
        if (entry.isRecord() && entry.rec().get("anim").isString() && entry.rec().get("anim").str() == name)
            return entry;
    return Dynamic();
}

}  // namespace editors
