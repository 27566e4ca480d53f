// The chart editor's Events tab: the events it knows (built-in rows, then the descriptions
// found in the mod folders) and the editing of the selected event row, one triple shown at a time.

#include <set>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"  // the drop-down's default panel argument
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "lumen/ui/LumButtonEvent.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Trace.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"

namespace editors {

using runtime::Dynamic;

// Fills the Events tab and edits the event row that is selected in the chart. Events are rows of
// name and description in eventStuff, and the drop-down's ids are positions in that list. A
// selected chart row keeps a list of triples at element 1, and curEventSelected says which triple
// is shown. Choosing, adding and removing events change those shared lists directly, so the chart
// itself changes with no copy to write back. Adding, removing and stepping all pass through
// changeEventSelected(), which keeps the index in range and refreshes the label and the fields.
std::vector<std::vector<std::string>> ChartingState::builtInEvents() {
    return {
        {"", "Nothing. Yep, that's right."},
        {"Dadbattle Spotlight", "Used in Rad Ivedad,\nValue 1: 0/1 = ON/OFF,\n2 = Target Dad\n3 = Target BF"},
        {"Hey!",
         "Plays the \"Hey!\" animation from Ruzizod,\nValue 1: BF = Only Boyfriend, GF = Only Girlfriend,\n"
         "Something else = Both.\nValue 2: Custom animation duration,\nleave it blank for 0.6s"},
        {"Set GF Speed",
         "Sets GF head bopping speed,\nValue 1: 1 = Normal speed,\n2 = 1/2 speed, 4 = 1/4 speed etc.\n"
         "Used on Fresh during the beatbox parts.\n\nWarning: Value must be integer!"},
        {"Philly Glow", "Exclusive to Week 3\nValue 1: 0/1/2 = OFF/ON/Reset Gradient\n \nNo, i won't add it to other weeks."},
        {"Kill Henchmen", "For Mom's songs, don't use this please, i love them :("},
        {"Add Camera Zoom",
         "Used on MILF on that one \"hard\" part\nValue 1: Camera zoom add (Default: 0.015)\n"
         "Value 2: UI zoom add (Default: 0.03)\nLeave the values blank if you want to use Default."},
        {"BG Freaks Expression", "Should be used only in \"school\" Stage!"},
        {"Trigger BG Ghouls", "Should be used only in \"schoolEvil\" Stage!"},
        {"Play Animation",
         "Plays an animation on a Character,\nonce the animation is completed,\nthe animation changes to Idle\n\n"
         "Value 1: Animation to play.\nValue 2: Character (Dad, BF, GF)"},
        {"Camera Follow Pos",
         "Value 1: X\nValue 2: Y\n\nThe camera won't change the follow point\nafter using this, for getting it back\n"
         "to normal, leave both values blank."},
        {"Alt Idle Animation",
         "Sets a specified suffix after the idle animation name.\nYou can use this to trigger 'idle-alt' if you set\n"
         "Value 2 to -alt\n\nValue 1: Character to set (Dad, BF or GF)\nValue 2: New suffix (Leave it blank to disable)"},
        {"Screen Shake",
         "Value 1: Camera shake\nValue 2: HUD shake\n\nEvery value works as the following example: \"1, 0.05\".\n"
         "The first number (1) is the duration.\nThe second number (0.05) is the intensity."},
        {"Change Character", "Value 1: Character to change (Dad, BF, GF)\nValue 2: New character's name"},
        {"Change Scroll Speed",
         "Value 1: Scroll Speed Multiplier (1 is default)\nValue 2: Time it takes to change fully in seconds."},
        {"Set Property", "Value 1: Variable name\nValue 2: New value"},
    };
}

// A plain text button as the tab sizes it: w by h (a square as high as itself when w is 0),
// its 12-point label moved left in every state.
static runtime::Ref<lumen::LumButton> eventButton(double x, double y, const char* label,
                                                  lumen::LumButtonEvent::Callback onClick, double w, double h) {
    auto button = runtime::make<lumen::LumButton>(x, y, std::string(label), std::move(onClick));
    // With no width the button becomes a square of its natural height, and the h passed in is
    // ignored.
    if (w <= 0) w = h = button->get_height();
    button->setGraphicSize(int32_t(w), int32_t(h));
    // The hitbox has to follow the new size here, because the next buttons are placed from this
    // one's width and height.
    button->updateHitbox();
    button->textLabel()->set_size(12);
    ChartingState::setAllLabelsOffset(button.get(), -30, 0);
    return button;
}

// Needs eventStuff to hold its first rows already, since row 0 is read below. The descriptions
// found are appended, so a second call would append them again.
void ChartingState::addEventsUI() {
    auto tab_group_event = runtime::make<lumen::LumUI>(nullptr, UI_box.get());
    tab_group_event->name = "Events";

    std::set<std::string> eventPushedMap;
    for (const std::string& folder : customFolders("custom_events/")) {
        for (const std::string& file : filesEndingIn(folder, ".txt")) {
            if (file == "readme.txt") continue;
            // Cuts the four characters of ".txt": "Flash.txt" becomes the event "Flash".
            const std::string name = file.substr(0, file.size() - 4);
            // When two folders hold a file of the same name, the first one that can be read wins.
            if (eventPushedMap.count(name)) continue;
            std::string description, error;
            if (!runtime::readWholeFile(folder + file, description, error)) {
                RT_TRACE("The event description " + folder + file + " cannot be read: " + error);
                // The name is not marked as taken, so a file of the same name in a later folder
                // can still supply it.
                continue;
            }
            eventPushedMap.insert(name);
            eventStuff.push_back({name, description});
        }
    }

    descText = runtime::make<lumen::LumText>(20, 200, 0, eventStuff[0][0]);

    std::vector<std::string> leEvents;
    // Same order and length as eventStuff, with nothing skipped. onEventChosen() turns the chosen
    // id back into a row of eventStuff, so sorting or filtering just this list would select the
    // wrong events.
    for (const auto& row : eventStuff) leEvents.push_back(row[0]);

    auto text = runtime::make<lumen::LumText>(20, 30, 0, std::string("Event:"));
    tab_group_event->add(text.get());
    eventDropDown = runtime::make<LumUIDropDownMenuCustom>(20, 50, LumUIDropDownMenuCustom::makeStrIdLabelArray(leEvents, true),
                                                           [this](const std::string& id) { onEventChosen(id); });
    blockPressWhileScrolling.push_back(eventDropDown);

    auto text1 = runtime::make<lumen::LumText>(20, 90, 0, std::string("Value 1:"));
    tab_group_event->add(text1.get());
    value1InputText = runtime::make<lumen::LumUIInputText>(20, 110, 100, std::string());
    // The value fields and the drop-down are entered in the editor's shared blocking lists; a new
    // text field in this tab needs the same.
    blockPressWhileTypingOn.push_back(value1InputText);

    auto text2 = runtime::make<lumen::LumText>(20, 130, 0, std::string("Value 2:"));
    tab_group_event->add(text2.get());
    value2InputText = runtime::make<lumen::LumUIInputText>(20, 150, 100, std::string());
    blockPressWhileTypingOn.push_back(value2InputText);

    // The four buttons form a chain: each is placed from the one before it, and the later three
    // copy its size. The zeros ask for the square form, so this first button sets the size of the
    // row.
    auto removeButton = eventButton(eventDropDown->x + eventDropDown->get_width() + 10, eventDropDown->y, "-",
                                    [this] { removeShownEvent(); }, 0, 0);
    removeButton->set_color(int32_t(0xFFFF0000));
    removeButton->label->set_color(int32_t(0xFFFFFFFF));
    tab_group_event->add(removeButton.get());

    auto addButton = eventButton(removeButton->x + removeButton->get_width() + 10, removeButton->y, "+",
                                 [this] { addEventToRow(); }, removeButton->get_width(), removeButton->get_height());
    addButton->set_color(int32_t(0xFF008000));
    addButton->label->set_color(int32_t(0xFFFFFFFF));
    tab_group_event->add(addButton.get());

    auto moveLeftButton = eventButton(addButton->x + addButton->get_width() + 20, addButton->y, "<",
                                      [this] { changeEventSelected(-1); }, addButton->get_width(),
                                      addButton->get_height());
    tab_group_event->add(moveLeftButton.get());

    auto moveRightButton = eventButton(moveLeftButton->x + moveLeftButton->get_width() + 10, moveLeftButton->y, ">",
                                       [this] { changeEventSelected(1); }, moveLeftButton->get_width(),
                                       moveLeftButton->get_height());
    tab_group_event->add(moveRightButton.get());

    // The text box starts 100 left of the "+" button. With buttons 20 wide, ">" lies 20 + 20 + 20
    // + 10 = 70 to the right of "+", so the box is 70 + 186 = 256 wide.
    selectedEventText = runtime::make<lumen::LumText>(addButton->x - 100, addButton->y + addButton->get_height() + 6,
                                                      (moveRightButton->x - addButton->x) + 186,
                                                      std::string("Selected Event: None"));
    selectedEventText->set_alignment("center");
    tab_group_event->add(selectedEventText.get());

    tab_group_event->add(descText.get());
    tab_group_event->add(value1InputText.get());
    tab_group_event->add(value2InputText.get());
    tab_group_event->add(eventDropDown.get());

    UI_box->addGroup(tab_group_event.get());
}

void ChartingState::onEventChosen(const std::string& id) {
    // The id is a position written as text: "3" means eventStuff[3]. A number outside the list
    // leaves the description and the chart's event name as they were.
    const int32_t selectedEvent = runtime::parseIntPrefix(id);
    if (selectedEvent >= 0 && selectedEvent < int32_t(eventStuff.size()))
        descText->set_text(eventStuff[size_t(selectedEvent)][1]);
    // The description has already changed by now, so events can be browsed with nothing selected
    // in the chart.
    if (curSelectedNote.isNull()) return;
    if (eventRowSelected()) {
        const Dynamic shown = rows::at(rows::at(curSelectedNote, 1), curEventSelected);
        // Element 0 of a triple is the event's name. The triple is shared with the chart, so
        // setting it here edits the chart; a shown value that is no list is skipped.
        if (rows::items(shown) && selectedEvent >= 0 && selectedEvent < int32_t(eventStuff.size()))
            shown.arr().set(0, Dynamic(eventStuff[size_t(selectedEvent)][0]));
    }
    updateGrid();
}

// Takes the first element that is that very value out of a list.
static void removeFirst(std::vector<Dynamic>* list, const Dynamic& value) {
    if (!list) return;
    // Compares which value it is, not what it contains: two blank triples look alike, yet just the
    // one shown must go. Erasing makes the iterator invalid, so the function returns at once.
    for (auto it = list->begin(); it != list->end(); ++it)
        if (it->identity() == value.identity()) {
            list->erase(it);
            return;
        }
}

void ChartingState::removeShownEvent() {
    if (!eventRowSelected()) return;
    const Dynamic triples = rows::at(curSelectedNote, 1);
    // A row is not kept without events: taking its last triple removes the whole row from the
    // song's events and clears the selection. A row whose list is already empty or missing goes
    // the same way.
    if (rows::length(triples) < 2) {
        removeFirst(rows::items(rows::field(_song, "events")), curSelectedNote);
        curSelectedNote = Dynamic();
    } else {
        removeFirst(rows::items(triples), rows::at(triples, curEventSelected));
    }

    // Steps back to the triple before the removed one: taking index 2 of three leaves two and
    // shows index 1. Taking index 0 gives -1, which becomes 0 and so shows the triple that moved
    // up.
    --curEventSelected;
    if (curEventSelected < 0) {
        curEventSelected = 0;
    } else if (!curSelectedNote.isNull()) {
        // Counted again after the removal, so an index that was already too high is brought down
        // to the last triple.
        const int32_t n = int32_t(rows::length(rows::at(curSelectedNote, 1)));
        if (curEventSelected >= n) curEventSelected = n - 1;
    }
    changeEventSelected();
    updateGrid();
}

void ChartingState::addEventToRow() {
    if (!eventRowSelected()) return;
    Dynamic triples = rows::at(curSelectedNote, 1);
    if (!rows::items(triples)) {
        // A chart file's row without a list of triples gets one to add to.
        triples = Dynamic::array();
        // The new list has to be stored in the row; otherwise the triple added below would go into
        // a list the chart does not hold.
        curSelectedNote.arr().set(1, triples);
    }
    triples.arr().items.push_back(Dynamic::array({Dynamic(""), Dynamic(""), Dynamic("")}));
    // The triple must be in the list before the step, as the step wraps at the list's length. From
    // the last of two, index 1 moves to 2, the new one. In a row that was empty, 0 + 1 reaches the
    // length 1 and wraps to 0, again the new one.
    changeEventSelected(1);
    updateGrid();
}

// Moves the shown triple by change and wraps around: with three triples, +1 from index 2 goes to
// 0, and -1 from index 0 goes to 2.
void ChartingState::changeEventSelected(int32_t change) {
    if (eventRowSelected()) {
        const int32_t n = int32_t(rows::length(rows::at(curSelectedNote, 1)));
        curEventSelected += change;
        if (curEventSelected < 0) curEventSelected = n - 1;
        else if (curEventSelected >= n) curEventSelected = 0;
        // A row without triples (only a chart file makes one) shows nothing.
        if (curEventSelected < 0) curEventSelected = 0;
        // The label counts from 1 while the index counts from 0: index 0 of three reads "1 / 3".
        // An empty row reads "0 / 0".
        selectedEventText->set_text("Selected Event: " + std::to_string(n > 0 ? curEventSelected + 1 : 0) + " / " +
                                    std::to_string(n));
    } else {
        // Back to the first triple, so an index left from a longer row does not carry over to the
        // next one selected.
        curEventSelected = 0;
        selectedEventText->set_text("Selected Event: None");
    }
    // Comes last because the fields are to show the triple that the index now points to.
    updateNoteUI();
}

// Joins the names of a row's triples, as in "Hey!, Screen Shake". A value that is no list gives an
// empty string.
std::string ChartingState::getEventName(const Dynamic& names) {
    std::string retStr;
    const auto* triples = rows::items(names);
    for (size_t i = 0; triples && i < triples->size(); ++i) {
        if (i > 0) retStr += ", ";
        retStr += rows::at((*triples)[i], 0).toString();
    }
    return retStr;
}

}  // namespace editors
