// The chart editor's set-up: which chart it edits and how many sections that chart has after
// one visit and after later ones, the section it opens on, the statics it keeps, the help
// lines and the labels it starts with; the class as scripts reach it; the test-play trip.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChartEditorFixture.hpp"
#include "support/ScreenText.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumSave.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/CoolUtil.hpp"
#include "source/LoadingState.hpp"
#include "source/editors/EditorPlayState.hpp"

namespace charttest {
namespace {

using runtime::Reflect::field;

int64_t sections(const Dynamic& song) { return int64_t(field(song, "notes").arr().items.size()); }

class ChartSetUp : public ChartEditorWindow {};

TEST_F(ChartSetUp, NoChartGivesTheDefaultChartWithTwoSections) {
    CoolUtil::difficulties = {"Only"};
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    const Dynamic song = ed->_song;
    EXPECT_EQ(song.identity(), PlayState::SONG.identity()) << "the editor's chart is the play screen's own";
    EXPECT_EQ(field(song, "song").toString(), "Test");
    EXPECT_EQ(field(song, "bpm").toFloat(), 150);
    EXPECT_FALSE(field(song, "validScore").toBool());
    EXPECT_EQ(field(song, "stage").toString(), "stage");
    EXPECT_EQ(field(song, "splashSkin").toString(), "noteSplashes");
    ASSERT_EQ(sections(song), 2);
    for (int i = 0; i < 2; ++i) {
        const Dynamic s = field(song, "notes").arr().get(i);
        EXPECT_EQ(field(s, "sectionBeats").toFloat(), 4);
        EXPECT_EQ(field(s, "bpm").toFloat(), 150);
        EXPECT_TRUE(field(s, "mustHitSection").toBool());
        EXPECT_FALSE(field(s, "changeBPM").toBool());
        EXPECT_EQ(field(s, "sectionNotes").arr().items.size(), 0u);
    }
    EXPECT_EQ(CoolUtil::difficulties.toVector(), CoolUtil::defaultDifficulties.toVector());
    EXPECT_EQ(ChartingState::curSec, 0);
    EXPECT_EQ(ChartingState::lastSong, "test");
    EXPECT_EQ(ed->currentSongName, "test");
    EXPECT_EQ(ed->tempBpm, 150);
    EXPECT_FALSE(ChartingState::vortex);
    EXPECT_FALSE(ed->ignoreWarnings);
    EXPECT_EQ(ed->zoomTxt->text, "Zoom: 1 / 1");
    EXPECT_EQ(ed->bpmTxt->x, 1000);
    EXPECT_EQ(ed->bpmTxt->y, 50);
    EXPECT_EQ(ed->bpmTxt->get_size(), 16);
    EXPECT_EQ(ed->eventStuff.size(), 16u);
    EXPECT_EQ(ed->eventStuff[2][0], "Hey!");
    EXPECT_EQ(ed->eventStuff[15][1], "Value 1: Variable name\nValue 2: New value");
    // Saved at once, the new chart has the one section it was made with.
    EXPECT_EQ(sections(ed->savedChart()), 1);
    EXPECT_EQ(sections(song), 2) << "the chart in memory keeps its shown section";
}

// A loaded chart is shown with one empty section more, made on the first visit only; what is
// written leaves that section out while it is still the last one and empty.
TEST_F(ChartSetUp, LoadedChartGainsOneSectionOnTheFirstVisitOnly) {
    const Dynamic song = smallChart();
    ChartingState* ed = openEditor(song);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->_song.identity(), song.identity());
    EXPECT_EQ(sections(song), 4);
    EXPECT_EQ(sections(ed->savedChart()), 3);
    EXPECT_EQ(ed->savedChart().identity() == song.identity(), false);
    EXPECT_EQ(sections(song), 4) << "the saved form is a copy; the chart itself is not cut";

    struct Visit {
        const char* what;
        bool noteInLast;  // a note put into the appended section before the visit
        int64_t shown, saved;
    };
    const Visit visits[] = {
        {"second visit of the same chart", false, 4, 3},
        {"third visit", false, 4, 3},
        {"after the appended section got a note", true, 5, 4},
        {"and again", false, 5, 4},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.what);
        if (v.noteInLast) {
            const Dynamic last = field(song, "notes").arr().items.back();
            field(last, "sectionNotes").arr().items.push_back(noteRow(7000, 3));
        }
        ed = openEditor(song);
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(sections(song), v.shown);
        EXPECT_EQ(sections(ed->savedChart()), v.saved);
    }
    // A chart read anew (a reload, the autosave) is a new record: it gets its own section.
    const Dynamic fresh = smallChart();
    ed = openEditor(fresh);
    EXPECT_EQ(sections(fresh), 4);
    EXPECT_EQ(sections(ed->savedChart()), 3);
}

TEST_F(ChartSetUp, OpensOnTheKeptSectionOfTheSameSongAndOnSectionZeroOfAnother) {
    struct Case {
        const char* what;
        std::string lastSong;
        int32_t curSecBefore;
        int32_t curSecAfter;
    };
    const Case cases[] = {
        {"same song keeps its section", "rizavu", 2, 2},
        {"same song, past the end: the last section of the chart as loaded", "rizavu", 9, 2},
        {"another song opens section 0", "test", 2, 0},
        {"first visit of the run (no song yet)", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartingState::lastSong = c.lastSong;
        ChartingState::curSec = c.curSecBefore;
        ChartingState::appendedSection = Dynamic();
        ChartingState* ed = openEditor(smallChart());
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ChartingState::curSec, c.curSecAfter);
        EXPECT_EQ(ChartingState::lastSong, "rizavu");
        EXPECT_EQ(ed->gridBG->y, 0);
    }
}

TEST_F(ChartSetUp, SavedSettingsAreReadAtEverySetUp) {
    LumG::save->data.rec().set("chart_vortex", Dynamic(true));
    LumG::save->data.rec().set("ignoreWarnings", Dynamic(true));
    ChartingState* ed = openEditor(smallChart());
    EXPECT_TRUE(ChartingState::vortex);
    EXPECT_TRUE(ed->ignoreWarnings);
    LumG::save->data.rec().set("chart_vortex", Dynamic(false));
    ed = openEditor(smallChart());
    EXPECT_FALSE(ChartingState::vortex);
}

// 13 lines of help text under the tab box, 20 px apart, with one doubled gap.
TEST_F(ChartSetUp, HelpLinesStandUnderTheTabBox) {
    ChartingState* ed = openEditor(smallChart());
    std::vector<lumen::LumText*> pieces;
    for (const auto& m : ed->members)
        if (auto* t = dynamic_cast<lumen::LumText*>(m.get()); t && t != ed->bpmTxt.get() && t != ed->zoomTxt.get())
            pieces.push_back(t);
    ASSERT_EQ(pieces.size(), 27u);
    std::vector<lumen::LumText*> visible;
    for (lumen::LumText* t : pieces)
        if (t->text.find_first_not_of('\t') != std::string::npos) visible.push_back(t);
    ASSERT_EQ(visible.size(), 13u);
    EXPECT_EQ(visible.front()->text, "W/S or Mouse Wheel - Change Conductor's strum time");
    EXPECT_EQ(visible.back()->text, "Space - Stop/Resume song");
    EXPECT_DOUBLE_EQ(pieces.front()->y, ed->UI_box->y + ed->UI_box->get_height() + 8);
    for (size_t i = 1; i < visible.size(); ++i) {
        SCOPED_TRACE(visible[i]->text);
        const double gap = visible[i]->y - visible[i - 1]->y;
        EXPECT_DOUBLE_EQ(gap, visible[i]->text.rfind("Esc - ", 0) == 0 ? 40 : 20);
        EXPECT_EQ(visible[i]->x, 660);
        EXPECT_EQ(visible[i]->get_size(), 12);
        EXPECT_EQ(visible[i]->scrollFactor->x, 0);
    }
    EXPECT_EQ(std::count(ed->text.begin(), ed->text.end(), '\n'), 26);
    EXPECT_EQ(ed->UI_box->x, 660);
    EXPECT_EQ(ed->UI_box->y, 25);
}

// Every help line is drawn whole inside the 1280 x 720 screen: no help text lies on the
// picture's right column or bottom row, and each line's text ends inside it.
TEST_F(ChartSetUp, HelpLinesFitOnTheScreen) {
    ChartingState* ed = openEditor(smallChart());
    ASSERT_NE(ed, nullptr);
    settle(2);
    auto shot = keepEditorShot("chart_help_lines");
    std::vector<lumen::LumText*> visible;
    for (const auto& m : ed->members)
        if (auto* t = dynamic_cast<lumen::LumText*>(m.get()); t && t != ed->bpmTxt.get() && t != ed->zoomTxt.get() &&
                                                             t->text.find_first_not_of('\t') != std::string::npos)
            visible.push_back(t);
    ASSERT_EQ(visible.size(), 13u);
    for (lumen::LumText* t : visible) {
        SCOPED_TRACE(t->text);
        EXPECT_LE(t->x + t->get_width(), 1280);
        EXPECT_LE(t->y + t->get_height(), 720);
    }
    // The white help text against the editor's dark background: none of it on the picture's
    // right column, nor on its bottom row below the tab box.
    int rightEdge = 0, bottomEdge = 0;
    for (int y = 0; y < 720; ++y) rightEdge += bmtest::isLit(shot->getPixel32(1279, y), 3 * 200);
    for (int x = 660; x < 1280; ++x) bottomEdge += bmtest::isLit(shot->getPixel32(x, 719), 3 * 200);
    EXPECT_EQ(rightEdge, 0);
    EXPECT_EQ(bottomEdge, 0);
}

TEST_F(ChartSetUp, ScriptsReachTheClassAndItsStatics) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("editors.ChartingState");
    ASSERT_NE(cls, nullptr);
    const Dynamic c = Dynamic::classValue(cls);
    EXPECT_EQ(field(c, "GRID_SIZE").toInt(), 40);
    EXPECT_EQ(field(c, "quantization").toInt(), 16);
    EXPECT_EQ(field(c, "curQuant").toInt(), 3);
    const Dynamic types = field(c, "noteTypeList");
    ASSERT_TRUE(types.isArray());
    EXPECT_EQ(types.arr().get(1).toString(), "Alt Animation");
    // The list read by name is the editor's own: a script's write shows in the play screen's
    // turning of numeric types into names.
    types.arr().items[5] = Dynamic("Quiet");
    EXPECT_EQ(ChartingState::noteTypeList[5], "Quiet");
    EXPECT_NE(runtime::Type::resolveClass("editors.AttachedLumText"), nullptr);
    EXPECT_NE(runtime::Type::resolveClass("editors.EditorPlayState"), nullptr);

    ChartingState* ed = openEditor(smallChart());
    const Dynamic self(ed);
    EXPECT_EQ(field(self, "zoomList").arr().items.size(), 11u);
    EXPECT_EQ(field(self, "quantizations").arr().get(3).toInt(), 16);
    EXPECT_EQ(field(self, "CAM_OFFSET").toInt(), 360);
    EXPECT_EQ(field(self, "_song").identity(), PlayState::SONG.identity());
    EXPECT_EQ(runtime::Reflect::callMethod(self, "getSectionBeats", {}).toFloat(), 4);
    EXPECT_EQ(runtime::Reflect::callMethod(self, "sectionStartTime", std::vector<Dynamic>{Dynamic(2)}).toFloat(), 4000);
}

// ESC in the test play comes back to a new editor on the same chart, which keeps its section
// count.
TEST_F(ChartSetUp, TestPlayTripComesBackToTheEditorOnTheSameSection) {
    ChartingState::lastSong = "rizavu";
    ChartingState::curSec = 1;
    const Dynamic song = smallChart();
    ChartingState* ed = openEditor(song);
    ASSERT_NE(ed, nullptr);
    const runtime::Ref<ChartingState> old(ed);  // its address must not go to the new editor
    EXPECT_EQ(ChartingState::curSec, 1);
    LoadingState::loadAndSwitchState(runtime::make<editors::EditorPlayState>(ed->sectionStartTime()).get());
    ASSERT_GE(waitFor<editors::EditorPlayState>(120), 0);
    auto* tp = dynamic_cast<editors::EditorPlayState*>(game->_state.get());
    for (int i = 0; i < 300 && tp->startingSong; ++i) frame();  // past its fade-in and count-in
    tap("Escape");
    ASSERT_GE(waitFor<ChartingState>(240), 0);
    EXPECT_NE(editor(), ed);
    EXPECT_EQ(editor()->_song.identity(), song.identity());
    EXPECT_EQ(ChartingState::curSec, 1);
    EXPECT_EQ(sections(song), 4);
}

}  // namespace
}  // namespace charttest
