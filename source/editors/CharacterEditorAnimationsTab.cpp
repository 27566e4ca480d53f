// The character editor's Animations tab: the figure's animation list, one entry's fields, adding
// or replacing an entry, removing one, and the animation the ghost copy shows; and the rows of
// the two animation lists.

#include <cmath>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"  // the drop-down's default panel argument
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "runtime/Trace.hpp"
#include "source/Character.hpp"
#include "source/CharacterFile.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/editors/CharacterEditorState.hpp"

namespace editors {

using runtime::Dynamic;
using runtime::make;

namespace {

// A Dynamic can hold a list in two kinds; both are read through arr().
bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }

// The entries of the figure's animation list (none when it has no list).
const std::vector<Dynamic>& entries(const Character& c) {
    // The empty list is static so that a reference to it stays valid after the return. The
    // reference otherwise points into the figure's own list, so it must not be kept across a
    // change to that list.
    static const std::vector<Dynamic> none;
    return isList(c.animationsArray) ? c.animationsArray.arr().items : none;
}
Dynamic entryAt(const Character& c, int64_t i) {
    const std::vector<Dynamic>& list = entries(c);
    // An index out of range and an entry that is not a record both give null, so callers need one
    // test. The signed index is checked for being negative before the cast to size_t.
    return i >= 0 && i < int64_t(list.size()) && list[size_t(i)].isRecord() ? list[size_t(i)] : Dynamic();
}
std::string animOf(const Dynamic& entry) {
    const Dynamic v = entry.isRecord() ? entry.rec().get("anim") : Dynamic();
    // An entry without a text name counts as having the empty name.
    return v.isString() ? v.toString() : std::string();
}
bool hasFrames(const Character& c, const std::string& name) {
    const lumen::LumAnimation* a = c.animation->getByName(name);
    // An animation can be missing from the controller or be there without frames; both mean there
    // is nothing to show.
    return a && a->get_numFrames() > 0;
}

// "0,1,2" gives [0, 1, 2]; pieces without a number and negative numbers are skipped, and a
// text without a comma gives no list at all.
std::vector<int32_t> indicesOf(const std::string& text) {
    // Trims spaces and control characters at both ends. The cast to unsigned char keeps bytes
    // above 127, as in UTF-8 text, from comparing as negative and being trimmed.
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    std::vector<int32_t> out;
    const std::vector<std::string> pieces = lumen::utext::split(text.substr(begin, end - begin), ",");
    // " 3,,x,-1,5 " gives [3, 5], while "7" is a single piece and gives an empty list, which
    // addOrUpdateAnimation takes as "use every frame with the prefix".
    if (pieces.size() < 2) return out;
    for (const std::string& piece : pieces)
        if (const std::optional<int32_t> n = lumen::utext::parseInt(piece); !piece.empty() && n && *n >= 0)
            out.push_back(*n);
    return out;
}

}  // namespace

// Widgets are placed relative to ones made earlier, so the order of creation matters: the name
// field at y 85 puts the prefix field at 120, the indices at 160, the buttons at 190 and the
// drop-downs at 30. The callbacks capture this, so the state must outlive the widgets.
void CharacterEditorState::addAnimationsUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    tab->name = "Animations";

    animationInputText = make<lumen::LumUIInputText>(15, 85, 80, std::string(), 8);
    animationNameInputText =
        make<lumen::LumUIInputText>(animationInputText->x, animationInputText->y + 35, 150, std::string(), 8);
    animationIndicesInputText =
        make<lumen::LumUIInputText>(animationNameInputText->x, animationNameInputText->y + 40, 250, std::string(), 8);
    // Whole frames per second: step 1, start 24, range 0 to 240.
    animationNameFramerate =
        make<lumen::LumUINumericStepper>(animationInputText->x + 170, animationInputText->y, 1, 24, 0, 240, 0);
    animationLoopCheckBox = make<lumen::LumUICheckBox>(animationNameInputText->x + 170, animationNameInputText->y - 1,
                                                       Dynamic(), Dynamic(), "Should it Loop?", 100);
    // Both lists start with one blank row until reloadAnimationDropDown fills them. The ids are
    // row numbers as text, which the handlers parse back into list positions.
    animationDropDown =
        make<LumUIDropDownMenuCustom>(15, animationInputText->y - 55, LumUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                      [this](const std::string& id) { onAnimationChosen(id); });
    ghostDropDown =
        make<LumUIDropDownMenuCustom>(animationDropDown->x + 150, animationDropDown->y,
                                      LumUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                      [this](const std::string& id) { onGhostChosen(id); });
    auto addUpdate = make<lumen::LumButton>(70, animationIndicesInputText->y + 30, std::string("Add/Update"),
                                            [this] { addOrUpdateAnimation(); });
    auto remove = make<lumen::LumButton>(180, animationIndicesInputText->y + 30, std::string("Remove"),
                                         [this] { removeAnimation(); });

    // Puts a caption 18 pixels above its widget, so the widget must already have its place.
    const auto label = [&](const lumen::LumObject& over, const char* line) {
        tab->add(make<lumen::LumText>(over.x, over.y - 18, 0, std::string(line)).get());
    };
    label(*animationDropDown, "Animations:");
    label(*ghostDropDown, "Animation Ghost:");
    label(*animationInputText, "Animation name:");
    label(*animationNameFramerate, "Framerate:");
    label(*animationNameInputText, "Animation on .XML/.TXT file:");
    label(*animationIndicesInputText, "ADVANCED - Animation Indices:");
    // The animation list last, so that it opens over every other widget.
    for (lumen::LumSprite* w : std::initializer_list<lumen::LumSprite*>{
             animationInputText.get(), animationNameInputText.get(), animationIndicesInputText.get(),
             animationNameFramerate.get(), animationLoopCheckBox.get(), addUpdate.get(), remove.get(),
             ghostDropDown.get(), animationDropDown.get()})
        tab->add(w);
    UI_characterbox->addGroup(tab.get());
}

// Copies the chosen entry into the edit fields without playing it. An id that is not a number
// counts as row 0; a row with no entry behind it, such as the "NO ANIMATIONS" placeholder, leaves
// the fields as they are.
void CharacterEditorState::onAnimationChosen(const std::string& id) {
    if (!char_) return;
    const Dynamic entry = entryAt(*char_, lumen::utext::parseInt(id).value_or(0));
    if (entry.isNull()) return;
    const auto& e = entry.rec();
    animationInputText->set_text(animOf(entry));
    const Dynamic prefix = e.get("name");
    animationNameInputText->set_text(prefix.isString() ? prefix.toString() : std::string());
    animationLoopCheckBox->set_checked(e.get("loop").toBool());
    animationNameFramerate->set_value(e.get("fps").toFloat());
    // Joins the indices in the form indicesOf reads: 0, 1 and 2 become "0,1,2".
    std::string shown;
    if (const Dynamic indices = e.get("indices"); isList(indices))
        for (const Dynamic& i : indices.arr().items) shown += (shown.empty() ? "" : ",") + std::to_string(i.toInt());
    animationIndicesInputText->set_text(shown);
}

void CharacterEditorState::onGhostChosen(const std::string& id) {
    const int32_t i = lumen::utext::parseInt(id).value_or(0);
    // The ghost is switched off first, so the early return for row 0, the blank row, is also how
    // the user turns it off.
    if (ghostChar) ghostChar->set_visible(false);
    if (char_) char_->set_alpha(1);
    if (!ghostChar || !char_ || i <= 0) return;
    // The rows are the figure's entries (an update moves one to the end of its list, not of
    // the ghost's own), and reloadGhost gave the ghost every one of them.
    const Dynamic entry = entryAt(*char_, i - 1);
    if (entry.isNull()) return;
    ghostChar->set_visible(true);
    ghostChar->playAnim(animOf(entry), true);
    // The figure is drawn over the ghost, so it is made slightly see-through while both are on
    // show.
    char_->set_alpha(0.85);
}

// Builds an entry from the edit fields. An entry of the same name is taken out first and the new
// one goes to the end of the list, so an update also moves its row to the bottom.
void CharacterEditorState::addOrUpdateAnimation() {
    if (!char_) return;
    Character& c = *char_;
    const std::string anim = animationInputText->text;
    const std::vector<int32_t> indices = indicesOf(animationIndicesInputText->text);
    // Read before the list changes: curAnim is a position, and the erase below can put another
    // entry there.
    const std::string shownBefore = animOf(entryAt(c, curAnim));
    if (!isList(c.animationsArray)) c.animationsArray = Dynamic::array();
    // Bound only after a missing list has been replaced, because it refers to the vector inside
    // animationsArray.
    std::vector<Dynamic>& list = c.animationsArray.arr().items;

    Dynamic offsets = Dynamic::array({Dynamic(0), Dynamic(0)});
    for (size_t i = 0; i < list.size(); ++i) {
        if (animOf(list[i]) != anim) continue;
        // An entry of a file may lack its offsets: the new one starts at 0, 0 then.
        if (const Dynamic old = list[i].rec().get("offsets"); isList(old)) offsets = old;
        // The controller must give up the old animation before the same name is added with new
        // frames, speed or looping.
        if (c.animation->getByName(anim)) c.animation->remove(anim);
        list.erase(list.begin() + std::ptrdiff_t(i));
        break;
    }

    std::vector<Dynamic> indexList;
    for (int32_t i : indices) indexList.emplace_back(i);
    // Rounds to the nearest whole number: 23.4 gives 23 and 23.5 gives 24.
    const int32_t fps = int32_t(std::floor(animationNameFramerate->value + 0.5));
    const bool loop = animationLoopCheckBox->checked;
    const std::string prefix = animationNameInputText->text;
    Dynamic entry = Dynamic::record({{"offsets", offsets},
                                     {"indices", Dynamic::array(std::move(indexList))},
                                     {"fps", Dynamic(fps)},
                                     {"anim", Dynamic(anim)},
                                     {"loop", Dynamic(loop)},
                                     {"name", Dynamic(prefix)}});
    // With indices, only those frames of the prefix are used, in the order typed; without them,
    // all frames whose names start with the prefix.
    if (!indices.empty()) c.animation->addByIndices(anim, prefix, indices, "", fps, loop);
    else c.animation->addByPrefix(anim, prefix, fps, loop);
    // Offsets already in the map survive an update; only a name new to the map starts at 0, 0.
    if (!c.animOffsets.smap().items.count(anim)) c.addOffset(anim, 0, 0);
    list.push_back(entry);

    // The animation on show was just replaced, so it has to be started again. If its new prefix
    // matched no frames, the first entry that has some is played and curAnim moves to it; if none
    // has any, nothing is played and curAnim stays.
    if (shownBefore == anim) {
        if (hasFrames(c, anim)) {
            c.playAnim(anim, true);
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string name = animOf(list[i]);
                if (!hasFrames(c, name)) continue;
                c.playAnim(name, true);
                curAnim = int32_t(i);
                break;
            }
        }
    }
    reloadAnimationDropDown();
    genBoyOffsets();
    RT_TRACE(Dynamic("Added/Updated animation: " + anim));
}

// Removes the first entry with the typed name from the controller, the offset map and the list
// together. An unknown name changes nothing.
void CharacterEditorState::removeAnimation() {
    if (!char_ || !isList(char_->animationsArray)) return;
    Character& c = *char_;
    const std::string anim = animationInputText->text;
    std::vector<Dynamic>& list = c.animationsArray.arr().items;
    size_t found = 0;
    while (found < list.size() && animOf(list[found]) != anim) ++found;
    if (found == list.size()) return;
    // Asked before the removal, because afterwards the controller no longer has the animation to
    // report.
    const bool wasShown = c.currentAnimName() == anim && c.animation->get_curAnim();
    if (c.animation->getByName(anim)) c.animation->remove(anim);
    // Without this the offset list would still show the name, and adding it again would bring back
    // the old offsets.
    c.animOffsets.smap().items.erase(anim);
    list.erase(list.begin() + std::ptrdiff_t(found));
    // Falls back to the first remaining entry; with an empty list there is nothing to play.
    if (wasShown && !list.empty()) c.playAnim(animOf(list.front()), true);
    reloadAnimationDropDown();
    genBoyOffsets();
    RT_TRACE(Dynamic("Removed animation: " + anim));
}

// Fills both drop-downs from the figure's entries. The ghost's list has a blank row in front, so
// "idle" and "singUP" are rows 0 and 1 in one and rows 1 and 2 in the other. Nameless entries get
// a row too, which keeps row numbers equal to list positions.
void CharacterEditorState::reloadAnimationDropDown() {
    std::vector<std::string> anims, ghostAnims{""};
    if (char_)
        for (const Dynamic& entry : entries(*char_)) {
            anims.push_back(animOf(entry));
            ghostAnims.push_back(anims.back());
        }
    // Added after the loop, so the placeholder never reaches the ghost's list.
    if (anims.empty()) anims.push_back("NO ANIMATIONS");
    if (animationDropDown) animationDropDown->setData(LumUIDropDownMenuCustom::makeStrIdLabelArray(anims, true));
    if (ghostDropDown) ghostDropDown->setData(LumUIDropDownMenuCustom::makeStrIdLabelArray(ghostAnims, true));
    // Comes last because reloadGhost reads the ghost drop-down's selected label to decide whether
    // the ghost is visible.
    reloadGhost();
}

}  // namespace editors
