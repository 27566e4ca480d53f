// A whole editing session in a real window, every step a key or a mouse event: from the list
// free-play menu (Shift with accept) into the chart editor on a built-in song, notes in all
// eight lanes at hand-picked cells at two snaps and two zooms, a hold stretched by the keys, a
// note given a type, a note removed, an event with two values, the section's side and tempo
// changed, the section copied into the next, undo, and the chart saved through the save
// dialog. The saved file reads back equal, and the play screen plays the edited notes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/ui/LumTypedButton.hpp"
#include "platform/FileReference.hpp"
#include "runtime/Json.hpp"
#include "source/CoolUtil.hpp"
#include "source/FreeplayState.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Note.hpp"
#include "source/Song.hpp"

using namespace charttest;
using runtime::Dynamic;

namespace {

class ChartEditingRun : public ChartInputWindow {
protected:
    void beforeGame() override {
        ChartInputWindow::beforeGame();
        fs::create_directories("mods/data/rizavu");
    }
    void TearDown() override {
        platform::FileReference::setAnswerProvider(nullptr);
        FreeplayState::destroyFreeplayVocals();
        ChartInputWindow::TearDown();
    }
    // Where a row of the hover square at `row` snap rows lands: the grid's time mapping of its
    // y (the zoom's step height stands for one step of the section's tempo).
    static double timeAtRow(double row, double zoom, double stepMs, double sectionStart = 0) {
        const double y = row * ChartingState::GRID_SIZE / (ChartingState::quantization / 16.0);
        return y * stepMs / (ChartingState::GRID_SIZE * zoom) + sectionStart;
    }
    Dynamic lastRow(int section) const {
        const Dynamic notes = sectionNotes(section);
        return notes.arr().get(notes.arr().length() - 1);
    }
    // Picks row `index` of a drop-down list with the mouse: its header, then the row.
    void choose(LumUIDropDownMenuCustom& list, int index) {
        clickWidget(*list.header->background);
        lumen::LumUIButton* row = list.getBtnByIndex(index);
        ASSERT_NE(row, nullptr);
        clickWidget(*row);
    }
    void typeInto(lumen::LumUIInputText& field, const std::string& text) {
        clickWidget(field);
        ASSERT_TRUE(field.hasFocus);
        bmtest::pushText(text);
        frame();
        tap("Return");
    }
};

void expectSameValue(const Dynamic& a, const Dynamic& b, const std::string& where) {
    if (a.isNumber() && b.isNumber()) EXPECT_DOUBLE_EQ(a.asFloat(), b.asFloat()) << where;
    else EXPECT_EQ(runtime::stringifyJson(a), runtime::stringifyJson(b)) << where;
}

TEST_F(ChartEditingRun, FromTheFreePlayListToASavedChartThatPlays) {
    // ---- in: the list free-play menu, Shift with accept on "Rizavu" ----
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(5);
    ASSERT_EQ(menu->songs[size_t(FreeplayState::curSelected)]->songName, "Rizavu");
    tapWith("Return", kShift);
    ASSERT_GE(waitFor<ChartingState>(300), 0);
    ChartingState* ed = editor();
    settle(60);  // the fade-in
    ASSERT_EQ(ChartingState::curSec, 0);
    const double step = 60000.0 / 172 / 4;  // the chart's tempo
    EXPECT_NEAR(Conductor::stepCrochet, step, 1e-9);

    // ---- notes in all eight lanes: lanes 0 to 3 at snap 16 and zoom 1 ----
    struct Place {
        int column;
        double row;
        int lane;
    };
    std::vector<std::pair<int, double>> placed;  // lane, time
    auto placeAll = [&](std::initializer_list<Place> list, double zoom) {
        for (const Place& p : list) {
            clickCell(p.column, p.row);
            const Dynamic r = lastRow(0);
            EXPECT_EQ(r.arr().get(1).toInt(), p.lane);
            EXPECT_NEAR(r.arr().get(0).toFloat(), timeAtRow(p.row, zoom, step), 1e-6) << "lane " << p.lane;
            placed.emplace_back(p.lane, r.arr().get(0).toFloat());
        }
    };
    placeAll({{1, 0, 0}, {2, 2, 1}, {3, 4, 2}, {4, 6, 3}}, 1);
    EXPECT_NEAR(placed[2].second, 4 * step, 1e-6);
    // lanes 4 and 5 at snap 32 (half steps)
    tap("Right");
    tap("Right");
    tap("Right");
    ASSERT_EQ(ChartingState::quantization, 32);
    placeAll({{5, 9, 4}, {6, 13, 5}}, 1);
    EXPECT_NEAR(placed[4].second, 4.5 * step, 1e-6);
    // lanes 6 and 7 at snap 32 and zoom 2 (quarter steps)
    tap("X");
    ASSERT_EQ(ed->curZoom, 3);
    placeAll({{7, 5, 6}, {8, 11, 7}}, 2);
    EXPECT_NEAR(placed[6].second, 1.25 * step, 1e-6);
    EXPECT_NEAR(placed[7].second, 2.75 * step, 1e-6);
    ASSERT_EQ(sectionNotes(0).arr().length(), 8);

    // ---- the last note's hold stretched by the keys: two steps on, one back ----
    const Dynamic held = lastRow(0);
    ASSERT_EQ(ed->curSelectedNote.identity(), held.identity());
    tap("E");
    tap("E");
    tap("Q");
    EXPECT_NEAR(held.arr().get(2).toFloat(), step, 1e-9);

    // ---- a note given a type: "Hurt Note" chosen in the Note tab, then Alt+click on lane 2 ----
    showTab("Note");
    choose(*ed->noteTypeDropDown, 3);
    ASSERT_EQ(ed->currentType, 3);
    const Dynamic typed = sectionNotes(0).arr().get(2);
    clickCell(3, 16, kAlt);  // lane 2's note at 4 steps: 320 px down at zoom 2
    EXPECT_EQ(typed.arr().get(3).toString(), "Hurt Note");

    // ---- a note removed: lane 1's ----
    clickCell(2, 8);
    ASSERT_EQ(sectionNotes(0).arr().length(), 7);
    for (const Dynamic& r : sectionNotes(0).arr().items) EXPECT_NE(r.arr().get(1).toInt(), 1);

    // ---- an event with two values, one step into the section ----
    showTab("Events");
    choose(*ed->eventDropDown, 1);
    typeInto(*ed->value1InputText, "BF");
    typeInto(*ed->value2InputText, "0.5");
    clickCell(0, 4);
    const Dynamic events = chartField("events");
    ASSERT_EQ(events.arr().length(), 1);
    const Dynamic event = events.arr().get(0);
    EXPECT_NEAR(event.arr().get(0).toFloat(), step, 1e-6);
    const Dynamic entry = event.arr().get(1).arr().get(0);
    EXPECT_EQ(entry.arr().get(0).toString(), ed->eventStuff[1][0]);
    EXPECT_EQ(entry.arr().get(1).toString(), "BF");
    EXPECT_EQ(entry.arr().get(2).toString(), "0.5");

    // ---- the section's side and tempo ----
    showTab("Section");
    const Dynamic sec0 = sectionAt(0);
    ASSERT_FALSE(runtime::Reflect::field(sec0, "mustHitSection").toBool());
    clickBox(*ed->check_mustHitSection);
    clickBox(*ed->check_changeBPM);
    for (int i = 0; i < 3; ++i) clickWidget(*ed->stepperSectionBPM->button_plus);
    EXPECT_TRUE(runtime::Reflect::field(sec0, "mustHitSection").toBool());
    EXPECT_TRUE(runtime::Reflect::field(sec0, "changeBPM").toBool());
    EXPECT_DOUBLE_EQ(runtime::Reflect::field(sec0, "bpm").toFloat(), 175);

    // ---- the section copied into the next one ----
    clickWidget(*button("Section", "Copy Section"));
    tap("D");
    ASSERT_EQ(ChartingState::curSec, 1);
    clickWidget(*button("Section", "Paste Section"));
    const Dynamic first = sectionNotes(0), second = sectionNotes(1);
    ASSERT_EQ(second.arr().length(), first.arr().length());
    const double shift = ed->sectionStartTime(0) - ed->sectionStartTime(-1);
    EXPECT_NEAR(shift, 4 * 60000.0 / 175, 1e-6) << "the first section's length at its new tempo";
    for (int i = 0; i < first.arr().length(); ++i) {
        EXPECT_NEAR(second.arr().get(i).arr().get(0).toFloat(), first.arr().get(i).arr().get(0).toFloat() + shift, 1e-6);
        EXPECT_EQ(second.arr().get(i).arr().get(1).toInt(), first.arr().get(i).arr().get(1).toInt());
    }
    EXPECT_EQ(events.arr().length(), 2) << "the event comes along";

    // ---- undo: nothing is recorded, so the chart stays as it is ----
    const std::string before = runtime::stringifyJson(ed->_song);
    tapWith("Z", kCtrl);
    EXPECT_EQ(runtime::stringifyJson(ed->_song), before);

    // ---- saved through the save dialog ----
    const std::string target = (fs::current_path() / "mods/data/rizavu/rizavu.json").string();
    std::string proposed;
    platform::FileReference::setAnswerProvider([&](const platform::FileDialogRequest& r) {
        proposed = r.defaultFileName;
        return platform::FileDialogAnswer::chosen(target);
    });
    showTab("Song");
    clickWidget(*button("Song", "Save"));
    for (int i = 0; i < 200 && !(fs::exists(target) && !ed->_file); ++i) frame();
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(proposed, "rizavu.json");

    // ---- the file reads back equal, entry by entry ----
    const Dynamic loaded = Song::loadFromJson("rizavu", "rizavu");
    const Dynamic mine = ed->_song, loadedNotes = runtime::Reflect::field(loaded, "notes");
    const Dynamic myNotes = runtime::Reflect::field(mine, "notes");
    ASSERT_GE(loadedNotes.arr().length(), 2);
    ASSERT_LE(myNotes.arr().length() - loadedNotes.arr().length(), 1) << "at most the set-up's empty section is left out";
    for (int i = 0; i < loadedNotes.arr().length(); ++i) {
        const Dynamic a = loadedNotes.arr().get(i), b = myNotes.arr().get(i);
        for (const char* key : {"mustHitSection", "changeBPM", "bpm", "sectionBeats", "gfSection", "altAnim"})
            expectSameValue(runtime::Reflect::field(a, key), runtime::Reflect::field(b, key),
                            "section " + std::to_string(i) + " " + key);
        const Dynamic an = runtime::Reflect::field(a, "sectionNotes"), bn = runtime::Reflect::field(b, "sectionNotes");
        ASSERT_EQ(an.arr().length(), bn.arr().length()) << "section " << i;
        for (int j = 0; j < an.arr().length(); ++j) {
            ASSERT_EQ(an.arr().get(j).arr().length(), bn.arr().get(j).arr().length()) << i << "/" << j;
            for (int k = 0; k < an.arr().get(j).arr().length(); ++k)
                expectSameValue(an.arr().get(j).arr().get(k), bn.arr().get(j).arr().get(k),
                                "note " + std::to_string(i) + "/" + std::to_string(j) + "/" + std::to_string(k));
        }
    }
    EXPECT_EQ(runtime::stringifyJson(runtime::Reflect::field(loaded, "events")),
              runtime::stringifyJson(runtime::Reflect::field(mine, "events")));
    for (const char* key : {"song", "bpm", "speed", "player1", "player2"})
        expectSameValue(runtime::Reflect::field(loaded, key), runtime::Reflect::field(mine, key), key);

    // ---- the play screen plays the edited notes at their times ----
    tap("Return");
    ASSERT_GE(waitFor<PlayState>(400), 0);
    auto* play = dynamic_cast<PlayState*>(game->_state.get());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(PlayState::SONG.identity(), mine.identity());
    settle(5);
    std::vector<std::pair<double, int>> heads;
    for (const runtime::Ref<Note>& n : play->unspawnNotes)
        if (!n->isSustainNote) heads.emplace_back(n->strumTime, n->noteData);
    if (play->notes)
        for (const runtime::Ref<Note>& n : play->notes->members)
            if (n && !n->isSustainNote) heads.emplace_back(n->strumTime, n->noteData);
    for (int s = 0; s < 2; ++s)
        for (const Dynamic& r : runtime::Reflect::field(myNotes.arr().get(s), "sectionNotes").arr().items) {
            const double t = r.arr().get(0).toFloat();
            const int d = r.arr().get(1).toInt() % 4;
            bool found = false;
            for (const auto& [ht, hd] : heads) found = found || (std::fabs(ht - t) < 1e-6 && hd == d);
            EXPECT_TRUE(found) << "a note at " << t << " ms in direction " << d;
        }
}

}  // namespace
