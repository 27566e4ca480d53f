// Fuzz target for the week editor's check and writer: the input is a week file's text. A week
// the editor would open (it names its characters and week name, and passes the editor's check)
// is written as the editor saves it and read back by the game's week reader, which must read
// the same value.

#include <cstddef>
#include <cstdint>
#include <string>

#include "RoundTrip.hpp"
#include "ScratchFolder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "source/WeekData.hpp"
#include "source/editors/WeekEditorState.hpp"

using editors::WeekEditorState;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("week-writer");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runtime::Dynamic week;
    try {
        week = runtime::parseJson(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const runtime::Exception&) {
        return 0;
    }
    if (!WeekEditorState::isWeekRecord(week) || !WeekEditorState::weekProblem(week).empty()) return 0;
    std::string text;
    try {
        text = WeekEditorState::weekFileText(week);
    } catch (const runtime::Exception&) {
        return 0;  // the editor says the week was not saved
    }
    fuzzing::writeText("assets/weeks/fuzz.json", text);
    fuzzing::requireSame(week, WeekData::getWeekFile("assets/weeks/fuzz.json"), "week");
    return 0;
}
