// Fuzz target for the dialogue editor's check and writer: the input is a dialogue file's text.
// A dialogue the editor would open (a list of line objects) is written as the editor saves it
// and read back by the play screen's dialogue reader, which must read the same value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "RoundTrip.hpp"
#include "ScratchFolder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/editors/DialogueEditorState.hpp"

using editors::DialogueEditorState;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("dialogue-writer");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<runtime::Dynamic> dialogue = fuzzing::jsonInput(data, size);
    if (!dialogue || !DialogueEditorState::dialogueProblem(*dialogue).empty()) return 0;
    const std::optional<std::string> text =
        fuzzing::writtenBy([&] { return DialogueEditorState::dialogueFileText(*dialogue); });
    if (!text) return 0;
    fuzzing::writeText("assets/data/fuzz/dialogue.json", *text);
    fuzzing::requireSame(*dialogue, DialogueBoxVireo::parseDialogue("assets/data/fuzz/dialogue.json"), "dialogue");
    return 0;
}
