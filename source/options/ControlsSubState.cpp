/*
 * Shows the actions of the game with two keys each and lets the player rebind them or restore the
 * defaults. The length of a row in optionShit decides its kind: two strings make an action row,
 * one makes a heading, a gap or the reset row. grpInputs and grpInputsAlt hold one key text per
 * action row, in row order, and are rebuilt by reloadKeys after each change. update runs in two
 * modes, browsing and waiting for a key, and rebindingKey tells which.
 */
#include "source/options/ControlsSubState.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedText.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/InputFormatter.hpp"
#include "source/MenuSound.hpp"
#include "source/Paths.hpp"
#include "source/options/MenuBackground.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace options {

// Static, so the selected row and column outlast the screen and are found again when it is next
// opened. The first value is 1 because row 0 is a heading.
int32_t ControlsSubState::curSelected = 1;
bool ControlsSubState::curAlt = false;
// The label is also the mark of the reset row: the checks compare a row's text with it, so it has
// to equal the text that the constructor pushed.
std::string ControlsSubState::defaultKey = "Reset to Default Keys";

namespace {

constexpr double kBindOffsetX = 400;
constexpr double kBindAltOffsetX = 650;
constexpr double kBindOffsetY = -55;
constexpr double kWaitSeconds = 5;

// An action with fewer keys than columns yields NONE for the missing ones, so callers need no
// length check.
int32_t keyAt(const std::string& action, size_t column) {
    const std::vector<int32_t> keys = ClientPrefs::keysFor(action);
    return column < keys.size() ? keys[column] : int32_t(lumen::LumKey::NONE);
}

// A copy of the defaults down to each action's list, so binding a key later never changes
// what the next reset restores.
Dynamic copyOfDefaults() {
    Dynamic copy = Dynamic::stringMap();
    // Without a map of defaults the current bindings are returned, so a reset then leaves them as
    // they are.
    if (ClientPrefs::defaultKeys.kind() != runtime::Kind::StringMap) return ClientPrefs::keyBinds;
    for (const auto& [name, list] : ClientPrefs::defaultKeys.smap().items) {
        Dynamic keys = Dynamic::array();
        // The items are copied into a new array for each action. An entry that is not a list
        // becomes an empty one, which keyAt reads as NONE in both columns.
        if (list.isArray() || list.isList()) keys.arr().items = list.arr().items;
        copy.smap().items[name] = keys;
    }
    return copy;
}

}  // namespace

ControlsSubState::ControlsSubState()
    : optionShit{{"NOTES"},
                 {"Left", "note_left"},
                 {"Down", "note_down"},
                 {"Up", "note_up"},
                 {"Right", "note_right"},
                 {""},
                 {"UI"},
                 {"Left", "ui_left"},
                 {"Down", "ui_down"},
                 {"Up", "ui_up"},
                 {"Right", "ui_right"},
                 {""},
                 {"Reset", "reset"},
                 {"Accept", "accept"},
                 {"Back", "back"},
                 {"Pause", "pause"},
                 {""},
                 {"VOLUME"},
                 {"Mute", "volume_mute"},
                 {"Up", "volume_up"},
                 {"Down", "volume_down"},
                 {""},
                 {"DEBUG"},
                 {"Key 1", "debug_1"},
                 {"Key 2", "debug_2"}} {
    bg = menuBackground();
    add(bg.get());

    grpOptions = runtime::make<lumen::LumTypedGroup<Alphabet>>();
    add(grpOptions.get());

    optionShit.push_back({""});
    optionShit.push_back({defaultKey});

    for (int32_t i = 0; i < int32_t(optionShit.size()); ++i) {
        // The reset row is centred like a heading but can be selected, which is why the check is
        // asked twice with different flags. Only the first call counts the reset row among the
        // rows without keys.
        const bool centred = unselectableCheck(i, true);
        auto text = runtime::make<Alphabet>(200, 300, optionShit[size_t(i)][0], !unselectableCheck(i));
        text->isMenuItem = true;
        text->changeX = false;
        text->distancePerItem->y = 60;
        if (centred) {
            text->screenCenter(lumen::LumAxes::X);
            text->set_y(text->y - 55);
            text->startPosition->y -= 55;
        }
        // Rows are placed relative to the selected one, which has targetY 0. Snapping puts them
        // there at once, so a remembered selection far down the list does not start with a long
        // glide.
        text->targetY = i - curSelected;
        text->snapToPosition();
        grpOptions->add(text.get());
        // Comes after the snap, because the key texts take their first position from the row's.
        if (!centred) addBindTexts(text.get(), i);
    }
    // A change of 0 keeps the remembered row if it can be selected and otherwise moves on to the
    // next one that can. It also sets the first highlight.
    changeSelection();
}

ControlsSubState::~ControlsSubState() = default;

// True for rows the selection must skip, including an index outside the list. The reset row has
// one string like a heading, so it is tested first: it gives false by default and true when
// countResetRow is set, for callers that ask which rows lack key texts.
bool ControlsSubState::unselectableCheck(int32_t index, bool countResetRow) const {
    if (index < 0 || index >= int32_t(optionShit.size())) return true;
    const std::vector<std::string>& row = optionShit[size_t(index)];
    if (!row.empty() && row[0] == defaultKey) return countResetRow;
    return row.size() < 2;
}

// Adds one text to each of the two lists, so they grow in step. Rows must be passed in list order,
// because selectedKeyText finds a text by counting the action rows before it. Rows without an
// action are left out.
void ControlsSubState::addBindTexts(Alphabet* rowText, int32_t index) {
    if (!rowText || index < 0 || index >= int32_t(optionShit.size()) || optionShit[size_t(index)].size() < 2) return;
    const std::string& action = optionShit[size_t(index)][1];
    const struct {
        double offsetX;
        std::vector<runtime::Ref<AttachedText>>* list;
        size_t column;
    } columns[] = {{kBindOffsetX, &grpInputs, 0}, {kBindAltOffsetX, &grpInputsAlt, 1}};
    for (const auto& c : columns) {
        auto text = runtime::make<AttachedText>(InputFormatter::getKeyName(keyAt(action, c.column)), c.offsetX,
                                                kBindOffsetY, false, 1);
        // The position is set here as well as through the offsets given to the text, so it is in
        // place before its first update.
        text->setPosition(rowText->x + c.offsetX, rowText->y + kBindOffsetY);
        text->sprTracker = runtime::Ref<lumen::LumSprite>(rowText);
        c.list->push_back(text);
        add(text.get());
    }
}

std::string ControlsSubState::actionAt(int32_t index) const {
    if (index < 0 || index >= int32_t(optionShit.size()) || optionShit[size_t(index)].size() < 2) return {};
    return optionShit[size_t(index)][1];
}

bool ControlsSubState::isResetRow(int32_t index) const {
    if (index < 0 || index >= int32_t(optionShit.size())) return false;
    const std::vector<std::string>& row = optionShit[size_t(index)];
    return row.size() == 1 && row[0] == defaultKey;
}

// Turns the selected row into an index for the key text lists by counting the action rows above
// it. For row 7, the first under "UI", rows 1 to 4 count and the headings and the gap do not, so
// the result is 4.
int32_t ControlsSubState::getInputTextNum() const {
    int32_t num = 0;
    for (int32_t i = 0; i < curSelected && i < int32_t(optionShit.size()); ++i)
        if (optionShit[size_t(i)].size() > 1) ++num;
    return num;
}

// Null when the selected row has no matching text, so callers test the result before they use it.
AttachedText* ControlsSubState::selectedKeyText() const {
    const std::vector<runtime::Ref<AttachedText>>& list = curAlt ? grpInputsAlt : grpInputs;
    const int32_t num = getInputTextNum();
    return num >= 0 && num < int32_t(list.size()) ? list[size_t(num)].get() : nullptr;
}

// Dims all key texts first and then lights the selected row and its text in the active column.
// Headings get a new targetY too, so the whole list scrolls together, but their alpha is left
// alone. The text is found by the row it tracks, not by its index.
void ControlsSubState::highlight() {
    for (const auto& text : grpInputs) text->set_alpha(0.6);
    for (const auto& text : grpInputsAlt) text->set_alpha(0.6);
    const std::vector<runtime::Ref<AttachedText>>& column = curAlt ? grpInputsAlt : grpInputs;
    int32_t k = 0;
    for (const runtime::Ref<Alphabet>& row : grpOptions->members) {
        row->targetY = k - curSelected;
        if (!unselectableCheck(k)) {
            row->set_alpha(0.6);
            if (row->targetY == 0) {
                row->set_alpha(1);
                for (const auto& text : column)
                    if (text->sprTracker.get() == row.get()) {
                        text->set_alpha(1);
                        break;
                    }
            }
        }
        ++k;
    }
}

void ControlsSubState::changeSelection(int32_t change) {
    const int32_t count = int32_t(optionShit.size());
    if (count == 0) return;
    // Bounded: a list without a selectable row would otherwise spin.
    for (int32_t tries = 0; tries <= count; ++tries) {
        // Repeats the step until it meets a row that can be selected. Down from row 4 passes the
        // gap at 5 and the heading at 6 and stops at 7; up from row 1 passes the heading at 0,
        // wraps to 26 and stops on the reset row.
        curSelected += change;
        if (curSelected < 0) curSelected = count - 1;
        if (curSelected >= count) curSelected = 0;
        if (!unselectableCheck(curSelected)) break;
        // A step of 0 on a heading would test the same row again and again, so the search goes
        // downwards instead.
        if (change == 0) change = 1;
    }
    highlight();
    playMenuSound("scrollMenu");
}

// Switches the active column and swaps the brightness of the selected row's two texts, without
// going through the whole list as highlight does. On the reset row no text tracks the label, so
// only the column flag changes.
void ControlsSubState::changeAlt() {
    curAlt = !curAlt;
    Alphabet* selected = curSelected < int32_t(grpOptions->members.size())
                             ? grpOptions->members[size_t(curSelected)].get()
                             : nullptr;
    auto mark = [&](std::vector<runtime::Ref<AttachedText>>& list, bool on) {
        for (const auto& text : list)
            if (selected && text->sprTracker.get() == selected) {
                text->set_alpha(on ? 1 : 0.6);
                break;
            }
    };
    mark(grpInputs, !curAlt);
    mark(grpInputsAlt, curAlt);
    playMenuSound("scrollMenu");
}

void ControlsSubState::clearInputs(std::vector<runtime::Ref<AttachedText>>& list) {
    while (!list.empty()) {
        // This reference keeps the text alive after it leaves the list, since it still has to be
        // removed from the screen and destroyed.
        runtime::Ref<AttachedText> text = list.front();
        text->kill();
        list.erase(list.begin());
        remove(text.get(), true);
        text->destroy();
    }
}

// Both lists are emptied before they are refilled from the rows in order, which keeps their
// indices in line with getInputTextNum. The texts are new objects, so highlight has to run again;
// this also ends the hiding of the text whose key was being bound.
void ControlsSubState::reloadKeys() {
    clearInputs(grpInputs);
    clearInputs(grpInputsAlt);
    RT_TRACE(Dynamic("Reloaded keys: " + ClientPrefs::keyBinds.toString()));
    int32_t i = 0;
    for (const runtime::Ref<Alphabet>& row : grpOptions->members) {
        if (!unselectableCheck(i, true)) addBindTexts(row.get(), i);
        ++i;
    }
    highlight();
}

void ControlsSubState::update(double elapsed) {
    Controls* c = get_controls();
    if (!rebindingKey) {
        if (c) {
            if (c->get_UI_UP_P()) changeSelection(-1);
            if (c->get_UI_DOWN_P()) changeSelection(1);
            if (c->get_UI_LEFT_P() || c->get_UI_RIGHT_P()) changeAlt();
            if (c->get_BACK()) {
                ClientPrefs::reloadControls();
                close();
                playMenuSound("cancelMenu");
            }
            // The press is ignored until nextAccept, which falls by one with each update, has
            // reached 0.
            if (c->get_ACCEPT() && nextAccept <= 0) {
                if (isResetRow(curSelected)) {
                    ClientPrefs::setSetting("keyBinds", copyOfDefaults());
                    reloadKeys();
                    changeSelection();
                    playMenuSound("confirmMenu");
                } else if (!unselectableCheck(curSelected)) {
                    // The timer is cleared at the start of each wait, because a wait that ends
                    // with a bound key does not clear it.
                    bindingTime = 0;
                    rebindingKey = true;
                    // The old key is hidden while the screen waits. It comes back through
                    // reloadKeys once a key is bound, or through the timeout below.
                    if (AttachedText* text = selectedKeyText()) text->set_alpha(0);
                    playMenuSound("scrollMenu");
                }
            }
        }
    } else {
        // Waiting starts on the frame after the accept press, so that press is never bound.
        const int32_t key = LumG::keys ? LumG::keys->firstJustPressed() : int32_t(lumen::LumKey::NONE);
        if (key != lumen::LumKey::NONE) {
            const std::string action = actionAt(curSelected);
            // The action's two codes with the new one in its column (and not in the other),
            // bound only as the bindings' check takes them: an action the game knows.
            int32_t codes[2] = {keyAt(action, 0), keyAt(action, 1)};
            const size_t column = curAlt ? 1 : 0;
            codes[column] = key;
            // With keys A and B, pressing A for the second column gives NONE and A, so one action
            // never holds the same key twice.
            if (codes[1 - column] == key) codes[1 - column] = int32_t(lumen::LumKey::NONE);
            ClientPrefs::setBinding(action, Dynamic::array({Dynamic(codes[0]), Dynamic(codes[1])}));
            reloadKeys();
            playMenuSound("confirmMenu");
            rebindingKey = false;
        }
        bindingTime += elapsed;
        // Giving up leaves the bindings untouched, so showing the old text again is enough and no
        // reload is needed.
        if (bindingTime > kWaitSeconds) {
            if (AttachedText* text = selectedKeyText()) text->set_alpha(1);
            playMenuSound("scrollMenu");
            rebindingKey = false;
            bindingTime = 0;
        }
    }
    if (nextAccept > 0) nextAccept -= 1;
    MusicBeatSubstate::update(elapsed);
}

void ControlsSubState::destroy() {
    grpInputs.clear();
    grpInputsAlt.clear();
    MusicBeatSubstate::destroy();
}

}  // namespace options

RT_REFLECT(options::ControlsSubState, "options.ControlsSubState", MusicBeatSubstate) {
    using C = options::ControlsSubState;
    using runtime::arg;
    // Builds the getter for either text list from a pointer to the member. The script gets a new
    // array on each read, so changes to that array do not reach the list here.
    auto textList = [](std::vector<runtime::Ref<AttachedText>> C::*member) {
        return [member](C& c) {
            Dynamic list = Dynamic::array();
            for (const auto& t : c.*member) list.arr().items.push_back(Dynamic::instance(t.get()));
            return list;
        };
    };
    b.constructor<>()
        .staticField("curSelected", &C::curSelected)
        .staticField("curAlt", &C::curAlt)
        .staticField("defaultKey", &C::defaultKey)
        .field(
            "optionShit",
            [](C& c) {
                Dynamic rows = Dynamic::array();
                for (const auto& row : c.optionShit) {
                    Dynamic r = Dynamic::array();
                    for (const std::string& s : row) r.arr().items.push_back(Dynamic(s));
                    rows.arr().items.push_back(r);
                }
                return rows;
            },
            [](C& c, const Dynamic& v) {
                // A value that is not a list is ignored and the present rows stay, so the check
                // has to come before the clearing.
                if (!v.isArray() && !v.isList()) return;
                c.optionShit.clear();
                for (const Dynamic& r : v.arr().items) {
                    std::vector<std::string> row;
                    if (r.isArray() || r.isList())
                        for (const Dynamic& s : r.arr().items) row.push_back(s.toString());
                    // An item that is not a list still adds an empty row, so the rows after it
                    // keep their index; unselectableCheck then treats it as one to skip.
                    c.optionShit.push_back(row);
                }
            })
        .field("bg", &C::bg)
        .field("grpOptions", &C::grpOptions)
        .field("grpInputs", textList(&C::grpInputs), nullptr)
        .field("grpInputsAlt", textList(&C::grpInputsAlt), nullptr)
        .field("rebindingKey", &C::rebindingKey)
        .field("nextAccept", &C::nextAccept)
        .field("bindingTime", &C::bindingTime)
        .method("changeSelection", &C::changeSelection, arg("change", 0))
        .method("changeAlt", &C::changeAlt)
        .method("getInputTextNum", &C::getInputTextNum)
        .method("reloadKeys", &C::reloadKeys)
        .method("unselectableCheck", &C::unselectableCheck, arg("num"), arg("checkDefaultKey", false))
        .method("addBindTexts", &C::addBindTexts, arg("optionText"), arg("num"))
        .method("update", &C::update, arg("elapsed"));
}
