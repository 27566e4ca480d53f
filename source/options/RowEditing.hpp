#pragma once
// The steps every list of setting rows shares: editing the selected row by keys (toggle,
// step, hold to scroll, cycle a choice, reset), the selection highlight and the check boxes.
// Templates over the row type, since the settings rows and the gameplay-changer rows are two
// classes with the same members.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "runtime/Dynamic.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedText.hpp"
#include "source/CheckboxThingie.hpp"
#include "source/Controls.hpp"
#include "source/MenuSound.hpp"

namespace options::rows {

inline bool isTrue(const runtime::Dynamic& v) { return v.isBool() && v.asBool(); }

// The value within the row's bounds; a null bound does not bound.
template <class Row>
double clamped(const Row& row, double value) {
    if (row.minValue.isNumber() && row.minValue.asFloat() > value) return row.minValue.asFloat();
    if (row.maxValue.isNumber() && row.maxValue.asFloat() < value) return row.maxValue.asFloat();
    return value;
}

// An int row takes the nearest whole number, any other the value at its decimals.
template <class Row>
void writeNumber(Row& row, double value) {
    if (row.get_type() == "int") row.setValue(runtime::Dynamic(int32_t(std::floor(value + 0.5))));
    else row.setValue(runtime::Dynamic::floatExact(lumen::LumMath::roundDecimal(value, row.decimals)));
}

// The choice before or after the row's, wrapping around.
template <class Row>
int32_t nextChoice(const Row& row, bool back) {
    const int32_t count = row.optionCount();
    int32_t index = back ? row.curOption - 1 : row.curOption + 1;
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    return index;
}

// A choice row moves to the choice before or after, wrapping around.
template <class Row>
void stepChoice(Row& row, bool back) {
    const int32_t index = nextChoice(row, back);
    row.curOption = index;
    row.setValue(row.optionAt(index));
}

// A number row moves one step; the held value starts from the result.
template <class Row>
void stepNumber(Row& row, double step, double& holdValue) {
    holdValue = clamped(row, row.getValue().toFloat() + step);
    if (row.get_type() == "int") {
        holdValue = std::floor(holdValue + 0.5);
        row.setValue(runtime::Dynamic(int32_t(holdValue)));
    } else {
        holdValue = lumen::LumMath::roundDecimal(holdValue, row.decimals);
        row.setValue(runtime::Dynamic::floatExact(holdValue));
    }
}

// A row back at its default, its text and choice index with it; the caller runs its hook.
template <class Menu, class Row>
void resetRow(Menu& menu, Row& row) {
    row.setValue(row.defaultValue);
    if (row.get_type() != "bool") {
        if (row.get_type() == "string") row.curOption = row.optionIndex(row.getValue());
        menu.updateTextFrom(&row);
    }
}

// The selected label at full alpha, the others dimmed, each label's place relative to it.
inline void highlight(lumen::LumTypedGroup<Alphabet>& labels, lumen::LumTypedGroup<AttachedText>& texts,
                      int32_t selected) {
    int32_t k = 0;
    for (const runtime::Ref<Alphabet>& label : labels.members) {
        label->targetY = k - selected;
        label->set_alpha(label->targetY == 0 ? 1.0 : 0.6);
        ++k;
    }
    for (const runtime::Ref<AttachedText>& text : texts.members) text->set_alpha(text->ID == selected ? 1.0 : 0.6);
}

// Every box shows the value of the row its ID names.
template <class Row>
void reloadCheckboxes(lumen::LumTypedGroup<CheckboxThingie>& boxes, const std::vector<runtime::Ref<Row>>& rows) {
    for (const runtime::Ref<CheckboxThingie>& box : boxes.members) {
        const int32_t id = box->ID;
        const bool on = id >= 0 && id < int32_t(rows.size()) && isTrue(rows[size_t(id)]->getValue());
        box->set_daValue(on);
    }
}

// Letting go after scrolling by a held key ends with a tick.
inline void clearHold(double& holdTime) {
    if (holdTime > 0.5) playMenuSound("scrollMenu");
    holdTime = 0;
}

// One frame of key handling on the selected row. The menu's own steps come in as callables:
// press(row, left, leftPressed) for one step, hold(row, left, elapsed) for scrolling by a
// held key, reset() for every row back at its default.
template <class Menu, class Row, class Press, class Hold, class Reset>
void editRow(Menu& menu, Row& row, Controls& c, double elapsed, Press press, Hold hold, Reset reset) {
    const std::string type = row.get_type();
    if (type == "bool") {
        if (c.get_ACCEPT()) {
            playMenuSound("scrollMenu");
            row.setValue(runtime::Dynamic(!isTrue(row.getValue())));
            row.change();
            menu.reloadCheckboxes();
        }
    } else {
        const bool left = c.get_UI_LEFT(), right = c.get_UI_RIGHT();
        if (left || right) {
            const bool leftP = c.get_UI_LEFT_P();
            const bool pressed = leftP || c.get_UI_RIGHT_P();
            if (pressed) {
                press(row, left, leftP);
                menu.updateTextFrom(&row);
                row.change();
                playMenuSound("scrollMenu");
            } else if (menu.holdTime > 0.5 && type != "string") {
                hold(row, left, elapsed);
                menu.updateTextFrom(&row);
                row.change();
            }
            if (type != "string") menu.holdTime += elapsed;
        } else if (c.get_UI_LEFT_R() || c.get_UI_RIGHT_R()) {
            menu.clearHold();
        }
    }
    if (c.get_RESET()) reset();
}

}  // namespace options::rows
