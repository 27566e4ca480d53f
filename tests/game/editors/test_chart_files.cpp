// The chart editor's files: the chart and events files written through the save dialog (tab
// indented, whole or not at all, events in time order, the set-up's empty section left out),
// read back equal by the chart reader; the autosave; reloading a chart, the autosave and the
// events file from outside, where a broken or wrongly typed text changes nothing; the
// chart-wide clearing of events and notes.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "ChartEditorFixture.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/FileReference.hpp"
#include "runtime/Json.hpp"
#include "source/CoolUtil.hpp"
#include "source/Note.hpp"
#include "source/Song.hpp"

namespace charttest {
namespace {

using platform::FileDialogAnswer;
using platform::FileDialogRequest;
using platform::FileReference;
using runtime::Reflect::field;

std::string json(const Dynamic& v) { return runtime::stringifyJson(v); }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ChartFiles : public ChartEditorWindow {
protected:
    void TearDown() override {
        FileReference::setAnswerProvider(nullptr);
        ChartEditorWindow::TearDown();
    }
    // Every dialog answered with `path` (cancelled when empty); the proposed names are kept.
    void answerWith(const fs::path& path) {
        FileReference::setAnswerProvider([this, path](const FileDialogRequest& r) {
            std::lock_guard<std::mutex> lock(mutex_);
            proposed_.push_back(r.defaultFileName);
            return path.empty() ? FileDialogAnswer::cancelled() : FileDialogAnswer::chosen(path.string());
        });
    }
    std::vector<std::string> proposed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return proposed_;
    }
    // Frames until the editor's dialog has ended (its reference let go).
    bool dialogEnds(ChartingState* ed) {
        for (int i = 0; i < 300 && ed->_file; ++i) {
            frame();
            if (ed->_file) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !ed->_file;
    }
    // The chart under "song" of a file, read as the play screen reads it.
    Dynamic chartInFile(const fs::path& path) { return Song::parseChartFile(readFile(path), path.string()); }

    // The editor on a chart, with the song renamed in the chart and in the song field (the
    // frame step copies the field into the chart).
    ChartingState* openNamed(const Dynamic& song, const std::string& name) {
        ChartingState* ed = openEditor(song);
        if (!ed) return nullptr;
        runtime::Reflect::setField(ed->_song, "song", Dynamic(name));
        if (ed->UI_songTitle) ed->UI_songTitle->set_text(name);
        return ed;
    }
    // The editor is still the same one a few frames on, past the fade a restart would play.
    bool keeps(ChartingState* ed) {
        const runtime::Ref<ChartingState> old(ed);  // a restarted editor cannot take its address
        for (int i = 0; i < 40; ++i) frame();
        return editor() == ed;
    }

    fs::path scratch() const { return fs::current_path(); }

private:
    std::mutex mutex_;
    std::vector<std::string> proposed_;
};

// The chart as its own file: tab indentation, ": " after keys, trimmed; proposed under the
// song's path-form name; the events sorted by time (in the chart as well); the set-up's empty
// section left out; read back by the chart reader equal to the edited chart.
TEST_F(ChartFiles, SaveWritesTheWholeChartTabIndentedUnderItsName) {
    Dynamic song = smallChart();
    field(song, "events").arr().items = {eventRow(1500, {{"B", "2", ""}}), eventRow(750, {{"A", "1", ""}}),
                                         eventRow(1000, {{"C", "", "3"}, {"D", "", ""}})};
    song.rec().set("modchartAuthor", Dynamic("kept as it was"));
    ChartingState* ed = openNamed(song, "Rad Ivedad");
    ASSERT_NE(ed, nullptr);
    ASSERT_EQ(field(ed->_song, "notes").arr().length(), 4) << "the set-up appended one section";

    const fs::path out = scratch() / "saved" / "chart.json";
    fs::create_directories(out.parent_path());
    answerWith(out);
    ed->saveLevel();
    ASSERT_TRUE(ed->_file);
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(proposed(), std::vector<std::string>{"rad-ivedad.json"});

    const std::string text = readFile(out);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("{\n\t\"song\": {\n\t\t\"song\": \"Rad Ivedad\",\n\t\t\"notes\": [\n\t\t\t{\n", 0), 0u)
        << text.substr(0, 80);
    EXPECT_EQ(text.back(), '}');
    EXPECT_NE(text.find("\n\t\t\t\t\"sectionNotes\": [\n\t\t\t\t\t[\n\t\t\t\t\t\t0,\n\t\t\t\t\t\t0,\n"), std::string::npos);
    EXPECT_EQ(text.find("  "), std::string::npos) << "indented with tabs only";

    // Events in time order, in the chart too; rows keep their entries.
    EXPECT_EQ(json(field(ed->_song, "events")),
              R"([[750,[["A","1",""]]],[1000,[["C","","3"],["D","",""]]],[1500,[["B","2",""]]]])");
    const Dynamic back = chartInFile(out);
    EXPECT_EQ(json(field(back, "events")), json(field(ed->_song, "events")));
    // Three sections, as the chart had before the visit; everything else as edited.
    EXPECT_EQ(field(back, "notes").arr().length(), 3);
    const Dynamic edited = ed->savedChart();
    EXPECT_EQ(json(back), json(edited));
    EXPECT_EQ(field(back, "modchartAuthor"), Dynamic("kept as it was"));
    EXPECT_EQ(field(ed->_song, "notes").arr().length(), 4) << "the chart in memory keeps its sections";
}

// The events file holds "events" and nothing else of the chart; a cancelled dialog leaves no
// listener behind, and a second save works as the first.
TEST_F(ChartFiles, EventsFileAndCancelledDialogs) {
    ChartingState* ed = openNamed(smallChart(), "Rad Ivedad");
    ASSERT_NE(ed, nullptr);
    answerWith(fs::path());
    ed->saveEvents();
    const runtime::Ref<FileReference> first = ed->_file;
    ASSERT_TRUE(first);
    ASSERT_TRUE(dialogEnds(ed));
    for (const char* type : {"complete", "cancel", "ioError"}) EXPECT_FALSE(first->hasEventListener(type)) << type;
    ed->saveLevel();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(proposed(), (std::vector<std::string>{"events.json", "rad-ivedad.json"}));

    const fs::path out = scratch() / "events.json";
    answerWith(out);
    ed->saveEvents();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(readFile(out), "{\n\t\"song\": {\n\t\t\"events\": [\n\t\t\t[\n\t\t\t\t750,\n\t\t\t\t[\n\t\t\t\t\t[\n"
                             "\t\t\t\t\t\t\"Hey!\",\n\t\t\t\t\t\t\"BF\",\n\t\t\t\t\t\t\"0.5\"\n\t\t\t\t\t]\n\t\t\t\t]\n"
                             "\t\t\t]\n\t\t]\n\t}\n}");
    // The play screen finds it where the editor's "Load Events" does.
    writeFile(scratch() / "mods/data/rizavu/events.json", readFile(out));
    EXPECT_EQ(json(field(Song::loadFromJson("events", "rizavu"), "events")), R"([[750,[["Hey!","BF","0.5"]]]])");
}

// A new chart saved at once: one section of 4 beats at 150 beats a minute, the player's, no
// notes, no events, validScore false.
TEST_F(ChartFiles, ANewChartSavedAtOnce) {
    CoolUtil::difficulties = {"Only"};
    ChartingState* ed = openEditor();
    ASSERT_NE(ed, nullptr);
    const fs::path out = scratch() / "test.json";
    answerWith(out);
    ed->saveLevel();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(proposed(), std::vector<std::string>{"test.json"});
    const Dynamic root = runtime::parseJson(readFile(out));
    const Dynamic c = field(root, "song");
    EXPECT_EQ(field(c, "song"), Dynamic("Test"));
    EXPECT_EQ(field(c, "bpm").toFloat(), 150);
    EXPECT_EQ(field(c, "validScore"), Dynamic(false));
    EXPECT_EQ(json(field(c, "events")), "[]");
    EXPECT_EQ(json(field(c, "notes")),
              R"([{"sectionBeats":4,"bpm":150,"changeBPM":false,"mustHitSection":true,"gfSection":false,)"
              R"("sectionNotes":[],"typeOfSection":0,"altAnim":false}])");
    for (const char* key : {"needsVoices", "speed", "player1", "player2", "gfVersion", "stage", "arrowSkin", "splashSkin"})
        EXPECT_TRUE(c.rec().has(key)) << key;
}

// An older chart read by the editor and saved again: the third character under its new key
// with "player3" kept as null, the old negative-lane rows as events and gone from the sections;
// the shown section's note types by name, an empty one dropped.
TEST_F(ChartFiles, AnOlderChartSavedAgainIsInTheCurrentLayout) {
    writeFile(scratch() / "mods/data/rizavu/rizavu.json",
              R"({"song":{"song":"Rizavu","bpm":120,"player1":"bf","player2":"dad","player3":"gf-car",
                  "notes":[{"sectionBeats":4,"mustHitSection":true,"sectionNotes":[[0,0,0,1],[250,-1,"Hey!","BF",0.6],
                  [500,1,0,""],[750,2,0,null],[1000,3,0,"Hurt Note"]]},
                  {"sectionBeats":4,"mustHitSection":false,"sectionNotes":[[2100,-1,"Play Animation","idle","dad"]]}]}})");
    ChartingState* ed = openEditor(Song::loadFromJson("rizavu", "rizavu"));
    ASSERT_NE(ed, nullptr);
    const fs::path out = scratch() / "again.json";
    answerWith(out);
    ed->saveLevel();
    ASSERT_TRUE(dialogEnds(ed));
    const Dynamic c = field(runtime::parseJson(readFile(out)), "song");
    EXPECT_EQ(field(c, "gfVersion"), Dynamic("gf-car"));
    ASSERT_TRUE(c.rec().has("player3"));
    EXPECT_TRUE(field(c, "player3").isNull());
    EXPECT_EQ(json(field(c, "events")), R"([[250,[["Hey!","BF",0.6]]],[2100,[["Play Animation","idle","dad"]]]])");
    EXPECT_EQ(json(field(field(c, "notes").arr().get(0), "sectionNotes")),
              R"([[0,0,0,"Alt Animation"],[500,1,0],[750,2,0],[1000,3,0,"Hurt Note"]])");
    EXPECT_EQ(json(field(field(c, "notes").arr().get(1), "sectionNotes")), "[]");
}

// Every chart the game ships, opened and saved without an edit, reads back equal.
TEST_F(ChartFiles, ShippedChartsRoundTrip) {
    for (const char* name : {"rizavu", "dade-zaroze"}) {
        SCOPED_TRACE(name);
        const Dynamic original = Song::loadFromJson(name, name);
        const std::string before = json(Song::loadFromJson(name, name));
        ChartingState* ed = openEditor(original);
        ASSERT_NE(ed, nullptr);
        const fs::path out = scratch() / "mods/data" / name / (std::string(name) + ".json");
        fs::create_directories(out.parent_path());
        answerWith(out);
        ed->saveLevel();
        ASSERT_TRUE(dialogEnds(ed));
        // The saved file is the mod copy now, so the reader finds it first.
        EXPECT_EQ(json(Song::loadFromJson(name, name)), before);
        fs::remove(out);
    }
}

// A write that fails (the file may not grow, as on a full disk) gives the dialog's error end:
// the old file stays whole, the chart stays in memory, and the next save works.
TEST_F(ChartFiles, AFailedWriteLeavesTheOldFileWhole) {
    ChartingState* ed = openEditor(smallChart());
    ASSERT_NE(ed, nullptr);
    const fs::path out = scratch() / "kept.json";
    const std::string old = "{\"song\": {\"song\": \"old\"}}";
    writeFile(out, old);
    answerWith(out);

    const std::string chartBefore = json(ed->_song);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ed->saveLevel();
    const bool ended = dialogEnds(ed);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(traced("was not written")) << "the dialog traces why";
    EXPECT_EQ(readFile(out), old);
    EXPECT_EQ(json(ed->_song), chartBefore);
    for (const auto& entry : fs::directory_iterator(scratch()))
        EXPECT_EQ(entry.path().filename().string().find("kept.json."), std::string::npos) << entry.path();

    ed->saveLevel();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(json(chartInFile(out)), json(ed->savedChart()));
}

// The autosave: the chart as compact text {"song": chart} under "autosave", on disk at once;
// each autosave replaces the last.
TEST_F(ChartFiles, AutosaveIsTheCompactChartFlushedToTheSlot) {
    ChartingState* ed = openEditor(smallChart());
    ASSERT_NE(ed, nullptr);
    ed->autosaveSong();
    const Dynamic text = field(LumG::save->data, "autosave");
    ASSERT_TRUE(text.isString());
    EXPECT_EQ(text.str().find_first_of("\n\t"), std::string::npos);
    EXPECT_EQ(text.str(), json(Dynamic::record({{"song", ed->savedChart()}})));
    EXPECT_EQ(field(field(runtime::parseJson(text.str()), "song"), "notes").arr().length(), 3);
    const fs::path slot = fs::path(saveDir) / "saltmarsh42" / "tamble.sol";
    ASSERT_TRUE(fs::exists(slot));
    EXPECT_NE(readFile(slot).find("Hurt"), std::string::npos) << "flushed with the chart in it";

    field(field(ed->_song, "notes").arr().get(0), "sectionNotes").arr().items.clear();
    ed->autosaveSong();
    EXPECT_EQ(field(LumG::save->data, "autosave").str(), json(Dynamic::record({{"song", ed->savedChart()}})));
    EXPECT_EQ(readFile(slot).find("Hurt"), std::string::npos) << "the second autosave replaced the first";
}

// "Reload JSON" reads the song's file at the current difficulty and restarts on it; a missing,
// broken or wrongly typed file is traced and the chart being edited stays.
TEST_F(ChartFiles, ReloadReadsTheDifficultysFileOrKeepsTheChart) {
    CoolUtil::difficulties = {"Easy", "Normal", "Hard"};
    auto chartText = [](const char* marker) {
        return std::string(R"({"song":{"song":"Rizavu","bpm":120,"events":[],"marker":")") + marker +
               R"(","notes":[{"sectionNotes":[[0,1,0]],"sectionBeats":4,"mustHitSection":true}]}})";
    };
    writeFile(scratch() / "mods/data/rizavu/rizavu.json", chartText("plain"));
    writeFile(scratch() / "mods/data/rizavu/rizavu-hard.json", chartText("hard"));
    const struct {
        int difficulty;
        const char* marker;
    } cases[] = {{1, "plain"}, {2, "hard"}, {7, "plain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        PlayState::storyDifficulty = c.difficulty;
        ChartingState* ed = openEditor(smallChart());
        ASSERT_NE(ed, nullptr);
        const runtime::Ref<ChartingState> old(ed);  // its address must not go to the new editor
        ed->loadJson("Rizavu");
        EXPECT_EQ(field(PlayState::SONG, "marker"), Dynamic(c.marker));
        ASSERT_GE(waitFor<ChartingState>(0), 0);
        for (int i = 0; i < 80 && editor() == ed; ++i) frame();
        ASSERT_NE(editor(), ed) << "the editor restarted";
        EXPECT_EQ(editor()->_song.identity(), PlayState::SONG.identity());
    }

    PlayState::storyDifficulty = 1;
    const struct {
        const char* text;
        const char* why;
    } broken[] = {
        {R"({"song":{"song":"Rizavu","bpm":120,"notes":[{"sectionNotes":[[0,1,0]]})", "Unexpected end of the document"},
        {R"({"song":{"bpm":120 "notes":[]}})", "Missing a comma"},
        {R"({"song":{"song":"Rizavu","bpm":"fast","notes":[]}})", "\"bpm\" is not a number"},
        {R"({"song":{"song":"Rizavu","bpm":120,"notes":[{"sectionNotes":[["x",1]]}]}})", "sectionNotes[0] is not a note"},
        {R"({"song":{"song":"Rizavu","bpm":120,"notes":[],"events":[[0,"Hey!"]]}})", "\"events\"[0] is not an event row"},
        {R"({"tune":{}})", "no root key \"song\""},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.text);
        writeFile(scratch() / "mods/data/rizavu/rizavu.json", b.text);
        ChartingState* ed = openEditor(smallChart());
        ASSERT_NE(ed, nullptr);
        const Dynamic kept = PlayState::SONG;
        const std::string before = json(kept);
        traces.clear();
        ed->loadJson("Rizavu");
        EXPECT_TRUE(traced("The chart was not reloaded: mods/data/rizavu/rizavu.json: ")) << b.why;
        EXPECT_TRUE(traced(b.why));
        EXPECT_EQ(PlayState::SONG.identity(), kept.identity());
        EXPECT_TRUE(keeps(ed));
        EXPECT_EQ(json(ed->_song), before);
    }
    ChartingState* ed = openEditor(smallChart());
    traces.clear();
    ed->loadJson("Nowhere");
    EXPECT_TRUE(traced("The chart was not reloaded: file_contents: "));
    EXPECT_TRUE(keeps(ed));
}

// "Load Autosave" and "Load Events" take outside text too: broken or wrongly typed, it is
// traced and the chart, its events included, stays as it was.
TEST_F(ChartFiles, BrokenAutosaveAndEventsFilesChangeNothing) {
    ChartingState* ed = openEditor(smallChart());
    ASSERT_NE(ed, nullptr);
    const std::string before = json(ed->_song);
    const char* autosaves[] = {
        R"({"song":{"song":"Rizavu","bpm":120,"notes":[)",
        R"({"song":{"song":"Rizavu","bpm":120,"notes":{}}})",
        R"({"song":[1,2]})",
        "",
    };
    for (const char* text : autosaves) {
        SCOPED_TRACE(text);
        LumG::save->data.rec().set("autosave", Dynamic(text));
        traces.clear();
        ed->loadAutosave();
        EXPECT_TRUE(traced("autosave")) << "traced";
        EXPECT_TRUE(keeps(ed));
        EXPECT_EQ(json(ed->_song), before);
    }
    const char* eventFiles[] = {
        R"({"song":{"events":[[0,[["Hey!","BF","0.5"]]],)",
        R"({"song":{"events":"Hey!"}})",
        R"({"song":{"events":[[0,[["Hey!","BF","0.5"]]],["later",[]]]}})",
    };
    for (const char* text : eventFiles) {
        SCOPED_TRACE(text);
        writeFile(scratch() / "mods/data/rizavu/events.json", text);
        traces.clear();
        ed->loadEvents();
        EXPECT_TRUE(traced("events.json")) << "traced with the file";
        EXPECT_TRUE(keeps(ed));
        EXPECT_EQ(json(ed->_song), before);
    }
}

// Clearing: the events become an empty list (also when they were missing); the notes of every
// section go, each section keeping its other fields, the events kept.
TEST_F(ChartFiles, ClearingEventsAndNotes) {
    ChartingState* ed = openEditor(smallChart());
    ASSERT_NE(ed, nullptr);
    const std::string events = json(field(ed->_song, "events"));
    ed->clearSong();
    const auto& sections = field(ed->_song, "notes").arr();
    ASSERT_EQ(sections.length(), 4);
    const bool mustHit[] = {true, false, true, true};
    for (int i = 0; i < 4; ++i) {
        const Dynamic s = sections.get(i);
        EXPECT_EQ(json(field(s, "sectionNotes")), "[]");
        EXPECT_EQ(field(s, "sectionBeats").toFloat(), 4);
        EXPECT_EQ(field(s, "mustHitSection").toBool(), mustHit[i]);
        for (const char* key : {"gfSection", "altAnim", "changeBPM", "bpm"}) EXPECT_TRUE(s.rec().has(key)) << key;
    }
    EXPECT_EQ(json(field(ed->_song, "events")), events);
    EXPECT_TRUE(ed->curRenderedNotes->members.empty() ||
                std::all_of(ed->curRenderedNotes->members.begin(), ed->curRenderedNotes->members.end(),
                            [](const auto& n) { return !n || n->noteData < 0; }))
        << "only the event marker is left on the grid";

    ed->clearEvents();
    EXPECT_EQ(json(field(ed->_song, "events")), "[]");
    ed->_song.rec().remove("events");
    ed->clearEvents();
    EXPECT_EQ(json(field(ed->_song, "events")), "[]");
}

}  // namespace
}  // namespace charttest
