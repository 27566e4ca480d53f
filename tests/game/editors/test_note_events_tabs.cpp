// The chart editor's Note and Events tabs and its widget event hook, in a real window: the
// note types and events listed from a small mod tree, the selection shown in both tabs, the
// event row's triples added, removed and stepped through, and each widget writing its chart key.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/editors/ChartEditorFixture.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "lumen/ui/LumButtonEvent.hpp"
#include "runtime/Reflect.hpp"
#include "source/Conductor.hpp"
#include "source/HealthIcon.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Paths.hpp"
#include "source/editors/ChartingState.hpp"

namespace {

namespace fs = std::filesystem;
using editors::ChartingState;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

// Relative paths land under the working directory, which is the one the mod trees below are built
// in. Missing parent folders are made first, because opening an ofstream creates a file but never
// a folder. Binary mode keeps "\n" as one byte, so the description texts compare equal on each
// platform.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The labels in drop-down order, so an index here is the position that onClickItem takes. A
// missing list gives an empty vector, and a button without a label gives "?" instead of being
// skipped, which keeps the later indices aligned.
std::vector<std::string> labelsOf(const LumUIDropDownMenuCustom& d) {
    std::vector<std::string> labels;
    for (const auto& b : d.list.value_or(LumUIDropDownMenuCustom::Buttons::value_type()))
        labels.push_back(b->getLabel() ? b->getLabel()->text : "?");
    return labels;
}

// One event as the chart stores it: name at index 0, value 1 at index 1, value 2 at index 2, all
// strings.
Dynamic triple(const char* name, const char* v1, const char* v2) {
    return Dynamic::array({Dynamic(name), Dynamic(v1), Dynamic(v2)});
}

// An event row [time, triples] put into the chart's events.
Dynamic addEventRow(ChartingState& ed, double time, std::vector<Dynamic> triples) {
    // An event row has two elements and holds an array at index 1, where a note row holds its lane
    // number. Several tests below depend on the length staying 2.
    Dynamic row = Dynamic::array({Dynamic(time), Dynamic::array(std::move(triples))});
    Dynamic events = Reflect::field(ed._song, "events");
    // A chart without an event list gets one. The new array must be set into the song as well, or
    // the row would be pushed to a list that the editor does not see.
    if (!events.isArray()) {
        events = Dynamic::array();
        Reflect::setField(ed._song, "events", events);
    }
    // The Dynamic handles share their array. The push therefore reaches the chart, and a test that
    // keeps the returned row sees what the editor later writes into it.
    events.arr().items.push_back(row);
    return row;
}

// Puts a note row into the section the editor currently shows, whatever its time says. Without a
// type the row ends after the hold, at length 3; with one, even the empty string, the type's name
// sits at index 3 and the length is 4.
Dynamic addNoteRow(ChartingState& ed, double time, int lane, double sus, Dynamic type = Dynamic()) {
    Dynamic row = charttest::noteRow(time, lane, sus, type);
    Reflect::field(Reflect::field(ed._song, "notes").arr().get(ChartingState::curSec), "sectionNotes")
        .arr().items.push_back(row);
    return row;
}

// What a pick of a drawn row leaves behind: the row selected, its event shown, both tabs filled.
void select(ChartingState& ed, const Dynamic& row, int event = 0) {
    // Both fields are set before changeEventSelected runs, since it fills the tabs from them.
    // Called without a step it keeps the index given here, while changeEventSelected(1) moves on
    // by one.
    ed.curSelectedNote = row;
    ed.curEventSelected = event;
    ed.changeEventSelected();
}

class EditorTabs : public charttest::ChartEditorWindow {
protected:
    // A pixel of a picture at the game's own size.
    static uint32_t px(const platform::BitmapData& s, double x, double y) { return s.getPixel32(int(x), int(y)); }
    // Whether a box of such a picture holds a dark (text) pixel.
    static bool anyDark(const platform::BitmapData& s, double x, double y, double w, double h) {
        // Steps pixel by pixel and stops at the first one whose red, green and blue are all below
        // 90. A saturated colour such as pure red has one high channel and so does not count as
        // text.
        for (double py = y; py < y + h; ++py)
            for (double qx = x; qx < x + w; ++qx) {
                const uint32_t c = px(s, qx, py);
                if (((c >> 16) & 0xFF) < 90 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90) return true;
            }
        return false;
    }
    // Opens the editor with the named tab in front, then runs a frame with that tab shown. A null
    // editor is handed back as it is, so that the caller's ASSERT_NE reports the failure.
    ChartingState* openTab(const char* tab) {
        ChartingState* ed = openEditor();
        if (ed) ed->UI_box->showTabId(std::string(tab));
        frame();
        return ed;
    }
};

// A small mod tree: "mods/" itself, the current mod, a global mod, and a mod that is neither.
class EditorModTree : public EditorTabs {
protected:
    // The tree pairs entries that must be listed with near misses that must not be: a wrong
    // extension, a folder named like a file, a repeated name, and a mod outside the search. The
    // two list tests further down give the outcome.
    void fillFolder() override {
        EditorTabs::fillFolder();
        write("mods/custom_notetypes/Zeta.lua", "");
        write("mods/custom_notetypes/Hey!.lua", "");  // a built-in name: listed once
        write("mods/custom_notetypes/notes.txt", "");
        // A folder whose name ends in .lua: the name alone would pass for a note type, so this
        // shows that entries which are not files are passed over.
        fs::create_directories("mods/custom_notetypes/Folder.lua");
        write("mods/ModA/custom_notetypes/Alpha.lua", "");
        write("mods/ModA/custom_notetypes/Zeta.lua", "");  // found in an earlier folder
        write("mods/GlobalB/custom_notetypes/Beta.lua", "");
        // Omega may not turn up in the list. The refused global mod name below would resolve to
        // this folder, so its appearance would also show that the refusal failed.
        write("mods/Other/custom_notetypes/Omega.lua", "");

        // Lights.txt exists here and in ModA with different texts, so the description that is
        // shown tells which folder was used.
        write("mods/custom_events/Lights.txt", "lights from mods");
        write("mods/custom_events/readme.txt", "not an event");
        write("mods/custom_events/Lights.lua", "");
        // An upper-case extension is not taken for a description file: NOTES is missing from the
        // expected events.
        write("mods/custom_events/NOTES.TXT", "");
        fs::create_directories("mods/custom_events/old.txt");
        // Events differ from note types here. A file named like a built-in event is added as a
        // second entry, while a note type with a built-in name is dropped.
        write("mods/custom_events/Hey!.txt", "a second Hey!");
        write("mods/ModA/custom_events/Lights.txt", "lights from ModA");
        write("mods/ModA/custom_events/Fog.txt", "fog\nValue 1: density");
        write("mods/GlobalB/custom_events/Rain.txt", "rain");
        write("mods/Other/custom_events/Snow.txt", "snow");
    }
    void beforeGame() override {
        // The mod choice is static state in Paths and has to be in place before an editor opens,
        // because the drop-downs are filled from it.
        EditorTabs::beforeGame();
        Paths::currentModDirectory = "ModA";
        // A name that would lead out of its folder is refused.
        Paths::globalMods = {"GlobalB", "ModA/../Other"};
    }
};

// Needs no window, as getEventName is static and works on the list of triples alone. One empty
// name gives the same "" as no triples at all, a null name is written out as "null", and a null
// list gives "" too.
TEST(ChartEditorEventNames, JoinsTheTriplesNames) {
    const struct {
        Dynamic names;
        const char* expected;
    } cases[] = {
        {Dynamic::array(), ""},
        {Dynamic::array({triple("", "", "")}), ""},
        {Dynamic::array({triple("A", "1", ""), triple("B", "", "2")}), "A, B"},
        {Dynamic::array({Dynamic::array({Dynamic(), Dynamic("x")}), triple("Hey!", "", "")}), "null, Hey!"},
        {Dynamic(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ChartingState::getEventName(c.names), c.expected);
}

// Each row is a pair of name and description. The positions matter, because the tests below pick
// events by index: 2 is "Hey!" and 13 is "Change Character".
TEST(ChartEditorEventNames, SixteenBuiltInEventsEmptyFirst) {
    const auto rows = ChartingState::builtInEvents();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0][0], "");
    EXPECT_EQ(rows[0][1], "Nothing. Yep, that's right.");
    EXPECT_EQ(rows[2][0], "Hey!");
    EXPECT_EQ(rows[15][0], "Set Property");
    EXPECT_EQ(rows[15][1], "Value 1: Variable name\nValue 2: New value");
    for (const auto& r : rows) EXPECT_EQ(r.size(), 2u);
}

TEST_F(EditorTabs, WithoutModsSixNoteTypesAndSixteenEvents) {
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    // A label is the type's number, a dot and its name; type 0, the empty one, has no number in
    // front.
    EXPECT_EQ(labelsOf(*ed->noteTypeDropDown),
              (std::vector<std::string>{"", "1. Alt Animation", "2. Hey!", "3. Hurt Note", "4. GF Sing",
                                        "5. No Animation"}));
    // The two maps are each other's inverse: noteTypeIntMap goes from number to name, noteTypeMap
    // from name to number. Both use the bare name, "Hurt Note", and not the label "3. Hurt Note".
    EXPECT_EQ(ed->noteTypeIntMap.size(), 6u);
    EXPECT_EQ(ed->noteTypeMap.at("Hurt Note"), 3);
    ASSERT_EQ(ed->eventStuff.size(), 16u);
    const auto events = labelsOf(*ed->eventDropDown);
    ASSERT_EQ(events.size(), 16u);
    EXPECT_EQ(events[0], "");
    EXPECT_EQ(events[13], "Change Character");
    // The tab as set up: nothing chosen, nothing shown.
    EXPECT_EQ(ed->eventDropDown->get_selectedId().value_or("?"), "0");
    // Event 0 counts as selected, yet its description is not shown until it is actually chosen, as
    // the click below does.
    EXPECT_EQ(ed->descText->text, "");
    EXPECT_EQ(ed->selectedEventText->text, "Selected Event: None");
    EXPECT_EQ(ed->value1InputText->text, "");
    EXPECT_EQ(ed->strumTimeInputText->text, "0");
    // Choosing the empty event shows its description.
    ed->eventDropDown->onClickItem(0);
    EXPECT_EQ(ed->descText->text, "Nothing. Yep, that's right.");
    // Every widget that takes keys holds the editor's own keys back.
    auto has = [](const auto& list, auto* w) {
        // Compares raw pointers, so what is checked is that this very widget is registered, not
        // one that resembles it.
        for (const auto& r : list)
            if (r.get() == w) return true;
        return false;
    };
    EXPECT_TRUE(has(ed->blockPressWhileTypingOn, ed->strumTimeInputText.get()));
    EXPECT_TRUE(has(ed->blockPressWhileTypingOn, ed->value1InputText.get()));
    EXPECT_TRUE(has(ed->blockPressWhileTypingOn, ed->value2InputText.get()));
    EXPECT_TRUE(has(ed->blockPressWhileTypingOnStepper, ed->stepperSusLength.get()));
    EXPECT_TRUE(has(ed->blockPressWhileScrolling, ed->noteTypeDropDown.get()));
    EXPECT_TRUE(has(ed->blockPressWhileScrolling, ed->eventDropDown.get()));
}

TEST_F(EditorModTree, NoteTypesFromModsTheCurrentModAndGlobalModsInOrder) {
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    const auto labels = labelsOf(*ed->noteTypeDropDown);
    // Skips the six built-in types. From mods/ comes Zeta as 6, since Hey! is already known; ModA
    // adds Alpha as 7, its own Zeta being a repeat; GlobalB adds Beta as 8. Chart rows hold names,
    // but the numbers depend on this order.
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 6, labels.end()),
              (std::vector<std::string>{"6. Zeta", "7. Alpha", "8. Beta"}));
    EXPECT_EQ(ed->noteTypeMap.at("Alpha"), 7);
    EXPECT_EQ(ed->noteTypeIntMap.at(8), "Beta");
    // The file mods/custom_notetypes/Hey!.lua must not move the built-in name to a new number.
    EXPECT_EQ(ed->noteTypeMap.at("Hey!"), 2);
    EXPECT_EQ(ed->noteTypeMap.count("Omega"), 0u);
    EXPECT_EQ(ed->noteTypeMap.count("notes"), 0u);
    // The refused folder is reported in the trace, so a mod that goes missing from the lists can
    // be explained.
    EXPECT_TRUE(bmtest::anyLineHas(traces, "mod folder \"ModA/../Other\" refused"));
}

TEST_F(EditorModTree, EventsFromTheDescriptionFilesReadmeSkipped) {
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    // Sixteen built-in events and four from files: Hey! and Lights from mods/, Fog from ModA and
    // Rain from GlobalB. ModA's Lights is dropped because the earlier folder already gave that
    // name.
    ASSERT_EQ(ed->eventStuff.size(), 20u);
    const std::vector<std::vector<std::string>> custom(ed->eventStuff.begin() + 16, ed->eventStuff.end());
    EXPECT_EQ(custom, (std::vector<std::vector<std::string>>{{"Hey!", "a second Hey!"},
                                                             {"Lights", "lights from mods"},
                                                             {"Fog", "fog\nValue 1: density"},
                                                             {"Rain", "rain"}}));
    const auto labels = labelsOf(*ed->eventDropDown);
    ASSERT_EQ(labels.size(), 20u);
    EXPECT_EQ(labels[2], "Hey!");
    EXPECT_EQ(labels[16], "Hey!");
    EXPECT_EQ(labels[18], "Fog");
    // The pick goes by position, not by label: 18 is the 16 built-in events plus index 2 of the
    // custom ones, which is Fog. With two entries labelled "Hey!", a label would not be enough to
    // tell them apart.
    ed->eventDropDown->onClickItem(18);
    EXPECT_EQ(ed->descText->text, "fog\nValue 1: density");
}

TEST_F(EditorTabs, SelectionFillsTheNoteAndEventsTabs) {
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    // A typed note, a note without a type, a note of a type the list lacks.
    select(*ed, addNoteRow(*ed, 1250.5, 5, 300, Dynamic("Hurt Note")));
    EXPECT_EQ(ed->stepperSusLength->value, 300);
    EXPECT_EQ(ed->currentType, 3);
    EXPECT_EQ(ed->noteTypeDropDown->get_selectedLabel().value_or("?"), "3. Hurt Note");
    EXPECT_EQ(ed->strumTimeInputText->text, "1250.5");
    EXPECT_EQ(ed->selectedEventText->text, "Selected Event: None");

    select(*ed, addNoteRow(*ed, 100, 1, 0));
    // A note without a type leaves the earlier choice alone, so 3 is still there from the Hurt
    // Note above.
    EXPECT_EQ(ed->currentType, 3);
    EXPECT_EQ(ed->noteTypeDropDown->get_selectedLabel().value_or("?"), "3. Hurt Note");
    EXPECT_EQ(ed->strumTimeInputText->text, "100");

    select(*ed, addNoteRow(*ed, 200, 2, 0, Dynamic("Not A Type")));
    // A type name missing from the list falls back to 0, unlike a missing type, which changes
    // nothing.
    EXPECT_EQ(ed->currentType, 0);
    EXPECT_EQ(ed->noteTypeDropDown->get_selectedLabel().value_or("?"), "");

    // An event row shows its triple; the empty event keeps the description as it was.
    ed->descText->set_text("before");
    // Two triples, the first with an empty name, so that one row covers both a skipped and a
    // replaced description.
    const Dynamic row = addEventRow(*ed, 640, {triple("", "a", "b"), triple("Hey!", "BF", "0.5")});
    select(*ed, row, 0);
    EXPECT_EQ(ed->eventDropDown->get_selectedLabel().value_or("?"), "");
    EXPECT_EQ(ed->descText->text, "before");
    EXPECT_EQ(ed->value1InputText->text, "a");
    EXPECT_EQ(ed->value2InputText->text, "b");
    EXPECT_EQ(ed->strumTimeInputText->text, "640");
    // The label counts from 1 while curEventSelected counts from 0: index 0 of two triples reads
    // "1 / 2".
    EXPECT_EQ(ed->selectedEventText->text, "Selected Event: 1 / 2");
    ed->changeEventSelected(1);
    EXPECT_EQ(ed->eventDropDown->get_selectedLabel().value_or("?"), "Hey!");
    EXPECT_EQ(ed->eventDropDown->get_selectedId().value_or("?"), "2");
    // The drop-down position doubles as the index into eventStuff, whose element 1 is the
    // description.
    EXPECT_EQ(ed->descText->text, ed->eventStuff[2][1]);
    EXPECT_EQ(ed->value1InputText->text, "BF");
    EXPECT_EQ(ed->value2InputText->text, "0.5");
    EXPECT_EQ(ed->selectedEventText->text, "Selected Event: 2 / 2");
    // The note-type drop-down and the stepper are left as they were.
    EXPECT_EQ(ed->currentType, 0);
}

TEST_F(EditorTabs, ChoosingATypeRetypesANoteButNeverAnEvent) {
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    const Dynamic note = addNoteRow(*ed, 0, 4, 0, Dynamic(""));
    select(*ed, note);
    ed->noteTypeDropDown->onClickItem(4);
    EXPECT_EQ(ed->currentType, 4);
    // Index 3 receives the bare name, without the "4. " of the label.
    EXPECT_EQ(note.arr().get(3).toString(), "GF Sing");

    const Dynamic row = addEventRow(*ed, 10, {triple("Hey!", "BF", "")});
    select(*ed, row);
    ed->noteTypeDropDown->onClickItem(1);
    EXPECT_EQ(ed->currentType, 1);
    // Setting a type at index 3 would stretch the row past its two elements and spoil it as an
    // event. currentType still follows the pick, ready for later notes.
    EXPECT_EQ(row.arr().length(), 2);
    EXPECT_EQ(ChartingState::getEventName(row.arr().get(1)), "Hey!");

    // Choosing an event renames the shown triple of an event row, and nothing of a note.
    ed->eventDropDown->onClickItem(13);
    EXPECT_EQ(ChartingState::getEventName(row.arr().get(1)), "Change Character");
    select(*ed, note);
    ed->eventDropDown->onClickItem(9);
    // The event pick must leave the note at four elements and its type untouched.
    EXPECT_EQ(note.arr().length(), 4);
    EXPECT_EQ(note.arr().get(3).toString(), "GF Sing");
}

// The tab's four buttons, found by their labels.
lumen::LumButton* tabButton(ChartingState& ed, const std::string& label) {
    // Returns null when the tab group or the label is not found. The group mixes widget kinds, so
    // members that are not buttons are passed over by the cast, and the first button whose text
    // matches exactly is taken.
    lumen::LumUIGroup* group = ed.UI_box->getTabGroup(std::string("Events"));
    if (!group) return nullptr;
    for (const auto& m : group->get_members()) {
        auto* b = dynamic_cast<lumen::LumButton*>(m.get());
        if (b && b->get_text().value_or("") == label) return b;
    }
    return nullptr;
}

TEST_F(EditorTabs, EventButtonsAddRemoveAndStep) {
    ChartingState* ed = openTab("Events");
    ASSERT_NE(ed, nullptr);
    lumen::LumButton* remove = tabButton(*ed, "-");
    lumen::LumButton* add = tabButton(*ed, "+");
    lumen::LumButton* left = tabButton(*ed, "<");
    lumen::LumButton* right = tabButton(*ed, ">");
    ASSERT_TRUE(remove && add && left && right);
    // Fires the button's release signal directly, so the result does not depend on mouse position
    // or on which tab is in front.
    auto click = [](lumen::LumButton* b) { b->onUp->fire(); };
    // Reads index 1 of the selected row. It may be called only while an event row is selected,
    // which is why the loop asserts a selection before using it.
    auto names = [&] { return ChartingState::getEventName(ed->curSelectedNote.arr().get(1)); };

    // Buttons with nothing selected.
    click(add);
    click(remove);
    click(right);
    // None of the three clicks may touch the missing selection or create one.
    EXPECT_EQ(ed->selectedEventText->text, "Selected Event: None");

    // Removing steps back by one but not below the first: from index 2 to 1 ("2 / 2"), from 1 to
    // 0, and from 0 to 0, which then shows B. Adding appends at the end but moves just one step,
    // so from index 0 of A, B, C it lands on B, "2 / 4". The arrows wrap at both ends. The
    // trailing ", " in the names comes from the new triple's empty name.
    const struct {
        int shown;           // triple shown before the click
        const char* button;  // "-", "+", "<", ">"
        const char* names;   // the row's triples after
        const char* label;   // selectedEventText after
        const char* value1;  // value 1 field after
    } cases[] = {
        {2, "-", "A, B", "Selected Event: 2 / 2", "b"},
        {0, "-", "B, C", "Selected Event: 1 / 2", "b"},
        {1, "-", "A, C", "Selected Event: 1 / 2", "a"},
        {2, "+", "A, B, C, ", "Selected Event: 4 / 4", ""},
        {0, "+", "A, B, C, ", "Selected Event: 2 / 4", "b"},
        {0, "<", "A, B, C", "Selected Event: 3 / 3", "c"},
        {2, ">", "A, B, C", "Selected Event: 1 / 3", "a"},
        {1, ">", "A, B, C", "Selected Event: 3 / 3", "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " on " + std::to_string(c.shown));
        // A fresh row for each case, because the buttons change the row in place.
        const Dynamic row = addEventRow(*ed, 500, {triple("A", "a", ""), triple("B", "b", ""), triple("C", "c", "")});
        select(*ed, row, c.shown);
        click(tabButton(*ed, c.button));
        ASSERT_FALSE(ed->curSelectedNote.isNull());
        EXPECT_EQ(names(), c.names);
        EXPECT_EQ(ed->selectedEventText->text, c.label);
        EXPECT_EQ(ed->value1InputText->text, c.value1);
    }

    // A row of one triple goes as a whole; the selection with it.
    const Dynamic single = addEventRow(*ed, 900, {triple("Hey!", "BF", "")});
    // A handle on the chart's own list, so its length can be read again after the click.
    const Dynamic events = Reflect::field(ed->_song, "events");
    const int before = events.arr().length();
    select(*ed, single);
    click(remove);
    EXPECT_TRUE(ed->curSelectedNote.isNull());
    EXPECT_EQ(events.arr().length(), before - 1);
    // Compares identity and not content, since another row could hold the same time and triples.
    for (const Dynamic& e : events.arr().items) EXPECT_NE(e.identity(), single.identity());
    EXPECT_EQ(ed->selectedEventText->text, "Selected Event: None");
    EXPECT_EQ(ed->curEventSelected, 0);

    // With a note selected the step buttons only reset the shown event.
    select(*ed, addNoteRow(*ed, 0, 0, 0));
    // A note has no triples to step through, so the index falls to 0 and the label to "None".
    click(right);
    EXPECT_EQ(ed->curEventSelected, 0);
    EXPECT_EQ(ed->selectedEventText->text, "Selected Event: None");
}

TEST_F(EditorTabs, AnEventRowWithoutTriplesIsShownAsEmpty) {
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    const Dynamic row = addEventRow(*ed, 300, {});
    select(*ed, row);
    // The label shows 0 of 0, while the index stays 0 and must not be used to read a triple.
    EXPECT_EQ(ed->selectedEventText->text, "Selected Event: 0 / 0");
    EXPECT_EQ(ed->curEventSelected, 0);
    // Stepping back on an empty row must neither go to -1 nor wrap to the last index, which would
    // also be -1.
    ed->changeEventSelected(-1);
    EXPECT_EQ(ed->curEventSelected, 0);
    ed->eventDropDown->onClickItem(2);  // nothing to rename
    EXPECT_EQ(row.arr().get(1).arr().length(), 0);
    ed->addEventToRow();
    // The new triple has an empty name, so the joined names look the same as before; the "1 / 1"
    // below is what proves it was added.
    EXPECT_EQ(ChartingState::getEventName(row.arr().get(1)), "");
    EXPECT_EQ(ed->selectedEventText->text, "Selected Event: 1 / 1");
}

// A widget of a tab raising its event as the user's change does.
void raise(const std::string& id, runtime::Object* widget) { lumen::LumUI::event(id, widget, Dynamic()); }

TEST_F(EditorTabs, EachNamedStepperWritesItsChartKey) {
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    // A handle on the live section, so the read functions below see the values the hook writes.
    Dynamic section = Reflect::field(ed->_song, "notes").arr().get(ChartingState::curSec);
    const struct {
        const char* name;
        double value;
        // Fetches the value back from wherever that stepper's setting lives: the section, the
        // song, the editor or a sound.
        std::function<double()> read;
    } cases[] = {
        {"section_beats", 6, [&] { return Reflect::field(section, "sectionBeats").toFloat(); }},
        {"song_speed", 2.7, [&] { return Reflect::field(ed->_song, "speed").toFloat(); }},
        {"song_bpm", 150, [&] { return ed->tempBpm; }},
        {"section_bpm", 97.5, [&] { return Reflect::field(section, "bpm").toFloat(); }},
        {"inst_volume", 0.3, [&] { return lumen::LumG::sound->music ? lumen::LumG::sound->music->get_volume() : 0.3; }},
        {"voices_volume", 0.4, [&] { return ed->vocals->get_volume(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A stepper that belongs to no tab will do, because the hook goes by its name. The bounds
        // of -999 to 999 leave every value in the table unclamped.
        auto stepper = runtime::make<lumen::LumUINumericStepper>(0, 0, 1, 0, -999, 999, 2);
        stepper->name = c.name;
        stepper->set_value(c.value);
        raise(lumen::LumUINumericStepper::CHANGE_EVENT, stepper.get());
        EXPECT_DOUBLE_EQ(c.read(), c.value);
    }
    // The tempo goes to tempBpm and the Conductor at once, but reaches the song's "bpm" with the
    // next frame.
    EXPECT_DOUBLE_EQ(Conductor::bpm, 150);
    frame();  // the frame update takes the tempo into the chart
    EXPECT_DOUBLE_EQ(Reflect::field(ed->_song, "bpm").toFloat(), 150);

    // A stepper without a name, or another event id, changes nothing.
    auto unnamed = runtime::make<lumen::LumUINumericStepper>(0, 0, 1, 0, -999, 999);
    unnamed->set_value(44);
    raise(lumen::LumUINumericStepper::CHANGE_EVENT, unnamed.get());
    auto named = runtime::make<lumen::LumUINumericStepper>(0, 0, 1, 0, -999, 999);
    named->name = "song_speed";
    named->set_value(9);
    // Right name, wrong event: 9 must not replace 2.7 on a click event, nor on a check box's event
    // sent by a stepper.
    raise(lumen::LumUINumericStepper::CLICK_EVENT, named.get());
    raise(lumen::LumUICheckBox::CLICK_EVENT, named.get());
    EXPECT_DOUBLE_EQ(Reflect::field(ed->_song, "speed").toFloat(), 2.7);
    EXPECT_DOUBLE_EQ(Reflect::field(section, "sectionBeats").toFloat(), 6);

    // The hold stepper writes a note's hold only, clamped to its own bounds.
    const Dynamic note = addNoteRow(*ed, 0, 3, 0);
    select(*ed, note);
    lumen::LumUINumericStepper& sus = *ed->stepperSusLength;
    // One press is half a step and the longest hold is 64 steps, both measured by the Conductor's
    // current step length, so they depend on the tempo.
    EXPECT_DOUBLE_EQ(sus.stepSize, Conductor::stepCrochet / 2);
    EXPECT_DOUBLE_EQ(sus.max, Conductor::stepCrochet * 64);
    sus._onPlus();
    EXPECT_DOUBLE_EQ(note.arr().get(2).toFloat(), Conductor::stepCrochet / 2);
    // The first press goes from half a step to 0, and the second would go below it and is held
    // there.
    sus._onMinus();
    sus._onMinus();
    EXPECT_DOUBLE_EQ(note.arr().get(2).toFloat(), 0);
    // Starting from the top, a further plus stays at 64 steps.
    sus.set_value(sus.max);
    sus._onPlus();
    EXPECT_DOUBLE_EQ(note.arr().get(2).toFloat(), Conductor::stepCrochet * 64);
    const Dynamic row = addEventRow(*ed, 20, {triple("Hey!", "", "")});
    select(*ed, row);
    sus._onMinus();
    // A hold written at index 2 would lengthen the event row. Reading past the end gives null,
    // which confirms that nothing was stored there.
    EXPECT_EQ(row.arr().length(), 2);
    EXPECT_TRUE(row.arr().get(2).isNull());
}

TEST_F(EditorTabs, SectionCheckBoxesWriteTheCurrentSection) {
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    Dynamic section = Reflect::field(ed->_song, "notes").arr().get(ChartingState::curSec);
    // The hook recognises a check box by its label, so the texts here must match those of the
    // editor exactly. The last one belongs to no section key and must leave mustHitSection as it
    // was.
    const struct {
        const char* label;
        const char* key;  // null: no section key
    } cases[] = {
        {"Must hit section", "mustHitSection"},
        {"GF section", "gfSection"},
        {"Change BPM", "changeBPM"},
        {"Alt Animation", "altAnim"},
        {"Play Sound (Boyfriend notes)", nullptr},
    };
    for (const auto& c : cases) {
        // Both states are sent, so a key that already held one of them cannot pass by chance.
        for (bool checked : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (checked ? " on" : " off"));
            const Dynamic before = section.rec().get("mustHitSection");
            auto box = runtime::make<lumen::LumUICheckBox>(0, 0, Dynamic(), Dynamic(), std::string(c.label));
            box->checked = checked;
            raise(lumen::LumUICheckBox::CLICK_EVENT, box.get());
            if (c.key) EXPECT_EQ(Reflect::field(section, c.key), Dynamic(checked));
            else EXPECT_EQ(section.rec().get("mustHitSection"), before);
        }
    }
}

TEST_F(EditorTabs, ClickingTheMustHitBoxFlipsTheSectionAndSwapsTheIcons) {
    ChartingState* ed = openTab("Section");
    ASSERT_NE(ed, nullptr);
    Dynamic section = Reflect::field(ed->_song, "notes").arr().get(ChartingState::curSec);
    // The click toggles the box, so the section has to start as a must-hit one for the result to
    // be false.
    ASSERT_TRUE(Reflect::field(section, "mustHitSection").toBool());
    const std::string left = ed->leftIcon->getCharacter(), right = ed->rightIcon->getCharacter();
    // With equal icons a swap could not be seen.
    ASSERT_NE(left, right);
    lumen::LumUICheckBox& box = *ed->check_mustHitSection;
    // A real click inside the box, unlike the raised events above: it needs the Section tab in
    // front and runs the widget's own handling before the hook.
    clickAt(box.x + 5, box.y + 5);
    EXPECT_FALSE(Reflect::field(section, "mustHitSection").toBool());
    EXPECT_EQ(ed->leftIcon->getCharacter(), right);
    EXPECT_EQ(ed->rightIcon->getCharacter(), left);
}

TEST_F(EditorTabs, TextInputsWriteTheSelection) {
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    auto type = [&](lumen::LumUIInputText* input, const std::string& text) {
        input->set_text(text);
        raise(lumen::LumUIInputText::CHANGE_EVENT, input);
    };
    // The splash skin needs no selection; the others change nothing without one.
    type(ed->noteSplashesInputText.get(), "noteSplashes-pixel");
    EXPECT_EQ(Reflect::field(ed->_song, "splashSkin").toString(), "noteSplashes-pixel");
    // With nothing selected these two have no row to write to and must simply do nothing.
    type(ed->strumTimeInputText.get(), "99");
    type(ed->value1InputText.get(), "x");

    const Dynamic note = addNoteRow(*ed, 10, 0, 0);
    select(*ed, note);
    // The time is read from the start of the text: leading blanks are skipped, trailing letters
    // dropped and a minus sign kept. Text that yields no number, or one too large for a double
    // such as "1e999", gives 0 and does not keep the old time.
    const struct {
        const char* typed;
        double time;
    } times[] = {{"2500ms", 2500}, {"abc", 0}, {"  12.25", 12.25}, {"-40", -40}, {"1e999", 0}, {"", 0}};
    for (const auto& t : times) {
        SCOPED_TRACE(t.typed);
        type(ed->strumTimeInputText.get(), t.typed);
        EXPECT_DOUBLE_EQ(note.arr().get(0).toFloat(), t.time);
    }
    // Value fields never touch a note.
    type(ed->value1InputText.get(), "7");
    // The row is still time, lane and hold, and the lane at index 1 is still 0, not the typed 7.
    EXPECT_EQ(note.arr().length(), 3);
    EXPECT_EQ(note.arr().get(1).toInt(), 0);

    const Dynamic row = addEventRow(*ed, 10, {triple("A", "", ""), triple("B", "", "")});
    select(*ed, row, 1);
    type(ed->value1InputText.get(), "one");
    type(ed->value2InputText.get(), "two");
    type(ed->strumTimeInputText.get(), "777");
    // The second triple was selected, so it alone takes both values. An array prints as its
    // elements in brackets, so the untouched first one reads "[A,,]".
    EXPECT_EQ(row.arr().get(1).arr().get(1).toString(), "[B,one,two]");
    EXPECT_EQ(row.arr().get(1).arr().get(0).toString(), "[A,,]");
    // The time belongs to the row as a whole, so it moves both triples together.
    EXPECT_DOUBLE_EQ(row.arr().get(0).toFloat(), 777);
}

TEST_F(EditorTabs, TypingIntoTheTimeFieldMovesTheNote) {
    ChartingState* ed = openTab("Note");
    ASSERT_NE(ed, nullptr);
    const Dynamic note = addNoteRow(*ed, 10, 2, 0);
    select(*ed, note);
    lumen::LumUIInputText& field = *ed->strumTimeInputText;
    EXPECT_EQ(field.text, "10");
    // Click into the field (its place on screen), clear it and type.
    clickAt(field.x + 5, field.y + 5);
    // Four presses are more than the two characters of "10" need; extra ones on an empty field do
    // no harm.
    for (int i = 0; i < 4; ++i) {
        bmtest::pushNamedKey("Backspace");
        frame();
    }
    for (const char* key : {"=3", "=2", "=5", "=x"}) {
        // key + 1 skips the leading "=", so "=3" types "3". Each character gets its own frame.
        bmtest::pushText(key + 1);
        frame();
    }
    EXPECT_EQ(field.text, "325x");
    // The last character makes the text "325x", and the time stays at the leading 325.
    EXPECT_DOUBLE_EQ(note.arr().get(0).toFloat(), 325);
}

TEST_F(EditorTabs, NoteAndEventsTabsOnScreen) {
    ChartingState* ed = openTab("Note");
    ASSERT_NE(ed, nullptr);
    select(*ed, addNoteRow(*ed, 0, 1, 0, Dynamic("Hurt Note")));
    // A few frames for the new selection to be drawn before the picture is taken.
    settle(3);
    auto note = keepEditorShot("chart_tab_Note");
    // The time field's white box and its black text, the drop-down's header.
    const lumen::LumUIInputText& field = *ed->strumTimeInputText;
    // Sampled near the right edge, away from the short text "0" on the left. The mask drops the
    // alpha byte, so just the colour is compared.
    EXPECT_EQ(px(*note, field.x + field.get_width() - 4, field.y + 4) & 0xFFFFFF, 0xFFFFFFu);
    // The searched box lies one pixel inside the field, so that its outline is not mistaken for
    // text.
    EXPECT_TRUE(anyDark(*note, field.x + 1, field.y + 1, 20, field.get_height() - 2));
    EXPECT_TRUE(anyDark(*note, ed->noteTypeDropDown->x + 2, ed->noteTypeDropDown->y + 2, 80, 14));

    ed->UI_box->showTabId(std::string("Events"));
    // The tab is brought forward first and the row selected after, so the picture shows the Events
    // tab already filled.
    select(*ed, addEventRow(*ed, 0, {triple("Hey!", "BF", "0.6")}));
    settle(3);
    auto events = keepEditorShot("chart_tab_Events");
    // The red remove and green add buttons, the two value fields' texts.
    lumen::LumButton* remove = tabButton(*ed, "-");
    lumen::LumButton* add = tabButton(*ed, "+");
    ASSERT_TRUE(remove && add);
    // Sampled three pixels in from the corner, clear of the sign in the middle. The limits are
    // loose, asking for a clearly red and a mainly green pixel and not for exact shades.
    const uint32_t r = px(*events, remove->x + 3, remove->y + 3);
    const uint32_t g = px(*events, add->x + 3, add->y + 3);
    EXPECT_GT((r >> 16) & 0xFF, 150u);
    EXPECT_LT((r >> 8) & 0xFF, 60u);
    EXPECT_GT((g >> 8) & 0xFF, 60u);
    EXPECT_LT((g >> 16) & 0xFF, 40u);
    EXPECT_TRUE(anyDark(*events, ed->value1InputText->x + 1, ed->value1InputText->y + 1, 20, 8));
    EXPECT_TRUE(anyDark(*events, ed->value2InputText->x + 1, ed->value2InputText->y + 1, 20, 8));
}

}  // namespace
