// The character editor's frame: the animation label, the keys kept off while a field is typed
// in, leaving, the camera keys, stepping through the animations and nudging their offsets.

#include <cmath>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/Sound.hpp"
#include "source/Character.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TitleState.hpp"
#include "source/editors/CharacterEditorState.hpp"
#include "source/editors/EditorKeys.hpp"
#include "source/editors/MasterEditorMenu.hpp"

namespace editors {

using lumen::LumG;
using lumen::LumKey;
using runtime::Dynamic;
using runtime::make;

namespace {

// Runs the character editor's frame on a list of animation entries held by the character being
// edited. The small helpers read those loosely typed entries, and update() edits them in place. It
// sets the label first, then gives up the shortcuts while a text field has them, then handles the
// keys. An offset change goes into the entry as well as to the character and its ghost, so the
// data and both figures stay in step. The base update comes last on the paths that stay in the
// editor.
bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }

// Points into the character's own list, so edits made through it change the character's data. Null
// without a character or when the value is no list.
std::vector<Dynamic>* entriesOf(Character* ch) {
    return ch && isList(ch->animationsArray) ? &ch->animationsArray.arr().items : nullptr;
}

std::string animOf(const Dynamic& entry) {
    if (!entry.isRecord()) return {};
    const Dynamic v = entry.rec().get("anim");
    return v.isNull() ? std::string() : v.toString();
}

// The entry's offsets as a list of at least two whole numbers, made [0, 0] when the entry
// has no list (a file written elsewhere may lack the key).
std::vector<Dynamic>& offsetsOf(Dynamic& entry) {
    // The entry must be a record, as rec() is called unchecked. Storing the new list back makes
    // the entry share it, so later edits reach the entry.
    Dynamic list = entry.rec().get("offsets");
    if (!isList(list)) {
        list = Dynamic::array({Dynamic(0), Dynamic(0)});
        entry.rec().set("offsets", list);
    }
    std::vector<Dynamic>& items = list.arr().items;
    while (items.size() < 2) items.push_back(Dynamic(0));
    // The reference outlives the local value because the entry still holds the same list;
    // replacing the entry's "offsets" would end that.
    return items;
}

// Cuts toward zero: 2.7 gives 2 and -2.7 gives -2. A value that is not a number counts as 0.
int32_t wholeOf(const Dynamic& v) { return v.isNumber() ? int32_t(std::trunc(v.toFloat())) : 0; }

}  // namespace

void CharacterEditorState::update(double elapsed) {
    std::vector<Dynamic>* entries = entriesOf(char_.get());
    // The index is checked before the label uses it, since the wrapping further down has not run
    // yet in this frame.
    const bool hasEntry = entries && curAnim >= 0 && size_t(curAnim) < entries->size();
    if (hasEntry) {
        const std::string name = animOf((*entries)[size_t(curAnim)]);
        const lumen::LumAnimation* anim = char_->animation->getByName(name);
        // An entry can name an animation that was never built or that matched no frames; both get
        // the mark.
        textAnim->set_text(name + (!anim || anim->get_numFrames() < 1 ? " (ERROR!)" : ""));
    } else {
        textAnim->set_text(std::string());
    }

    if (typingGuard({animationInputText.get(), imageInputText.get(), healthIconInputText.get(),
                     animationNameInputText.get(), animationIndicesInputText.get()})) {
        MusicBeatState::update(elapsed);
        return;
    }
    TitleState::restoreVolumeKeys();

    if (!charDropDown || !charDropDown->dropPanel || !charDropDown->dropPanel->visible) {
        if (tapped(LumKey::ESCAPE)) {
            if (goToPlayState) {
                MusicBeatState::switchState(make<PlayState>().get());
            } else {
                MusicBeatState::switchState(make<MasterEditorMenu>().get());
                if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
            }
            if (LumG::mouse) LumG::mouse->set_visible(false);
            // Leaves before the ghost is placed and the base update runs, as the switch has been
            // requested.
            return;
        }

        lumen::LumCamera* camera = LumG::camera.get();
        if (camera) {
            if (tapped(LumKey::R)) camera->set_zoom(1);
            // The change scales with the current zoom, so it feels even at any level: at zoom 2
            // with 0.1 s elapsed it becomes 2.2. From 2.9 it would reach 3.19 and is cut to 3.
            if (held(LumKey::E) && camera->zoom < 3) camera->set_zoom(std::min(3.0, camera->zoom + elapsed * camera->zoom));
            if (held(LumKey::Q) && camera->zoom > 0.1)
                camera->set_zoom(std::max(0.1, camera->zoom - elapsed * camera->zoom));
        }

        if (held(LumKey::I) || held(LumKey::J) || held(LumKey::K) || held(LumKey::L)) {
            const double step = 500 * elapsed * (held(LumKey::SHIFT) ? 4 : 1);
            if (held(LumKey::I)) camFollow->set_y(camFollow->y - step);
            else if (held(LumKey::K)) camFollow->set_y(camFollow->y + step);
            if (held(LumKey::J)) camFollow->set_x(camFollow->x - step);
            else if (held(LumKey::L)) camFollow->set_x(camFollow->x + step);
        }

        if (entries && !entries->empty()) {
            if (tapped(LumKey::W)) --curAnim;
            if (tapped(LumKey::S)) ++curAnim;
            // Wraps at both ends: with four entries, W at 0 gives -1 and then 3, while S at 3
            // gives 4 and then 0. It also pulls an outdated index back into range, which the
            // reference below relies on.
            if (curAnim < 0) curAnim = int32_t(entries->size()) - 1;
            if (size_t(curAnim) >= entries->size()) curAnim = 0;

            Dynamic& entry = (*entries)[size_t(curAnim)];
            const std::string anim = animOf(entry);
            if (tapped(LumKey::S) || tapped(LumKey::W) || tapped(LumKey::SPACE)) {
                char_->playAnim(anim, true);
                genBoyOffsets();
            }
            if (tapped(LumKey::T) && entry.isRecord()) {
                // A fresh list replaces whatever was there, so this also mends an entry whose
                // offsets were no list.
                entry.rec().set("offsets", Dynamic::array({Dynamic(0), Dynamic(0)}));
                char_->addOffset(anim, 0, 0);
                ghostChar->addOffset(anim, 0, 0);
                genBoyOffsets();
            }

            const struct {
                int32_t key, axis, sign;
            } arrows[] = {{LumKey::LEFT, 0, 1}, {LumKey::RIGHT, 0, -1}, {LumKey::UP, 1, 1}, {LumKey::DOWN, 1, -1}};
            bool pressed[4];
            for (int i = 0; i < 4; ++i) pressed[i] = tapped(arrows[i].key);
            for (int i = 0; i < 4; ++i) {
                if (!pressed[i] || !entry.isRecord()) continue;
                const int32_t step = held(LumKey::SHIFT) ? 10 : 1;
                std::vector<Dynamic>& offsets = offsetsOf(entry);
                // From x = 3.7, Right with Shift stores 3 - 10 = -7. Two arrows tapped in one
                // frame both count, one pass each.
                offsets[size_t(arrows[i].axis)] = Dynamic(wholeOf(offsets[size_t(arrows[i].axis)]) + arrows[i].sign * step);
                const double ox = offsets[0].toFloat(), oy = offsets[1].toFloat();
                char_->addOffset(anim, ox, oy);
                ghostChar->addOffset(anim, ox, oy);
                char_->playAnim(anim, false);
                const std::string ghostAnim = ghostChar->currentAnimName();
                // The ghost is replayed just when it shows the same animation; otherwise the nudge
                // would change its pose.
                if (!ghostAnim.empty() && !char_->currentAnimName().empty() && ghostAnim == char_->currentAnimName())
                    ghostChar->playAnim(ghostAnim, false);
                genBoyOffsets();
            }
        }
    }

    ghostChar->setPosition(char_->x, char_->y);
    MusicBeatState::update(elapsed);
}

}  // namespace editors
