/*
 * Edits a hue, saturation and brightness shift for each of four lanes, shown as a grid of numbers
 * beside the notes they recolour. In the list state keys move a row and a column; accept enters an
 * editing state where left and right change the one value picked. A change runs through
 * updateValue: curValue, then the stored setting, the row's shader and the number's text. curValue
 * mirrors the selected cell, so moving the selection loads it again. The settings change at once,
 * so leaving an edit doesn't undo it.
 */
#include "source/options/NotesSubState.hpp"

#include <cmath>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Alphabet.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ColorSwap.hpp"
#include "source/Controls.hpp"
#include "source/MenuSound.hpp"
#include "source/Paths.hpp"
#include "source/options/MenuBackground.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace options {

// Static, so the selection outlives the menu and the constructor's changeSelection highlights the
// cell last used.
int32_t NotesSubState::curSelected = 0;
int32_t NotesSubState::typeSelected = 0;

namespace {

constexpr int32_t kRows = 4;
constexpr const char* kPrefixes[kRows] = {"purple0", "blue0", "green0", "red0"};

double rowY(int32_t row) { return 165.0 * row + 35; }
// With the divisors in applyToShader, a hue of -180 to 180 reaches the shader as -0.5 to 0.5, and
// the other two columns, -100 to 100, as -1 to 1.
int32_t limitOf(int32_t column) { return column == 0 ? 180 : 100; }

// The setting made four rows of three integers, so every cell the menu touches exists.
Dynamic& hsvCell(int32_t row, int32_t column) {
    Dynamic& rows = ClientPrefs::arrowHSV;
    // Returns a reference into ClientPrefs::arrowHSV, so assigning to it changes the setting.
    // Missing or mistyped rows are filled with zeros on the way; the indexes aren't checked and
    // must be 0 to 3 and 0 to 2.
    if (!rows.isArray() && !rows.isList()) rows = Dynamic::array();
    auto& items = rows.arr().items;
    while (int32_t(items.size()) < kRows) items.push_back(Dynamic::array({Dynamic(0), Dynamic(0), Dynamic(0)}));
    Dynamic& r = items[size_t(row)];
    if (!r.isArray() && !r.isList()) r = Dynamic::array({Dynamic(0), Dynamic(0), Dynamic(0)});
    auto& cells = r.arr().items;
    while (cells.size() < 3) cells.push_back(Dynamic(0));
    return cells[size_t(column)];
}

int32_t hsvValue(int32_t row, int32_t column) {
    const Dynamic& v = hsvCell(row, column);
    return v.isNumber() ? int32_t(std::floor(v.asFloat() + 0.5)) : 0;
}

}  // namespace

NotesSubState::NotesSubState() {
    auto bg = menuBackground();
    add(bg.get());

    blackBG = runtime::make<lumen::LumSprite>(posX - 25, 0);
    blackBG->makeGraphic(870, 200, int32_t(0xFF000000));
    blackBG->set_alpha(0.4);
    add(blackBG.get());

    grpNotes = runtime::make<lumen::LumTypedGroup<lumen::LumSprite>>();
    add(grpNotes.get());
    grpNumbers = runtime::make<lumen::LumTypedGroup<Alphabet>>();
    add(grpNumbers.get());

    runtime::Ref<lumen::LumAtlasFrames> atlas = Paths::getSparrowAtlas("NOTE_assets");
    for (int32_t i = 0; i < kRows; ++i) {
        const double y = rowY(i);
        for (int32_t c = 0; c < 3; ++c) {
            // Numbers are added row by row, three to a row, and numberAt relies on that order: row
            // 2, column 1 is member 2 * 3 + 1 = 7.
            auto number = runtime::make<Alphabet>(posX + 250 + 225 * c, y + 60, std::to_string(hsvValue(i, c)), true);
            grpNumbers->add(number.get());
        }
        auto note = runtime::make<lumen::LumSprite>(posX, y);
        if (atlas) {
            note->set_frames(atlas.get());
            note->animation->addByPrefix("idle", kPrefixes[i]);
            note->animation->play(std::string("idle"));
        } else {
            note->makeGraphic(150, 150, int32_t(0xFFFFFFFF));
        }
        note->set_antialiasing(ClientPrefs::globalAntialiasing);
        grpNotes->add(note.get());

        // Each note gets its own ColorSwap, since a shared one would tint the lanes alike.
        // shaderArray is indexed by row.
        auto swap = runtime::make<ColorSwap>();
        note->setShader(swap->shader.get());
        swap->setFromHSV(hsvValue(i, 0), hsvValue(i, 1), hsvValue(i, 2));
        shaderArray.push_back(swap);
    }

    hsbText = runtime::make<Alphabet>(0, 0, "Hue    Saturation  Brightness", false);
    hsbText->set_scaleX(0.6);
    hsbText->set_scaleY(0.6);
    hsbText->set_x(posX + 560);
    add(hsbText.get());

    // Run last because it places blackBG and hsbText by the selected note and dims the rest.
    changeSelection();
}

NotesSubState::~NotesSubState() = default;

Alphabet* NotesSubState::numberAt(int32_t row, int32_t column) const {
    const size_t index = size_t(row * 3 + column);
    return index < grpNumbers->members.size() ? grpNumbers->members[index].get() : nullptr;
}

void NotesSubState::applyToShader(int32_t row, int32_t column, int32_t value) {
    if (row < 0 || row >= int32_t(shaderArray.size())) return;
    ColorSwap& swap = *shaderArray[size_t(row)];
    if (column == 0) swap.set_hue(value / 360.0);
    else if (column == 1) swap.set_saturation(value / 100.0);
    else swap.set_brightness(value / 100.0);
}

void NotesSubState::changeSelection(int32_t change) {
    curSelected += change;
    if (curSelected < 0) curSelected = kRows - 1;
    if (curSelected >= kRows) curSelected = 0;

    // Loading curValue before updateValue keeps the last cell's value from being written into this
    // one. A stored value past its limit is clamped and written back by the mere visit.
    curValue = hsvValue(curSelected, typeSelected);
    updateValue();

    for (const auto& number : grpNumbers->members) number->set_alpha(0.6);
    if (Alphabet* selected = numberAt(curSelected, typeSelected)) selected->set_alpha(1);

    int32_t i = 0;
    for (const auto& note : grpNotes->members) {
        note->set_alpha(0.6);
        note->scale.set(0.75, 0.75);
        if (i == curSelected) {
            note->set_alpha(1);
            note->scale.set(1, 1);
            hsbText->set_y(note->y - 70);
            blackBG->set_y(note->y - 20);
        }
        ++i;
    }
    playMenuSound("scrollMenu");
}

void NotesSubState::changeType(int32_t change) {
    typeSelected += change;
    if (typeSelected < 0) typeSelected = 2;
    if (typeSelected > 2) typeSelected = 0;

    curValue = hsvValue(curSelected, typeSelected);
    updateValue();

    for (const auto& number : grpNumbers->members) number->set_alpha(0.6);
    if (Alphabet* selected = numberAt(curSelected, typeSelected)) selected->set_alpha(1);
}

void NotesSubState::updateValue(double change) {
    // curValue keeps its fraction so that slow holds add up: 50 a second at 60 frames is about
    // 0.83 a frame. The limit is tested on the rounded value, so in a column limited to 100, 100.4
    // rounds to 100 and passes, while 100.5 becomes 101 and is set back to 100.
    if (!std::isnan(change)) curValue += change;
    const int32_t limit = limitOf(typeSelected);
    double rounded = std::floor(curValue + 0.5);
    if (rounded < -limit) curValue = -limit;
    else if (rounded > limit) curValue = limit;
    const int32_t value = int32_t(std::floor(curValue + 0.5));

    hsvCell(curSelected, typeSelected) = Dynamic(value);
    applyToShader(curSelected, typeSelected, value);

    if (Alphabet* text = numberAt(curSelected, typeSelected)) {
        text->set_text(std::to_string(value));
        // Right-aligned on the column: the text moves left by its extra letters.
        const double shift = 20.0 * (double(text->letters.size()) - 1) + (value < 0 ? 10 : 0);
        // A lone digit isn't moved; "-25" has three letters and a minus sign, so it shifts by 20 *
        // 2 + 10 = 50.
        for (const auto& letter : text->letters) letter->offset.setX(letter->offset.x() + shift);
    }
}

void NotesSubState::resetValue(int32_t selected, int32_t type) {
    // Scripts can call this with any indexes, so they are checked here, as hsvCell doesn't do it.
    if (selected < 0 || selected >= kRows || type < 0 || type > 2) return;
    curValue = 0;
    hsvCell(selected, type) = Dynamic(0);
    applyToShader(selected, type, 0);
    if (Alphabet* text = numberAt(selected, type)) text->set_text("0");
}

void NotesSubState::update(double elapsed) {
    Controls* c = get_controls();
    if (!c) {
        MusicBeatSubstate::update(elapsed);
        return;
    }
    if (!changingNote) {
        if (c->get_UI_UP_P()) {
            changeSelection(-1);
            playMenuSound("scrollMenu");
        }
        if (c->get_UI_DOWN_P()) {
            changeSelection(1);
            playMenuSound("scrollMenu");
        }
        if (c->get_UI_LEFT_P()) {
            changeType(-1);
            playMenuSound("scrollMenu");
        }
        if (c->get_UI_RIGHT_P()) {
            changeType(1);
            playMenuSound("scrollMenu");
        }
        if (c->get_RESET()) {
            for (int32_t column = 0; column < 3; ++column) resetValue(curSelected, column);
            playMenuSound("scrollMenu");
        }
        // nextAccept counts down by one per update and holds off accept until it runs out, so the
        // press that opened the menu isn't taken as a pick.
        if (c->get_ACCEPT() && nextAccept <= 0) {
            playMenuSound("scrollMenu");
            changingNote = true;
            holdTime = 0;
            // The other numbers and notes are hidden while one is edited; changeSelection brings
            // their alphas back when the edit ends.
            for (int32_t i = 0; i < int32_t(grpNumbers->members.size()); ++i)
                grpNumbers->members[size_t(i)]->set_alpha(i == curSelected * 3 + typeSelected ? 1 : 0);
            for (int32_t i = 0; i < int32_t(grpNotes->members.size()); ++i)
                grpNotes->members[size_t(i)]->set_alpha(i == curSelected ? 1 : 0);
            // Returning here keeps this same accept from reaching the check at the bottom, which
            // would end the edit in the frame it began.
            MusicBeatSubstate::update(elapsed);
            return;
        }
    } else {
        const bool released = c->get_UI_LEFT_R() || c->get_UI_RIGHT_R();
        // Below half a second a press moves the value by exactly 1; holding the key adds up time
        // toward the repeat.
        if (holdTime < 0.5) {
            if (c->get_UI_LEFT_P()) {
                updateValue(-1);
                playMenuSound("scrollMenu");
            } else if (c->get_UI_RIGHT_P()) {
                updateValue(1);
                playMenuSound("scrollMenu");
            } else if (c->get_RESET()) {
                resetValue(curSelected, typeSelected);
                playMenuSound("scrollMenu");
            }
            if (released) holdTime = 0;
            else if (c->get_UI_LEFT() || c->get_UI_RIGHT()) holdTime += elapsed;
        }
        // Not an else: the frame that takes the hold past half a second already repeats.
        if (holdTime >= 0.5) {
            // Both rates go from 0 to the limit in two seconds: 180 / 90 and 100 / 50.
            const double rate = typeSelected == 0 ? 90 : 50;
            if (c->get_UI_LEFT()) updateValue(-rate * elapsed);
            else if (c->get_UI_RIGHT()) updateValue(rate * elapsed);
            if (released) {
                playMenuSound("scrollMenu");
                holdTime = 0;
            }
        }
    }

    if (c->get_BACK() || (changingNote && c->get_ACCEPT())) {
        // Back during an edit just returns to the list with the value kept, and back in the list
        // closes the menu. changingNote is cleared after this test, since the choice depends on
        // it.
        if (changingNote) changeSelection();
        else close();
        changingNote = false;
        playMenuSound("cancelMenu");
    }
    if (nextAccept > 0) nextAccept -= 1;
    MusicBeatSubstate::update(elapsed);
}

void NotesSubState::destroy() {
    shaderArray.clear();
    MusicBeatSubstate::destroy();
}

}  // namespace options

RT_REFLECT(options::NotesSubState, "options.NotesSubState", MusicBeatSubstate) {
    using N = options::NotesSubState;
    using runtime::arg;
    b.constructor<>()
        // Indexes of the lane and the column the keys edit in the player's colours.
        .staticField("curSelected", &N::curSelected, runtime::within(0, options::kRows - 1))
        .staticField("typeSelected", &N::typeSelected, runtime::within(0, 2))
        .field("grpNotes", &N::grpNotes)
        .field("grpNumbers", &N::grpNumbers)
        .field(
            "shaderArray",
            [](N& n) {
                // Built anew on each read and without a setter, so a script can reach the
                // ColorSwaps, but adding to the list leaves the rows alone.
                Dynamic list = Dynamic::array();
                for (const auto& s : n.shaderArray) list.arr().items.push_back(Dynamic::instance(s.get()));
                return list;
            },
            nullptr)
        .field("curValue", &N::curValue, runtime::within(-options::limitOf(0), options::limitOf(0)))
        .field("holdTime", &N::holdTime)
        .field("nextAccept", &N::nextAccept)
        .field("blackBG", &N::blackBG)
        .field("hsbText", &N::hsbText)
        .field("posX", &N::posX)
        .field("changingNote", &N::changingNote)
        .method("changeSelection", &N::changeSelection, arg("change", 0))
        .method("changeType", &N::changeType, arg("change", 0))
        .method("updateValue", &N::updateValue, arg("change", 0.0))
        .method("resetValue", &N::resetValue, arg("selected"), arg("type"))
        .method("update", &N::update, arg("elapsed"));
}
