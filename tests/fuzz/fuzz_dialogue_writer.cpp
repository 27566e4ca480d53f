// Fuzz target for the dialogue editor's check and writer: the input is a dialogue file's text.
// A dialogue the editor would open (a list of line objects) is written as the editor saves it
// and read back by the play screen's dialogue reader, which must read the same value.

#include <cstddef>
#include <cstdint>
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
    runtime::Dynamic dialogue;
    try {
        dialogue = runtime::parseJson(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const runtime::Exception&) {
        return 0;
    }
    if (!DialogueEditorState::dialogueProblem(dialogue).empty()) return 0;
    std::string text;
    try {
        text = DialogueEditorState::dialogueFileText(dialogue);
    } catch (const runtime::Exception&) {
        return 0;  // the editor says the dialogue was not saved
    }
    fuzzing::writeText("assets/data/fuzz/dialogue.json", text);
    fuzzing::requireSame(dialogue, DialogueBoxVireo::parseDialogue("assets/data/fuzz/dialogue.json"), "dialogue");
    return 0;
}
