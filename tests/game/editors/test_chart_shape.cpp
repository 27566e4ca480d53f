// The shape the chart editor needs of a chart before it takes it: every wrongly typed key is
// named, whatever reads well passes (the charts the game ships, older layouts once repaired,
// a chart built by a script).

#include <gtest/gtest.h>

#include <string>

#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/FileText.hpp"
#include "source/Song.hpp"

using runtime::Dynamic;

namespace {

// The problem checkChart names, or "" when the chart passes.
std::string problemOf(const Dynamic& chart) {
    // checkChart reports by throwing, so a normal return means the chart passed. Only
    // runtime::Exception is turned into text; another kind of exception leaves this helper and
    // fails the calling test.
    try {
        Song::checkChart(chart);
    } catch (const runtime::Exception& e) {
        // The message is copied into the returned string before the exception object goes away.
        return e.what();
    }
    return "";
}

// The text is parsed before problemOf is entered, so outside its try block. A parse error thrown
// there reaches the test as an exception and is not mistaken for a problem that checkChart named.
std::string problemOfText(const std::string& chartJson) { return problemOf(Song::parseJSONshit(chartJson)); }

}  // namespace

// Passing means an empty problem text, so a failure prints the complaint itself beside the chart
// or file that caused it.
TEST(ChartShape, WellFormedChartsPass) {
    // Each text wraps its chart in a "song" record, which parseJSONshit unwraps before the check.
    // A negative lane changes what a row may hold: [40,-1,"Hey!","BF","0.6"] passes with a text in
    // third place, while [0,1,"long"] in the next test is refused.
    const char* good[] = {
        R"({"song":{"song":"Test","bpm":150,"notes":[{"sectionNotes":[],"sectionBeats":4,"mustHitSection":true,
            "gfSection":false,"altAnim":false,"changeBPM":false,"bpm":150,"typeOfSection":0}],"events":[],
            "needsVoices":true,"speed":1,"player1":"bf","player2":"dad","gfVersion":"gf","stage":"stage",
            "arrowSkin":"","splashSkin":"noteSplashes","validScore":false}})",
        // Rows of every form: plain, held, typed by name or by number, a fifth value, an old event.
        R"({"song":{"bpm":120,"notes":[{"sectionNotes":[[0,0,0],[10,5,200,"Hurt Note"],[20,1,0,2],[30,2,0,"",7],
            [40,-1,"Hey!","BF","0.6"]]}],"events":[[100,[["Hey!","BF","0.6"],["","",""]]]]}})",
        // Missing optional keys read as their defaults; nulls as nothing.
        R"({"song":{"bpm":100,"notes":[],"stage":null,"player3":null}})",
        R"({"song":{"bpm":100.5,"notes":[{"sectionNotes":[[5.5,3,null]]}]}})",
    };
    for (const char* text : good) EXPECT_EQ(problemOfText(text), "") << text;

    for (const char* file : {"assets/data/rizavu/rizavu.json", "assets/data/dade-zaroze/dade-zaroze.json"}) {
        const Dynamic chart = Song::parseChartFile(runtime::readWholeFile(std::string(BM_SOURCE_DIR) + "/" + file), file);
        EXPECT_EQ(problemOf(chart), "") << file;
    }

    // An older chart once repaired: "player3" moved over, negative lanes moved to the events.
    const Dynamic legacy =
        Song::parseJSONshit(R"({"song":{"bpm":90,"player3":"gf","notes":[{"sectionNotes":[[5,-1,"e",1,2],[6,0,0]]}]}})");
    // The repair changes the record that legacy refers to. The const handle does not prevent that,
    // and the check below sees the repaired chart.
    Song::onLoadJson(legacy);
    EXPECT_EQ(problemOf(legacy), "");

    // Constructor arguments in order: the song's name, an empty section list and the tempo.
    const Dynamic args[] = {Dynamic("Tune"), Dynamic::array(), Dynamic(120)};
    EXPECT_EQ(problemOf(runtime::Type::createInstance(runtime::Type::resolveClass("Song"), args)), "");
}

// Each case spoils one thing and keeps "bpm" and "notes" well formed where they are not the
// subject, so the expected complaint cannot be hidden by one about another key.
TEST(ChartShape, WronglyTypedKeysAreNamed) {
    const struct {
        const char* chart;  // the record under "song"
        const char* problem;
    } cases[] = {
        {R"({"notes":[]})", "\"bpm\" is missing"},
        {R"({"bpm":"fast","notes":[]})", "\"bpm\" is not a number"},
        {R"({"bpm":120,"speed":[1],"notes":[]})", "\"speed\" is not a number"},
        {R"({"bpm":120,"song":7,"notes":[]})", "\"song\" is not a text"},
        {R"({"bpm":120,"player2":{"name":"dad"},"notes":[]})", "\"player2\" is not a text"},
        {R"({"bpm":120,"needsVoices":"yes","notes":[]})", "\"needsVoices\" is not true or false"},
        {R"({"bpm":120})", "\"notes\" is not a list of sections"},
        {R"({"bpm":120,"notes":{"0":{}}})", "\"notes\" is not a list of sections"},
        {R"({"bpm":120,"notes":[{"sectionNotes":[]},3]})", "notes[1] is not a section"},
        {R"({"bpm":120,"notes":[{"sectionNotes":"none"}]})", "notes[0].sectionNotes is not a list of notes"},
        {R"({"bpm":120,"notes":[{}]})", "notes[0].sectionNotes is not a list of notes"},
        {R"({"bpm":120,"notes":[{"sectionNotes":[],"sectionBeats":"4"}]})", "notes[0].\"sectionBeats\" is not a number"},
        {R"({"bpm":120,"notes":[{"sectionNotes":[],"mustHitSection":1}]})",
         "notes[0].\"mustHitSection\" is not true or false"},
        {R"({"bpm":120,"notes":[{"sectionNotes":[[0,1,0],"x"]}]})", "notes[0].sectionNotes[1] is not a note"},
        {R"({"bpm":120,"notes":[{"sectionNotes":[[0]]}]})", "notes[0].sectionNotes[0] is not a note"},
        {R"({"bpm":120,"notes":[{"sectionNotes":[["0",1,0]]}]})", "notes[0].sectionNotes[0] is not a note"},
        {R"({"bpm":120,"notes":[{"sectionNotes":[[0,"left",0]]}]})", "notes[0].sectionNotes[0] is not a note"},
        {R"({"bpm":120,"notes":[{"sectionNotes":[[0,1,"long"]]}]})", "notes[0].sectionNotes[0] is not a note"},
        {R"({"bpm":120,"notes":[],"events":{}})", "\"events\" is not a list of event rows"},
        {R"({"bpm":120,"notes":[],"events":[[0,[["a","b","c"]]],[5]]})", "\"events\"[1] is not an event row"},
        {R"({"bpm":120,"notes":[],"events":[["soon",[]]]})", "\"events\"[0] is not an event row"},
        {R"({"bpm":120,"notes":[],"events":[[0,"Hey!"]]})", "\"events\"[0] is not an event row"},
        {R"({"bpm":120,"notes":[],"events":[[0,["Hey!"]]]})", "\"events\"[0] is not an event row"},
    };
    for (const auto& c : cases) {
        // The case's record goes under "song": {"bpm":120} is parsed as {"song":{"bpm":120}}.
        const std::string problem = problemOfText(std::string(R"({"song":)") + c.chart + "}");
        // A substring is enough, so the message may carry more words around the named problem.
        // Indexes in it count from 0: the stray 3 in second place is reported as notes[1].
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.chart << " gave: " << problem;
    }
    // A bare text has no "song" record to unwrap, so it goes to problemOf without the parser.
    EXPECT_NE(problemOf(Dynamic("a chart")).find("not a record"), std::string::npos);

    // An events file's list alone.
    EXPECT_NO_THROW(Song::checkEvents(runtime::parseJson(R"([[0,[["a","1","2"]]]])")));
    // A null list is refused when checked alone, although a chart may lack "events" altogether, as
    // two of the well-formed charts above do.
    EXPECT_THROW(Song::checkEvents(Dynamic()), runtime::Exception);
}
