// Chart files and stage files: finding them, cleaning and parsing, the migration of older
// charts, the stage picked from a chart, and clear errors for broken files.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "GameTree.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "source/Section.hpp"
#include "source/Song.hpp"
#include "source/StageData.hpp"

using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

std::string fixture(const std::string& rel) {
    std::ifstream in(std::string(BM_FIXTURES) + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string json(const Dynamic& v) { return runtime::stringifyJson(v); }

class ChartReader : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        StageData::forceNextDirectory = Dynamic();
    }
    // The fixture as the chart of song `song` in the base folder.
    void chart(const std::string& song, const std::string& name) {
        write("assets/data/" + song + "/" + song + ".json", fixture("charts/" + name));
    }
    std::string errorOf(const std::string& song) {
        try {
            Song::loadFromJson(song, song);
        } catch (const runtime::Exception& e) {
            return e.what();
        }
        return "no error";
    }
};

}  // namespace

// The current layout reads as written: every key kept, sustains and note types in the note
// entries, tempo changes in the sections, events untouched, trailing text after the last "}"
// dropped, `validScore` forced true.
TEST_F(ChartReader, CurrentLayoutReadsAsWritten) {
    chart("rad-ivedad", "current.json");
    const Dynamic c = Song::loadFromJson("Rad Ivedad", "Rad Ivedad");
    ASSERT_TRUE(c.isRecord());
    const auto& r = c.rec();
    EXPECT_EQ(r.get("song").str(), "Rad Ivedad");
    EXPECT_EQ(r.get("bpm").asFloat(), 150);
    EXPECT_EQ(r.get("speed").asFloat(), 2.5);
    EXPECT_EQ(r.get("modchartAuthor").str(), "kept as written");
    EXPECT_EQ(r.get("validScore"), Dynamic(true));
    EXPECT_EQ(json(r.get("events")), R"([[2000,[["Hey!","BF","0.6"],["Add Camera Zoom","",""]]]])");
    const auto& sections = r.get("notes").arr();
    ASSERT_EQ(sections.length(), 2);
    // Events present: the negative lane stays among the notes.
    EXPECT_EQ(json(sections.get(0).rec().get("sectionNotes")),
              R"([[0,0,0],[400,1,300],[800,6,0,"Hurt Note"],[1000,-1,"kept","",""]])");
    EXPECT_EQ(json(sections.get(1).rec().get("sectionNotes")), R"([[1600,3,0,"Alt Animation"],[1800.5,2,450.25]])");
    EXPECT_EQ(sections.get(1).rec().get("changeBPM"), Dynamic(true));
    EXPECT_EQ(sections.get(1).rec().get("bpm").asFloat(), 180);
    EXPECT_EQ(r.get("gfVersion").str(), "gf");
    EXPECT_FALSE(r.has("player3"));
    // The chart's stage key picked spooky, which has no file here.
    EXPECT_EQ(StageData::forceNextDirectory, Dynamic(""));
}

// The older layout: player3 becomes gfVersion, negative lanes (-0.5 too) become events in
// section and entry order, ordinary notes keep their order, a null element 1 stays a note.
TEST_F(ChartReader, OlderLayoutIsMigrated) {
    chart("ugh!", "legacy.json");  // Ugh!! in path form keeps its second "!"
    const Dynamic c = Song::loadFromJson("Ugh!!", "Ugh!!");
    const auto& r = c.rec();
    EXPECT_EQ(r.get("gfVersion").str(), "gf-christmas");
    ASSERT_TRUE(r.has("player3"));
    EXPECT_TRUE(r.get("player3").isNull());
    EXPECT_EQ(json(r.get("events")),
              R"([[1000,[["Hey!","BF",0.6]]],[1300,[["Play Animation","idle","dad"]]],)"
              R"([2500,[["Change Scroll Speed","1.5","1"]]]])");
    const auto& s = r.get("notes").arr();
    EXPECT_EQ(json(s.get(0).rec().get("sectionNotes")), "[[500,0,0],[1200,2,0]]");
    EXPECT_EQ(json(s.get(1).rec().get("sectionNotes")), "[[2000,0,0]]");
    EXPECT_EQ(json(s.get(2).rec().get("sectionNotes")), "[[2600,1,0,null]]");
    EXPECT_EQ(s.get(0).rec().get("lengthInSteps").asInt(), 16);
}

TEST_F(ChartReader, MigrationKeepsBothThirdCharacterKeysAndLeavesLaneZero) {
    const Dynamic c = Song::parseJSONshit(
        R"({"song":{"gfVersion":"gf-car","player3":"gf","notes":[{"sectionNotes":[[0,0],[5,-1,"e","1","2"]]}]}})");
    Song::onLoadJson(c);
    EXPECT_EQ(c.rec().get("gfVersion").str(), "gf-car");
    EXPECT_EQ(c.rec().get("player3").str(), "gf");
    EXPECT_EQ(json(c.rec().get("events")), R"([[5,[["e","1","2"]]]])");
    EXPECT_EQ(json(c.rec().get("notes").arr().get(0).rec().get("sectionNotes")), "[[0,0]]");
}

// Broken files raise an error that names the file and says what is wrong; none crashes.
TEST_F(ChartReader, BrokenChartsNameTheFileAndTheProblem) {
    const struct {
        const char* fixture;
        const char* expect;  // part of the error text after the file's path
    } cases[] = {
        {"malformed.json", "Invalid JSON at position 34 (line 1, column 35): Missing a comma"},
        {"truncated.json", "Invalid JSON at position 180 (line 10, column 12): Unexpected end of the document"},
        {"no-song-key.json", "no root key \"song\""},
        {"array-root.json", "no root key \"song\""},  // the whole text is a list, not a chart
        {"song-not-record.json", "the root key \"song\" holds no record"},
        {"notes-not-list.json", "\"notes\" is not a list of sections"},
        {"section-notes-not-list.json", "notes[1].sectionNotes is not a list of notes"},
        {"section-not-record.json", "notes[0] is not a section"},
        {"empty.json", "Invalid JSON at position 0"},
        {"no-brace.json", "The document is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        chart("broken", c.fixture);
        const std::string error = errorOf("broken");
        EXPECT_EQ(error.rfind("assets/data/broken/broken.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    const std::string missing = errorOf("nowhere");
    EXPECT_NE(missing.find("file_contents"), std::string::npos) << missing;
    EXPECT_NE(missing.find("assets/data/nowhere/nowhere.json"), std::string::npos) << missing;
}

// Where the JSON reader would say a text of `text.size()` units ends: line and column from 1.
std::string endOf(const std::string& text) {
    int line = 1, column = 1;
    for (char c : text) {
        if (c == '\n') ++line, column = 1;
        else ++column;
    }
    return "position " + std::to_string(text.size()) + " (line " + std::to_string(line) + ", column " +
           std::to_string(column) + ")";
}

// A chart file cut short is named as such, at the place in the file where it breaks off, also
// where the clean-up after the last "}" would leave nothing or only an inner part of it.
TEST_F(ChartReader, AChartCutShortIsReportedWhereTheFileEnds) {
    const std::string prefix = "assets/data/broken/broken.json: Invalid JSON at ";
    // Cut inside a string before any "}": the clean-up alone would leave an empty text.
    const std::string truncated = fixture("charts/truncated.json");
    write("assets/data/broken/broken.json", truncated);
    EXPECT_EQ(errorOf("broken"), prefix + endOf(truncated) + ": Unexpected end of the document inside a string.");

    // A whole chart cut at every few bytes, white space after the cut left on.
    const std::string whole = Song::cleanChartText(fixture("charts/current.json"));
    for (size_t cut = 1; cut + 1 < whole.size(); cut += 5) {
        std::string text = whole.substr(0, cut);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
        if (text.empty()) continue;
        SCOPED_TRACE(text);
        write("assets/data/broken/broken.json", whole.substr(0, cut) + "\n");
        const bool inString = std::count(text.begin(), text.end(), '"') % 2 == 1;
        EXPECT_EQ(errorOf("broken"), prefix + endOf(text) + ": Unexpected end of the document" +
                                         (inString ? " inside a string." : "."));
    }

    // Lines before the chart count, and a fault inside it is named as before.
    write("assets/data/broken/broken.json", "\n\n  {\"song\": {\"bpm\": 150 \"speed\": 1}}\ntail");
    EXPECT_EQ(errorOf("broken"), prefix + "position 25 (line 3, column 24): Missing a comma or '}' after an object member.");
    // What follows the last "}" of a whole chart is still dropped.
    write("assets/data/broken/broken.json", "{\"song\": {\"notes\": []}}, not JSON");
    EXPECT_EQ(errorOf("broken"), "no error");
}

// Mod folders come first: the current mod, then a global mod, then "mods/" itself, then the base.
TEST_F(ChartReader, ModFoldersBeforeBase) {
    const std::string key = "data/tune/tune.json";
    auto song = [](const char* name) { return std::string(R"({"song":{"song":")") + name + R"(","events":[]}})"; };
    write("assets/" + key, song("base"));
    auto read = [&] { return Song::loadFromJson("tune", "tune").rec().get("song").str(); };
    EXPECT_EQ(read(), "base");
    write("mods/" + key, song("loose"));
    EXPECT_EQ(read(), "loose");
    write("mods/global/" + key, song("global"));
    Paths::globalMods = {"global"};
    EXPECT_EQ(read(), "global");
    write("mods/current/" + key, song("current"));
    Paths::currentModDirectory = "current";
    EXPECT_EQ(read(), "current");
}

// "events" skips the stage step, "Events" does not; a stage's directory is left for the loading step.
TEST_F(ChartReader, EventsFileSkipsTheStageStep) {
    write("assets/stages/spooky.json", fixture("stages/spooky.json"));
    write("assets/data/tune/events.json", R"({"song":{"song":"Monster","events":[]}})");
    Song::loadFromJson("events", "tune");
    EXPECT_TRUE(StageData::forceNextDirectory.isNull());
    Song::loadFromJson("Events", "tune");
    EXPECT_EQ(StageData::forceNextDirectory, Dynamic("week2"));
}

// Names from scripts and menus that would climb out of the game's folders read nothing.
TEST_F(ChartReader, NamesThatLeaveTheGameFoldersAreRefused) {
    write("secret.json", R"({"song":{"song":"secret","events":[]}})");
    write("assets/secret.json", R"({"song":{"song":"secret","events":[]}})");
    for (const auto& [file, folder] : {std::pair{"../../../secret", "x"}, {"x", "../../../.."}, {"../../secret", "y"}}) {
        SCOPED_TRACE(std::string(file) + " in " + folder);
        try {
            Song::loadFromJson(file, folder);
            ADD_FAILURE() << "read";
        } catch (const runtime::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("file_contents"), std::string::npos) << e.what();
        }
    }
    write("assets/stages/ok.json", "{}");
    write("outside.json", R"({"directory":"outside"})");
    EXPECT_TRUE(StageData::getStageFile("../../outside").isNull());
    EXPECT_TRUE(StageData::getStageFile("/etc/hostname").isNull());
    StageData::loadDirectory(runtime::parseJson(R"({"stage":"../../outside"})"));
    EXPECT_EQ(StageData::forceNextDirectory, Dynamic(""));
}

TEST(ChartText, CleanUpTrimsAndCutsAfterTheLastBrace) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {" \t\r\n{\"a\":1}x", "{\"a\":1}"}, {"{}\n}garbage\n", "{}\n}"}, {"", ""}, {"no brace at all", ""},
        {"\v\f{}\v", "{}"},
    };
    for (const auto& c : cases) EXPECT_EQ(Song::cleanChartText(c.in), c.out) << c.in;
}

// Scripts build Song and Section by class name, with their defaults.
TEST(ChartClasses, BuiltByNameWithDefaults) {
    const runtime::ClassInfo* songClass = runtime::Type::resolveClass("Song");
    ASSERT_NE(songClass, nullptr);
    const Dynamic s = [&] { const Dynamic a[] = {Dynamic("Tune"), Dynamic::array(), Dynamic(120)}; return runtime::Type::createInstance(songClass, a); }();
    EXPECT_EQ(Reflect::field(s, "song"), Dynamic("Tune"));
    EXPECT_EQ(Reflect::field(s, "bpm").asFloat(), 120);
    EXPECT_EQ(Reflect::field(s, "needsVoices"), Dynamic(true));
    EXPECT_EQ(Reflect::field(s, "speed").asFloat(), 1);
    EXPECT_EQ(Reflect::field(s, "player1"), Dynamic("bf"));
    EXPECT_EQ(Reflect::field(s, "player2"), Dynamic("dad"));
    EXPECT_EQ(Reflect::field(s, "gfVersion"), Dynamic("gf"));
    for (const char* absent : {"events", "arrowSkin", "splashSkin", "stage"})
        EXPECT_TRUE(Reflect::field(s, absent).isNull()) << absent;
    EXPECT_FALSE(Reflect::hasField(s, "validScore"));

    const runtime::ClassInfo* sectionClass = runtime::Type::resolveClass("Section");
    ASSERT_NE(sectionClass, nullptr);
    const Dynamic sec = runtime::Type::createInstance(sectionClass, runtime::Args());
    EXPECT_EQ(Reflect::field(sec, "sectionBeats").asFloat(), 4);
    EXPECT_EQ(Reflect::field(sec, "mustHitSection"), Dynamic(true));
    EXPECT_EQ(Reflect::field(sec, "typeOfSection"), Dynamic(0));
    EXPECT_TRUE(Reflect::field(sec, "sectionNotes").isArray());
    EXPECT_EQ(Reflect::field(Dynamic::classValue(sectionClass), "COPYCAT"), Dynamic(0));
}

// Stage picked from the chart: its key wins (an empty one too), else the song's name by the
// table, else "stage"; the name is used as written.
TEST_F(ChartReader, StageOfChart) {
    const struct {
        const char* chart;
        const char* stage;
    } cases[] = {
        {R"({"stage":"spooky","song":"Cocoa"})", "spooky"},
        {R"({"stage":"","song":"Cocoa"})", ""},
        {R"({"stage":null,"song":"Cocoa"})", "mall"},
        {R"({"song":"Satin Panties"})", "limo"},
        {R"({"song":"WINTER HORRORLAND"})", "mallEvil"},
        {R"({"song":"Zuzuv Ezovuzu"})", "stage"},
        {R"({"song":"Rad Ivedad"})", "stage"},
        {R"({})", "stage"},
        {R"({"stage":"Spooky"})", "Spooky"},
    };
    for (const auto& c : cases) EXPECT_EQ(StageData::stageOfChart(runtime::parseJson(c.chart)), c.stage) << c.chart;
}

TEST_F(ChartReader, StageFilesAndTheDirectoryTheyPick) {
    write("assets/stages/spooky.json", fixture("stages/spooky.json"));
    const Dynamic st = StageData::getStageFile("spooky");
    ASSERT_TRUE(st.isRecord());
    EXPECT_EQ(st.rec().get("authorNote").str(), "kept");
    EXPECT_FALSE(st.rec().has("camera_boyfriend"));  // no defaults filled in
    EXPECT_TRUE(StageData::getStageFile("Spooky").isNull());  // not lower-cased

    StageData::loadDirectory(runtime::parseJson(R"({"stage":"spooky"})"));
    EXPECT_EQ(StageData::forceNextDirectory, Dynamic("week2"));
    StageData::loadDirectory(runtime::parseJson(R"({"stage":""})"));  // stages/.json: none
    EXPECT_EQ(StageData::forceNextDirectory, Dynamic(""));

    write("assets/stages/plain.json", fixture("stages/no-directory.json"));
    StageData::loadDirectory(runtime::parseJson(R"({"stage":"plain"})"));
    EXPECT_TRUE(StageData::forceNextDirectory.isNull());

    // Mods first, the current mod before a global one.
    write("mods/global/stages/spooky.json", R"({"directory":"global"})");
    Paths::globalMods = {"global"};
    EXPECT_EQ(StageData::getStageFile("spooky").rec().get("directory").str(), "global");
    write("mods/current/stages/spooky.json", R"({"directory":"current"})");
    Paths::currentModDirectory = "current";
    EXPECT_EQ(StageData::getStageFile("spooky").rec().get("directory").str(), "current");

    // A broken stage file fails the chart read, naming the stage file.
    write("assets/stages/bad.json", fixture("stages/trailing-brace.json"));
    write("assets/data/t/t.json", R"({"song":{"stage":"bad","events":[]}})");
    try {
        Song::loadFromJson("t", "t");
        ADD_FAILURE() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("assets/stages/bad.json: Invalid JSON at position 23"), std::string::npos)
            << e.what();
    }
}

TEST(StageDefaults, BuiltInRecord) {
    EXPECT_EQ(json(StageData::defaultStageFile()),
              R"({"directory":"","defaultZoom":0.9,"isPixelStage":false,"boyfriend":[770,100],)"
              R"("girlfriend":[400,130],"opponent":[100,100],"hide_girlfriend":false,"camera_boyfriend":[0,0],)"
              R"("camera_opponent":[0,0],"camera_girlfriend":[0,0],"camera_speed":1})");
}
