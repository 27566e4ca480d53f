// Fuzz target for the week editor's check and writer: the input is a week file's text. A week
// the editor would open (it names its characters and week name, and passes the editor's check)
// is written as the editor saves it and read back by the game's week reader, which must read
// the same value.

#include <cstddef>
#include <cstdint>
#include <optional>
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
    const std::optional<runtime::Dynamic> week = fuzzing::jsonInput(data, size);
    if (!week || !WeekEditorState::isWeekRecord(*week) || !WeekEditorState::weekProblem(*week).empty()) return 0;
    const std::optional<std::string> text = fuzzing::writtenBy([&] { return WeekEditorState::weekFileText(*week); });
    if (!text) return 0;
    fuzzing::writeText("assets/weeks/fuzz.json", *text);
    fuzzing::requireSame(*week, WeekData::getWeekFile("assets/weeks/fuzz.json"), "week");
    return 0;
}
