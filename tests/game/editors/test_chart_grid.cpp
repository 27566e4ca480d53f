// The chart editor's grid: time to grid position and back at two snaps and two zooms, section
// start times across tempo changes, grid sizes per section length and zoom, the drawn notes,
// holds, event markers and their labels on the shown and the next section, the step count from
// the music, and the picture of the whole screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ChartEditorFixture.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/util/LumSave.hpp"
#include "runtime/Reflect.hpp"
#include "source/HealthIcon.hpp"
#include "source/Note.hpp"
#include "source/StrumNote.hpp"
#include "source/editors/AttachedLumText.hpp"

namespace charttest {
namespace {

using runtime::Reflect::field;

class ChartGrid : public ChartEditorWindow {
protected:
    ChartingState* ed = nullptr;
    void open(const Dynamic& song = smallChart()) {
        ed = openEditor(song);
        ASSERT_NE(ed, nullptr);
        ASSERT_DOUBLE_EQ(Conductor::stepCrochet, 125);
    }
    void zoomTo(int index) {
        ed->curZoom = index;
        ed->reloadGridLayer();
    }
    Note* drawnAt(lumen::LumTypedGroup<Note>& group, double x, double y) const {
        for (const auto& n : group.members)
            if (n && n->x == x && n->y == y) return n.get();
        return nullptr;
    }
};

// One snap cell k at snap q is k x 16 / q steps down; a step is 40 px at zoom 1, 80 px at zoom 2.
TEST_F(ChartGrid, TimeMapsToGridRowsAtBothSnapsAndZooms) {
    open();
    struct Case {
        int zoomIndex;
        double zoom;
        int snap;
    };
    for (const Case c : {Case{2, 1, 16}, Case{2, 1, 32}, Case{3, 2, 16}, Case{3, 2, 32}}) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", snap " + std::to_string(c.snap));
        zoomTo(c.zoomIndex);
        EXPECT_DOUBLE_EQ(ed->gridBG->height, 640 * c.zoom);
        const double cellMs = 2000.0 / c.snap * 4 / 4;  // 4 beats of 500 ms hold `snap` cells
        const double cellPx = 640 * c.zoom / c.snap;
        for (int k : {0, 1, 3, c.snap / 2, c.snap - 1}) {
            const double t = k * cellMs;
            EXPECT_DOUBLE_EQ(ed->getYfromStrumNotes(t, 4), k * cellPx) << "cell " << k;
            // Placing reads the pointer row through the unzoomed map over the zoomed grid.
            EXPECT_DOUBLE_EQ(ed->getStrumTime(k * cellPx, false), t) << "cell " << k;
            EXPECT_DOUBLE_EQ(ed->getYfromStrum(t, false), k * cellPx) << "cell " << k;
            EXPECT_DOUBLE_EQ(ed->getStrumTime(ed->getYfromStrum(t)), t) << "round trip, cell " << k;
            EXPECT_DOUBLE_EQ(ed->getYfromStrum(t), k * cellPx * c.zoom) << "zoom counted twice, cell " << k;
        }
    }
    zoomTo(2);
    EXPECT_DOUBLE_EQ(ed->getYfromStrumNotes(500, 4), 160);
    EXPECT_DOUBLE_EQ(ed->getStrumTime(320, false), 1000);
    EXPECT_DOUBLE_EQ(ed->getYfromStrum(1000, false), 320);
    zoomTo(3);
    EXPECT_DOUBLE_EQ(ed->getYfromStrumNotes(500, 4), 320);
}

TEST_F(ChartGrid, SectionStartsFollowTempoChangesAndSkipMissingSections) {
    open();
    // 4 beats at 120, then 60 beats a minute from section 1: 4 beats, 3.5 beats, a hole, 4 beats.
    Dynamic notes = field(ed->_song, "notes");
    notes.arr().items = {section(4, true), section(4, true, {}, true, 60), section(3.5, true), Dynamic(),
                         section(4, true)};
    struct Case {
        int32_t curSec, add;
        double start;
    };
    const Case cases[] = {{0, 0, 0},     {0, 1, 2000}, {0, 2, 6000}, {0, 3, 9500}, {0, 4, 9500},
                          {0, 5, 13500}, {2, 0, 6000}, {2, 1, 9500}, {0, -1, 0},   {1, -3, 0}};
    for (const Case& c : cases) {
        ChartingState::curSec = c.curSec;
        EXPECT_DOUBLE_EQ(ed->sectionStartTime(c.add), c.start) << "section " << c.curSec << " + " << c.add;
    }
    EXPECT_DOUBLE_EQ(ed->getSectionBeats(Dynamic(2)), 3.5);
    EXPECT_DOUBLE_EQ(ed->getSectionBeats(Dynamic(3)), 4) << "a missing section";
    EXPECT_DOUBLE_EQ(ed->getSectionBeats(Dynamic(9)), 4) << "past the end";
    ChartingState::curSec = 0;
}

TEST_F(ChartGrid, GridSizeFollowsTheSectionsBeatsAndTheZoom) {
    open();
    const Dynamic first = field(ed->_song, "notes").arr().get(0);
    struct Case {
        double beats;
        int zoomIndex;
        double height;
    };
    // Past the largest bitmap (8 beats at zoom 16) the grid keeps its exact height.
    const Case cases[] = {{4, 2, 640}, {3.5, 2, 560}, {1, 2, 160}, {8, 1, 640}, {3.5, 3, 1120}, {0.1, 2, 16},
                          {8, 9, 20480}};
    for (const Case& c : cases) {
        SCOPED_TRACE("beats " + std::to_string(c.beats) + ", zoom index " + std::to_string(c.zoomIndex));
        runtime::Reflect::setField(first, "sectionBeats", Dynamic(c.beats));
        zoomTo(c.zoomIndex);
        EXPECT_EQ(ed->gridBG->width, 360);
        EXPECT_EQ(ed->gridBG->height, c.height);
        EXPECT_EQ(ed->gridBG->y, 0);
        EXPECT_EQ(ed->nextGridBG->y, c.height) << "the next section's grid right below";
        EXPECT_EQ(ed->nextGridBG->height, 640 * ed->zoomList[size_t(c.zoomIndex)]);
        EXPECT_EQ(ed->lastSecBeats, c.beats);
        EXPECT_EQ(ed->lastSecBeatsNext, 4);
        ASSERT_EQ(ed->gridLayer->members.size(), 5u) << "two grids, the dimming, two dividers";
        lumen::LumSprite* dim = ed->gridLayer->members[2].get();
        EXPECT_DOUBLE_EQ(dim->alpha, 0.4);
        EXPECT_EQ(dim->y, c.height);
        EXPECT_EQ(dim->height, ed->nextGridBG->height);
    }
    // A section so long that the next one would start after the music's end: no next grid.
    runtime::Reflect::setField(first, "sectionBeats", Dynamic(400));
    zoomTo(2);
    EXPECT_EQ(ed->gridBG->height, 64000);
    EXPECT_EQ(ed->nextGridBG->width, 1);
    EXPECT_EQ(ed->lastSecBeatsNext, 0);
    EXPECT_EQ(ed->gridLayer->members.size(), 4u);
    // Vortex mode marks the beats of the shown grid in red.
    runtime::Reflect::setField(first, "sectionBeats", Dynamic(4));
    ChartingState::vortex = true;
    for (const auto& [index, zoom] : std::vector<std::pair<int, double>>{{2, 1}, {3, 2}}) {
        zoomTo(index);
        std::vector<double> lines;
        for (const auto& m : ed->gridLayer->members)
            if (m && m->height == 1 && m->width == 360) lines.push_back(m->y);
        EXPECT_EQ(lines, (std::vector<double>{160 * zoom, 320 * zoom, 480 * zoom}));
    }
    ChartingState::vortex = false;
}

TEST_F(ChartGrid, NotesHoldsAndEventsAreDrawnWhereTheirTimeAndLaneSay) {
    open();
    ASSERT_EQ(ChartingState::curSec, 0);
    auto& shown = *ed->curRenderedNotes;
    ASSERT_EQ(shown.members.size(), 4u) << "three notes and one event";
    struct Drawn {
        double x, y;
        int32_t noteData;
        bool mustPress;
    };
    for (const Drawn& d : {Drawn{40, 0, 0, true}, Drawn{240, 160, 1, false}, Drawn{120, 320, 2, true},
                           Drawn{0, 240, -1, false}}) {
        SCOPED_TRACE("note at " + std::to_string(d.x) + ", " + std::to_string(d.y));
        Note* n = drawnAt(shown, d.x, d.y);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->noteData, d.noteData);
        if (d.noteData >= 0) { EXPECT_EQ(n->mustPress, d.mustPress); }
        EXPECT_NEAR(n->width, 40, 1e-6);
        EXPECT_NEAR(n->height, 40, 1e-6);
    }
    // The hold: 300 ms is 2.4 steps, 96 px, plus a row less half a cell.
    ASSERT_EQ(ed->curRenderedSustains->members.size(), 1u);
    lumen::LumSprite* trail = ed->curRenderedSustains->members[0].get();
    EXPECT_EQ(trail->x, 136);
    EXPECT_EQ(trail->y, 340);
    EXPECT_EQ(trail->width, 8);
    EXPECT_EQ(trail->height, 116);

    // Labels: the typed note's type number, the event's name, time and values, after one update.
    frame();
    ASSERT_EQ(ed->curRenderedNoteType->members.size(), 2u);
    editors::AttachedLumText* typeLabel = ed->curRenderedNoteType->members[0].get();
    EXPECT_EQ(typeLabel->text, std::to_string(ed->noteTypeMap.at("Hurt Note")));
    EXPECT_EQ(typeLabel->get_size(), 24);
    EXPECT_EQ(typeLabel->get_alignment(), lumen::LumTextAlign::CENTER);
    EXPECT_EQ(typeLabel->x, 120 - 32);
    EXPECT_EQ(typeLabel->y, 320 + 6);
    editors::AttachedLumText* eventLabel = ed->curRenderedNoteType->members[1].get();
    EXPECT_EQ(eventLabel->text, "Event: Hey! (750 ms)\nValue 1: BF\nValue 2: 0.5");
    EXPECT_EQ(eventLabel->get_size(), 12);
    EXPECT_EQ(eventLabel->get_fieldWidth(), 400);
    EXPECT_EQ(eventLabel->get_alignment(), lumen::LumTextAlign::RIGHT);
    EXPECT_EQ(eventLabel->x, -410);
    EXPECT_EQ(eventLabel->y, 240);

    // The next section hands the sides over, so each half keeps its character: dimmed, no labels.
    auto& next = *ed->nextRenderedNotes;
    ASSERT_EQ(next.members.size(), 2u);
    Note* a = drawnAt(next, 240, 720);  // lane 1 moved right into column 6
    Note* b = drawnAt(next, 120, 800);  // lane 6 moved left into column 3
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(a->alpha, 0.6);
    EXPECT_TRUE(ed->nextRenderedSustains->members.empty());
}

TEST_F(ChartGrid, RowsAreRepairedAndEventRowsLabelledAsTheyAreDrawn) {
    const Dynamic plain = noteRow(0, 2, 0, Dynamic(""));
    const Dynamic numbered = noteRow(250, 5, 0, Dynamic(1));
    const Dynamic unknown = noteRow(500, 3, 0, Dynamic(42));
    const Dynamic extra = Dynamic::array({Dynamic(750), Dynamic(4), Dynamic(0), Dynamic(""), Dynamic("kept")});
    open(chart({section(4, true, {plain, numbered, unknown, extra}), section(4, true), section(4, true)},
               {eventRow(1250, {{"Hey!", "BF", ""}, {"Set GF Speed", "2", ""}}), eventRow(2500, {{"Hey!", "", ""}}),
                eventRow(1500, {})}));
    EXPECT_EQ(plain.arr().items.size(), 3u) << "an empty type is dropped";
    EXPECT_EQ(numbered.arr().get(3).toString(), "Alt Animation") << "a numeric type becomes its name";
    EXPECT_EQ(unknown.arr().items.size(), 3u) << "a number the list lacks";
    ASSERT_EQ(extra.arr().items.size(), 4u);
    EXPECT_EQ(extra.arr().get(3).toString(), "kept");
    EXPECT_EQ(drawnAt(*ed->curRenderedNotes, 120, 0)->x, 120) << "lane 2 in column 3";

    frame();
    std::vector<std::string> labels;
    for (const auto& l : ed->curRenderedNoteType->members) labels.push_back(l->text);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "?", "2 Events:\nHey!, Set GF Speed", "Event:  (1500 ms)\nValue 1: \nValue 2: "}));
    editors::AttachedLumText* two = ed->curRenderedNoteType->members[2].get();
    EXPECT_EQ(two->yAdd, 8);
    EXPECT_EQ(two->y, 1250 * 40 / 125.0 + 8);
    // The next section's event is drawn dimmed in the event column, without a label.
    ASSERT_EQ(ed->nextRenderedNotes->members.size(), 1u);
    EXPECT_EQ(ed->nextRenderedNotes->members[0]->x, 0);
    EXPECT_EQ(ed->nextRenderedNotes->members[0]->y, 800);
}

// The next section's notes are placed with its own tempo, so they sit on the rows of its grid.
TEST_F(ChartGrid, NextSectionNotesUseThatSectionsTempo) {
    open(chart({section(4, true), section(4, true, {noteRow(2500, 0), noteRow(2000, 1, 1000)}, true, 60),
                section(4, true)}));
    ASSERT_EQ(ed->nextRenderedNotes->members.size(), 2u);
    EXPECT_NE(drawnAt(*ed->nextRenderedNotes, 40, 640 + 80), nullptr) << "500 ms at 250 ms a step: two rows";
    EXPECT_NE(drawnAt(*ed->nextRenderedNotes, 80, 640), nullptr);
    ed->changeSection(1, false);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 250);
    EXPECT_NE(drawnAt(*ed->curRenderedNotes, 40, 80), nullptr) << "the same row once it is the shown section";
}

TEST_F(ChartGrid, ChangeSectionMovesTheMusicAndRebuildsOnlyWhenLengthsDiffer) {
    open(chart({section(4, true), section(4, true), section(4, true), section(3, true)}));
    lumen::LumSound* music = LumG::sound->music.get();
    ASSERT_NE(music, nullptr);
    lumen::LumSprite* grid = ed->gridBG.get();
    ed->changeSection(1);
    EXPECT_EQ(ChartingState::curSec, 1);
    EXPECT_DOUBLE_EQ(music->get_time(), 2000);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 2000);
    EXPECT_EQ(ed->gridBG.get(), grid) << "same lengths: only the notes are redrawn";
    EXPECT_DOUBLE_EQ(ed->lastSecBeatsNext, 4);
    ed->changeSection(3);
    EXPECT_NE(ed->gridBG.get(), grid);
    EXPECT_EQ(ed->gridBG->height, 480);
    music->set_time(1234);
    ed->changeSection(1, false);
    EXPECT_DOUBLE_EQ(music->get_time(), 1234) << "the flag clear leaves the music";
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 1234);
    ed->changeSection(9, false);
    EXPECT_EQ(ChartingState::curSec, 0) << "no such section: section 0, music moved there";
    EXPECT_DOUBLE_EQ(music->get_time(), 0);
    ed->changeSection(-1);
    EXPECT_EQ(ChartingState::curSec, 0);
}

// The step is counted from the tempo change at or before the music's position, at that tempo.
TEST_F(ChartGrid, StepsCountFromTheLastTempoChange) {
    open(chart({section(4, true), section(4, true, {}, true, 60), section(4, true)}));
    lumen::LumSound* music = LumG::sound->music.get();
    ASSERT_NE(music, nullptr);
    struct Case {
        double time, add;
        int32_t step;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1000, 0, 8}, Case{1999, 0, 15}, Case{2000, 0, 16}, Case{2600, 0, 18},
                         Case{2600, 150, 19}}) {
        music->set_time(c.time);
        EXPECT_EQ(ed->recalculateSteps(c.add), c.step) << c.time << " ms + " << c.add;
        EXPECT_EQ(ed->curStep, c.step);
        EXPECT_EQ(ed->curBeat, c.step / 4);
    }
}

TEST_F(ChartGrid, ResetSectionAndSortByTime) {
    open(chart({section(4, true), section(4, true), section(4, true)}));
    ed->changeSection(2);
    lumen::LumSound* music = LumG::sound->music.get();
    music->set_time(4500);
    ed->resetSection();
    EXPECT_DOUBLE_EQ(music->get_time(), 4000);
    EXPECT_EQ(ChartingState::curSec, 2);
    ed->resetSection(true);
    EXPECT_DOUBLE_EQ(music->get_time(), 0);
    EXPECT_EQ(ChartingState::curSec, 0);

    const Dynamic early = Dynamic::array({Dynamic(10)}), late = Dynamic::array({Dynamic(20.5)});
    EXPECT_EQ(ChartingState::sortByTime(early, late), -1);
    EXPECT_EQ(ChartingState::sortByTime(late, early), 1);
    EXPECT_EQ(ChartingState::sortByTime(early, early), 0);
    EXPECT_EQ(ChartingState::sortByTime(Dynamic::array(), Dynamic::array({Dynamic(0)})), 0) << "no time counts as 0";
    const Dynamic list = ed->getNotes();
    ASSERT_EQ(list.arr().items.size(), 4u);
    EXPECT_EQ(list.arr().get(0).identity(),
              field(field(ed->_song, "notes").arr().get(0), "sectionNotes").identity())
        << "the sections' own lists";
}

TEST_F(ChartGrid, AttachedLabelFollowsItsSprite) {
    auto tracked = runtime::make<lumen::LumSprite>(100, 50);
    auto label = runtime::make<editors::AttachedLumText>(5, 6, 0, std::string("x"));
    label->update(0.016);
    EXPECT_EQ(label->x, 5) << "nothing tracked: it stays";
    EXPECT_EQ(label->y, 6);
    label->sprTracker = tracked;
    label->xAdd = -2;
    label->yAdd = 10;
    tracked->set_alpha(0.4);
    tracked->set_angle(30);
    label->update(0.016);
    EXPECT_EQ(label->x, 98);
    EXPECT_EQ(label->y, 60);
    EXPECT_DOUBLE_EQ(label->alpha, 0.4);
    EXPECT_DOUBLE_EQ(label->angle, 30);
    const Dynamic made = runtime::Type::createInstance(runtime::Type::resolveClass("editors.AttachedLumText"),
                                                       std::vector<Dynamic>{Dynamic(1), Dynamic(2)});
    EXPECT_EQ(field(made, "xAdd").toFloat(), 0);
    EXPECT_TRUE(field(made, "sprTracker").isNull());
}

// The whole screen: grid left of the centre, the strum line with its receptors, the icons above
// the two halves, the tab box and the help text right of the centre.
TEST_F(ChartGrid, ScreenShowsGridReceptorsIconsTabBoxAndHelp) {
    LumG::save->data.rec().set("chart_vortex", Dynamic(true));  // the receptors show in vortex mode
    open();
    frame();
    frame();
    runtime::Ref<platform::BitmapData> shot = keepEditorShot("chart_editor_grid");
    ASSERT_TRUE(shot);
    auto screenPx = [&](double sx, double sy) {
        EXPECT_TRUE(sx >= 0 && sx < 1280 && sy >= 0 && sy < 720) << sx << ", " << sy << " is off screen";
        return shot->getPixel32(int(sx), int(sy)) & 0xFFFFFF;
    };
    auto px = [&](double wx, double wy) {
        const auto [sx, sy] = onScreen(wx, wy);
        return screenPx(sx, sy);
    };
    const uint32_t back = px(130, -150);  // the tinted backdrop above the grid
    // The grid's left edge just left of the centre, its checkerboard cells and the two dividers.
    EXPECT_LT(onScreen(360, 0).first, 640);
    EXPECT_GT(onScreen(360, 0).first, 600);
    EXPECT_EQ(px(180, 100), 0xE7E6E6u);
    EXPECT_EQ(px(220, 100), 0xD9D5D5u);
    EXPECT_EQ(px(180, 140), 0xD9D5D5u);
    EXPECT_EQ(px(41, 300), 0u);
    EXPECT_EQ(px(201, 300), 0u);
    // The strum line is white across the grid; receptors ride on it over every lane.
    const double line = ed->strumLine->y;
    EXPECT_EQ(px(10, line + 1), 0xFFFFFFu);
    for (int lane = 0; lane < 8; ++lane) {
        const uint32_t c = px(40 * (lane + 1) + 20, line + 20);
        EXPECT_NE(c, 0xE7E6E6u) << "lane " << lane;
        EXPECT_NE(c, 0xD9D5D5u) << "lane " << lane;
    }
    // The icons above the two halves (drawn 45 high about their middles), the event mark left
    // of the event column.
    const double leftMid = ed->leftIcon->x + ed->leftIcon->frameWidth / 2.0;
    const double rightMid = ed->rightIcon->x + ed->rightIcon->frameWidth / 2.0;
    EXPECT_GT(leftMid, 40);
    EXPECT_LT(leftMid, 200);
    EXPECT_GT(rightMid, 200);
    EXPECT_LT(rightMid, 360);
    EXPECT_NE(px(leftMid, -100 + ed->leftIcon->frameHeight / 2.0), back);
    EXPECT_NE(px(rightMid, -100 + ed->rightIcon->frameHeight / 2.0), back);
    EXPECT_NE(px(-25, -70), back);
    // The screen-fixed tab box right of the centre, the help text under it in white.
    EXPECT_NE(screenPx(810, 200), screenPx(1250, 700));
    std::vector<lumen::LumText*> help;
    for (const auto& m : ed->members)
        if (auto* t = dynamic_cast<lumen::LumText*>(m.get()); t && t->x == 660 && t->text.find_first_not_of('\t') != std::string::npos)
            help.push_back(t);
    ASSERT_EQ(help.size(), 13u);
    for (size_t i = 0; i < help.size(); ++i) {
        SCOPED_TRACE(help[i]->text);
        int white = 0;
        for (int y = int(help[i]->y) + 2; y < int(help[i]->y) + 14 && y < 720; ++y)
            for (int x = 662; x < 760; ++x) white += (shot->getPixel32(x, y) & 0xFFFFFF) == 0xFFFFFFu;
        EXPECT_GT(white, 10);  // every line shows, the last ones too
    }

    // Zoomed out, the next section's grid shows below, dimmed.
    zoomTo(0);
    frame();
    runtime::Ref<platform::BitmapData> far = keepEditorShot("chart_editor_grid_zoomed_out");
    const auto [dx, dy] = onScreen(180, 160 + 20);
    EXPECT_NEAR(channel(far->getPixel32(int(dx), int(dy)), 16), 0xE7 * 0.6, 3);
    const auto [ux, uy] = onScreen(180, 100);
    EXPECT_EQ(far->getPixel32(int(ux), int(uy)) & 0xFFFFFF, 0xE7E6E6u);
}

}  // namespace
}  // namespace charttest
