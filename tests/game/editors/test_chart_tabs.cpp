// The chart editor's Song, Section and Charting tabs: what each button and box does to the
// chart, the confirmation before work is thrown away, the autosave and events files read back
// (and refused when malformed), the options kept in the save slot, and the tabs on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "ChartEditorFixture.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUISlider.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/FileReference.hpp"
#include "platform/TestWindow.hpp"
#include "runtime/Json.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Prompt.hpp"
#include "source/Song.hpp"

namespace charttest {
namespace {

using runtime::Reflect::field;

// Returns a handle on the section's own list, not a copy: tests push rows and set values through
// it to edit the chart in place. The index must name an existing section.
Dynamic notesOf(const Dynamic& song, int i) { return field(field(song, "notes").arr().get(i), "sectionNotes"); }
// The times and lanes of a section's notes, as "time:lane" words.
std::string rows(const Dynamic& song, int i) {
    // Rows are written in the order they are stored, without sorting. The expected strings
    // therefore also pin where an operation puts its new rows, as in "2250:1 2500:6 2250:5 2500:2"
    // after a duet.
    std::string out;
    for (const Dynamic& n : notesOf(song, i).arr().items)
        out += (out.empty() ? "" : " ") + n.arr().get(0).toString() + ":" + n.arr().get(1).toString();
    return out;
}
// The chart's event rows as "time:name" words.
std::string events(const Dynamic& song) {
    // Only the first event of each row is named, so a row that holds several events at one time
    // still gives a single word.
    std::string out;
    for (const Dynamic& e : field(song, "events").arr().items)
        out += (out.empty() ? "" : " ") + e.arr().get(0).toString() + ":" + e.arr().get(1).arr().get(0).arr().get(0).toString();
    return out;
}

std::string entryText(const lumen::LumUIButton& b) {
    // A label of another type, or none at all, gives an empty string, so an unreadable entry shows
    // up as a failed comparison and not as a crash.
    auto* t = dynamic_cast<lumen::LumText*>(b.label.get());
    return t ? t->text : std::string();
}

// A file that cannot be opened reads as an empty string; the parsing that follows in the test is
// what then fails.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ChartTabs : public ChartEditorWindow {
protected:
    // Finds a check box by its visible text within one tab. Tests check the result against null
    // before they use it where the box is not already known to exist.
    lumen::LumUICheckBox* box(const char* tabName, const std::string& text) const {
        return widget<lumen::LumUICheckBox>(tabName, [&](lumen::LumUICheckBox& b) { return b.get_text() == text; });
    }
    // Null when there is no editor, when no substate is open, or when the open one is not a
    // Prompt. Tests use this both to reach the dialog and to see that it has closed.
    Prompt* prompt() const { return editor() ? dynamic_cast<Prompt*>(editor()->subState.get()) : nullptr; }
    // The returned value refers to the live save data, so setting a key through it changes what
    // the editor reads later.
    Dynamic slot() const { return LumG::save->data; }
    // The editor on a fresh copy of the small chart, its Section tab shown.
    ChartingState* openSmall(const char* tabName) {
        ChartingState* ed = openEditor(smallChart());
        // The tab is switched only when the editor opened; otherwise the null goes back for the
        // caller's ASSERT_NE to report.
        if (ed) showTab(tabName);
        return ed;
    }
    void writeFile(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the editor looks for it.
        std::ofstream(path) << text;
    }
};

// ---- Section tab ----

TEST_F(ChartTabs, SectionButtonsOnASmallChart) {
    // One row of the table: the section to stand on, the edit to make there, and the check of the
    // chart afterwards. The text in what labels a failure.
    struct Case {
        const char* what;
        int section;
        std::function<void(ChartingState&)> act;
        std::function<void(const Dynamic&)> check;
    };
    // At 120 beats a minute a 4-beat section lasts 2000 ms, so sections start at 0, 2000 and 4000.
    // Lanes 0 to 3 form one side and 4 to 7 the other. Swap moves a lane by four, 5 to 1; mirror
    // reverses the lane within its side, 5 to 6 and 0 to 3; duet appends the swapped twins after
    // the existing rows.
    const Case cases[] = {
        {"swap moves every note to the other side", 0, [](ChartingState& e) { e.swapSection(); },
         [](const Dynamic& s) { EXPECT_EQ(rows(s, 0), "0:4 500:1 1000:6"); }},
        {"swap twice restores the lanes", 0, [](ChartingState& e) { e.swapSection(), e.swapSection(); },
         [](const Dynamic& s) { EXPECT_EQ(rows(s, 0), "0:0 500:5 1000:2"); }},
        {"mirror trades lanes within each side", 0, [](ChartingState& e) { e.mirrorNotes(); },
         [](const Dynamic& s) { EXPECT_EQ(rows(s, 0), "0:3 500:6 1000:1"); }},
        {"mirror twice restores the lanes", 0, [](ChartingState& e) { e.mirrorNotes(), e.mirrorNotes(); },
         [](const Dynamic& s) { EXPECT_EQ(rows(s, 0), "0:0 500:5 1000:2"); }},
        {"duet gives every note a twin on the other side", 1, [](ChartingState& e) { e.duetNotes(); },
         [](const Dynamic& s) { EXPECT_EQ(rows(s, 1), "2250:1 2500:6 2250:5 2500:2"); }},
        {"copy then paste two sections on shifts notes and events by their distance", 0,
         [](ChartingState& e) {
             // Copy takes the section that is current, so it must come before the move. Two
             // sections on is 4000 ms later: the note at 500 lands at 4500 and the event at 750 at
             // 4750.
             e.copySection();
             e.changeSection(2);
             e.pasteSection();
         },
         [](const Dynamic& s) {
             EXPECT_EQ(rows(s, 2), "4000:0 4500:5 5000:2");
             // The third note's fourth value must travel with it, not just its time, lane and
             // length.
             EXPECT_EQ(notesOf(s, 2).arr().get(2).arr().get(3).toString(), "Hurt Note");
             EXPECT_EQ(events(s), "750:Hey! 4750:Hey!");
             // Takes the second event row, its list of events, and the first event in that list,
             // whose two values are checked next.
             const Dynamic pasted = field(s, "events").arr().get(1).arr().get(1).arr().get(0);
             EXPECT_EQ(pasted.arr().get(1).toString(), "BF");
             EXPECT_EQ(pasted.arr().get(2).toString(), "0.5");
             // The copied section must stay as it was: the shift applies to new rows, not to the
             // originals.
             EXPECT_EQ(rows(s, 0), "0:0 500:5 1000:2");
         }},
        {"paste with Notes off pastes only the events", 0,
         [](ChartingState& e) {
             e.copySection();
             e.changeSection(2);
             // The box is unticked after the copy, so the copied notes are there and it is the
             // paste that has to heed the box.
             e.check_notesSec->set_checked(false);
             e.pasteSection();
         },
         [](const Dynamic& s) {
             EXPECT_EQ(rows(s, 2), "");
             EXPECT_EQ(events(s), "750:Hey! 4750:Hey!");
         }},
        {"paste with both boxes off pastes nothing", 0,
         [](ChartingState& e) {
             e.copySection();
             e.changeSection(2);
             // Both boxes change after the copy here too, which leaves a full clipboard that the
             // paste must ignore.
             e.check_notesSec->set_checked(false);
             e.check_eventsSec->set_checked(false);
             e.pasteSection();
         },
         [](const Dynamic& s) {
             EXPECT_EQ(rows(s, 2), "");
             EXPECT_EQ(events(s), "750:Hey!");
         }},
        {"paste into the copied section doubles its notes", 1,
         [](ChartingState& e) {
             e.copySection();
             // The distance is zero, so the times stay the same. The pasted rows are appended even
             // though equal rows are already there; duplicates are not filtered out.
             e.pasteSection();
         },
         [](const Dynamic& s) { EXPECT_EQ(rows(s, 1), "2250:1 2500:6 2250:1 2500:6"); }},
        {"paste before any copy does nothing", 1, [](ChartingState& e) { e.pasteSection(); },
         [](const Dynamic& s) { EXPECT_EQ(rows(s, 1), "2250:1 2500:6"); }},
        {"a copied note's later edit reaches the paste", 0,
         [](ChartingState& e) {
             e.copySection();
             // Changes the held length, the third value, after the copy was made. The paste must
             // still carry 400, so copying keeps hold of the rows themselves and does not freeze
             // their values. Section 1 already has two notes, which puts the first pasted one at
             // index 2, where the check looks.
             notesOf(e._song, 0).arr().get(0).arr().set(2, Dynamic(400));
             e.changeSection(1);
             e.pasteSection();
         },
         [](const Dynamic& s) { EXPECT_EQ(notesOf(s, 1).arr().get(2).arr().get(2).toFloat(), 400); }},
        {"clear empties the section's notes and its events", 0, [](ChartingState& e) { e.clearSection(); },
         [](const Dynamic& s) {
             EXPECT_EQ(rows(s, 0), "");
             // The event at 750 lies within the first section, from 0 to 2000, and goes with the
             // notes.
             EXPECT_EQ(events(s), "");
             EXPECT_EQ(rows(s, 1), "2250:1 2500:6");
         }},
        {"clear keeps an event at the next section's start", 0,
         [](ChartingState& e) {
             // The end of a section is exclusive. An event at exactly 2000 belongs to the second
             // section and survives, while the one at 750 is removed.
             field(e._song, "events").arr().items.push_back(eventRow(2000, {{"Next", "", ""}}));
             e.clearSection();
         },
         [](const Dynamic& s) { EXPECT_EQ(events(s), "2000:Next"); }},
        {"clear with Events off keeps the events", 0,
         [](ChartingState& e) {
             // The same box that governs pasting events also governs clearing them.
             e.check_eventsSec->set_checked(false);
             e.clearSection();
         },
         [](const Dynamic& s) {
             EXPECT_EQ(rows(s, 0), "");
             EXPECT_EQ(events(s), "750:Hey!");
         }},
        {"copy last section brings the one before, a section later", 1, [](ChartingState& e) { e.copyLastSection(); },
         [](const Dynamic& s) {
             // The first section's rows arrive 2000 ms later, so 0, 500 and 1000 become 2000, 2500
             // and 3000. They follow the two rows already there and are not merged by time.
             EXPECT_EQ(rows(s, 1), "2250:1 2500:6 2000:0 2500:5 3000:2");
             // Index 4 is the third copied note, after the section's own two.
             EXPECT_EQ(notesOf(s, 1).arr().get(4).arr().get(3).toString(), "Hurt Note");
             EXPECT_EQ(events(s), "750:Hey! 2750:Hey!");
         }},
        {"copy last section on the first one copies it into the next", 0, [](ChartingState& e) { e.copyLastSection(); },
         [](const Dynamic& s) {
             // There is no section before the first, so its notes go forward into section 1. The
             // list of events stays as it was, unlike in the case above.
             EXPECT_EQ(rows(s, 1), "2250:1 2500:6 2000:0 2500:5 3000:2");
             EXPECT_EQ(events(s), "750:Hey!");
         }},
        {"copy last section with a count of 0 does nothing", 1,
         [](ChartingState& e) {
             // The stepper gives how many sections back to copy from; 0 would mean the section
             // itself, and nothing is added.
             e.stepperCopy->set_value(0);
             e.copyLastSection();
         },
         [](const Dynamic& s) { EXPECT_EQ(rows(s, 1), "2250:1 2500:6"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new editor on a fresh chart, so one case's edits and unticked boxes
        // cannot affect the next.
        ChartingState* ed = openSmall("Section");
        ASSERT_NE(ed, nullptr);
        // The section is chosen before the act, because the section operations work on the current
        // one.
        ed->changeSection(c.section);
        c.act(*ed);
        c.check(ed->_song);
    }
}

// Sections of 4, 2 and 4 beats: a section copied from the first and pasted into the third keeps
// its place in that section (3000 ms on), not the current section's length times the distance.
TEST_F(ChartTabs, PasteKeepsTheNotesInTheTargetSectionWhateverTheLengthsBetween) {
    // At 500 ms a beat the sections start at 0, 2000 and 3000. The notes at 0 and 1500 must land
    // at 3000 and 4500; counting two sections of 4 beats would give 4000 and 5500 instead.
    ChartingState* ed = openEditor(chart({section(4, true, {noteRow(0, 0), noteRow(1500, 3)}), section(2, true),
                                          section(4, true)}));
    ASSERT_NE(ed, nullptr);
    ed->copySection();
    ed->changeSection(2);
    ed->pasteSection();
    EXPECT_EQ(rows(ed->_song, 2), "3000:0 4500:3");
}

TEST_F(ChartTabs, SectionWidgetsFollowTheSectionAndTheButtonsAnswerClicks) {
    Dynamic song = smallChart();
    // This handle refers to the section inside song, so the three changes below reach the chart
    // that the editor opens.
    Dynamic second = field(song, "notes").arr().get(1);
    second.rec().set("sectionBeats", Dynamic(3));
    second.rec().set("gfSection", Dynamic(true));
    // Sets a tempo without turning on the section's tempo change, so that the box and the stepper
    // can be told apart below.
    second.rec().set("bpm", Dynamic(90));
    ChartingState* ed = openEditor(song);
    ASSERT_NE(ed, nullptr);
    showTab("Section");
    EXPECT_TRUE(ed->check_mustHitSection->checked);
    EXPECT_EQ(ed->stepperBeats->value, 4);

    // Moving to another section must refill the widgets from that section's record; the values
    // checked next differ from those of the first.
    ed->changeSection(1);
    EXPECT_FALSE(ed->check_mustHitSection->checked);
    EXPECT_TRUE(ed->check_gfSection->checked);
    EXPECT_FALSE(ed->check_changeBPM->checked);
    EXPECT_EQ(ed->stepperBeats->value, 3);
    EXPECT_EQ(ed->stepperSectionBPM->value, 90) << "shown even while Change BPM is off";

    // The label sits 15 above the beats stepper.
    auto* beatsLabel = widget<lumen::LumText>("Section", [](lumen::LumText& t) { return t.text == "Beats per Section:"; });
    ASSERT_NE(beatsLabel, nullptr);
    EXPECT_DOUBLE_EQ(beatsLabel->y, ed->stepperBeats->y - 15);

    // The button is looked up by its label and clicked with the pointer, so this covers the wiring
    // that the direct method calls in the table above pass by.
    lumen::LumButton* mirror = button("Section", "Mirror Notes");
    ASSERT_NE(mirror, nullptr);
    clickWidget(*mirror);
    // Lane 1 mirrors to 2 and lane 6 to 5. The button worked on section 1, the current one.
    EXPECT_EQ(rows(ed->_song, 1), "2250:2 2500:5");
    ASSERT_NE(box("Section", "Notes"), nullptr);
    clickBox(*box("Section", "Notes"));
    EXPECT_FALSE(ed->check_notesSec->checked);
    clickWidget(*button("Section", "Clear"));
    // The mirrored lanes are still there, so the click on Clear read the box as it stood at that
    // moment.
    EXPECT_EQ(rows(ed->_song, 1), "2250:2 2500:5") << "Notes unchecked: Clear leaves them";
}

// The "Notes" and "Events" boxes stand 100 pixels apart, less than a check box's row: a
// click toggles the one box under the pointer, whether on its box or on its label.
TEST_F(ChartTabs, NotesAndEventsBoxesEachTakeOnlyTheirOwnClicks) {
    ChartingState* ed = openSmall("Section");
    ASSERT_NE(ed, nullptr);
    lumen::LumUICheckBox* notes = box("Section", "Notes");
    lumen::LumUICheckBox* events = box("Section", "Events");
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(events, nullptr);
    keepEditorShot("chart_section_notes_events");
    // One height serves for both boxes, taken from the middle of the Notes box, so only x decides
    // which of them is hit.
    const double y = notes->box->y + notes->box->get_height() / 2;
    // For each click, the place and which of the two boxes it must flip. The label positions lie
    // 12 pixels past the right edge of the box graphic, on the text itself.
    const struct {
        const char* where;
        double x;
        bool notesFlips, eventsFlips;
    } clicks[] = {
        {"Notes box", notes->box->x + notes->box->get_width() / 2, true, false},
        {"Notes label", notes->box->x + notes->box->get_width() + 12, true, false},
        {"Events box", events->box->x + events->box->get_width() / 2, false, true},
        {"Events box, near its left edge", events->box->x + 4, false, true},
        {"Events label", events->box->x + events->box->get_width() + 12, false, true},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.where);
        // The states are read before each click, since the clicks build on each other and the
        // boxes are not reset in between.
        const bool notesBefore = notes->checked, eventsBefore = events->checked;
        clickAt(c.x, y);
        frame();
        // Comparing with != works as an exclusive or: a ticked box that should flip is expected
        // unticked, and one that should not flip is expected to keep its state.
        EXPECT_EQ(notes->checked, notesBefore != c.notesFlips);
        EXPECT_EQ(events->checked, eventsBefore != c.eventsFlips);
    }
}

// ---- Song tab ----

TEST_F(ChartTabs, ClearingAsksFirstAndOnlyOkGoesAhead) {
    ChartingState* ed = openSmall("Song");
    ASSERT_NE(ed, nullptr);
    // The dialog appears only while this is off, so the rest of the test depends on it.
    ASSERT_FALSE(ed->ignoreWarnings);

    // The click by itself must change nothing in the chart; it only opens the dialog.
    clickWidget(*button("Song", "Clear events"));
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->theText, "This action will clear current progress.\n\nProceed?");
    clickWidget(*prompt()->buttonNo);
    // Refusing must also close the dialog, or the next click would not reach the tab.
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(events(ed->_song), "750:Hey!") << "CANCEL changes nothing";

    clickWidget(*button("Song", "Clear notes"));
    ASSERT_NE(prompt(), nullptr);
    clickWidget(*prompt()->buttonAccept);
    EXPECT_EQ(prompt(), nullptr);
    // The count is taken after the clearing, so the loop below walks the sections that are left.
    const int64_t count = int64_t(field(ed->_song, "notes").arr().items.size());
    EXPECT_GE(count, 3) << "the sections stay";
    for (int i = 0; i < count; ++i) EXPECT_EQ(rows(ed->_song, i), "") << i;
    // The sections keep their other settings: the second one is still not a must-hit section.
    EXPECT_EQ(field(field(ed->_song, "notes").arr().get(1), "mustHitSection").toBool(), false);
    EXPECT_EQ(events(ed->_song), "750:Hey!") << "clearing the notes keeps the events";

    // Runs the first clearing again, this time accepted, to show that the earlier refusal did not
    // disable it.
    clickWidget(*button("Song", "Clear events"));
    clickWidget(*prompt()->buttonAccept);
    EXPECT_EQ(events(ed->_song), "");
}

TEST_F(ChartTabs, IgnoreWarningsClearsAtOnce) {
    ChartingState* ed = openSmall("Charting");
    ASSERT_NE(ed, nullptr);
    // The box stands on the Charting tab, which is why the test opens there and moves to the Song
    // tab afterwards.
    clickBox(*ed->check_warnings);
    EXPECT_TRUE(ed->ignoreWarnings);
    showTab("Song");
    clickWidget(*button("Song", "Clear events"));
    // No dialog opens, and the line below shows that the events are gone after the one click.
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(events(ed->_song), "");
    // Skipping the question does not widen the action: the notes stay when the events are cleared.
    EXPECT_EQ(rows(ed->_song, 0), "0:0 500:5 1000:2");
}

TEST_F(ChartTabs, SongWidgetsWriteTheChart) {
    ChartingState* ed = openSmall("Song");
    ASSERT_NE(ed, nullptr);
    // The widgets start out with the values of the opened chart.
    EXPECT_EQ(ed->UI_songTitle->text, "Rizavu");
    EXPECT_EQ(ed->noteSplashesInputText->text, "noteSplashes");

    lumen::LumUICheckBox* voices = box("Song", "Has voice track");
    ASSERT_NE(voices, nullptr);
    EXPECT_TRUE(voices->checked);
    clickBox(*voices);
    // The check box writes to the chart at once, in contrast to the note texture below.
    EXPECT_FALSE(field(ed->_song, "needsVoices").toBool());

    // The note texture waits for "Change Notes".
    ed->noteSkinInputText->set_text("NOTE_assets");
    // A frame passes between typing and checking, so the empty "arrowSkin" below shows that the
    // editor's update does not store the typed text either.
    frame();
    EXPECT_EQ(field(ed->_song, "arrowSkin").toString(), "");
    clickWidget(*button("Song", "Change Notes"));
    EXPECT_EQ(field(ed->_song, "arrowSkin").toString(), "NOTE_assets");

    // "Reload Audio" takes the typed name in path form.
    ed->UI_songTitle->set_text("My Song!");
    clickWidget(*button("Song", "Reload Audio"));
    // "My Song!" becomes "my-song": lower case, a hyphen for the space, and the exclamation mark
    // dropped.
    EXPECT_EQ(ed->currentSongName, "my-song");
}

TEST_F(ChartTabs, SaveButtonsOfferTheChartAndItsEvents) {
    std::vector<std::string> proposed;
    // The lock guards the list of proposed names, so the provider may be called from another
    // thread than the test's.
    std::mutex lock;
    const std::string folder = fs::current_path().string();
    // The provider stands in for the user and the file dialog. It notes the proposed name and
    // answers with a path in the working folder, prefixed with "saved_". It captures local
    // variables by reference, so it must be removed before they go out of scope.
    platform::FileReference::setAnswerProvider([&](const platform::FileDialogRequest& r) {
        std::lock_guard<std::mutex> hold(lock);
        proposed.push_back(r.defaultFileName);
        return platform::FileDialogAnswer::chosen(folder + "/saved_" + r.defaultFileName);
    });
    ChartingState* ed = openSmall("Song");
    ASSERT_NE(ed, nullptr);
    // Each dialog is answered and delivered before the next is opened.
    for (const char* label : {"Save", "Save Events"}) {
        clickWidget(*button("Song", label));
        // Waits for the dialog's answer; the frames after it let the editor receive that answer
        // and write the file.
        ASSERT_TRUE(platform::FileReference::waitForDialogs());
        settle(3);
    }
    // Removes the provider while the variables it refers to still exist.
    platform::FileReference::setAnswerProvider(nullptr);
    // Comparing the whole list checks the order and also that each button opened exactly one
    // dialog.
    ASSERT_EQ(proposed, (std::vector<std::string>{"rizavu.json", "events.json"}));
    // The saved chart is read back with the loader used for chart files, so it must be loadable
    // and not merely written.
    const Dynamic chart = Song::parseChartFile(readText(folder + "/saved_rizavu.json"), "saved");
    EXPECT_EQ(rows(chart, 0), "0:0 500:5 1000:2");
    EXPECT_EQ(events(chart), "750:Hey!");
    // The events file is parsed as plain JSON, which leaves the "song" wrapper in place; the
    // checks below step through it themselves.
    const Dynamic eventsFile = runtime::parseJson(readText(folder + "/saved_events.json"));
    EXPECT_EQ(events(field(eventsFile, "song")), "750:Hey!");
    EXPECT_TRUE(field(field(eventsFile, "song"), "notes").isNull()) << "the events alone";
}

TEST_F(ChartTabs, ReloadJsonAsksThenReadsTheSongsChartFile) {
    ChartingState* ed = openSmall("Song");
    ASSERT_NE(ed, nullptr);
    const runtime::Ref<ChartingState> old(ed);  // its address must not go to the new editor
    clickWidget(*button("Song", "Reload JSON"));
    ASSERT_NE(prompt(), nullptr);
    // The old editor must still be running while the question is open.
    EXPECT_EQ(editor(), ed);
    clickWidget(*prompt()->buttonAccept);
    // The restart takes some frames. The loop ends as soon as the editor changes and gives up
    // after 120 frames, when the assertion below reports it.
    for (int n = 0; n < 120 && editor() == ed; ++n) frame();
    ASSERT_NE(editor(), ed) << "the editor starts over on the file's chart";
    // The same file is loaded separately as the reference to compare with.
    const Dynamic fromFile = Song::loadFromJson("rizavu", "rizavu");
    EXPECT_EQ(rows(editor()->_song, 0), rows(fromFile, 0));
    // The file's first section differs from the small chart's, so a match above cannot come from
    // the old chart carried over.
    EXPECT_NE(rows(editor()->_song, 0), "0:0 500:5 1000:2");
}

TEST_F(ChartTabs, CharacterAndStageListsAndTheirDropDowns) {
    // A mod's character files: one already in the base list, one dead, one new.
    writeFile("mods/characters/bf.json", "{}");
    // The files are written before the editor opens, so that they are there when its lists are
    // built.
    writeFile("mods/characters/pico-dead.json", "{}");
    writeFile("mods/characters/pico.json", "{}");
    writeFile("mods/stages/dock.json", "{}");
    Dynamic song = smallChart();
    song.rec().set("stage", Dynamic("yourFriend"));
    // This name is in no list, for the check of what a drop-down shows when it has no matching
    // entry.
    song.rec().set("player2", Dynamic("nobody"));
    ChartingState* ed = openEditor(song);
    ASSERT_NE(ed, nullptr);
    showTab("Song");
    // The menus are picked out of the tab's sprites by type, and their drawing order tells which
    // is which.
    std::vector<LumUIDropDownMenuCustom*> menus;
    for (const auto& s : *tabGroup("Song")->_sprites)
        if (auto* m = dynamic_cast<LumUIDropDownMenuCustom*>(s.get())) menus.push_back(m);
    ASSERT_EQ(menus.size(), 4u);  // opponent, third character, player, stage: drawn last, in that order
    LumUIDropDownMenuCustom *opponent = menus[0], *player = menus[2], *stage = menus[3];
    // The stage menu is also known by name on the editor, which confirms the order assumed for the
    // others.
    EXPECT_EQ(stage, ed->stageDropDown.get());
    EXPECT_EQ(player->get_selectedLabel().value_or(""), "bf");
    EXPECT_EQ(stage->get_selectedLabel().value_or(""), "yourFriend");
    // A name the list lacks leaves the first entry shown.
    EXPECT_EQ(opponent->get_selectedLabel(), opponent->getBtnByIndex(0) ? std::optional<std::string>(entryText(*opponent->getBtnByIndex(0))) : std::nullopt);

    // The entries are gathered as plain text, so that positions in this list can serve as item
    // indexes below.
    std::vector<std::string> names;
    for (const auto& b : *player->list) names.push_back(entryText(*b));
    auto count = [&](const std::string& n) { return std::count(names.begin(), names.end(), n); };
    // A character found both in the base list and among the mod's files must be listed once.
    EXPECT_EQ(count("bf"), 1);
    EXPECT_EQ(count("pico"), 1);
    // Names ending in "-dead" are left out, whether they come from the mod's files or not.
    EXPECT_EQ(count("pico-dead"), 0);
    EXPECT_EQ(count("bf-dead"), 0);
    std::vector<std::string> stages;
    for (const auto& b : *stage->list) stages.push_back(entryText(*b));
    EXPECT_EQ(std::count(stages.begin(), stages.end(), std::string("dock")), 1);

    // Picking a character sets the chart's; picking a stage only the stage.
    const auto pico = std::find(names.begin(), names.end(), "pico") - names.begin();
    // The index was found in the player's list but is used on the opponent's menu, so this relies
    // on both menus listing the characters in the same order. The check below would show a
    // difference.
    opponent->onClickItem(int32_t(pico));
    EXPECT_EQ(field(ed->_song, "player2").toString(), "pico");
    const auto dock = std::find(stages.begin(), stages.end(), "dock") - stages.begin();
    stage->onClickItem(int32_t(dock));
    EXPECT_EQ(field(ed->_song, "stage").toString(), "dock");
}

TEST_F(ChartTabs, LoadAutosaveRestoresTheAutosavedChart) {
    Dynamic saved = smallChart();
    // The new name and the extra note at 1750 set the autosaved chart apart from the small chart
    // that the editor opens with.
    saved.rec().set("song", Dynamic("Autosaved"));
    notesOf(saved, 0).arr().items.push_back(noteRow(1750, 7));
    // The slot holds the autosave as JSON text wrapped in a "song" record, the same form as a
    // chart file.
    slot().rec().set("autosave", Dynamic(runtime::stringifyJson(Dynamic::record({{"song", saved}}))));

    ChartingState* ed = openSmall("Song");
    ASSERT_NE(ed, nullptr);
    const runtime::Ref<ChartingState> old(ed);  // its address must not go to the new editor
    clickWidget(*button("Song", "Load Autosave"));
    // Waits for the restart, at most 120 frames.
    for (int n = 0; n < 120 && editor() == ed; ++n) frame();
    ASSERT_NE(editor(), ed) << "the editor starts over";
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(field(editor()->_song, "song").toString(), "Autosaved");
    EXPECT_EQ(rows(editor()->_song, 0), "0:0 500:5 1000:2 1750:7");
    EXPECT_TRUE(field(editor()->_song, "validScore").toBool());
    // The editor and PlayState must refer to the same record, not to equal copies, so that an edit
    // in one is seen by the other.
    EXPECT_EQ(editor()->_song.identity(), PlayState::SONG.identity());
}

TEST_F(ChartTabs, LoadAutosaveUndoesTheEditsSinceTheAutosave) {
    ChartingState* ed = openSmall("Song");
    ASSERT_NE(ed, nullptr);
    const runtime::Ref<ChartingState> old(ed);  // its address must not go to the new editor
    // Takes the autosave before the edit. It has to be independent of the open chart, or the
    // clearing below would empty it as well.
    ed->autosaveSong();
    // Lets the clearing go ahead without the dialog.
    ed->ignoreWarnings = true;
    clickWidget(*button("Song", "Clear notes"));
    // Makes sure the edit took place; without this the checks after loading would pass even if
    // nothing had been undone.
    ASSERT_EQ(rows(ed->_song, 0), "");
    clickWidget(*button("Song", "Load Autosave"));
    for (int n = 0; n < 120 && editor() == ed; ++n) frame();
    ASSERT_NE(editor(), ed);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(rows(editor()->_song, 0), "0:0 500:5 1000:2");
    EXPECT_EQ(rows(editor()->_song, 1), "2250:1 2500:6");
    EXPECT_EQ(events(editor()->_song), "750:Hey!");
}

TEST_F(ChartTabs, AMissingOrMalformedAutosaveKeepsTheChart) {
    // In order: no autosave at all, text that breaks off, valid JSON without "song", sections that
    // are not a list, and a note that is not a row. The first two fail before there is a chart to
    // check, the last two on its shape.
    const char* texts[] = {nullptr, "{\"song\": {\"notes\": [", "{\"nosong\": 1}", "{\"song\": {\"notes\": 5}}",
                           "{\"song\": {\"notes\": [{\"sectionNotes\": [\"x\"]}]}}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text ? text : "(none)");
        // The key is set or removed before the editor opens, and removing it clears what the
        // previous round left there.
        if (text) slot().rec().set("autosave", Dynamic(text));
        else slot().rec().remove("autosave");
        ChartingState* ed = openSmall("Song");
        ASSERT_NE(ed, nullptr);
        // A handle on the chart as it is before the click; its identity is compared afterwards.
        const Dynamic before = ed->_song;
        // Emptied after the editor has opened, so a trace found later was written by the click.
        traces.clear();
        clickWidget(*button("Song", "Load Autosave"));
        // Gives a restart that should not happen a few frames in which to show itself.
        settle(5);
        EXPECT_EQ(editor(), ed) << "no restart";
        // PlayState must still hold the same record, so a refused autosave may not replace it even
        // when no restart follows.
        EXPECT_EQ(PlayState::SONG.identity(), before.identity());
        EXPECT_EQ(rows(ed->_song, 0), "0:0 500:5 1000:2");
        EXPECT_TRUE(traced("autosave")) << "the reason is traced";
    }
}

TEST_F(ChartTabs, LoadEventsReplacesTheEventsFromTheModFile) {
    writeFile("mods/data/rizavu/events.json",
              "{\"song\": {\"events\": [[100, [[\"Hey!\", \"GF\", \"1\"]]], [3000, [[\"Flash\", \"\", \"\"]]]]}}");
    ChartingState* ed = openSmall("Song");
    ASSERT_NE(ed, nullptr);
    clickWidget(*button("Song", "Load Events"));
    // The chart's own event at 750 is gone, and the two rows of the file stand in its place.
    EXPECT_EQ(events(ed->_song), "100:Hey! 3000:Flash") << "replaced, not merged";
    EXPECT_EQ(prompt(), nullptr) << "no confirmation";
}

TEST_F(ChartTabs, AMalformedEventsFileKeepsTheEvents) {
    // In order: text that breaks off, events that are not a list, and a row whose time is a text.
    // The last two are valid JSON, so it takes a check of the shape to refuse them.
    const char* texts[] = {"{\"song\": {\"events\": [[100, ", "{\"song\": {\"events\": 3}}",
                           "{\"song\": {\"events\": [[\"soon\", []]]}}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Written anew each round, replacing the previous text, before the editor and the button
        // come into play.
        writeFile("mods/data/rizavu/events.json", text);
        ChartingState* ed = openSmall("Song");
        ASSERT_NE(ed, nullptr);
        traces.clear();
        clickWidget(*button("Song", "Load Events"));
        // The old events must survive, so the file has to be checked before the chart's list is
        // replaced.
        EXPECT_EQ(events(ed->_song), "750:Hey!");
        EXPECT_TRUE(traced("events")) << "the reason is traced";
    }
}

// No events file is written here, and the click must leave the chart's own events alone.
TEST_F(ChartTabs, LoadEventsWithoutAFileDoesNothing) {
    ChartingState* ed = openSmall("Song");
    ASSERT_NE(ed, nullptr);
    traces.clear();
    clickWidget(*button("Song", "Load Events"));
    EXPECT_EQ(events(ed->_song), "750:Hey!");
}

// ---- Charting tab ----

TEST_F(ChartTabs, ChartingOptionsAreKeptInTheSaveSlotAndReadBack) {
    // The save keys behind the tab's check boxes. The same list is used for the starting values
    // and again after the clicks.
    const char* keys[] = {"chart_waveformInst", "chart_waveformVoices", "mouseScrollingQuant", "chart_vortex",
                          "ignoreWarnings", "chart_playSoundBf", "chart_playSoundDad", "chart_metronome",
                          "chart_noAutoScroll"};
    ChartingState* ed = openSmall("Charting");
    ASSERT_NE(ed, nullptr);
    for (const char* key : keys) {
        // Opening the tab fills in the keys with false, so they must exist before any box has been
        // clicked.
        ASSERT_TRUE(slot().rec().has(key)) << key;
        EXPECT_EQ(slot().rec().get(key), Dynamic(false)) << key;
    }
    // The defaults are in the save data in memory, but the stored slot does not have them yet.
    EXPECT_EQ(mainSlotText().find("chart_metronome"), std::string::npos) << "building the tab flushes nothing";

    // Every kept box clicked on.
    lumen::LumUICheckBox* boxes[] = {ed->waveformUseVoices.get(), ed->mouseScrollingQuant.get(), ed->check_vortex.get(),
                                     ed->check_warnings.get(),    ed->playSoundBf.get(),         ed->playSoundDad.get(),
                                     ed->metronome.get(),         ed->disableAutoScrolling.get()};
    // The instrumental waveform box is missing from this list and is clicked on its own below,
    // because ticking it unticks the voices one.
    for (lumen::LumUICheckBox* b : boxes) clickBox(*b);
    EXPECT_TRUE(ed->mouseQuant);
    EXPECT_TRUE(ChartingState::vortex);
    EXPECT_TRUE(ed->ignoreWarnings);
    // The two waveform boxes shut each other out.
    clickBox(*ed->waveformUseInstrumental);
    // The box on screen and both saved keys must change together; otherwise a later editor could
    // show the two waveforms ticked at once.
    EXPECT_FALSE(ed->waveformUseVoices->checked);
    EXPECT_EQ(slot().rec().get("chart_waveformVoices"), Dynamic(false));
    EXPECT_EQ(slot().rec().get("chart_waveformInst"), Dynamic(true));
    for (const char* key : keys)
        if (std::string(key) != "chart_waveformVoices") { EXPECT_EQ(slot().rec().get(key), Dynamic(true)) << key; }

    // A new editor shows them; the wheel snapping takes effect only after a click of its own.
    ed = openSmall("Charting");
    ASSERT_NE(ed, nullptr);
    for (lumen::LumUICheckBox* b : {ed->waveformUseInstrumental.get(), ed->mouseScrollingQuant.get(),
                                    ed->check_vortex.get(), ed->check_warnings.get(), ed->playSoundBf.get(),
                                    ed->playSoundDad.get(), ed->metronome.get(), ed->disableAutoScrolling.get()})
        EXPECT_TRUE(b->checked) << b->get_text();
    EXPECT_FALSE(ed->waveformUseVoices->checked);
    // The box is shown ticked from the saved key while the setting itself is still off. The two
    // options checked below do take effect on opening.
    EXPECT_FALSE(ed->mouseQuant);
    EXPECT_TRUE(ed->ignoreWarnings);
    EXPECT_TRUE(ChartingState::vortex);

    // Unchecking the waveform box leaves both off.
    clickBox(*ed->waveformUseInstrumental);
    // Unticking one waveform box does not tick the other: they exclude each other, but neither has
    // to be on.
    EXPECT_EQ(slot().rec().get("chart_waveformInst"), Dynamic(false));
    EXPECT_EQ(slot().rec().get("chart_waveformVoices"), Dynamic(false));
}

TEST_F(ChartTabs, ChartingTabStartsFreshForWhatIsNotKept) {
    ChartingState* ed = openSmall("Charting");
    ASSERT_NE(ed, nullptr);
    EXPECT_FALSE(ed->check_mute_inst->checked);
    EXPECT_EQ(ed->metronomeStepper->value, 120) << "the chart's tempo";
    EXPECT_EQ(ed->metronomeOffsetStepper->value, 0);
    EXPECT_EQ(ed->metronomeStepper->stepSize, 5);
    EXPECT_EQ(ed->metronomeStepper->max, 1500);
    EXPECT_EQ(ed->metronomeOffsetStepper->stepSize, 25);
    EXPECT_EQ(ed->instVolume->max, 1);
    EXPECT_EQ(ed->sliderRate->minValue, 0.5);
    EXPECT_EQ(ed->sliderRate->maxValue, 3);
    EXPECT_EQ(ed->sliderRate->nameLabel->text, "Playback Rate");
    // Sets the rate behind the slider's back, so the slider has to pick it up from the editor
    // during the next frame.
    ed->playbackSpeed = 2;
    frame();
    EXPECT_DOUBLE_EQ(ed->sliderRate->value, 2) << "the slider follows the editor's rate";
    // Muting the instrumental sets its volume straight to 0, and back to 1.
    ASSERT_NE(LumG::sound->music, nullptr);
    clickBox(*ed->check_mute_inst);
    // The volume is read directly after the click, with no fade to wait for.
    EXPECT_EQ(LumG::sound->music->get_volume(), 0);
    clickBox(*ed->check_mute_inst);
    EXPECT_EQ(LumG::sound->music->get_volume(), 1);
    // Registered so that typing in them holds the editor's keys back.
    for (auto* s : {ed->metronomeStepper.get(), ed->metronomeOffsetStepper.get(), ed->instVolume.get(),
                    ed->voicesVolume.get(), ed->stepperBeats.get(), ed->stepperSectionBPM.get(), ed->stepperCopy.get()})
        EXPECT_NE(std::find_if(ed->blockPressWhileTypingOnStepper.begin(), ed->blockPressWhileTypingOnStepper.end(),
                               [s](const auto& r) { return r.get() == s; }),
                  ed->blockPressWhileTypingOnStepper.end());
}

// ---- on screen ----

TEST_F(ChartTabs, EachTabOnScreenInsideItsBox) {
    ChartingState* ed = openSmall("Song");
    ASSERT_NE(ed, nullptr);
    const int left = int(ed->UI_box->x), top = int(ed->UI_box->y);
    // The tab box is taken to be 300 wide and 400 high; the scans below rely on these edges.
    const int right = left + 300, bottom = top + 400;
    // The screen beside the box as it is without the box.
    ed->UI_box->set_visible(false);
    // Lets the hidden state be drawn before the reference picture is taken.
    settle(2);
    auto bare = fullShot();
    ed->UI_box->set_visible(true);
    for (const char* name : {"Song", "Section", "Charting"}) {
        SCOPED_TRACE(name);
        showTab(name);
        settle(2);
        auto shot = keepEditorShot((std::string("chart_tab_") + name).c_str());
        // The mask drops the top byte, the alpha, so that two pixels are compared by colour alone.
        const auto rgb = [&](int x, int y) { return shot->getPixel32(x, y) & 0xFFFFFFu; };
        // Writing in the box: pixels of label text well apart from the box's own colour.
        const uint32_t panel = rgb(right - 4, bottom - 4);
        // Counts the pixels that differ from the panel colour, which is sampled near the bottom
        // right corner. The scan starts 25 below the top to stay clear of the row of tab names.
        int ink = 0;
        for (int y = top + 25; y < bottom - 2; ++y)
            for (int x = left + 2; x < right - 2; ++x) ink += rgb(x, y) != panel;
        EXPECT_GT(ink, 2000);
        // Beside the box the screen shows as without it, but for the Song tab's two red
        // clearing buttons, which stand just right of it.
        std::vector<const lumen::LumSprite*> outside;
        // On the other two tabs the list stays empty, so nothing at all may be drawn beside the
        // box there.
        if (std::string(name) == "Song") outside = {button("Song", "Clear events"), button("Song", "Clear notes")};
        int stray = 0;
        for (int y = top + 2; y < bottom - 2; ++y)
            for (int x = right + 4; x < 1278; ++x) {
                // A pixel is excused when it lies in one of the buttons, with one pixel of margin
                // on each side for the edges. The scan begins 4 pixels right of the box for the
                // same reason.
                bool inButton = false;
                for (const lumen::LumSprite* b : outside)
                    inButton |= x >= b->x - 1 && x <= b->x + b->get_width() + 1 && y >= b->y - 1 &&
                                y <= b->y + b->get_height() + 1;
                // Counts a pixel that is outside the buttons and differs from the picture taken
                // with the box hidden.
                stray += !inButton && rgb(x, y) != (bare->getPixel32(x, y) & 0xFFFFFFu);
            }
        EXPECT_EQ(stray, 0);
        for (const lumen::LumSprite* b : outside) {
            // Samples 3 pixels in from the corner, on the button's face and away from its centred
            // label.
            const uint32_t c = rgb(int(b->x) + 3, int(b->y) + 3);
            // Strong red with little green is enough to tell the clearing buttons from grey or
            // white ones; blue is not checked.
            EXPECT_GT(channel(c, 16), 150);
            EXPECT_LT(channel(c, 8), 60);
        }
    }
}

}  // namespace
}  // namespace charttest
